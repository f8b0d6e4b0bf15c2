// The output file over the Windows file API, run under Wine: the temporary it
// writes and the output it replaces, content and blocks, giving up, leftovers,
// the time stamp, long paths and the error codes of the usual failures.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "output/output_error.h"
#include "output/temporary_output_name.h"
#include "output/win32_background_flush.h"
#include "output/win32_output_file.h"
#include "tests/support/temporary_folder.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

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
  std::wstring PathOf(const std::wstring& name) const { return folder_ + L"\\" + name; }

  // Sharing deletion too: a temporary being written opens only so.
  static std::string ContentOf(const std::wstring& path) {
    const UniqueHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    if (!file) return "<missing>";
    std::string content(1 << 20, '\0');
    DWORD read = 0;
    ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    content.resize(read);
    return content;
  }

  static std::uint64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  static bool Exists(const std::wstring& path) {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  static void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    const UniqueHandle file(
        CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

  // The temporaries of `output` in its folder (whose names take only the
  // first part of a long output's name).
  static int Temporaries(const std::wstring& output) {
    const std::size_t nameStart = output.rfind(L'\\') + 1;
    const std::wstring stem(WideView(TemporaryNameStem(U16View(std::wstring_view(output).substr(nameStart)))));
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(
        FindFirstFileW(SystemPath(output.substr(0, nameStart) + stem + L".*.tmp").c_str(), &found));
    if (!search) return 0;
    int count = 0;
    do {
      ++count;
    } while (FindNextFileW(search.get(), &found));
    return count;
  }

  static std::uint64_t Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  }

  static std::uint64_t LastWrite(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data);
    return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  }

  static std::int32_t CreateError(const std::wstring& path) {
    try {
      Win32OutputFile::Create(path);
    } catch (const OutputError& error) {
      return error.code();
    }
    return 0;
  }

  const TemporaryFolder temporary_{"forms"};
  const std::wstring folder_ = temporary_.Path().wstring();
};

TEST_F(Win32OutputFileTest, TheBytesGoToATemporaryThatCloseMakesTheOutput) {
  const std::wstring path = PathOf(L"out.ctf");
  auto file = Win32OutputFile::Create(path);
  const std::wstring temporary = WideFromU16(file->PathWritten());
  EXPECT_EQ(temporary.rfind(path + L".", 0), 0u) << "beside the output: " << temporary;
  const std::string block(TextOutput::kBufferSize, 'x');
  file->Text().Write(block);
  file->Text().Write("Phases\t1");
  file->Text().EndLine();
  EXPECT_FALSE(Exists(path)) << "nothing under the output's name until it is complete";
  EXPECT_EQ(ContentOf(temporary).size(), TextOutput::kBufferSize);  // no flush per line
  file->Close();
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(ContentOf(path), block + "Phases\t1\r\n");
  EXPECT_EQ(Temporaries(path), 0);
}

TEST_F(Win32OutputFileTest, AnExistingOutputIsReplacedOnlyByACompleteFile) {
  const std::wstring path = PathOf(L"again.ctf");
  WriteFileBytes(path, "a longer first content");
  auto second = Win32OutputFile::Create(path);
  second->Text().Write(std::string(TextOutput::kBufferSize + 5, 's'));
  EXPECT_EQ(ContentOf(path), "a longer first content");
  second->Close();
  EXPECT_EQ(ContentOf(path), std::string(TextOutput::kBufferSize + 5, 's'));
}

// However the file is given up, abandoned or destroyed, what the output's
// name held stays and the temporary goes (a killed process's temporary goes
// with its handles: tests/faults).
TEST_F(Win32OutputFileTest, AGivenUpFileLeavesTheOutputAsItWas) {
  const std::wstring path = PathOf(L"kept.ctf");
  WriteFileBytes(path, "the earlier result");
  auto file = Win32OutputFile::Create(path);
  file->Text().Write(std::string(TextOutput::kBufferSize + 300, 'y'));
  const AbandonResult result = file->Abandon();
  EXPECT_TRUE(result.removed);
  EXPECT_EQ(ContentOf(path), "the earlier result");
  EXPECT_EQ(Temporaries(path), 0);

  const std::wstring dropped = PathOf(L"dropped.ctf");
  Win32OutputFile::Create(dropped)->Text().Write("never closed");
  EXPECT_FALSE(Exists(dropped));
  EXPECT_EQ(Temporaries(dropped), 0);
}

