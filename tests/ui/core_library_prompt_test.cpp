// The window's start-up without a usable core library: the message, the
// locate dialog answered with a wrong file and then the right one, the
// folder remembered; cancelling at either step ends the start-up. The
// binding is a double here (the real one loads libraries into the process:
// tests/app starts the real program for that).
#include "ui/core_library_prompt.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/dialogs_double.h"

namespace {

class CoreDouble final : public CoreLibraryAccess {
 public:
  CoreLibraryBinding searched;                         // what the search answers
  std::map<std::u16string, CoreLibraryBinding> files;  // what each chosen file answers
  std::vector<std::u16string> remembered;

  CoreLibraryBinding Search() override { return searched; }
  // at() throws for a path the test did not list, so a prompt that binds anything but the dialog's
  // answer fails instead of getting an empty binding.
  CoreLibraryBinding BindFile(const std::u16string& path) override { return files.at(path); }
  bool Remember(const std::u16string& folder) override {
    remembered.push_back(folder);
    return true;
  }
};

// The helpers fill the binding in member order: the usable flag, the bound file, then the trouble
// as file, cause and places searched.
CoreLibraryBinding Bound(const std::u16string& file) { return {true, file, {}}; }
CoreLibraryBinding Unusable(const std::u16string& file, const std::u16string& cause) {
  return {false, u"", {file, cause, {}}};
}
// No file and no cause, only the places searched: this is what makes the message say "It was not
// found" and list them. The system search has no path of its own, so the message names it in
// words.
CoreLibraryBinding NotFound() {
  return {false,
          u"",
          {u"",
           u"",
           {{CoreLibrarySource::BesideProgram, u"C:\\tools\\hklcore5.dll"}, {CoreLibrarySource::SystemSearch, u""}}}};
}

TEST(CoreLibraryPrompt, AFoundLibraryAsksNothing) {
  CoreDouble core;
  core.searched = Bound(u"C:\\tools\\hklcore5.dll");
  DialogsDouble dialogs;
  int beforePrompt = 0;
  EXPECT_TRUE(BindCoreLibraryForWindow(core, dialogs, L"Vantorel", [&] { ++beforePrompt; }));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(beforePrompt, 0) << "other starts are not told to hand their paths to this one";
  EXPECT_TRUE(core.remembered.empty()) << "only a library the user located is remembered";
}

TEST(CoreLibraryPrompt, AWrongFileThenTheRightOneIsRemembered) {
  CoreDouble core;
  core.searched = NotFound();
  core.files[u"C:\\x64\\hklcore5.dll"] =
      Unusable(u"C:\\x64\\hklcore5.dll", u"not a 32-bit library (it is a 64-bit one)");
  core.files[u"C:\\Acq\\Bin\\hklcore5.dll"] = Bound(u"C:\\Acq\\Bin\\hklcore5.dll");
  DialogsDouble dialogs;
  dialogs.fileChoices = {L"C:\\x64\\hklcore5.dll", L"C:\\Acq\\Bin\\hklcore5.dll"};
  // 99 cannot be the right count, so the 0 expected below also shows that the callback ran and
  // wrote it.
  std::size_t messagesBeforePrompt = 99;
  int beforePrompt = 0;
  ASSERT_TRUE(BindCoreLibraryForWindow(core, dialogs, L"Vantorel", [&] {
    ++beforePrompt;
    messagesBeforePrompt = dialogs.messages.size();
  }));
  EXPECT_EQ(beforePrompt, 1) << "once, however often the dialog comes again";
  EXPECT_EQ(messagesBeforePrompt, 0u) << "before the first message";

  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text,
            L"Vantorel reads projects through hklcore5.dll, the core library that comes with the acquisition "
            L"software (usually in its program folder). It was not found.\r\n\r\nLooked in:\r\n"
            L"    C:\\tools\\hklcore5.dll (beside the program)\r\n    the system's search path\r\n\r\n"
            L"Click OK to locate hklcore5.dll; Vantorel remembers its folder for you. Cancel closes Vantorel.");
  EXPECT_EQ(dialogs.messages[0].caption, L"Vantorel");
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONWARNING));
  // The cause is given without a full stop and the prompt adds it; the blank lines on both sides
  // show that it stands as a paragraph of its own.
  EXPECT_NE(dialogs.messages[1].text.find(
                L"\r\n\r\nC:\\x64\\hklcore5.dll cannot be used: not a 32-bit library (it is a 64-bit one).\r\n\r\n"),
            std::wstring::npos)
      << dialogs.messages[1].text;
  EXPECT_EQ(dialogs.fileTitles, (std::vector<std::wstring>{L"Locate hklcore5.dll", L"Locate hklcore5.dll"}));
  // 31 characters are the whole label: 17 up to the parenthesis and 14 for the name with its
  // parentheses.
  EXPECT_EQ(dialogs.filters.at(0).substr(0, 31), L"The core library (hklcore5.dll)");
  // The rejected file's folder must not appear: a folder is remembered after its file was bound,
  // not when it was chosen.
  EXPECT_EQ(core.remembered, std::vector<std::u16string>{u"C:\\Acq\\Bin"});
}

TEST(CoreLibraryPrompt, CancellingEndsTheStartUp) {
  for (const bool atTheMessage : {true, false}) {
    SCOPED_TRACE(atTheMessage ? "Cancel in the message" : "Cancel in the open-file dialog");
    CoreDouble core;
    core.searched = Unusable(u"C:\\old\\hklcore5.dll", u"lacks the operation MeasGetBandSlope");
    DialogsDouble dialogs;
    // With no answers set, the message lets the prompt go on to the file dialog, as in the test
    // above; there nullopt stands for Cancel.
    if (atTheMessage) {
      dialogs.answers = {IDCANCEL};
    } else {
      dialogs.fileChoices = {std::nullopt};
    }
    EXPECT_FALSE(BindCoreLibraryForWindow(core, dialogs, L"Vantorel"));
    // One message in both cases: cancelling the file dialog does not bring the message back.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(L"C:\\old\\hklcore5.dll cannot be used: lacks the operation "
                                            L"MeasGetBandSlope."),
              std::wstring::npos);
    EXPECT_TRUE(core.remembered.empty());
  }
}

TEST(CoreLibraryPrompt, WhatIsRememberedForAChosenFile) {
  EXPECT_EQ(RememberedPathFor(u"C:\\Acq\\Bin\\hklcore5.dll"), u"C:\\Acq\\Bin");
  EXPECT_EQ(RememberedPathFor(u"C:\\Acq\\Bin\\HKLCORE5.DLL"), u"C:\\Acq\\Bin");
  // The root keeps its backslash, because "D:" alone means the current folder of that drive.
  EXPECT_EQ(RememberedPathFor(u"D:\\hklcore5.dll"), u"D:\\");
  EXPECT_EQ(RememberedPathFor(u"\\\\server\\acq\\hklcore5.dll"), u"\\\\server\\acq");
  // A file of another name is remembered whole, since its folder alone would not tell which file
  // was chosen.
  EXPECT_EQ(RememberedPathFor(u"C:\\Acq\\hklcore5-2019.dll"), u"C:\\Acq\\hklcore5-2019.dll");
}

}  // namespace
