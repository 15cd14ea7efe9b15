// The positioned JSON tree over nlohmann-json's SAX parse: the parser is fed through an iterator that counts
// what it has taken, and each value's start is found from there.
#include "platform/serial/JsonTree.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/serial/ParseError.h"

namespace eng::serial {
namespace {

using Kind = JsonNode::Kind;

// Hands characters to the parser and counts how many it has taken, which is where the SAX events happen.
struct CountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  const char* begin = nullptr;
  std::size_t* consumed = nullptr;

  reference operator*() const { return *at; }
  CountingIterator& operator++() {
    ++at;
    *consumed = static_cast<std::size_t>(at - begin);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at == other.at; }
};

struct Fault {
  bool happened = false;
  std::size_t offset = 0;
  std::string path;
  std::string problem;
};

// Builds the tree from SAX events. A value starts at the first character after the previous event that is
// not blank or punctuation between values; that stays right although numbers are read one character ahead.
class TreeBuilder {
 public:
  TreeBuilder(std::string_view text, const std::size_t& consumed, std::size_t maxDepth, std::size_t maxValues)
      : text_(text), consumed_(consumed), maxDepth_(maxDepth), maxValues_(maxValues) {}

  JsonNode root;
  Fault fault;

  bool null() {
    Add(Kind::Null);
    return Done();
  }
  bool boolean(bool value) {
    JsonNode& node = Add(Kind::Bool);
    node.boolean = value;
    return Done();
  }
  bool number_integer(std::int64_t value) {
    Number(Kind::Integer, static_cast<double>(value), std::to_string(value)).integer = value;
    return Done();
  }
  bool number_unsigned(std::uint64_t value) {
    Number(Kind::Unsigned, static_cast<double>(value), std::to_string(value)).unsignedValue = value;
    return Done();
  }
  bool number_float(double value, const std::string& written) {
    Number(Kind::Float, value, written);
    return Done();
  }
  bool string(std::string& value) {
    JsonNode& node = Add(Kind::String);
    node.text = std::move(value);
    return Done();
  }
  bool binary(nlohmann::json::binary_t&) { return null(); }
  bool start_object(std::size_t) { return Open(Kind::Object); }
  bool start_array(std::size_t) { return Open(Kind::Array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& name) {
    key_ = std::move(name);
    keyStart_ = TokenStart();
    keyPending_ = true;
    return Done();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& error) {
    // nlohmann's message reads "[json.exception.parse_error.101] parse error at line 1, column 9: syntax
    // error ..."; the position is reported our way, so keep only what went wrong.
    std::string message = error.what();
    if (const auto bracket = message.find("] "); message.starts_with("[json.exception") && bracket != std::string::npos)
      message.erase(0, bracket + 2);
    if (message.starts_with("parse error")) {
      if (const auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
    }
    Fail(position > 0 ? position - 1 : 0, std::move(message));
    return false;
  }

 private:
  std::size_t TokenStart() const {
    std::size_t i = last_;
    // The parser skips a byte order mark at the very start; the first value comes after it.
    if (i == 0 && text_.starts_with("\xEF\xBB\xBF")) i = 3;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ':') break;
      ++i;
    }
    return i;
  }

  // Every event ends here: the next value starts after what the parser has taken so far. A fault found by
  // the builder (too deep, too many values) stops the parse.
  bool Done() {
    last_ = consumed_;
    return !fault.happened;
  }

  // Every number keeps its double value and its written form, whatever kind the parser gave it.
  JsonNode& Number(Kind kind, double value, std::string written) {
    JsonNode& node = Add(kind);
    node.number = value;
    node.text = std::move(written);
    return node;
  }

  // The open nodes on the stack are always the last child of their parent, and nothing is added to a parent
  // while its child is open, so the stack's pointers stay valid.
  JsonNode& Add(Kind kind) {
    if (++values_ > maxValues_ && !fault.happened)
      Fail(TokenStart(), "more than " + std::to_string(maxValues_) + " values");
    JsonNode* node = &root;
    if (!stack_.empty()) {
      JsonNode& parent = *stack_.back();
      node = &parent.children.emplace_back();
      if (parent.kind == Kind::Object) {
        node->key = key_;
        node->keyStart = keyStart_;
      }
    }
    keyPending_ = false;
    node->kind = kind;
    node->start = TokenStart();
    return *node;
  }

  bool Open(Kind kind) {
    if (stack_.size() >= maxDepth_) {
      Fail(TokenStart(), "nested deeper than " + std::to_string(maxDepth_) + " levels");
      return false;
    }
    stack_.push_back(&Add(kind));
    return Done();
  }

  bool Close() {
    stack_.pop_back();
    return Done();
  }

  void Fail(std::size_t offset, std::string problem) {
    fault.happened = true;
    fault.offset = offset;
    fault.path = JsonPath(std::vector<const JsonNode*>(stack_.begin(), stack_.end()));
    if (keyPending_ && !stack_.empty()) fault.path += (fault.path.empty() ? "" : ".") + key_;
    fault.problem = std::move(problem);
  }

  std::string_view text_;
  const std::size_t& consumed_;
  std::size_t maxDepth_;
  std::size_t maxValues_;
  std::size_t values_ = 0;
  std::size_t last_ = 0;  // offset just past what the parser had taken at the previous event
  std::vector<JsonNode*> stack_;
  std::string key_;
  std::size_t keyStart_ = 0;
  bool keyPending_ = false;
};

}  // namespace

JsonNode ParseJsonTree(std::string_view text, std::size_t maxDepth, std::size_t maxValues) {
  std::size_t consumed = 0;
  TreeBuilder builder(text, consumed, maxDepth, maxValues);
  CountingIterator first{text.data(), text.data(), &consumed};
  CountingIterator last{text.data() + text.size(), text.data(), &consumed};
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(first, last, &builder);
  } catch (const std::bad_alloc&) {
    throw ParseError::At(text, consumed, "", "not enough memory to read the text");
  }
  if (!ok || builder.fault.happened) {
    throw ParseError::At(text, builder.fault.offset, builder.fault.path,
                         builder.fault.happened ? builder.fault.problem : "syntax error");
  }
  return std::move(builder.root);
}

std::string JsonPath(const std::vector<const JsonNode*>& chain) {
  std::string path;
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const JsonNode& parent = *chain[i - 1];
    if (parent.kind == Kind::Array) {
      path += "[" + std::to_string(chain[i] - parent.children.data()) + "]";
    } else {
      if (!path.empty()) path += ".";
      path += chain[i]->key;
    }
  }
  return path;
}

}  // namespace eng::serial
