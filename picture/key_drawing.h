// A Laue group's colour key as the picture shows it: the group's sector
// (key_sector.h) in the stereographic projection of the upper hemisphere,
// c1 -> c2 pointing right and the azimuth growing counterclockwise, each
// pixel in the exact key's colour at that place, a dark outline, the
// corners' labels beside them and a caption above.
#pragma once

#include <string>
#include <vector>

#include "picture/laue_group.h"
#include "picture/picture_image.h"
#include "picture/picture_label.h"

// Draws into the cell (kKeyCellWidth wide, kKeyCellHeight high and a line
// more for each caption line after the first, picture_layout.h) and adds the
// caption's and the corners' labels. A corner's label that would run into
// another moves beside it along its line, or to the corner's other side.
void DrawColourKey(LaueGroup group, const std::vector<std::u16string>& captionLines, const PictureRect& cell,
                   PictureImage& image, std::vector<PictureLabel>& labels);
