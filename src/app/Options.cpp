// Command-line parsing. Values may follow as the next argument or after '=' ("--seed 7", "--seed=7").
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

// The whole text must be one finite number. strtod needs a terminated string, hence the copy, and
// `end` must reach its terminator, so "1.5s" fails. "inf", "nan" and values too large for a double
// are turned away by isfinite. `out` may already be overwritten when this returns false.
bool ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Both sides of the 'x' must be whole numbers with nothing left over: "1280x720" splits at index
// 4, and the first number has to end exactly there. "1280x720p" and "x720" fail. `w` and `h` can
// change even on failure, so a caller must drop them then.
bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
         b.ptr == text.data() + text.size() && w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

// The display rates a phone or a desktop may run at (frames a second).
constexpr int kMinDisplayHz = 20;
// Both limits are inclusive. The --display-hz error message and UsageText spell out 20 and 144 as
// text, so they have to change with these constants.
constexpr int kMaxDisplayHz = 144;

// Hands back the same object it was given, so a branch of ParseOptions can set the error and
// return in one statement.
OptionsResult& Fail(OptionsResult& r, std::string message) {
  r.error = std::move(message);
  return r;
}

}  // namespace

// Only looks: argv stays as it is for the ConsumeArgs calls that main makes next. Other options
// are passed over here, and the first problem found ends the scan.
std::string CheckPathAndSettingFlags(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    for (const std::string_view name : {"--data-dir", "--assets", "--set"}) {
      std::string_view v;
      if (arg == name) {
        // A value left out must not take the next option (or nothing) as a directory.
        v = i + 1 < argc && argv[i + 1] ? argv[++i] : "";
        if (v.starts_with("--")) v = "";
      } else if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        // Only the first '=' after the flag is cut off, so "--set=KEY=VALUE" leaves "KEY=VALUE"
        // for the check below. The size test before it keeps the index inside the argument.
        v = arg.substr(name.size() + 1);
      } else {
        continue;
      }
      if (name == "--set") {
        const size_t eq = v.find('=');
        // "=5" has no key and is refused, while "KEY=" passes: an empty value is allowed.
        if (eq == std::string_view::npos || eq == 0) return "--set needs KEY=VALUE, not '" + std::string(v) + "'";
      } else if (v.empty()) {
        // Reached by "--assets=", by a flag that ends the command line and by one followed by
        // another option. Existence is checked for --assets alone, so --data-dir may name a folder
        // that is not there yet.
        return std::string(name) + " needs a directory";
      } else if (std::error_code e; name == "--assets" && !std::filesystem::is_directory(v, e)) {
        // Said here: found later, it would read as a settings file gone missing from a folder that is there.
        return "--assets " + std::string(v) + ": no such directory";
      }
    }
  }
  return {};
}

