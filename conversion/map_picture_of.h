// A map's picture made in the same pass as its Channel Text File: the map
// consumer that feeds picture/MapPicture with the values the file is written
// from (the phase's whole number, the Euler angles in radians, the band
// contrast's low 8 bits), the phases' short names read in the system's code
// page; and the map's figures (picture/map_figures.h), counted in the same
// pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conversion/ansi_code_page.h"
#include "conversion/map_consumer.h"
#include "picture/map_figures.h"
#include "picture/map_picture.h"

class MapPictureOf final : public MapConsumer {
 public:
  MapPictureOf(std::u16string projectName, const AnsiCodePage& codePage);

  void BeginMap(const MapHeader& header) override;
  void Phase(const CrySetRecord& phase) override;
  void BeginPoints() override;
  void Prepare(const PointValues* points, std::size_t count, PreparedPoint* prepared) const override;
  void Points(const PointValues* points, const PreparedPoint* prepared, std::size_t count) override;

  // The picture of the points told, with their figures.
  MapPictureResult Finish();

 private:
  MapPicture& Picture();

  const AnsiCodePage& codePage_;
  MapDescription map_;
  std::unique_ptr<MapPicture> picture_;  // made once every phase is known
  std::unique_ptr<MapFigures> figures_;  // with the picture
};
