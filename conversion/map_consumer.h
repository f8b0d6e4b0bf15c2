// What else is made of a project in the same pass as its Channel Text File
// (its picture): told of the map once its header is read, of each phase,
// then of the points in the file's order, from the values the file is
// written from. A project that stops the run (mode 0 or 1) or fails is told
// no more: its outputs are abandoned together.
//
// A point's costly part (its colour) depends on the point alone, so it is
// computed where its line is formatted, on any of the run's threads
// (Prepare); everything else happens on the run's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/point_line.h"
#include "core/hkl5type.h"
#include "picture/orientation_colour.h"

struct MapHeader {
  std::int32_t xCells = 0;
  std::int32_t yCells = 0;
  double xStep = 0;
  double yStep = 0;
  std::int32_t phaseCount = 0;
};

// What Prepare makes of a point.
using PreparedPoint = KeyLevels;

class MapConsumer {
 public:
  virtual ~MapConsumer() = default;
  virtual void BeginMap(const MapHeader& header) = 0;
  virtual void Phase(const CrySetRecord& phase) = 0;
  // Every phase is told; the points follow.
  virtual void BeginPoints() = 0;
  // What is made of each of `count` points apart from the others, into
  // `prepared`: on any thread, for several runs of points at once.
  virtual void Prepare(const PointValues* points, std::size_t count, PreparedPoint* prepared) const = 0;
  // The next points with what Prepare made of them, in file order (row 0
  // first, column 0 first), on the run's thread.
  virtual void Points(const PointValues* points, const PreparedPoint* prepared, std::size_t count) = 0;
};
