// Record files under the data directory.
#include "data/JsonXmlHelper.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/core/AppPaths.h"
#include "platform/core/Assets.h"

std::string JsonXmlHelper::JsonPath(std::string_view fileName) {
  return eng::AppPaths::DataDir() + "/JSON/" + std::string(fileName) + ".json";
}

std::string JsonXmlHelper::XmlPath(std::string_view fileName) {
  return eng::AppPaths::DataDir() + "/XML/" + std::string(fileName) + ".xml";
}

// Turns [{"id":1}] into {"id":1}. Brackets inside quoted text or around nested lists go too, so a
// record with list members has to be loaded with isArray true.
std::string JsonXmlHelper::WithoutBrackets(std::string_view text) {
  std::string kept(text);
  std::erase_if(kept, [](char c) { return c == '[' || c == ']'; });
  return kept;
}

// The error_code form of exists does not throw; a failed check counts as a missing file. On false,
// text is left untouched.
bool JsonXmlHelper::ReadFile(const std::string& path, std::string& text) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return false;
  text = eng::Assets::ReadFile(path);
  return true;
}

void JsonXmlHelper::WriteFile(const std::string& path, const std::string& text) {
  const std::filesystem::path target(path);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) throw std::runtime_error("cannot make the folder of " + path + " (" + error.message() + ")");
  // The temporary sits in the target's own folder because a rename cannot cross file systems.
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + path + " (" + std::strerror(errno) + ")");
  std::size_t written = 0;
  // One write may accept only part of the text, so the loop continues from the bytes already
  // written and retries when a signal interrupts it.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const int writeError = written == text.size() ? 0 : errno;
  // The data is flushed before the rename, so the final name is never given to contents still
  // waiting to reach the disk.
  const bool synced = writeError == 0 && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno.
  const int syncError = errno;
  ::close(fd);
  if (!synced) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot write " + path + " (" + std::strerror(writeError ? writeError : syncError) + ")");
  }
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot replace " + path + " (" + error.message() + ")");
  }
}
