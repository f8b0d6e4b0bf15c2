#include "summary/summary_csv.h"

#include <utility>

#include "summary/relative_link.h"
#include "summary/summary_cells.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// The file's text so far, and whether a line has just begun.
struct CsvText {
  std::string out = "\xef\xbb\xbf";  // the byte-order mark
  bool lineStart = true;
};

// A field as RFC 4180 writes it: quoted, its quotes doubled, when it holds
// a comma, a quote or a line break. A text that a spreadsheet would take for
// a formula (starting with =, +, -, @, a tab or a carriage return) gets a
// leading apostrophe, so that a name read from a file is shown and never run.
void Field(CsvText& csv, std::string_view text, bool fromFile = false) {
  std::string& out = csv.out;
  if (!csv.lineStart) out += ',';
  csv.lineStart = false;
  std::string value;
  if (fromFile && !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    value += '\'';
  }
  value += text;
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    out += value;
    return;
  }
  out += '"';
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void TextField(CsvText& out, std::u16string_view text) { Field(out, Utf8FromUtf16(text), true); }

void EndLine(CsvText& csv) {
  csv.out += "\r\n";
  csv.lineStart = true;
}

constexpr const char* kHeadings[] = {"Project",   "Folder",
                                     "Status",    "Message",
                                     "X cells",   "Y cells",
                                     "X step",    "Y step",
                                     "Points",    "Indexed (%)",
                                     "Phases",    "Mean band contrast",
                                     "Mean MAD",  ".ctf size (bytes)",
                                     ".ctf time", ".ctf file",
                                     "Picture"};

}  // namespace

std::string SummaryCsv(const std::vector<SummaryRow>& rows) {
  CsvText out;
  for (const char* heading : kHeadings) Field(out, heading);
  EndLine(out);
  for (const SummaryRow& row : rows) {
    TextField(out, FileNameOf(row.project));
    TextField(out, ShownPath(FolderOf(row.project)));
    Field(out, StatusText(row.status));
    TextField(out, row.message);
    if (row.figures) {
      const SummaryFigures& figures = *row.figures;
      Field(out, std::to_string(figures.xCells));
      Field(out, std::to_string(figures.yCells));
      Field(out, FigureText(figures.xStep));
      Field(out, FigureText(figures.yStep));
      Field(out, std::to_string(figures.points));
      Field(out, PercentText(figures.indexedShare));
      Field(out, PhasesText(figures), true);
      Field(out, figures.meanBandContrast ? BandContrastText(*figures.meanBandContrast) : "");
      Field(out, figures.meanMad ? MadText(*figures.meanMad) : "");
    } else {
      for (int empty = 0; empty < 9; ++empty) Field(out, "");
    }
    Field(out, row.textSize ? std::to_string(*row.textSize) : "");
    TextField(out, row.textTime);
    TextField(out, row.textSize ? ShownPath(row.text) : u"");
    TextField(out, ShownPath(row.picture));
    EndLine(out);
  }
  return std::move(out.out);
}

std::u16string SummaryCsvPath(std::u16string_view pagePath) {
  const std::u16string_view name = FileNameOf(pagePath);
  const std::size_t dot = name.rfind(u'.');
  const std::size_t keep = pagePath.size() - name.size() + (dot == std::u16string_view::npos ? name.size() : dot);
  return std::u16string(pagePath.substr(0, keep)) + u".csv";
}
