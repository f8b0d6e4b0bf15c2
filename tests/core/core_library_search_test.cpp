// Where hklcore5.dll is looked for, over a fake file system: which place is
// used for each set of places that hold the library, and what the message
// lists when none does.
#include "core/core_library_search.h"

#include <gtest/gtest.h>

#include <set>

#include "core/core_library_problem.h"

namespace {

// Answers from two fixed sets by exact string, with no tidying of case, slashes or a trailing
// backslash, and with no link between the sets: a file listed without its folder exists while the
// folder does not. A test must list each spelling that is to be found.
class FakeFiles final : public LibraryFileProbe {
 public:
  FakeFiles(std::set<std::u16string> folders, std::set<std::u16string> files)
      : folders_(std::move(folders)), files_(std::move(files)) {}
  bool IsFolder(const std::u16string& path) const override { return folders_.count(path) != 0; }
  bool IsFile(const std::u16string& path) const override { return files_.count(path) != 0; }

 private:
  std::set<std::u16string> folders_, files_;
};

using Source = CoreLibrarySource;

// Each row switches inputs on or off and lists which libraries exist. All four folders exist in
// every row, so a place is passed over for want of the file, not of the folder.
TEST(CoreLibrarySearch, TheFirstPlaceHoldingTheLibraryIsUsed) {
  const std::u16string opt = u"C:\\opt", env = u"C:\\env", mem = u"C:\\mem", prog = u"C:\\prog";
  const std::set<std::u16string> folders = {opt, env, mem, prog};
  const auto in = [](const std::u16string& folder) { return folder + u"\\hklcore5.dll"; };
  struct Case {
    const char* what;
    bool option, environment, remembered;  // given
    std::set<std::u16string> libraries;    // the files that exist
    std::optional<CoreLibraryPlace> used;
    std::vector<CoreLibraryPlace> lookedIn;
  };
  // The expected lookedIn holds just the places tried in vain before the search stopped: it is
  // empty when the first place serves, and the place used is not in it. The system's search has an
  // empty file and is a candidate even though no library exists, so it is the last resort and not
  // a failure.
  const Case cases[] = {
      {"the option first", true, true, true, {in(opt), in(env), in(mem), in(prog)}, {{Source::Option, in(opt)}}, {}},
      {"the variable next", false, true, true, {in(env), in(mem), in(prog)}, {{Source::Environment, in(env)}}, {}},
      {"the remembered folder next", false, false, true, {in(mem), in(prog)}, {{Source::Remembered, in(mem)}}, {}},
      {"beside the program next",
       false,
       false,
       true,
       {in(prog)},
       {{Source::BesideProgram, in(prog)}},
       {{Source::Remembered, in(mem)}}},
      {"the system's search last",
       false,
       false,
       true,
       {},
       {{Source::SystemSearch, u""}},
       {{Source::Remembered, in(mem)}, {Source::BesideProgram, in(prog)}}},
      {"nothing remembered",
       false,
       false,
       false,
       {},
       {{Source::SystemSearch, u""}},
       {{Source::BesideProgram, in(prog)}}},
      // What the user named for this run is used or nothing is: never another
      // library in its place.
      {"an option naming no library",
       true,
       true,
       false,
       {in(env), in(prog)},
       std::nullopt,
       {{Source::Option, in(opt)}}},
      {"a variable naming no library", false, true, false, {in(prog)}, std::nullopt, {{Source::Environment, in(env)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreLibrarySearchInputs inputs;
    // An input that is not set here keeps its default, which is how a row says that no option,
    // variable or remembered value was given.
    if (c.option) inputs.option = opt;
    if (c.environment) inputs.environment = env;
    if (c.remembered) inputs.remembered = {{mem, u"HKEY_CURRENT_USER\\Software\\Vantorel, value CoreLibrary"}};
    inputs.programFolder = prog;
    const CoreLibrarySearch search = SearchCoreLibrary(inputs, FakeFiles(folders, c.libraries));
    EXPECT_EQ(search.candidate, c.used);
    EXPECT_EQ(search.lookedIn, c.lookedIn);
  }
}

// Only a full path is taken from the registry; the user's value counts
// before the machine's, and one that is not a full path is passed over and
// named, so that the search goes on to the next place.
TEST(CoreLibrarySearch, ARememberedValueIsUsedOnlyWhenItIsAFullPath) {
  const std::u16string user = u"HKEY_CURRENT_USER\\Software\\Vantorel, value CoreLibrary";
  const std::u16string machine = u"HKEY_LOCAL_MACHINE\\Software\\Vantorel, value CoreLibrary";
  const auto notFull = [](const std::u16string& value, const std::u16string& where) {
    return u"the remembered folder \"" + value + u"\" (" + where + u") is not a full path and is not used";
  };
  // The relative folder lib and its library exist in the fake files, so a search that tried the
  // value as it stands would find them and fail the test. The value is thus passed over for its
  // form, not for a missing file.
  const FakeFiles files(
      {u"C:\\mem", u"C:\\machine", u"lib", u"D:\\prog"},
      {u"C:\\mem\\hklcore5.dll", u"C:\\machine\\hklcore5.dll", u"lib\\hklcore5.dll", u"D:\\prog\\hklcore5.dll"});
  // Each case: the values found, the place used, the values passed over.
  const auto expect = [&files](const std::vector<RememberedLibrary>& remembered, const CoreLibraryPlace& used,
                               const std::vector<std::u16string>& ignored) {
    CoreLibrarySearchInputs inputs;
    inputs.remembered = remembered;
    inputs.programFolder = u"D:\\prog";
    const CoreLibrarySearch search = SearchCoreLibrary(inputs, files);
    EXPECT_EQ(search.candidate, used);
    EXPECT_EQ(search.ignored, ignored);
  };
  // Both values are full paths with a library, so their order alone decides: the first wins and
  // nothing is ignored.
  expect({{u"C:\\mem", user}, {u"C:\\machine", machine}}, {Source::Remembered, u"C:\\mem\\hklcore5.dll"}, {});
  expect({{u"lib", user}, {u"C:\\machine", machine}}, {Source::Remembered, u"C:\\machine\\hklcore5.dll"},
         {notFull(u"lib", user)});
  // C:lib has a drive but no backslash after it, so Windows resolves it against the current folder
  // of drive C. It is refused like lib, and the messages keep the order of the values.
  expect({{u"lib", user}, {u"C:lib", machine}}, {Source::BesideProgram, u"D:\\prog\\hklcore5.dll"},
         {notFull(u"lib", user), notFull(u"C:lib", machine)});
}

TEST(CoreLibrarySearch, APathNamesTheFileOrItsFolder) {
  // D:\lib is listed with and without its trailing backslash because the fake compares strings
  // exactly. Of D:\old only the file is listed, not the folder.
  const FakeFiles files({u"D:\\lib", u"D:\\lib\\"}, {u"D:\\lib\\hklcore5.dll", u"D:\\old\\hklcore4.dll"});
  struct Case {
    std::u16string given, file;
  } cases[] = {
      {u"D:\\lib", u"D:\\lib\\hklcore5.dll"},
      {u"D:\\lib\\", u"D:\\lib\\hklcore5.dll"},
      {u"D:\\lib\\hklcore5.dll", u"D:\\lib\\hklcore5.dll"},
      {u"D:\\old\\hklcore4.dll", u"D:\\old\\hklcore4.dll"},  // a file of another name, as given
      {u"D:\\missing", u"D:\\missing"},
  };
  for (const Case& c : cases) {
    const CoreLibrarySearchInputs inputs{.option = c.given, .environment = {}, .remembered = {}, .programFolder = {}};
    const CoreLibrarySearch search = SearchCoreLibrary(inputs, files);
    // D:\missing is neither file nor folder, so the option yields no candidate and the path is
    // read from the first place looked in, still as given with no file name added. If that list
    // were empty too, at(0) would throw and fail the test.
    const CoreLibraryPlace& place = search.candidate ? *search.candidate : search.lookedIn.at(0);
    EXPECT_EQ(place.file, c.file);
  }
  CoreLibrarySearchInputs empty;
  empty.environment = u"";  // an empty variable counts as unset
  empty.programFolder = u"D:\\lib";
  EXPECT_EQ(SearchCoreLibrary(empty, files).candidate,
            (CoreLibraryPlace{Source::BesideProgram, u"D:\\lib\\hklcore5.dll"}));
}

TEST(CoreLibrarySearch, TheConsoleLineSaysWhereItLookedAndWhatToDo) {
  // Only lookedIn is filled here, so the line lists the places in order, each path followed by its
  // place in words. The system's search has no path, and its words stand alone.
  CoreLibraryProblem missing;
  missing.lookedIn = {{Source::Remembered, u"C:\\acq\\hklcore5.dll"},
                      {Source::BesideProgram, u"C:\\tools\\hklcore5.dll"},
                      {Source::SystemSearch, u""}};
  EXPECT_EQ(CoreLibraryProblemLine(missing),
            u"hklcore5.dll, the acquisition software's core library, was not found (looked in: "
            u"C:\\acq\\hklcore5.dll (the remembered folder); C:\\tools\\hklcore5.dll (beside the program); "
            u"the system's search path); give its file or folder with --core-library PATH");
  const CoreLibraryProblem wrong{u"C:\\x\\hklcore5.dll", u"not a 32-bit library", {}};
  EXPECT_EQ(CoreLibraryProblemLine(wrong),
            u"the core library C:\\x\\hklcore5.dll cannot be used: not a 32-bit library; give the right "
            u"hklcore5.dll with --core-library PATH");
}

}  // namespace
