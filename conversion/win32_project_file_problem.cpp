#include "conversion/win32_project_file_problem.h"

#include <windows.h>

#include "text/decimal_utf16.h"
#include "text/utf8.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

std::string Win32ProjectFileProblem(std::u16string_view project) {
  const std::wstring path = LongPathForm(WideView(project), kWidePathPlainLimit);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Built by appending: GCC 12 warns wrongly of overlapping copies in a long
  // chain of "text" + string.
  std::string text = "The project ";
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    text.append("\"").append(Utf8FromUtf16(project)).append("\" is a folder, not a project file.");
    return text;
  }
  // Opened as the core library will open it, sharing everything: only what
  // keeps any reader out is a problem here.
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return {};
  const DWORD code = GetLastError();
  text.append("file \"").append(Utf8FromUtf16(project)).append("\" ");
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return text.append("does not exist.");
  std::u16string reason = SystemMessage(code);
  while (!reason.empty() && (reason.back() == u'.' || reason.back() == u' ')) reason.pop_back();
  return text.append("cannot be read: ")
      .append(Utf8FromUtf16(reason))
      .append(" (code ")
      .append(Utf8FromUtf16(DecimalUtf16(code)))
      .append(").");
}
