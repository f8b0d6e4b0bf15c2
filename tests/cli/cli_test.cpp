// vantorel-cli.exe as a user's script runs it: a copy beside the stand-in
// hklcore5.dll in a folder of its own, started as a child process, judged by
// its exit code, its output and the files it leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "standin/project_text.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

namespace {

// A 2 × 1 map of the given mode.
std::string ProjectText(int mode) {
  return standin::ProjectText()
      .Section("Project")
      .Key("Mode", mode)
      .Key("XCells", 2)
      .Key("YCells", 1)
      .Section("Header")
      .Line("Author=Test\nXStep=1\nYStep=1")
      .Section("Points")
      .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
      .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
      .Text();
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    fs::copy_file(WindowsPathOfUnix(VANTOREL_CLI_EXE), dir_ / "vantorel-cli.exe");
    fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "hklcore5.dll");
  }

  void WriteProject(const std::string& name, int mode = 2) {
    std::ofstream(dir_ / name, std::ios::binary) << ProjectText(mode);
  }

  // Runs the converter in the test folder with stdout and stderr redirected
  // to files (so it writes UTF-8).
  ChildResult Run(const std::wstring& arguments) { return RunProgram(dir_ / "vantorel-cli.exe", arguments); }

  ChildResult RunProgram(const fs::path& program, const std::wstring& arguments) {
    ChildProcess child;
    child.Start(program, arguments, dir_);
    return child.Finish();
  }

  std::string Full(const std::string& name) const { return (dir_ / name).string(); }
  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }

  const TemporaryFolder folder_{"cli-test"};
  const fs::path dir_ = folder_.Path();
};

TEST_F(CliTest, ConvertsEveryProjectAndNamesEachOutput) {
  WriteProject("a.cpr"), WriteProject("b.cpr");
  const ChildResult r = Run(L"a.cpr \"" + (dir_ / "b.cpr").wstring() + L"\"");
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, "Wrote " + Full("a.ctf") + "\r\nWrote " + Full("b.ctf") + "\r\n2 file(s) converted\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(dir_ / "a.ctf").rfind("Channel Text File\r\nPrj\t" + Full("a.cpr") + "\r\n", 0), 0u)
      << "a relative path is queued in its full form";
  EXPECT_TRUE(Exists("b.ctf"));
}

TEST_F(CliTest, ProjectOfModeOneStopsWithExitCodeThree) {
  WriteProject("a.cpr"), WriteProject("stop.cpr", 1), WriteProject("c.cpr");
  const ChildResult r = Run(L"a.cpr stop.cpr c.cpr");
  EXPECT_EQ(r.exitCode, 3u);
  EXPECT_EQ(r.out, "Wrote " + Full("a.ctf") + "\r\n1 file(s) converted\r\n");
  EXPECT_NE(r.err.find(Full("stop.cpr") + " has mode 1"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists("stop.ctf"));
  EXPECT_FALSE(Exists("c.ctf"));
}

TEST_F(CliTest, ErrorsEndTheRunWithExitCodeOneNamingTheProject) {
  WriteProject("a.cpr"), WriteProject("blocked.cpr"), WriteProject("c.cpr");
  fs::create_directory(dir_ / "blocked.ctf");  // the output cannot be created: code 5
  struct Case {
    std::wstring arguments;
    std::string project, message;
  };
  const Case cases[] = {
      {L"a.cpr missing.cpr c.cpr", "missing.cpr", "does not exist"},
      {L"a.cpr blocked.cpr c.cpr", "blocked.cpr",
       "(code 5)\r\n  project: " + Full("blocked.cpr") + "\r\n  output: " + Full("blocked.ctf")},
      {L"a.cpr x.ctf", "x.ctf", "would be the project itself"},
  };
  std::ofstream(dir_ / "x.ctf") << "keep me";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    fs::remove(dir_ / "c.ctf");
    const ChildResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_EQ(r.out, "Wrote " + Full("a.ctf") + "\r\n1 file(s) converted\r\n") << "the count line after the error";
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("project: " + Full(c.project)), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("missing.ctf"));
    EXPECT_FALSE(Exists("c.ctf"));
  }
  EXPECT_EQ(ReadBytes(dir_ / "x.ctf"), "keep me");
}

