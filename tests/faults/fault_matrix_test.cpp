// The fault matrix: each fault met in the middle of a queue of three (a good
// project, the faulty entry, a good project), through the main window's run
// and through the console converter. For each: the error shown (code and
// text), the queue and count afterwards, the faulty entry's output as it was
// before (byte for byte) and no incomplete file left, earlier outputs intact,
// and a second run (in the same window, after the cause is removed) that
// converts what is left: no handle stayed open.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/remove_tree.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"
#include "tests/support/wine_paths.h"
#include "ui/winui/error_display.h"
#include "win32/win32_handle.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::wstring>;

constexpr long long kCells = 3 * 2;  // the fixture's projects are 3 x 2 maps

enum class Ending {
  Error,          // the run ends with an error; the entry stays first
  StoppedOnMode,  // a project of mode 0 or 1 ends the run normally
  Converted,      // not a fault after all: every project is converted
};

// Runs its function when it goes (unless moved from): what a fault's set-up
// did outside the test's folder, or what keeps the folder from going, is
// undone whether the test passed or not.
class Undo {
 public:
  Undo() = default;
  explicit Undo(std::function<void()> undo) : undo_(std::move(undo)) {}
  Undo(Undo&& other) noexcept : undo_(std::exchange(other.undo_, nullptr)) {}
  Undo& operator=(Undo&& other) noexcept {
    Run();
    undo_ = std::exchange(other.undo_, nullptr);
    return *this;
  }
  ~Undo() { Run(); }

 private:
  void Run() {
    if (undo_) std::exchange(undo_, nullptr)();
  }
  std::function<void()> undo_;
};

// What a fault's set-up leaves for the run and for the checks after it.
struct Arranged {
  std::wstring entry;                  // the queue's middle entry
  std::function<void()> checkFiles;    // the files the fault involves, after the run
  std::function<void()> mend = [] {};  // removes the cause
  bool entryStaysQueued = true;        // false: the entry must leave the queue to mend
  Undo cleanup{};                      // undoes what a failed test left (before the folder goes)
  std::string skip{};                  // why this fault cannot be made here
  long long cells = kCells;            // of the entry's map
  bool closeFails = false;             // the console converter's build with failing_close.cpp
};

