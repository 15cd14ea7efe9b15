// Records with every kind of field the text forms support, for the record reader harnesses.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/serial/Json.h"

namespace fuzz {

// Squad nests Player records, lists and lists of lists, so one input can reach many reader paths.
// Each Fields passes names and member references to a visitor, letting one listing serve both
// reading and writing.
enum class Role { keeper, defender, midfielder, attacker };

struct Player {
  std::string name;
  int number = 0;
  bool captain = false;
  float speed = 0;
  double rating = 0;
  Role role = Role::keeper;
  glm::vec3 at{0.0f};
  std::vector<int> marks;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("number", number);
    v("captain", captain);
    v("speed", speed);
    v("rating", rating);
    v("role", role);
    v("at", at);
    v("marks", marks);
  }
};

struct Squad {
  std::string country;
  std::vector<Player> players;
  std::vector<std::string> tags;
  // The elements of vector<bool> are proxies, so a visitor cannot bind a bool& to one.
  std::vector<bool> flags;
  std::vector<std::vector<int>> grid;

  template <class V>
  void Fields(V& v) {
    v("country", country);
    v("players", players);
    v("tags", tags);
    v("flags", flags);
    v("grid", grid);
  }
};

}  // namespace fuzz
