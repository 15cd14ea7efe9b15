// Buttons and sliders driven through the pointer: hit testing, the topmost element, listeners and their owners.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "UiTestScene.h"

using namespace eng;

namespace {

// Has no behaviour; it only gives listeners a component whose destruction they can be tied to.
struct Owner : Component {};

class UiButtonTest : public UiTest {};

TEST_F(UiButtonTest, PointerClickRunsListenersInOrder) {
  Button& b = MakeButton("Play", 100, 100);
  std::vector<std::string> calls;
  b.onPointerDown.AddListener([&] { calls.push_back("down"); });
  b.onPointerUp.AddListener([&] { calls.push_back("up"); });
  b.onClick.AddListener([&] { calls.push_back("first"); });
  b.onClick.AddListener([&] { calls.push_back("second"); });
  b.onClick.AddListener([&] { calls.push_back("third"); });

  // Pointer events are queued here and handled by the next frame, so every press or release needs
  // a Frames call before its effect can be checked.
  input().PushPointer(0, {150, 120}, true);
  Frames(1);
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(calls, (std::vector<std::string>{"down"})) << "the click waits for the release";
  // The release is 10 pixels from the press but still over the same button, which is enough for a
  // click.
  input().PushPointer(0, {160, 125}, false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "first", "second", "third"}));
  EXPECT_FALSE(b.pressed());
}

