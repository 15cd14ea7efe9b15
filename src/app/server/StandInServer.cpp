// The stand-in web server.
#include "app/server/StandInServer.h"
#include "app/server/SiteFiles.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace standin {
namespace {

// Answers web requests with content that is loaded, drawn or broken on purpose. Start loads the
// data files into Impl, registers the routes, binds the port and then runs the listening loop on
// its own thread; the loaded data is not changed after that, so the answering threads read it
// without a lock. The content routes count the request, let BadAnswer take over if the path names
// a fault, and otherwise send the normal answer. Stop raises a flag that long answers watch, ends
// the loop and joins the thread.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

struct PictureSize {
  const char* folder;
  int w, h;
};
constexpr PictureSize kSizes[] = {
    {"bigadlandscape", 960, 540}, {"bigadportrait", 540, 960}, {"icons", 192, 192},
    {"featuread", 800, 320},      {"exitad", 600, 600},
};

}  // namespace

// The picture depends on nothing but the arguments, so a repeated request gets the same bytes
// back. std::hash promises equal results only within one run of the program, so the output should
// not be compared with stored files.
std::string DrawPicture(const std::string& seed, int w, int h) {
  const std::size_t hash = std::hash<std::string>{}(seed);
  const float hue = static_cast<float>((hash ^ (hash >> 29)) % 997) / 997.0f;
  // One turn of the cosine is one turn of hue, and the result stays between 0.1 and 0.9. The three
  // channels are taken about a third of a turn apart, and t moves the colour by 0.15 of a turn
  // from top to bottom.
  auto channel = [&](float shift, float t) {
    return 0.5f + 0.4f * std::cos(6.2831853f * (hue + shift + 0.15f * t));
  };
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  const float cx = w * 0.5f, cy = h * 0.5f, r = 0.3f * static_cast<float>(std::min(w, h));
  const int stripe = std::max(8, std::min(w, h) / 10);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float t = static_cast<float>(y) / static_cast<float>(h);
      float c[3] = {channel(0.0f, t), channel(0.33f, t), channel(0.67f, t)};
      // Pixels with equal x + y share a band, so the stripes run diagonally. A 960 by 540 picture
      // has a stripe of 54: sums 0 to 53 are darkened, 54 to 107 are not.
      if (((x + y) / stripe) % 2 == 0)
        for (float& v : c) v *= 0.85f;
      const float dx = x - cx, dy = y - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d < r) {  // a white ball with a dark ring
        const bool ring = d > r * 0.9f || (std::abs(dx) < r * 0.06f) || (std::abs(dy) < r * 0.06f);
        for (float& v : c) v = ring ? 0.15f : 0.95f;
      }
      unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      for (int i = 0; i < 3; ++i) p[i] = static_cast<unsigned char>(std::clamp(c[i], 0.0f, 1.0f) * 255.0f);
    }
  }
  std::string out;
  stbi_write_jpg_to_func(&AppendBytes, &out, w, h, 3, rgb.data(), 85);
  return out;
}

// Builds a PNG of 45 bytes that announces a size but carries no pixels: signature (8), IHDR chunk
// (25) and IEND chunk (12). BadAnswer asks for 100000 by 100000, so a client that reserves memory
// from the header alone would want 40 GB at four bytes a pixel.
std::string PictureHeaderOnly(int w, int h) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png += static_cast<char>((v >> s) & 0xff);
  };
  be32(13);
  png += "IHDR";
  be32(static_cast<std::uint32_t>(w));
  be32(static_cast<std::uint32_t>(h));
  // The length is passed explicitly because the text holds zero bytes, and a plain C string would
  // end at the first of them.
  png += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  be32(0);                                          // checksum (readers of the head do not look)
  be32(0);
  png += "IEND";
  be32(0xAE426082u);
  return png;
}

