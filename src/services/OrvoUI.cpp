#include "services/OrvoUI.h"

#include "platform/core/SceneObject.h"

void OrvoUI::Awake() {
  instance = this;
  gameObject().DontDestroyOnLoad();
}

void OrvoUI::ShowToastMsg(std::string_view) {}
void OrvoUI::ShowMoreGames() {}
void OrvoUI::ShowBigAd() {}
void OrvoUI::ShowExitAd() {}
void OrvoUI::ButtonCloseExitPic() {}
