// XML text form over pugixml.
#include "platform/serial/Xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

namespace eng {
namespace {

// Turns the calls of a record walk into a pugixml tree and saves it as text, and serves the
// reverse walk from a parsed document. The builder keeps a stack of open elements, and each value
// is appended under the top one. The reader keeps a stack of steps from the root to the current
// element, which gives both the node to read and the path for error messages. On reading, the text
// is parsed first, then its size and depth are checked, then the root name, and only then does the
// walk fill the value.
constexpr const char* kItem = "item";

// The result is a view into the argument, so the string behind it has to outlive the result.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

template <class Number>
std::string Shortest(Number value) {
  // These spellings match the ones ReadDouble tests for, so non-finite values survive a round
  // trip.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[40];
  // Without a precision, to_chars writes the fewest digits that read back as the same value of
  // that type. A float 0.1 becomes "0.1"; widened to double first, it would become
  // "0.10000000149011612".
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, written.ptr);
}

class XmlBuilder final : public FieldWriter {
 public:
  explicit XmlBuilder(std::string_view rootName) : rootName_(rootName) {}

  // The name is kept until the next Open uses it. Entries of a list need no key, since Open names
  // them itself.
  void Key(std::string_view name) override { key_ = name; }
  // Open runs before the push, so the new element is attached to its parent and not to itself.
  void BeginRecord() override { stack_.push_back({Open(), false}); }
  void EndRecord() override { stack_.pop_back(); }
  void BeginList(std::size_t) override { stack_.push_back({Open(), true}); }
  void EndList() override { stack_.pop_back(); }
  void Bool(bool value) override { Open().text().set(value ? "true" : "false"); }
  void Int(int value) override { Open().text().set(std::to_string(value).c_str()); }
  void Float(float value) override { Open().text().set(Shortest(value).c_str()); }
  void Double(double value) override { Open().text().set(Shortest(value).c_str()); }
  void String(std::string_view value) override {
    pugi::xml_node node = Open();
    node.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
  }

  std::string Text() const {
    std::ostringstream out;
    document_.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
  }

 private:
  struct Open_ {
    pugi::xml_node node;
    bool list = false;
  };

  // With nothing open, the value is the document's root, which also covers a list or a scalar at
  // top level. Otherwise the parent decides the name: a list gives "item", a record the last key.
  pugi::xml_node Open() {
    if (stack_.empty()) return document_.append_child(rootName_.c_str());
    Open_& parent = stack_.back();
    return parent.node.append_child(parent.list ? kItem : key_.c_str());
  }

  pugi::xml_document document_;
  std::vector<Open_> stack_;
  std::string rootName_;
  std::string key_;
};

class XmlReader final : public FieldReader {
 public:
  // The root is step 0 and has no name, and Fail leaves it out of the path. The text is held as a
  // view for computing error positions, so it must outlive the reader.
  XmlReader(std::string_view text, pugi::xml_node root) : text_(text) {
    path_.push_back(Step{root, "", 0, false, {}, 0});
  }

  // The first child element with the name wins; later duplicates and unknown names are ignored. A
  // nil match counts as absent, so the field keeps its default.
  bool EnterMember(std::string_view name) override {
    for (pugi::xml_node child = Current().first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element || name != child.name()) continue;
      if (IsNil(child)) return false;
      path_.push_back(Step{child, std::string(name), 0, false, {}, 0});
      return true;
    }
    return false;
  }

  bool EnterElement(std::size_t index) override {
    // Lists are walked in order, so continue from the previous element instead of counting from the start.
    Step& list = path_.back();
    pugi::xml_node element;
    // After element 4, a request for 5 needs one step to the next sibling, which keeps reading a
    // long list linear. Any other order counts from the first child.
    if (index > 0 && list.lastIndex + 1 == index && list.last) {
      element = NextElement(list.last.next_sibling());
    } else {
      element = NextElement(list.node.first_child());
      for (std::size_t i = 0; i < index && element; ++i) element = NextElement(element.next_sibling());
    }
    // Recorded before the nil test, so the walk can continue past a nil element. It also has to
    // precede the push, which may reallocate path_ and invalidate the list reference.
    list.last = element;
    list.lastIndex = index;
    if (IsNil(element)) return false;
    path_.push_back(Step{element, "", index, true, {}, 0});
    return true;
  }

  // Pairs only with an Enter call that returned true; after a false one, this would remove the
  // parent's step.
  void Leave() override { path_.pop_back(); }

  // White space between children is accepted. An empty element passes too and leaves all fields at
  // their defaults.
  void ExpectRecord() override {
    if (!Trimmed(Text(Current())).empty()) Fail("expected child elements, found text");
  }

  // Child elements count whatever their name, as they do in EnterElement, so the length and the
  // indexes agree.
  std::size_t ExpectList() override {
    if (!Trimmed(Text(Current())).empty()) Fail("expected a list of elements, found text");
    std::size_t count = 0;
    for (pugi::xml_node child = NextElement(Current().first_child()); child; child = NextElement(child.next_sibling()))
      ++count;
    return count;
  }

