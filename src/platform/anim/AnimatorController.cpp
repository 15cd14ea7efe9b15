// Reading controller assets: a JSON parse that remembers where each value starts, so every fault in an
// asset is reported with its file, line and column, then the checks that turn the tree into a controller.
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {
namespace {

// Controller files are shallow; anything deeper is refused before it can exhaust the stack.
constexpr std::size_t kMaxDepth = 64;

struct Node {
  enum class Kind : unsigned char { Null, Bool, Number, String, Object, Array };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<std::string> keys;  // member names of an object, in text order
  std::vector<Node> children;     // members of an object or elements of an array
  std::vector<std::size_t> keyStarts;  // offset of each member name
  std::size_t start = 0;          // offset of the value's first character
};

// Hands characters to the parser and counts how many it has taken: that is where each SAX event happens.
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
  std::size_t offset = 0;
  std::string problem;
};

// Builds the Node tree. A value starts at the first character after the previous event that is not
// blank or punctuation between values, which stays right even though numbers read one character ahead.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  TreeBuilder(std::string_view text, const std::size_t& consumed) : text_(text), consumed_(consumed) {}

  bool null() { return Value(Node::Kind::Null); }
  bool boolean(bool v) {
    Place(Node::Kind::Bool).boolean = v;
    return Mark();
  }
  bool number_integer(json::number_integer_t v) { return Number(static_cast<double>(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Number(static_cast<double>(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Number(v); }
  bool string(json::string_t& v) {
    Place(Node::Kind::String).text = std::move(v);
    return Mark();
  }
  bool binary(json::binary_t&) { return Value(Node::Kind::Null); }
  bool start_object(std::size_t) { return Open(Node::Kind::Object); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Node::Kind::Array); }
  bool end_array() { return Close(); }
  bool key(json::string_t& k) {
    Node& object = *stack_.back();
    object.keys.push_back(std::move(k));
    object.keyStarts.push_back(TokenStart());
    return Mark();
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    fault_.offset = position > 0 ? position - 1 : 0;
    const std::string what = e.what();
    // The library's text starts with its own id and position; the position is reported our way.
    const std::size_t colon = what.find(": ");
    fault_.problem = colon == std::string::npos ? what : what.substr(colon + 2);
    failed_ = true;
    return false;
  }

  bool failed() const { return failed_; }
  const Fault& fault() const { return fault_; }
  Node& root() { return root_; }

 private:
  std::size_t TokenStart() const {
    std::size_t i = last_;
    while (i < text_.size()) {
      const char c = text_[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ',' && c != ':') break;
      ++i;
    }
    return i;
  }
  bool Mark() {
    last_ = consumed_;
    return true;
  }
  bool Value(Node::Kind kind) {
    Place(kind);
    return Mark();
  }
  bool Number(double v) {
    Place(Node::Kind::Number).number = v;
    return Mark();
  }
  // The open nodes on the stack are always the last child of their parent, and nothing is added to a
  // parent while its child is open, so the stack's pointers stay valid.
  Node& Place(Node::Kind kind) {
    const std::size_t start = TokenStart();
    Node* node = &root_;
    if (!stack_.empty()) {
      Node& parent = *stack_.back();
      parent.children.emplace_back();
      node = &parent.children.back();
    }
    node->kind = kind;
    node->start = start;
    return *node;
  }
  bool Open(Node::Kind kind) {
    if (stack_.size() >= kMaxDepth) {
      fault_ = {TokenStart(), "nesting too deep"};
      failed_ = true;
      return false;
    }
    stack_.push_back(&Place(kind));
    return Mark();
  }
  bool Close() {
    stack_.pop_back();
    return Mark();
  }

  std::string_view text_;
  const std::size_t& consumed_;
  std::size_t last_ = 0;
  Node root_;
  std::vector<Node*> stack_;
  Fault fault_;
  bool failed_ = false;
};

}  // namespace

// Turns the tree into a controller, refusing anything it does not understand.
class AnimatorControllerParser {
 public:
  AnimatorControllerParser(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

  std::shared_ptr<const AnimatorController> Run() {
    std::size_t consumed = 0;
    TreeBuilder builder(text_, consumed);
    CountingIterator first{text_.data(), text_.data(), &consumed};
    CountingIterator last{text_.data() + text_.size(), text_.data(), &consumed};
    nlohmann::json::sax_parse(first, last, &builder);
    if (builder.failed()) Fail(builder.fault().offset, "", builder.fault().problem);
    const Node& root = builder.root();

    auto c = std::make_shared<AnimatorController>();
    c->file_ = file_;
    Expect(root, Node::Kind::Object, "", "a controller object");
    const Node* states = nullptr;
    const Node* parameters = nullptr;
    const Node* defaultState = nullptr;
    const Node* transitions = nullptr;
    for (std::size_t i = 0; i < root.keys.size(); ++i) {
      const std::string& k = root.keys[i];
      const Node& v = root.children[i];
      if (k == "states") {
        states = &v;
      } else if (k == "parameters") {
        parameters = &v;
      } else if (k == "default") {
        defaultState = &v;
      } else if (k == "transitions") {
        transitions = &v;
      } else {
        Unknown(root, i, "");
      }
    }
    if (!states) Fail(root.start, "", "missing \"states\"");
    ReadStates(*c, *states);
    if (parameters) ReadParameters(*c, *parameters);
    if (defaultState) {
      Expect(*defaultState, Node::Kind::String, "default", "a state name");
      c->defaultState_ = StateIndex(*c, *defaultState, "default");
    }
    if (transitions) ReadTransitions(*c, *transitions);
    for (const AnimatorState& st : c->states_) c->clipInfos_.push_back({AnimatorClipInfo{st.name, st.length}});
    return c;
  }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& path, const std::string& problem) const {
    int line = 1;
    int column = 1;
    const std::size_t end = std::min(offset, text_.size());
    for (std::size_t i = 0; i < end; ++i) {
      const auto ch = static_cast<unsigned char>(text_[i]);
      if (ch == '\n') {
        ++line;
        column = 1;
      } else if ((ch & 0xC0) != 0x80) {
        ++column;  // columns count characters, not UTF-8 continuation bytes
      }
    }
    throw AnimatorControllerError(file_, line, column, path.empty() ? problem : path + ": " + problem);
  }

  static const char* KindName(Node::Kind kind) {
    switch (kind) {
      case Node::Kind::Null:
        return "null";
      case Node::Kind::Bool:
        return "a boolean";
      case Node::Kind::Number:
        return "a number";
      case Node::Kind::String:
        return "a string";
      case Node::Kind::Object:
        return "an object";
      case Node::Kind::Array:
        return "an array";
    }
    return "a value";
  }

  void Expect(const Node& n, Node::Kind kind, const std::string& path, const char* wanted) const {
    if (n.kind != kind) Fail(n.start, path, std::string("expected ") + wanted + ", found " + KindName(n.kind));
  }

  [[noreturn]] void Unknown(const Node& object, std::size_t i, const std::string& path) const {
    Fail(object.keyStarts[i], path, "unknown member \"" + object.keys[i] + "\"");
  }

  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

  float Number(const Node& n, const std::string& path) const {
    Expect(n, Node::Kind::Number, path, "a number");
    if (!std::isfinite(n.number) || std::fabs(n.number) > 1e6) Fail(n.start, path, "number out of range");
    return static_cast<float>(n.number);
  }

  bool Bool(const Node& n, const std::string& path) const {
    Expect(n, Node::Kind::Bool, path, "true or false");
    return n.boolean;
  }

  const std::string& Name(const Node& n, const std::string& path) const {
    Expect(n, Node::Kind::String, path, "a name");
    if (n.text.empty()) Fail(n.start, path, "empty name");
    return n.text;
  }

  int StateIndex(const AnimatorController& c, const Node& n, const std::string& path) const {
    const int index = c.FindState(Name(n, path));
    if (index < 0) Fail(n.start, path, "unknown state \"" + n.text + "\"");
    return index;
  }

  void ReadStates(AnimatorController& c, const Node& states) {
    Expect(states, Node::Kind::Object, "states", "an object of states");
    if (states.keys.empty()) Fail(states.start, "states", "no states");
    std::vector<const Node*> nexts(states.keys.size(), nullptr);
    for (std::size_t i = 0; i < states.keys.size(); ++i) {
      const std::string& name = states.keys[i];
      const std::string path = Join("states", name);
      if (name.empty() || name == "any") Fail(states.keyStarts[i], path, "a state cannot be called \"" + name + "\"");
      if (c.FindState(name) >= 0) Fail(states.keyStarts[i], path, "duplicate state");
      const Node& def = states.children[i];
      Expect(def, Node::Kind::Object, path, "a state object");
      AnimatorState st;
      st.name = name;
      const Node* length = nullptr;
      const Node* events = nullptr;
      for (std::size_t m = 0; m < def.keys.size(); ++m) {
        const std::string& k = def.keys[m];
        const Node& v = def.children[m];
        if (k == "length") {
          length = &v;
        } else if (k == "loop") {
          st.loop = Bool(v, Join(path, k));
        } else if (k == "next") {
          Name(v, Join(path, k));
          nexts[i] = &v;
        } else if (k == "speed") {
          st.speed = Number(v, Join(path, k));
          if (st.speed < 0) Fail(v.start, Join(path, k), "speed must be 0 or more");
        } else if (k == "events") {
          events = &v;
        } else {
          Unknown(def, m, path);
        }
      }
      if (!length) Fail(def.start, path, "missing \"length\"");
      st.length = Number(*length, Join(path, "length"));
      if (!(st.length > 0)) Fail(length->start, Join(path, "length"), "length must be above 0 seconds");
      if (st.loop && nexts[i]) Fail(nexts[i]->start, Join(path, "next"), "a looping state has no next state");
      if (events) ReadEvents(st, *events, Join(path, "events"));
      c.states_.push_back(std::move(st));
    }
    for (std::size_t i = 0; i < nexts.size(); ++i)
      if (nexts[i]) c.states_[i].next = StateIndex(c, *nexts[i], Join(Join("states", states.keys[i]), "next"));
  }

  void ReadEvents(AnimatorState& st, const Node& events, const std::string& path) {
    Expect(events, Node::Kind::Array, path, "an array of events");
    for (std::size_t e = 0; e < events.children.size(); ++e) {
      const Node& ev = events.children[e];
      const std::string at = path + "[" + std::to_string(e) + "]";
      Expect(ev, Node::Kind::Object, at, "an event object");
      AnimatorEvent event;
      const Node* time = nullptr;
      bool named = false;
      for (std::size_t m = 0; m < ev.keys.size(); ++m) {
        const std::string& k = ev.keys[m];
        if (k == "time") {
          time = &ev.children[m];
        } else if (k == "name") {
          event.name = Name(ev.children[m], Join(at, k));
          named = true;
        } else {
          Unknown(ev, m, at);
        }
      }
      if (!time) Fail(ev.start, at, "missing \"time\"");
      if (!named) Fail(ev.start, at, "missing \"name\"");
      event.time = Number(*time, Join(at, "time"));
      if (event.time < 0 || event.time > st.length)
        Fail(time->start, Join(at, "time"), "event time outside the clip (0 to its length)");
      st.events.push_back(std::move(event));
    }
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
  }

  void ReadParameters(AnimatorController& c, const Node& parameters) {
    Expect(parameters, Node::Kind::Object, "parameters", "an object of parameters");
    for (std::size_t i = 0; i < parameters.keys.size(); ++i) {
      const std::string& name = parameters.keys[i];
      const std::string path = Join("parameters", name);
      if (name.empty()) Fail(parameters.keyStarts[i], path, "empty parameter name");
      if (c.FindParameter(name) >= 0) Fail(parameters.keyStarts[i], path, "duplicate parameter");
      const Node& type = parameters.children[i];
      Expect(type, Node::Kind::String, path, "\"trigger\" or \"bool\"");
      AnimatorParameter p;
      p.name = name;
      if (type.text == "trigger") {
        p.type = AnimatorParameterType::Trigger;
      } else if (type.text == "bool") {
        p.type = AnimatorParameterType::Bool;
      } else {
        Fail(type.start, path, "expected \"trigger\" or \"bool\", found \"" + type.text + "\"");
      }
      c.parameters_.push_back(std::move(p));
    }
  }

  void ReadTransitions(AnimatorController& c, const Node& transitions) {
    Expect(transitions, Node::Kind::Array, "transitions", "an array of transitions");
    for (std::size_t i = 0; i < transitions.children.size(); ++i) {
      const Node& tr = transitions.children[i];
      const std::string at = "transitions[" + std::to_string(i) + "]";
      Expect(tr, Node::Kind::Object, at, "a transition object");
      AnimatorTransition t;
      const Node* from = nullptr;
      const Node* to = nullptr;
      const Node* trigger = nullptr;
      const Node* boolean = nullptr;
      const Node* value = nullptr;
      for (std::size_t m = 0; m < tr.keys.size(); ++m) {
        const std::string& k = tr.keys[m];
        const Node& v = tr.children[m];
        if (k == "from") {
          from = &v;
        } else if (k == "to") {
          to = &v;
        } else if (k == "trigger") {
          trigger = &v;
        } else if (k == "bool") {
          boolean = &v;
        } else if (k == "value") {
          value = &v;
        } else if (k == "immediate") {
          t.immediate = Bool(v, Join(at, k));
        } else {
          Unknown(tr, m, at);
        }
      }
      if (!from) Fail(tr.start, at, "missing \"from\"");
      if (!to) Fail(tr.start, at, "missing \"to\"");
      t.from = Name(*from, Join(at, "from")) == "any" ? AnimatorController::kAnyState
                                                    : StateIndex(c, *from, Join(at, "from"));
      t.to = StateIndex(c, *to, Join(at, "to"));
      if ((trigger != nullptr) == (boolean != nullptr)) Fail(tr.start, at, "needs one condition: \"trigger\" or \"bool\"");
      const Node& cond = trigger ? *trigger : *boolean;
      const std::string condPath = Join(at, trigger ? "trigger" : "bool");
      t.parameter = c.FindParameter(Name(cond, condPath));
      const AnimatorParameterType wanted = trigger ? AnimatorParameterType::Trigger : AnimatorParameterType::Bool;
      if (t.parameter < 0 || c.parameters_[static_cast<std::size_t>(t.parameter)].type != wanted)
        Fail(cond.start, condPath, std::string("no ") + (trigger ? "trigger" : "bool") + " parameter \"" + cond.text + "\"");
      if (value) {
        if (trigger) Fail(value->start, Join(at, "value"), "a trigger condition has no value");
        t.value = Bool(*value, Join(at, "value"));
      }
      c.transitions_.push_back(t);
    }
  }

  std::string_view text_;
  std::string file_;
};

AnimatorControllerError::AnimatorControllerError(std::string file, int line, int column, std::string problem)
    : AssetError(line > 0 ? file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem
                          : file + ": " + problem),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string file) {
  return AnimatorControllerParser(text, std::move(file)).Run();
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AnimatorControllerError(path, 0, 0, "cannot open the controller file");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw AnimatorControllerError(path, 0, 0, "cannot read the controller file");
  return Parse(text.str(), path);
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace eng
