// The error raised by every failed operation on an output file: the
// operating system's error code and the text shown to the user for it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The text for an error code (UTF-8), e.g. "Accès au fichier refusé" for 5
// and "Erreur E/S 112" for a code without a text of its own.
std::string OutputErrorText(std::int32_t code);

class OutputError : public std::runtime_error {
 public:
  explicit OutputError(std::int32_t code) : std::runtime_error(OutputErrorText(code)), code_(code) {}
  // With a sentence that says what the code means here (UTF-8), shown after
  // the code's text: "The folder ... lets files be created but not deleted".
  OutputError(std::int32_t code, std::string detail)
      : std::runtime_error(OutputErrorText(code)), code_(code), detail_(std::move(detail)) {}
  std::int32_t code() const noexcept { return code_; }
  const std::string& detail() const noexcept { return detail_; }

 private:
  std::int32_t code_;
  std::string detail_;
};

// Code given when a created handle has no file type.
inline constexpr std::int32_t kOutputErrorNoFileType = 105;