// The stand-in leaves a record's field as it is for a key the project lacks:
// a file must be the same whatever the run converted before it.
TEST_F(CliTest, EachFileIsTheFileOfItsProjectConvertedAlone) {
  const std::string phase =
      "ShortText=Iron bcc\nLongText=Ferrite\nA=2.87\nB=2.87\nC=2.87\nAlpha=90\nBeta=90\nGamma=90\n"
      "Code1=11\nCode2=229\n";
  std::ofstream(dir_ / "full.cpr", std::ios::binary)
      << "[Project]\nMode=2\nXCells=2\nYCells=1\n[Header]\nAuthor=Ann Example\nKV=20\nMag=1500\n"
         "XStep=0.5\nYStep=0.25\nTiltAngle=70\n[Phase1]\n"
      << phase << "[Phase2]\n"
      << phase << "[Points]\n1 8 0 0.5 0.25 1.0 0.42 120 150\n";
  // No KV or steps, a shorter Author; the second phase has only its short text.
  std::ofstream(dir_ / "sparse.cpr", std::ios::binary)
      << "[Project]\nMode=2\nXCells=2\nYCells=1\n[Header]\nAuthor=Bo\n[Phase1]\n"
      << phase << "[Phase2]\nShortText=Ni\n[Points]\n1 8 0 0.5 0.25 1.0 0.42 120 150\n";
  const std::vector<std::string> names = {"full", "sparse"};

  ASSERT_EQ(Run(L"full.cpr sparse.cpr").exitCode, 0u);
  std::vector<std::string> inOneRun;
  for (const std::string& name : names) inOneRun.push_back(ReadBytes(dir_ / (name + ".ctf")));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    fs::remove(dir_ / (names[i] + ".ctf"));
    ASSERT_EQ(Run(std::wstring(names[i].begin(), names[i].end()) + L".cpr").exitCode, 0u);
    EXPECT_EQ(inOneRun[i], ReadBytes(dir_ / (names[i] + ".ctf")));
  }
  EXPECT_NE(inOneRun[1].find("\tKV\t0\t"), std::string::npos) << inOneRun[1];
  EXPECT_NE(inOneRun[1].find("\r\n0.00;0.00;0.00\t 0; 0; 0\tNi\t0\t0\t"), std::string::npos) << inOneRun[1];
}