TEST_F(UiButtonTest, TapWithinOneFrameClicks) {
  Button& b = MakeButton("Play", 100, 100);
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  // Both events wait in the queue for one frame. Handling only the final pointer state would see
  // it up and miss the tap.
  input().PushPointer(0, {150, 120}, true);
  input().PushPointer(0, {150, 120}, false);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtonTest, NoClickUnlessPressedAndReleasedOverALiveInteractableButton) {
  struct Case {
    const char* name;
    // Run before the press, with null meaning no preparation. The lambdas in the table capture
    // nothing, so they convert to plain function pointers.
    void (*setUp)(Button&);
    glm::vec2 down, up;
    // Run once the press has been handled and before the release is queued, so the button changes
    // while it is held.
    void (*betweenPressAndRelease)(Button&);
  };
  const Case cases[] = {
      {"not interactable", [](Button& b) { b.SetInteractable(false); }, {150, 120}, {150, 120}, nullptr},
      {"inactive object", [](Button& b) { b.gameObject().SetActive(false); }, {150, 120}, {150, 120}, nullptr},
      {"disabled component", [](Button& b) { b.SetEnabled(false); }, {150, 120}, {150, 120}, nullptr},
      {"pressed, then left before release", nullptr, {150, 120}, {300, 300}, nullptr},
      {"pressed outside, released over", nullptr, {300, 300}, {150, 120}, nullptr},
      {"hidden while held", nullptr, {150, 120}, {150, 120}, [](Button& b) { b.gameObject().SetActive(false); }},
      {"made non-interactable while held", nullptr, {150, 120}, {150, 120}, [](Button& b) { b.SetInteractable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button& b = MakeButton(c.name, 100, 100);
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    if (c.setUp) c.setUp(b);
    input().PushPointer(0, c.down, true);
    // The press gets a frame of its own, otherwise the change below would come before the button
    // was ever pressed.
    Frames(1);
    if (c.betweenPressAndRelease) c.betweenPressAndRelease(b);
    input().PushPointerMove(0, c.up);
    input().PushPointer(0, c.up, false);
    Frames(1);
    EXPECT_EQ(clicks, 0);
    // Every case puts its button at the same spot, so the old one is destroyed, and a frame run
    // for that to take effect, before the next is made.
    runtime->Destroy(b.gameObject());
    Frames(1);
  }
}

TEST_F(UiButtonTest, TheTopmostElementTakesThePress) {
  Button& under = MakeButton("Under", 100, 100);
  Button& over = MakeButton("Over", 120, 110);  // created later: drawn on top
  int underClicks = 0, overClicks = 0;
  under.onClick.AddListener([&] { ++underClicks; });
  over.onClick.AddListener([&] { ++overClicks; });

  // The point lies in both rects, since Over begins at (120, 110), and only the front button may
  // get the click.
  Tap({150, 120});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 0);
  Tap({105, 105});  // only the lower one is there
  EXPECT_EQ(underClicks, 1);

  // A label on the upper button that catches the pointer hands the press to its button.
  SceneObject& label = Element("Label", 0, 0, 100, 50, &over.gameObject());
  // The label covers Over from its lower-left corner, so the tap at (150, 120) now meets the text
  // before the button's own image.
  label.AddComponent<Text>().SetText("OK");
  Tap({150, 120});
  EXPECT_EQ(overClicks, 2);

  // A non-interactable button on top still blocks the one below; a graphic without raycastTarget does not.
  over.SetInteractable(false);
  Tap({150, 120});
  // Still 1: the press is used up by the button on top even though that button does not click.
  EXPECT_EQ(underClicks, 1);
  // Both graphics have to leave the hit test, as the label alone would still catch the pointer for
  // Over.
  over.gameObject().GetComponent<Image>()->SetRaycastTarget(false);
  label.GetComponent<Text>()->SetRaycastTarget(false);
  Tap({150, 120});
  EXPECT_EQ(underClicks, 2);
}

TEST_F(UiButtonTest, AHigherCanvasSortOrderIsOnTop) {
  SceneObject& popup = runtime->CreateObject("Popup");
  popup.AddComponent<Canvas>().SetSortOrder(5);
  Button& front = MakeButton("Front", 100, 100);
  front.transform().SetParent(&popup.transform(), false);
  SceneObject& later = runtime->CreateObject("LaterCanvas");
  later.AddComponent<Canvas>();  // sort order 0, created after: still below
  Button& back = MakeButton("Back", 100, 100);
  back.transform().SetParent(&later.transform(), false);
  int frontClicks = 0;
  front.onClick.AddListener([&] { ++frontClicks; });
  // Both buttons cover this point and Back belongs to the newer canvas, so creation order alone
  // would pick it; sort order 5 against 0 has to decide.
  Tap({150, 120});
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiButtonTest, ListenersOfADestroyedOwnerAreDropped) {
  Button& b = MakeButton("Play", 100, 100);
  SceneObject& page = runtime->CreateObject("Page");
  Owner& owner = page.AddComponent<Owner>();
  std::vector<std::string> calls;
  // The second argument ties the listener to a component; the one added below has no owner and
  // stays until it is removed.
  b.onClick.AddListener([&] { calls.push_back("page"); }, &owner);
  b.onClick.AddListener([&] { calls.push_back("free"); });
  EXPECT_EQ(b.onClick.listenerCount(), 2);

  runtime->Destroy(page);
  Frames(1);
  // The count drops although nothing was invoked since, so the dead listener is not merely skipped
  // at the next click.
  EXPECT_EQ(b.onClick.listenerCount(), 1);
  Tap({150, 120});
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
}

TEST_F(UiButtonTest, ListenerChangesDuringInvokeAndFailures) {
  Button& b = MakeButton("Play", 100, 100);
  std::vector<std::string> calls;
  b.onClick.AddListener([&] {
    calls.push_back("a");
    // Adds to the list that is being run at this moment, so the invocation has to cope with the
    // list growing under it.
    b.onClick.AddListener([&] { calls.push_back("added"); });
  });
  b.onClick.AddListener([&] { throw std::runtime_error("boom"); });
  b.onClick.AddListener([&] { calls.push_back("c"); });
  ExpectErrors();
  b.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"})) << "a new listener waits; a throwing one does not stop the rest";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));

  // Also removes the listener added during the first click, so the second half starts from an
  // empty list.
  b.onClick.RemoveAllListeners();
  b.onClick.AddListener([&] {
    calls.push_back("clearing");
    // Removes the very listener that is running along with the one after it, which must then not
    // be called in this same click.
    b.onClick.RemoveAllListeners();
  });
  b.onClick.AddListener([&] { calls.push_back("skipped"); });
  calls.clear();
  b.Click();
  // Finds no listeners left, which is why "clearing" is recorded once for two clicks.
  b.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"clearing"}));
  EXPECT_EQ(b.onClick.listenerCount(), 0);
}

