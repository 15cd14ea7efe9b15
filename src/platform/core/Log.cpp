// The debug log.
#include "platform/core/Log.h"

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
  for (LogCapture* c = innermost; c; c = c->outer_) c->entries_.push_back({level, std::string(text)});
  bool echo = level == LogLevel::Info ? echoInfo : level == LogLevel::Warning ? echoWarnings : echoErrors;
  if (echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log(std::string_view text) { LogAt(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogAt(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogAt(LogLevel::Error, text); }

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
