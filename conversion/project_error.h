// An error that ends the conversion run on one project for a reason other
// than the output file: the project cannot be opened, its path cannot be
// handed to the core library, its map size is impossible, or its output would
// overwrite it. The text names the project.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class ProjectError : public std::runtime_error {
 public:
  // `what` is UTF-8 and already names the project.
  ProjectError(std::u16string_view project, const std::string& what) : std::runtime_error(what), project_(project) {}
  const std::u16string& project() const noexcept { return project_; }

 private:
  std::u16string project_;
};

// The core library answered no project for the path.
class ProjectOpenError : public ProjectError {
 public:
  using ProjectError::ProjectError;
};
