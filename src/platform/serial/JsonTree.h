// A JSON text read into a tree that remembers where each value and member name starts, so whoever checks
// the values (record reading, animator controller assets) can report a fault by line, column and path.
// Engine-private: included by platform sources only; the JSON library itself stays inside JsonTree.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng::serial {

/// One parsed value; offsets are bytes into the text it was read from.
struct JsonNode {
  enum class Kind : unsigned char { Null, Bool, Integer, Unsigned, Float, String, Object, Array };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;         // Integer (negative whole numbers)
  std::uint64_t unsignedValue = 0;  // Unsigned (whole numbers from 0)
  double number = 0;                // every kind of number, as a double
  std::string text;                 // a string's value, or the written form of a number
  std::string key;                  // member name when the parent is an object
  std::size_t keyStart = 0;         // offset of the member name's opening quote
  std::size_t start = 0;            // offset of the value's first character
  std::vector<JsonNode> children;   // members of an object (text order, repeats kept) or elements of an array

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
};

/// Values a tree may hold: far more than any asset, setting or server answer, few enough that a hostile text
/// of small values cannot make the tree take hundreds of megabytes.
inline constexpr std::size_t kMaxJsonValues = 200000;

/// Parses a whole JSON text. Throws ParseError naming the line, column and member path of a syntax fault, of
/// objects and arrays nested deeper than maxDepth (texts from outside must not exhaust the stack), of more
/// than maxValues values, or of running out of memory.
JsonNode ParseJsonTree(std::string_view text, std::size_t maxDepth, std::size_t maxValues = kMaxJsonValues);

/// The member path of the last node of a chain that starts at the root: "teams[3].flag".
std::string JsonPath(const std::vector<const JsonNode*>& chain);

}  // namespace eng::serial
