// Small helpers the menu pages share: binding a button to a handler of its page, and writing a text or showing
// an object through a reference that may be empty (content left out), which then does nothing.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace PageHelpers
