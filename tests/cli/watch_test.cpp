// `vantorel-cli --watch` as a lab leaves it running beside the acquisition:
// the real console converter under Wine, in a console of its own (so that
// Ctrl+C can be sent to it), its lines read as it writes them, over a folder
// the test writes projects into. The settle time is 2 seconds, so that the
// suite stays quick.
#include <windows.h>
// After windows.h:
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "standin/project_text.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/wine_paths.h"
#include "win32/win32_handle.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSettleSeconds = 2;
// Emulated 32-bit starts and conversions are slow: a bound, not a measure.
constexpr std::chrono::seconds kPatience{240};

// A project whose points are in the binary file NAME.bin beside it.
std::string BinaryProject(const std::string& name, int points) {
  return standin::ProjectText()
      .Section("Project")
      .Key("Mode", 2)
      .Key("XCells", points)
      .Key("YCells", 1)
      .Section("Header")
      .Line("Author=Watch\nXStep=0.5\nYStep=0.5")
      .Section("Points")
      .Key("File", name + ".bin")
      .Text();
}

// `count` points of 52 bytes, each its own.
std::string Points(int first, int count) {
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    double angles[4] = {0.01 * i, 0.5, 1.0, 0.4};
    std::int32_t values[5] = {1, 8, 0, 100 + i % 100, 150};
    bytes.append(reinterpret_cast<const char*>(angles), sizeof angles);
    bytes.append(reinterpret_cast<const char*>(values), sizeof values);
  }
  return bytes;
}

std::string SmallProject(int mode = 2) {
  return standin::ProjectText()
      .Section("Project")
      .Key("Mode", mode)
      .Key("XCells", 2)
      .Key("YCells", 1)
      .Section("Header")
      .Line("XStep=1\nYStep=1")
      .Section("Points")
      .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
      .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
      .Text();
}

