// What is wrong with a project file that cannot be read, as the run asks it
// before a conversion (RunHost::ProjectFileProblem), on Windows.
#pragma once

#include <string>
#include <string_view>

// A sentence naming the project: it does not exist, it is a folder, or the
// system's reason it cannot be opened for reading; empty when it can be.
std::string Win32ProjectFileProblem(std::u16string_view project);