TEST_F(CliTest, UsageAndHelp) {
  WriteProject("-dash.cpr");
  const struct {
    std::wstring arguments;
    DWORD exitCode;
    std::string inOut, inErr;
  } cases[] = {
      {L"", 2, "", "no project given"},
      {L"--bogus a.cpr", 2, "", "unknown option --bogus"},
      {L"--help", 0, "Usage: vantorel-cli", ""},
      {L"--version a.cpr", 0, "vantorel-cli " VANTOREL_VERSION "\r\n", ""},
      {L"a.cpr --core-library", 2, "", "--core-library needs the path of hklcore5.dll or of its folder"},
      {L"-- -dash.cpr", 0, "1 file(s) converted", ""},
      // A page never takes the name of a project, its .ctf or other files.
      {L"--summary a.cpr -- -dash.cpr", 2, "", "--summary needs the path of the page to write"},
      {L"--summary .html -- -dash.cpr", 2, "", "--summary needs the path of the page to write"},
      {L"--summary", 2, "", "--summary needs the path of the page to write"},
      {L"-n --summary p.html -- -dash.cpr", 2, "", "it takes no --summary"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    const ChildResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
  }
}

// Where the core library is taken from, and what is said when it is missing
// or wrong: a copy of the program without a library beside it, started in the
// test folder, which holds a hklcore5.dll that must never be picked up (the
// current folder is not searched: a library beside the projects of a share
// is not code to run).
TEST_F(CliTest, TheCoreLibraryIsFoundEachWayOrNamedWhenMissingOrWrong) {
  WriteProject("a.cpr");
  for (const char* folder : {"bin", "lib", "lacking", "wrong", "empty"}) fs::create_directories(dir_ / folder);
  fs::copy_file(dir_ / "vantorel-cli.exe", dir_ / "bin" / "vantorel-cli.exe");
  fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "lib" / "hklcore5.dll");
  fs::copy_file(WindowsPathOfUnix(VANTOREL_LACKING_DLL), dir_ / "lacking" / "hklcore5.dll");
  // A library of the other kind: the headers of the stand-in with the other
  // processor's machine code (the check reads the headers before loading).
  std::string other = ReadBytes(dir_ / "lib" / "hklcore5.dll");
  const std::size_t pe = static_cast<unsigned char>(other[0x3C]) | static_cast<unsigned char>(other[0x3D]) << 8;
  const bool program32 = sizeof(void*) == 4;
  other[pe + 4] = program32 ? '\x64' : '\x4c', other[pe + 5] = program32 ? '\x86' : '\x01';
  std::ofstream(dir_ / "wrong" / "hklcore5.dll", std::ios::binary) << other;

  const std::string beside = Full("bin\\hklcore5.dll");
  const std::string notFound =
      "vantorel-cli: hklcore5.dll, the acquisition software's core library, was not found (looked in: ";
  const std::string useOption = "; give the right hklcore5.dll with --core-library PATH\r\n";
  const struct {
    const char* what;
    std::wstring arguments;
    const wchar_t* environment;  // VANTOREL_CORE_LIBRARY, or none
    DWORD exitCode;
    std::string err;
  } cases[] = {
      {"the option, a folder", L"--core-library lib a.cpr", nullptr, 0, ""},
      {"the option, the file", L"--core-library \"" + (dir_ / "lib" / "hklcore5.dll").wstring() + L"\" a.cpr", nullptr,
       0, ""},
      {"the variable", L"a.cpr", L"lib", 0, ""},
      {"the option before the variable", L"--core-library lib a.cpr", L"empty", 0, ""},
      {"none anywhere", L"a.cpr", nullptr, 1,
       notFound + beside +
           " (beside the program); the system's search path); give its file or folder with "
           "--core-library PATH\r\n"},
      {"an option naming no library", L"--core-library empty a.cpr", L"lib", 1,
       notFound + Full("empty\\hklcore5.dll") +
           " (--core-library)); give its file or folder with --core-library PATH\r\n"},
      {"a variable naming no library", L"a.cpr", L"empty", 1,
       notFound + Full("empty\\hklcore5.dll") +
           " (VANTOREL_CORE_LIBRARY)); give its file or folder with --core-library PATH\r\n"},
      {"a library of the other kind", L"--core-library wrong a.cpr", nullptr, 1,
       "vantorel-cli: the core library " + Full("wrong\\hklcore5.dll") + " cannot be used: " +
           (program32 ? "not a 32-bit library (it is a 64-bit one)" : "not a 64-bit library (it is a 32-bit one)") +
           useOption},
      {"a library lacking an operation", L"--core-library lacking a.cpr", nullptr, 1,
       "vantorel-cli: the core library " + Full("lacking\\hklcore5.dll") +
           " cannot be used: lacks the operation MeasGetBandSlope" + useOption},
      {"a project given as the library", L"--core-library a.cpr a.cpr", nullptr, 1,
       "vantorel-cli: the core library " + Full("a.cpr") + " cannot be used: not a Windows library" + useOption},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "a.ctf");
    SetEnvironmentVariableW(L"VANTOREL_CORE_LIBRARY",
                            c.environment ? (dir_ / c.environment).wstring().c_str() : nullptr);
    const ChildResult r = RunProgram(dir_ / "bin" / "vantorel-cli.exe", c.arguments);
    SetEnvironmentVariableW(L"VANTOREL_CORE_LIBRARY", nullptr);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    if (c.exitCode == 0) {
      EXPECT_EQ(r.out, "Wrote " + Full("a.ctf") + "\r\n1 file(s) converted\r\n");
    } else {
      EXPECT_EQ(r.out, "") << "nothing is converted";
      EXPECT_FALSE(Exists("a.ctf"));
    }
  }
}

// A project in a subfolder of the test folder (made as needed).
void WriteProjectAt(const fs::path& file, int mode = 2) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << ProjectText(mode);
}

