/*
 * Gathers what a summary shows of each project and writes the results. SummaryRowOf builds on
 * SummaryRowWithoutFigures, then takes the figures' text from the cache or, failing that, from the
 * picture, and parses it into numbers. PicturesFiguresTexts does the same search for many pictures
 * but leaves the texts unparsed, in the order of its input. All file access goes through
 * SummaryFiles.
 */
#include "summary/summary_rows.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "output/output_path.h"
#include "summary/summary_csv.h"
#include "summary/summary_page.h"
#include "text/path_parts.h"

std::optional<std::string> PictureFiguresText(SummaryFiles& files, std::u16string_view picture) {
  // The figures come before the pixels, a few kilobytes in: a first read
  // that small finds them; more is read only as the chunks before them ask,
  // up to the search's limit.
  for (std::size_t size = 4 * 1024;; size = std::min(size * 8, kFiguresSearchLimit)) {
    const std::optional<std::string> start = files.ReadStart(picture, size);
    if (!start) return std::nullopt;
    std::string text;
    switch (FindFiguresText(*start, text)) {
      case FiguresScan::Found:
        return text;
      case FiguresScan::NeedMore:
        if (start->size() < size || size == kFiguresSearchLimit) return std::nullopt;  // the file or the search ended
        break;
      case FiguresScan::Absent:
      case FiguresScan::NotPng:
        return std::nullopt;
    }
  }
}

std::optional<SummaryFigures> PictureFigures(SummaryFiles& files, std::u16string_view picture) {
  const std::optional<std::string> text = PictureFiguresText(files, picture);
  return text ? ParseFigures(*text) : std::nullopt;
}

std::vector<std::optional<std::string>> PicturesFiguresTexts(SummaryFiles& files,
                                                             const std::vector<std::u16string>& pictures,
                                                             unsigned threads) {
  std::vector<std::optional<std::string>> figures(pictures.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The shared counter gives each index to one thread, and the vector already has its full size,
    // so the writes need no lock.
    for (std::size_t i = next++; i < pictures.size(); i = next++) figures[i] = PictureFiguresText(files, pictures[i]);
  };
  std::vector<std::thread> helpers;
  // The calling thread counts as one of these: 40 pictures with `threads` 8 give min(8, 2) = 2, so
  // one helper starts. Below 32 pictures, or with `threads` 0, the caller does all the work.
  const std::size_t wanted = std::min<std::size_t>(threads, pictures.size() / 16);  // a few pictures: no threads
  for (std::size_t i = 1; i < wanted; ++i) helpers.emplace_back(work);
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (std::thread& helper : helpers) helper.join();
  return figures;
}

SummaryRow SummaryRowWithoutFigures(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                                    SummaryFiles& files, std::optional<SummaryFiles::Facts>* picture) {
  SummaryRow row;
  row.project = project;
  row.status = status;
  row.message = message;
  row.text = OutputPathFor(project);
  if (const std::optional<SummaryFiles::Facts> facts = files.FactsOf(row.text)) {
    row.textSize = facts->size;
    row.textTime = facts->written;
  }
  std::u16string picturePath = PicturePathFor(row.text);
  const std::optional<SummaryFiles::Facts> pictureFacts = files.FactsOf(picturePath);
  if (pictureFacts) row.picture = std::move(picturePath);
  if (picture != nullptr) *picture = pictureFacts;
  return row;
}

SummaryRow SummaryRowOf(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                        SummaryFiles& files, FiguresCache* cache) {
  std::optional<SummaryFiles::Facts> picture;
  SummaryRow row = SummaryRowWithoutFigures(project, status, message, files, &picture);
  if (!picture) return row;
  if (cache != nullptr) {
    if (const std::string* known = cache->Known(row.picture, picture->size, picture->stamp)) {
      // A cached text that does not parse counts as a miss, and the picture is read instead.
      row.figures = ParseFigures(*known);
      if (row.figures) {
        cache->Keep(row.picture, picture->size, picture->stamp, *known);
        return row;
      }
    }
  }
  std::optional<std::string> text = PictureFiguresText(files, row.picture);
  if (text) row.figures = ParseFigures(*text);
  // Only text that parsed is kept, so a picture without usable figures is searched again at the
  // next call.
  if (cache != nullptr && row.figures) cache->Keep(row.picture, picture->size, picture->stamp, std::move(*text));
  return row;
}

void WriteSummary(const std::vector<SummaryRow>& rows, std::u16string_view page, SummaryFiles& files,
                  std::u16string& failedPath, const FiguresCache* cache) {
  // Set before each write, so that an exception leaves the path it concerns; empty at the end
  // means that everything was written.
  failedPath = page;
  files.Write(page, SummaryPageHtml(rows, page, files.Now()));
  failedPath = SummaryCsvPath(page);
  files.Write(failedPath, SummaryCsv(rows));
  if (cache != nullptr) {
    failedPath = FiguresCachePath(page);
    files.Write(failedPath, cache->Bytes());
  }
  failedPath.clear();
}
