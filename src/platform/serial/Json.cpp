// JSON text form over nlohmann-json: a tree builder for writing, and for reading the positioned tree of
// JsonTree.h, so type faults can be reported by line and column.
#include "platform/serial/Json.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/serial/JsonTree.h"

namespace eng {
namespace {

using OrderedJson = nlohmann::ordered_json;
using serial::JsonNode;
using Kind = JsonNode::Kind;

// Texts come from servers and users: nesting beyond this is refused rather than risking the stack.
constexpr std::size_t kMaxDepth = 256;

// The double nearest to the shortest decimal form of a float, so 0.1f is written as 0.1.
double FloatAsDouble(float value) {
  // Infinities and NaN have no decimal digits to shorten, so they pass through unchanged; the JSON
  // library then writes them as null, which TreeReader treats like a missing member.
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  // Without a precision argument to_chars gives the fewest digits that still identify this float.
  // For 0.1f that is "0.1", which parses to the double 0.1, while a plain cast would be written as
  // 0.10000000149011612.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = static_cast<double>(value);
  std::from_chars(buffer, written.ptr, result);
  return result;
}

// Builds the tree top down. stack_ points at the open containers, innermost last, and only the
// innermost one grows, so the pointers to its ancestors stay valid. Each Begin call needs its
// matching End.
class JsonBuilder final : public FieldWriter {
 public:
  // The name is copied and used by the next Place into an object. A nested record overwrites it,
  // so each member needs its own Key call just before its value.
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
  // Stores a value where the walk currently stands and returns the stored element, so that
  // BeginRecord and BeginList can push its address. With nothing open the value becomes the whole
  // document.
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

// path_ runs from the root to the current node and supplies both the value to read and the path in
// an error. The text and the tree must outlive the reader.
class TreeReader final : public FieldReader {
 public:
  TreeReader(std::string_view text, const JsonNode& root) : text_(text) { path_.push_back(&root); }

  bool EnterMember(std::string_view name) override {
    const JsonNode* found = nullptr;
    // With repeated members the last one wins, as in most JSON readers.
    for (const JsonNode& child : Current().children)
      if (child.key == name) found = &child;
    // Nothing is pushed on false, so Leave may follow only a true result. As the last repeat
    // decides, {"a":1,"a":null} counts as having no a.
    if (!found || found->kind == Kind::Null) return false;
    path_.push_back(found);
    return true;
  }

  bool EnterElement(std::size_t index) override {
    // The index is not checked here; it must be below the count ExpectList returned for this
    // array.
    const JsonNode& element = Current().children[index];
    if (element.kind == Kind::Null) return false;
    path_.push_back(&element);
    return true;
  }

  void Leave() override { path_.pop_back(); }

  void ExpectRecord() override {
    if (Current().kind != Kind::Object) Fail("expected an object");
  }

  std::size_t ExpectList() override {
    if (Current().kind != Kind::Array) Fail("expected an array");
    // Null elements are counted too: [1,null,3] gives 3, and EnterElement(1) then returns false.
    return Current().children.size();
  }

  bool ReadBool() override {
    if (Current().kind != Kind::Bool) Fail("expected true or false");
    return Current().boolean;
  }

  int ReadInt() override {
    const JsonNode& node = Current();
    switch (node.kind) {
      case Kind::Integer:
        if (node.integer >= INT_MIN && node.integer <= INT_MAX) return static_cast<int>(node.integer);
        break;
      // Whole numbers from 0 arrive here, so 2147483648 fails this test and ends in the error
      // below.
      case Kind::Unsigned:
        if (node.unsignedValue <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(node.unsignedValue);
        break;
      case Kind::Float:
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
    const JsonNode& node = Current();
    if (!node.IsNumber()) Fail("expected a number");
    return node.number;
  }

  std::string ReadString() override {
    // Number nodes also carry text, so without this check 5 would be accepted as "5".
    if (Current().kind != Kind::String) Fail("expected a string");
    return Current().text;
  }

 private:
  const JsonNode& Current() const { return *path_.back(); }

  [[noreturn]] void Fail(std::string problem) const {
    throw ParseError::At(text_, Current().start, serial::JsonPath(path_), std::move(problem));
  }

  std::string_view text_;
  std::vector<const JsonNode*> path_;
};

}  // namespace

namespace serial {

std::string WriteJson(WriteWalk walk, void* value, bool pretty) {
  JsonBuilder builder;
  walk(builder, value);
  return builder.Text(pretty);
}

void ReadJson(std::string_view text, ReadWalk walk, void* value) {
  // The whole text is parsed before the walk touches value, so a syntax fault changes nothing. A
  // type fault can strike halfway through, which is why FromJson passes a fresh object.
  const JsonNode root = serial::ParseJsonTree(text, kMaxDepth);
  TreeReader reader(text, root);
  walk(reader, value);
}

}  // namespace serial

std::vector<std::pair<std::string, std::string>> FromJsonFlatObject(std::string_view text, std::size_t maxDepth) {
  const JsonNode root = serial::ParseJsonTree(text, maxDepth);
  if (root.kind != Kind::Object) throw ParseError::At(text, root.start, "", "expected an object");
  std::vector<std::pair<std::string, std::string>> members;
  members.reserve(root.children.size());
  // Repeated members each give a pair, unlike in EnterMember: {"a":1,"a":2} yields both.
  for (const JsonNode& child : root.children) {
    switch (child.kind) {
      case Kind::String:
      case Kind::Integer:
      case Kind::Unsigned:
      case Kind::Float:
        members.emplace_back(child.key, child.text);
        break;
      case Kind::Bool:
        members.emplace_back(child.key, child.boolean ? "true" : "false");
        break;
      // Null, objects and arrays end here. At a maxDepth of 2, {"a":[]} still parses and is
      // refused here under the path a, while {"a":[[]]} already fails in the parser.
      default:
        throw ParseError::At(text, child.start, child.key, "expected a string, a number or true/false");
    }
  }
  return members;
}

}  // namespace eng
