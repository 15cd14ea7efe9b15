// The layout builder. Every member of a layout file is checked: an unknown member, a value of the wrong kind or
// out of range, or a file beyond the limits is refused with one line naming the file, line, column and path.
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/serial/JsonTree.h"
#include "platform/serial/ParseError.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace eng {

// Writes all five fields, so after a change of orientation nothing of the other rect remains.
void UiRectDef::ApplyTo(RectTransform& rect) const {
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(pos);
}

void UiScaler::Refresh() {
  const int w = Screen::width(), h = Screen::height();
  // A square screen counts as landscape. orientation_ starts at -1, so the first call applies the
  // variants whichever way the screen is turned.
  const int orientation = h > w ? 1 : 0;  // portrait, as Screen::orientation() tells it from the same size
  if (orientation != orientation_) {
    orientation_ = orientation;
    for (const Variant& v : variants)
      if (RectTransform* r = v.rect.get()) (orientation ? v.portrait : v.landscape).ApplyTo(*r);
  }
  // Stands after the orientation step, so a layout with reference 0 still switches its variants
  // but keeps its root's own rect and scale.
  if (reference <= 0.0f || (w == width_ && h == height_)) return;
  width_ = w;
  height_ = h;
  const float shortSide = static_cast<float>(std::min(w, h));
  // On a 1080 x 1920 screen with reference 720 the scale is 1.5 and the root becomes 720 x 1280
  // units, which the scale stretches back over the full screen.
  scale_ = shortSide / reference;
  if (RectTransform* r = GetComponent<RectTransform>()) {
    r->SetAnchor({0.5f, 0.5f});
    r->SetPivot({0.5f, 0.5f});
    r->SetAnchoredPosition({0.0f, 0.0f});
    r->SetSizeDelta({static_cast<float>(w) / scale_, static_cast<float>(h) / scale_});
  }
  transform().SetLocalScale({scale_, scale_, 1.0f});
}

namespace {

using serial::JsonNode;

// Serves one build. Run parses the text, Node checks an object and expands its repeats, and Make
// creates the object and calls Node again for its children. Problems leave through Fail as a
// ParseError, which Run turns into an AssetError naming the file.
class Builder {
 public:
  Builder(Runtime& rt, std::string_view text, const std::string& file, const UiLayoutLimits& limits)
      : rt_(rt), text_(text), file_(file), limits_(limits) {}

  SceneObject& Run(Transform* parent) {
    // Checked before parsing, so an oversized text costs no tree.
    if (text_.size() > limits_.maxBytes)
      throw AssetError(file_ + ": " + std::to_string(text_.size()) + " bytes, more than the " +
                       std::to_string(limits_.maxBytes) + " a layout may hold");
    try {
      // Each nested object takes two JSON levels, its children array and itself. With maxDepth 24
      // the limit is 52: counting the top object as level 1, an object at depth 24 sits at level
      // 50, which leaves two for a portrait object and a pair inside it.
      const JsonNode top = serial::ParseJsonTree(text_, static_cast<std::size_t>(limits_.maxDepth) * 2 + 4);
      // chain_ points into top, so its entries are valid only inside this try block.
      chain_.push_back(&top);
      if (top.kind != JsonNode::Kind::Object) Fail(top, "a layout is an object with a \"root\" member");
      const JsonNode* root = nullptr;
      float reference = 0.0f;
      // The root is only remembered here, so "reference" may stand before or after it, and a bad
      // top-level member fails before any object is made.
      for (const JsonNode& m : top.children) {
        if (m.key == "root") root = &m;
        else if (m.key == "reference") reference = Number(m, 100.0f, 10000.0f);
        else if (m.key != "comment") Fail(m, "unknown member \"" + m.key + "\"", true);
      }
      if (!root) Fail(top, "no \"root\" member");
      // Index -1 means outside any repeat, which leaves {i} and {n} in texts as written.
      SceneObject& made = Node(*root, parent, 0, -1);
      // A layout nested in a scaled one has no reference of its own; its scaler only follows the orientation.
      if (reference > 0.0f || !variants_.empty()) {
        auto& scaler = made.AddComponent<UiScaler>();
        scaler.reference = reference;
        scaler.variants = std::move(variants_);
        if (!rt_.building()) scaler.Refresh();
      }
      return made;
    } catch (const ParseError& e) {
      throw AssetError(Assets::Describe(file_, e));
    }
  }