std::string LargePicture(int w, int h) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [](std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xff);
  };
  auto chunk = [&](const char* type, const std::string& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    be32(png, static_cast<std::uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string header;
  be32(header, static_cast<std::uint32_t>(w));
  be32(header, static_cast<std::uint32_t>(h));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  chunk("IHDR", header);
  // The first row is a gradient; every later row repeats it ("up" filter of zeros), so the file stays small.
  std::vector<unsigned char> first(1 + static_cast<size_t>(w) * 4), same(1 + static_cast<size_t>(w) * 4, 0);
  first[0] = 0;
  for (int x = 0; x < w; ++x) {
    unsigned char* p = &first[1 + static_cast<size_t>(x) * 4];
    p[0] = static_cast<unsigned char>(x * 255 / std::max(1, w - 1));
    p[1] = 128;
    p[2] = static_cast<unsigned char>(255 - p[0]);
    p[3] = 255;
  }
  same[0] = 2;
  z_stream z{};
  deflateInit(&z, 9);
  std::string data;
  std::vector<unsigned char> out(1 << 16);
  auto feed = [&](std::vector<unsigned char>& row, int flush) {
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
  };
  for (int y = 0; y < h; ++y) feed(y == 0 ? first : same, y + 1 == h ? Z_FINISH : Z_NO_FLUSH);
  deflateEnd(&z);
  chunk("IDAT", data);
  chunk("IEND", "");
  return png;
}

struct Server::Impl {
  httplib::Server http;
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<bool> finished{false};  // the listening loop has returned (its answering threads joined)
  std::atomic<int> requests{0};
  int port = 0;
  std::string host;
  nlohmann::json settingsRows;  // array of rows
  std::string gamesAnswer;      // the games list as sent
  std::vector<std::string> knownIds;
  std::string privacyPage, termsPage;
  const std::string hugeBlock = std::string(64 * 1024, 'x');  // a member, so it outlives every answer
  std::mutex largeMutex;
  std::map<int, std::string> largePictures;  // by side, drawn at the first request

  const std::string& Large(int side) {
    std::lock_guard lock(largeMutex);
    std::string& png = largePictures[side];
    if (png.empty()) png = LargePicture(side, side);
    return png;
  }

  void Hold(httplib::Response& res) {
    // Checks for the end often, so a stop never waits for a held answer.
    for (int i = 0; i < 1200 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    res.status = 504;
    res.set_content("held too long", "text/plain");
  }

  // The provider runs after this method has returned, so the running total lives on the heap and
  // is shared with the lambda. The body ends at 50 MiB, which is 800 blocks of 64 KiB, or earlier
  // once stopping is set.
  void Huge(httplib::Response& res) {
    auto sent = std::make_shared<std::size_t>(0);
    res.set_chunked_content_provider("application/octet-stream", [this, sent](size_t, httplib::DataSink& sink) {
      if (stopping || *sent >= 50u * 1024 * 1024) {
        sink.done();
        return true;
      }
      *sent += hugeBlock.size();
      return sink.write(hugeBlock.data(), hugeBlock.size());
    });
  }

  /// Answers a bad mode; false when the mode leaves this request alone.
  bool BadAnswer(const std::string& mode, bool picture, httplib::Response& res) {
    const bool pictureMode = mode == "hugepicture" || mode.starts_with("png");
    if (mode.empty() || (pictureMode && !picture)) return false;
    if (mode == "slow") {
      Hold(res);
    } else if (mode == "garbage") {
      res.set_content(picture ? std::string("\x01\x02not a picture\xff\xfe", 17) : "<html>{{[oops", "text/plain");
    } else if (mode == "huge") {
      Huge(res);
    } else if (mode == "error") {
      res.status = 500;
      res.set_content("Internal Server Error", "text/plain");
    } else if (mode == "hugepicture") {
      res.set_content(PictureHeaderOnly(100000, 100000), "image/jpeg");
    } else if (mode.starts_with("png")) {
      res.set_content(Large(std::stoi(mode.substr(3))), "image/png");
    } else {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
    }
    return true;
  }

  /// "/redirect/N/<rest>" sends the client on to "/redirect/N-1/<rest>", and from 1 to "/<rest>": a chain of N
  /// redirects. "/redirectaway/<rest>" sends it to an address on this machine's disk. A POST is sent on as a POST.
  void Redirects() {
    auto chain = [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      const int n = std::stoi(req.matches[1]);
      const std::string rest = req.matches[2];
      const std::string next = n <= 1 ? "/" + rest : "/redirect/" + std::to_string(n - 1) + "/" + rest;
      // 307 makes the client repeat the POST with its body, while after a 302 many clients switch
      // to GET.
      res.set_redirect(next, req.method == "POST" ? 307 : 302);
    };
    auto away = [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      res.set_redirect("file:///etc/passwd", req.method == "POST" ? 307 : 302);
    };
    const std::string chainPath = R"(/redirect/([0-9]{1,2})/(.*))", awayPath = R"(/redirectaway/.*)";
    http.Get(chainPath, chain);
    http.Post(chainPath, chain);
    http.Get(awayPath, away);
    http.Post(awayPath, away);
  }

  std::map<std::string, SiteFile> site;

  void SiteRoutes() {
    if (site.empty()) return;
    http.Get(R"(/([A-Za-z0-9._-]*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      const std::string name = req.matches[1].str().empty() ? "index.html" : req.matches[1].str();
      const auto it = site.find(name);
      if (it == site.end()) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
      }
      const SiteFile& f = it->second;
      // A new build must reach the next reload: the browser asks again every time.
      res.set_header("Cache-Control", "no-cache");
      res.set_header("Vary", "Accept-Encoding");
      if (!f.gzipped.empty() && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(f.gzipped, f.type);
      } else {
        res.set_content(f.body, f.type);
      }
    });
  }

  void Routes() {
    SiteRoutes();
    Redirects();
    const std::string prefix = R"(/(?:(slow|garbage|huge|error|hugepicture|png4096|png2048)/)?orvo/)";
    http.Post(prefix + R"(getgamesettings\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      if (BadAnswer(req.matches[1], false, res)) return;
      const std::string table = req.get_param_value("tablename");
      const std::string package = req.get_param_value("packageName");
      if (table == "basicsettings")
        for (const auto& row : settingsRows)
          if (row.value("packageName", "") == package) {
            res.set_content(nlohmann::json::array({row}).dump(), "application/json");
            return;
          }
      res.set_content("Not Found", "text/plain");
    });
    http.Post(prefix + R"(getmoregames\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      if (BadAnswer(req.matches[1], false, res)) return;
      if (req.get_param_value("tablename") != "gamesdata") {
        res.set_content("Not Found", "text/plain");
        return;
      }
      res.set_content(gamesAnswer, "application/json");
    });
    http.Get(prefix + R"(images/([a-z]+)/([^/]+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      if (BadAnswer(req.matches[1], true, res)) return;
      const std::string folder = req.matches[2], id = req.matches[3];
      const PictureSize* size = nullptr;
      for (const auto& s : kSizes)
        if (folder == s.folder) size = &s;
      const bool known = std::find(knownIds.begin(), knownIds.end(), id) != knownIds.end();
      if (!size || !known) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
        return;
      }
      res.set_content(DrawPicture(folder + "/" + id, size->w, size->h), "image/jpeg");
    });
    http.Get(prefix + R"((privacy-policy|terms-of-use)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      if (BadAnswer(req.matches[1], false, res)) return;
      res.set_content(std::string(req.matches[2]) == "privacy-policy" ? privacyPage : termsPage, "text/html");
    });
  }

  // Fills the data that the routes serve. An unreadable JSON file, broken JSON and an absent key
  // all end in the same catch, and the message starts with the directory. The packageName of each
  // game becomes an id that the picture route accepts.
  bool Load(const std::string& dir, std::string& error) {
    std::string text;
    try {
      if (!ReadFile(dir + "/settings.json", text)) throw std::runtime_error("cannot read settings.json");
      settingsRows = nlohmann::json::parse(text).at("basicsettings");
      if (!ReadFile(dir + "/games.json", text)) throw std::runtime_error("cannot read games.json");
      const nlohmann::json games = nlohmann::json::parse(text).at("gamesdata");
      gamesAnswer = games.dump();
      for (const auto& g : games) knownIds.push_back(g.at("packageName").get<std::string>());
    } catch (const std::exception& e) {
      error = dir + ": " + e.what();
      return false;
    }
    if (!ReadFile(dir + "/pages/privacy-policy.html", privacyPage) ||
        !ReadFile(dir + "/pages/terms-of-use.html", termsPage)) {
      error = dir + "/pages: cannot read the privacy or terms page";
      return false;
    }
    return true;
  }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}
