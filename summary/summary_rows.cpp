#include "summary/summary_rows.h"

#include <algorithm>

#include "output/output_path.h"
#include "summary/summary_csv.h"
#include "summary/summary_page.h"
#include "text/path_parts.h"

namespace {

// The figures come before the pixels: a few kilobytes in, whatever the
// picture's size. A file that holds no figures within its first 4 MiB is
// taken as one without (its chunks are not the ones this program writes).
constexpr std::size_t kFirstRead = 4 * 1024;
constexpr std::size_t kLongestRead = 4 * 1024 * 1024;

}  // namespace

std::optional<SummaryFigures> PictureFigures(SummaryFiles& files, std::u16string_view picture) {
  for (std::size_t size = kFirstRead; size <= kLongestRead; size *= 8) {
    const std::optional<std::string> start = files.ReadStart(picture, size);
    if (!start) return std::nullopt;
    std::string text;
    switch (FindFiguresText(*start, text)) {
      case FiguresScan::Found:
        return ParseFigures(text);
      case FiguresScan::NeedMore:
        if (start->size() < size) return std::nullopt;  // the file ended
        break;
      case FiguresScan::Absent:
      case FiguresScan::NotPng:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

SummaryRow SummaryRowWithoutFigures(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                                    SummaryFiles& files) {
  SummaryRow row;
  row.project = project;
  row.status = status;
  row.message = message;
  row.text = OutputPathFor(project);
  if (const std::optional<SummaryFiles::Facts> facts = files.FactsOf(row.text)) {
    row.textSize = facts->size;
    row.textTime = facts->written;
  }
  std::u16string picture = PicturePathFor(row.text);
  if (files.FactsOf(picture)) row.picture = std::move(picture);
  return row;
}

SummaryRow SummaryRowOf(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                        SummaryFiles& files) {
  SummaryRow row = SummaryRowWithoutFigures(project, status, message, files);
  if (!row.picture.empty()) row.figures = PictureFigures(files, row.picture);
  return row;
}

void WriteSummary(const std::vector<SummaryRow>& rows, std::u16string_view page, SummaryFiles& files,
                  std::u16string& failedPath) {
  failedPath = page;
  files.Write(page, SummaryPageHtml(rows, page, files.Now()));
  failedPath = SummaryCsvPath(page);
  files.Write(failedPath, SummaryCsv(rows));
  failedPath.clear();
}