struct FaultCase {
  const char* name;
  std::function<Arranged(const ProjectFolder&)> arrange;
  Ending ending;
  std::int32_t code;                                      // of an output error; 0 for a project error
  std::function<std::wstring(const std::wstring&)> text;  // the error's text, for the entry
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

std::wstring Constant(const wchar_t* text, const std::wstring&) { return text; }

std::wstring CannotOpen(const std::wstring& entry) {
  return L"The core library cannot open the project \"" + entry +
         L"\": it is not a project file the library can read, or a file it keeps beside it (its points file, for "
         L"example) is missing or cannot be read.";
}

std::wstring DoesNotExist(const std::wstring& entry) { return L"The project file \"" + entry + L"\" does not exist."; }

std::wstring IsAFolder(const std::wstring& entry) {
  return L"The project \"" + entry + L"\" is a folder, not a project file.";
}

std::wstring ItIsTheProject(const std::wstring& entry) {
  return L"The output file of the project \"" + entry + L"\" would be the project itself; it is not converted.";
}

void ExpectAbsent(const fs::path& path) { EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path; }

void ExpectContent(const fs::path& path, const std::string& bytes) { EXPECT_EQ(ReadBytes(path), bytes) << path; }

// The output an earlier conversion left, which a failed one must keep.
constexpr char kEarlierResult[] = "an earlier result";

Arranged KeepsTheEarlierResult(const std::wstring& entry) {
  const fs::path output = OutputOf(entry);
  WriteBytes(output, kEarlierResult);
  return Arranged{entry, [output] { ExpectContent(output, kEarlierResult); }};
}

// A project whose phase lines fill more than one block of the output, then
// fail: one of XCells and YCells is negative.
std::string FailsAfterTheFirstBlock() {
  return "[Project]\nMode=2\nXCells=-3\nYCells=2\nPhaseCount=3000\n[Header]\nAuthor=Fails\n";
}

std::wstring NegativeMap(const std::wstring& entry) {
  return L"The project \"" + entry + L"\" has a map of -6 points (one of XCells and YCells is negative).";
}

// The faulty entry "b.cpr" written as a good project, once the cause is gone.
void WriteGood(const std::wstring& entry) { WriteBytes(entry, ProjectText(2, 3, 2, "Mended")); }

// A project whose name is its own output's: it must come through untouched,
// and it leaves the queue with the error's mending (deleted by the user).
Arranged QueuedProjectNamedLikeItsOutput(const ProjectFolder& folder, const wchar_t* name) {
  const std::wstring entry = folder.WriteProject(name, 2, 3, 2);
  const std::string before = ReadBytes(entry);
  Arranged arranged{entry, [entry, before] { ExpectContent(entry, before); }};
  arranged.entryStaysQueued = false;
  return arranged;
}

// --- How each fault is made: the arrangement of the table's rows below

// The project's folder was removed after it was queued.
Arranged ArrangeOutputFolderMissing(const ProjectFolder& folder) {
  const fs::path gone = folder.Path() / L"gone";
  const std::wstring entry = (gone / L"b.cpr").wstring();
  return Arranged{entry, [gone] { ExpectAbsent(gone); },
                  [gone, entry] { fs::create_directory(gone), WriteGood(entry); }};
}

Arranged ArrangeFolderWhereTheOutputGoes(const ProjectFolder& folder) {
  const std::wstring entry = folder.WriteProject(L"b.cpr", 2, 3, 2);
  fs::create_directory(OutputOf(entry));
  fs::path output = OutputOf(entry);
  return Arranged{entry, [output] { EXPECT_TRUE(fs::is_directory(output)); }, [output] { fs::remove(output); }};
}

// Another program holds the earlier output open with the given access and
// sharing; mending closes it.
Arranged OutputHeldElsewhere(const ProjectFolder& folder, DWORD access, DWORD sharing) {
  Arranged arranged = KeepsTheEarlierResult(folder.WriteProject(L"b.cpr", 2, 3, 2));
  // Shared by the copies of `mend`: closed by it, or with the last copy.
  auto holder = std::make_shared<std::optional<UniqueHandle>>(
      std::in_place,
      CreateFileW(OutputOf(arranged.entry).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(**holder);
  arranged.mend = [holder] { holder->reset(); };
  return arranged;
}

// Another program writes it and lets others only read it.
Arranged ArrangeOutputOpenForWritingElsewhere(const ProjectFolder& folder) {
  return OutputHeldElsewhere(folder, GENERIC_WRITE, FILE_SHARE_READ);
}

// A viewer shows the earlier result and shares writing but not deleting: the
// output cannot be replaced, so nothing is converted and it stays as it is.
Arranged ArrangeOutputHeldByAReader(const ProjectFolder& folder) {
  return OutputHeldElsewhere(folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

// Only a user without the right to ignore it meets it: a read-only file
// opens for writing as root. read_only_output.sh runs this case as
// another user when the tests run as root.
Arranged ArrangeReadOnlyOutput(const ProjectFolder& folder) {
  Arranged arranged = KeepsTheEarlierResult(folder.WriteProject(L"b.cpr", 2, 3, 2));
  const fs::path output = OutputOf(arranged.entry);
  SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_READONLY);
  arranged.mend = [output] { SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL); };
  const UniqueHandle probe(CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
  if (probe) arranged.skip = "this user may write a read-only file (root): see fault_test.read_only_output";
  arranged.cleanup = Undo([output] { SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL); });
  return arranged;
}

// The output is a link to a device that refuses every write.
Arranged ArrangeDiskFullWhileWriting(const ProjectFolder& folder) {
  const std::wstring entry = folder.WriteProject(L"b.cpr", 2, 3, 2);
  const fs::path output = OutputOf(entry);
  EXPECT_TRUE(MakeUnixSymlink(output, "/dev/full"));
  Arranged arranged{entry, [output] { EXPECT_TRUE(HasEntry(output)) << "the link is left alone"; },
                    [output] { EXPECT_TRUE(RemoveUnixSymlink(output)); }};
  arranged.cleanup = Undo([output] {
    if (HasEntry(output)) RemoveUnixSymlink(output);
  });
  return arranged;
}

// A small file system of its own (small_disk.sh mounts one and names it
// in VANTOREL_SMALL_DISK), nearly filled: the first blocks of the
// output reach it, a later one does not. The block that no longer fits is written in part, without an error
// code (as Wine does on Linux): the runtime's own "disk full".
Arranged ArrangeDiskFillsUpWhileWriting(const ProjectFolder&) {
  Arranged arranged{};
  arranged.checkFiles = [] {};
  const char* disk = std::getenv("VANTOREL_SMALL_DISK");
  if (disk == nullptr || *disk == '\0') {
    arranged.skip = "needs a small file system of its own: see fault_test.small_disk";
    return arranged;
  }
  const fs::path folder = WindowsPathOfUnix(disk) / ("run-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  const fs::path entry = folder / L"b.cpr", filler = folder / L"filler";
  arranged.entry = entry.wstring();
  arranged.cells = 100 * 100;  // more than half a megabyte of text
  WriteBytes(entry, ProjectText(2, 100, 100, "Big"));
  ULARGE_INTEGER free{};
  GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr);
  const unsigned long long room = 100 * 1024;  // room for the first blocks only
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string chunk(64 * 1024, '\0');
    for (unsigned long long left = free.QuadPart > room ? free.QuadPart - room : 0; left > 0;) {
      const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(left, chunk.size()));
      out.write(chunk.data(), static_cast<std::streamsize>(n));
      left -= n;
    }
  }
  arranged.checkFiles = [entry] { ExpectAbsent(OutputOf(entry.wstring())); };
  arranged.mend = [filler] { fs::remove(filler); };
  arranged.cleanup = Undo([folder] { RemoveTree(folder); });
  return arranged;
}

// A project that fails after the first block of its output was written: the
// earlier output stays as it was.
Arranged ArrangeFailureAfterTheFirstBlock(const ProjectFolder& folder) {
  const std::wstring entry = (folder.Path() / L"b.cpr").wstring();
  WriteBytes(entry, FailsAfterTheFirstBlock());
  Arranged arranged = KeepsTheEarlierResult(entry);
  arranged.mend = [entry] { WriteGood(entry); };
  return arranged;
}

// The project's points file is missing: the earlier output stays as it was.
Arranged ArrangePointsFileMissing(const ProjectFolder& folder) {
  const std::wstring entry = (folder.Path() / L"b.cpr").wstring();
  WriteBytes(entry, "[Project]\nMode=2\nXCells=3\nYCells=2\n[Points]\nFile=b.bin\n");
  Arranged arranged = KeepsTheEarlierResult(entry);
  arranged.mend = [entry] { WriteGood(entry); };
  return arranged;
}

// As a delayed write failing on a network share: the output is removed all
// the same.
Arranged ArrangeCloseFails(const ProjectFolder& folder) {
  Arranged arranged = KeepsTheEarlierResult(folder.WriteProject(L"b.cpr", 2, 3, 2));
  const fs::path marker = OutputOf(arranged.entry).wstring() + L".close-fails";
  WriteBytes(marker, "");
  arranged.mend = [marker] { fs::remove(marker); };
  arranged.closeFails = true;
  return arranged;
}

Arranged ArrangeProjectMissing(const ProjectFolder& folder) {
  const std::wstring entry = (folder.Path() / L"b.cpr").wstring();
  Arranged arranged = KeepsTheEarlierResult(entry);
  arranged.mend = [entry] { WriteGood(entry); };
  return arranged;
}

Arranged ArrangeProjectInvalid(const ProjectFolder& folder) {
  const std::wstring entry = (folder.Path() / L"b.cpr").wstring();
  WriteBytes(entry, "[Project]\nMode=2\nXCells=three\n");
  return Arranged{entry, [entry] { ExpectAbsent(OutputOf(entry)); }, [entry] { WriteGood(entry); }};
}

Arranged ArrangeProjectIsAFolder(const ProjectFolder& folder) {
  const std::wstring entry = (folder.Path() / L"b.cpr").wstring();
  fs::create_directory(entry);
  return Arranged{entry, [entry] { ExpectAbsent(OutputOf(entry)); }, [entry] { fs::remove(entry), WriteGood(entry); }};
}

Arranged ArrangeProjectOfMode1(const ProjectFolder& folder) {
  return KeepsTheEarlierResult(folder.WriteProject(L"b.cpr", 1, 3, 2));
}

Arranged ArrangeOutputWouldBeTheProjectItself(const ProjectFolder& f) {
  return QueuedProjectNamedLikeItsOutput(f, L"b.ctf");
}

// File names compare without case.
Arranged ArrangeOutputWouldBeTheProjectInOtherCase(const ProjectFolder& f) {
  return QueuedProjectNamedLikeItsOutput(f, L"b.CTF");
}

// "LONGPR~1.CTF" names "long project name.ctf"
Arranged ArrangeOutputWouldBeTheProjectByItsShortName(const ProjectFolder& folder) {
  const std::wstring project = folder.WriteProject(L"long project name.ctf", 2, 3, 2);
  wchar_t shortName[MAX_PATH] = {};
  EXPECT_GT(GetShortPathNameW(project.c_str(), shortName, MAX_PATH), 0u);
  const std::wstring entry = shortName;
  EXPECT_NE(fs::path(entry).filename(), fs::path(project).filename());
  const std::string before = ReadBytes(project);
  Arranged arranged{entry, [project, before] { ExpectContent(project, before); }};
  arranged.entryStaysQueued = false;
  return arranged;
}

// "Ｍap.cpr" with a full-width M: its best-fit form in the ANSI code page
// is "Map.cpr", a different project beside it that must not be read.
Arranged ArrangePathOutsideTheCodePageBesideALookAlike(const ProjectFolder& folder) {
  const fs::path entry = folder.Path() /
                         L"\xFF2D"
                         L"ap.cpr";
  const fs::path lookAlike = folder.Path() / L"Map.cpr";
  WriteBytes(entry, ProjectText(2, 3, 2, "The real project"));
  WriteBytes(lookAlike, ProjectText(2, 3, 2, "THE LOOK-ALIKE"));
  return Arranged{entry.wstring(), [entry, lookAlike] {
                    const std::string output = ReadBytes(OutputOf(entry));
                    EXPECT_NE(output.find("Author\tThe real project\r\n"), std::string::npos) << output;
                    EXPECT_EQ(output.find("LOOK-ALIKE"), std::string::npos);
                    ExpectAbsent(OutputOf(lookAlike));
                  }};
}

const FaultCase kFaults[] = {
    {"OutputFolderMissing", ArrangeOutputFolderMissing, Ending::Error, 3,
     std::bind_front(Constant, L"Chemin d'accès introuvable")},
    {"FolderWhereTheOutputGoes", ArrangeFolderWhereTheOutputGoes, Ending::Error, 5,
     std::bind_front(Constant, L"Accès au fichier refusé")},
    {"OutputOpenForWritingElsewhere", ArrangeOutputOpenForWritingElsewhere, Ending::Error, 32,
     std::bind_front(Constant, L"Erreur E/S 32")},
    {"ReadOnlyOutput", ArrangeReadOnlyOutput, Ending::Error, 5, std::bind_front(Constant, L"Accès au fichier refusé")},
    {"DiskFullWhileWriting", ArrangeDiskFullWhileWriting, Ending::Error, 112,
     std::bind_front(Constant, L"Erreur E/S 112")},
    {"DiskFillsUpWhileWriting", ArrangeDiskFillsUpWhileWriting, Ending::Error, 101,
     std::bind_front(Constant, L"Disque plein")},
    {"OutputHeldByAReader", ArrangeOutputHeldByAReader, Ending::Error, 32, std::bind_front(Constant, L"Erreur E/S 32")},
    {"FailureAfterTheFirstBlock", ArrangeFailureAfterTheFirstBlock, Ending::Error, 0, NegativeMap},
    {"CloseFails", ArrangeCloseFails, Ending::Error, ERROR_UNEXP_NET_ERR, std::bind_front(Constant, L"Erreur E/S 59")},
    {"ProjectMissing", ArrangeProjectMissing, Ending::Error, 0, DoesNotExist},
    {"PointsFileMissing", ArrangePointsFileMissing, Ending::Error, 0, CannotOpen},
    {"ProjectInvalid", ArrangeProjectInvalid, Ending::Error, 0, CannotOpen},
    {"ProjectIsAFolder", ArrangeProjectIsAFolder, Ending::Error, 0, IsAFolder},
    {"ProjectOfMode1", ArrangeProjectOfMode1, Ending::StoppedOnMode, 0, nullptr},
    {"OutputWouldBeTheProjectItself", ArrangeOutputWouldBeTheProjectItself, Ending::Error, 0, ItIsTheProject},
    {"OutputWouldBeTheProjectInOtherCase", ArrangeOutputWouldBeTheProjectInOtherCase, Ending::Error, 0, ItIsTheProject},
    {"OutputWouldBeTheProjectByItsShortName", ArrangeOutputWouldBeTheProjectByItsShortName, Ending::Error, 0,
     ItIsTheProject},
    {"PathOutsideTheCodePageBesideALookAlike", ArrangePathOutsideTheCodePageBesideALookAlike, Ending::Converted, 0,
     nullptr},
};

std::string NameOf(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

// --- Through the window

class WindowFaultTest : public WindowTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  ProjectFolder folder;
};

TEST_P(WindowFaultTest, ShowsTheErrorKeepsTheQueueAndConvertsTheRestOnceMended) {
  const FaultCase& fault = GetParam();
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), c = folder.WriteProject(L"c.cpr", 2, 3, 2);
  Arranged arranged = fault.arrange(folder);
  if (!arranged.skip.empty()) GTEST_SKIP() << arranged.skip;
  const std::wstring& b = arranged.entry;
  form.AppendToQueue({a, b, c});
  Click(form.Button2);

