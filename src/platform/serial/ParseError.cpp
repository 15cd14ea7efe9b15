// Parse errors and the line/column count behind them.
#include "platform/serial/ParseError.h"

namespace eng {
namespace {

// A line of 0 or less leaves out the position and an empty path leaves out the path, so the
// problem can stand alone.
std::string Describe(const std::string& path, const std::string& problem, int line, int column) {
  std::string text;
  if (line > 0) text += "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  if (!path.empty()) text += path + ": ";
  return text + problem;
}

}  // namespace

// The base class is initialised first, so Describe reads path and problem before the members below
// move them away.
ParseError::ParseError(std::string path, std::string problem, int line, int column)
    : std::runtime_error(Describe(path, problem, line, column)),
      path_(std::move(path)),
      problem_(std::move(problem)),
      line_(line),
      column_(column) {}

ParseError ParseError::At(std::string_view text, std::size_t offset, std::string path, std::string problem) {
  // An offset past the end reports the position just after the last character.
  if (offset > text.size()) offset = text.size();
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      // Columns count characters, so UTF-8 continuation bytes do not move it.
      ++column;
    }
  }
  return ParseError(std::move(path), std::move(problem), line, column);
}

}  // namespace eng