Server::~Server() { Stop(); }

bool Server::Start(const ServerConfig& config, std::string& error) {
  if (!impl_->Load(config.dataDir, error)) return false;
  if (!config.siteDir.empty() && !LoadSite(config.siteDir, impl_->site, error)) return false;
  impl_->Routes();
  impl_->host = config.host;
  impl_->port = config.port == 0 ? impl_->http.bind_to_any_port(config.host)
                                 : (impl_->http.bind_to_port(config.host, config.port) ? config.port : -1);
  if (impl_->port <= 0) {
    error = "cannot listen on " + config.host + ":" + std::to_string(config.port);
    return false;
  }
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->http.listen_after_bind();
    impl->finished = true;
  });
  // Answers only once the loop runs: wait for it (a while; Stop copes with a loop that has not begun).
  for (int i = 0; i < 2000 && !impl_->http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

int Server::port() const { return impl_->port; }
std::string Server::base() const { return "http://" + impl_->host + ":" + std::to_string(impl_->port); }
int Server::requests() const { return impl_->requests; }

void Server::Stop() {
  // There is nothing to stop after a failed or absent Start, nor on a second call, such as the
  // destructor's after an explicit Stop.
  if (!impl_ || !impl_->thread.joinable()) return;
  // Set before the wait: held and huge answers watch this flag, and the loop cannot return until
  // their threads finish. Without it, a held answer could delay the stop by up to a minute.
  impl_->stopping = true;
  // The library's stop only reaches a loop that has begun; one that had not yet begun would then answer for
  // ever. So the stop waits for the loop to begin, stops it once, and waits for it to return; with it, every
  // answering thread (each of which uses this Impl) has been joined.
  bool stopped = false;
  while (!impl_->finished) {
    if (!stopped && impl_->http.is_running()) {
      impl_->http.stop();
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->thread.join();
}

}  // namespace standin