// A failure after the last byte is written (the flush or the close, as a
// delayed write failing on a network share) is an output error, and the
// output keeps what it held; Abandon then removes the temporary.
TEST_F(Win32OutputFileTest, AFailedFlushOrCloseLeavesTheOutputAsItWas) {
  static const auto failAfterClosing = [](HANDLE handle) -> BOOL {
    CloseHandle(handle);
    SetLastError(ERROR_UNEXP_NET_ERR);
    return FALSE;
  };
  static const auto failFlush = [](HANDLE) -> BOOL {
    SetLastError(ERROR_UNEXP_NET_ERR);
    return FALSE;
  };
  const struct {
    const char* what;
    void (*arrange)(Win32OutputFile::HandleFunction);
    Win32OutputFile::HandleFunction function;
    std::size_t size;  // written before the close
  } cases[] = {
      {"flush", Win32OutputFile::ReplaceFlushForTests, +failFlush, 100},
      {"close", Win32OutputFile::ReplaceCloseHandleForTests, +failAfterClosing, 100},
      // A file large enough to be flushed while it is written: the failure
      // may come before its end.
      {"flush in the background", Win32BackgroundFlush::ReplaceFlushForTests, +failFlush,
       Win32BackgroundFlush::kInterval + 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = PathOf(L"network.ctf");
    WriteFileBytes(path, "the earlier result");
    auto file = Win32OutputFile::Create(path);
    c.arrange(c.function);
    file->Text().Write(std::string(c.size, 'x'));
    std::int32_t code = 0;
    try {
      file->Close();
    } catch (const OutputError& error) {
      code = error.code();
    }
    c.arrange(nullptr);
    EXPECT_EQ(code, ERROR_UNEXP_NET_ERR);
    EXPECT_EQ(ContentOf(path), "the earlier result");
    EXPECT_TRUE(file->Abandon().removed);
    EXPECT_EQ(ContentOf(path), "the earlier result");
    EXPECT_EQ(Temporaries(path), 0);
  }
}

// What has reached a large file goes on to the disk while the file is
// written (through a handle of its own, so the writes never wait for it); a
// small file is flushed once, when it is closed.
TEST_F(Win32OutputFileTest, ALargeFileIsFlushedWhileItIsWritten) {
  static int flushes = 0;
  Win32BackgroundFlush::ReplaceFlushForTests([](HANDLE handle) -> BOOL {
    ++flushes;
    return FlushFileBuffers(handle);
  });
  const struct {
    std::size_t size;
    bool flushedWhileWritten;
  } cases[] = {{1000, false}, {2 * Win32BackgroundFlush::kInterval + 10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    flushes = 0;
    const std::wstring path = PathOf(L"large.ctf");
    auto file = Win32OutputFile::Create(path);
    const std::string megabyte(1u << 20, 'y');
    for (std::size_t left = c.size; left > 0; left -= std::min(left, megabyte.size()))
      file->Text().Write(std::string_view(megabyte).substr(0, std::min(left, megabyte.size())));
    file->Close();
    EXPECT_EQ(flushes > 0, c.flushedWhileWritten) << flushes;
    EXPECT_EQ(SizeOf(path), c.size);
    EXPECT_EQ(Temporaries(path), 0);
  }
  Win32BackgroundFlush::ReplaceFlushForTests(nullptr);
}

// The handle is owned from the moment CreateFileW answers: when the buffer
// cannot be made, it is closed, and the temporary with it.
TEST_F(Win32OutputFileTest, TheHandleIsClosedWhenTheBufferCannotBeMade) {
  const std::wstring path = PathOf(L"no-memory.ctf");
  g_failBufferAllocation = true;
  EXPECT_THROW(Win32OutputFile::Create(path), std::bad_alloc);
  g_failBufferAllocation = false;
  EXPECT_EQ(Temporaries(path), 0);
}

TEST_F(Win32OutputFileTest, PathsBeyondMaxPathWork) {
  const std::wstring sub = folder_ + L"\\" + std::wstring(150, L'd');
  ASSERT_TRUE(CreateDirectoryW(SystemPath(sub).c_str(), nullptr));
  const std::wstring path = sub + L"\\" + std::wstring(150, L'f') + L".ctf";
  ASSERT_GT(path.size(), 300u);
  auto file = Win32OutputFile::Create(path);
  file->Text().Write("long");
  file->Close();
  EXPECT_EQ(ContentOf(path), "long");
  EXPECT_EQ(Temporaries(path), 0);
  DeleteFileW(SystemPath(path).c_str());
  RemoveDirectoryW(SystemPath(sub).c_str());
}

// A folder entry's name holds at most 255 characters: an output whose name
// nearly fills them is written under a temporary that still fits, and what
// a power cut left of such an output is removed too (its path passes the
// plain-path limit where the output's does not).
TEST_F(Win32OutputFileTest, AnOutputWhoseNameNearlyFillsTheLimitIsWrittenAndItsLeftoversGo) {
  for (const std::size_t length : {242u, 243u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::wstring name = std::wstring(length - 4, L'n') + L".ctf";
    const std::wstring path = PathOf(name);
    const std::wstring stem(WideView(TemporaryNameStem(U16View(name))));
    ASSERT_LE(stem.size() + 13, kFolderEntryNameLimit);
    const std::wstring leftover = PathOf(stem + L".0000abcd.tmp");
    WriteFileBytes(leftover, "what a power cut left");
    ASSERT_TRUE(Exists(leftover));
    auto file = Win32OutputFile::Create(path);
    EXPECT_FALSE(Exists(leftover));
    file->Text().Write("a long name");
    file->Close();
    EXPECT_EQ(ContentOf(path), "a long name");
    EXPECT_EQ(Temporaries(path), 0);
  }
}

// Between the close of its own handle and the replacement, the complete
// temporary is held, so that another converter that starts the same output
// at that moment (and removes the leftovers nobody holds) leaves it alone.
TEST_F(Win32OutputFileTest, AnotherConverterStartingTheSameOutputMeanwhileLeavesTheCompleteFileAlone) {
  static std::wstring sameOutput;
  static std::unique_ptr<Win32OutputFile> other;
  sameOutput = PathOf(L"contested.ctf");
  WriteFileBytes(sameOutput, "the earlier result");
  static const auto closeThenStartAnother = [](HANDLE handle) -> BOOL {
    const BOOL closed = CloseHandle(handle);
    other = Win32OutputFile::Create(sameOutput);
    return closed;
  };
  auto file = Win32OutputFile::Create(sameOutput);
  file->Text().Write("complete");
  Win32OutputFile::ReplaceCloseHandleForTests(+closeThenStartAnother);
  std::int32_t code = 0;
  try {
    file->Close();
  } catch (const OutputError& error) {
    code = error.code();
  }
  Win32OutputFile::ReplaceCloseHandleForTests(nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ContentOf(sameOutput), "complete");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->Abandon().removed);
  other.reset();
  EXPECT_EQ(Temporaries(sameOutput), 0);
}

// A share that lets files be created but not deleted: the temporary could be
// neither put in place nor removed, so the folder is refused at once, in one
// error that says which right is missing, and nothing is left where the
// system allows it.
TEST_F(Win32OutputFileTest, AFolderThatRefusesDeletionIsRefusedAtOnceAndLeavesNothing) {
  const std::wstring path = PathOf(L"share.ctf");
  WriteFileBytes(path, "the earlier result");
  static const auto refuseDeletion = [](HANDLE, BOOL) -> BOOL {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  };
  Win32OutputFile::ReplaceMarkForDeletionForTests(+refuseDeletion);
  std::int32_t code = 0;
  std::string detail;
  try {
    Win32OutputFile::Create(path);
  } catch (const OutputError& error) {
    code = error.code();
    detail = error.detail();
  }
  Win32OutputFile::ReplaceMarkForDeletionForTests(nullptr);
  EXPECT_EQ(code, ERROR_ACCESS_DENIED);
  EXPECT_NE(detail.find("lets files be created but not deleted or renamed"), std::string::npos) << detail;
  EXPECT_NE(detail.find("rights to create, write, rename and delete files"), std::string::npos) << detail;
  EXPECT_EQ(detail.find("was left behind"), std::string::npos) << detail;
  EXPECT_EQ(ContentOf(path), "the earlier result");
  EXPECT_EQ(Temporaries(path), 0);
}

TEST_F(Win32OutputFileTest, CreateFailuresGiveTheSystemCode) {
  EXPECT_EQ(CreateError(folder_ + L"\\missing\\out.ctf"), ERROR_PATH_NOT_FOUND);  // 3
  EXPECT_EQ(CreateError(folder_), ERROR_ACCESS_DENIED);                           // 5: a folder in the way
  // A name longer than a folder entry holds (a long project's picture): said
  // before anything is made, as that.
  const std::wstring tooLong = PathOf(std::wstring(252, L'n') + L".ctf.png");
  EXPECT_EQ(CreateError(tooLong), ERROR_FILENAME_EXCED_RANGE);  // 206
  EXPECT_EQ(Temporaries(tooLong), 0);
  // A program that holds the output open keeps it from being replaced: 32,
  // before anything is written, also when it shares writing and deleting.
  const std::wstring held = PathOf(L"held.ctf");
  WriteFileBytes(held, "shown in a viewer");
  for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    const UniqueHandle reader(CreateFileW(held.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_EQ(CreateError(held), ERROR_SHARING_VIOLATION) << sharing;
  }
  EXPECT_EQ(ContentOf(held), "shown in a viewer");
  EXPECT_EQ(Temporaries(held), 0);
}

// A reader that opens the output while the conversion runs: the replacement
// waits a moment, then fails with 32, and the output keeps what it held.
TEST_F(Win32OutputFileTest, AReaderThatOpensTheOutputMeanwhileFailsTheClose) {
  const std::wstring path = PathOf(L"opened.ctf");
  WriteFileBytes(path, "the earlier result");
  auto file = Win32OutputFile::Create(path);
  file->Text().Write("the new result");
  std::int32_t code = 0;
  {
    const UniqueHandle reader(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    try {
      file->Close();
    } catch (const OutputError& error) {
      code = error.code();
    }
  }
  EXPECT_EQ(code, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ContentOf(path), "the earlier result");
  EXPECT_TRUE(file->Abandon().removed);
  EXPECT_EQ(Temporaries(path), 0);
}

// Two converters writing the same output at once each write a file of their
// own; each replaces the output in turn.
TEST_F(Win32OutputFileTest, TwoFilesForOneOutputAtOnce) {
  const std::wstring path = PathOf(L"twice.ctf");
  auto first = Win32OutputFile::Create(path);
  auto second = Win32OutputFile::Create(path);
  EXPECT_NE(first->PathWritten(), second->PathWritten());
  first->Text().Write("first");
  second->Text().Write("second");
  first->Close();
  EXPECT_EQ(ContentOf(path), "first");
  second->Close();
  EXPECT_EQ(ContentOf(path), "second");
  EXPECT_EQ(Temporaries(path), 0);
}

// What a run that was not given the time to clean up left (a power cut) goes
// with the next file made for the same output; a temporary another
// converter holds, and every other name, stay.
TEST_F(Win32OutputFileTest, LeftoversOfTheOutputGoUnlessHeld) {
  const std::wstring path = PathOf(L"map.ctf");
  const std::wstring leftover = PathOf(L"map.ctf.0000abcd.tmp"), upperCase = PathOf(L"MAP.CTF.0000ABCE.TMP"),
                     held = PathOf(L"map.ctf.1111abcd.tmp"), notATag = PathOf(L"map.ctf.backup.tmp"),
                     another = PathOf(L"map2.ctf.0000abcd.tmp"), output = PathOf(L"map.ctf.0000abcd.ctf");
  for (const std::wstring& name : {leftover, upperCase, held, notATag, another, output}) WriteFileBytes(name, "x");
  std::unique_ptr<Win32OutputFile> file;
  {
    const UniqueHandle converter(CreateFileW(held.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(converter);
    file = Win32OutputFile::Create(path);
    EXPECT_FALSE(Exists(leftover));
    EXPECT_FALSE(Exists(upperCase));
    for (const std::wstring& name : {held, notATag, another, output}) EXPECT_TRUE(Exists(name)) << name;
  }
  file->Close();
}

// The output's last write is the time its file was made, before the project
// is read: a project saved while it converts is newer than its output.
TEST_F(Win32OutputFileTest, TheOutputIsStampedWithTheTimeItsFileWasMade) {
  const std::wstring path = PathOf(L"stamped.ctf");
  const std::uint64_t before = Now();
  auto file = Win32OutputFile::Create(path);
  const std::uint64_t made = Now();
  Sleep(200);
  file->Text().Write("written later");
  file->Close();
  const std::uint64_t written = LastWrite(path);
  // File times come from a coarser clock than the system time: a margin of 20 ms.
  constexpr std::uint64_t kMargin = 20 * 10000;
  EXPECT_GE(written + kMargin, before);
  EXPECT_LE(written, made + kMargin);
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