TEST_F(CliTest, FoldersAndWildcardsQueueTheirProjectsInExplorersOrder) {
  for (const char* name : {"lab/map10.cpr", "lab/Map2.cpr", "lab/map1.CPR", "lab/notes.txt", "lab/b/x.cpr",
                           "lab/A/y.cpr", "lab/A/deeper/z.cpr", "w/s1.cpr", "w/s2.cpr", "w/other.cpr"}) {
    WriteProjectAt(dir_ / name);
  }
  fs::create_directories(dir_ / "lab" / "empty");
  fs::create_directories(dir_ / "nothing");
  const std::string lab = Full("lab") + "\\";
  const struct {
    std::wstring arguments;
    DWORD exitCode;
    std::vector<std::string> written;  // outputs, without the test folder
    std::string inErr;
  } cases[] = {
      {L"lab",
       0,
       {"lab\\map1.ctf", "lab\\Map2.ctf", "lab\\map10.ctf", "lab\\A\\y.ctf", "lab\\A\\deeper\\z.ctf", "lab\\b\\x.ctf"},
       ""},
      {L"nothing w\\s2.cpr", 0, {"w\\s2.ctf"}, "no project (.cpr) under the folder nothing"},
      {L"w\\s?.cpr lab\\A", 0, {"w\\s1.ctf", "w\\s2.ctf", "lab\\A\\y.ctf", "lab\\A\\deeper\\z.ctf"}, ""},
      {L"-- w\\*.cpr", 0, {"w\\other.ctf", "w\\s1.ctf", "w\\s2.ctf"}, ""},
      {L"w\\s1.cpr w\\*.xyz", 2, {}, "no project (.cpr) or folder matches w\\*.xyz"},
      {L"l*\\A\\y.cpr", 2, {}, "not in a folder name: l*\\A\\y.cpr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    const ChildResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    std::vector<std::string> expected;
    for (const std::string& name : c.written) expected.push_back(Full(name));
    EXPECT_EQ(LinesStartingWith(r.out, "Wrote "), expected);
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    if (c.exitCode == 2) {
      EXPECT_FALSE(Exists("w\\s1.ctf")) << "nothing is converted after a usage error";
    }
    for (const std::string& name : c.written) fs::remove(dir_ / name);
  }
}

// A pattern is expanded in the folder it names, the current one when it names
// none, and that drive's current one after a drive alone, as Windows' own
// tools take it: typed at the prompt in the maps' folder and from elsewhere.
TEST_F(CliTest, AWildcardIsExpandedInTheCurrentFolderWhenItNamesNone) {
  for (const char* name : {"p/c1.cpr", "p/c10.cpr", "p/c2.cpr", "p/d.cpr", "p/sub/c3.cpr"}) WriteProjectAt(dir_ / name);
  fs::create_directories(dir_ / "elsewhere");
  const std::wstring drive = dir_.wstring().substr(0, 2);
  const std::string p = Full("p") + "\\";
  const std::string c1c2 = p + "c1.cpr\r\n" + p + "c2.cpr\r\n";
  const std::string all = p + "c1.cpr\r\n" + p + "c2.cpr\r\n" + p + "c10.cpr\r\n";
  const struct {
    const char* from;
    std::wstring pattern;
    DWORD exitCode;
    std::string out, err;
  } cases[] = {
      {"p", L"c*.cpr", 0, all, ""},
      {"p", L"c?.cpr", 0, c1c2, ""},
      {"p", L".\\c*.cpr", 0, all, ""},
      {"p", drive + L"c?.cpr", 0, c1c2, ""},
      {"p", L"sub\\c*.cpr", 0, p + "sub\\c3.cpr\r\n", ""},
      {"elsewhere", L"..\\p\\c?.cpr", 0, c1c2, ""},
      {"elsewhere", (dir_ / "p" / "c?.cpr").wstring(), 0, c1c2, ""},
      {"p", L"zz*.cpr", 2, "", "vantorel-cli: no project (.cpr) or folder matches zz*.cpr\r\n"},
      {"elsewhere", L"c*.cpr", 2, "", "vantorel-cli: no project (.cpr) or folder matches c*.cpr\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ": " + Utf8(c.pattern));
    ChildProcess child;
    child.Start(dir_ / "vantorel-cli.exe", L"-n " + c.pattern, dir_ / c.from);
    const ChildResult r = child.Finish();
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.substr(0, r.err.find("Usage:")), c.err);
  }

  // Converted as listed.
  const ChildResult converted = [&] {
    ChildProcess child;
    child.Start(dir_ / "vantorel-cli.exe", L"c?.cpr", dir_ / "p");
    return child.Finish();
  }();
  EXPECT_EQ(converted.exitCode, 0u) << converted.err;
  EXPECT_EQ(converted.out, "Wrote " + p + "c1.ctf\r\nWrote " + p + "c2.ctf\r\n2 file(s) converted\r\n");
}

// "map1*" over a project, its points file and its output: only the project
// is converted. Taken as projects, map1.bin and map1.ctf would both map to
// the output map1.ctf.
TEST_F(CliTest, AWildcardOverAProjectItsPointsFileAndItsOutputConvertsTheProjectOnly) {
  fs::create_directories(dir_ / "lab");
  std::ofstream(dir_ / "lab" / "map1.cpr", std::ios::binary) << standin::ProjectText()
                                                                    .Section("Project")
                                                                    .Key("Mode", 2)
                                                                    .Key("XCells", 1)
                                                                    .Key("YCells", 1)
                                                                    .Section("Points")
                                                                    .Key("File", "map1.bin")
                                                                    .Text();
  const std::string points(52, '\0');
  std::ofstream(dir_ / "lab" / "map1.bin", std::ios::binary) << points;
  std::ofstream(dir_ / "lab" / "map1.ctf", std::ios::binary) << "an earlier result";
  const ChildResult r = Run(L"lab\\map1*");
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, "Wrote " + Full("lab\\map1.ctf") + "\r\n1 file(s) converted\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "lab" / "map1.ctf").rfind("Channel Text File\r\n", 0), 0u);
  EXPECT_EQ(ReadBytes(dir_ / "lab" / "map1.bin"), points);
}

TEST_F(CliTest, UpdateConvertsOnlyProjectsNewerThanTheirOutput) {
  // Times are set, not waited for. Setting a file's times is a change of the
  // file now (its change time), as a copy is: an output meant to be newer
  // than its project is dated in the future.
  const auto setTime = [this](const std::string& name, fs::file_time_type::duration offset) {
    fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() + offset);
  };
  using std::chrono::hours;
  const std::string binary = standin::ProjectText()
                                 .Section("Project")
                                 .Key("Mode", 2)
                                 .Key("XCells", 1)
                                 .Key("YCells", 1)
                                 .Section("Header")
                                 .Line("XStep=1\nYStep=1")
                                 .Section("Points")
                                 .Key("File", "binary.bin")
                                 .Text();
  WriteProject("older.cpr"), WriteProject("newer.cpr"), WriteProject("missing.cpr"), WriteProject("empty.cpr");
  std::ofstream(dir_ / "binary.cpr", std::ios::binary) << binary;
  std::ofstream(dir_ / "binary.bin", std::ios::binary) << std::string(52, '\0');
  std::ofstream(dir_ / "older.ctf") << "old";
  std::ofstream(dir_ / "newer.ctf") << "kept";
  std::ofstream(dir_ / "binary.ctf") << "old";
  setTime("older.ctf", -hours(2));  // made before its project's last change
  setTime("newer.ctf", hours(1));   // made after it: skipped
  setTime("binary.ctf", -hours(2));
  std::ofstream(dir_ / "empty.ctf") << "";  // newer, but empty: never a result
  setTime("empty.ctf", hours(1));
  const std::wstring all = L"--update older.cpr newer.cpr missing.cpr binary.cpr empty.cpr";
  const ChildResult r = Run(all);
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, "up to date: " + Full("newer.cpr") + "\r\nWrote " + Full("older.ctf") + "\r\nWrote " +
                       Full("missing.ctf") + "\r\nWrote " + Full("binary.ctf") + "\r\nWrote " + Full("empty.ctf") +
                       "\r\n4 file(s) converted, 1 up to date\r\n");
  EXPECT_EQ(ReadBytes(dir_ / "newer.ctf"), "kept");

  const ChildResult again = Run(all);
  EXPECT_EQ(again.exitCode, 0u);
  EXPECT_EQ(LinesStartingWith(again.out, "Wrote ").size(), 0u) << again.out;
  EXPECT_NE(again.out.find("0 file(s) converted, 5 up to date\r\n"), std::string::npos) << again.out;

  // An edited project copied over the converted one with the times a copy
  // gives it (Explorer, copy /Y, robocopy: the source's older last write,
  // the destination's creation), and a points file written again.
  std::ofstream(dir_ / "older.cpr", std::ios::binary)
      << standin::ProjectText().Section("Project").Key("Mode", 2).Key("XCells", 3).Key("YCells", 1).Text();
  setTime("older.cpr", -hours(3));
  std::ofstream(dir_ / "binary.bin", std::ios::binary) << std::string(52, '\0');
  const ChildResult changed = Run(all);
  EXPECT_EQ(changed.exitCode, 0u) << changed.err;
  EXPECT_EQ(LinesStartingWith(changed.out, "Wrote "), (std::vector<std::string>{Full("older.ctf"), Full("binary.ctf")}))
      << changed.out;
  EXPECT_NE(changed.out.find("2 file(s) converted, 3 up to date\r\n"), std::string::npos) << changed.out;
  EXPECT_NE(ReadBytes(dir_ / "older.ctf").find("XCells\t3\r\n"), std::string::npos) << "the copied project";

  const ChildResult without = Run(L"newer.cpr");
  EXPECT_EQ(without.out, "Wrote " + Full("newer.ctf") + "\r\n1 file(s) converted\r\n") << "without --update";
}

