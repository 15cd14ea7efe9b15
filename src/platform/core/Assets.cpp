// Shipped asset files.
#include "platform/core/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"

namespace eng {

// Finds shipped files under the assets directory and reads them whole into memory. ReadText
// refuses to go on without an assets directory, then passes the path from PathOf to ReadFile,
// which opens, checks and reads within a byte limit. Failures there surface as AssetError, and
// Describe words parse faults in the same file-first form.
std::string Assets::PathOf(std::string_view relativePath) {
  return (std::filesystem::path(AppPaths::AssetsDir()) / relativePath).string();
}

// Without the first test an empty directory would leave a path relative to the working directory.
// The error_code overload reports failure as false instead of throwing.
bool Assets::Exists(std::string_view relativePath) {
  std::error_code error;
  return !AppPaths::AssetsDir().empty() && std::filesystem::is_regular_file(PathOf(relativePath), error);
}

std::string Assets::ReadText(std::string_view relativePath) {
  if (AppPaths::AssetsDir().empty()) {
    throw AssetError("cannot find the assets folder for " + std::string(relativePath) +
                     ": give --assets DIR or set SOCCER_ASSETS");
  }
  return ReadFile(PathOf(relativePath));
}

std::string Assets::ReadFile(const std::string& path, std::size_t maxBytes) {
  const auto tooLarge = [&] {
    return AssetError(path + ": is larger than " + std::to_string(maxBytes / 1024) + " KB, more than any file " +
                      "the game reads; refused unread");
  };
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe; the type check
  // below then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw AssetError(path + ": cannot read the file (" + std::strerror(errno) + ")");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  // Queries the open descriptor, so the checks apply to the very file being read.
  if (::fstat(fd, &info) != 0) throw AssetError(path + ": cannot read the file (" + std::strerror(errno) + ")");
  if (S_ISDIR(info.st_mode)) throw AssetError(path + ": is a folder, not a file");
  // A pipe or a device could hand out bytes for ever.
  if (!S_ISREG(info.st_mode)) throw AssetError(path + ": is not a regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
  std::string text;
  try {
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // The file may grow while it is read; it still gets no further than the limit.
    for (;;) {
      if (got == text.size()) {
        if (text.size() > maxBytes) throw tooLarge();
        // A full buffer grows so that read can report the end: a 100-byte file goes to 4096, then
        // gets 0. The one byte beyond maxBytes reveals a file that outgrew the limit.
        text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
      }
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw AssetError(path + ": cannot read the file (" + std::strerror(errno) + ")");
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) throw tooLarge();
    text.resize(got);
  } catch (const std::bad_alloc&) {
    throw AssetError(path + ": not enough memory to read the file");
  }
  return text;
}

std::string Assets::Describe(const std::string& file, const ParseError& error) {
  // The fault quotes the file (a key, a value): outside text, escaped and cut like any other.
  return file + ": " + LogSafe(error.what(), 300);
}

}  // namespace eng
