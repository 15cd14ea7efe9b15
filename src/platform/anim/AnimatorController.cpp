// Reading controller assets: the positioned JSON tree of JsonTree.h, so every fault in an asset is reported
// with its file, line and column, then the checks that turn the tree into a controller.
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/serial/JsonTree.h"
#include "platform/serial/ParseError.h"

namespace eng {
namespace {

using serial::JsonNode;
using Kind = JsonNode::Kind;

// Controller files are shallow and small; anything deeper or bigger is refused before it can exhaust the
// stack or make the name lookups (linear in the counts) stall the load.
constexpr std::size_t kMaxDepth = 64;
// Lookups scan the whole list, so this bounds the quadratic work: the duplicate check over 256
// states makes at most 256 * 255 / 2 = 32640 name comparisons, and marking what 1024 transitions
// can leave takes at most 1024 * 256 steps.
constexpr std::size_t kMaxStates = 256;
constexpr std::size_t kMaxEventsPerState = 64;
constexpr std::size_t kMaxParameters = 128;
constexpr std::size_t kMaxTransitions = 1024;

}  // namespace

// Turns the tree into a controller, refusing anything it does not understand.
class AnimatorControllerParser {
 public:
  // Only a view of the text is kept, and failures go back to it to find their line and column, so
  // the caller's buffer must outlive Run.
  AnimatorControllerParser(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

  // Builds the controller in dependency order: states first, then parameters, then the default
  // state and the transitions, which refer to them by index. Any fault throws, so a caller never
  // receives a half-filled controller. The result is handed out as const because animators may
  // share it.
  std::shared_ptr<const AnimatorController> Run() {
    JsonNode root;
    try {
      root = serial::ParseJsonTree(text_, kMaxDepth);
    } catch (const ParseError& e) {
      // A syntax fault is told by its position alone.
      throw AnimatorControllerError(file_, e.line(), e.column(), e.problem());
    }

    auto c = std::make_shared<AnimatorController>();
    c->file_ = file_;
    Expect(root, Kind::Object, "", "a controller object");
    const JsonNode* states = nullptr;
    const JsonNode* parameters = nullptr;
    const JsonNode* defaultState = nullptr;
    const JsonNode* transitions = nullptr;
    // Members are only collected here and read afterwards, so the file may list them in any order,
    // for example transitions before states. The pointers lead into root, which must stay
    // unchanged until the reading is done.
    for (const JsonNode& v : root.children) {
      const std::string& k = v.key;
      if (k == "states") {
        states = &v;
      } else if (k == "parameters") {
        parameters = &v;
      } else if (k == "default") {
        defaultState = &v;
      } else if (k == "transitions") {
        transitions = &v;
      } else {
        Unknown(v, "");
      }
    }
    if (!states) Fail(root.start, "", "missing \"states\"");
    ReadStates(*c, *states);
    if (parameters) ReadParameters(*c, *parameters);
    if (defaultState) {
      Expect(*defaultState, Kind::String, "default", "a state name");
      c->defaultState_ = StateIndex(*c, *defaultState, "default");
    }
    if (transitions) ReadTransitions(*c, *transitions);
    // One single-entry list per state, pushed in state order so that the index of a state also
    // finds its clip info.
    for (const AnimatorState& st : c->states_) c->clipInfos_.push_back({AnimatorClipInfo{st.name, st.length}});
    // The states an immediate transition can leave (an "any" transition never re-enters its target), so the
    // animator's step looks for one only there.
    for (const AnimatorTransition& t : c->transitions_) {
      // Exit transitions don't count: they are tried at the clip's end, where Animator::Advance
      // takes the full step anyway. With idle 0, run 1 and hit 2, an immediate "any" to hit marks
      // 0 and 1 but not 2. Without the mark, a quick step would pass over a transition whose
      // condition already holds.
      if (!t.immediate) continue;
      for (std::size_t s = 0; s < c->states_.size(); ++s)
        if (t.from == AnimatorController::kAnyState ? t.to != static_cast<int>(s) : t.from == static_cast<int>(s))
          c->states_[s].leftMidClip = true;
    }
    return c;
  }

 private:
  // Turns an offset in the text into a line and column, work done only once something has failed.
  // It never returns, which is why callers use a pointer or index straight after checking it. The
  // path leads the message, as in "states.run.length: length must be above 0 seconds"; an empty
  // path, meaning the root, adds no prefix.
  [[noreturn]] void Fail(std::size_t offset, const std::string& path, const std::string& problem) const {
    const ParseError where = ParseError::At(text_, offset, path, problem);
    throw AnimatorControllerError(file_, where.line(), where.column(), path.empty() ? problem : path + ": " + problem);
  }

  static const char* KindName(Kind kind) {
    switch (kind) {
      case Kind::Null:
        return "null";
      case Kind::Bool:
        return "a boolean";
      case Kind::Integer:
      case Kind::Unsigned:
      case Kind::Float:
        return "a number";
      case Kind::String:
        return "a string";
      case Kind::Object:
        return "an object";
      case Kind::Array:
        return "an array";
    }
    return "a value";
  }

  // Compares one exact kind, so it doesn't suit numbers, which come as three kinds; Number tests
  // for those itself.
  void Expect(const JsonNode& n, Kind kind, const std::string& path, const char* wanted) const {
    if (n.kind != kind) Fail(n.start, path, std::string("expected ") + wanted + ", found " + KindName(n.kind));
  }

  // Points at the key instead of the value, since the key is what is wrong. The path is that of
  // the enclosing object.
  [[noreturn]] void Unknown(const JsonNode& member, const std::string& path) const {
    Fail(member.keyStart, path, "unknown member \"" + member.key + "\"");
  }

  // The limit itself is allowed: 256 states pass, 257 fail. Callers run this before looping over
  // the children, so an oversized list is refused before any lookups start.
  void CheckCount(const JsonNode& n, std::size_t most, const std::string& path, const char* what) const {
    if (n.children.size() > most)
      Fail(n.start, path, std::to_string(n.children.size()) + " " + what + ", more than " + std::to_string(most));
  }

  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

  // The range is tested before the narrowing to float, and both -1e6 and 1e6 are accepted. Sign
  // and zero are left to the caller, as the rules differ for speed, length and event time.
  float Number(const JsonNode& n, const std::string& path) const {
    if (!n.IsNumber()) Fail(n.start, path, std::string("expected a number, found ") + KindName(n.kind));
    if (!std::isfinite(n.number) || std::fabs(n.number) > 1e6) Fail(n.start, path, "number out of range");
    return static_cast<float>(n.number);
  }

  bool Bool(const JsonNode& n, const std::string& path) const {
    Expect(n, Kind::Bool, path, "true or false");
    return n.boolean;
  }

  // The reference points into the tree, so it is valid only as long as the node is.
  const std::string& Name(const JsonNode& n, const std::string& path) const {
    Expect(n, Kind::String, path, "a name");
    if (n.text.empty()) Fail(n.start, path, "empty name");
    return n.text;
  }

  // Finds only states already added to c, so every "next", "default", "from" and "to" must be
  // resolved after all states have been read.
  int StateIndex(const AnimatorController& c, const JsonNode& n, const std::string& path) const {
    const int index = c.FindState(Name(n, path));
    if (index < 0) Fail(n.start, path, "unknown state \"" + n.text + "\"");
    return index;
  }

  // Works in two passes, because "next" may name a state further down: attack, listed first, can
  // continue into idle, listed second. The first pass adds the states, the second turns the names
  // into indexes.
  void ReadStates(AnimatorController& c, const JsonNode& states) {
    Expect(states, Kind::Object, "states", "an object of states");
    if (states.children.empty()) Fail(states.start, "states", "no states");
    CheckCount(states, kMaxStates, "states", "states");
    // Runs parallel to c.states_: each child either adds exactly one state or throws, so slot i
    // belongs to state i. Null means the state has no "next".
    std::vector<const JsonNode*> nexts(states.children.size(), nullptr);
    for (std::size_t i = 0; i < states.children.size(); ++i) {
      const JsonNode& def = states.children[i];
      const std::string& name = def.key;
      const std::string path = Join("states", name);
      // ReadTransitions takes "any" as a source to mean every state, so a state of that name could
      // never be named there. An empty name would look like nothing playing to those who ask the
      // animator for its state name.
      if (name.empty() || name == "any") Fail(def.keyStart, path, "a state cannot be called \"" + name + "\"");
      if (c.FindState(name) >= 0) Fail(def.keyStart, path, "duplicate state");
      Expect(def, Kind::Object, path, "a state object");
      AnimatorState st;
      st.name = name;
      const JsonNode* length = nullptr;
      const JsonNode* events = nullptr;
      for (const JsonNode& v : def.children) {
        const std::string& k = v.key;
        if (k == "length") {
          length = &v;
        } else if (k == "loop") {
          st.loop = Bool(v, Join(path, k));
        } else if (k == "next") {
          // Checks only that this is a usable name; the state it names may not have been read yet.
          Name(v, Join(path, k));
          nexts[i] = &v;
        } else if (k == "speed") {
          st.speed = Number(v, Join(path, k));
          // Zero is allowed and freezes the clip where it is, though immediate transitions can
          // still leave it.
          if (st.speed < 0) Fail(v.start, Join(path, k), "speed must be 0 or more");
        } else if (k == "events") {
          events = &v;
        } else {
          Unknown(v, path);
        }
      }
      if (!length) Fail(def.start, path, "missing \"length\"");
      st.length = Number(*length, Join(path, "length"));
      // Tested on the converted float, so a tiny length that rounds to 0 is refused as well. The
      // animator divides by the length, and a looping clip of length 0 would use up no time and
      // spin through every pass of a step.
      if (!(st.length > 0)) Fail(length->start, Join(path, "length"), "length must be above 0 seconds");
      // At a clip's end the animator looks at loop before next, so the next state would never be
      // reached. The check waits until here because the two members may come in either order.
      if (st.loop && nexts[i]) Fail(nexts[i]->start, Join(path, "next"), "a looping state has no next state");
      // Must follow the length, which bounds the event times, even when the file lists the events
      // first.
      if (events) ReadEvents(st, *events, Join(path, "events"));
      c.states_.push_back(std::move(st));
    }
    for (std::size_t i = 0; i < nexts.size(); ++i)
      if (nexts[i]) c.states_[i].next = StateIndex(c, *nexts[i], Join(Join("states", states.children[i].key), "next"));
  }

  // Needs st.length to be set already. Leaves the events in ascending time order, whatever their
  // order in the file.
  void ReadEvents(AnimatorState& st, const JsonNode& events, const std::string& path) {
    Expect(events, Kind::Array, path, "an array of events");
    CheckCount(events, kMaxEventsPerState, path, "events");
    for (std::size_t e = 0; e < events.children.size(); ++e) {
      const JsonNode& ev = events.children[e];
      const std::string at = path + "[" + std::to_string(e) + "]";
      Expect(ev, Kind::Object, at, "an event object");
      AnimatorEvent event;
      const JsonNode* time = nullptr;
      bool named = false;
      for (const JsonNode& v : ev.children) {
        const std::string& k = v.key;
        if (k == "time") {
          time = &v;
        } else if (k == "name") {
          event.name = Name(v, Join(at, k));
          named = true;
        } else {
          Unknown(v, at);
        }
      }
      if (!time) Fail(ev.start, at, "missing \"time\"");
      if (!named) Fail(ev.start, at, "missing \"name\"");
      event.time = Number(*time, Join(at, "time"));
      // Both ends are valid: in a clip of 0.5 seconds, events at 0 and at 0.5 pass. The one at 0.5
      // fires in the step that ends the pass, where Animator::FireEvents includes the end.
      if (event.time < 0 || event.time > st.length)
        Fail(time->start, Join(at, "time"), "event time outside the clip (0 to its length)");
      st.events.push_back(std::move(event));
    }
    // Animator::FireEvents stops at the first event beyond its range, so an unsorted list would
    // lose events. The stable sort keeps events of equal time in file order, which is then their
    // firing order.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
  }

  // The position in this list is also the index into the animator's bools_ and triggers_. Triggers
  // and bools share one set of names, so a bool can't reuse the name of a trigger.
  void ReadParameters(AnimatorController& c, const JsonNode& parameters) {
    Expect(parameters, Kind::Object, "parameters", "an object of parameters");
    CheckCount(parameters, kMaxParameters, "parameters", "parameters");
    for (const JsonNode& type : parameters.children) {
      const std::string& name = type.key;
      const std::string path = Join("parameters", name);
      if (name.empty()) Fail(type.keyStart, path, "empty parameter name");
      if (c.FindParameter(name) >= 0) Fail(type.keyStart, path, "duplicate parameter");
      Expect(type, Kind::String, path, "\"trigger\" or \"bool\"");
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

  // Needs the states and parameters in place. File order is kept and matters:
  // Animator::TakeTransition takes the first transition whose condition holds, so earlier entries
  // have priority.
  void ReadTransitions(AnimatorController& c, const JsonNode& transitions) {
    Expect(transitions, Kind::Array, "transitions", "an array of transitions");
    CheckCount(transitions, kMaxTransitions, "transitions", "transitions");
    for (std::size_t i = 0; i < transitions.children.size(); ++i) {
      const JsonNode& tr = transitions.children[i];
      const std::string at = "transitions[" + std::to_string(i) + "]";
      Expect(tr, Kind::Object, at, "a transition object");
      AnimatorTransition t;
      const JsonNode* from = nullptr;
      const JsonNode* to = nullptr;
      const JsonNode* trigger = nullptr;
      const JsonNode* boolean = nullptr;
      const JsonNode* value = nullptr;
      for (const JsonNode& v : tr.children) {
        const std::string& k = v.key;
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
          // True lets the transition leave mid-clip, at the start of a step; false makes it wait
          // for the clip's end.
          t.immediate = Bool(v, Join(at, k));
        } else {
          Unknown(v, at);
        }
      }
      if (!from) Fail(tr.start, at, "missing \"from\"");
      if (!to) Fail(tr.start, at, "missing \"to\"");
      t.from = Name(*from, Join(at, "from")) == "any" ? AnimatorController::kAnyState
                                                    : StateIndex(c, *from, Join(at, "from"));
      // "any" fails here as an unknown state, because ReadStates lets no state have that name.
      t.to = StateIndex(c, *to, Join(at, "to"));
      // The two sides are equal when both members are given or neither is. Past this line exactly
      // one pointer is set, which the choice of cond relies on.
      if ((trigger != nullptr) == (boolean != nullptr)) Fail(tr.start, at, "needs one condition: \"trigger\" or \"bool\"");
      const JsonNode& cond = trigger ? *trigger : *boolean;
      const std::string condPath = Join(at, trigger ? "trigger" : "bool");
      t.parameter = c.FindParameter(Name(cond, condPath));
      const AnimatorParameterType wanted = trigger ? AnimatorParameterType::Trigger : AnimatorParameterType::Bool;
      // The type must match as well as the name, because it decides whether the animator reads
      // triggers_ or bools_, and whether taking the transition clears the value. The test for -1
      // comes first so that it never serves as an index.
      if (t.parameter < 0 || c.parameters_[static_cast<std::size_t>(t.parameter)].type != wanted)
        Fail(cond.start, condPath, std::string("no ") + (trigger ? "trigger" : "bool") + " parameter \"" + cond.text + "\"");
      if (value) {
        // Animator::ConditionHolds compares the value for bools only, so on a trigger it would
        // have no effect.
        if (trigger) Fail(value->start, Join(at, "value"), "a trigger condition has no value");
        t.value = Bool(*value, Join(at, "value"));
      }
      c.transitions_.push_back(t);
    }
  }

  std::string_view text_;
  std::string file_;
};

// A line of 0 means the fault has no position, as with an unreadable file, and the message then
// leaves line and column out. The base class is initialized before the members, so the message is
// built from file and problem before they are moved away.
AnimatorControllerError::AnimatorControllerError(std::string file, int line, int column, std::string problem)
    : AssetError(line > 0 ? file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + problem
                          : file + ": " + problem),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}

// The parser gets a copy of the file name, so the name is still intact for the out-of-memory
// error. Faults in the asset pass through unchanged, already carrying their position.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string file) {
  try {
    return AnimatorControllerParser(text, file).Run();
  } catch (const std::bad_alloc&) {
    throw AnimatorControllerError(std::move(file), 0, 0, "not enough memory to load the controller");
  }
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::string& path) {
  std::string text;
  try {
    text = Assets::ReadFile(path);
  } catch (const AssetError& e) {
    // The reader's message starts with the path already.
    const std::string message = e.what();
    // Cuts the path and the ": " after it, since the new error puts the path in front again: for
    // "a/b.json", 8 + 2 = 10 characters go. The min keeps substr from throwing on a shorter
    // message, which then becomes empty.
    throw AnimatorControllerError(path, 0, 0, message.substr(std::min(message.size(), path.size() + 2)));
  }
  return Parse(text, path);
}

// A linear, case-sensitive search. The parser also calls it while states_ is still filling, which
// is how the second of two equal names is caught as the duplicate.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index returned also addresses the animator's bools_ and triggers_, so callers must rule out
// -1 before using it.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace eng
