#include "conversion/win32_ansi_code_page.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

int Length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// Flags 0 with a default-character report are refused by these code pages;
// their exactness is checked by converting back instead.
bool RefusesBestFitFlags(unsigned codePage) {
  return codePage == CP_UTF7 || codePage == CP_UTF8 || codePage == 42 || (codePage >= 50220 && codePage <= 50229) ||
         codePage == 52936 || codePage == 54936 || (codePage >= 57002 && codePage <= 57011);
}

std::string Convert(unsigned codePage, DWORD flags, std::u16string_view text, BOOL* usedDefault) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(codePage, flags, WideView(text).data(), Length(text.size()), nullptr, 0, nullptr,
                                       usedDefault);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, WideView(text).data(), Length(text.size()), bytes.data(), size, nullptr,
                      usedDefault);
  return bytes;
}

std::u16string ShortPathName(std::u16string_view path) {
  // A path of MAX_PATH characters or more reaches the file system only in its
  // long-path form.
  const std::wstring longPath = LongPathForm(WideView(path), MAX_PATH - 1);
  DWORD size = GetShortPathNameW(longPath.c_str(), nullptr, 0);
  while (size != 0) {
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetShortPathNameW(longPath.c_str(), buffer.data(), size);
    if (length == 0) break;
    if (length < size) {
      return U16FromWide(WithoutLongPathPrefix(std::wstring_view(buffer.data(), length)));
    }
    size = length;
  }
  return {};
}

}  // namespace

Win32AnsiCodePage::Win32AnsiCodePage() : codePage_(GetACP()) {}

std::string Win32AnsiCodePage::FromUtf16(std::u16string_view text) const {
  return Convert(codePage_, 0, text, nullptr);
}

std::u16string Win32AnsiCodePage::ToUtf16(std::string_view bytes) const {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(codePage_, 0, bytes.data(), Length(bytes.size()), nullptr, 0);
  if (size <= 0) return {};
  std::u16string text(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(codePage_, 0, bytes.data(), Length(bytes.size()), WideBuffer(text), size);
  return text;
}

std::optional<std::string> Win32AnsiCodePage::ExactForm(std::u16string_view text) const {
  if (text.empty()) return std::string();
  if (RefusesBestFitFlags(codePage_)) {
    std::string bytes = Convert(codePage_, 0, text, nullptr);
    if (bytes.empty() || ToUtf16(bytes) != text) return std::nullopt;
    return bytes;
  }
  BOOL usedDefault = FALSE;
  std::string bytes = Convert(codePage_, WC_NO_BEST_FIT_CHARS, text, &usedDefault);
  if (bytes.empty() || usedDefault) return std::nullopt;
  return bytes;
}

// The core library opens the 8-bit path with the system's 8-bit file calls,
// which take at most MAX_PATH - 1 characters: a longer path is handed over in
// its short form when that is short enough, else as it is (and the library
// reports whether it could open it).
std::optional<std::string> Win32AnsiCodePage::PathForOpening(std::u16string_view path) const {
  std::optional<std::string> exact = ExactForm(path);
  if (exact && exact->size() < MAX_PATH) return exact;
  const std::u16string shortPath = ShortPathName(path);
  if (!shortPath.empty()) {
    std::optional<std::string> exactShort = ExactForm(shortPath);
    if (exactShort && (!exact || exactShort->size() < MAX_PATH)) return exactShort;
  }
  return exact;
}
