// The window classes of the window layer (the form's, the picture's): each
// registered once per program, on first use, with the arrow cursor and a
// white background.
#pragma once

#include <windows.h>

namespace winui {

struct WindowClass {
  const wchar_t* name;
  WNDPROC procedure;
  int iconId = 0;  // the program's icon among its resources (large and small), 0 for the system's
};

// Registers the class unless it already is; throws std::runtime_error with
// `failure` as its text when it cannot be registered.
void RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass, const char* failure);

}  // namespace winui
