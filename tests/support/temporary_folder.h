// A folder of its own for the files a test writes, under the system's
// temporary folder: made empty, and removed with everything in it when the
// object goes.
#pragma once

#include <filesystem>
#include <string_view>

class TemporaryFolder {
 public:
  enum class Naming {
    kOwn,    // "vantorel-PURPOSE-PROCESS-N": no other folder, in this process or another, has it
    kFixed,  // "vantorel-PURPOSE": the same in a death test's child process, which makes it again
  };
  explicit TemporaryFolder(std::string_view purpose, Naming naming = Naming::kOwn);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
