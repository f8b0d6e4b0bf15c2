// Reads and checks a whole project file (and its binary points file).
#pragma once

#include <memory>
#include <string>

#include "standin/project.h"

namespace standin {

struct ReadResult {
  std::unique_ptr<Project> project;  // null when the file is invalid
  std::string error;                 // names the file, the line and the cause
};

// `path` is an 8-bit path, opened as it is.
ReadResult ReadProjectFile(const std::string& path);

}  // namespace standin