TEST_F(UiButtonTest, AClickBetweenFramesThatLoadsASceneFinishesItsListenersFirst) {
  Runtime::RegisterScene("ClickTarget", [](Runtime& rt) { rt.CreateObject("inTarget"); });
  Button& next = MakeButton("buttonNext", 100, 100);
  Button& inner = MakeButton("buttonInner", 300, 100);
  // The load destroys both buttons and leaves the plain references dangling, so afterwards only
  // these Refs may be asked whether they are alive.
  Ref<Button> nextRef(&next), innerRef(&inner);
  std::vector<std::string> calls;
  // The load is asked for by a button clicked from inside another button's listener: it waits for the outer one.
  inner.onClick.AddListener([&] { runtime->LoadScene("ClickTarget"); });
  next.onClick.AddListener([&] {
    inner.Click();
    // Reads both buttons after the inner click has returned; had the load already happened, they
    // would be gone.
    calls.push_back(next.interactable() && inner.interactable() ? "first, both buttons alive" : "?");
  });
  next.onClick.AddListener([&] { calls.push_back(runtime->Find("inTarget") ? "second, new scene" : "second, old scene"); });
  const int loads = runtime->sceneLoads();
  // Clicked directly with no frame afterwards: the postponed load runs when the outermost click
  // has finished its listeners, before this call returns.
  next.Click();
  EXPECT_EQ(calls, (std::vector<std::string>{"first, both buttons alive", "second, old scene"}));
  EXPECT_EQ(runtime->sceneLoads(), loads + 1);
  EXPECT_EQ(runtime->activeScene(), "ClickTarget");
  EXPECT_NE(runtime->Find("inTarget"), nullptr);
  EXPECT_FALSE(nextRef);
  EXPECT_FALSE(innerRef);
  // Outside any listener a load between frames still happens at once.
  runtime->LoadScene("ClickTarget");
  EXPECT_EQ(runtime->sceneLoads(), loads + 2);
}

TEST_F(UiButtonTest, SliderValueFromDragAndSetter) {
  SceneObject& o = Element("Volume", 100, 100, 200, 20);
  Slider& s = o.AddComponent<Slider>();
  SceneObject& fillObject = Element("Fill", 0, 0, 200, 20, &o);
  Image& fill = fillObject.AddComponent<Image>();
  // The fill lies over the whole slider, so it is taken out of the hit test and cannot be the
  // element the press lands on.
  fill.SetRaycastTarget(false);
  s.SetFillImage(&fill);
  std::vector<float> seen;
  s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  // The slider spans x from 100 to 300, so this press gives (150 - 100) / 200 = 0.25. The move to
  // 400 would give 1.5 and is held at 1.
  input().PushPointer(0, {150, 110}, true);  // a quarter of the way along
  Frames(1);
  input().PushPointerMove(0, {400, 110});    // past the end: clamped
  Frames(1);
  input().PushPointer(0, {400, 110}, false);
  Frames(1);
  // The release repeats the last position, so it leaves the value alone and adds no call.
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);

  s.SetValue(1.0f);  // unchanged: no call
  s.SetValue(-3.0f);
  // Moves the value and the fill but leaves the listeners uncalled; the 0.0 seen last comes from
  // the clamped -3 before it.
  s.SetValueWithoutNotify(0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(s.value(), 0.5f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.5f);
}

}  // namespace
