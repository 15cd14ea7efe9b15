// Progression events in memory and in a JSON-lines file.
#include "platform/device/Analytics.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"

namespace eng {
namespace {

// Collects progression events in one process-wide state and, while a data directory is set, also
// writes each one to disk as it arrives. AddProgressionEvent stores the event before handing it to
// Append, so a failed write still leaves it in memory. Setting the directory later does not write
// out events already held, and Clear leaves the file alone. The initialized flag is reported but
// does not gate recording.
struct State {
  bool initialized = false;
  std::vector<ProgressionEvent> events;
  std::string dataDir;
};

State& TheState() {
  static State state;
  return state;
}

void Append(const std::string& dataDir, const ProgressionEvent& event) {
  nlohmann::ordered_json line;
  line["event"] = "progression";
  line["status"] = ToString(event.status);
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  names.push_back(event.progression01);
  // An empty second name is written when a third exists, so positions keep their meaning: "a", "",
  // "c" gives three entries, while "a" alone gives one.
  if (!event.progression02.empty() || !event.progression03.empty()) names.push_back(event.progression02);
  if (!event.progression03.empty()) names.push_back(event.progression03);
  line["names"] = std::move(names);
  line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  // The error code overload does not throw for file system errors; a folder that could not be made
  // shows up in the stream check below.
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  const std::string file = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
  std::ofstream out(file, std::ios::app | std::ios::binary);
  // Indent -1 keeps the object on one line, and invalid UTF-8 is replaced instead of throwing.
  out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  if (!out) LogWarning("analytics: cannot append to " + file);
}

}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached when the value is none of the named enumerators.
  return "start";
}

void Analytics::Initialize() { TheState().initialized = true; }
bool Analytics::IsInitialized() { return TheState().initialized; }

void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, std::string_view progression03) {
  State& state = TheState();
  ProgressionEvent& event = state.events.emplace_back();
  event.status = status;
  event.progression01 = progression01;
  event.progression02 = progression02;
  event.progression03 = progression03;
  if (!state.dataDir.empty()) Append(state.dataDir, event);
}

const std::vector<ProgressionEvent>& Analytics::Events() { return TheState().events; }
void Analytics::Clear() { TheState().events.clear(); }
void Analytics::SetDataDir(std::string dir) { TheState().dataDir = std::move(dir); }

}  // namespace eng
