// The debug log.
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
LogCapture* innermost = nullptr;
bool echoInfo = false;
bool echoWarnings = true;
bool echoErrors = true;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void LogAt(LogLevel level, std::string_view text) {
  // One message is one line, whoever wrote it: a line break or a control that slipped through is shown escaped.
  std::string escaped;
  if (std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b >= 0x7F;
      })) {
    escaped = LogSafe(text, text.size());
    text = escaped;
  }
  for (LogCapture* c = innermost; c; c = c->outer_) c->entries_.push_back({level, std::string(text)});
  bool echo = level == LogLevel::Info ? echoInfo : level == LogLevel::Warning ? echoWarnings : echoErrors;
  if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log(std::string_view text) { LogAt(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogAt(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogAt(LogLevel::Error, text); }

namespace {
/// The length of the UTF-8 sequence starting with lead (1 for a stray continuation or an invalid byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  return 1;
}

/// The code point of a well-formed sequence of n bytes at s, or -1.
long CodePoint(std::string_view s, std::size_t at, std::size_t n) {
  if (at + n > s.size()) return -1;
  long cp = static_cast<unsigned char>(s[at]) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

/// C1 controls, the marks and overrides that turn the direction of text, and the invisible separators.
bool HiddenControl(long cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}
}  // namespace

std::string LogSafe(std::string_view outside, std::size_t maxBytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(outside.size(), maxBytes) + 16);
  std::size_t i = 0;
  for (; i < outside.size() && i < maxBytes;) {
    const auto c = static_cast<unsigned char>(outside[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t n = SequenceLength(c);
    const long cp = n > 1 ? CodePoint(outside, i, n) : -1;
    if (cp < 0) {  // not UTF-8: shown as the byte it is
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
      continue;
    }
    if (i + n > maxBytes) break;  // never half a character
    if (HiddenControl(cp)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "\\u{%04lX}", cp);
      out += buffer;
    } else {
      out.append(outside.substr(i, n));
    }
    i += n;
  }
  if (i < outside.size()) out += "... (" + std::to_string(outside.size()) + " bytes)";
  return out;
}

void SetLogEcho(bool info, bool warnings, bool errors) {
  echoInfo = info;
  echoWarnings = warnings;
  echoErrors = errors;
}

// Lines a capture holds before its list grows: a whole simulated match logs fewer, so capturing it adds no
// allocation to the match's frames (lines of up to 15 characters are kept without one).
constexpr std::size_t kCaptureRoom = 256;

LogCapture::LogCapture() : outer_(innermost) {
  entries_.reserve(kCaptureRoom);
  innermost = this;
}

LogCapture::~LogCapture() {
  // Captures end in reverse order of their start.
  innermost = outer_;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& e : entries_)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

std::string LogCapture::Text(LogLevel level) const {
  std::string out;
  for (const auto& e : entries_)
    if (e.level == level) out += e.text + "\n";
  return out;
}

}  // namespace eng
