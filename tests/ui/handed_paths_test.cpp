// Paths handed over by a second start of the program (WM_COPYDATA): queued
// as a drop would be, in the order they came; data that is not such a list
// is refused and changes nothing.
#include "ui/handed_paths.h"

#include "tests/support/window_fixture.h"

namespace {

using Paths = std::vector<std::wstring>;

LRESULT Hand(HWND window, ULONG_PTR kind, const void* data, std::size_t bytes) {
  COPYDATASTRUCT copy{kind, static_cast<DWORD>(bytes), const_cast<void*>(data)};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

LRESULT Hand(HWND window, const Paths& paths) {
  const std::wstring data = EncodeHandedPaths(paths);
  return Hand(window, kHandedPathsKind, data.data(), data.size() * sizeof(wchar_t));
}

TEST_F(WindowTest, HandedPathsAreQueuedInTheOrderTheyCame) {
  form.AppendToQueue({L"C:\\maps\\first.cpr"});
  EXPECT_EQ(Hand(form.Handle(), {L"C:\\maps\\b.cpr", L"C:\\maps\\c d.cpr"}), TRUE);
  EXPECT_EQ(Hand(form.Handle(), {L"C:\\maps\\e.cpr"}), TRUE);
  Pump();
  EXPECT_EQ(Queue(), (Paths{L"C:\\maps\\first.cpr", L"C:\\maps\\b.cpr", L"C:\\maps\\c d.cpr", L"C:\\maps\\e.cpr"}));
}

TEST_F(WindowTest, HandedDataThatIsNoListOfPathsIsRefused) {
  const std::wstring good = EncodeHandedPaths({L"C:\\a.cpr"});
  const std::wstring noEnd = L"C:\\a.cpr";
  const std::wstring emptyPath(L"C:\\a.cpr\0\0", 10);
  const struct {
    const char* what;
    ULONG_PTR kind;
    const void* data;
    std::size_t bytes;
  } cases[] = {
      {"another kind", kHandedPathsKind + 1, good.data(), good.size() * 2},
      {"no data", kHandedPathsKind, nullptr, 0},
      {"an odd size", kHandedPathsKind, good.data(), good.size() * 2 - 1},
      {"no final NUL", kHandedPathsKind, noEnd.data(), noEnd.size() * 2},
      {"an empty path", kHandedPathsKind, emptyPath.data(), emptyPath.size() * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hand(form.Handle(), c.kind, c.data, c.bytes), FALSE);
  }
  Pump();
  EXPECT_TRUE(Queue().empty());
}

}  // namespace