// --summary: the page and its CSV after the count of projects; with
// --update, a project up to date keeps its files and takes its figures from
// its picture, unless its picture carries none (an earlier version's), which
// makes it due; a page that cannot be written is named with its cause, and
// the conversions stand.
TEST_F(CliTest, TheSummaryPageOfARun) {
  WriteProject("a.cpr"), WriteProject("b.cpr");
  const ChildResult first = Run(L"--summary night.html a.cpr b.cpr");
  EXPECT_EQ(first.exitCode, 0u) << first.err;
  EXPECT_EQ(LinesStartingWith(first.out, "Wrote "),
            (std::vector<std::string>{Full("a.ctf"), Full("a.ctf.png"), Full("b.ctf"), Full("b.ctf.png"),
                                      Full("night.html"), Full("night.csv")}))
      << first.out;
  EXPECT_TRUE(Exists("night.figures")) << "the figures kept for the next run";
  const std::string csv = ReadBytes(dir_ / "night.csv");
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte-order mark";
  EXPECT_NE(csv.find("a.cpr"), std::string::npos) << csv;

  // b's picture as an earlier version wrote it: no figures.
  const std::string picture = ReadBytes(dir_ / "b.ctf.png");
  const std::size_t figures = picture.find("iTXtVantorel");
  ASSERT_NE(figures, std::string::npos);
  std::string without = picture;
  without.replace(figures, 4, "tEXt");  // another chunk, whose CRC no longer matches: no figures
  WriteBytes(dir_ / "b.ctf.png", without);
  const std::string aText = ReadBytes(dir_ / "a.ctf");
  const ChildResult update = Run(L"--update --summary night.html a.cpr b.cpr");
  EXPECT_EQ(update.exitCode, 0u) << update.err;
  EXPECT_EQ(LinesStartingWith(update.out, "up to date: "), std::vector<std::string>{Full("a.cpr")}) << update.out;
  EXPECT_EQ(LinesStartingWith(update.out, "Wrote "),
            (std::vector<std::string>{Full("b.ctf"), Full("b.ctf.png"), Full("night.html"), Full("night.csv")}))
      << "b, whose picture lacked the figures, is due";
  EXPECT_EQ(ReadBytes(dir_ / "a.ctf"), aText);

  const ChildResult again = Run(L"--update --summary night.html a.cpr b.cpr");
  EXPECT_NE(again.out.find("0 file(s) converted, 2 up to date"), std::string::npos)
      << "the page beside the projects makes none due: " << again.out;
  // The figures kept of b's picture are those of its version: a picture
  // written again (an earlier version's, without figures) is read again.
  WriteBytes(dir_ / "b.ctf.png", without);
  const ChildResult changed = Run(L"--update --summary night.html a.cpr b.cpr");
  EXPECT_EQ(LinesStartingWith(changed.out, "up to date: "), std::vector<std::string>{Full("a.cpr")}) << changed.out;

  // A cache that is not one: every picture is read.
  WriteBytes(dir_ / "night.figures", "junk\n");
  const ChildResult junk = Run(L"--update --summary night.html a.cpr b.cpr");
  EXPECT_NE(junk.out.find("0 file(s) converted, 2 up to date"), std::string::npos) << junk.out;
  EXPECT_EQ(ReadBytes(dir_ / "night.figures").rfind("Vantorel figures cache 1\n", 0), 0u);

  const ChildResult unwritable = Run(L"--summary missing\\night.html a.cpr");
  EXPECT_EQ(unwritable.exitCode, 1u);
  EXPECT_EQ(LinesStartingWith(unwritable.out, "Wrote "), (std::vector<std::string>{Full("a.ctf"), Full("a.ctf.png")}));
  EXPECT_NE(unwritable.out.find("1 file(s) converted"), std::string::npos) << unwritable.out;
  EXPECT_NE(unwritable.err.find("the summary could not be written: "), std::string::npos)
      << "[" << unwritable.err << "]" << unwritable.out;
  EXPECT_NE(unwritable.err.find("(code 3)\r\n  file: " + Full("missing\\night.html")), std::string::npos)
      << unwritable.err;
}

