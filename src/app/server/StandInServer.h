// A stand-in for the maker's web server, for playing and testing on one machine: the settings script, the
// other-games script, the promotion pictures (drawn on the fly) and the privacy and terms pages, all from the
// data folder (tools/server). Answers badly on purpose when the address starts with a mode folder:
//   /slow/...        holds the answer back (until the client gives up or the server stops)
//   /garbage/...     answers bytes that are neither JSON nor a picture
//   /huge/...        streams 50 MB without a declared length
//   /error/...       answers 500 Internal Server Error
//   /hugepicture/... pictures claim 100000 x 100000 pixels (scripts answer normally)
//   /png4096/...     pictures are valid 4096 x 4096 PNGs of about 60 KB (/png2048/: 2048 x 2048)
//   /redirect/N/...  redirects N times (to /redirect/N-1/..., the last one to /...)
//   /redirectaway/... redirects to a file:// address, which a client must refuse
// Normal addresses: /orvo/getgamesettings.php, /orvo/getmoregames.php, /orvo/images/<folder>/<id>.jpg,
// /orvo/privacy-policy.html, /orvo/terms-of-use.html; and with a site folder, / and /<file> of the web build.
#pragma once

#include <memory>
#include <string>

namespace standin {

struct ServerConfig {
  /// Folder with settings.json, games.json and pages/.
  std::string dataDir;
  std::string host = "127.0.0.1";
  /// 0 picks a free port.
  int port = 0;
  /// When set, the web build's folder (page, script, module, packed assets), answered at "/" with the MIME
  /// types browsers insist on and gzip for clients that accept it.
  std::string siteDir = {};
};

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Reads the data and starts answering on a thread of its own; false with the reason.
  bool Start(const ServerConfig& config, std::string& error);
  /// The port it answers on (after Start).
  int port() const;
  /// "http://host:port"
  std::string base() const;
  /// Stops answering and ends every held answer; called by the destructor too.
  void Stop();
  /// Requests answered so far.
  int requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A JPEG picture of w x h pixels drawn from the seed (the same seed gives the same picture).
std::string DrawPicture(const std::string& seed, int w, int h);
/// A valid RGBA PNG of w x h pixels (a gradient repeated on every row) that packs small.
std::string LargePicture(int w, int h);
/// The head of a PNG file claiming w x h pixels, with no pixel data worth decoding.
std::string PictureHeaderOnly(int w, int h);

}  // namespace standin
