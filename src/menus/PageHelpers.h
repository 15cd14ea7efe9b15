// Small helpers the menu pages share: binding a button to a handler of its page, writing a text or showing an
// object through a reference that may be empty (content left out), which then does nothing, and the stack of a
// menu's open pages that BACK and Escape close from the top.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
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

/// A menu's open pages, the last opened on top. A page closed by its own button (or by any other code) drops out
/// the next time the stack is asked, so the stack never offers a page that is no longer on the screen.
class PageStack {
 public:
  /// Shows page and puts it on top (an open page moves up there).
  void Open(eng::SceneObject* page) {
    if (!page) return;
    Forget(page);
    pages_.emplace_back(page);
    page->SetActive(true);
  }
  /// The topmost page still shown, or null.
  eng::SceneObject* Top() {
    Prune();
    return pages_.empty() ? nullptr : pages_.back().get();
  }
  /// The topmost shown page that pick accepts, or null.
  template <class Pick>
  eng::SceneObject* TopWhere(Pick pick) {
    Prune();
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it)
      if (pick(it->get())) return it->get();
    return nullptr;
  }
  /// Hides page and takes it off the stack.
  void Close(eng::SceneObject* page) {
    if (!page) return;
    Forget(page);
    page->SetActive(false);
  }
  bool empty() { return Top() == nullptr; }
  /// Puts every shown page of known that is not on the stack on top of it (shown by code other than Open), the
  /// first of known uppermost.
  void Adopt(std::initializer_list<eng::SceneObject*> known) {
    for (auto it = std::rbegin(known); it != std::rend(known); ++it) {
      eng::SceneObject* page = *it;
      const bool held = std::any_of(pages_.begin(), pages_.end(),
                                    [page](const eng::Ref<eng::SceneObject>& p) { return p.get() == page; });
      if (page && page->activeSelf() && !held) pages_.emplace_back(page);
    }
  }

 private:
  void Forget(const eng::SceneObject* page) {
    std::erase_if(pages_, [page](const eng::Ref<eng::SceneObject>& p) { return p.get() == page; });
  }
  void Prune() {
    std::erase_if(pages_, [](const eng::Ref<eng::SceneObject>& p) { return !p || !p->activeSelf(); });
  }
  std::vector<eng::Ref<eng::SceneObject>> pages_;
};

}  // namespace PageHelpers
