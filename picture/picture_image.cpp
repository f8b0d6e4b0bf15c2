/*
 * Keeps the picture in one byte buffer and draws on it. The width fixes the stride, so SetHeight
 * can add or cut rows at the bottom while the remaining rows keep their offsets. Frame draws
 * through Fill, which clips to the image, so a frame may reach past the edges.
 */
#include "picture/picture_image.h"

#include <algorithm>
#include <cstring>

// A width of 3 has 9 colour bytes and a stride of 12. height_ is still 0 here, so SetHeight
// whitens every row.
PictureImage::PictureImage(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)), stride_((3 * std::max(width, 0) + 3) / 4 * 4) {
  SetHeight(height);
}

void PictureImage::SetHeight(std::int32_t height) {
  height = std::max(height, 0);
  const std::int32_t before = height_;
  pixels_.resize(static_cast<std::size_t>(height) * static_cast<std::size_t>(stride_));
  height_ = height;
  // resize fills new bytes with 0, which would show as black; rows kept from before are not
  // touched.
  if (height > before) WhiteRows(before, height);
}

void PictureImage::Reserve(std::int32_t height) {
  pixels_.reserve(static_cast<std::size_t>(std::max(height, 0)) * static_cast<std::size_t>(stride_));
}

void PictureImage::WhiteRows(std::int32_t from, std::int32_t to) {
  if (stride_ == 0) return;  // no pixels in a row
  for (std::int32_t y = from; y < to; ++y) {
    std::uint8_t* row = &pixels_[Offset(0, y)];
    std::memset(row, 255, 3 * static_cast<std::size_t>(width_));
    std::memset(row + 3 * width_, 0, static_cast<std::size_t>(stride_ - 3 * width_));
  }
}

void PictureImage::Set(std::int32_t x, std::int32_t y, Rgb colour) {
  if (!Inside(x, y)) return;
  std::uint8_t* pixel = &pixels_[Offset(x, y)];
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
}

Rgb PictureImage::At(std::int32_t x, std::int32_t y) const {
  if (!Inside(x, y)) return {255, 255, 255};
  const std::uint8_t* pixel = &pixels_[Offset(x, y)];
  return {pixel[2], pixel[1], pixel[0]};
}

void PictureImage::Fill(const PictureRect& area, Rgb colour) {
  // Clipped once, so that the loops need no test for each pixel: x = -2 with width 5 paints
  // columns 0 to 2.
  const std::int32_t left = std::max(area.x, 0), right = std::min(area.right(), width_);
  const std::int32_t top = std::max(area.y, 0), bottom = std::min(area.bottom(), height_);
  for (std::int32_t y = top; y < bottom; ++y) {
    std::uint8_t* pixel = &pixels_[Offset(left, y)];
    for (std::int32_t x = left; x < right; ++x, pixel += 3) {
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
    }
  }
}

// The top and bottom lines include the corners and the side lines do not, so the four meet without
// overlapping. An area at x = 5, 10 wide, gets its sides in columns 4 and 15.
void PictureImage::Frame(const PictureRect& area, Rgb colour) {
  Fill({area.x - 1, area.y - 1, area.width + 2, 1}, colour);
  Fill({area.x - 1, area.bottom(), area.width + 2, 1}, colour);
  Fill({area.x - 1, area.y, 1, area.height}, colour);
  Fill({area.right(), area.y, 1, area.height}, colour);
}
