/*
 * Trial-binds the two menu layouts and the match pages, gathering the faults of all three into one
 * list.
 */
#include "scenes/PageLayouts.h"

#include <functional>

#include "platform/core/Runtime.h"
#include "platform/ui/UiBind.h"
#include "scenes/MatchPages.h"
#include "scenes/MenuScene.h"

std::vector<std::string> CheckPageLayouts() {
  // The null director makes BindMatchPages return after binding, before it hands any page over.
  const std::pair<const char*, std::function<void(eng::UiBinder&)>> layouts[] = {
      {kMainMenuLayout, BindMainMenu},
      {kSecondaryMenuLayout, BindSecondaryMenu},
      {kMatchPagesLayout, [](eng::UiBinder& v) { BindMatchPages(v, nullptr); }},
  };
  eng::Runtime scratch;
  std::vector<std::string> faults;
  for (const auto& [file, bind] : layouts) {
    std::vector<std::string> found = eng::UiBinder::CheckLayout(scratch, file, bind);
    faults.insert(faults.end(), found.begin(), found.end());
  }
  return faults;
}
