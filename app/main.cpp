// Program start-up: one window for many starts (a start with paths hands them
// to the open window and ends), the core library found before anything uses
// it (while the user locates it, other starts hand their paths to this one
// instead of asking too), the application object, the main window (which
// registers with the core library), projects named on the command line and
// handed over, the message loop; exit code 0 (1 when the user gave up
// locating the core library, also for the starts that had handed their paths
// to that start).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/open_window.h"
#include "numbers/fpu_control.h"
#include "ui/Unit1.h"
#include "ui/core_library_prompt.h"
#include "ui/hand_over_inbox.h"
#include "ui/winui/application.h"
#include "ui/winui/user_dialogs.h"
#include "win32/win32_full_path.h"

namespace {

// Explorer's verbs and "Open with", and drops onto the program's icon, name
// projects (or folders of them) here. Made full here: they may be handed to
// a window that was started in another folder.
std::vector<std::wstring> PathsOnCommandLine() {
  std::vector<std::wstring> paths;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return paths;
  for (int i = 1; i < count; ++i) paths.push_back(FullPath(arguments[i]));
  LocalFree(arguments);
  return paths;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  SetExtendedPrecisionControlWord();
  const std::vector<std::wstring> paths = PathsOnCommandLine();

  StartupLock lock;
  switch (HandToOpenWindow(paths)) {
    case HandOverResult::kTaken:
      return 0;
    case HandOverResult::kCancelled:
      return 1;
    case HandOverResult::kNotTaken:
      break;
  }

  winui::Win32UserDialogs dialogs;
  winui::Application application(instance, dialogs);
  SystemCoreLibraryAccess core;
  // Made only when the user is asked: the starts waiting for the lock then
  // hand their paths to this one, and end.
  std::optional<HandOverInbox> inbox;
  const bool bound = BindCoreLibraryForWindow(core, dialogs, application.Title(), [&] {
    try {
      inbox.emplace(application);
      inbox->CreateHandle();
      lock.Release();
    } catch (...) {
      inbox.reset();  // the other starts wait for the lock instead
    }
  });
  if (!bound) {
    if (inbox) inbox->RefuseAsCancelled();
    return 1;
  }

  TForm1 form(application);
  try {
    form.CreateHandle();
  } catch (...) {
    application.ShowException(std::current_exception());
    return 0;
  }
  application.SetMainWindow(form.Handle());
  // The window can be found now: what comes later goes to it. Each start's
  // paths are queued as that start's own hand-over would be: a folder that
  // cannot be read stops only the paths that came with it.
  std::vector<std::vector<std::wstring>> queued{paths};
  if (inbox) {
    for (std::vector<std::wstring>& handed : inbox->TakePaths()) queued.push_back(std::move(handed));
    inbox.reset();
  }
  lock.Release();
  for (const std::vector<std::wstring>& start : queued) {
    try {
      form.QueuePaths(start);
    } catch (...) {
      application.ShowException(std::current_exception());  // the window still opens
    }
  }
  form.Show(showCommand);
  SetFocus(form.Button1.Handle());

  application.Run();

  form.Destroy();
  return 0;
}
