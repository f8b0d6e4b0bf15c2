// A table of summary rows that covers what a page and a CSV file must
// carry: every status, a failure's message, a row without figures, a
// project without its .ctf file or picture, names with spaces, `#`, `%`,
// `&`, `'`, characters beyond ASCII, a comma and a quote, and a phase
// named as HTML.
#pragma once

#include <vector>

#include "summary/summary_row.h"

inline SummaryFigures SampleFigures(double indexedShare) {
  SummaryFigures figures;
  figures.xCells = 300;
  figures.yCells = 200;
  figures.xStep = 0.5;
  figures.yStep = 0.5;
  figures.points = 60000;
  figures.phases = {{"Iron bcc", 45000, 0.75}, {"<b>bold</b>", 0, 0}};
  figures.indexedShare = indexedShare;
  figures.meanBandContrast = 123.456;
  figures.meanMad = 0.5126;
  return figures;
}

inline std::vector<SummaryRow> SampleRows() {
  std::vector<SummaryRow> rows(6);
  rows[0].project = u"C:\\maps\\night #1\\a & b's 100%.cpr";
  rows[0].status = SummaryStatus::Converted;
  rows[0].text = u"C:\\maps\\night #1\\a & b's 100%.ctf";
  rows[0].textSize = 12345678;
  rows[0].textTime = u"2026-12-18 07:21:49";
  rows[0].picture = u"C:\\maps\\night #1\\a & b's 100%.ctf.png";
  rows[0].figures = SampleFigures(0.75);

  rows[1].project = u"C:\\maps\\\u65e5\u672c\\x, \"y\".cpr";
  rows[1].status = SummaryStatus::UpToDate;
  rows[1].text = u"C:\\maps\\\u65e5\u672c\\x, \"y\".ctf";
  rows[1].textSize = 100;
  rows[1].textTime = u"2026-12-17 23:00:00";
  rows[1].picture = u"C:\\maps\\\u65e5\u672c\\x, \"y\".ctf.png";
  rows[1].figures = SampleFigures(0.25);
  rows[1].figures->yStep = 0.25;
  rows[1].figures->meanMad.reset();

  rows[2].project = u"C:\\maps\\broken.cpr";
  rows[2].status = SummaryStatus::Failed;
  rows[2].message = u"The project file is damaged: <line 3> & more\r\nsecond line";
  rows[2].text = u"C:\\maps\\broken.ctf";

  rows[3].project = u"D:\\other\\=crash.cpr";
  rows[3].status = SummaryStatus::Crashed;
  rows[3].message = u"The core library crashed";
  rows[3].text = u"D:\\other\\=crash.ctf";

  rows[4].project = u"\\\\server\\share\\stopped.cpr";
  rows[4].status = SummaryStatus::Stopped;
  rows[4].text = u"\\\\server\\share\\stopped.ctf";

  rows[5].project = u"C:\\maps\\waiting.cpr";
  rows[5].status = SummaryStatus::Waiting;
  rows[5].text = u"C:\\maps\\waiting.ctf";
  return rows;
}