  bool ReadBool() override {
    // The trimmed view points into this string, so it needs a name and cannot be a temporary.
    const std::string whole = ScalarText();
    const std::string_view text = Trimmed(whole);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    Fail("expected true or false");
  }

  int ReadInt() override {
    const std::string whole = ScalarText();
    const std::string_view text = Trimmed(whole);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters, as in "12px", and the error code catches
    // overflow, as in 2147483648.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) Fail("expected a 32-bit integer");
    return value;
  }

  double ReadDouble() override {
    const std::string whole = ScalarText();
    const std::string_view text = Trimmed(whole);
    if (text == "INF") return HUGE_VAL;
    if (text == "-INF") return -HUGE_VAL;
    if (text == "NaN") return std::nan("");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) Fail("expected a number");
    return value;
  }

  // Not trimmed, unlike the other scalars, because spaces are part of a string value.
  std::string ReadString() override { return ScalarText(); }

 private:
  struct Step {
    pugi::xml_node node;
    std::string name;
    std::size_t index = 0;
    bool isElement = false;
    pugi::xml_node last;
    std::size_t lastIndex = 0;
  };

  static pugi::xml_node NextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
  }

  // A missing attribute yields an empty value in pugixml, so an element without it is not nil.
  static bool IsNil(pugi::xml_node node) {
    const std::string_view nil = node.attribute("xsi:nil").value();
    return nil == "true" || nil == "1";
  }

  // The element's own text, CDATA sections included.
  static std::string Text(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
  }

  std::string ScalarText() const {
    if (NextElement(Current().first_child())) Fail("expected text, found child elements");
    return Text(Current());
  }

  pugi::xml_node Current() const { return path_.back().node; }

  // Steps teams, element 3 and flag give "teams[3].flag": an index attaches directly, while a name
  // gets a dot unless it comes first.
  [[noreturn]] void Fail(std::string problem) const {
    std::string path;
    for (std::size_t i = 1; i < path_.size(); ++i) {
      if (path_[i].isElement) {
        path += "[" + std::to_string(path_[i].index) + "]";
      } else {
        if (!path.empty()) path += ".";
        path += path_[i].name;
      }
    }
    const std::ptrdiff_t offset = Current().offset_debug();
    if (offset < 0) throw ParseError(path, std::move(problem), 0, 0);
    // offset_debug points at the element name; the fault is reported at its "<".
    throw ParseError::At(text_, offset > 0 ? static_cast<std::size_t>(offset - 1) : 0, path, std::move(problem));
  }

  std::string_view text_;
  std::vector<Step> path_;
};

// The same bounds as the JSON form: records are shallow, and a text of countless tiny elements must not
// become a document of hundreds of megabytes.
constexpr std::size_t kMaxDepth = 256;
// Text nodes count as well as elements, so <a>1</a> uses two.
constexpr std::size_t kMaxNodes = 200000;

// Walks the tree depth first with a loop instead of recursion, so deeply nested input cannot
// exhaust the call stack here.
void CheckShape(std::string_view text, const pugi::xml_document& document) {
  const auto fail = [&](pugi::xml_node at, const std::string& problem) {
    const std::ptrdiff_t offset = at.offset_debug();
    throw ParseError::At(text, offset > 0 ? static_cast<std::size_t>(offset - 1) : 0, "", problem);
  };
  std::size_t depth = 1;
  std::size_t nodes = 0;
  for (pugi::xml_node node = document.first_child(); node;) {
    if (++nodes > kMaxNodes) fail(node, "more than " + std::to_string(kMaxNodes) + " nodes");
    if (depth > kMaxDepth) fail(node, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    // Climbs until an ancestor has a next sibling, undoing one level of depth per step. Climbing
    // past the document gives a null node, which ends the outer loop.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
    }
    if (node) node = node.next_sibling();
  }
}

}  // namespace

namespace serial {

std::string WriteXml(WriteWalk walk, void* value, std::string_view rootName) {
  XmlBuilder builder(rootName);
  walk(builder, value);
  return builder.Text();
}

void ReadXml(std::string_view text, std::string_view rootName, ReadWalk walk, void* value) {
  pugi::xml_document document;
  // Keep a text made only of spaces when it is all an element holds: it is a string value then.
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                           pugi::encoding_utf8);
  if (!result) {
    throw ParseError::At(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), "",
                         result.description());
  }
  // Runs before the walk, so an oversized document fails without any field being read.
  CheckShape(text, document);
  const pugi::xml_node root = document.document_element();
  if (!root) throw ParseError::At(text, text.size(), "", "no root element");
  if (rootName != root.name()) {
    const std::ptrdiff_t offset = root.offset_debug();
    throw ParseError::At(text, offset > 0 ? static_cast<std::size_t>(offset - 1) : 0, "",
                         "expected the root element <" + std::string(rootName) + ">, found <" + root.name() + ">");
  }
  XmlReader reader(text, root);
  walk(reader, value);
}

}  // namespace serial
}  // namespace eng
