#include "ui/hand_over_inbox.h"

#include "ui/handed_paths.h"
#include "ui/resource.h"
#include "ui/winui/application.h"

// The main window's icon: the window class is registered once, by the first
// form made, with the icon that form names.
HandOverInbox::HandOverInbox(winui::Application& application)
    : winui::Form(application, {kHandOverInboxCaption, 1, 1, L"Tahoma", 11, VANTOREL_ICON_ID}) {}

HandOverInbox::~HandOverInbox() { Destroy(); }

std::vector<std::vector<std::wstring>> HandOverInbox::TakePaths() {
  winui::Application::HandleSentMessages();
  std::vector<std::vector<std::wstring>> taken;
  taken.swap(paths_);
  return taken;
}

void HandOverInbox::RefuseAsCancelled() {
  cancelled_ = true;
  winui::Application::HandleSentMessages();
}

LRESULT HandOverInbox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return winui::Form::HandleMessage(message, wParam, lParam);
  auto paths = AcceptHandedPaths(lParam, cancelled_ ? HandOverRefusal::kCancelled : HandOverRefusal::kNone);
  if (!paths) return FALSE;
  // A start without paths only wanted this start's message in front.
  if (!paths->empty()) paths_.push_back(std::move(*paths));
  return TRUE;
}