 private:
  // With atKey the error points at the member's key rather than its value, which suits a member
  // whose name is the problem.
  [[noreturn]] void Fail(const JsonNode& at, const std::string& problem, bool atKey = false) {
    std::vector<const JsonNode*> chain = chain_;
    // Some callers have already put the node on the chain through a Scope and others have not, as
    // with the two items of a Pair; the test keeps it from appearing twice in the path.
    if (chain.empty() || chain.back() != &at) chain.push_back(&at);
    throw ParseError::At(text_, atKey ? at.keyStart : at.start, serial::JsonPath(chain), problem);
  }

  /// Where the items of a list go: `step` apart along a row of `columns`, rows `rowStep` apart.
  struct Grid {
    glm::vec2 step{0.0f}, rowStep{0.0f};
    int columns = 0;  // 0: one row
    // Takes any key other than the first two as "columns", so callers pass only these three
    // members.
    void Read(Builder& b, const JsonNode& m) {
      const float c = b.limits_.maxCoordinate;
      if (m.key == "step") step = b.Pair(m, -c, c);
      else if (m.key == "rowStep") rowStep = b.Pair(m, -c, c);
      else columns = static_cast<int>(b.Number(m, 1.0f, static_cast<float>(b.limits_.maxRepeat)));
    }
    // With 3 columns, item 7 is in column 1 of row 2 and moves by step + 2 * rowStep; with columns
    // 0 it moves by 7 * step.
    glm::vec2 Offset(int item) const {
      const int col = columns > 0 ? item % columns : item, row = columns > 0 ? item / columns : 0;
      return step * static_cast<float>(col) + rowStep * static_cast<float>(row);
    }
  };

  // Keeps chain_ in line with the nesting of the calls: the node is on the path while the Scope
  // lives and comes off on every exit, exceptions included. It must be a named local, since a
  // temporary would pop at once.
  struct Scope {
    Scope(Builder& b, const JsonNode& n) : b_(b) { b_.chain_.push_back(&n); }
    ~Scope() { b_.chain_.pop_back(); }
    Builder& b_;
  };

