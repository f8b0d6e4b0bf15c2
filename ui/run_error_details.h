// What the error box adds below an output error's text: the text alone (for
// example "Accès au fichier refusé.") names neither the file nor the code.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// For an OutputError raised while `project` was being converted: its output
// file and the system's error code, one per line. Empty for other errors
// (the run's own errors already name the project) or without a project.
std::wstring RunErrorDetails(const std::exception_ptr& error, std::u16string_view project);
