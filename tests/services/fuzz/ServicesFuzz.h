// Fuzz entry points for what the services read from outside: the settings answer, the games answer and a
// downloaded picture. Each takes any bytes and must return 0 without crashing, hanging or growing without bound.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzSettingsAnswer(const std::uint8_t* data, std::size_t size);
int FuzzGamesAnswer(const std::uint8_t* data, std::size_t size);
int FuzzPictureDecoder(const std::uint8_t* data, std::size_t size);
