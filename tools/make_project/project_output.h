// Writes a synthetic map as a project file, with its points in the file or
// in a binary points file beside it.
#pragma once

#include <cstdint>
#include <string>

struct ProjectSettings {
  std::string path;
  std::int32_t cols = 100;
  std::int32_t rows = 80;
  std::int32_t phases = 1;
  std::uint64_t seed = 1;
  bool binary = false;
  double step = 0.5;
};

// Empty on success, otherwise the error naming the file.
std::string WriteProject(const ProjectSettings& settings);
