// Game analytics: progression events (start, complete, fail with one to three names), kept in memory for
// tests and appended as JSON lines to <data>/analytics.jsonl once a data directory is set. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ProgressionStatus { Start, Complete, Fail };

struct ProgressionEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string progression01;
  std::string progression02;  // empty when not given
  std::string progression03;  // empty when not given
};

class Analytics {
 public:
  /// Starts the analytics service; events sent before it are kept all the same.
  static void Initialize();
  static bool IsInitialized();
  /// Records a progression event; names after the first may be left empty.
  static void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02 = {}, std::string_view progression03 = {});
  /// Every event recorded since the start or the last Clear, oldest first.
  static const std::vector<ProgressionEvent>& Events();
  static void Clear();
  /// Sets the folder of analytics.jsonl; empty keeps events in memory only (the default).
  static void SetDataDir(std::string dir);
};

/// "start", "complete" or "fail".
const char* ToString(ProgressionStatus status);

}  // namespace eng
