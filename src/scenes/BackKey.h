// The back key over a scene's own pages: whatever the services lay over them (a full-screen ad, the review
// prompt, a promotion screen) takes Escape first, in every scene that shows them.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"
#include "services/OrvoUI.h"

/// Hands Escape to what lies over the pages; the pages themselves hear it through their own buttons.
class BackKeyOverPages final : public eng::Component {
 public:
  void Update() override {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) tookLastPress_ = OrvoUI::TakeBackKey();
  }
  /// Whether the latest press of Escape was spent on what lies over the pages, so that it is not also a press
  /// on a page button that the closing uncovered.
  bool tookLastPress() const { return tookLastPress_; }

 private:
  bool tookLastPress_ = false;
};
