#include "match/GoalInTheMatch.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "match/InGameState_Script.h"
#include "match/Player_Script.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void GoalInTheMatch::Awake() {
  if (auto* animator = GetComponent<eng::Animator>())
    animator->RegisterEvent("OnDisableMe", *this, [this] { OnDisableMe(); });
}

// Every showing starts from the panel's entry, not where the last "Out" left it; a leave asked for while the
// panel was hidden (the director ends the notice at every restart) does not carry over.
void GoalInTheMatch::OnEnable() { RestartEntry(); }

void GoalInTheMatch::RestartEntry() {
  if (auto* animator = GetComponent<eng::Animator>()) {
    animator->ResetTrigger("Out");
    if (const eng::AnimatorController* c = animator->controller(); c && c->defaultState() >= 0)
      animator->Play(c->states()[static_cast<size_t>(c->defaultState())].name, 0, 0.0f);
  }
}

void GoalInTheMatch::OnGoal(Player_Script& player) {
  Show(player, player.totalGoal, " Goal in this match.");
  Invoke("DisableIn", kGoalNoticeSeconds, [this] { DisableIn(); });
}

void GoalInTheMatch::OnPass(Player_Script& player) { Show(player, player.throwIn, " Throw In."); }

void GoalInTheMatch::Show(Player_Script& player, int count, const char* suffix) {
  if (eng::Text* name = textPlayerName.get()) name->SetText(player.playerName);
  if (eng::Text* line = textGoalInTheMatch.get()) {
    char text[kTextRoom];
    const int n = std::snprintf(text, sizeof text, "%d%s", count, suffix);
    line->SetText(std::string_view(text, static_cast<std::size_t>(std::clamp(n, 0, kTextRoom - 1))));
  }
  if (InGameState_Script* director = InGameState_Script::instance.get()) {
    eng::Image* source = player.isOpponent ? director->imgFlagOpponent.get() : director->imgFlagYou.get();
    if (eng::Image* image = flag.get(); image && source) image->SetSprite(source->sprite());
  }
  if (gameObject().activeSelf()) {
    RestartEntry();  // a new notice while the old one is still up (or leaving)
  } else {
    gameObject().SetActive(true);
  }
}

void GoalInTheMatch::DisableIn() {
  if (auto* animator = GetComponent<eng::Animator>()) animator->SetTrigger("Out");
}

void GoalInTheMatch::OnDisableMe() { gameObject().SetActive(false); }
