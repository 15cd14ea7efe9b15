/*
 * Hands raw bytes to the readers with fresh output objects and returns 0 whatever they report, so
 * a refused input passes just like a parsed one; only a crash, a sanitizer report or a hang counts
 * as failure.
 */
#include "services/fuzz/ServicesFuzz.h"

#include <string>
#include <vector>

#include "platform/net/Picture.h"
#include "services/OrvoGames.h"
#include "services/OrvoSettings.h"

int FuzzSettingsAnswer(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  OrvoBasicGameSettings wrapper;
  std::string error;
  ReadSettingsAnswer("{\"basicSettings\":", answer, wrapper, error);
  return 0;
}

int FuzzGamesAnswer(const std::uint8_t* data, std::size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  OrvoGamesList list;
  std::string error;
  // A lookup runs only on a list the reader accepted, so the search code meets parsed entries too.
  if (ReadGamesAnswer("{\"gamesdata\":", answer, list, error)) list.GetAppStoreId("com.orvo.game");
  return 0;
}

int FuzzPictureDecoder(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::string error;
  eng::PictureLimits limits;
  limits.maxWidth = 512;  // keeps each run small; the limit check is what is under test
  limits.maxHeight = 512;
  eng::DecodePicture(bytes, error, limits);
  return 0;
}
