// The conversion run against a fake host and a fake core library: what
// happens to the queue, the files, the count and the progress bar when every
// project converts, when one stops the run, when one fails, and when the user
// acts during the run.
#include "conversion/conversion_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>

#include "conversion/project_error.h"
#include "conversion/run_crash.h"
#include "fake_code_page.h"
#include "fake_core_library.h"
#include "fake_run_host.h"
#include "output/temporary_output_name.h"

namespace {

class RunTest : public ::testing::Test {
 public:  // the table of failures below arranges through these
  // A small complete project at C:\m\<name>.cpr.
  FakeProject& AddProject(const std::string& name, std::int32_t mode = 2) {
    FakeProject& project = library.projects["C:\\m\\" + name + ".cpr"];
    project = FakeProject{.mode = mode, .xCells = 2, .yCells = 1};
    return project;
  }
  void Queue(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) host.queue.push_back(std::u16string(u"C:\\m\\") + name + u".cpr");
  }
  bool Exists(const std::u16string& path) const { return host.disk.files.count(path) != 0; }

  FakeCoreLibrary library;
  FakeCodePage codePage;
  FakeRunHost host;
  ConversionRun run{library, codePage};
};

TEST_F(RunTest, ConvertsEveryQueuedProject) {
  AddProject("a"), AddProject("b"), AddProject("c");
  Queue({u"a", u"b", u"c"});
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.ending, RunSummary::Ending::QueueEmpty);
  EXPECT_EQ(summary.converted, 3);
  EXPECT_TRUE(host.queue.empty());
  EXPECT_EQ(host.converted, (std::vector<std::u16string>{u"C:\\m\\a.ctf", u"C:\\m\\b.ctf", u"C:\\m\\c.ctf"}));
  for (const auto& output : host.converted) {
    const std::string& text = host.disk.files.at(output);
    EXPECT_EQ(text.rfind("Channel Text File\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  }
  EXPECT_TRUE(host.progressShown);
  EXPECT_EQ(host.range, 2);
  EXPECT_EQ(host.position, 0);
  EXPECT_EQ(host.status, u"Processing C:\\m\\c.cpr");
  EXPECT_EQ(library.OpenCount(), 0);
  EXPECT_FALSE(run.IsRunning());
}

TEST_F(RunTest, AnEmptyQueueEndsAtOnce) {
  const RunSummary summary = run.Run(host, host);
  EXPECT_EQ(summary.ending, RunSummary::Ending::QueueEmpty);
  EXPECT_EQ(summary.converted, 0);
  EXPECT_EQ(CountMessage(summary.converted), u"0 file(s) converted");
}

TEST_F(RunTest, ProjectOfModeOneStopsTheRunAndItsOutputKeepsWhatItHeld) {
  AddProject("a"), AddProject("b", 1), AddProject("c");
  Queue({u"a", u"b", u"c"});
  host.disk.files[u"C:\\m\\b.ctf"] = "older output";
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.ending, RunSummary::Ending::StoppedOnMode);
  EXPECT_EQ(summary.project, u"C:\\m\\b.cpr");
  EXPECT_EQ(summary.projectMode, 1);
  EXPECT_EQ(summary.converted, 1);
  EXPECT_EQ(host.queue, (std::vector<std::u16string>{u"C:\\m\\b.cpr", u"C:\\m\\c.cpr"}));
  EXPECT_TRUE(Exists(u"C:\\m\\a.ctf"));
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\b.ctf"), "older output");
  EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\b.ctf", 0))) << "the incomplete file is removed";
  EXPECT_FALSE(Exists(u"C:\\m\\c.ctf"));
  EXPECT_EQ(library.OpenCount(), 0);
}

TEST_F(RunTest, ErrorEndsTheRunWithTheFailingEntryFirstAndItsOutputAsItWas) {
  struct Case {
    const char* name;
    std::function<void(RunTest&)> arrange;  // makes C:\m\bad.cpr (or its output) fail
    std::u16string failing = u"C:\\m\\bad.cpr";
    std::int32_t outputErrorCode = 0;  // 0: a ProjectError
  };
  const Case cases[] = {
      {"project the library cannot open", [](RunTest&) {}},
      {"negative map size", [](RunTest& t) { t.AddProject("bad").xCells = -2; }},
      {"failure in mid-file", [](RunTest& t) { t.AddProject("bad").failAtPoint = 1; }},
      {"output cannot be created",
       [](RunTest& t) {
         t.AddProject("bad");
         t.host.disk.createFails[u"C:\\m\\bad.ctf"] = 5;
       },
       u"C:\\m\\bad.cpr", 5},
      {"output cannot be flushed",
       [](RunTest& t) {
         t.AddProject("bad");
         t.host.disk.flushFails[u"C:\\m\\bad.ctf"] = 59;
       },
       u"C:\\m\\bad.cpr", 59},
      {"output cannot be closed",
       [](RunTest& t) {
         t.AddProject("bad");
         t.host.disk.closeFails.insert(u"C:\\m\\bad.ctf");
       },
       u"C:\\m\\bad.cpr", 112},
      {"output would be the project itself",
       [](RunTest& t) { t.library.projects["C:\\m\\bad.CTF"] = FakeProject{.mode = 2}; }, u"C:\\m\\bad.CTF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library = FakeCoreLibrary{};
    host = FakeRunHost{};
    AddProject("ok"), AddProject("after");
    c.arrange(*this);
    host.queue = {u"C:\\m\\ok.cpr", c.failing, u"C:\\m\\after.cpr"};
    const std::u16string failingOutput = c.failing == u"C:\\m\\bad.CTF" ? c.failing : u"C:\\m\\bad.ctf";
    host.disk.files[failingOutput] = "older output";

    try {
      run.Run(host, host);
      ADD_FAILURE() << "no error";
    } catch (const OutputError& e) {
      EXPECT_EQ(e.code(), c.outputErrorCode);
    } catch (const ProjectError& e) {
      EXPECT_EQ(c.outputErrorCode, 0) << e.what();
      EXPECT_EQ(e.project(), c.failing);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "failure at a point");
    }
    EXPECT_EQ(host.queue, (std::vector<std::u16string>{c.failing, u"C:\\m\\after.cpr"}));
    EXPECT_EQ(host.converted, std::vector<std::u16string>{u"C:\\m\\ok.ctf"});
    EXPECT_EQ(run.CurrentProject(), c.failing);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(library.OpenCount(), 0);
    EXPECT_EQ(host.disk.files.at(failingOutput), "older output");
    EXPECT_FALSE(Exists(TemporaryOutputPath(failingOutput, 0))) << "the incomplete file is removed";
  }
}

// With pictures, each converted project's picture goes beside its text file
// (NAME.ctf.png), made, abandoned and put in place with it; a picture that
// cannot be written is told, and the text file stays as written.
TEST_F(RunTest, PicturesGoBesideTheTextFilesAndGoWithThemOnAFailure) {
  const auto withPoints = [this](const std::string& name, std::int32_t mode = 2) {
    FakeProject& project = AddProject(name, mode);
    project.points = {FakePoint{}, FakePoint{.phase = 0}};
  };
  withPoints("a"), withPoints("b"), withPoints("stop", 1);
  run.SetPictures(true);
  Queue({u"a", u"b", u"stop"});
  host.disk.files[u"C:\\m\\stop.ctf.png"] = "older picture";
  const RunSummary summary = run.Run(host, host);
  EXPECT_EQ(summary.ending, RunSummary::Ending::StoppedOnMode);
  ASSERT_EQ(host.convertedOutputs.size(), 2u);
  EXPECT_EQ(host.convertedOutputs[0].picture, u"C:\\m\\a.ctf.png");
  EXPECT_EQ(host.convertedOutputs[0].pictureError, "");
  // The fake encoder's bytes: the picture's size ("258x172"), then its pixels.
  const std::string& picture = host.disk.files.at(u"C:\\m\\a.ctf.png");
  EXPECT_LT(picture.find('x'), picture.find('\n')) << picture.substr(0, 20);
  EXPECT_TRUE(Exists(u"C:\\m\\b.ctf.png"));
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\stop.ctf.png"), "older picture") << "a stopped project's picture as it was";
  EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\stop.ctf.png", 0)));

  // A failure in mid-file: the text file and the picture keep what they held.
  host = FakeRunHost{};
  library.projects["C:\\m\\a.cpr"].failAtPoint = 1;
  Queue({u"a"});
  host.disk.files[u"C:\\m\\a.ctf.png"] = "older picture";
  EXPECT_THROW(run.Run(host, host), std::runtime_error);
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\a.ctf.png"), "older picture");
  EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\a.ctf.png", 0)));

  // A stop asked for while the picture is made (the window closed): neither
  // file is put in place, and the project stays first in the queue.
  host = FakeRunHost{};
  host.onEvents = [this] { host.stop = host.picturesEncoded > 0; };
  Queue({u"a"});
  library.projects["C:\\m\\a.cpr"].failAtPoint = -1;
  host.disk.files[u"C:\\m\\a.ctf"] = "older text";
  host.disk.files[u"C:\\m\\a.ctf.png"] = "older picture";
  const RunSummary stopped = run.Run(host, host);
  EXPECT_EQ(stopped.ending, RunSummary::Ending::Interrupted);
  EXPECT_EQ(host.picturesEncoded, 1);
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\a.ctf"), "older text");
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\a.ctf.png"), "older picture");
  EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\a.ctf", 0)));
  EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\a.ctf.png", 0)));
  EXPECT_EQ(host.queue.size(), 1u);

  // A picture that cannot be made, or whose file cannot be: told, and the
  // text file written all the same.
  for (const bool encodingFails : {true, false}) {
    SCOPED_TRACE(encodingFails ? "encoding" : "its file");
    host = FakeRunHost{};
    host.pictureEncodingFails = encodingFails;
    if (!encodingFails) host.disk.createFails[u"C:\\m\\b.ctf.png"] = 32;
    Queue({u"b"});
    EXPECT_EQ(run.Run(host, host).converted, 1);
    ASSERT_EQ(host.convertedOutputs.size(), 1u);
    EXPECT_EQ(host.convertedOutputs[0].pictureError, encodingFails ? "no picture today" : "Erreur E/S 32 (code 32)");
    EXPECT_TRUE(Exists(u"C:\\m\\b.ctf"));
    EXPECT_FALSE(Exists(u"C:\\m\\b.ctf.png"));
    EXPECT_FALSE(Exists(TemporaryOutputPath(u"C:\\m\\b.ctf.png", 0)));
  }
}

// Points whose values no real map holds, of a cubic phase, a hexagonal one
// and a phase without a key: Phi = 1e-309 (subnormal: the fast key's chart
// once read outside its table there), infinities, not a number. The
// picture is written beside the file.
TEST_F(RunTest, APictureIsWrittenOfAnyValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();
  FakeProject& project = AddProject("odd");
  project.xCells = 4, project.yCells = 2;
  for (const std::int32_t code : {11, 9, 10, 0}) project.phases.push_back([code](CrySetRecord& r) { r.Code1 = code; });
  project.points = {{.phase = 1, .euler1 = 0.5, .euler2 = 1e-309, .euler3 = 1},
                    {.phase = 3, .euler1 = 1, .euler2 = 5e-324, .euler3 = 5e-324},
                    {.phase = 2, .euler1 = 0, .euler2 = kInf, .euler3 = 1},
                    {.phase = 1, .euler1 = kNaN, .euler2 = kNaN, .euler3 = -kInf},
                    {.phase = 4, .euler1 = 1e308, .euler2 = -1e308, .euler3 = 1e300},
                    {.phase = 3, .euler1 = 0, .euler2 = 0.7853981633974483, .euler3 = 0},
                    {.phase = 1, .euler1 = -0.0, .euler2 = 3.141592653589793, .euler3 = 6.283185307179586},
                    {.phase = 99, .euler1 = 1, .euler2 = 1e-309, .euler3 = 1}};
  run.SetPictures(true);
  Queue({u"odd"});
  EXPECT_EQ(run.Run(host, host).converted, 1);
  ASSERT_EQ(host.convertedOutputs.size(), 1u);
  EXPECT_EQ(host.convertedOutputs[0].pictureError, "");
  EXPECT_TRUE(Exists(u"C:\\m\\odd.ctf.png"));
}

TEST_F(RunTest, ProgressIsScaledAndShowsTheExactPointWhereTheRunStops) {
  // 10^10 points do not fit the bar: every 5 points are one step.
  AddProject("huge") = FakeProject{.mode = 2, .xCells = 100000, .yCells = 100000};
  Queue({u"huge"});
  host.tick = 16;  // every point is due for the window
  host.onEvents = [&] { host.stop = host.eventRounds == 12; };
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.ending, RunSummary::Ending::Interrupted);
  EXPECT_EQ(host.range, 2000000000);
  EXPECT_EQ(host.position, 12 / 5);
  EXPECT_FALSE(Exists(u"C:\\m\\huge.ctf"));
  EXPECT_EQ(host.queue.size(), 1u);
  EXPECT_EQ(library.OpenCount(), 0);

  // Window work by time: with 2 ms per point the events come every 8 points,
  // and an error at point 30 still leaves the bar on the exact point.
  host = FakeRunHost{};
  AddProject("big") = FakeProject{.mode = 2, .xCells = 1000, .yCells = 1000, .failAtPoint = 30};
  Queue({u"big"});
  host.tick = 2;
  EXPECT_THROW(run.Run(host, host), std::runtime_error);
  EXPECT_EQ(host.eventRounds, 3);
  EXPECT_EQ(host.range, 1000000);
  EXPECT_EQ(host.position, 31);
}

