// JSON text form over nlohmann-json: a tree builder for writing, and for reading a parse that keeps where
// every value sits in the text so type faults can be reported by line and column.
#include "platform/serial/Json.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Texts come from servers and users: nesting beyond this is refused rather than risking the stack.
constexpr std::size_t kMaxDepth = 256;

// The double nearest to the shortest decimal form of a float, so 0.1f is written as 0.1.
double FloatAsDouble(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = static_cast<double>(value);
  std::from_chars(buffer, written.ptr, result);
  return result;
}

class JsonBuilder final : public FieldWriter {
 public:
  void Key(std::string_view name) override { key_ = name; }
  void BeginRecord() override { stack_.push_back(&Place(OrderedJson::object())); }
  void EndRecord() override { stack_.pop_back(); }
  void BeginList(std::size_t size) override {
    OrderedJson& list = Place(OrderedJson::array());
    list.get_ref<OrderedJson::array_t&>().reserve(size);
    stack_.push_back(&list);
  }
  void EndList() override { stack_.pop_back(); }
  void Bool(bool value) override { Place(value); }
  void Int(int value) override { Place(value); }
  void Float(float value) override { Place(FloatAsDouble(value)); }
  void Double(double value) override { Place(value); }
  void String(std::string_view value) override { Place(std::string(value)); }

  std::string Text(bool pretty) const {
    // Invalid UTF-8 in a string is replaced rather than failing the whole write.
    return root_.dump(pretty ? 2 : -1, ' ', false, OrderedJson::error_handler_t::replace);
  }

 private:
  OrderedJson& Place(OrderedJson value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return root_;
    }
    OrderedJson& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return parent.back();
    }
    return parent[key_] = std::move(value);
  }

  OrderedJson root_;
  std::vector<OrderedJson*> stack_;
  std::string key_;
};

// One parsed value and where its token ends in the text.
struct Node {
  enum class Kind : unsigned char { Null, Bool, Integer, Unsigned, Float, String, Object, Array };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedValue = 0;
  double number = 0;
  std::string text;  // string value, or the written form of a number
  std::string key;   // member name when the parent is an object
  std::vector<Node> children;
  std::size_t end = 0;  // offset just past the token (past the bracket for objects and arrays)
};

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

struct SyntaxFault {
  bool happened = false;
  std::size_t offset = 0;
  std::string path;
  std::string problem;
};

std::string PathOf(const std::vector<const Node*>& nodes);

// Builds the Node tree from SAX events.
class TreeBuilder {
 public:
  explicit TreeBuilder(const std::size_t& consumed) : consumed_(consumed) {}

  Node root;
  SyntaxFault fault;

  bool null() { return Add(Node::Kind::Null) != nullptr; }
  bool boolean(bool value) {
    Node* node = Add(Node::Kind::Bool);
    node->boolean = value;
    return true;
  }
  bool number_integer(std::int64_t value) {
    Node* node = Add(Node::Kind::Integer);
    node->integer = value;
    node->text = std::to_string(value);
    return true;
  }
  bool number_unsigned(std::uint64_t value) {
    Node* node = Add(Node::Kind::Unsigned);
    node->unsignedValue = value;
    node->text = std::to_string(value);
    return true;
  }
  bool number_float(double value, const std::string& written) {
    Node* node = Add(Node::Kind::Float);
    node->number = value;
    node->text = written;
    return true;
  }
  bool string(std::string& value) {
    Node* node = Add(Node::Kind::String);
    node->text = std::move(value);
    return true;
  }
  bool binary(nlohmann::json::binary_t&) { return Add(Node::Kind::Null) != nullptr; }
  bool start_object(std::size_t) { return Open(Node::Kind::Object); }
  bool start_array(std::size_t) { return Open(Node::Kind::Array); }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool key(std::string& name) {
    key_ = std::move(name);
    keyPending_ = true;
    return true;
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
    Fail(position > 0 ? position - 1 : 0, message);
    return false;
  }

 private:
  Node* Add(Node::Kind kind) {
    Node* node = &root;
    if (!stack_.empty()) {
      Node& parent = *stack_.back();
      node = &parent.children.emplace_back();
      if (parent.kind == Node::Kind::Object) node->key = key_;
    }
    keyPending_ = false;
    node->kind = kind;
    node->end = consumed_;
    return node;
  }

  bool Open(Node::Kind kind) {
    if (stack_.size() >= kMaxDepth) {
      Fail(consumed_ > 0 ? consumed_ - 1 : 0, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return false;
    }
    stack_.push_back(Add(kind));
    return true;
  }

  void Fail(std::size_t offset, std::string problem) {
    std::vector<const Node*> path(stack_.begin(), stack_.end());
    fault.happened = true;
    fault.offset = offset;
    fault.path = PathOf(path);
    if (keyPending_ && !stack_.empty()) fault.path += (fault.path.empty() ? "" : ".") + key_;
    fault.problem = std::move(problem);
  }

  const std::size_t& consumed_;
  std::vector<Node*> stack_;
  std::string key_;
  bool keyPending_ = false;
};

// "teams[3].flag" for the chain root -> teams -> [3] -> flag.
std::string PathOf(const std::vector<const Node*>& nodes) {
  std::string path;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& parent = *nodes[i - 1];
    if (parent.kind == Node::Kind::Array) {
      path += "[" + std::to_string(nodes[i] - parent.children.data()) + "]";
    } else {
      if (!path.empty()) path += ".";
      path += nodes[i]->key;
    }
  }
  return path;
}