  // Both bounds are allowed. Finiteness is tested first because NaN would pass the two range
  // comparisons.
  float Number(const JsonNode& n, float lo, float hi) {
    if (!n.IsNumber() || !std::isfinite(n.number)) Fail(n, "needs a number");
    if (n.number < lo || n.number > hi)
      Fail(n, "needs a number from " + Short(lo) + " to " + Short(hi) + ", not " + n.text);
    return static_cast<float>(n.number);
  }
  // std::to_string writes six decimals, so trailing zeros are dropped: 0.5 shows as "0.5" and 100
  // as "100". Stripping ends at the point, which keeps the zeros of 100.
  static std::string Short(float v) {
    std::string s = std::to_string(v);
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
      const bool dot = s.back() == '.';
      s.pop_back();
      if (dot) break;
    }
    return s;
  }
  bool Flag(const JsonNode& n) {
    if (n.kind != JsonNode::Kind::Bool) Fail(n, "needs true or false");
    return n.boolean;
  }
  std::string String(const JsonNode& n) {
    if (n.kind != JsonNode::Kind::String) Fail(n, "needs a text");
    // The limit counts bytes, so characters that take several bytes in UTF-8 use it up faster.
    if (n.text.size() > limits_.maxText) Fail(n, "a text longer than " + std::to_string(limits_.maxText) + " bytes");
    return n.text;
  }
  glm::vec2 Pair(const JsonNode& n, float lo, float hi) {
    if (n.kind != JsonNode::Kind::Array || n.children.size() != 2) Fail(n, "needs two numbers [x, y]");
    // Placed before the items are read, so an error in one of them shows the pair in its path.
    // Braced initialisation runs left to right, so a bad x is reported before a bad y.
    Scope s(*this, n);
    return {Number(n.children[0], lo, hi), Number(n.children[1], lo, hi)};
  }
  Color ColorOf(const JsonNode& n) {
    const std::string t = String(n);
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // Only these two lengths pass, so the loop below reads exactly three or four whole pairs of
    // digits.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') Fail(n, "needs a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Alpha starts opaque and stays so when the text has six digits: "#FF8000" gives 255, 128, 0,
    // 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t k = 0; 1 + 2 * k + 1 < t.size(); ++k) {
      const int a = hex(t[1 + 2 * k]), b = hex(t[2 + 2 * k]);
      if (a < 0 || b < 0) Fail(n, "needs a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      bytes[k] = a * 16 + b;
    }
    return Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                            static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
  }
  // Replaces {i} by the zero-based index and {n} by the one-based one: at index 2, "Slot {n}
  // ({i})" becomes "Slot 3 (2)".
  static std::string Substitute(std::string s, int index) {
    if (index < 0) return s;
    for (const auto& [key, value] : {std::pair<const char*, int>{"{i}", index}, {"{n}", index + 1}}) {
      // The search resumes at the digits just written, which cannot contain a key, so the loop
      // ends.
      for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at))
        s.replace(at, 3, std::to_string(value));
    }
    return s;
  }

  /// Reads rect members into def; true when the member was one of them.
  bool RectMember(const JsonNode& m, UiRectDef& def) {
    const float c = limits_.maxCoordinate;
    // Members apply in file order and later ones win: "anchor" sets both corners, and an
    // "anchorMax" after it moves just the upper one.
    if (m.key == "anchor") def.anchorMin = def.anchorMax = Pair(m, -1.0f, 2.0f);
    else if (m.key == "anchorMin") def.anchorMin = Pair(m, -1.0f, 2.0f);
    else if (m.key == "anchorMax") def.anchorMax = Pair(m, -1.0f, 2.0f);
    else if (m.key == "pivot") def.pivot = Pair(m, -1.0f, 2.0f);
    else if (m.key == "pos") def.pos = Pair(m, -c, c);
    else if (m.key == "size") def.size = Pair(m, -c, c);
    else if (m.key == "fill") {  // stretch over the whole parent
      // false changes nothing but still counts as a rect member. true keeps the pivot and
      // overwrites anchors, size and position read earlier, while those that follow it adjust the
      // stretched rect.
      if (Flag(m)) {
        def.anchorMin = {0.0f, 0.0f};
        def.anchorMax = {1.0f, 1.0f};
        def.size = {0.0f, 0.0f};
        def.pos = {0.0f, 0.0f};
      }
    } else return false;
    return true;
  }

  void ImageMember(const JsonNode& n, SceneObject& o) {
    if (n.kind != JsonNode::Kind::Object) Fail(n, "needs an object {\"color\": ...}");
    auto& image = o.AddComponent<Image>();
    // Images take no part in hit testing unless "raycast" asks for it or Make finds a button on
    // the same object.
    image.SetRaycastTarget(false);
    for (const JsonNode& m : n.children) {
      Scope ms(*this, m);
      if (m.key == "color") image.SetColor(ColorOf(m));
      else if (m.key == "raycast") image.SetRaycastTarget(Flag(m));
      else if (m.key == "fillAmount") image.SetFillAmount(Number(m, 0.0f, 1.0f));
      else if (m.key == "fillMethod") {
        const std::string v = String(m);
        if (v == "horizontal") image.SetFillMethod(FillMethod::Horizontal);
        else if (v == "vertical") image.SetFillMethod(FillMethod::Vertical);
        else if (v == "radial") image.SetFillMethod(FillMethod::Radial360);
        else Fail(m, "needs \"horizontal\", \"vertical\" or \"radial\"");
      } else Fail(m, "unknown member \"" + m.key + "\"", true);
    }
  }

  void TextMember(const JsonNode& n, SceneObject& o, int index) {
    auto& text = o.AddComponent<Text>();
    text.SetRaycastTarget(false);
    // A plain string is the short form of an object holding only "value".
    if (n.kind == JsonNode::Kind::String) {
      text.SetText(Substitute(String(n), index));
      return;
    }
    if (n.kind != JsonNode::Kind::Object) Fail(n, "needs a text or an object {\"value\": ...}");
    for (const JsonNode& m : n.children) {
      Scope ms(*this, m);
      if (m.key == "value") text.SetText(Substitute(String(m), index));
      else if (m.key == "size") text.SetFontSize(static_cast<int>(Number(m, 1.0f, 400.0f)));
      else if (m.key == "color") text.SetColor(ColorOf(m));
      else if (m.key == "align") {
        // The position in this list is cast to TextAnchor, so both must keep the same order:
        // "MiddleCenter" is found at 4, the enum's fifth entry.
        static const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
        const std::string v = String(m);
        int found = -1;
        for (int i = 0; i < 9; ++i)
          if (v == names[i]) found = i;
        if (found < 0) Fail(m, "needs an alignment such as \"MiddleCenter\" or \"UpperLeft\"");
        text.SetAlignment(static_cast<TextAnchor>(found));
      } else Fail(m, "unknown member \"" + m.key + "\"", true);
    }
  }

  // index is the position in the enclosing repeat, or -1 outside one. It is handed down through
  // the children, so a text deep inside a list item can still use {i}.
  SceneObject& Node(const JsonNode& n, Transform* parent, int depth, int index) {
    Scope s(*this, n);
    if (n.kind != JsonNode::Kind::Object) Fail(n, "a UI object is a JSON object with a \"name\"");
    if (depth > limits_.maxDepth) Fail(n, "nested deeper than " + std::to_string(limits_.maxDepth) + " objects");
    // Counts over the whole layout, and before the object is made, so the limit holds at any
    // moment of the build.
    if (++nodes_ > limits_.maxNodes) Fail(n, "more than " + std::to_string(limits_.maxNodes) + " objects");

    // First pass: the name, how often the object repeats, and its rects.
    std::string name;
    int repeat = 1;
    bool repeated = false;
    Grid grid;
    UiRectDef rect;
    const JsonNode* portrait = nullptr;
    // Members may come in any order, so "repeat", the grid and the whole base rect have to be
    // known before Make creates the first object.
    for (const JsonNode& m : n.children) {
      Scope ms(*this, m);
      if (m.key == "name") {
        name = String(m);
        if (name.empty() || name.size() > 64 || name.find('/') != std::string::npos)
          Fail(m, "a name is 1 to 64 characters without '/'");
      } else if (m.key == "repeat") {
        // An index of 0 or more means an ancestor already repeats. Refusing a second list inside
        // keeps one meaning for {i}.
        if (index >= 0) Fail(m, "a repeated object cannot repeat again inside");
        repeat = static_cast<int>(Number(m, 1.0f, static_cast<float>(limits_.maxRepeat)));
        repeated = true;
        // The cast above drops a fraction, so 2.5 has become 2 and fails this comparison.
        if (static_cast<float>(repeat) != static_cast<float>(m.number)) Fail(m, "needs a whole number");
      } else if (m.key == "step" || m.key == "rowStep" || m.key == "columns") {
        grid.Read(*this, m);
      } else if (m.key == "portrait") {
        if (m.kind != JsonNode::Kind::Object) Fail(m, "needs an object of rect members");
        // Only remembered, because the portrait rect starts from the base rect, which later
        // members may still change.
        portrait = &m;
      } else {
        // The result is dropped on purpose: members that are not part of a rect are left to Make,
        // which handles or refuses them.
        RectMember(m, rect);
      }
    }
    if (name.empty()) Fail(n, "no \"name\"");
    if (repeated) {
      // A list: the objects name0, name1, ... laid out step apart.
      SceneObject* first = nullptr;
      for (int i = 0; i < repeat; ++i) {
        // The first copy was counted on entry to Node, so counting starts with the second.
        if (i > 0 && ++nodes_ > limits_.maxNodes) Fail(n, "more than " + std::to_string(limits_.maxNodes) + " objects");
        // With the name "Slot" and a repeat of 3 this makes Slot0, Slot1 and Slot2, each reading
        // the same JSON node. i serves both as the index for texts and as the place in the grid.
        SceneObject& o = Make(n, parent, depth, i, name + std::to_string(i), rect, portrait, grid, i);
        if (!first) first = &o;
      }
      return *first;
    }
    // Item 0 has no grid offset, while the inherited index still reaches the texts.
    return Make(n, parent, depth, index, name, rect, portrait, grid, 0);
  }

  // Creates one object with its rects, then goes through the members for its components. Children,
  // the slider and the active flag wait until that loop is done, so the order of members in the
  // layout does not matter for them.
  SceneObject& Make(const JsonNode& n, Transform* parent, int depth, int index, const std::string& name,
                    const UiRectDef& base, const JsonNode* portrait, const Grid& grid, int item) {
    SceneObject& o = rt_.CreateObject(name, parent);
    UiRectDef rect = base;
    // Only the copy is shifted; base stays as it was for the portrait rect.
    rect.pos += grid.Offset(item);
    auto& rt = o.AddComponent<RectTransform>();
    rect.ApplyTo(rt);
    if (portrait) {
      // The portrait rect starts from the landscape one; a list may have its own step there.
      UiRectDef tall = base;
      Grid tallGrid = grid;
      Scope ps(*this, *portrait);
      for (const JsonNode& m : portrait->children) {
        Scope ms(*this, m);
        if (m.key == "step" || m.key == "rowStep" || m.key == "columns") tallGrid.Read(*this, m);
        else if (!RectMember(m, tall)) Fail(m, "unknown rect member \"" + m.key + "\"", true);
      }
      // The offset is added to the unshifted base. With pos (10, 0), step (50, 0) and a portrait
      // step of (0, 40), item 2 sits at (110, 0) in landscape and at (10, 80) in portrait.
      tall.pos += tallGrid.Offset(item);
      // The rect applied above is the landscape one; the root's UiScaler picks between the two in
      // Refresh.
      variants_.push_back({&rt, rect, tall});
    }
    bool active = true;
    const JsonNode* children = nullptr;
    const JsonNode* slider = nullptr;
    for (const JsonNode& m : n.children) {
      Scope ms(*this, m);
      // Rect members were stored in the first pass; reading them into a throwaway rect only
      // recognises their keys, so that what falls through can be refused as unknown.
      UiRectDef ignored;
      if (m.key == "name" || m.key == "repeat" || m.key == "step" || m.key == "rowStep" || m.key == "columns" ||
          m.key == "portrait" || m.key == "comment" ||
          RectMember(m, ignored))
        continue;
      if (m.key == "active") active = Flag(m);
      else if (m.key == "image") ImageMember(m, o);
      else if (m.key == "text") TextMember(m, o, index);
      else if (m.key == "button") {
        // false is refused too; an object without a button leaves the member out.
        if (m.kind != JsonNode::Kind::Bool || !m.boolean) Fail(m, "needs true");
        o.AddComponent<Button>();
        // A button catches the pointer through its image; one without an image gets an invisible one.
      } else if (m.key == "slider") {
        // Its fill image is looked up among the children, which do not exist yet.
        slider = &m;
      } else if (m.key == "children") {
        if (m.kind != JsonNode::Kind::Array) Fail(m, "needs an array of UI objects");
        children = &m;
      } else Fail(m, "unknown member \"" + m.key + "\"", true);
    }
    // Runs after the loop, so "button" may stand before "image", and it overrides a "raycast" of
    // false.
    if (o.GetComponent<Button>()) {
      if (Image* image = o.GetComponent<Image>()) image->SetRaycastTarget(true);
      else {
        auto& catcher = o.AddComponent<Image>();
        catcher.SetColor(Color::Clear());
      }
    }
    if (children) {
      Scope cs(*this, *children);
      for (const JsonNode& c : children->children) Node(c, &o.transform(), depth + 1, index);
    }
    if (slider) {
      // "slider": "Fill" names the child image whose fill follows the value (or true for none).
      auto& s = o.AddComponent<Slider>();
      if (slider->kind == JsonNode::Kind::String) {
        // The Scope of this member has ended, so Fail adds the slider node to the path itself.
        Transform* fill = o.transform().Find(slider->text);
        Image* image = fill ? fill->gameObject().GetComponent<Image>() : nullptr;
        if (!image) Fail(*slider, "no child image \"" + slider->text + "\" for the slider's fill");
        s.SetFillImage(image);
      } else if (slider->kind != JsonNode::Kind::Bool || !slider->boolean) {
        Fail(*slider, "needs true or the name of the fill image");
      }
    }
    // Switched off last, once its components and children are in place.
    if (!active) o.SetActive(false);
    return o;
  }

  Runtime& rt_;
  // The view and the two references below belong to the caller and have to outlive the build.
  std::string_view text_;
  const std::string& file_;
  const UiLayoutLimits& limits_;
  // Nodes from the top of the layout to the one being read, kept for error paths.
  std::vector<const JsonNode*> chain_;
  // Gathered from the whole tree while it is built, then moved into the scaler on the root.
  std::vector<UiScaler::Variant> variants_;
  int nodes_ = 0;
};

}  // namespace

SceneObject& UiLayout::Build(Runtime& rt, std::string_view relativePath, Transform* parent,
                             const UiLayoutLimits& limits) {
  // Kept in a local because the builder only holds a view of it.
  const std::string text = Assets::ReadText(relativePath);
  return BuildFromText(rt, text, Assets::PathOf(relativePath), parent, limits);
}

SceneObject& UiLayout::BuildFromText(Runtime& rt, std::string_view text, const std::string& file, Transform* parent,
                                     const UiLayoutLimits& limits) {
  return Builder(rt, text, file, limits).Run(parent);
}

SceneObject* UiLayout::Find(const SceneObject& root, std::string_view path) {
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace eng
