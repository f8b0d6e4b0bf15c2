#include "ui/Unit1.h"

#include "batch/win32_folder_lister.h"
#include "conversion/win32_project_file_problem.h"
#include "core/register_with_core.h"
#include "output/win32_output_file.h"
#include "picture/win32_picture_png.h"
#include "ui/handed_paths.h"
#include "ui/logo_picture.h"
#include "ui/queue_paths.h"
#include "ui/resource.h"
#include "ui/run_error_details.h"
#include "ui/user_settings.h"
#include "ui/winui/application.h"
#include "ui/winui/callback_guard.h"
#include "ui/winui/error_display.h"
#include "ui/winui/user_dialogs.h"
#include "win32/win32_same_file.h"
#include "win32/win32_text.h"

namespace {

enum ControlId : int { kLabel2 = 100, kImage1, kButton1, kButton2, kListBox1, kLabel1, kProgressBar1, kCheckBox1 };

// Posted to itself after paths were handed over: they are queued then, so
// that the program that handed them over is not kept waiting for a folder
// walk.
constexpr UINT kQueueHandedPaths = winui::kFirstFormMessage;

// Two lines of Label2 in Tahoma 8 pt; a third would be cut off.
constexpr wchar_t kNotice[] =
    L"Vantorel turns orientation map projects (.cpr) into Channel Text Files (.ctf) "
    L"beside them. Feedback: please tell your lab's Vantorel maintainer.";

// "CPR files|*.cpr" in the open-file dialog's own form.
constexpr wchar_t kProjectFilter[] = L"CPR files\0*.cpr\0";

}  // namespace

TForm1::TForm1(winui::Application& application)
    : winui::Form(application, {kMainWindowCaption, 419, 534, L"Tahoma", 11, VANTOREL_ICON_ID}),
      Label2({8, 8, 403, 27}, winui::Label::Sizing::kWordWrap),
      Image1({8, 41, 273, 137}),
      Button1({287, 41, 124, 25}),
      Button2({287, 153, 124, 25}),
      // The queue ends 20 pixels higher than it once did, for the check box
      // under it.
      ListBox1({8, 184, 401, 295}, 13),
      CheckBox1({8, 483, 401, 17}),
      Label1({8, 294, 3, 13}, winui::Label::Sizing::kAutoSize),
      ProgressBar1({8, 505, 401, 17}),
      folders_(std::make_unique<Win32FolderLister>()) {
  // An output error's box also names the file and the code, and a run's error
  // box says when its incomplete output could not be removed.
  application.SetErrorDetails([this](const std::exception_ptr& error) {
    const bool ofTheRun = error == runError_ && run_.Unremoved().has_value();
    return RunErrorDetails(error, run_.CurrentProject(), ofTheRun ? &*run_.Unremoved() : nullptr);
  });
}

TForm1::~TForm1() { Destroy(); }

void TForm1::CreateControls() {
  HWND window = Handle();
  // Creation order is tab order (Button1, ListBox1, CheckBox1, Button2,
  // ProgressBar1)
  // and stacking order: the list is created before Label1 and covers it.
  Button1.Create(window, kButton1, L"Select CPR files", Dpi(), Font());
  ListBox1.Create(window, kListBox1, Dpi(), Font());
  CheckBox1.Create(window, kCheckBox1, L"Write a picture of each map", Dpi(), Font());
  CheckBox1.SetChecked(RememberedWritePicture());
  Button2.Create(window, kButton2, L"Convert to CTF", Dpi(), Font());
  ProgressBar1.Create(window, kProgressBar1, Dpi());
  ProgressBar1.SetRange(0, 100);
  ProgressBar1.SetStep(10);
  Label2.Create(window, kLabel2, kNotice, Dpi(), Font());
  Image1.Create(window, kImage1, Dpi());
  Image1.SetPixels(kLogoWidth, kLogoHeight, MakeLogoPixels());
  Label1.Create(window, kLabel1, L"", Dpi(), Font());

  for (winui::Control* control : std::initializer_list<winui::Control*>{&Label2, &Image1, &Button1, &Button2, &ListBox1,
                                                                        &CheckBox1, &Label1, &ProgressBar1}) {
    Place(*control);
  }
  OnClick(Button1, [this] { Button1Click(); });
  OnClick(Button2, [this] { Button2Click(); });
  OnClick(CheckBox1, [this] { RememberWritePicture(CheckBox1.Checked()); });
  ListBox1.OnKeyDown([this](WORD& key, winui::ShiftState shift) { Guarded([&] { ListBox1KeyDown(key, shift); }); });
}

