#include "output/win32_output_file.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "output/output_error.h"
#include "output/temporary_output_name.h"
#include "output/win32_background_flush.h"
#include "output/win32_output_replacement.h"
#include "text/path_parts.h"
#include "text/utf8.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

// The runtime's own codes, beside the system's.
constexpr std::int32_t kOutputErrorDiskFull = 101;
constexpr std::int32_t kOutputErrorNotOpen = 103;

// Tags are drawn again while their name is taken; far more often than any
// folder could need.
constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void RaiseLastError() { throw OutputError(static_cast<std::int32_t>(GetLastError())); }

// Null: FlushFileBuffers, CloseHandle and SetDeletedWhenClosed themselves (a
// null pointer needs no dynamic initialisation, so a test may replace them
// from its own static initialisers).
Win32OutputFile::HandleFunction replacedFlush = nullptr;
Win32OutputFile::HandleFunction replacedCloseHandle = nullptr;
Win32OutputFile::MarkFunction replacedMarkForDeletion = nullptr;

// A tag for a temporary's name: different in every process and for every
// file (the name is made with CREATE_NEW, so a tag that is taken all the
// same only costs another draw).
std::uint32_t NextTag() {
  static std::atomic<std::uint32_t> counter{0};
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  std::uint64_t x = (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
                    static_cast<std::uint64_t>(now.QuadPart) ^ (static_cast<std::uint64_t>(counter++) << 52);
  // The mixing step of splitmix64: neighbouring inputs give unrelated tags.
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebu;
  x ^= x >> 31;
  return static_cast<std::uint32_t>(x);
}

// Marks the file to be deleted when its last handle closes, or keeps it again.
bool SetDeletedWhenClosed(HANDLE file, bool deleted) {
  if (replacedMarkForDeletion != nullptr) return replacedMarkForDeletion(file, deleted ? TRUE : FALSE) != FALSE;
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

std::string FolderText(std::wstring_view path) {
  return "\"" + Utf8FromUtf16(FolderOf(U16View(WithoutLongPathPrefix(path)))) + "\"";
}

// What the user is told when the folder refuses the temporary: the rights
// that writing a result in one step needs.
constexpr char kHowResultsAreWritten[] =
    "Vantorel writes each result under a temporary name beside it and puts it in place once it is complete, which "
    "needs the rights to create, write, rename and delete files in the folder.";

}  // namespace

std::unique_ptr<Win32OutputFile> Win32OutputFile::Create(std::wstring_view path) {
  std::wstring output = LongPathForm(path, kWidePathPlainLimit);
  if (CheckOutputPlace(output) == OutputPlace::kDevice) {
    // Owned from here: an allocation that fails below closes it.
    UniqueHandle handle(CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) RaiseLastError();
    const DWORD type = GetFileType(handle.get());
    if (type == FILE_TYPE_UNKNOWN) throw OutputError(kOutputErrorNoFileType);
    return std::unique_ptr<Win32OutputFile>(
        new Win32OutputFile(std::move(handle), std::move(output), {}, type, FILETIME{}, false));
  }

  // Said before anything is written: the file system would refuse the name
  // only when the finished file is put in place, with a misleading cause.
  const std::u16string_view name = FileNameOf(U16View(path));
  if (name.size() > kFolderEntryNameLimit) {
    throw OutputError(ERROR_FILENAME_EXCED_RANGE,
                      "The name \"" + Utf8FromUtf16(name) + "\" would have " + std::to_string(name.size()) +
                          " characters; a file name holds at most " + std::to_string(kFolderEntryNameLimit) + ".");
  }
  RemoveLeftoverTemporaries(output);
  for (int attempt = 0;; ++attempt) {
    std::wstring temporary = LongPathForm(WideView(TemporaryOutputPath(U16View(path), NextTag())), kWidePathPlainLimit);
    // Delete access, shared: the file is renamed into place while open.
    // Writing shared with the background flush's own handle, opened next.
    UniqueHandle handle(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS && attempt + 1 < kTemporaryNameAttempts) continue;
      if (error == ERROR_ACCESS_DENIED) {
        throw OutputError(ERROR_ACCESS_DENIED,
                          "No file can be made in the folder " + FolderText(output) + ". " + kHowResultsAreWritten);
      }
      throw OutputError(static_cast<std::int32_t>(error));
    }
    const DWORD type = GetFileType(handle.get());
    if (type == FILE_TYPE_UNKNOWN) throw OutputError(kOutputErrorNoFileType);
    // The time the file system gives the new file: the project is opened
    // just after it, and the file system's clock is the one that stamps the
    // project and its points file.
    FILETIME made{};
    if (!GetFileTime(handle.get(), &made, nullptr, nullptr) || (made.dwLowDateTime == 0 && made.dwHighDateTime == 0)) {
      GetSystemTimeAsFileTime(&made);
    }
    // Opened before the file is marked to vanish: a file marked so opens no
    // more.
    std::unique_ptr<Win32BackgroundFlush> background =
        type == FILE_TYPE_DISK ? Win32BackgroundFlush::Open(temporary) : nullptr;
    // A file system that cannot do this leaves a killed run's temporary for
    // the next conversion of the output to remove.
    const bool deletedWhenClosed = SetDeletedWhenClosed(handle.get(), true);
    if (!deletedWhenClosed && GetLastError() == ERROR_ACCESS_DENIED) {
      background.reset();
      RefuseFolderWithoutDeletion(std::move(handle), temporary);
    }
    auto file = std::unique_ptr<Win32OutputFile>(
        new Win32OutputFile(std::move(handle), std::move(temporary), std::move(output), type, made, deletedWhenClosed));
    file->background_ = std::move(background);
    return file;
  }
}

