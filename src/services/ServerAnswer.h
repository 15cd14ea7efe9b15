// What the settings fetch and the other-games fetch share: the capped form POST to the maker's server, the
// logged answer, and the parse of prefix + answer + "}" into a wrapper record.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/JsonXmlHelper.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace server_answer {

/// Posts the form with the answer body capped at maxBytes (and the other limits from the settings).
std::shared_ptr<eng::WebRequest> Post(const std::string& address,
                                      std::vector<std::pair<std::string, std::string>> form, std::size_t maxBytes);
/// Writes "Response:" and the answer (a long one only in part) to the log.
void LogResponse(const std::string& answer);
/// The answer as written to the log: at most 300 bytes, on one line (see eng::LogSafe).
std::string Clip(const std::string& answer);

/// Fills target from prefix + answer + "}" (isArray as for JsonXmlHelper::LoadFromString): false with the fault
/// when that is not JSON of T. An answer holding "Not Found" leaves target alone and succeeds.
template <class T>
bool ReadWrapped(std::string_view jsonPrefix, std::string_view answer, bool isArray, T& target, std::string& error) {
  if (answer.find("Not Found") != std::string_view::npos) return true;
  std::string text(jsonPrefix);
  text.append(answer).append("}");
  T parsed;
  try {
    JsonXmlHelper::LoadFromString(parsed, text, isArray);
  } catch (const std::exception& e) {
    // The fault quotes the answer (a key, a value): it goes to the log as outside text.
    error = eng::LogSafe(e.what(), 300);
    return false;
  }
  target = std::move(parsed);
  return true;
}

}  // namespace server_answer