void TForm1::FormCreate() {
  RegisterWithCore();
  taskbar_ = winui::MakeTaskbarProgress(Handle());
}

void TForm1::AppendToQueue(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) ListBox1.Add(path);
}

void TForm1::Button1Click() {
  const auto chosen =
      App().Dialogs().ChooseFiles(Handle(), std::wstring_view(kProjectFilter, std::size(kProjectFilter) - 1));
  if (chosen) AppendToQueue(*chosen);
}

void TForm1::QueuePaths(const std::vector<std::wstring>& paths) {
  const QueueEntries queued = QueueEntriesFor(paths, *folders_);
  AppendToQueue(queued.entries);
  if (!queued.unreadableFolders.empty()) {
    App().Dialogs().ShowMessage(Handle(), UnreadableFoldersMessage(queued.unreadableFolders), App().Title(),
                                MB_OK | MB_ICONWARNING);
  }
}

void TForm1::OnDropFiles(const std::vector<std::wstring>& paths) { QueuePaths(paths); }

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    auto paths = AcceptHandedPaths(lParam, Ending() ? HandOverRefusal::kEnding : HandOverRefusal::kNone);
    if (!paths) return FALSE;
    handedPaths_.push_back(std::move(*paths));
    PostMessageW(Handle(), kQueueHandedPaths, 0, 0);
    return TRUE;
  }
  if (message == kQueueHandedPaths) {
    QueueHandedPaths();
    return 0;
  }
  return winui::Form::HandleMessage(message, wParam, lParam);
}

bool TForm1::Ending() const { return ending_ || App().Terminated(); }

// Each list as a drop: an error or a message about one list leaves the others
// to be queued.
void TForm1::QueueHandedPaths() {
  while (!handedPaths_.empty()) {
    const std::vector<std::wstring> paths = std::move(handedPaths_.front());
    handedPaths_.pop_front();
    Guarded([&] { QueuePaths(paths); });
  }
}

// Logging off or shutting down: the process may be ended as soon as this
// returns, perhaps before control is back in the run, so the run's incomplete
// output is removed here; the run then stops at once.
void TForm1::OnEndSession() {
  App().Terminate();
  run_.AbandonOutputNow();
}

void TForm1::ListBox1KeyDown(WORD& key, winui::ShiftState) {
  if (key != VK_BACK && key != VK_DELETE) return;
  // During a run the first entry is the one being converted: it stays.
  const int keep = run_.IsConverting() ? 0 : -1;
  for (int index = ListBox1.Count() - 1; index >= 0; --index) {
    if (index != keep && ListBox1.Selected(index)) ListBox1.Delete(index);
  }
}

// A run that converted its queue, or that a project of mode 0 or 1 stopped,
// shows the count and ends the program; one stopped because the window was
// closed ends it without the count; one that ended on an error leaves the
// window open (the error box shows it). A click during a run does nothing.
// The taskbar button follows the bar: an error leaves it red, the end of a
// run clears it.
void TForm1::Button2Click() {
  runError_ = nullptr;
  if (!run_.IsRunning()) {
    run_.SetPictures(CheckBox1.Checked());
    pictureFailures_.clear();
  }
  RunSummary summary;
  try {
    summary = run_.Run(*this, *this);
  } catch (...) {
    runError_ = std::current_exception();
    if (taskbar_) taskbar_->SetError();
    throw;
  }
  if (summary.ending == RunSummary::Ending::AlreadyRunning) return;
  if (taskbar_) taskbar_->Clear();
  if (summary.ending != RunSummary::Ending::Interrupted) ShowCountMessage(CountMessage(summary.converted));
  App().Terminate();
}