// A crash of the core library ends the run, and the page still shows it:
// the project before it converted, the crashed one, the one after not taken
// up.
TEST_F(CliTest, TheSummaryPageOfARunACrashEnded) {
  WriteProject("a.cpr"), WriteProject("c.cpr");
  std::string crashing = ProjectText(2);
  crashing.insert(crashing.find("[Header]"), "FaultAtPoint=1\n");
  std::ofstream(dir_ / "b.cpr", std::ios::binary) << crashing;
  const ChildResult r = Run(L"-k --summary night.html a.cpr b.cpr c.cpr");
  EXPECT_EQ(r.exitCode, 1u) << r.err;
  EXPECT_EQ(LinesStartingWith(r.out, "Wrote "),
            (std::vector<std::string>{Full("a.ctf"), Full("a.ctf.png"), Full("night.html"), Full("night.csv")}))
      << r.out;
  const std::string csv = ReadBytes(dir_ / "night.csv");
  for (const char* row : {"a.cpr,", ",Converted,", "b.cpr,", ",Crashed,", "c.cpr,", ",Stopped,"}) {
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
  }
}

// A lab's week: a folder of 30 projects in 3 series, converted with --update,
// again (nothing new), and once more after one project changed.
TEST_F(CliTest, UpdateOverAFolderOfThirtyProjects) {
  for (int series = 1; series <= 3; ++series) {
    for (int map = 1; map <= 10; ++map) {
      WriteProjectAt(dir_ / "week" / ("series" + std::to_string(series)) / ("map" + std::to_string(map) + ".cpr"));
    }
  }
  // The files' times have a resolution; outputs written in the same tick as
  // their project would count as not newer, so the projects are made older.
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "week")) {
    if (entry.is_regular_file())
      fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  const ChildResult first = Run(L"--update week");
  EXPECT_EQ(first.exitCode, 0u) << first.err;
  EXPECT_EQ(LinesStartingWith(first.out, "Wrote ").size(), 30u);
  EXPECT_EQ(LinesStartingWith(first.out, "Wrote ").at(1), Full("week\\series1\\map2.ctf")) << "map2 before map10";
  EXPECT_NE(first.out.find("\r\n30 file(s) converted, 0 up to date\r\n"), std::string::npos) << first.out;

  const ChildResult second = Run(L"--update week");
  std::cout << "--- vantorel-cli --update week (second run), stdout:\n" << second.out << "--- stderr:\n" << second.err;
  EXPECT_EQ(second.exitCode, 0u);
  EXPECT_EQ(LinesStartingWith(second.out, "up to date: ").size(), 30u);
  EXPECT_NE(second.out.find("\r\n0 file(s) converted, 30 up to date\r\n"), std::string::npos);

  WriteProjectAt(dir_ / "week" / "series2" / "map7.cpr");  // written again: a touch
  const ChildResult third = Run(L"--update week");
  std::cout << "--- vantorel-cli --update week (after touching series2\\map7.cpr), stdout:\n"
            << third.out << "--- stderr:\n"
            << third.err;
  EXPECT_EQ(third.exitCode, 0u);
  EXPECT_EQ(LinesStartingWith(third.out, "Wrote "), std::vector<std::string>{Full("week\\series2\\map7.ctf")});
  EXPECT_NE(third.out.find("\r\n1 file(s) converted, 29 up to date\r\n"), std::string::npos);
}