// A folder that lets files be created but not deleted (some shares): the
// temporary could be neither put in place (a rename needs the right to
// delete) nor removed after a failure, so every conversion would fail at its
// end and leave it. Said before anything is converted, in one error; the
// empty file goes where the system allows it.
void Win32OutputFile::RefuseFolderWithoutDeletion(UniqueHandle handle, const std::wstring& temporary) {
  handle.Reset();
  std::string detail = "The folder " + FolderText(temporary) +
                       " lets files be created but not deleted or renamed, so no result can be written there. " +
                       kHowResultsAreWritten;
  if (!DeleteFileW(temporary.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    detail += " An empty file \"" + Utf8FromUtf16(U16View(WithoutLongPathPrefix(temporary))) +
              "\" was left behind; delete it when you can.";
  }
  throw OutputError(ERROR_ACCESS_DENIED, std::move(detail));
}

Win32OutputFile::Win32OutputFile(UniqueHandle handle, std::wstring systemPath, std::wstring output, DWORD type,
                                 FILETIME made, bool deletedWhenClosed)
    : handle_(std::move(handle)),
      systemPath_(std::move(systemPath)),
      output_(std::move(output)),
      made_(made),
      deletedWhenClosed_(deletedWhenClosed),
      characterDevice_(type == FILE_TYPE_CHAR),
      diskFile_(type == FILE_TYPE_DISK) {
  text_.emplace(static_cast<ByteSink&>(*this));
}

Win32OutputFile::~Win32OutputFile() {
  if (state_ == State::kOpen || state_ == State::kUnplaced) Abandon();
}

void Win32OutputFile::ReplaceFlushForTests(HandleFunction flush) noexcept { replacedFlush = flush; }
void Win32OutputFile::ReplaceCloseHandleForTests(HandleFunction close) noexcept { replacedCloseHandle = close; }
void Win32OutputFile::ReplaceMarkForDeletionForTests(MarkFunction mark) noexcept { replacedMarkForDeletion = mark; }

std::u16string Win32OutputFile::PathWritten() const { return U16FromWide(WithoutLongPathPrefix(systemPath_)); }

void Win32OutputFile::WriteBlock(const char* data, std::size_t size) {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  DWORD written = 0;
  if (!WriteFile(handle_.get(), data, static_cast<DWORD>(size), &written, nullptr)) RaiseLastError();
  // A write that succeeds with fewer bytes means the medium is full, and
  // GetLastError holds nothing for it: the runtime's own "disk full" code.
  if (written != size) throw OutputError(kOutputErrorDiskFull);
  if (background_ != nullptr) background_->Written(size);
}

void Win32OutputFile::EndBackgroundFlush() {
  if (background_ == nullptr) return;
  const DWORD error = background_->Finish();
  background_.reset();
  if (error != 0) throw OutputError(static_cast<std::int32_t>(error));
}

bool Win32OutputFile::CloseOwnedHandle() noexcept {
  const BOOL closed = replacedCloseHandle != nullptr ? replacedCloseHandle(handle_.get()) : CloseHandle(handle_.get());
  handle_.release();  // closed or not, the handle is no longer ours
  return closed != FALSE;
}

void Win32OutputFile::Close() {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  text_->Flush();  // a failure leaves the handle open
  // A flush in the background that failed (a delayed write on a share)
  // fails the file as the last one would.
  EndBackgroundFlush();
  if (output_.empty()) {
    // A device: nothing to put in place.
    if (!CloseOwnedHandle()) {
      const DWORD error = GetLastError();
      state_ = State::kUnplaced;
      throw OutputError(static_cast<std::int32_t>(error));
    }
    state_ = State::kClosed;
    return;
  }
  // Written "before" its project was opened: a project or points file saved
  // during the conversion is newer than the output, and --update converts it
  // again.
  if (!SetFileTime(handle_.get(), nullptr, nullptr, &made_)) RaiseLastError();
  // The bytes reach the disk before the file takes the output's name: a
  // delayed write that fails (on a network share) fails here, and the output
  // keeps what it held.
  const BOOL flushed = replacedFlush != nullptr ? replacedFlush(handle_.get()) : FlushFileBuffers(handle_.get());
  if (!flushed) RaiseLastError();
  if (deletedWhenClosed_ && !SetDeletedWhenClosed(handle_.get(), false)) RaiseLastError();
  // Held from here until it is in place, so that another converter's
  // clean-up never takes it for a leftover (it removes only files nobody
  // holds).
  const UniqueHandle keeper(CreateFileW(systemPath_.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!keeper) RaiseLastError();
  state_ = State::kUnplaced;
  if (!CloseOwnedHandle()) RaiseLastError();
  ReplaceOutput(systemPath_, output_);
  state_ = State::kClosed;
}

AbandonResult Win32OutputFile::Abandon() noexcept {
  switch (state_) {
    case State::kOpen: {
      text_->Discard();
      // Its handle closed first: the file vanishes with the last one.
      if (background_ != nullptr) {
        background_->Finish();
        background_.reset();
      }
      // Emptied through the handle first: if the file cannot be deleted,
      // what stays is an empty file.
      bool emptied = true;
      if (diskFile_) {
        const LARGE_INTEGER start{};
        emptied = SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) && SetEndOfFile(handle_.get());
      }
      CloseOwnedHandle();
      abandoned_ = Remove(emptied);
      break;
    }
    case State::kUnplaced:
      // The handle is gone: the file is deleted, or emptied, by name.
      abandoned_ = Remove(false);
      break;
    case State::kClosed:  // a complete file is kept
      return AbandonResult{.removed = false};
    case State::kAbandoned:
      break;
  }
  state_ = State::kAbandoned;
  return abandoned_;
}

AbandonResult Win32OutputFile::Remove(bool emptied) noexcept {
  if (!diskFile_) return {};  // a device: nothing was made that could be left
  // Gone already when it was marked to vanish with its last handle.
  if (DeleteFileW(systemPath_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return {};
  const auto code = static_cast<std::int32_t>(GetLastError());
  if (!emptied) {
    const UniqueHandle reopened(CreateFileW(systemPath_.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (reopened) emptied = true;
  }
  return {.removed = false, .code = code, .emptied = emptied};
}
