// The web build's files as the stand-in server hands them out: read once from the site folder, each with its
// MIME type and, where compressing pays, a gzip copy made at load, answered to clients that accept it.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace standin {

struct SiteFile {
  std::string type;     // MIME type
  std::string body;     // as on disk
  std::string gzipped;  // empty when compressing does not pay
};

struct SiteLimits {
  std::size_t maxFiles = 64;
  std::size_t maxFileBytes = 64u << 20;
};

/// Reads every file directly in `dir` (no subfolders); false with one line naming the folder or file and the
/// fault (missing, unreadable, too many files, a file too large, no index.html).
bool LoadSite(const std::string& dir, std::map<std::string, SiteFile>& files, std::string& error,
              const SiteLimits& limits = {});

/// The MIME type for a file name, by its extension (application/octet-stream for any other).
std::string MimeTypeOf(const std::string& name);

/// gzip (RFC 1952) of the bytes at the best compression.
std::string Gzip(const std::string& bytes);

}  // namespace standin
