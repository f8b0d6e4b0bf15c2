// A map's picture as a PNG file's bytes (Windows): the labels drawn onto the
// picture's own pixels with the system's text drawing (a plain sans-serif
// font of the layout's height), then the file written by the portable
// encoder (png_file.h) with the map's figures in a text chunk. Throws
// std::runtime_error naming the step and the system's code when the picture
// cannot be made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picture/map_picture.h"

std::string EncodePicturePng(MapPictureResult& picture);

// The width in pixels the system draws `text` in on one line, in the labels'
// font of the given height: what label_width.h's bound must cover (its
// tests).
std::int32_t DrawnLabelWidth(std::u16string_view text, std::int32_t fontHeight);
