// The XML text form of records: a root element named after the type, one child element per field,
// and a list as an element holding one "item" element per entry.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/serial/ParseError.h"
#include "platform/serial/Record.h"

namespace eng {

/// The XML document of a record; rootName defaults to the record type's unqualified name (a top-level list
/// needs one given).
template <class T>
std::string ToXml(const T& value, std::string_view rootName = {});

/// Replaces value with the one the XML document describes; throws ParseError on malformed XML, a root element
/// other than rootName (default: the type's name) or a value of the wrong kind, leaving value as it was.
template <class T>
void FromXml(std::string_view text, T& value, std::string_view rootName = {});

namespace serial {
std::string WriteXml(WriteWalk walk, void* value, std::string_view rootName);
void ReadXml(std::string_view text, std::string_view rootName, ReadWalk walk, void* value);
}  // namespace serial

template <class T>
std::string ToXml(const T& value, std::string_view rootName) {
  T copy = value;
  const std::string root = rootName.empty() ? serial::TypeName(typeid(T)) : std::string(rootName);
  return serial::WriteXml(&serial::WalkWrite<T>, &copy, root);
}

template <class T>
void FromXml(std::string_view text, T& value, std::string_view rootName) {
  const std::string root = rootName.empty() ? serial::TypeName(typeid(T)) : std::string(rootName);
  T fresh{};
  serial::ReadXml(text, root, &serial::WalkRead<T>, &fresh);
  value = std::move(fresh);
}

}  // namespace eng