  EXPECT_TRUE(IsCompleteOutput(OutputOf(a), kCells));
  arranged.checkFiles();
  ExpectNoTemporariesIn(folder.Path());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const ShownMessage& shown = dialogs.messages[0];
  EXPECT_EQ(shown.caption, application.Title());
  switch (fault.ending) {
    case Ending::Converted:
      EXPECT_TRUE(Queue().empty());
      EXPECT_TRUE(IsCompleteOutput(OutputOf(b), kCells));
      EXPECT_TRUE(IsCompleteOutput(OutputOf(c), kCells));
      EXPECT_EQ(shown.text, L"3 file(s) converted");
      EXPECT_TRUE(application.Terminated());
      return;
    case Ending::StoppedOnMode:
      EXPECT_EQ(Queue(), (Paths{b, c}));
      ExpectAbsent(OutputOf(c));
      EXPECT_EQ(shown.text, L"1 file(s) converted");
      EXPECT_TRUE(application.Terminated());
      return;
    case Ending::Error:
      break;
  }
  // The error box: the error's text and ".", the stop icon, one OK button;
  // an output error also names the output file and the code.
  std::wstring expected = winui::ErrorDisplayText(fault.text(b));
  if (fault.code != 0)
    expected += L"\r\n\r\nOutput file: " + OutputOf(b).wstring() + L"\r\nError code: " + std::to_wstring(fault.code);
  EXPECT_EQ(shown.text, expected);
  EXPECT_EQ(shown.style, static_cast<UINT>(MB_ICONSTOP | MB_OK));
  EXPECT_EQ(Queue(), (Paths{b, c}));
  ExpectAbsent(OutputOf(c));
  EXPECT_FALSE(application.Terminated());
  EXPECT_EQ(form.Label1.Text(), L"Processing " + b);
  EXPECT_TRUE(form.ProgressBar1.Visible());

