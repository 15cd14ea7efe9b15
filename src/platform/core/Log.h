// The debug log: info, warning and error lines, echoed to standard error and captured by tests.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

/// Writes an info line.
void Log(std::string_view text);
/// Writes a warning line.
void LogWarning(std::string_view text);
/// Writes an error line.
void LogError(std::string_view text);
/// Writes a line at the given level.
void LogAt(LogLevel level, std::string_view text);

/// Text from outside the game (a server's answer, an address, an identifier, a file's key) made fit for one log
/// line: control characters, DEL and the Unicode controls that reorder or hide text are shown as \xNN (\u{NNNN}
/// for the Unicode ones), and text beyond maxBytes is cut at a character boundary with "... (N bytes)" after it.
std::string LogSafe(std::string_view outside, std::size_t maxBytes = 200);

/// Chooses which levels are echoed to standard error (default: warnings and errors; info too when verbose).
void SetLogEcho(bool info, bool warnings, bool errors);

/// Records every log line written while it is alive (captures nest; each sees all lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  /// Number of lines at the level.
  int Count(LogLevel level) const;
  /// True when a line at the level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  /// All lines at the level joined by newlines (for test failure messages).
  std::string Text(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  friend void LogAt(LogLevel, std::string_view);
  std::vector<LogEntry> entries_;
  LogCapture* outer_ = nullptr;
};

}  // namespace eng
