#include "app/server/SiteFiles.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace standin {

std::string MimeTypeOf(const std::string& name) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},        {".data", "application/octet-stream"},
      {".json", "application/json"},        {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},                {".jpg", "image/jpeg"},
      {".svg", "image/svg+xml"},            {".ico", "image/x-icon"},
  };
  const std::string ext = std::filesystem::path(name).extension().string();
  const auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // 15 window bits plus 16: the gzip wrapper rather than zlib's.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int code = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return code == Z_STREAM_END ? out : std::string();
}

bool LoadSite(const std::string& dir, std::map<std::string, SiteFile>& files, std::string& error,
              const SiteLimits& limits) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": no such folder (build the web front end first)";
    return false;
  }
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (files.size() >= limits.maxFiles) {
      error = dir + ": more than " + std::to_string(limits.maxFiles) + " files";
      return false;
    }
    if (entry.file_size() > limits.maxFileBytes) {
      error = entry.path().string() + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes";
      return false;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in) {
      error = entry.path().string() + ": cannot read";
      return false;
    }
    SiteFile f{MimeTypeOf(name), body.str(), {}};
    std::string packed = Gzip(f.body);
    // Below a tenth saved the copy is not worth the client's work.
    if (!packed.empty() && packed.size() * 10 < f.body.size() * 9) f.gzipped = std::move(packed);
    files.emplace(name, std::move(f));
  }
  if (ec) {
    error = dir + ": " + ec.message();
    return false;
  }
  if (!files.count("index.html")) {
    error = dir + ": no index.html";
    return false;
  }
  return true;
}

}  // namespace standin
