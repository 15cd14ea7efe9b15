// The stand-in server's web build folder: the MIME types browsers insist on, gzip for clients that accept it and
// the plain file for the others, the limits on what it reads, and the services still answering beside it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "app/server/SiteFiles.h"
#include "app/server/StandInServer.h"
#include "support/TempDir.h"

namespace {

// Checks the web build folder in three stages: the type chosen for a file name, the loading of a
// folder under limits, and the answers of a running server over HTTP. The loading test fills one
// temporary folder step by step, so its checks depend on their order. The server test writes a
// page and a module, serves that folder and compares the bodies it receives with what it wrote,
// unpacking those still in gzip form. A failed unpacking yields a lone question mark, which
// matches none of the expected bodies.
std::string Gunzip(const std::string& packed) {
  z_stream z{};
  // Window bits of 15 are zlib's largest window; adding 16 makes it expect a gzip wrapper instead
  // of a zlib one.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "?";
  // Everything is unpacked in one inflate call, so the output must fit in this 1 MiB; a longer one
  // would not reach the stream's end and would come back as "?".
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int code = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return code == Z_STREAM_END ? out : "?";
}

void WriteFile(const std::string& path, const std::string& body) { std::ofstream(path, std::ios::binary) << body; }

TEST(SiteFiles, EachFileGoesOutWithTheTypeItsExtensionNames) {
  // The last row pins two fallbacks: a name without an extension, and an extension in capitals,
  // since matching is case-sensitive.
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"}, {"soccer.js", "text/javascript; charset=utf-8"},
      {"soccer.wasm", "application/wasm"},        {"soccer.data", "application/octet-stream"},
      {"a.json", "application/json"},             {"shot.png", "image/png"},
      {"README", "application/octet-stream"},     {"x.WASM", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(standin::MimeTypeOf(c.name), c.type) << c.name;
}

TEST(SiteFiles, AFolderThatBreaksALimitIsRefusedWithOneLineNamingIt) {
  test::TempDir dir;
  std::map<std::string, standin::SiteFile> files;
  std::string error;
  EXPECT_FALSE(standin::LoadSite(dir.File("none"), files, error));
  EXPECT_NE(error.find("none: no such folder"), std::string::npos) << error;

  WriteFile(dir.File("soccer.js"), "x");
  files.clear();
  EXPECT_FALSE(standin::LoadSite(dir.path(), files, error));
  EXPECT_NE(error.find("no index.html"), std::string::npos) << error;

  WriteFile(dir.File("index.html"), std::string(2000, 'a'));
  files.clear();
  // The folder now holds two files against a limit of one, with a size limit neither reaches, so
  // just the count can fail. The next call turns this round: eight files are allowed, but 2000
  // bytes exceed 1000.
  EXPECT_FALSE(standin::LoadSite(dir.path(), files, error, {.maxFiles = 1, .maxFileBytes = 1u << 20}));
  EXPECT_NE(error.find("more than 1 files"), std::string::npos) << error;
  files.clear();
  EXPECT_FALSE(standin::LoadSite(dir.path(), files, error, {.maxFiles = 8, .maxFileBytes = 1000}));
  EXPECT_NE(error.find("index.html: larger than 1000 bytes"), std::string::npos) << error;

  files.clear();
  ASSERT_TRUE(standin::LoadSite(dir.path(), files, error)) << error;
  EXPECT_FALSE(files.at("index.html").gzipped.empty()) << "2000 equal bytes pack well";
  EXPECT_TRUE(files.at("soccer.js").gzipped.empty()) << "one byte is not worth packing";
}

TEST(SiteFiles, TheServerHandsOutTheBuildBesideItsServices) {
  test::TempDir dir;
  const std::string page = "<!doctype html><title>game</title>" + std::string(4000, ' ');
  std::string module = "\0asm";
  for (int i = 0; i < 5000; ++i) module += static_cast<char>(i % 7);
  WriteFile(dir.File("index.html"), page);
  WriteFile(dir.File("soccer.wasm"), module);
  standin::Server server;
  std::string error;
  standin::ServerConfig config{std::string(SOCCER_ASSETS_DIR) + "/../tools/server"};
  config.siteDir = dir.path();
  ASSERT_TRUE(server.Start(config, error)) << error;
  httplib::Client client("127.0.0.1", server.port());

  const struct {
    const char* path;
    bool gzip;       // the client accepts gzip
    int status;
    const char* type;
    const char* encoding;
    const std::string* body;
  } cases[] = {
      {"/", true, 200, "text/html; charset=utf-8", "gzip", &page},
      {"/index.html", false, 200, "text/html; charset=utf-8", "", &page},
      {"/soccer.wasm", true, 200, "application/wasm", "gzip", &module},
      {"/soccer.wasm", false, 200, "application/wasm", "", &module},
      {"/missing.js", true, 404, "text/plain", "", nullptr},
      {"/../index.html", true, 404, "", "", nullptr},
  };
  for (const auto& c : cases) {
    httplib::Headers headers;
    if (c.gzip) headers.emplace("Accept-Encoding", "gzip");
    const auto r = client.Get(c.path, headers);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path;
    // The 404 rows carry a null body, so they must leave here before it is dereferenced; their
    // type and encoding are not compared.
    if (c.status != 200) continue;
    EXPECT_EQ(r->get_header_value("Content-Type"), c.type) << c.path;
    // An absent header reads as an empty string, so the rows with "" expect an answer sent
    // unpacked.
    EXPECT_EQ(r->get_header_value("Content-Encoding"), c.encoding) << c.path;
    // The client library unpacks some answers itself; the header says what the server sent.
    const bool packed = r->body.size() > 2 && r->body[0] == '\x1f' && r->body[1] == '\x8b';
    EXPECT_EQ(packed ? Gunzip(r->body) : r->body, *c.body) << c.path;
  }
  // The stand-in services answer as before.
  EXPECT_EQ(client.Get("/orvo/privacy-policy.html")->status, 200);
}

}  // namespace
