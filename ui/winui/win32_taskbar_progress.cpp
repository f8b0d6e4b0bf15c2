#include <objbase.h>
#include <shobjidl.h>

#include "ui/winui/taskbar_progress.h"

namespace winui {
namespace {

class NoTaskbarProgress final : public TaskbarProgress {
 public:
  void SetProgress(std::uint64_t, std::uint64_t) override {}
  void SetError() override {}
  void Clear() override {}
};

class TaskbarListProgress final : public TaskbarProgress {
 public:
  TaskbarListProgress(HWND window, ITaskbarList3* list, bool comInitialized)
      : window_(window), list_(list), comInitialized_(comInitialized) {}
  ~TaskbarListProgress() override {
    list_->Release();
    if (comInitialized_) CoUninitialize();
  }
  TaskbarListProgress(const TaskbarListProgress&) = delete;
  TaskbarListProgress& operator=(const TaskbarListProgress&) = delete;

  // A failing call leaves the button as it was; the window does not depend on it.
  void SetProgress(std::uint64_t completed, std::uint64_t total) override {
    if (state_ != TBPF_NORMAL) list_->SetProgressState(window_, state_ = TBPF_NORMAL);
    list_->SetProgressValue(window_, completed, total);
  }
  void SetError() override { list_->SetProgressState(window_, state_ = TBPF_ERROR); }
  void Clear() override { list_->SetProgressState(window_, state_ = TBPF_NOPROGRESS); }

 private:
  HWND window_;
  ITaskbarList3* list_;
  bool comInitialized_;
  TBPFLAG state_ = TBPF_NOPROGRESS;
};

}  // namespace

std::unique_ptr<TaskbarProgress> MakeTaskbarProgress(HWND window) {
  // The window's thread is single-threaded; a thread that already chose
  // another model still gets the object, without a second initialisation.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool comInitialized = SUCCEEDED(init);
  ITaskbarList3* list = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                 reinterpret_cast<void**>(&list)))) {
    if (SUCCEEDED(list->HrInit())) return std::make_unique<TaskbarListProgress>(window, list, comInitialized);
    list->Release();
  }
  if (comInitialized) CoUninitialize();
  return std::make_unique<NoTaskbarProgress>();
}

}  // namespace winui
