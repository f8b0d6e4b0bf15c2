// Program start-up: the application object, the main window (which registers
// with the core library), projects named on the command line, the message
// loop; exit code 0.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "numbers/fpu_control.h"
#include "ui/Unit1.h"
#include "ui/winui/application.h"
#include "ui/winui/user_dialogs.h"
#include "win32/win32_full_path.h"

namespace {

// Explorer's "Open with" and drops onto the program's icon name projects (or
// folders of them) here.
std::vector<std::wstring> PathsOnCommandLine() {
  std::vector<std::wstring> paths;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return paths;
  for (int i = 1; i < count; ++i) paths.emplace_back(arguments[i]);
  LocalFree(arguments);
  return paths;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  SetExtendedPrecisionControlWord();

  winui::Win32UserDialogs dialogs;
  winui::Application application(instance, dialogs);
  TForm1 form(application);
  try {
    form.CreateHandle();
  } catch (...) {
    application.ShowException(std::current_exception());
    return 0;
  }
  application.SetMainWindow(form.Handle());
  try {
    form.QueuePaths(PathsOnCommandLine());
  } catch (...) {
    application.ShowException(std::current_exception());  // the window still opens
  }
  form.Show(showCommand);
  SetFocus(form.Button1.Handle());

  application.Run();

  form.Destroy();
  return 0;
}