  // The window stays usable: files are chosen, entries removed, and a second
  // run in the same program converts the rest once the cause is gone.
  const std::wstring d = folder.WriteProject(L"d.cpr", 2, 3, 2);
  dialogs.choices.push_back(Paths{d});
  Click(form.Button1);
  if (!arranged.entryStaysQueued) {
    Select({0});
    PressKey(VK_DELETE);
  }
  arranged.mend();
  Paths expectedQueue = arranged.entryStaysQueued ? Paths{b, c, d} : Paths{c, d};
  EXPECT_EQ(Queue(), expectedQueue);
  Click(form.Button2);

  EXPECT_TRUE(Queue().empty());
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, std::to_wstring(expectedQueue.size()) + L" file(s) converted");
  for (const std::wstring& converted : expectedQueue)
    EXPECT_TRUE(IsCompleteOutput(OutputOf(converted), converted == b ? arranged.cells : kCells));
  EXPECT_TRUE(IsCompleteOutput(OutputOf(a), kCells)) << "an earlier output is intact";
  EXPECT_TRUE(application.Terminated());
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowFaultTest, ::testing::ValuesIn(kFaults), NameOf);

// --- Through the console converter

class CliFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  ProjectFolder folder;
  CliChild cli;
};

TEST_P(CliFaultTest, ReportsTheErrorOnStderrAndConvertsTheRestOnceMended) {
  const FaultCase& fault = GetParam();
  if (std::string_view(fault.name) == "ProjectIsAFolder") {
    GTEST_SKIP() << "a folder on the console converter's command line stands for the projects under it "
                    "(tests/cli); it never reaches the queue";
  }
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), c = folder.WriteProject(L"c.cpr", 2, 3, 2);
  Arranged arranged = fault.arrange(folder);
  if (!arranged.skip.empty()) GTEST_SKIP() << arranged.skip;
  const std::wstring& b = arranged.entry;
  if (arranged.closeFails) cli.UseProgram(VANTOREL_CLI_CLOSE_FAILS_EXE);
  const std::string wroteA = "Wrote " + Utf8(OutputOf(a).wstring()) + "\r\n";
  const ChildResult r = cli.Run({a, b, c});

  EXPECT_TRUE(IsCompleteOutput(OutputOf(a), kCells));
  arranged.checkFiles();
  ExpectNoTemporariesIn(folder.Path());
  switch (fault.ending) {
    case Ending::Converted:
      EXPECT_EQ(r.exitCode, 0u) << r.err;
      EXPECT_EQ(r.out, wroteA + "Wrote " + Utf8(OutputOf(b).wstring()) + "\r\nWrote " + Utf8(OutputOf(c).wstring()) +
                           "\r\n3 file(s) converted\r\n");
      EXPECT_TRUE(IsCompleteOutput(OutputOf(b), kCells));
      EXPECT_TRUE(IsCompleteOutput(OutputOf(c), kCells));
      return;
    case Ending::StoppedOnMode:
      EXPECT_EQ(r.exitCode, 3u);
      EXPECT_EQ(r.out, wroteA + "1 file(s) converted\r\n");
      EXPECT_EQ(r.err, "vantorel-cli: stopped: the project " + Utf8(b) +
                           " has mode 1, which ends the conversion; it and the 1 project(s) after it were not "
                           "converted.\r\n");
      ExpectAbsent(OutputOf(c));
      return;
    case Ending::Error:
      break;
  }
  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_EQ(r.out, wroteA + "1 file(s) converted\r\n") << "the count line after the error";
  // An output error also names the output file.
  const std::string code = fault.code != 0 ? " (code " + std::to_string(fault.code) + ")" : "";
  const std::string output = fault.code != 0 ? "  output: " + Utf8(OutputOf(b).wstring()) + "\r\n" : "";
  EXPECT_EQ(r.err,
            "vantorel-cli: error: " + Utf8(fault.text(b)) + code + "\r\n  project: " + Utf8(b) + "\r\n" + output);
  ExpectAbsent(OutputOf(c));

  arranged.mend();
  const Paths rest = arranged.entryStaysQueued ? Paths{b, c} : Paths{c};
  const ChildResult again = cli.Run(rest);
  EXPECT_EQ(again.exitCode, 0u) << again.err;
  for (const std::wstring& converted : rest)
    EXPECT_TRUE(IsCompleteOutput(OutputOf(converted), converted == b ? arranged.cells : kCells));
  EXPECT_TRUE(IsCompleteOutput(OutputOf(a), kCells)) << "an earlier output is intact";
}

INSTANTIATE_TEST_SUITE_P(Faults, CliFaultTest, ::testing::ValuesIn(kFaults), NameOf);

}  // namespace
