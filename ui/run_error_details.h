// What the error box adds below a run's error text: the text alone (for
// example "Accès au fichier refusé.") names neither the file nor the code, and
// says nothing of an incomplete output that could not be removed.
#pragma once

#include <exception>
#include <string>
#include <string_view>

struct UnremovedOutput;

// For an OutputError raised while `project` was being converted: its output
// file and the system's error code, one per line (nothing for other errors:
// the run's own errors already name the project). Then, when `unremoved` is
// given, the sentence that says the incomplete output is still there.
std::wstring RunErrorDetails(const std::exception_ptr& error, std::u16string_view project,
                             const UnremovedOutput* unremoved);