// Goes left to right and stops at the first error, so options after it are not read. --help does
// not end the loop: a later mistake still makes the result an error, and main reports that before
// it looks at `help`. A repeated --screenshot adds to the list, while repeating --seed or --size
// replaces the earlier value.
OptionsResult ParseOptions(int argc, char** argv) {
  OptionsResult r;
  AppOptions& o = r.options;
  bool displayHz = false;  // the frame time came from --display-hz
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view name = arg, inlineValue;
    bool hasInline = false;
    if (arg.starts_with("--")) {
      // Splits at the first '=' only, so "--screenshot=2:a=b.png" keeps "2:a=b.png" as its value.
      // The views point into argv, which outlives them.
      if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
        hasInline = true;
      }
    }
    // Gets the option's value from either form. Advancing `i` here keeps the outer loop from
    // reading the value as an option. "--scene=" succeeds with an empty value, so each branch has
    // to judge emptiness itself.
    auto value = [&](std::string_view& out) {
      if (hasInline) {
        out = inlineValue;
        return true;
      }
      if (i + 1 >= argc) {
        r.error = std::string(name) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // `v` is what the option stores, which lets --no-vsync and --mute clear fields that default to
    // true. "--mute=1" is an error.
    auto flag = [&](bool& target, bool v) {
      if (hasInline) {
        r.error = std::string(name) + " takes no value";
        return false;
      }
      target = v;
      return true;
    };
    std::string_view v;
    if (name == "--help" || name == "-h") {
      if (!flag(o.help, true)) return r;
    } else if (name == "--headless") {
      if (!flag(o.headless, true)) return r;
    } else if (name == "--verbose") {
      if (!flag(o.verbose, true)) return r;
    } else if (name == "--stats") {
      if (!flag(o.stats, true)) return r;
    } else if (name == "--fixed-step") {
      if (!flag(o.fixedStep, true)) return r;
    } else if (name == "--fullscreen") {
      if (!flag(o.fullscreen, true)) return r;
    } else if (name == "--no-vsync") {
      if (!flag(o.vsync, false)) return r;
    } else if (name == "--frame-time") {
      if (!value(v)) return r;
      double seconds = 0;
      if (displayHz) return Fail(r, "--frame-time and --display-hz both set the display frame: give one");
      // The lower bound also keeps a given time apart from 0, which means "not set" in AppOptions.
      if (!ParseDouble(v, seconds) || seconds < 0.001 || seconds > 0.25)
        return Fail(r, "--frame-time needs seconds from 0.001 to 0.25, not '" + std::string(v) + "'");
      o.frameTime = static_cast<float>(seconds);
    } else if (name == "--display-hz") {
      if (!value(v)) return r;
      int hz = 0;
      // from_chars stops at the first character that does not fit, so comparing `ptr` with the end
      // is what refuses "60.5" or "60fps".
      auto res = std::from_chars(v.data(), v.data() + v.size(), hz);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size() || hz < kMinDisplayHz || hz > kMaxDisplayHz)
        return Fail(r, "--display-hz needs whole frames a second from 20 to 144, not '" + std::string(v) + "'");
      displayHz = true;
      // The cast avoids integer division, which would give 0 here. 50 Hz gives 0.02 s.
      o.frameTime = 1.0f / static_cast<float>(hz);
    } else if (name == "--autopilot") {
      if (!flag(o.autopilot, true)) return r;
    } else if (name == "--mute") {
      if (!flag(o.sound, false)) return r;
    } else if (name == "--scene") {
      if (!value(v)) return r;
      // main takes an empty scene as "use the default", so an empty name is refused instead of
      // being silently ignored.
      if (v.empty()) return Fail(r, "--scene needs a scene name");
      o.scene = v;
    } else if (name == "--script") {
      if (!value(v)) return r;
      if (v.empty()) return Fail(r, "--script needs a file");
      o.scriptPath = v;
    } else if (name == "--teams") {
      if (!value(v)) return r;
      const size_t colon = v.find(':');
      // "Brazil:Spain" has its colon at 6, giving home from 0 to 5 and away from 7. Neither side
      // may be empty: ChooseTeams tests only the home name to decide whether both teams were
      // given.
      if (colon == std::string_view::npos || colon == 0 || colon + 1 >= v.size())
        return Fail(r, "--teams needs HOME:AWAY (two country names), not '" + std::string(v) + "'");
      o.homeTeam = v.substr(0, colon);
      o.awayTeam = v.substr(colon + 1);
    } else if (name == "--seed") {
      if (!value(v)) return r;
      // The seed is unsigned 64-bit: a minus sign or a number too large for it is an error, not a
      // wrapped value.
      auto res = std::from_chars(v.data(), v.data() + v.size(), o.seed);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size())
        return Fail(r, "--seed needs a whole number, not '" + std::string(v) + "'");
      o.seedGiven = true;
    } else if (name == "--screenshot") {
      if (!value(v)) return r;
      const size_t colon = v.find(':');
      ScreenshotRequest s;
      // The missing colon is tested first because the later tests use its position. The first
      // colon ends the time, so the path may hold more: "12.5:out/a:b.png" is 12.5 s and
      // "out/a:b.png".
      if (colon == std::string_view::npos || !ParseDouble(v.substr(0, colon), s.time) || s.time < 0 ||
          colon + 1 >= v.size())
        return Fail(r, "--screenshot needs TIME:PATH (seconds, then the PNG file), not '" + std::string(v) + "'");
      s.path = v.substr(colon + 1);
      o.screenshots.push_back(std::move(s));
    } else if (name == "--screenshot-scale") {
      if (!value(v)) return r;
      auto res = std::from_chars(v.data(), v.data() + v.size(), o.screenshotShrink);
      if (res.ec != std::errc() || res.ptr != v.data() + v.size() || o.screenshotShrink < 1 || o.screenshotShrink > 8)
        return Fail(r, "--screenshot-scale needs a whole number from 1 to 8, not '" + std::string(v) + "'");
    } else if (name == "--exit-after") {
      if (!value(v)) return r;
      // Below zero is the "not given" mark, which RunHeadless reads as playing to full time, so it
      // cannot be accepted from the user. Zero is valid.
      if (!ParseDouble(v, o.exitAfter) || o.exitAfter < 0)
        return Fail(r, "--exit-after needs seconds, not '" + std::string(v) + "'");
    } else if (name == "--size") {
      if (!value(v)) return r;
      if (!ParseSize(v, o.width, o.height))
        return Fail(r, "--size needs WIDTHxHEIGHT (64 to 16384 pixels), not '" + std::string(v) + "'");
    } else {
      // Bare words land here too, since no positional arguments exist. The whole argument is
      // quoted, with any "=value".
      r.error = "unknown option '" + std::string(arg) + "'";
      return r;
    }
  }
  return r;
}