Node Parse(std::string_view text) {
  std::size_t consumed = 0;
  TreeBuilder builder(consumed);
  CountingIterator first{text.data(), text.data(), &consumed};
  CountingIterator last{text.data() + text.size(), text.data(), &consumed};
  const bool ok = nlohmann::json::sax_parse(first, last, &builder);
  if (!ok || builder.fault.happened) {
    throw ParseError::At(text, builder.fault.offset, builder.fault.path,
                         builder.fault.happened ? builder.fault.problem : "syntax error");
  }
  return std::move(builder.root);
}

// Where a value's text starts, found back from the end of its token.
std::size_t StartOf(std::string_view text, const Node& node) {
  std::size_t end = std::min(node.end, text.size());
  switch (node.kind) {
    case Node::Kind::Object:
    case Node::Kind::Array:
      return end > 0 ? end - 1 : 0;
    case Node::Kind::String: {
      // end is just past the closing quote; the opening one is the first quote before it that is not escaped.
      if (end < 2) return 0;
      for (std::size_t i = end - 1; i-- > 0;) {
        if (text[i] != '"') continue;
        std::size_t slashes = 0;
        while (i >= slashes + 1 && text[i - slashes - 1] == '\\') ++slashes;
        if (slashes % 2 == 0) return i;
      }
      return 0;
    }
    default: {
      const auto partOfToken = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '+' || c == '.';
      };
      // A number is only known to end once the parser has read the character after it.
      std::size_t i = end;
      if (i > 0 && !partOfToken(text[i - 1])) --i;
      while (i > 0 && partOfToken(text[i - 1])) --i;
      return i;
    }
  }
}

class TreeReader final : public FieldReader {
 public:
  TreeReader(std::string_view text, const Node& root) : text_(text) { path_.push_back(&root); }

  bool EnterMember(std::string_view name) override {
    const Node* found = nullptr;
    // With repeated members the last one wins, as in most JSON readers.
    for (const Node& child : Current().children)
      if (child.key == name) found = &child;
    if (!found || found->kind == Node::Kind::Null) return false;
    path_.push_back(found);
    return true;
  }

  bool EnterElement(std::size_t index) override {
    const Node& element = Current().children[index];
    if (element.kind == Node::Kind::Null) return false;
    path_.push_back(&element);
    return true;
  }

  void Leave() override { path_.pop_back(); }

  void ExpectRecord() override {
    if (Current().kind != Node::Kind::Object) Fail("expected an object");
  }

  std::size_t ExpectList() override {
    if (Current().kind != Node::Kind::Array) Fail("expected an array");
    return Current().children.size();
  }

  bool ReadBool() override {
    if (Current().kind != Node::Kind::Bool) Fail("expected true or false");
    return Current().boolean;
  }

  int ReadInt() override {
    const Node& node = Current();
    switch (node.kind) {
      case Node::Kind::Integer:
        if (node.integer >= INT_MIN && node.integer <= INT_MAX) return static_cast<int>(node.integer);
        break;
      case Node::Kind::Unsigned:
        if (node.unsignedValue <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(node.unsignedValue);
        break;
      case Node::Kind::Float:
        // 3.0 is an integer in JSON terms; 3.5 is not.
        if (std::trunc(node.number) == node.number && node.number >= INT_MIN && node.number <= INT_MAX)
          return static_cast<int>(node.number);
        break;
      default:
        break;
    }
    Fail("expected a 32-bit integer");
  }

  double ReadDouble() override {
    const Node& node = Current();
    switch (node.kind) {
      case Node::Kind::Integer: return static_cast<double>(node.integer);
      case Node::Kind::Unsigned: return static_cast<double>(node.unsignedValue);
      case Node::Kind::Float: return node.number;
      default: Fail("expected a number");
    }
  }

  std::string ReadString() override {
    if (Current().kind != Node::Kind::String) Fail("expected a string");
    return Current().text;
  }

 private:
  const Node& Current() const { return *path_.back(); }

  [[noreturn]] void Fail(std::string problem) const {
    throw ParseError::At(text_, StartOf(text_, Current()), PathOf(path_), std::move(problem));
  }

  std::string_view text_;
  std::vector<const Node*> path_;
};

}  // namespace

namespace serial {

std::string WriteJson(WriteWalk walk, void* value, bool pretty) {
  JsonBuilder builder;
  walk(builder, value);
  return builder.Text(pretty);
}

void ReadJson(std::string_view text, ReadWalk walk, void* value) {
  const Node root = Parse(text);
  TreeReader reader(text, root);
  walk(reader, value);
}

}  // namespace serial

std::vector<std::pair<std::string, std::string>> FromJsonFlatObject(std::string_view text) {
  const Node root = Parse(text);
  if (root.kind != Node::Kind::Object) throw ParseError::At(text, StartOf(text, root), "", "expected an object");
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(root.children.size());
  for (const Node& child : root.children) {
    switch (child.kind) {
      case Node::Kind::String:
      case Node::Kind::Integer:
      case Node::Kind::Unsigned:
      case Node::Kind::Float:
        members.emplace_back(child.key, child.text);
        break;
      case Node::Kind::Bool:
        members.emplace_back(child.key, child.boolean ? "true" : "false");
        break;
      default:
        throw ParseError::At(text, StartOf(text, child), child.key, "expected a string, a number or true/false");
    }
  }
  return members;
}

}  // namespace eng
