// The JSON text form of records: an object whose members are the record's fields, lists as arrays.
// Reading replaces the target; unknown members are ignored and missing or null ones keep their default.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial/ParseError.h"
#include "platform/serial/Record.h"

namespace eng {

/// The JSON text of a record (or of a list of records, as an array); compact unless pretty.
template <class T>
std::string ToJson(const T& value, bool pretty = false);

/// Replaces value with the one the JSON text describes; throws ParseError on a syntax or type fault,
/// leaving value as it was.
template <class T>
void FromJson(std::string_view text, T& value);

/// Reads a flat JSON object of strings, numbers and booleans as (member, text) pairs in text order;
/// numbers keep their written form and booleans read "true" or "false". Throws ParseError otherwise, and for
/// a text nested deeper than maxDepth.
std::vector<std::pair<std::string, std::string>> FromJsonFlatObject(std::string_view text, std::size_t maxDepth = 2);

namespace serial {
std::string WriteJson(WriteWalk walk, void* value, bool pretty);
void ReadJson(std::string_view text, ReadWalk walk, void* value);
}  // namespace serial

template <class T>
std::string ToJson(const T& value, bool pretty) {
  T copy = value;
  return serial::WriteJson(&serial::WalkWrite<T>, &copy, pretty);
}

template <class T>
void FromJson(std::string_view text, T& value) {
  T fresh{};
  serial::ReadJson(text, &serial::WalkRead<T>, &fresh);
  value = std::move(fresh);
}

}  // namespace eng