// `program` must not be null. Limits and defaults are typed out in the text, so a change to a
// check in ParseOptions or to a default in AppOptions needs the same change here.
std::string UsageText(const char* program) {
  std::string s = "usage: ";
  s += program;
  s += " [options]\n"
       "  --scene NAME           scene to start (default: the game's first scene)\n"
       "  --script FILE          timed input actions (one per line: '<seconds|@frame> <action>')\n"
       "  --screenshot T:PATH    save a PNG of the frame at T seconds (repeatable)\n"
       "  --screenshot-scale N   save screenshots at 1/N of the window size (1 to 8)\n"
       "  --exit-after T         end cleanly at T seconds\n"
       "  --teams HOME:AWAY      the two countries of a match started directly (default Brazil:Spain)\n"
       "  --seed N               seed of the game's random numbers\n"
       "  --fixed-step           every display frame is 1/60 s, whatever the wall clock says (reproducible runs)\n"
       "  --headless             no window: run at a fixed frame time as fast as possible\n"
       "  --verbose              also print the info lines of the log (warnings and errors always show)\n"
       "  --stats                print the average frame time and draw calls per frame at exit\n"
       "  --size WxH             window size in pixels (default 1280x720)\n"
       "  --fullscreen           start fullscreen (F11 toggles)\n"
       "  --no-vsync             do not wait for the display between frames\n"
       "  --mute                 do not open the sound device\n"
       "  --frame-time SECONDS   every display frame is SECONDS, 0.001 to 0.25 (like --fixed-step at another rate)\n"
       "  --display-hz N         every display frame is 1/N s, N from 20 to 144\n"
       "  --autopilot            the autopilot plays the user's side of every match (window or headless)\n"
       "  --data-dir DIR         where the profile and settings live\n"
       "  --assets DIR           where the shipped assets are\n"
       "  --set KEY=VALUE        override a setting (repeatable)\n"
       "  --help                 this text\n"
       "The game steps 1/60 s at a time whatever the display frame, so the same seed and inputs play the same\n"
       "match at any of them. Times are seconds since the start on the game's unscaled clock, which keeps\n"
       "running while paused; a script's @N is the game's Nth step.\n";
  return s;
}
