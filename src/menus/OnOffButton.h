// Settings switches over the profile's "Sound", "Music" and "Vibration" texts: OnOffButton flips with one button
// and shows an on or off image; SwitchBtn is a pair of on and off buttons showing which one holds.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Image;
class Text;
class UiBinder;
struct Sprite;
}  // namespace eng

class OnOffButton final : public eng::Component {
 public:
  std::shared_ptr<eng::Sprite> spriteOn, spriteOff;
  eng::Ref<eng::Image> img;
  std::string prefString;
  /// Says "ON" or "OFF" on the switch (content; optional).
  eng::Ref<eng::Text> textState;
  /// Colours standing in for the two sprites when the content has none.
  eng::Color colorOn = eng::Color::FromBytes(60, 190, 90), colorOff = eng::Color::FromBytes(120, 120, 120);

  void Refresh();
  void ButtonSwitch();
  void Bind(eng::UiBinder& v);
  void Start() override;
};

class SwitchBtn final : public eng::Component {
 public:
  eng::Ref<eng::Button> btnOn, btnOff;
  eng::Ref<eng::Image> imgBtnOn, imgBtnOff;
  std::string prefStr;

  void Refresh();
  void ButtonSwitch(const std::string& val);
  void Bind(eng::UiBinder& v);
  void Start() override;
};