// What copying from another system leaves beside every file ("._x.cpr",
// hidden) is not a project of the folder: the run converts the project and
// ends well.
TEST_F(CliTest, HiddenFilesBesideProjectsAreNotQueued) {
  WriteProjectAt(dir_ / "copied" / "x.cpr");
  std::ofstream(dir_ / "copied" / "._x.cpr", std::ios::binary) << std::string("\0\5\26\7\0\2\0\0metadata", 16);
  SetFileAttributesW((dir_ / "copied" / "._x.cpr").c_str(), FILE_ATTRIBUTE_HIDDEN);
  for (const std::wstring arguments : {L"copied", L"copied\\*.cpr"}) {
    SCOPED_TRACE(Utf8(arguments));
    const ChildResult r = Run(arguments);
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "Wrote " + Full("copied\\x.ctf") + "\r\n1 file(s) converted\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(Exists("copied\\._x.ctf"));
  }
}

// A nightly batch: a project that fails is reported with its error and the
// run goes on; the count line counts the failures, and exit code 1 says
// there were some. A project of mode 0 or 1 still ends the run (exit 3).
TEST_F(CliTest, KeepGoingReportsEachFailedProjectAndConvertsTheRest) {
  WriteProjectAt(dir_ / "lab" / "a.cpr"), WriteProjectAt(dir_ / "lab" / "c.cpr");
  std::ofstream(dir_ / "lab" / "b.cpr", std::ios::binary) << "[Project]\nMode=2\nXCells=three\n";
  WriteProjectAt(dir_ / "out" / "a.cpr"), WriteProjectAt(dir_ / "out" / "b.cpr"),
      WriteProjectAt(dir_ / "out" / "c.cpr");
  fs::create_directories(dir_ / "out" / "b.ctf");  // the output cannot be created: code 5
  WriteProject("stop.cpr", 1);
  const std::string cannotOpen = "vantorel-cli: error: The core library cannot open the project \"" +
                                 Full("lab\\b.cpr") +
                                 "\": it is not a project file the library can read, or a file it keeps beside it "
                                 "(its points file, for example) is missing or cannot be read.\r\n"
                                 "  project: " +
                                 Full("lab\\b.cpr") + "\r\n";
  const struct {
    std::wstring arguments;
    DWORD exitCode;
    std::vector<std::string> written;
    std::string countLine, inErr;
  } cases[] = {
      {L"-k lab", 1, {"lab\\a.ctf", "lab\\c.ctf"}, "2 file(s) converted, 1 failed", cannotOpen},
      {L"--keep-going out",
       1,
       {"out\\a.ctf", "out\\c.ctf"},
       "2 file(s) converted, 1 failed",
       "(code 5)\r\n  project: " + Full("out\\b.cpr") + "\r\n"},
      {L"--update -k lab", 1, {"lab\\a.ctf", "lab\\c.ctf"}, "2 file(s) converted, 0 up to date, 1 failed", cannotOpen},
      {L"-k lab\\a.cpr lab\\c.cpr", 0, {"lab\\a.ctf", "lab\\c.ctf"}, "2 file(s) converted, 0 failed", ""},
      {L"-k lab\\b.cpr stop.cpr lab\\c.cpr", 3, {}, "0 file(s) converted, 1 failed", Full("stop.cpr") + " has mode 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    const ChildResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    std::vector<std::string> expected;
    for (const std::string& name : c.written) expected.push_back(Full(name));
    EXPECT_EQ(LinesStartingWith(r.out, "Wrote "), expected);
    EXPECT_TRUE(("\r\n" + r.out).ends_with("\r\n" + c.countLine + "\r\n")) << r.out;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    EXPECT_FALSE(Exists("lab\\b.ctf"));
    for (const std::string& name : c.written) fs::remove(dir_ / name);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "out" / "b.ctf"));

  const ChildResult once = Run(L"-k lab");
  std::cout << "--- vantorel-cli -k lab, stdout:\n" << once.out << "--- stderr:\n" << once.err;
  EXPECT_EQ(once.out, "Wrote " + Full("lab\\a.ctf") + "\r\nWrote " + Full("lab\\c.ctf") +
                          "\r\n2 file(s) converted, 1 failed\r\n");
  EXPECT_EQ(once.err, cannotOpen) << "the error once, nothing else";
}

