// Project files written for a test, in a folder of their own below the
// working directory (relative paths are plain 8-bit paths on every target).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/remove_tree.h"

// The example of docs/project-format.md.
inline constexpr std::string_view kExampleProject =
    "; a 3 x 2 map with one phase\n"
    "[Project]\n"
    "Mode=2\n"
    "XCells=3\n"
    "YCells=2\n"
    "\n"
    "[Header]\n"
    "Author=Sample author\n"
    "Mag=1500\n"
    "Coverage=100\n"
    "Device=0\n"
    "XStep=0.5\n"
    "YStep=0.25\n"
    "AcqE1=0\n"
    "AcqE2=0\n"
    "AcqE3=0\n"
    "KV=20\n"
    "TiltAngle=70\n"
    "TiltAxis=0\n"
    "\n"
    "[Phase1]\n"
    "ShortText=Iron bcc\n"
    "LongText=Ferrite\n"
    "A=2.87\n"
    "B=2.87\n"
    "C=2.87\n"
    "Alpha=90\n"
    "Beta=90\n"
    "Gamma=90\n"
    "Code1=11\n"
    "Code2=229\n"
    "\n"
    "[Points]\n"
    "1 8 0 0.5 0.25 1.0 0.42 120 150\n"
    "1 8 0 0.5 0.25 1.0 0.43 121 151\n"
    "1 7 0 0.6 0.30 1.1 0.51 110 140\n"
    "0 0 3 0 0 0 0 20 30\n"
    "1 9 0 2.1 0.70 0.2 0.38 130 160\n"
    "1 9 0 2.1 0.70 0.2 0.36 131 161\n";

// A folder named after the running test, emptied first.
inline std::string TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("standin_files/") + info->test_suite_name() + "." + info->name();
  for (char& c : name)
    if (c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*') c = '_';
  RemoveTree(name);
  std::filesystem::create_directories(name);
  return name + "/";
}

inline std::string WriteTestFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  EXPECT_NE(file, nullptr) << path;
  if (file != nullptr) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
  }
  return path;
}
