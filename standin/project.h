// An open project: what the project file says, ready to answer the library's
// calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standin/point_store.h"

namespace standin {

// Bytes to put at an offset of a record the caller hands in. Absent keys
// have no write, so the caller's bytes stay as they are.
struct FieldWrite {
  std::size_t offset = 0;
  std::string bytes;
};

struct Project {
  std::optional<std::int32_t> mode;
  std::optional<std::int32_t> xCells;
  std::optional<std::int32_t> yCells;
  std::optional<std::int32_t> phaseCount;
  // Tests only: the point at which the stand-in DLL crashes as a library
  // does on a damaged project.
  std::optional<std::int32_t> faultAtPoint;
  // Tests only: the file beside the project (its path as given to PrjOpen's
  // folder) whose existence keeps PrjOpen busy, as a slow library would be.
  std::optional<std::string> busyWhile;
  std::vector<FieldWrite> header;                          // into HeadRecord
  std::map<std::int32_t, std::vector<FieldWrite>> phases;  // into CrySetRecord, by phase number
  std::unique_ptr<PointStore> points;                      // never null
};

}  // namespace standin