// A file another program writes: read with every sharing allowed.
std::string ReadShared(const fs::path& file) {
  const UniqueHandle handle(CreateFileW(file.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
  if (!handle) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(handle.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

// The lines of the watch's output without their date and time
// ("2026-12-16 23:10:05 "), which every line starts with.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& line : LinesStartingWith(text, "")) {
    if (line.size() >= 20 && line[4] == '-' && line[10] == ' ' && line[13] == ':' && line[19] == ' ') {
      lines.push_back(line.substr(20));
    } else {
      lines.push_back("(no time) " + line);
    }
  }
  return lines;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

class WatchTest : public ::testing::Test {
 protected:
  WatchTest() {
    fs::create_directories(dir_ / "program");
    fs::create_directories(lab_);
    fs::copy_file(WindowsPathOfUnix(VANTOREL_CLI_EXE), dir_ / "program" / "vantorel-cli.exe");
    fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "program" / "hklcore5.dll");
  }
  ~WatchTest() override {
    if (watch_.Running()) watch_.Kill(9);
  }

  // Each watch writes its lines into a folder of its own: the console a
  // watch had may keep the files of the one before open for a while.
  // `options`: more of the watch's options, each followed by a space.
  void StartWatch(const std::wstring& options = L"") {
    logs_ = dir_ / ("watch" + std::to_string(++watches_));
    fs::create_directories(logs_);
    ASSERT_TRUE(watch_.Start(
        dir_ / "program" / "vantorel-cli.exe",
        L"--watch --settle " + std::to_wstring(kSettleSeconds) + L" " + options + L"\"" + lab_.wstring() + L"\"", logs_,
        ChildProcess::Streams::kFilesOwnConsole));
    watchId_ = watch_.ProcessId();
    ASSERT_TRUE(WaitFor([&] { return !Starting(Out(), "Watching ").empty(); })) << OutText();
  }
  std::string OutText() const { return ReadShared(logs_ / "stdout.txt"); }
  std::string ErrText() const { return ReadShared(logs_ / "stderr.txt"); }
  std::vector<std::string> Out() const { return Lines(OutText()); }
  std::vector<std::string> Err() const { return Lines(ErrText()); }
  std::vector<std::string> Wrote() const { return Starting(Out(), "Wrote "); }

  bool WaitFor(const std::function<bool()>& ready) const {
    for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
      if (ready()) return true;
      if (!watch_.Running()) return ready();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Long enough for the watch to act on anything that would start it.
  static void Quiet() { std::this_thread::sleep_for(std::chrono::seconds(3 * kSettleSeconds)); }

  // Ctrl+C, as in the watch's console window.
  ChildResult Interrupt() {
    FreeConsole();
    EXPECT_TRUE(AttachConsole(watch_.ProcessId())) << GetLastError();
    SetConsoleCtrlHandler(nullptr, TRUE);  // this process ignores it
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    const ChildResult result = watch_.Finish();
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
    return result;
  }

  std::string Full(const std::string& name) const { return Utf8((lab_ / name).wstring()); }
  std::size_t Count(const std::vector<std::string>& lines, const std::string& line) const {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // The watch's converter processes that are running.
  int Converters() const {
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int found = 0;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
      found += entry.th32ParentProcessID == watchId_ && _wcsicmp(entry.szExeFile, L"vantorel-cli.exe") == 0;
    }
    return found;
  }

  const TemporaryFolder folder_{"watch"};
  const fs::path dir_ = folder_.Path();
  const fs::path lab_ = dir_ / "lab";
  ChildProcess watch_;
  fs::path logs_;
  int watches_ = 0;
  DWORD watchId_ = 0;
};

// The acquisition writes a project's points in pieces, each sooner than the
// settle time after the last: the project is converted once, after the last
// piece, into the file a plain conversion makes of it.
TEST_F(WatchTest, AProjectWrittenInPiecesIsConvertedOnceAfterItsLastPiece) {
  StartWatch();
  WriteBytes(lab_ / "map1.cpr", BinaryProject("map1", 300));
  {
    std::ofstream points(lab_ / "map1.bin", std::ios::binary);
    for (int piece = 0; piece < 3; ++piece) {
      points << Points(100 * piece, 100) << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }
  ASSERT_TRUE(WaitFor([&] { return !Wrote().empty(); })) << OutText() << ErrText();
  Quiet();
  EXPECT_EQ(Wrote(), std::vector<std::string>{Full("map1.ctf")});
  EXPECT_EQ(Err(), std::vector<std::string>{});
  const std::string watched = ReadBytes(lab_ / "map1.ctf");

  // The same project converted by a plain run, in the same place.
  const ChildResult stopped = Interrupt();
  std::cout << "--- vantorel-cli --watch, stdout:\n" << OutText();
  EXPECT_EQ(stopped.exitCode, 130u);
  fs::remove(lab_ / "map1.ctf");
  ChildProcess plain;
  ASSERT_TRUE(plain.Start(dir_ / "program" / "vantorel-cli.exe", L"\"" + (lab_ / "map1.cpr").wstring() + L"\"", dir_));
  ASSERT_EQ(plain.Finish().exitCode, 0u);
  EXPECT_EQ(watched, ReadBytes(lab_ / "map1.ctf")) << "the watch's file is the plain conversion's";
  std::size_t pointLines = 0;  // each ends with a tab
  for (std::size_t at = watched.find("\t\r\n"); at != std::string::npos; at = watched.find("\t\r\n", at + 1)) {
    ++pointLines;
  }
  EXPECT_EQ(pointLines, 300u) << "every point";
}

// While another program holds one of its files open for writing, the
// acquisition is not finished: the project waits until it is let go.
TEST_F(WatchTest, AProjectWhoseFileAnotherProgramWritesWaitsUntilItIsLetGo) {
  WriteBytes(lab_ / "held.cpr", BinaryProject("held", 2));
  WriteBytes(lab_ / "held.bin", Points(0, 2));
  {
    const UniqueHandle writer(
        CreateFileW((lab_ / "held.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    StartWatch();
    Quiet();
    EXPECT_EQ(Wrote(), std::vector<std::string>{}) << "not while it is written";
  }
  ASSERT_TRUE(WaitFor([&] { return !Wrote().empty(); }));
  EXPECT_EQ(Wrote(), std::vector<std::string>{Full("held.ctf")});
}

// Many projects at once are each converted once; the outputs and their
// temporaries start nothing; a restart converts nothing again; Ctrl+C ends
// the watch with the count line and exit code 130.
TEST_F(WatchTest, ManyProjectsAtOnceAreEachConvertedOnceAndARestartConvertsNothingAgain) {
  // Fewer under the emulated 32-bit Wine, whose conversions are slower.
  const int count = sizeof(void*) == 4 ? 300 : 2000;
  StartWatch();
  std::vector<fs::path> subfolders;
  for (const char* sub : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) {
    subfolders.push_back(lab_ / sub);
    fs::create_directories(subfolders.back());
  }
  const std::string project = SmallProject();
  for (int i = 0; i < count; ++i) {
    fs::path name = subfolders[static_cast<std::size_t>(i % 10)] / "p";
    name += std::to_string(i);
    name += ".cpr";
    WriteBytes(name, project);
  }
  ASSERT_TRUE(WaitFor([&] { return static_cast<int>(Wrote().size()) >= count; })) << Wrote().size();
  Quiet();
  const std::vector<std::string> wrote = Wrote();
  EXPECT_EQ(static_cast<int>(wrote.size()), count);
  EXPECT_EQ(std::set<std::string>(wrote.begin(), wrote.end()).size(), wrote.size()) << "each once";
  const ChildResult first = Interrupt();
  EXPECT_EQ(first.exitCode, 130u);
  const std::vector<std::string> out = Lines(first.out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "Stopped.");
  EXPECT_EQ(out.back(), std::to_string(count) + " file(s) converted, 0 failed");

  StartWatch();
  Quiet();
  EXPECT_EQ(Wrote(), std::vector<std::string>{}) << "a restart converts nothing again";
  EXPECT_EQ(Interrupt().exitCode, 130u);
}

// A project that fails is reported once, with its error, and converted once
// it is mended; a crash of the core library on a project is reported, and
// the watch goes on with the next one.
TEST_F(WatchTest, AFailureIsReportedOnceAndACrashTakesDownOnlyItsConverter) {
  WriteBytes(lab_ / "bad.cpr", "[Project]\nMode=2\nXCells=three\n");
  std::string crashing = SmallProject();
  crashing.insert(crashing.find("[Header]"), "FaultAtPoint=1\n");
  WriteBytes(lab_ / "crash.cpr", crashing);
  WriteBytes(lab_ / "good.cpr", SmallProject());
  StartWatch();
  ASSERT_TRUE(WaitFor([&] { return Wrote().size() == 1 && Starting(Err(), "error: ").size() == 2; })) << ErrText();
  Quiet();
  const std::vector<std::string> errors = Starting(Err(), "error: ");
  ASSERT_EQ(errors.size(), 2u) << "each reported once";
  EXPECT_NE(errors[0].find("The core library cannot open the project \"" + Full("bad.cpr")), std::string::npos);
  EXPECT_NE(errors[1].find("The conversion of the project \"" + Full("crash.cpr") + "\" crashed"), std::string::npos);
  EXPECT_EQ(Wrote(), std::vector<std::string>{Full("good.ctf")});
  EXPECT_TRUE(watch_.Running());

  WriteBytes(lab_ / "bad.cpr", SmallProject());  // mended
  ASSERT_TRUE(WaitFor([&] { return Wrote().size() == 2; }));
  EXPECT_EQ(Wrote().back(), Full("bad.ctf"));
  const std::vector<std::string> out = Lines(Interrupt().out);
  EXPECT_EQ(out.back(), "2 file(s) converted, 2 failed");
}

// The watched folder goes away (a share disconnected, a folder removed): it
// is said once, and when it is back it is looked through whole. Removed at
// once, from the Unix side: a folder removed by a Windows program while the
// watch holds it for its notifications would only go when the watch lets go.
TEST_F(WatchTest, TheWatchedFolderRemovedAndMadeAgain) {
  StartWatch();
  const std::string unixLab = UnixPathOf(lab_);
  ASSERT_FALSE(unixLab.empty());
  ASSERT_TRUE(StartUnixProgram(L"/bin/rm -rf \"" + fs::path(unixLab).wstring() + L"\""));
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(lab_); }));
  ASSERT_TRUE(WaitFor([&] {
    return !Starting(Err(), "The folder \"" + Utf8(lab_.wstring()) + "\" cannot be reached").empty();
  })) << ErrText();
  fs::create_directories(lab_);
  WriteBytes(lab_ / "back.cpr", SmallProject());
  ASSERT_TRUE(WaitFor([&] { return !Wrote().empty(); })) << OutText();
  EXPECT_EQ(Starting(Out(), "The folder \"" + Utf8(lab_.wstring()) + "\" can be reached again").size(), 1u);
  EXPECT_EQ(Starting(Err(), "The folder \"").size(), 1u) << "said once";
  EXPECT_EQ(Wrote(), std::vector<std::string>{Full("back.ctf")});
}

// Ctrl+C while a large project is converted: its earlier output stays as it
// was and nothing incomplete is left. The stop reaches the watch alone (its
// converters are in a process group of their own, which Ctrl+C does not
// reach), as a stop signalled to the watch's process does: the watch stops
// its converter itself, within 5 s, and none is left running.
TEST_F(WatchTest, CtrlCInTheMiddleOfALargeProjectLeavesItsOutputAsItWas) {
  // 100000 x 100000 points with two stored: a conversion of hours.
  WriteBytes(lab_ / "huge.cpr", standin::ProjectText()
                                    .Section("Project")
                                    .Key("Mode", 2)
                                    .Key("XCells", 100000)
                                    .Key("YCells", 100000)
                                    .Section("Points")
                                    .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
                                    .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
                                    .Text());
  WriteBytes(lab_ / "huge.ctf", "an earlier result");
  fs::last_write_time(lab_ / "huge.ctf", fs::file_time_type::clock::now() - std::chrono::hours(1));
  const auto temporaries = [&] {
    int found = 0;
    for (const auto& entry : fs::directory_iterator(lab_)) found += entry.path().extension() == ".tmp";
    return found;
  };
  StartWatch();
  ASSERT_TRUE(WaitFor([&] { return temporaries() > 0; })) << "the conversion started";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto start = std::chrono::steady_clock::now();
  const ChildResult stopped = Interrupt();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(stopped.exitCode, 130u) << stopped.err;
  EXPECT_EQ(Converters(), 0) << "no converter left running";
  EXPECT_EQ(ReadBytes(lab_ / "huge.ctf"), "an earlier result");
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(Lines(stopped.out).back(), "0 file(s) converted, 0 failed");
}

// A viewer holds the picture open: the project's .ctf is written, the
// picture's failure said once and counted, and the project tried again
// after a pause (2, 4, 8 s here), not again and again; once the viewer lets
// go, the picture is written.
TEST_F(WatchTest, APictureHeldOpenIsSaidOnceCountedAsFailedAndWrittenOnceLetGo) {
  // The picture of an earlier conversion, older than the project.
  WriteBytes(lab_ / "map1.ctf.png", "a viewer's");
  fs::last_write_time(lab_ / "map1.ctf.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
  WriteBytes(lab_ / "map1.cpr", SmallProject());
  UniqueHandle viewer(
      CreateFileW((lab_ / "map1.ctf.png").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(viewer);
  StartWatch(L"--picture --retry 2 ");
  ASSERT_TRUE(WaitFor([&] { return !Starting(Err(), "error: The picture could not be written").empty(); }))
      << ErrText();
  std::this_thread::sleep_for(std::chrono::seconds(9));
  const std::size_t tries = Count(Wrote(), Full("map1.ctf"));
  EXPECT_GE(tries, 2u) << "tried again after the pause";
  EXPECT_LE(tries, 4u) << "not again and again";
  EXPECT_EQ(Starting(Err(), "error: ").size(), 1u) << "said once";
  viewer.Reset();
  ASSERT_TRUE(WaitFor([&] { return Count(Wrote(), Full("map1.ctf.png")) == 1; })) << OutText() << ErrText();
  const ChildResult stopped = Interrupt();
  std::cout << "--- held picture, stdout:\n" << stopped.out << "--- stderr:\n" << stopped.err;
  const std::vector<std::string> out = Lines(stopped.out);
  ASSERT_FALSE(out.empty());
  const std::string counted = out.back();
  EXPECT_TRUE(counted.starts_with("1 file(s) converted, ") && !counted.ends_with(", 0 failed")) << counted;
  EXPECT_NE(ReadBytes(lab_ / "map1.ctf.png"), "a viewer's");
}

// --summary: the page (in the watched folder, named like a project) shows
// every project from the start and gains a row when a new project is
// converted; writing it makes no project due again.
TEST_F(WatchTest, TheSummaryPageGainsARowWhenANewProjectIsConverted) {
  WriteBytes(lab_ / "a.cpr", SmallProject());
  StartWatch(L"--summary \"" + (lab_ / "a.html").wstring() + L"\" ");
  const auto rowOf = [&](const std::string& project) {
    for (const std::string& row : Lines(ReadShared(lab_ / "a.csv"))) {
      if (row.find(project + ",") != std::string::npos) return row;
    }
    return std::string();
  };
  ASSERT_TRUE(WaitFor([&] { return rowOf("a.cpr").find(",Converted,") != std::string::npos; })) << OutText();
  WriteBytes(lab_ / "b.cpr", SmallProject());
  ASSERT_TRUE(WaitFor([&] { return rowOf("b.cpr").find(",Converted,") != std::string::npos; }))
      << OutText() << ErrText();
  Quiet();
  EXPECT_EQ(Count(Wrote(), Full("a.ctf")), 1u) << "the page beside a.cpr made it due again: " << OutText();
  EXPECT_NE(ReadShared(lab_ / "a.html").find("b.cpr"), std::string::npos);
  EXPECT_EQ(Starting(Err(), "error: ").size(), 0u) << ErrText();
  Interrupt();
}

// The core library renamed away while the watch runs (an update): each
// converter ends before it converts anything; that is said once for all,
// and once the library is back the waiting projects are converted.
TEST_F(WatchTest, TheCoreLibraryGoneIsSaidOnceAndTheProjectsAreConvertedWhenItIsBack) {
  StartWatch(L"--retry 2 ");
  const fs::path library = dir_ / "program" / "hklcore5.dll", away = dir_ / "program" / "hklcore5.dll.away";
  fs::rename(library, away);
  WriteBytes(lab_ / "a.cpr", SmallProject());
  WriteBytes(lab_ / "b.cpr", SmallProject());
  ASSERT_TRUE(WaitFor([&] { return !Starting(Err(), "error: The converter ended without converting").empty(); }))
      << ErrText();
  std::this_thread::sleep_for(std::chrono::seconds(9));
  EXPECT_EQ(Starting(Err(), "error: ").size(), 1u) << "said once for all";
  EXPECT_EQ(Wrote(), std::vector<std::string>{});
  fs::rename(away, library);
  ASSERT_TRUE(WaitFor([&] { return Wrote().size() == 2; })) << OutText() << ErrText();
  const ChildResult stopped = Interrupt();
  std::cout << "--- core library gone, stdout:\n" << stopped.out << "--- stderr:\n" << stopped.err;
  EXPECT_EQ(Starting(Err(), "error: ").size(), 1u);
}

// Ctrl+C while the core library hangs on a project (the stand-in's busy
// flag): the converter does not stop by itself, so the watch ends it, and
// ends within 5 s with the old output in place and no converter left.
TEST_F(WatchTest, CtrlCWhileTheCoreLibraryHangsEndsTheWatchWithinFiveSeconds) {
  std::string hanging = SmallProject();
  hanging.insert(hanging.find("[Header]"), "BusyWhile=busy.flag\n");
  WriteBytes(lab_ / "busy.flag", "");
  WriteBytes(lab_ / "hang.cpr", hanging);
  WriteBytes(lab_ / "hang.ctf", "an earlier result");
  fs::last_write_time(lab_ / "hang.ctf", fs::file_time_type::clock::now() - std::chrono::hours(1));
  StartWatch();
  ASSERT_TRUE(WaitFor([&] { return Converters() == 1; })) << "the converter started";
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  const ChildResult stopped = Interrupt();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(stopped.exitCode, 130u) << stopped.err;
  EXPECT_EQ(ReadBytes(lab_ / "hang.ctf"), "an earlier result");
  // The system may take a moment to let go of a process that was ended.
  for (int look = 0; look < 30 && Converters() > 0; ++look) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Converters(), 0) << "no converter left running";
  fs::remove(lab_ / "busy.flag");
}

// A conversion that tells no progress for --stall seconds is ended and
// reported with its project, which waits until it changes.
TEST_F(WatchTest, AConversionThatStallsIsEndedAndReported) {
  std::string hanging = SmallProject();
  hanging.insert(hanging.find("[Header]"), "BusyWhile=busy.flag\n");
  WriteBytes(lab_ / "busy.flag", "");
  WriteBytes(lab_ / "hang.cpr", hanging);
  StartWatch(L"--stall 3 ");
  ASSERT_TRUE(WaitFor([&] { return !Starting(Err(), "error: The conversion told no progress for 3 s").empty(); }))
      << ErrText();
  Quiet();
  EXPECT_EQ(Starting(Err(), "error: ").size(), 1u) << "once: it waits until it changes";
  EXPECT_EQ(Starting(Err(), "  project: ").size(), 1u);
  EXPECT_TRUE(watch_.Running());
  fs::remove(lab_ / "busy.flag");
}

}  // namespace
