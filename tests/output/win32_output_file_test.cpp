// The output file over the Windows file API, run under Wine: content and
// blocks, abandoning, long paths and the error codes of the usual failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>

#include "output/output_error.h"
#include "output/win32_output_file.h"
#include "win32/win32_long_path.h"

// While set, an allocation of the output buffer's size fails, as it may when
// memory runs short.
static bool g_failBufferAllocation = false;

void* operator new[](std::size_t size) {
  if (g_failBufferAllocation && size == TextOutput::kBufferSize) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// The form in which the output file opens a path.
std::wstring SystemPath(const std::wstring& path) { return LongPathForm(path, kWidePathPlainLimit); }

class Win32OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"vantorel-forms-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    // Best effort: the folder is inside the test prefix anyway.
    for (const std::wstring& path : created_) DeleteFileW(SystemPath(path).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring PathOf(const std::wstring& name) {
    created_.push_back(folder_ + L"\\" + name);
    return created_.back();
  }

  static std::string ContentOf(const std::wstring& path) {
    HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string content(1 << 20, '\0');
    DWORD read = 0;
    ReadFile(h, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(h);
    content.resize(read);
    return content;
  }

  static bool Exists(const std::wstring& path) {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  static std::int32_t CreateError(const std::wstring& path) {
    try {
      Win32OutputFile::Create(path);
    } catch (const OutputError& error) {
      return error.code();
    }
    return 0;
  }

  std::wstring folder_;
  std::vector<std::wstring> created_;
};

TEST_F(Win32OutputFileTest, WholeBlocksReachTheDiskBeforeCloseAndEverythingAfter) {
  const std::wstring path = PathOf(L"out.ctf");
  auto file = Win32OutputFile::Create(path);
  const std::string block(TextOutput::kBufferSize, 'x');
  file->Text().Write(block);
  file->Text().Write("Phases\t1");
  file->Text().EndLine();
  EXPECT_EQ(ContentOf(path).size(), TextOutput::kBufferSize);  // no flush per line
  file->Close();
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(ContentOf(path), block + "Phases\t1\r\n");
}

TEST_F(Win32OutputFileTest, AnExistingFileIsEmptied) {
  const std::wstring path = PathOf(L"again.ctf");
  auto first = Win32OutputFile::Create(path);
  first->Text().Write("a longer first content");
  first->Close();
  auto second = Win32OutputFile::Create(path);
  second->Text().Write("short");
  second->Close();
  EXPECT_EQ(ContentOf(path), "short");
}

TEST_F(Win32OutputFileTest, AbandonAndDestructionDeleteTheFile) {
  const std::wstring abandoned = PathOf(L"abandoned.ctf");
  auto file = Win32OutputFile::Create(abandoned);
  file->Text().Write(std::string(TextOutput::kBufferSize + 300, 'y'));
  file->Abandon();
  EXPECT_FALSE(Exists(abandoned));

  const std::wstring dropped = PathOf(L"dropped.ctf");
  Win32OutputFile::Create(dropped)->Text().Write("never closed");
  EXPECT_FALSE(Exists(dropped));
}

// A viewer holds the file open with write sharing but without delete sharing:
// the file cannot be deleted, so it is left empty, and Abandon says so.
TEST_F(Win32OutputFileTest, AFileAReaderKeepsIsLeftEmptyAndReportedNotRemoved) {
  const std::wstring path = PathOf(L"held.ctf");
  auto file = Win32OutputFile::Create(path);
  HANDLE reader =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  file->Text().Write(std::string(TextOutput::kBufferSize + 300, 'y'));  // one block on the disk
  const AbandonResult result = file->Abandon();
  EXPECT_FALSE(result.removed);
  EXPECT_EQ(result.code, ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(result.emptied);
  EXPECT_EQ(GetFileSize(reader, nullptr), 0u);
  EXPECT_FALSE(file->IsOpen());
  const AbandonResult again = file->Abandon();
  EXPECT_EQ(again.removed, result.removed);
  EXPECT_EQ(again.code, result.code);
  CloseHandle(reader);
}

// A close that fails (as a delayed write failing on a network share does)
// gives the handle up: Close reports the code, and Abandon still removes the
// file, which the run counts as incomplete.
TEST_F(Win32OutputFileTest, AFailedCloseStillLetsTheFileBeRemoved) {
  static const auto failAfterClosing = [](HANDLE handle) -> BOOL {
    CloseHandle(handle);
    SetLastError(ERROR_UNEXP_NET_ERR);
    return FALSE;
  };
  const std::wstring path = PathOf(L"network.ctf");
  auto file = Win32OutputFile::Create(path);
  file->Text().Write("complete, but not closed");
  Win32OutputFile::ReplaceCloseHandleForTests(+failAfterClosing);
  std::int32_t code = 0;
  try {
    file->Close();
  } catch (const OutputError& error) {
    code = error.code();
  }
  Win32OutputFile::ReplaceCloseHandleForTests(nullptr);
  EXPECT_EQ(code, ERROR_UNEXP_NET_ERR);
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(file->Abandon().removed);
  EXPECT_FALSE(Exists(path));
}

// The handle is owned from the moment CreateFileW answers: when the buffer
// cannot be made, it is closed (the file can be opened without sharing).
TEST_F(Win32OutputFileTest, TheHandleIsClosedWhenTheBufferCannotBeMade) {
  const std::wstring path = PathOf(L"no-memory.ctf");
  g_failBufferAllocation = true;
  EXPECT_THROW(Win32OutputFile::Create(path), std::bad_alloc);
  g_failBufferAllocation = false;
  HANDLE alone = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "still open: " << GetLastError();
  if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
}

TEST_F(Win32OutputFileTest, PathsBeyondMaxPathWork) {
  const std::wstring sub = folder_ + L"\\" + std::wstring(150, L'd');
  ASSERT_TRUE(CreateDirectoryW(SystemPath(sub).c_str(), nullptr));
  const std::wstring path = sub + L"\\" + std::wstring(150, L'f') + L".ctf";
  created_.push_back(path);
  ASSERT_GT(path.size(), 300u);
  auto file = Win32OutputFile::Create(path);
  file->Text().Write("long");
  file->Close();
  EXPECT_EQ(ContentOf(path), "long");
  DeleteFileW(SystemPath(path).c_str());
  RemoveDirectoryW(SystemPath(sub).c_str());
}

TEST_F(Win32OutputFileTest, CreateFailuresGiveTheSystemCode) {
  EXPECT_EQ(CreateError(folder_ + L"\\missing\\out.ctf"), ERROR_PATH_NOT_FOUND);  // 3
  EXPECT_EQ(CreateError(folder_), ERROR_ACCESS_DENIED);                           // 5: a folder in the way
  const std::wstring busy = PathOf(L"busy.ctf");
  auto holder = Win32OutputFile::Create(busy);
  EXPECT_EQ(CreateError(busy), ERROR_SHARING_VIOLATION);  // 32
  holder->Close();
}

TEST_F(Win32OutputFileTest, CharacterDevices) {
  auto nullDevice = Win32OutputFile::Create(L"NUL");
  nullDevice->Text().Write("discarded");
  nullDevice->Text().EndLine();
  nullDevice->Close();

  // Every write operation reaches a character device at once, so a full
  // device fails on the write itself.
  auto full = Win32OutputFile::Create(L"Z:\\dev\\full");
  try {
    full->Text().Write("x");
    FAIL() << "writing to a full device succeeded";
  } catch (const OutputError& error) {
    EXPECT_EQ(error.code(), ERROR_DISK_FULL);  // 112
    EXPECT_STREQ(error.what(), "Erreur E/S 112");
  }
  full->Close();
}

}  // namespace
