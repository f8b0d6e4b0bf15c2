// Program start-up: one window for many starts (a start with paths hands them
// to the open window and ends), the core library found before anything uses
// it, the application object, the main window (which registers with the core
// library), projects named on the command line, the message loop; exit code 0
// (1 when the user gave up locating the core library).
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "app/open_window.h"
#include "numbers/fpu_control.h"
#include "ui/Unit1.h"
#include "ui/core_library_prompt.h"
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
  if (!paths.empty()) {
    if (const HWND open = FindOpenWindow(); open != nullptr && HandPathsTo(open, paths)) return 0;
  }

  winui::Win32UserDialogs dialogs;
  winui::Application application(instance, dialogs);
  SystemCoreLibraryAccess core;
  if (!BindCoreLibraryForWindow(core, dialogs, application.Title())) return 1;

  TForm1 form(application);
  try {
    form.CreateHandle();
  } catch (...) {
    application.ShowException(std::current_exception());
    return 0;
  }
  application.SetMainWindow(form.Handle());
  lock.Release();  // the window can be found now
  try {
    form.QueuePaths(paths);
  } catch (...) {
    application.ShowException(std::current_exception());  // the window still opens
  }
  form.Show(showCommand);
  SetFocus(form.Button1.Handle());

  application.Run();

  form.Destroy();
  return 0;
}
