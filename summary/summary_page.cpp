/*
 * Builds the whole summary page as one HTML string, with its style, script and table inside it.
 * SummaryPageHtml writes the frame and the headings from kColumns, and Row adds one table line per
 * project through Cell. The script works on the finished table: it finds cells by their column's
 * position, sorts by data-v or by text, and marks rows by the indexed share. Headings, cells,
 * class names and element ids therefore have to agree between the C++ code, kStyle and kScript.
 */
#include "summary/summary_page.h"

#include <charconv>

#include "summary/summary_cells.h"
#include "summary/summary_csv.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// Text from a file as HTML, in an element or in a quoted attribute alike.
std::string Escaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  // One pass over the bytes, so the `&` of an entity just written is not escaped again. The five
  // characters are ASCII and cannot match a byte inside a longer UTF-8 sequence, whose bytes are
  // all 0x80 or above.
  for (const char c : ValidUtf8(utf8)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Escaped(std::u16string_view text) { return Escaped(Utf8FromUtf16(text)); }

// A number for the script's sorting and marks: as exact as a double goes.
std::string SortValue(double value) {
  // Without a precision, to_chars writes the shortest digits that read back as the same double.
  // That is at most 24 characters, so the buffer suffices and the error code is not checked.
  char digits[32];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// The columns, in their order: the heading, the class of its cells, and how
// the script sorts them (by the cells' data-v numbers, by their text, or not).
struct Column {
  // Written into the page without escaping, so it must hold no HTML characters.
  const char* heading;
  // Goes into the heading's data-col, by which the script finds "indexed" and "project". Row
  // repeats these names as cell classes for the style sheet.
  const char* name;
  // Null leaves out data-sort, and the script then gives the heading no click or key handler.
  const char* sort;
};
// The order must be that of the Cell calls in Row: the script takes a heading's index and reads
// the cell at the same index in each row. A column added here needs a cell in both branches of
// Row.
constexpr Column kColumns[] = {
    {"Picture", "picture", nullptr},    {"Project", "project", "text"},
    {"Folder", "folder", "text"},       {"Status", "status", "text"},
    {"Grid (cells)", "grid", "number"}, {"Step", "step", "number"},
    {"Points", "points", "number"},     {"Indexed", "indexed", "number"},
    {"Phases", "phases", "text"},       {"Mean band contrast", "contrast", "number"},
    {"Mean MAD", "mad", "number"},      {".ctf size", "size", "number"},
    {".ctf time", "time", "text"},
};

// A cell: its column's class, a number for sorting when it has one, its HTML.
void Cell(std::string& out, const char* name, const std::string& html, const std::string& sortValue = {}) {
  // `html` is written as it is, so callers escape whatever text comes from a file or a path before
  // they pass it.
  out += "<td class=\"";
  out += name;
  out += '"';
  // Without data-v the script reads null and puts the row last, whether sorting up or down. A
  // value of zero arrives as "0", which is not empty, and so sorts as a number.
  if (!sortValue.empty()) {
    out += " data-v=\"";
    out += sortValue;
    out += '"';
  }
  out += '>';
  out += html;
  out += "</td>";
}

// Writes one table row, with its cells in the order of kColumns. Links are made relative to
// `pageFolder`, the folder of the page itself.
void Row(std::string& out, const SummaryRow& row, std::u16string_view pageFolder) {
  // Escaped once here and used below both as element text and inside the alt attribute.
  const std::string name = Escaped(FileNameOf(row.project));
  out += "<tr>";

  std::string picture;
  if (!row.picture.empty()) {
    const std::string link = Escaped(RelativeLink(pageFolder, row.picture));
    // The same link serves the thumbnail and the click on it. Lazy loading lets a long table open
    // without fetching every picture, and the fixed width and height, equal to those in kStyle,
    // keep rows from jumping as pictures arrive.
    picture = "<a href=\"" + link + "\"><img loading=\"lazy\" decoding=\"async\" src=\"" + link +
              "\" width=\"128\" height=\"72\" alt=\"Picture of " + name + "\"></a>";
  }
  Cell(out, "picture", picture);

  // The name is a link when the row has a size for the .ctf file, and plain text otherwise.
  Cell(out, "project",
       row.textSize ? "<a href=\"" + Escaped(RelativeLink(pageFolder, row.text)) + "\">" + name + "</a>" : name);
  Cell(out, "folder", Escaped(ShownPath(FolderOf(row.project))));

  std::string status = StatusText(row.status);
  // The message sits in the status cell, so sorting by status also orders rows of equal status by
  // their message. Its line breaks stay visible through `white-space: pre-line` in kStyle.
  if (!row.message.empty()) status += "<div class=\"message\">" + Escaped(row.message) + "</div>";
  Cell(out, "status", status);

  const SummaryFigures* figures = row.figures ? &*row.figures : nullptr;
  if (figures) {
    // The bytes C3 97 are the multiplication sign in UTF-8. The grid sorts by its number of cells,
    // multiplied as doubles so that the product is not bound by an integer type: 400 by 300 sorts
    // as 120000. A larger one may be written as 1e+06, which the script's parseFloat reads too.
    Cell(out, "grid", std::to_string(figures->xCells) + " \xc3\x97 " + std::to_string(figures->yCells),
         SortValue(static_cast<double>(figures->xCells) * static_cast<double>(figures->yCells)));
    std::string step = FigureText(figures->xStep);
    // One number stands for both axes when the steps are exactly equal. Sorting uses the x step
    // alone.
    if (figures->yStep != figures->xStep) step += " \xc3\x97 " + FigureText(figures->yStep);
    Cell(out, "step", step, SortValue(figures->xStep));
    Cell(out, "points", std::to_string(figures->points), std::to_string(figures->points));
    // data-v carries the unrounded share, which the script compares with the threshold divided by
    // 100. A share of 0.4999 shows as "50.0%" and is still marked at a threshold of 50.
    Cell(out, "indexed", PercentText(figures->indexedShare) + "%", SortValue(figures->indexedShare));
    std::string phases;
    for (const SummaryFigures::Phase& phase : figures->phases) {
      // Each phase gets its own line. The names come from a file and are escaped; the column has
      // no data-v, as it sorts by text.
      phases += "<div>" + Escaped(phase.name) + " <span class=\"share\">" + PercentText(phase.share) + "%</span></div>";
    }
    Cell(out, "phases", phases);
    // A missing mean gives an empty cell without data-v, so it sorts last and not as zero.
    Cell(out, "contrast", figures->meanBandContrast ? BandContrastText(*figures->meanBandContrast) : "",
         figures->meanBandContrast ? SortValue(*figures->meanBandContrast) : "");
    Cell(out, "mad", figures->meanMad ? MadText(*figures->meanMad) : "",
         figures->meanMad ? SortValue(*figures->meanMad) : "");
  } else {
    // The same seven columns as above, left empty, so that size and time stay under their
    // headings.
    for (const char* empty : {"grid", "step", "points", "indexed", "phases", "contrast", "mad"}) Cell(out, empty, "");
  }
  // Shown rounded with a unit but sorted by the exact bytes, so two files that both read "1.2 GB"
  // still have an order.
  Cell(out, "size", row.textSize ? SizeText(*row.textSize) : "", row.textSize ? std::to_string(*row.textSize) : "");
  // Sorts as text, which follows time because the year comes first in the form that SummaryFiles
  // gives.
  Cell(out, "time", Escaped(row.textTime));
  out += "</tr>\n";
}

// "6 projects (4 converted, 1 up to date, 1 failed)": the statuses there are.
std::string Counts(const std::vector<SummaryRow>& rows) {
  std::string text = std::to_string(rows.size()) + (rows.size() == 1 ? " project" : " projects");
  std::string counts;
  // Fixes the order in which the statuses are named. A status missing from this list would count
  // in the total but not in the brackets.
  for (const SummaryStatus status : {SummaryStatus::Converted, SummaryStatus::UpToDate, SummaryStatus::Failed,
                                     SummaryStatus::Crashed, SummaryStatus::Stopped, SummaryStatus::Waiting}) {
    std::size_t count = 0;
    for (const SummaryRow& row : rows) count += row.status == status ? 1 : 0;
    if (count == 0) continue;
    if (!counts.empty()) counts += ", ";
    std::string name = StatusText(status);
    // Lowers the first letter by ASCII arithmetic, which needs StatusText to begin with a capital
    // A to Z: "Up to date" becomes "up to date".
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    counts += std::to_string(count) + ' ' + name;
  }
  // With no rows there is nothing to put in brackets, and the text is "0 projects".
  return counts.empty() ? text : text + " (" + counts + ")";
}

// A raw string, so the backslashes of the arrows' `\25B2` and `\25BC` reach the browser as CSS
// escapes.
constexpr char kStyle[] = R"(
body { font-family: system-ui, "Segoe UI", Arial, sans-serif; font-size: 14px; margin: 16px; color: #1b1b1b; }
h1 { font-size: 20px; margin: 0 0 4px; }
.made { color: #555; margin: 0 0 12px; }
#controls { margin: 0 0 12px; display: flex; gap: 24px; flex-wrap: wrap; align-items: center; }
#controls[hidden] { display: none; }
table { border-collapse: collapse; }
th, td { border-bottom: 1px solid #ddd; padding: 4px 6px; text-align: left; vertical-align: top; }
th { position: sticky; top: 0; background: #f3f3f3; }
th.sortable { cursor: pointer; user-select: none; }
th[aria-sort=ascending]::after { content: " \25B2"; }
th[aria-sort=descending]::after { content: " \25BC"; }
td.picture img { width: 128px; height: 72px; object-fit: contain; background: #eee; display: block; }
td.grid, td.step, td.points, td.indexed, td.contrast, td.mad, td.size { text-align: right; white-space: nowrap; }
td.time { white-space: nowrap; }
td.project { min-width: 9em; }
td.folder { min-width: 12em; max-width: 24em; overflow-wrap: anywhere; color: #444; }
td.phases div { white-space: nowrap; }
.message { color: #a00; min-width: 12em; max-width: 28em; white-space: pre-line; }
tr.low td { background: #fde3e3; }
tr.low td.indexed { font-weight: bold; color: #a00; }
)";

// Sorting by a heading (numbers by their data-v; cells without one last
// either way), the filter by name and the marks under the threshold. The
// controls are shown by the script itself, so that a page whose script does
// not run shows the table alone.
constexpr char kScript[] = R"(
(function () {
  var table = document.getElementById('maps');
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var headings = Array.prototype.slice.call(table.tHead.rows[0].cells);
  var indexed = headings.findIndex(function (th) { return th.getAttribute('data-col') === 'indexed'; });
  var project = headings.findIndex(function (th) { return th.getAttribute('data-col') === 'project'; });
  var filter = document.getElementById('filter');
  var threshold = document.getElementById('threshold');
  var shown = document.getElementById('shown');
  var collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

  function number(row, column) {
    var value = row.cells[column].getAttribute('data-v');
    return value === null ? null : parseFloat(value);
  }

  headings.forEach(function (th, column) {
    var kind = th.getAttribute('data-sort');
    if (!kind) return;
    th.classList.add('sortable');
    th.tabIndex = 0;
    th.title = 'Sort by ' + th.textContent;
    function sort() {
      var descending = th.getAttribute('aria-sort') === 'ascending';
      headings.forEach(function (other) { other.removeAttribute('aria-sort'); });
      th.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      var keyed = rows.map(function (row, order) {
        var key = kind === 'number' ? number(row, column) : row.cells[column].textContent.trim();
        return { row: row, key: key === '' ? null : key, order: order };
      });
      keyed.sort(function (a, b) {
        if (a.key === null || b.key === null) return (a.key === null) - (b.key === null) || a.order - b.order;
        var c = kind === 'number' ? a.key - b.key : collator.compare(a.key, b.key);
        return (descending ? -c : c) || a.order - b.order;
      });
      var fragment = document.createDocumentFragment();
      keyed.forEach(function (k) { fragment.appendChild(k.row); });
      body.appendChild(fragment);
    }
    th.addEventListener('click', sort);
    th.addEventListener('keydown', function (e) {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); sort(); }
    });
  });

  function applyFilter() {
    var part = filter.value.trim().toLowerCase();
    var count = 0;
    rows.forEach(function (row) {
      var hide = part !== '' && row.cells[project].textContent.toLowerCase().indexOf(part) < 0;
      row.hidden = hide;
      if (!hide) count++;
    });
    shown.textContent = count + ' of ' + rows.length + ' shown';
  }

  function applyThreshold() {
    var limit = parseFloat(threshold.value) / 100;
    rows.forEach(function (row) {
      var share = number(row, indexed);
      row.classList.toggle('low', !isNaN(limit) && share !== null && share < limit);
    });
  }

  filter.addEventListener('input', applyFilter);
  threshold.addEventListener('input', applyThreshold);
  document.getElementById('controls').hidden = false;
  applyFilter();
  applyThreshold();
})();
)";

}  // namespace

// Returns the page's bytes and writes no file. `pagePath` is where the page will stand: the links
// hold from that folder, so a page saved elsewhere would lose its relative ones.
std::string SummaryPageHtml(const std::vector<SummaryRow>& rows, std::u16string_view pagePath,
                            std::u16string_view madeAt) {
  const std::u16string_view pageFolder = FolderOf(pagePath);
  std::string out;
  // A rough guess that spares reallocations; a longer page simply grows the string.
  out.reserve(4096 + rows.size() * 1024);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Maps: " + std::to_string(rows.size()) + (rows.size() == 1 ? " project" : " projects") +
         "</title>\n<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  // The CSV is expected beside the page under the same name: for C:\maps\night.html the link is
  // "night.csv". It is linked here, not written.
  out += "<h1>Maps</h1>\n<p class=\"made\">" + Counts(rows) + ", made " + Escaped(madeAt) + ". <a href=\"" +
         Escaped(RelativeLink(pageFolder, SummaryCsvPath(pagePath))) + "\">The same as CSV</a>.</p>\n";
  // Starts hidden and is shown by the script, which looks up these ids. The preset 50 takes effect
  // at once, since the script applies the threshold when it starts.
  out +=
      "<div id=\"controls\" hidden>"
      "<label>Filter by name <input id=\"filter\" type=\"search\" autocomplete=\"off\"></label>"
      "<label>Mark indexed below <input id=\"threshold\" type=\"number\" min=\"0\" max=\"100\" step=\"1\" "
      "value=\"50\"> %</label><span id=\"shown\"></span></div>\n";
  // The script looks the table up by this id and reads the first heading row and the first body,
  // so both must be there even when `rows` is empty.
  out += "<table id=\"maps\">\n<thead><tr>";
  for (const Column& column : kColumns) {
    out += "<th data-col=\"";
    out += column.name;
    out += '"';
    if (column.sort) {
      out += " data-sort=\"";
      out += column.sort;
      out += '"';
    }
    out += '>';
    out += column.heading;
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const SummaryRow& row : rows) Row(out, row, pageFolder);
  // The script comes after the table and the controls because it runs as soon as it is read and
  // looks those elements up straight away.
  out += "</tbody>\n</table>\n<script>";
  out += kScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}
