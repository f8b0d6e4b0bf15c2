#include "conversion/map_picture_of.h"

#include "output/text_forms.h"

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
  if (picture_ == nullptr) picture_ = std::make_unique<MapPicture>(map_);
  return *picture_;
}

void MapPictureOf::Points(const PointValues* points, std::size_t count) {
  MapPicture& picture = Picture();
  for (const PointValues* point = points; point != points + count; ++point) {
    picture.Add(point->phase, point->euler1, point->euler2, point->euler3, point->bandContrast & 0xFF);
  }
}

MapPictureResult MapPictureOf::Finish() { return Picture().Finish(); }
