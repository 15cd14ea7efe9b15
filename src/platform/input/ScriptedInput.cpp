// Running and parsing input scripts. Positions of buttons and joysticks are looked up when an action fires.
#include "platform/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

// Slack in seconds for comparing times, so rounding in the clock does not delay an action by a
// frame.
constexpr double kTimeEpsilon = 1e-6;

// Parse numbers lines from 1; an action without a line number gets the plain prefix.
std::string Where(const ScriptAction& a) {
  return a.line > 0 ? "ScriptedInput, line " + std::to_string(a.line) + ": " : std::string("ScriptedInput: ");
}

/// The screen rect of the first active object with that name that has a RectTransform.
bool FindRect(std::string_view name, Rect& out) {
  SceneObject* o = Runtime::Current().Find(name);
  if (!o) return false;
  const RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return false;
  out = rt->ScreenRect();
  return true;
}

glm::vec2 LimitToDisc(glm::vec2 v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 1.0f ? v / len : v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------- building

ScriptedInput& ScriptedInput::At(double seconds) {
  // Resetting the frame makes Add use the time again after an earlier AtFrame.
  nextTime_ = seconds;
  nextFrame_ = -1;
  return *this;
}

// The time set by At is kept but has no effect while a frame is set, since Add checks the frame
// first.
ScriptedInput& ScriptedInput::AtFrame(std::int64_t frame) {
  nextFrame_ = frame;
  return *this;
}

// An action that already has a time or frame, as those from Parse do, keeps it; the others take
// the one set last by At or AtFrame. Negative means unset for both. done_ must grow together with
// actions_, because the two are read with the same index.
ScriptedInput& ScriptedInput::Add(ScriptAction a) {
  if (a.time < 0 && a.frame < 0) {
    if (nextFrame_ >= 0)
      a.frame = nextFrame_;
    else
      a.time = nextTime_;
  }
  actions_.push_back(std::move(a));
  done_.push_back(false);
  return *this;
}

namespace {
ScriptAction Make(ScriptAction::Type t) {
  ScriptAction a;
  a.type = t;
  return a;
}
}  // namespace

ScriptedInput& ScriptedInput::KeyDown(Key key) {
  auto a = Make(ScriptAction::Type::KeyDown);
  a.key = key;
  return Add(a);
}
ScriptedInput& ScriptedInput::KeyUp(Key key) {
  auto a = Make(ScriptAction::Type::KeyUp);
  a.key = key;
  return Add(a);
}
ScriptedInput& ScriptedInput::KeyTap(Key key) {
  auto a = Make(ScriptAction::Type::KeyTap);
  a.key = key;
  return Add(a);
}
// Only the name is stored; Fire looks the object up, so it need not exist while the script is
// being built.
ScriptedInput& ScriptedInput::Tap(std::string objectName) {
  auto a = Make(ScriptAction::Type::Tap);
  a.target = std::move(objectName);
  return Add(a);
}
ScriptedInput& ScriptedInput::Press(std::string objectName) {
  auto a = Make(ScriptAction::Type::Press);
  a.target = std::move(objectName);
  return Add(a);
}
ScriptedInput& ScriptedInput::Release(std::string objectName) {
  auto a = Make(ScriptAction::Type::Release);
  a.target = std::move(objectName);
  return Add(a);
}
ScriptedInput& ScriptedInput::PointerDown(glm::vec2 position, int id) {
  auto a = Make(ScriptAction::Type::PointerDown);
  a.value = position;
  a.hasValue = true;
  a.pointerId = id;
  return Add(a);
}
ScriptedInput& ScriptedInput::PointerMove(glm::vec2 position, int id) {
  auto a = Make(ScriptAction::Type::PointerMove);
  a.value = position;
  a.hasValue = true;
  a.pointerId = id;
  return Add(a);
}
ScriptedInput& ScriptedInput::PointerUp(glm::vec2 position, int id) {
  auto a = Make(ScriptAction::Type::PointerUp);
  a.value = position;
  a.hasValue = true;
  a.pointerId = id;
  return Add(a);
}
ScriptedInput& ScriptedInput::JoystickDrag(glm::vec2 axes, std::string joystickName) {
  auto a = Make(ScriptAction::Type::JoystickDrag);
  a.value = axes;
  a.hasValue = true;
  a.target = std::move(joystickName);
  return Add(a);
}
ScriptedInput& ScriptedInput::JoystickRelease(std::string joystickName) {
  auto a = Make(ScriptAction::Type::JoystickRelease);
  a.target = std::move(joystickName);
  return Add(a);
}
ScriptedInput& ScriptedInput::Stick(glm::vec2 stick) {
  auto a = Make(ScriptAction::Type::Stick);
  a.value = stick;
  a.hasValue = true;
  return Add(a);
}
ScriptedInput& ScriptedInput::Gamepad(GamepadButton button, bool down) {
  auto a = Make(down ? ScriptAction::Type::GamepadDown : ScriptAction::Type::GamepadUp);
  a.button = button;
  return Add(a);
}
ScriptedInput& ScriptedInput::GamepadTap(GamepadButton button) {
  auto a = Make(ScriptAction::Type::GamepadTap);
  a.button = button;
  return Add(a);
}

// The input system shares ownership from here on and calls Feed at the start of every frame,
// before it applies the queued events.
void ScriptedInput::Run(Runtime& runtime, std::shared_ptr<ScriptedInput> script) {
  runtime.Get<InputSystem>().AddSource(std::move(script));
}

// ---------------------------------------------------------------------------------------------- running

void ScriptedInput::DropFired() {
  if (cursor_ == 0) return;  // nothing fired since the last drop
  // Only the entries before cursor_ go. An action that fired behind one still waiting keeps its
  // entry and its done_ flag, so it does not fire twice.
  const auto n = static_cast<std::ptrdiff_t>(cursor_);
  actions_.erase(actions_.begin(), actions_.begin() + n);
  done_.erase(done_.begin(), done_.begin() + n);
  // The indices have shifted down by n, so the first entry left is now at 0.
  cursor_ = 0;
}

// Deferred releases count too: a script ending in a tap is finished only after the release has
// been queued in a later frame.
bool ScriptedInput::finished() const { return cursor_ >= actions_.size() && deferred_.empty(); }

// A frame number takes precedence over a time. With a time of 0.5, a clock at 0.4999995 already
// counts as due, being within the tolerance.
bool ScriptedInput::Due(const ScriptAction& a) const {
  if (a.frame >= 0) return static_cast<std::int64_t>(frame_) >= a.frame;
  return now_ + kTimeEpsilon >= a.time;
}

// Queues the releases left by earlier taps, then fires each action that has become due. The time
// is unscaled, so a changed time scale does not shift the script.
void ScriptedInput::Feed(InputSystem& input) {
  const TimeState& t = Runtime::Current().time();
  now_ = t.unscaledTime;
  frame_ = t.frameCount;

  // Releases go first, so a key tapped in two successive frames is queued as up and then down in
  // the second one, not as down while still held.
  for (const Deferred& d : deferred_)
    if (d.frame <= frame_) {
      const InputEvent& e = d.event;
      switch (e.type) {
        case InputEvent::Type::Key: input.PushKey(e.key, e.down); break;
        case InputEvent::Type::GamepadButton: input.PushGamepadButton(e.button, e.down); break;
        case InputEvent::Type::PointerUp: input.PushPointer(e.pointerId, e.position, false); break;
        // Fire defers only the three kinds above; a new kind of deferred event needs its own case
        // here, or it is dropped silently.
        default: break;
      }
    }
  // The test is the same as in the loop above and frame_ has not changed, so exactly the events
  // just handled are removed.
  std::erase_if(deferred_, [&](const Deferred& d) { return d.frame <= frame_; });

  // The scan does not stop at the first action that is not due, so actions need not be sorted by
  // time; those due together fire in script order. cursor_ only passes an unbroken run of done
  // entries: with times 1, 5 and 2, it stands at index 1 after two seconds, although index 2 has
  // fired.
  for (size_t i = cursor_; i < actions_.size(); ++i) {
    if (done_[i] || !Due(actions_[i])) continue;
    done_[i] = true;
    ++fired_;
    Fire(actions_[i], input);
  }
  while (cursor_ < actions_.size() && done_[cursor_]) ++cursor_;
}

void ScriptedInput::Fire(const ScriptAction& a, InputSystem& input) {
  // Puts the second half of a tap into the next frame, so the key, button or pointer stays down
  // for one frame instead of going down and up at once.
  auto later = [&](InputEvent e) { deferred_.push_back({e, frame_ + 1}); };
  using T = ScriptAction::Type;
  switch (a.type) {
    case T::KeyDown: input.PushKey(a.key, true); return;
    case T::KeyUp: input.PushKey(a.key, false); return;
    case T::KeyTap: {
      input.PushKey(a.key, true);
      // InputEvent::down is false by default, which makes this a release.
      InputEvent e;
      e.type = InputEvent::Type::Key;
      e.key = a.key;
      later(e);
      return;
    }
    case T::Tap:
    case T::Press: {
      Rect r;
      // The action is already marked as done, so a missing target is logged once and not tried
      // again.
      if (!FindRect(a.target, r)) {
        LogWarning(Where(a) + "no active object named '" + a.target + "' with a RectTransform");
        return;
      }
      // A pointer still held by an earlier Press is lifted where it was, before it goes down on
      // the new target.
      if (tapHeld_) input.PushPointer(kTapPointer, tapPosition_, false);
      tapPosition_ = r.center();
      // The move comes first, so the pointer is already over the target when the press is applied.
      input.PushPointerMove(kTapPointer, tapPosition_);
      input.PushPointer(kTapPointer, tapPosition_, true);
      // A Tap has its release queued below and so does not count as held; a Press stays down until
      // a Release, a PointerUp with this id, or the next Tap or Press.
      tapHeld_ = a.type == T::Press;
      if (a.type == T::Tap) {
        InputEvent e;
        e.type = InputEvent::Type::PointerUp;
        e.pointerId = kTapPointer;
        // The position is stored now, so the release lands where the press did even if the object
        // moves in between.
        e.position = tapPosition_;
        later(e);
      }
      return;
    }
    case T::Release: {
      // Without a name, or when the named object is not found, the pointer goes up at its last
      // position.
      glm::vec2 at = tapPosition_;
      if (!a.target.empty()) {
        Rect r;
        if (FindRect(a.target, r))
          at = r.center();
        else
          LogWarning(Where(a) + "no active object named '" + a.target + "'; released where the pointer is");
      }
      // Moving before the release turns Press on one object and Release on another into a drag and
      // drop.
      if (at != tapPosition_) input.PushPointerMove(kTapPointer, at);
      input.PushPointer(kTapPointer, at, false);
      tapPosition_ = at;
      tapHeld_ = false;
      return;
    }
    case T::PointerDown:
      input.PushPointer(a.pointerId, a.value, true);
      // Explicit events may use the same id as Tap and Press, so the position is kept in step for
      // a later Release without a name.
      if (a.pointerId == kTapPointer) tapPosition_ = a.value;
      return;
    case T::PointerMove:
      input.PushPointerMove(a.pointerId, a.value);
      if (a.pointerId == kTapPointer) tapPosition_ = a.value;
      return;
    case T::PointerUp: {
      // An up without coordinates uses the position the input system last knew for this pointer.
      const glm::vec2 at = a.hasValue ? a.value : input.PointerPosition(a.pointerId);
      input.PushPointer(a.pointerId, at, false);
      if (a.pointerId == kTapPointer) {
        tapPosition_ = at;
        tapHeld_ = false;
      }
      return;
    }
    case T::JoystickDrag: {
      // Further drags of the same joystick skip the press and only move the pointer; another name
      // first lifts the pointer from the old joystick.
      if (joystickHeld_ != a.target) {
        if (!joystickHeld_.empty()) input.PushPointer(kJoystickPointer, joystickCentre_, false);
        // Cleared before the lookup, so a failed one leaves no joystick marked as held and the
        // next drag looks again.
        joystickHeld_.clear();
        const Joystick* j = Joystick::Find(a.target);
        const RectTransform* rt = j ? j->GetComponent<RectTransform>() : nullptr;
        if (!rt) {
          LogWarning(Where(a) + "no active joystick named '" + a.target + "' with a RectTransform");
          return;
        }
        const Rect r = rt->ScreenRect();
        joystickCentre_ = r.center();
        joystickHalf_ = r.size() * 0.5f;
        // The press must be at the centre and the move measured in half sizes, because
        // Joystick::DragAxes divides the offset from the press point by half the area.
        input.PushPointer(kJoystickPointer, joystickCentre_, true);
        joystickHeld_ = a.target;
      }
      // With a half width of 100, axes of (0.5, 0) move the pointer 50 pixels, which the joystick
      // reads back as 0.5. The limit to the unit disc keeps the pointer within the area.
      input.PushPointerMove(kJoystickPointer, joystickCentre_ + LimitToDisc(a.value) * joystickHalf_);
      return;
    }
    case T::JoystickRelease:
      // Without a held joystick there is no press to end, so no stray pointer up is queued.
      if (joystickHeld_.empty()) return;
      input.PushPointer(kJoystickPointer, input.PointerPosition(kJoystickPointer), false);
      joystickHeld_.clear();
      return;
    case T::Stick: input.SetGamepadStick(a.value); return;
    case T::GamepadDown: input.PushGamepadButton(a.button, true); return;
    case T::GamepadUp: input.PushGamepadButton(a.button, false); return;
    case T::GamepadTap: {
      input.PushGamepadButton(a.button, true);
      InputEvent e;
      e.type = InputEvent::Type::GamepadButton;
      e.button = a.button;
      later(e);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------- parsing

namespace {

// A read position over the words of one line. The views point into the script text, which must
// outlive them. Past the end, take and peek return an empty view instead of failing, so callers
// test for empty to report a missing word.
struct Words {
  std::vector<std::string_view> items;
  size_t next = 0;
  bool empty() const { return next >= items.size(); }
  std::string_view peek() const { return empty() ? std::string_view{} : items[next]; }
  std::string_view take() { return empty() ? std::string_view{} : items[next++]; }
};

// Thrown by the helpers below and caught in Parse, which adds the line number.
struct Failure {
  std::string problem;
};

std::string_view Trim(std::string_view s) {
  // '\r' is included so that scripts with Windows line endings parse the same.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

Words Split(std::string_view s) {
  Words w;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // With trailing blanks the last word is empty and is not added.
    if (j > i) w.items.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

// Only word is lowered, so expected must be given in lower case: "TAP" matches "tap", but nothing
// matches "Tap".
bool Lower(std::string_view word, std::string_view expected) {
  if (word.size() != expected.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (static_cast<char>(std::tolower(static_cast<unsigned char>(word[i]))) != expected[i]) return false;
  return true;
}

float Number(std::string_view w, const char* what) {
  if (w.empty()) throw Failure{std::string("missing ") + what};
  // from_chars does not accept a leading plus, so it is removed here.
  if (w.front() == '+') w.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word must be used up, so "1.5x" is refused; the finite test refuses "inf" and "nan",
  // which from_chars reads as numbers.
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
    throw Failure{std::string("expected a number for ") + what + ", got '" + std::string(w) + "'"};
  return static_cast<float>(v);
}

/// The rest of the line as one name (names may contain spaces).
std::string Rest(Words& w) {
  // Words are joined by one space, so a longer run of blanks within a name shrinks to a single
  // one.
  std::string out;
  while (!w.empty()) {
    if (!out.empty()) out += ' ';
    out += w.take();
  }
  return out;
}

// For actions with a fixed number of words; those ending in a name use Rest, which takes
// everything left.
void NoMore(Words& w) {
  if (!w.empty()) throw Failure{"unexpected '" + std::string(w.peek()) + "' at the end of the line"};
}

Key ParseKey(Words& w) {
  const std::string_view name = w.take();
  if (name.empty()) throw Failure{"missing key name"};
  const auto k = KeyFromName(name);
  if (!k) throw Failure{"unknown key '" + std::string(name) + "'"};
  return *k;
}

GamepadButton ParseButton(Words& w) {
  const std::string_view name = w.take();
  if (name.empty()) throw Failure{"missing gamepad button (South, West, East or Start)"};
  const auto b = GamepadButtonFromName(name);
  if (!b) throw Failure{"unknown gamepad button '" + std::string(name) + "'"};
  return *b;
}

// No words left means pointer 0, the mouse. Otherwise "id" and a number must follow.
int ParseOptionalId(Words& w) {
  if (w.empty()) return 0;
  if (!Lower(w.peek(), "id")) throw Failure{"unexpected '" + std::string(w.peek()) + "' (expected 'id <n>')"};
  w.take();
  const float v = Number(w.take(), "the pointer id");
  // The limit is 10 * 100, so ids from 0 to 999 pass, and 1.5 is refused because it differs from
  // its floor.
  if (v < 0 || v != std::floor(v) || v >= static_cast<float>(InputSystem::kMaxPointers) * 100)
    throw Failure{"the pointer id must be a whole number from 0"};
  return static_cast<int>(v);
}

// Needs at least one word, since front() on an empty view is undefined; Parse ensures this by
// skipping blank lines. "@120 key tap Space" gives frame 120 and a KeyTap, while "1.5 key tap
// Space" gives a time of 1.5 seconds.
ScriptAction ParseLine(Words& w) {
  ScriptAction a;
  const std::string_view when = w.take();
  if (when.front() == '@') {
    const std::string_view digits = when.substr(1);
    std::int64_t frame = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), frame);
    // All digits must be used up, so "@12a" fails. A negative frame is refused because Add would
    // take it as unset.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || frame < 0)
      throw Failure{"expected a frame number after '@', got '" + std::string(when) + "'"};
    a.frame = frame;
  } else {
    double t = -1;
    const auto [end, ec] = std::from_chars(when.data(), when.data() + when.size(), t);
    if (ec != std::errc() || end != when.data() + when.size() || !std::isfinite(t) || t < 0)
      throw Failure{"expected a time in seconds or @frame first, got '" + std::string(when) + "'"};
    a.time = t;
  }

  const std::string_view verb = w.take();
  using T = ScriptAction::Type;
  if (verb.empty()) throw Failure{"missing action after the time"};
  if (Lower(verb, "key") || Lower(verb, "gamepad")) {
    // Both verbs share down, up and tap; this flag picks the action type and the kind of name that
    // follows.
    const bool key = Lower(verb, "key");
    const std::string_view how = w.take();
    if (Lower(how, "down"))
      a.type = key ? T::KeyDown : T::GamepadDown;
    else if (Lower(how, "up"))
      a.type = key ? T::KeyUp : T::GamepadUp;
    else if (Lower(how, "tap"))
      a.type = key ? T::KeyTap : T::GamepadTap;
    else
      throw Failure{"expected down, up or tap after '" + std::string(verb) + "', got '" + std::string(how) + "'"};
    if (key)
      a.key = ParseKey(w);
    else
      a.button = ParseButton(w);
    NoMore(w);
  } else if (Lower(verb, "tap") || Lower(verb, "press")) {
    a.type = Lower(verb, "tap") ? T::Tap : T::Press;
    a.target = Rest(w);
    if (a.target.empty()) throw Failure{"missing object name after '" + std::string(verb) + "'"};
  } else if (Lower(verb, "release")) {
    a.type = T::Release;
    // The name may be empty here, unlike for tap and press: Fire then releases the pointer where
    // it is.
    a.target = Rest(w);
  } else if (Lower(verb, "pointer")) {
    const std::string_view how = w.take();
    if (Lower(how, "down") || Lower(how, "move")) {
      a.type = Lower(how, "down") ? T::PointerDown : T::PointerMove;
      a.value.x = Number(w.take(), "x");
      a.value.y = Number(w.take(), "y");
      a.hasValue = true;
    } else if (Lower(how, "up")) {
      a.type = T::PointerUp;
      // The coordinates are optional: "pointer up id 2" leaves hasValue false and Fire looks the
      // position up, while any other word here must be x.
      if (!w.empty() && !Lower(w.peek(), "id")) {
        a.value.x = Number(w.take(), "x");
        a.value.y = Number(w.take(), "y");
        a.hasValue = true;
      }
    } else {
      throw Failure{"expected down, move or up after 'pointer', got '" + std::string(how) + "'"};
    }
    a.pointerId = ParseOptionalId(w);
    NoMore(w);
  } else if (Lower(verb, "joystick")) {
    // Only peeked at, because without "release" this word is the horizontal axis, as in "joystick
    // 1 0".
    if (Lower(w.peek(), "release")) {
      w.take();
      a.type = T::JoystickRelease;
    } else {
      a.type = T::JoystickDrag;
      a.value.x = Number(w.take(), "the horizontal axis");
      a.value.y = Number(w.take(), "the vertical axis");
      a.hasValue = true;
    }
    a.target = Rest(w);
    // The same name as the default of Joystick::joystickName, so a script for a single joystick
    // can leave it out.
    if (a.target.empty()) a.target = "UjoyStick";
  } else if (Lower(verb, "stick")) {
    a.type = T::Stick;
    a.value.x = Number(w.take(), "the stick's x");
    a.value.y = Number(w.take(), "the stick's y");
    a.hasValue = true;
    NoMore(w);
  } else {
    throw Failure{"unknown action '" + std::string(verb) + "'"};
  }
  return a;
}

}  // namespace

// Stops at the first bad line and returns its number and message without the script, so a script
// with an error never runs in part.
ScriptedInput::ParseResult ScriptedInput::Parse(std::string_view text) {
  auto script = std::make_shared<ScriptedInput>();
  int line = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    // The last line need not end with a newline.
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines are counted too, so the number matches the line in the text.
    ++line;
    // A '#' starts a comment anywhere in a line, so object names in scripts cannot contain one.
    if (const size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
    content = Trim(content);
    if (content.empty()) {
      if (end == text.size()) break;
      continue;
    }
    Words words = Split(content);
    try {
      ScriptAction a = ParseLine(words);
      // Kept with the action so that warnings at run time can name the script line.
      a.line = line;
      script->Add(std::move(a));
    } catch (const Failure& f) {
      ParseResult r;
      r.line = line;
      r.error = "line " + std::to_string(line) + ": " + f.problem;
      return r;
    }
    if (end == text.size()) break;
  }
  ParseResult r;
  r.script = std::move(script);
  return r;
}

}  // namespace eng
