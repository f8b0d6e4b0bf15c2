// The watch's summary page (vantorel-cli --watch --summary FILE.html): every
// project under the watched folders, with what became of it since the watch
// started (converted, failed, crashed, not finished by the acquisition), or,
// for one not handed out yet, up to date or waiting. A page that cannot be
// written is said once for each cause and written again at the next chance.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "summary/summary_files.h"
#include "summary/summary_row.h"
#include "watch/watch_loop.h"

class WatchSummary final : public WatchPage {
 public:
  // `failed`: the page or its CSV (the path) could not be written (the text,
  // with the system's code); `writtenAgain`: it was written after a failure.
  WatchSummary(std::u16string page, SummaryFiles& files,
               std::function<void(std::u16string_view path, std::u16string_view text)> failed,
               std::function<void(std::u16string_view page)> writtenAgain);

  void Outcome(const WatchOutcome& outcome) override;
  void Write(const std::vector<ProjectWatch::Project>& projects) override;

 private:
  struct Told {
    SummaryStatus status = SummaryStatus::Waiting;
    std::u16string message;
  };
  // A picture's figures, read again only when the picture changes.
  struct Figures {
    bool read = false;
    std::uint64_t size = 0, written = 0;  // of the picture read
    std::optional<SummaryFigures> figures;
  };

  SummaryRow RowOf(const ProjectWatch::Project& project);

  const std::u16string page_;
  SummaryFiles& files_;
  std::function<void(std::u16string_view, std::u16string_view)> failed_;
  std::function<void(std::u16string_view)> writtenAgain_;
  std::map<std::u16string, Told, std::less<>> told_;
  std::map<std::u16string, Figures, std::less<>> figures_;
  std::u16string lastFailure_;  // the cause last said, until the page is written again
};
