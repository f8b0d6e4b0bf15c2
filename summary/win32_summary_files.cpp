/*
 * Implements SummaryFiles with Windows calls. Reading and looking up answer a failure with
 * nullopt, while writing lets exceptions through. Times become text in one place, TimeText, so
 * file times and the current time look alike.
 */
#include "summary/win32_summary_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "output/win32_output_file.h"
#include "text/utf8.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

std::u16string TimeText(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
  return U16FromUtf8(text);
}

// The result is a temporary: its c_str() holds only until the end of the full expression that
// makes the system call.
std::wstring SystemPath(std::u16string_view path) { return LongPathForm(WideView(path), kWidePathPlainLimit); }

}  // namespace

std::optional<std::string> Win32SummaryFiles::ReadStart(std::u16string_view path, std::size_t size) {
  const UniqueHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return std::nullopt;
  // The buffer as large as the file (a cache's limit is far above its size).
  LARGE_INTEGER fileSize{};
  // A file of 10000 bytes asked for 32768 gets a buffer of 10001 and returns 10000 bytes;
  // PictureFiguresText takes a result shorter than it asked for as the file's end. An empty file
  // gives an empty string, not nullopt.
  if (GetFileSizeEx(file.get(), &fileSize) && static_cast<std::uint64_t>(fileSize.QuadPart) < size) {
    size = static_cast<std::size_t>(fileSize.QuadPart) + 1;  // one more: the caller sees where the file ends
  }
  std::string bytes(size, '\0');
  std::size_t filled = 0;
  while (filled < size) {
    DWORD read = 0;
    // ReadFile counts in a DWORD and may deliver less than asked, hence pieces of at most 1 MiB
    // until the buffer is full or a read gives 0 bytes.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - filled, 1u << 20));
    if (!ReadFile(file.get(), bytes.data() + filled, wanted, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    filled += read;
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<SummaryFiles::Facts> Win32SummaryFiles::FactsOf(std::u16string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A folder of that name counts as no file.
  if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  Facts facts;
  facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // The raw UTC file time, which a change of time zone leaves as it is, unlike `written`.
  facts.stamp =
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  SYSTEMTIME utc{}, local{};
  // Uses the daylight saving rule for the file's date, not today's. If it fails, `written` stays
  // empty and the other facts still count.
  if (FileTimeToSystemTime(&data.ftLastWriteTime, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    facts.written = TimeText(local);
  }
  return facts;
}

void Win32SummaryFiles::Write(std::u16string_view path, std::string_view bytes) {
  // Nothing is caught here, so WriteSummary's caller gets the exception with the path still in
  // `failedPath`.
  const std::unique_ptr<Win32OutputFile> file = Win32OutputFile::Create(WideView(path));
  file->Text().Write(bytes);
  file->Close();
}

std::u16string Win32SummaryFiles::LocalTime(std::uint64_t fileTime) {
  const FILETIME time{.dwLowDateTime = static_cast<DWORD>(fileTime),
                      .dwHighDateTime = static_cast<DWORD>(fileTime >> 32)};
  SYSTEMTIME utc{}, local{};
  // A value with the top bit set is no valid file time and gives an empty text.
  if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return {};
  return TimeText(local);
}

std::u16string Win32SummaryFiles::Now() {
  SYSTEMTIME time{};
  GetLocalTime(&time);
  return TimeText(time);
}
