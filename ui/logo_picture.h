// The window's logo: a small orientation map, grains coloured by their
// orientation with dark boundaries, fading out towards rounded edges.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kLogoWidth = 271;
inline constexpr int kLogoHeight = 141;

// 0xAARRGGBB pixels, not premultiplied, row after row from the top.
std::vector<std::uint32_t> MakeLogoPixels();
