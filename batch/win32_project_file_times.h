// The times `vantorel-cli --update` compares, read from the file system
// (Windows): the project's, its output's and its points file's last writes.
#pragma once

#include <string_view>

#include "batch/up_to_date.h"

ProjectFileTimes ReadProjectFileTimes(std::u16string_view project, std::u16string_view output);