// --- RunQueue

// Before each project, and before the run ends on an empty queue: the starts
// waiting to hand this window their paths (it may have been busy in the core
// library for long) hand them now, and the paths taken join the queue, so
// that the run converts them instead of ending without them.
int TForm1::Count() {
  winui::Application::HandleSentMessages();
  QueueHandedPaths();
  return ListBox1.Count();
}
std::u16string TForm1::First() { return U16FromWide(ListBox1.Item(0)); }
void TForm1::SelectFirst() { ListBox1.SetSelected(0, true); }
void TForm1::RemoveConverted(const ConvertedOutputs& outputs) {
  ListBox1.Delete(0);
  if (!outputs.pictureError.empty()) {
    pictureFailures_.push_back(WideFromU16(outputs.picture) + L": " + WideFromUtf8(outputs.pictureError));
  }
}

// --- RunHost

void TForm1::ShowProgress() {
  ProgressBar1.SetVisible(true);
  ProgressBar1.SetStep(1);
  if (taskbar_) taskbar_->SetProgress(0, 1);
}

void TForm1::SetProgressRange(std::int32_t maximum) {
  ProgressBar1.SetRange(0, maximum);
  progressRange_ = maximum;
}

void TForm1::SetProgressPosition(std::int32_t position) {
  ProgressBar1.SetPosition(position);
  // An empty map shows as a full bar's worth of nothing: 0 of 1.
  if (taskbar_) taskbar_->SetProgress(static_cast<std::uint64_t>(position), progressRange_ > 0 ? progressRange_ : 1);
}
void TForm1::SetStatus(std::u16string_view text) { Label1.SetCaption(WideFromU16(text)); }
void TForm1::ProcessPendingEvents() { App().ProcessMessages(); }
bool TForm1::StopRequested() { return App().Terminated(); }
std::uint64_t TForm1::NowMilliseconds() { return GetTickCount64(); }

std::unique_ptr<OutputFile> TForm1::CreateOutput(std::u16string_view path) {
  return Win32OutputFile::Create(WideFromU16(path));
}

bool TForm1::IsSameFile(std::u16string_view a, std::u16string_view b) { return Win32IsSameFile(a, b); }
std::string TForm1::ProjectFileProblem(std::u16string_view project) { return Win32ProjectFileProblem(project); }
std::string TForm1::EncodePicture(MapPictureResult& picture) { return EncodePicturePng(picture); }

// A project of mode 0 or 1 ends the run with the count: the box also says
// when that project's incomplete output could not be removed.
void TForm1::ShowCountMessage(std::u16string_view text) {
  ending_ = true;  // the box's own message loop must not take paths over
  std::wstring shown = WideFromU16(text);
  if (!pictureFailures_.empty()) {
    shown += L"\r\n\r\nThese pictures could not be written (their .ctf files were):";
    for (const std::wstring& failure : pictureFailures_) shown += L"\r\n" + failure;
  }
  if (run_.Unremoved()) shown += L"\r\n\r\n" + WideFromU16(UnremovedOutputMessage(*run_.Unremoved()));
  App().Dialogs().ShowMessage(Handle(), shown, App().Title(), MB_OK);
}

// As the error box of any error of the run; the program ends when it is
// dismissed (CrashGuard).
void TForm1::ShowCrash(const RunCrash& crash) {
  ending_ = true;
  if (taskbar_) taskbar_->SetError();
  std::wstring shown = winui::ErrorDisplayText(WideFromUtf8(RunCrashText(crash)));
  if (run_.Unremoved()) shown += L"\r\n\r\n" + WideFromU16(UnremovedOutputMessage(*run_.Unremoved()));
  App().Dialogs().ShowMessage(Handle(), shown, App().Title(), MB_ICONSTOP | MB_OK);
}
