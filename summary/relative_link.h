// Links from a summary page to the files it shows: relative to the page's
// folder where both are on one drive or share, else an absolute file://
// URL; every name percent-encoded as UTF-8, so that spaces, `#`, `%`, `&`
// and names beyond ASCII reach the browser as the names they are.
#pragma once

#include <string>
#include <string_view>

// The URL of `target` (a full Windows path: "C:\a\b.ctf", "\\server\share\b.ctf",
// or either in the long-path form "\\?\...") from a page in `pageFolder`.
// Folders are compared by the Latin case rule (text/latin_case.h): where the
// system would call two names the same that this rule does not, the link
// goes up and down again through the same folder, which still finds it.
std::string RelativeLink(std::u16string_view pageFolder, std::u16string_view target);

// The path as it is shown: without the long-path form's prefix
// ("\\?\C:\a" is shown "C:\a", "\\?\UNC\server\share" "\\server\share").
std::u16string ShownPath(std::u16string_view path);
