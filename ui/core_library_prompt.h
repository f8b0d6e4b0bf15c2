// The window's start-up finds the core library before the main window is
// made. When the search finds none, or one that cannot be used, a message
// says what the library is, where it comes from and where it was looked
// for, and offers to locate it with the open-file dialog. A file that binds
// is remembered for the user and start-up goes on; one that does not gets a
// message naming the cause and the dialog again; cancelling ends the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/win32_core_library_binding.h"
#include "ui/winui/user_dialogs.h"

// What the prompt needs of the binding: the search, a chosen file and the
// remembered folder (the real ones in SystemCoreLibraryAccess; tests give a
// double).
class CoreLibraryAccess {
 public:
  virtual ~CoreLibraryAccess() = default;
  virtual CoreLibraryBinding Search() = 0;
  virtual CoreLibraryBinding BindFile(const std::u16string& path) = 0;
  virtual bool Remember(const std::u16string& folder) = 0;
};

class SystemCoreLibraryAccess final : public CoreLibraryAccess {
 public:
  CoreLibraryBinding Search() override;
  CoreLibraryBinding BindFile(const std::u16string& path) override;
  bool Remember(const std::u16string& folder) override;
};

// True once the library is bound; false when the user cancelled.
// `beforePrompt`, if given, runs once before the first message is shown (the
// start-up then lets other starts hand their paths to this one).
bool BindCoreLibraryForWindow(CoreLibraryAccess& core, winui::UserDialogs& dialogs, std::wstring_view title,
                              const std::function<void()>& beforePrompt = {});

// The message for a library that was not found or cannot be used, naming
// the remembered values the search passed over.
std::wstring CoreLibraryProblemMessage(const CoreLibraryProblem& problem,
                                       const std::vector<std::u16string>& ignored = {});

// What is remembered for a chosen library: its folder, or the file itself
// when it has another name than hklcore5.dll (the search looks for that name
// in a folder).
std::u16string RememberedPathFor(const std::u16string& file);
