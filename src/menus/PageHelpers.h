// Small helpers the menu pages share: binding a button to a handler of its page, writing a text or showing an
// object through a reference that may be empty (content left out), which then does nothing, and the stack of a
// menu's open pages that BACK and Escape close from the top.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace PageHelpers {

/// Binds the button's clicks to page->handler() for the page's life.
template <class Page>
void Bind(const eng::Ref<eng::Button>& button, Page* page, void (Page::*handler)()) {
  if (eng::Button* b = button.get()) b->onClick.AddListener([page, handler] { (page->*handler)(); }, page);
}

inline void SetText(const eng::Ref<eng::Text>& text, std::string_view value) {
  if (eng::Text* t = text.get()) t->SetText(value);
}

inline void Show(const eng::Ref<eng::SceneObject>& object, bool on) {
  if (eng::SceneObject* o = object.get()) o->SetActive(on);
}

/// A menu's pages, the last opened on top. Each page the menu has is registered once with how it closes; BACK
/// (the top bar's button) and Escape close from the top. A page shown by other code joins the stack when it is
/// next asked, and a page hidden by its own button drops out, so the stack never offers what is not on screen.
class PageStack {
 public:
  /// Who closes a registered page: Escape only, or also the top bar's BACK button.
  enum class Back { EscapeOnly, Button };

  /// Makes page known, closed by close (by hiding it when empty). Pages shown together by other code stack in
  /// the order they were registered, the first uppermost.
  void Register(eng::SceneObject* page, std::function<void()> close = {}, Back back = Back::EscapeOnly) {
    if (page) known_.push_back({page, std::move(close), back});
  }
  /// Shows page and puts it on top (an open page moves up there).
  void Open(eng::SceneObject* page) {
    if (!page) return;
    Forget(page);
    pages_.emplace_back(page);
    page->SetActive(true);
  }
  /// Hides page and takes it off the stack.
  void Close(eng::SceneObject* page) {
    if (!page) return;
    Forget(page);
    page->SetActive(false);
  }
  /// The topmost page still shown, or null.
  eng::SceneObject* Top() {
    Update();
    return pages_.empty() ? nullptr : pages_.back().get();
  }
  /// The topmost shown page the BACK button closes, or null.
  eng::SceneObject* TopUnderBackButton() {
    Update();
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
      if (const Known* k = Find(it->get()); k && k->back == Back::Button) return it->get();
    return nullptr;
  }
  /// Escape: closes the top page its own way; false when no page is open (the bare menu).
  bool CloseTop() {
    eng::SceneObject* top = Top();
    if (!top) return false;
    const Known* k = Find(top);
    if (k && k->close) k->close();
    else Close(top);
    return true;
  }
  bool empty() { return Top() == nullptr; }

 private:
  struct Known {
    eng::Ref<eng::SceneObject> page;
    std::function<void()> close;
    Back back;
  };
  const Known* Find(const eng::SceneObject* page) const {
    for (const Known& k : known_)
      if (k.page.get() == page) return &k;
    return nullptr;
  }
  bool Held(const eng::SceneObject* page) const {
    return std::any_of(pages_.begin(), pages_.end(), [page](const eng::Ref<eng::SceneObject>& p) { return p.get() == page; });
  }
  void Forget(const eng::SceneObject* page) {
    std::erase_if(pages_, [page](const eng::Ref<eng::SceneObject>& p) { return p.get() == page; });
  }
  /// Drops what is no longer shown and takes in what other code showed.
  void Update() {
    std::erase_if(pages_, [](const eng::Ref<eng::SceneObject>& p) { return !p || !p->activeSelf(); });
    for (auto it = known_.rbegin(); it != known_.rend(); ++it)
      if (eng::SceneObject* page = it->page.get(); page && page->activeSelf() && !Held(page)) pages_.emplace_back(page);
  }
  std::vector<Known> known_;
  std::vector<eng::Ref<eng::SceneObject>> pages_;
};

}  // namespace PageHelpers