// A screen whose every round of events takes longer than the interval (a
// remote session, an emulator): the points between rounds still run at full
// speed, so the rounds are bounded by the run's time, not by its points.
TEST_F(RunTest, ASlowRoundOfEventsDoesNotSlowThePointsBetweenRounds) {
  const struct {
    const char* name;
    std::int32_t phases, xCells, yCells;
  } cases[] = {{"points", 0, 200, 100}, {"phases", 20000, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    library = FakeCoreLibrary{};
    host = FakeRunHost{};
    AddProject("slow") = FakeProject{.mode = 2, .xCells = c.xCells, .yCells = c.yCells, .phaseCount = c.phases};
    Queue({u"slow"});
    host.tick = 1;        // every reading of the clock: 1 ms of work
    host.eventCost = 40;  // every round of events: 40 ms
    const RunSummary summary = run.Run(host, host);

    EXPECT_EQ(summary.converted, 1);
    const std::uint64_t readings = host.clock - host.eventCost * static_cast<std::uint64_t>(host.eventRounds);
    // A round is due 15 ms after the previous one ended: at most one per
    // 15 ms of work, whatever a round costs.
    EXPECT_LE(host.eventRounds, static_cast<int>(readings / 15) + 1);
    EXPECT_GE(host.eventRounds, static_cast<int>(readings / 17) - 1) << "the window is still served";
  }
}

// A hostile project claiming 2^31 - 1 phases: the phase lines are served by
// time like the points, so a stop request ends the run there.
TEST_F(RunTest, AStopRequestEndsAHugePhaseCount) {
  AddProject("phases").phaseCount = 2147483647;
  Queue({u"phases"});
  host.tick = 5;  // events every third phase
  host.onEvents = [&] { host.stop = host.eventRounds == 4; };
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.ending, RunSummary::Ending::Interrupted);
  EXPECT_EQ(summary.project, u"C:\\m\\phases.cpr");
  EXPECT_EQ(host.eventRounds, 4);
  EXPECT_EQ(host.range, -1) << "stopped before the points";
  EXPECT_FALSE(Exists(u"C:\\m\\phases.ctf"));
  EXPECT_EQ(library.OpenCount(), 0);
}

