#pragma once
// The factory theme: the seed colour and palette a fresh installation starts with.

#include <algorithm>
#include <array>
#include <cstdint>

namespace qor {

inline constexpr std::uint32_t kFactoryPrimaryColor = 0xFF1976D2;
inline constexpr std::array<std::uint32_t, 7> kFactoryPrimaryColors = {0xFF795548, 0xFFD8C0C3, 0xFFFFFF00, 0xFFBBC9CC,
                                                                       0xFFABD397, 0xFF1976D2, 0xFF665390};

// True when the theme keeps the factory seed (or none), the factory palette element
// by element and the content scheme variant. Theme is any type with primaryColor
// (optional ARGB), primaryColors (ARGB list) and schemeVariant (an enumeration with
// a content value).
template <class Theme>
bool isFactoryTheme(const Theme& theme) {
  const auto argb = [](auto v) { return static_cast<std::uint32_t>(v); };
  const bool seed = !theme.primaryColor || argb(*theme.primaryColor) == kFactoryPrimaryColor;
  const bool palette = std::size(theme.primaryColors) == kFactoryPrimaryColors.size() &&
                       std::equal(std::begin(theme.primaryColors), std::end(theme.primaryColors),
                                  kFactoryPrimaryColors.begin(), [&](auto a, std::uint32_t b) { return argb(a) == b; });
  return seed && palette && theme.schemeVariant == decltype(theme.schemeVariant)::content;
}

}  // namespace qor
