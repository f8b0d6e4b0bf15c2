// The main window: a notice, the logo, the queue of project files, the
// commands to add files and to convert the queue, and the run's progress.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "batch/project_walk.h"
#include "conversion/conversion_run.h"
#include "conversion/win32_ansi_code_page.h"
#include "conversion/win32_crash_guard.h"
#include "core/linked_core_library.h"
#include "ui/winui/controls.h"
#include "ui/winui/form.h"
#include "ui/winui/taskbar_progress.h"

// The main window's caption, which also tells a second start of the program
// that it has found the main window.
inline constexpr wchar_t kMainWindowCaption[] = L"Vantorel";

class TForm1 : public winui::Form, private RunQueue, private RunHost {
 public:
  explicit TForm1(winui::Application& application);
  // The window goes first, while the controls and the run it reaches are
  // still there.
  ~TForm1() override;

  // The controls keep the names the window's design gives them.
  winui::Label Label2;              // the notice at the top
  winui::Picture Image1;            // the logo
  winui::Button Button1;            // "Select CPR files": adds projects to the queue
  winui::Button Button2;            // "Convert to CTF": converts the queue
  winui::ListBox ListBox1;          // the queue of project files
  winui::CheckBox CheckBox1;        // "Write a picture of each map", remembered for the user
  winui::Label Label1;              // the run's status, under the queue (covered by it)
  winui::ProgressBar ProgressBar1;  // the run's progress, shown during a conversion

  // Handlers.
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void ListBox1KeyDown(WORD& key, winui::ShiftState shift);

  // Appends paths to the end of the queue, in order (chosen, dropped or given
  // on the command line). A run in progress converts them too.
  void AppendToQueue(const std::vector<std::wstring>& paths);
  // Paths dropped or given on the command line: a folder queues the projects
  // under it, and one message after them names the subfolders that could not
  // be read (nothing is queued from those).
  void QueuePaths(const std::vector<std::wstring>& paths);
  bool RunInProgress() const { return run_.IsRunning(); }
  // True once the program is about to end: the run's count message or the
  // crash message is about to be shown, or termination was requested (the
  // window was closed, the session ends). Paths handed over then would never
  // be converted here.
  bool Ending() const;
  // The progress on the taskbar button (made with the window; tests put a fake in).
  void SetTaskbarProgress(std::unique_ptr<winui::TaskbarProgress> taskbar) { taskbar_ = std::move(taskbar); }
  // The folders that drops are read from (the file system; tests put a fake in).
  void SetFolderLister(std::unique_ptr<FolderLister> folders) { folders_ = std::move(folders); }

 protected:
  void CreateControls() override;
  void OnCreate() override { FormCreate(); }
  void OnDropFiles(const std::vector<std::wstring>& paths) override;
  void OnEndSession() override;
  // Paths handed over by a second start of the program (WM_COPYDATA) are
  // taken at once and queued a moment later, as a drop would be; once the
  // window has reached its end (Ending) they are refused.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // RunHost: a map's picture as a PNG file's bytes (a test closes the window
  // while it is made).
  std::string EncodePicture(MapPictureResult& picture) override;

 private:
  // RunQueue: the list.
  int Count() override;
  std::u16string First() override;
  void SelectFirst() override;
  void RemoveConverted(const ConvertedOutputs& outputs) override;

  // RunHost: what the conversion run sees of the window.
  void ShowProgress() override;
  void SetProgressRange(std::int32_t maximum) override;
  void SetProgressPosition(std::int32_t position) override;
  void SetStatus(std::u16string_view text) override;
  void ProcessPendingEvents() override;
  bool StopRequested() override;
  std::uint64_t NowMilliseconds() override;
  std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) override;
  bool IsSameFile(std::u16string_view a, std::u16string_view b) override;
  std::string ProjectFileProblem(std::u16string_view project) override;

  // The count message of a run that ended (modal: waits until the user
  // dismisses it).
  void ShowCountMessage(std::u16string_view text);

  void ShowCrash(const RunCrash& crash);
  // Queues the paths handed over and not yet queued.
  void QueueHandedPaths();

  LinkedCoreLibrary coreLibrary_;
  Win32AnsiCodePage codePage_;
  ConversionRun run_{coreLibrary_, codePage_};
  // A crash during a conversion: the error box, then the program ends.
  CrashGuard crashGuard_{run_, [this](const RunCrash& crash) { ShowCrash(crash); }};
  std::exception_ptr runError_;                // the error the last run ended on, for the error box
  std::vector<std::wstring> pictureFailures_;  // of the run: each picture and why, for the count message
  std::unique_ptr<winui::TaskbarProgress> taskbar_;
  std::unique_ptr<FolderLister> folders_;
  std::int32_t progressRange_ = 0;
  std::deque<std::vector<std::wstring>> handedPaths_;  // received, not yet queued
  bool ending_ = false;                                // the count or crash message is due
};