// A file system that refuses to delete the incomplete file keeps it: it is
// left empty and the run names it, however the project ended; a later run
// starts without it.
TEST_F(RunTest, AnIncompleteFileThatCannotBeRemovedIsLeftEmptyAndNamed) {
  const struct {
    const char* name;
    std::function<void(RunTest&)> arrange;  // makes C:\m\held.cpr end early
  } cases[] = {
      {"error", [](RunTest& t) { t.AddProject("held").failAtPoint = 1; }},
      {"mode 1", [](RunTest& t) { t.AddProject("held", 1); }},
      {"stop request",
       [](RunTest& t) {
         t.AddProject("held");
         t.host.tick = 16;
         t.host.onEvents = [&t] { t.host.stop = true; };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    library = FakeCoreLibrary{};
    host = FakeRunHost{};
    c.arrange(*this);
    Queue({u"held"});
    const std::u16string temporary = TemporaryOutputPath(u"C:\\m\\held.ctf", 0);
    host.disk.deleteFails[temporary] = 5;
    try {
      run.Run(host, host);
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(run.Unremoved().has_value());
    EXPECT_EQ(run.Unremoved()->path, temporary);
    EXPECT_EQ(run.Unremoved()->code, 5);
    EXPECT_EQ(host.disk.files.at(temporary), "");
    EXPECT_FALSE(Exists(u"C:\\m\\held.ctf"));
    EXPECT_EQ(UnremovedOutputMessage(*run.Unremoved()),
              u"The incomplete output C:\\m\\held.ctf.00000000.tmp could not be removed (code 5); it is empty.");
  }
  AddProject("next");
  host = FakeRunHost{};
  Queue({u"next"});
  run.Run(host, host);
  EXPECT_FALSE(run.Unremoved().has_value());
  EXPECT_EQ(UnremovedOutputMessage({u"C:\\m\\x.ctf", 5, false}),
            u"The incomplete output C:\\m\\x.ctf could neither be removed (code 5) nor emptied; it is incomplete.");
}

TEST_F(RunTest, UserActionsDuringTheRun) {
  AddProject("a") = FakeProject{.mode = 2, .xCells = 3, .yCells = 1};
  AddProject("late");
  Queue({u"a"});
  host.tick = 20;
  std::vector<bool> converting;
  host.onEvents = [&] {
    // A second "Convert to CTF" does nothing.
    EXPECT_EQ(run.Run(host, host).ending, RunSummary::Ending::AlreadyRunning);
    converting.push_back(run.IsConverting());
    // A file chosen during the run joins it, once.
    if (host.eventRounds == 1) host.queue.push_back(u"C:\\m\\late.cpr");
  };
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.converted, 2);
  EXPECT_TRUE(host.queue.empty());
  EXPECT_EQ(converting, std::vector<bool>(5, true));
  EXPECT_FALSE(run.IsConverting());
}

// The library leaves a field as it is when a project lacks its key: a file
// must not depend on what was converted before it in the queue.
TEST_F(RunTest, EachFileIsTheFileOfItsProjectConvertedAlone) {
  const auto fullHead = [](HeadRecord& head) {
    SetField(head.Author, "Ann");
    head.KV = 20, head.Mag = 1500, head.XStep = 0.5, head.YStep = 0.25, head.TiltAngle = 70;
  };
  const auto fullPhase = [](CrySetRecord& r) {
    SetField(r.ShortText, "Iron bcc"), SetField(r.LongText, "Ferrite");
    r.A = r.B = r.C = 2.87f, r.Alpha = r.Beta = r.Gamma = 90, r.Code1 = 11, r.Code2 = 229;
  };
  const auto shortTextOnly = [](CrySetRecord& r) { std::memcpy(r.ShortText, "Ni", 2); };
  AddProject("full") =
      FakeProject{.mode = 2, .xCells = 2, .yCells = 1, .fillHead = fullHead, .phases = {fullPhase, fullPhase}};
  // No KV, no step, a shorter Author without its NUL; its second phase lacks
  // every key but the short text.
  AddProject("sparse") = FakeProject{.mode = 2,
                                     .xCells = 2,
                                     .yCells = 1,
                                     .fillHead = [](HeadRecord& head) { std::memcpy(head.Author, "Bo", 2); },
                                     .phases = {fullPhase, shortTextOnly}};
  AddProject("bare") = FakeProject{.mode = 2, .xCells = 2, .yCells = 1, .phases = {shortTextOnly}};
  const std::vector<std::string> names = {"full", "sparse", "bare"};

  Queue({u"full", u"sparse", u"bare"});
  run.Run(host, host);
  ASSERT_EQ(host.converted.size(), 3u);
  std::map<std::string, std::string> inOneRun;
  for (std::size_t i = 0; i < names.size(); ++i) inOneRun[names[i]] = host.disk.files.at(host.converted[i]);

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    host = FakeRunHost{};
    host.queue = {u"C:\\m\\" + std::u16string(name.begin(), name.end()) + u".cpr"};
    run.Run(host, host);
    ASSERT_EQ(host.converted.size(), 1u);
    EXPECT_EQ(inOneRun[name], host.disk.files.at(host.converted[0]));
  }
  EXPECT_NE(inOneRun["sparse"].find("Author\tBo\r\n"), std::string::npos);
  EXPECT_NE(inOneRun["sparse"].find("\tKV\t0\t"), std::string::npos);
  EXPECT_NE(inOneRun["sparse"].find("\r\n0.00;0.00;0.00\t 0; 0; 0\tNi\t0\t0\t"), std::string::npos);
}

// What the user is told of a crash during a conversion: the project, the
// exception code (with its name when it has a usual one) and where it
// happened.
TEST(RunCrashText, NamesTheProjectTheCodeAndTheModule) {
  EXPECT_EQ(RunCrashText({0xC0000005, u"hklcore5.dll", u"C:\\m\\b.cpr"}),
            "The conversion of the project \"C:\\m\\b.cpr\" crashed: exception 0xC0000005 (access violation) in "
            "hklcore5.dll. The program ends, as the core library may no longer work.");
  EXPECT_EQ(RunCrashText({0xC0000094, u"hklcore5.dll", u"b.cpr"}),
            "The conversion of the project \"b.cpr\" crashed: exception 0xC0000094 (integer division by zero) in "
            "hklcore5.dll. The program ends, as the core library may no longer work.");
  EXPECT_EQ(RunCrashText({0xE0001234, u"", u"b.cpr"}),
            "The conversion of the project \"b.cpr\" crashed: exception 0xE0001234. The program ends, as the core "
            "library may no longer work.");
}

}  // namespace
