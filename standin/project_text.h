// The text of a project file in the stand-in's format (docs/project-format.md),
// made section by section: one builder for the project generator and for
// the projects tests write.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace standin {

class ProjectText {
 public:
  enum class Spacing { kCompact, kBlankLineBetweenSections };
  explicit ProjectText(Spacing spacing = Spacing::kCompact) : spacing_(spacing) {}

  // "; text"
  ProjectText& Comment(std::string_view text) {
    text_.append("; ").append(text) += '\n';
    return *this;
  }
  // "[name]", after a blank line unless it is the first section or the
  // sections are compact.
  ProjectText& Section(std::string_view name) {
    if (spacing_ == Spacing::kBlankLineBetweenSections && sections_++ > 0) text_ += '\n';
    text_.append("[").append(name).append("]\n");
    return *this;
  }
  // "key=value"; a number in its shortest form that reads back as itself.
  ProjectText& Key(std::string_view key, std::string_view value) {
    text_.append(key).append("=").append(value) += '\n';
    return *this;
  }
  template <typename Number>
  requires std::is_arithmetic_v<Number> ProjectText& Key(std::string_view key, Number value) {
    return Key(key, std::string_view(Digits(value)));
  }
  // Any other line (a point line, several key lines at once), as given.
  ProjectText& Line(std::string_view line) {
    text_.append(line) += '\n';
    return *this;
  }

  const std::string& Text() const { return text_; }

  template <typename Number>
  static std::string Digits(Number value) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
  }

 private:
  Spacing spacing_;
  int sections_ = 0;
  std::string text_;
};

}  // namespace standin
