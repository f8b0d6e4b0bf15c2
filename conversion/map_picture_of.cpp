/*
 * Gathers a map's header and phases, then feeds its points to a picture and to figures counted
 * beside it. Picture() builds both from that description on first use, so the header and phases
 * must be told before BeginPoints. Prepare reads the picture without building it, so BeginPoints
 * must also come first. Points adds the prepared levels, and Finish joins the figures' text to the
 * picture's result.
 */
#include "conversion/map_picture_of.h"

#include <cmath>

#include "output/text_forms.h"
#include "vantorel_version.h"

MapPictureOf::MapPictureOf(std::u16string projectName, const AnsiCodePage& codePage) : codePage_(codePage) {
  map_.projectName = std::move(projectName);
}

void MapPictureOf::BeginMap(const MapHeader& header) {
  map_.xCells = header.xCells;
  map_.yCells = header.yCells;
  map_.xStep = header.xStep;
  map_.yStep = header.yStep;
}

void MapPictureOf::Phase(const CrySetRecord& phase) {
  map_.phases.push_back({.shortName = codePage_.ToUtf16(CopyNulTerminated(phase.ShortText, sizeof phase.ShortText)),
                         .laueCode = phase.Code1});
}

MapPicture& MapPictureOf::Picture() {
  if (picture_ == nullptr) {
    picture_ = std::make_unique<MapPicture>(map_);
    figures_ = std::make_unique<MapFigures>(map_);
  }
  return *picture_;
}

void MapPictureOf::BeginPoints() { Picture(); }

void MapPictureOf::Prepare(const PointValues* points, std::size_t count, PreparedPoint* prepared) const {
  const MapPicture& picture = *picture_;
  // The points of a grain often repeat its orientation exactly (a cleaned
  // map): the colour before it again.
  bool repeatable = false;  // whether `last` may be taken again
  std::int32_t lastPhase = 0;
  double lastPhi = 0;
  double lastPhi2 = 0;
  KeyLevels last;
  for (std::size_t i = 0; i < count; ++i) {
    const PointValues& point = points[i];
    // euler1 is not compared, only required to be finite: after phase 1 with angles (0.2, 0.5,
    // 0.3), a point of phase 1 with (0.9, 0.5, 0.3) takes the same levels.
    if (!repeatable || point.phase != lastPhase || point.euler2 != lastPhi || point.euler3 != lastPhi2 ||
        !std::isfinite(point.euler1)) {
      last = picture.OrientationLevels(point.phase, point.euler1, point.euler2, point.euler3);
      // Not a number equals nothing, so such a point is always computed.
      repeatable = std::isfinite(point.euler1);
      lastPhase = point.phase;
      lastPhi = point.euler2;
      lastPhi2 = point.euler3;
    }
    prepared[i] = last;
  }
}

void MapPictureOf::Points(const PointValues* points, const PreparedPoint* prepared, std::size_t count) {
  MapPicture& picture = Picture();
  for (std::size_t i = 0; i < count; ++i) {
    const PointValues& point = points[i];
    // Both receive the band contrast's low 8 bits, as the text line does: 300 counts as 44.
    picture.Add(point.phase, point.euler1, point.euler2, point.euler3, point.bandContrast & 0xFF, prepared[i]);
    figures_->Add(point.phase, point.bandContrast & 0xFF, point.mad);
  }
}

MapPictureResult MapPictureOf::Finish() {
  // Builds both objects if BeginPoints never ran; figures_ below relies on it.
  MapPictureResult result = Picture().Finish();
  result.figures = figures_->Text(VANTOREL_VERSION_TEXT);
  return result;
}
