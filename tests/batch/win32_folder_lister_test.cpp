// The system's side of the walk, under Wine: Explorer's order of names (the
// system's StrCmpLogicalW), wildcards that match every letter in either case,
// and real folders: their hidden and system entries, their identities, a
// folder that cannot be listed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/queue_arguments.h"
#include "batch/win32_folder_lister.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "win32/win32_text.h"

namespace fs = std::filesystem;

namespace {

// Each row in the order Explorer lists it, however it is given.
TEST(Win32NameRules, SortsAsExplorerThroughTheSystem) {
  const std::vector<std::vector<std::u16string>> orders = {
      {u"map1.cpr", u"map2.cpr", u"map10.cpr", u"map100.cpr"},  // numbers, not digits
      {u"x4294967295.cpr", u"x4294967296.cpr", u"x99999999999999999999.cpr", u"x100000000000000000000.cpr"},
      {u"e.cpr", u"\u00e9chantillon.cpr", u"\u00c9cole.cpr", u"f.cpr"},  // accented letters beside their letter
      {u"zebra.cpr", u"Z\u00fcrich.cpr", u"zz.cpr"},
      {u"\u0430\u0431.cpr", u"\u0410\u0412.cpr"},        // Cyrillic, case ignored
      {u"_archive", u"a b.cpr", u"a_b.cpr", u"ab.cpr"},  // punctuation
      {u"MAP1.cpr", u"Map1.cpr", u"map1.cpr"},           // equal but for case: code units decide
  };
  const Win32NameRules names;
  std::mt19937 shuffle(18);
  for (const auto& order : orders) {
    SCOPED_TRACE(Utf8(order.front()));
    for (int round = 0; round < 5; ++round) {
      std::vector<std::u16string> sorted = order;
      std::shuffle(sorted.begin(), sorted.end(), shuffle);
      std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return names.Less(a, b); });
      EXPECT_EQ(sorted, order);
    }
    for (const std::u16string& name : order) EXPECT_FALSE(names.Less(name, name));
  }
}

TEST(Win32NameRules, WildcardsMatchEveryLetterInEitherCase) {
  const struct {
    std::u16string pattern, name;
    bool matches;
  } cases[] = {
      {u"\u00c9*.cpr", u"\u00e9chantillon.cpr", true},  // É* takes échantillon
      {u"*.CPR", u"map.cpr", true},
      {u"\u0430?.cpr", u"\u0410\u0412.cpr", true},
      {u"\u03c3*", u"\u03a3\u03bf\u03c6\u03af\u03b1.cpr", true},
      {u"e*", u"\u00e9chantillon.cpr", false},  // an accent is not a case
  };
  const Win32NameRules names;
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatches(c.pattern, c.name, names), c.matches) << Utf8(c.pattern) << " / " << Utf8(c.name);
  }
}

class Win32FolderListerTest : public ::testing::Test {
 protected:
  std::u16string Path(const std::wstring& name = L"") const {
    return U16FromWide((name.empty() ? dir_ : dir_ / name).wstring());
  }
  void Write(const std::wstring& name, DWORD attributes = 0) {
    fs::create_directories((dir_ / name).parent_path());
    WriteBytes(dir_ / name, "");
    if (attributes != 0) SetFileAttributesW((dir_ / name).c_str(), attributes);
  }

  const TemporaryFolder folder_{"lister"};
  const fs::path dir_ = folder_.Path();
};

// What copying from another system leaves beside each file ("._x.cpr"), a
// system file and a hidden folder are not taken from a folder or by a
// wildcard; named in full, a hidden file is.
TEST_F(Win32FolderListerTest, HiddenAndSystemEntriesAreMarkedAndLeftOut) {
  Write(L"x.cpr");
  Write(L"._x.cpr", FILE_ATTRIBUTE_HIDDEN);
  Write(L"desktop.cpr", FILE_ATTRIBUTE_SYSTEM);
  Write(L"\u00e9chantillon.cpr");
  Write(L"series\\y.cpr");
  Write(L"kept\\z.cpr");
  SetFileAttributesW((dir_ / L"kept").c_str(), FILE_ATTRIBUTE_HIDDEN);

  Win32FolderLister folders;
  const FolderListing listing = folders.List(Path());
  EXPECT_EQ(listing.problem, u"");
  std::vector<std::string> hidden;
  for (const FolderEntry& entry : listing.entries) {
    if (entry.isHidden) hidden.push_back(Utf8(entry.name));
  }
  std::sort(hidden.begin(), hidden.end());
  EXPECT_EQ(hidden, (std::vector<std::string>{"._x.cpr", "desktop.cpr", "kept"}));

  const std::u16string base = Path() + u"\\";
  const struct {
    std::u16string argument;
    std::vector<std::u16string> projects;
  } cases[] = {
      {Path(), {base + u"\u00e9chantillon.cpr", base + u"x.cpr", base + u"series\\y.cpr"}},
      {base + u"*.cpr", {base + u"\u00e9chantillon.cpr", base + u"x.cpr"}},
      {base + u"\u00c9*", {base + u"\u00e9chantillon.cpr"}},
      {base + u"._x.cpr", {base + u"._x.cpr"}},
      {base + u"kept", {base + u"kept\\z.cpr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
    const QueueArguments result = ExpandQueueArguments({c.argument}, folders, Wildcards::Expanded);
    EXPECT_EQ(result.problem, u"");
    EXPECT_EQ(result.projects, c.projects);
  }
}

TEST_F(Win32FolderListerTest, AFolderIsKnownByItsIdentityWhateverThePath) {
  fs::create_directories(dir_ / L"a" / L"inner");
  fs::create_directories(dir_ / L"b");
  Win32FolderLister folders;
  const std::optional<FolderIdentity> a = folders.Identity(Path(L"a"));
  ASSERT_TRUE(a.has_value());
  EXPECT_TRUE(a->Known());
  EXPECT_EQ(folders.Identity(Path(L"a\\inner\\..")), a);
  EXPECT_EQ(folders.Identity(Path(L"A")), a);
  EXPECT_NE(folders.Identity(Path(L"b")), a);
  EXPECT_EQ(folders.Identity(Path(L"missing")), std::nullopt);
}

TEST_F(Win32FolderListerTest, AFolderThatCannotBeListedHasTheSystemsTextAndCode) {
  Win32FolderLister folders;
  const FolderListing listing = folders.List(Path(L"missing\\deeper"));
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_TRUE(listing.problem.ends_with(u" (code 3)")) << Utf8(listing.problem);
  EXPECT_GT(listing.problem.size(), std::u16string_view(u" (code 3)").size()) << "the system's text comes first";
}

}  // namespace
