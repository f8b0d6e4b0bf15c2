// The picture's pixels as Windows' bitmaps and imaging component take them:
// 24 bits a pixel in the order blue, green, red, rows from the top down,
// each row padded with zeros to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/orientation_colour.h"

struct PictureRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  std::int32_t right() const { return x + width; }
  std::int32_t bottom() const { return y + height; }
};

class PictureImage {
 public:
  PictureImage() = default;
  // White, width x height pixels (0 or more).
  PictureImage(std::int32_t width, std::int32_t height);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // Bytes from the start of a row to the next.
  std::int32_t stride() const { return stride_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Rows added at the bottom are white; rows taken away are gone.
  void SetHeight(std::int32_t height);
  // Room for rows up to `height` without moving the pixels.
  void Reserve(std::int32_t height);

  // The pixel's blue byte (green and red follow); (x, y) must be inside.
  std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y) { return &pixels_[Offset(x, y)]; }
  // Pixels outside the image are left alone (and read as white).
  void Set(std::int32_t x, std::int32_t y, Rgb colour);
  Rgb At(std::int32_t x, std::int32_t y) const;
  void Fill(const PictureRect& area, Rgb colour);
  // A line one pixel wide just outside the area.
  void Frame(const PictureRect& area, Rgb colour);

 private:
  std::size_t Offset(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_) + 3 * static_cast<std::size_t>(x);
  }
  bool Inside(std::int32_t x, std::int32_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  void WhiteRows(std::int32_t from, std::int32_t to);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};
