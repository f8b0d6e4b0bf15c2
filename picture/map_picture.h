// A map's picture, built while its points are converted: three panels side
// by side (band contrast in grey, the phases in their colours with a legend,
// the inverse pole figure colour of the sample's Z axis with the colour key
// of each Laue group present), under a title line naming the project, the
// grid, the step and each phase's share of the points.
//
//   MapPicture picture(map);            // the map's description
//   picture.Add(phase, phi1, Phi, phi2, bandContrast);   // each point, in file order
//   MapPictureResult result = picture.Finish();
//
// A point's orientation colour, the costly part, depends on the point alone:
// OrientationLevels may be called for many points on several threads at
// once, and its answer handed to Add with the point, in file order, on one
// thread.
//
// The points come row by row from row 0 (the top), column 0 (the left)
// first, as in the file. The picture holds its panels' pixels and one row of
// blocks of sums (block_row.h), never the map: its memory does not grow with
// the map beyond the panels' kPanelMaximum pixels a side (panel_geometry.h).
// Points beyond XCells x YCells are ignored; pixels no point reached (a map
// stopped early, or an empty one) show a light checkerboard.
//
// The result is the image (picture_image.h: BGR, top-down rows padded to 4
// bytes), the labels to draw on it (picture_label.h) and the font height the
// layout assumes (picture_layout.h), and the panels' rows already deflated
// for the PNG file: the rows of a panel are compressed on a thread of their
// own (row_deflater.h) in pieces of a fixed number of rows as the map's
// points finish them.
//
// The panels:
//   - band contrast: the value as a grey level (below 0 taken as 0, above
//     255 as 255), averaged over a block;
//   - phases: phase 0 (unindexed) black, phases 1 to the phase count each in
//     its colour (phase_palette.h), any other phase number grey; a block
//     shows its most frequent phase number, the smallest of equally frequent
//     ones;
//   - orientation: the colour of the sample's Z axis in the key of the
//     phase's Laue group (orientation_colour.h, computed by
//     fast_colour_key.h), averaged over a block; unindexed points black;
//     grey for a phase whose Laue code is not 1 to 11, a phase number outside
//     the list, or Euler angles that are not all finite numbers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/block_row.h"
#include "picture/fast_colour_key.h"
#include "picture/laue_group.h"
#include "picture/panel_geometry.h"
#include "picture/picture_image.h"
#include "picture/picture_label.h"
#include "picture/picture_layout.h"
#include "picture/png_file.h"
#include "picture/row_deflater.h"

struct PicturePhase {
  std::u16string shortName;   // the phase's short name (the caller converts it from the code page)
  std::int32_t laueCode = 0;  // the phase's Code1: 1 to 11 name its Laue group
};

struct MapDescription {
  std::int32_t xCells = 0;  // 0 or below (either): an empty map
  std::int32_t yCells = 0;
  double xStep = 0;
  double yStep = 0;
  std::u16string projectName;        // the project's file name, for the title
  std::vector<PicturePhase> phases;  // phase 1 first
};

struct MapPictureResult {
  PictureImage image;
  std::vector<PictureLabel> labels;
  std::int32_t fontHeight = kFontHeight;
  PictureLayout layout;  // where the panels and the rest are
  std::string figures;   // the map's figures for the file (map_figures.h), UTF-8; none when empty
  // The panels' rows deflated while the map was read (png_file.h), for the
  // file's encoder; rows that a label's box reaches are left out.
  std::vector<DeflatedRows> deflatedRows;
};

class MapPicture {
 public:
  explicit MapPicture(MapDescription map);
  MapPicture(const MapPicture&) = delete;
  MapPicture& operator=(const MapPicture&) = delete;
  ~MapPicture();

  // The next point: its phase (the library's whole answer), its Bunge Euler
  // angles in radians and its band contrast.
  void Add(std::int32_t phase, double phi1, double Phi, double phi2, std::int32_t bandContrast) {
    Add(phase, phi1, Phi, phi2, bandContrast, OrientationLevels(phase, phi1, Phi, phi2));
  }
  // The same with the point's orientation colour from OrientationLevels.
  void Add(std::int32_t phase, double phi1, double Phi, double phi2, std::int32_t bandContrast,
           const KeyLevels& orientation);

  // The orientation panel's colour of a point. Reads only what the
  // constructor made: safe on any thread, also while Add runs on another.
  KeyLevels OrientationLevels(std::int32_t phase, double phi1, double Phi, double phi2) const;

  // The picture of the points added; once (a second call throws
  // std::logic_error, points added after it are ignored).
  MapPictureResult Finish();

 private:
  struct PhaseSlot {
    std::optional<LaueGroup> group;
    const FastColourKey* key = nullptr;  // of its group: made with the picture
    std::uint64_t points = 0;
    Rgb colour;  // in the phase panel
  };

  Rgb PhasePanelColour(std::int32_t phase) const;
  // An enlarged point's squares in the three panels: band contrast, phase,
  // orientation.
  void FillPoint(std::int32_t column, std::int32_t row, const std::array<Rgb, 3>& colours);
  void DrawBlockRow();
  // The panels' first `rows` rows are final: hands them to the deflater in
  // pieces of kDeflatedPieceRows.
  void RowsFinal(std::int32_t rows);
  void Compose(MapPictureResult& result);

  MapDescription map_;
  PanelGeometry geometry_;
  std::int32_t titleLines_;  // the most the title can take, under which the panels sit
  PictureLayout layout_;     // the panels' places (those do not depend on what is drawn under them)
  PictureImage image_;
  BlockRow blocks_;                // where a block is more than a point
  std::vector<PhaseSlot> phases_;  // phase 1 at [0]
  std::array<std::unique_ptr<FastColourKey>, kLaueGroupCount> keys_;
  RowDeflater deflater_{image_};
  std::int32_t deflatedRows_ = 0;  // of the panels, handed to the deflater

  // Where the next point goes; where its row starts in each panel, when a
  // point is a pixel.
  std::array<std::size_t, 3> rowOffsets_{};
  std::int32_t column_ = 0;
  std::int32_t row_ = 0;
  std::int32_t blockColumn_ = 0;
  std::int32_t inBlockColumn_ = 0;
  std::int32_t inBlockRow_ = 0;
  std::int32_t blockRow_ = 0;

  std::uint64_t points_ = 0;
  std::uint64_t unindexedPoints_ = 0;
  std::uint64_t otherPhasePoints_ = 0;  // phase numbers outside 1 to the phase count
  std::uint64_t noKeyPoints_ = 0;       // grey in the orientation panel
  bool finished_ = false;
};
