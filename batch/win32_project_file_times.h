// What `vantorel-cli --update` compares, read from the file system (Windows):
// the creation and last-write times of the project, its output and its
// points file, the output's size and whether it is a folder.
#pragma once

#include <string_view>

#include "batch/up_to_date.h"

ProjectFileTimes ReadProjectFileTimes(std::u16string_view project, std::u16string_view output);
