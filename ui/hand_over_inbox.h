// While the user is asked to locate the core library, other starts of the
// program (Explorer starts one per selected project) hand their paths to the
// start that asks, through a hidden window, instead of each asking again in
// turn. Once the library is bound the paths join the main window's queue;
// once the user cancelled, the inbox refuses what comes, and the starts that
// still wait end as the cancelled one does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/winui/form.h"

// The inbox's caption, which no one sees: how starts tell it from the main
// window ("Vantorel"). A start without paths looks for an inbox only, so
// that it ends instead of asking for the library a second time.
inline constexpr wchar_t kHandOverInboxCaption[] = L"Vantorel (locating the core library)";

class HandOverInbox final : public winui::Form {
 public:
  explicit HandOverInbox(winui::Application& application);
  ~HandOverInbox() override;

  // Lets the hand-overs already on their way arrive, then answers the paths
  // of each start that handed some over, in the order they came; the inbox
  // keeps none.
  std::vector<std::vector<std::wstring>> TakePaths();
  // The user cancelled: hand-overs on their way, and every one after, are
  // refused as cancelled.
  void RefuseAsCancelled();

 protected:
  void CreateControls() override {}
  // Nobody closes a window they cannot see; another program's WM_CLOSE must
  // not end the start-up.
  void OnClose() override {}
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::vector<std::wstring>> paths_;
  bool cancelled_ = false;
};
