// What else is made of a project in the same pass as its Channel Text File
// (its picture): told of the map once its header is read, of each phase,
// then of the points in the file's order, all on the run's thread and from
// the values the file is written from. A project that stops the run (mode 0
// or 1) or fails is told no more: its outputs are abandoned together.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/point_line.h"
#include "core/hkl5type.h"

struct MapHeader {
  std::int32_t xCells = 0;
  std::int32_t yCells = 0;
  double xStep = 0;
  double yStep = 0;
  std::int32_t phaseCount = 0;
};

class MapConsumer {
 public:
  virtual ~MapConsumer() = default;
  virtual void BeginMap(const MapHeader& header) = 0;
  virtual void Phase(const CrySetRecord& phase) = 0;
  // The next points, in file order (row 0 first, column 0 first).
  virtual void Points(const PointValues* points, std::size_t count) = 0;
};
