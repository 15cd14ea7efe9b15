// The error raised when a JSON or XML text does not match the record it is read into.
// Its message names where the fault is: line and column in the text, and the member path.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

class ParseError : public std::runtime_error {
 public:
  /// line and column count from 1; line 0 means the position is unknown. path is like "teams[3].flag".
  ParseError(std::string path, std::string problem, int line, int column);

  /// The error for a fault at a byte offset of text (offsets past the end point at the end).
  static ParseError At(std::string_view text, std::size_t offset, std::string path, std::string problem);

  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string path_;
  std::string problem_;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace eng