// The list a scheduler spreads over machines: the projects a run would
// convert, in its order, one full path per line; nothing is written.
TEST_F(CliTest, DryRunListsTheQueueAndConvertsNothing) {
  for (const char* name : {"lab/map10.cpr", "lab/Map2.cpr", "lab/map1.cpr", "lab/sub/x.cpr"}) {
    WriteProjectAt(dir_ / name);
    fs::last_write_time(dir_ / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  std::ofstream(dir_ / "lab" / "Map2.ctf") << "kept";  // newer than its project (whose times were set now)
  fs::last_write_time(dir_ / "lab" / "Map2.ctf", fs::file_time_type::clock::now() + std::chrono::hours(1));
  const std::string lab = Full("lab") + "\\";
  const struct {
    std::wstring arguments;
    std::string out;
  } cases[] = {
      {L"-n lab", lab + "map1.cpr\r\n" + lab + "Map2.cpr\r\n" + lab + "map10.cpr\r\n" + lab + "sub\\x.cpr\r\n"},
      {L"--dry-run --update lab",
       "up to date: " + lab + "Map2.cpr\r\n" + lab + "map1.cpr\r\n" + lab + "map10.cpr\r\n" + lab + "sub\\x.cpr\r\n"},
      {L"-n -k lab\\sub\\x.cpr missing.cpr", lab + "sub\\x.cpr\r\n" + Full("missing.cpr") + "\r\n"},
      // Converting nothing, it needs no core library.
      {L"-n --core-library nowhere lab\\sub\\x.cpr", lab + "sub\\x.cpr\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.arguments));
    const ChildResult r = Run(c.arguments);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  for (const char* name : {"lab\\map1.ctf", "lab\\map10.ctf", "lab\\sub\\x.ctf", "missing.ctf"}) {
    EXPECT_FALSE(Exists(name)) << name;
  }
  EXPECT_EQ(ReadBytes(dir_ / "lab" / "Map2.ctf"), "kept");
}

}  // namespace
