// Small comparisons the game makes in many places: names without regard to case, and values bit for bit.
#pragma once

#include <cstring>
#include <string_view>
#include <type_traits>

namespace eng {

/// a == b with ASCII letters compared without regard to case (the game's names and tags are ASCII).
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the usual case: the very name asked for
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && lower(a[i]) != lower(b[i])) return false;
  return true;
}

/// True when two values hold the very same bits (so +0 and -0 differ, and a NaN may equal itself): a kept input
/// counts as unchanged only when it would give the same result. For plain values without padding (glm vectors
/// and quaternions).
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>, "compares plain values");
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace eng
