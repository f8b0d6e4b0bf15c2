// Writes a folder of maps and their summary for the browser's check
// (summary_browser_check.sh, tests/support/browser_check.py): three maps'
// pictures with their figures, their .ctf files, a project that failed,
// names and folders with spaces, `#`, `&`, `%`, `'` and characters beyond
// ASCII, a phase named as HTML; the figures read back from the pictures as
// a summary of up-to-date projects reads them, and the page and its CSV
// file from the summary's writers.
//
// Usage: summary_fixture FOLDER   (an empty or new folder; prints the page's path)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "picture/map_figures.h"
#include "picture/map_figures_reader.h"
#include "picture/png_file.h"
#include "summary/summary_csv.h"
#include "summary/summary_page.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::u16string U16(const fs::path& path) { return U16FromUtf8(path.string()); }

struct Map {
  const char* folder;  // under the fixture's folder, "" for the folder itself
  const char* name;    // the project's file name
  std::int32_t xCells, yCells;
  double step;
  std::int32_t indexedOfTen;  // points of phase 1 or 2 in each ten
  SummaryStatus status;
};

// A picture of the map's size in a pattern of its own, with its figures.
std::string Picture(const Map& map, const std::string& figures) {
  PictureImage image(map.xCells * 4, map.yCells * 4);
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) {
      image.Set(x, y,
                {static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7),
                 static_cast<std::uint8_t>(map.indexedOfTen * 25)});
    }
  }
  return PngFileOf(image, {{kFiguresKeyword, figures}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: summary_fixture FOLDER\n";
    return 2;
  }
  try {
    const fs::path root = fs::absolute(argv[1]);
    const Map maps[] = {
        {"night 1 #2 & 'x' 100%", "map a.cpr", 40, 30, 0.5, 9, SummaryStatus::Converted},
        {"\xe6\x97\xa5\xe6\x9c\xac", "b & c's #1.cpr", 30, 20, 1.25, 3, SummaryStatus::Converted},
        {"", "100% \xe6\x97\xa5\xe6\x9c\xac d.cpr", 20, 20, 2, 6, SummaryStatus::UpToDate},
    };
    std::vector<SummaryRow> rows;
    for (const Map& map : maps) {
      const fs::path folder = root / fs::u8path(map.folder);
      fs::create_directories(folder);
      const fs::path project = folder / fs::u8path(map.name);
      const fs::path text = fs::path(project).replace_extension(".ctf");
      const fs::path picture = fs::path(text.string() + ".png");
      WriteFile(project, "project\n");
      WriteFile(text, "Channel Text File\n");

      MapFigures figures(MapDescription{
          map.xCells, map.yCells, map.step, map.step, U16FromUtf8(map.name), {{u"Iron bcc", 11}, {u"<b>bold</b>", 7}}});
      for (std::int32_t i = 0; i < map.xCells * map.yCells; ++i) {
        const std::int32_t tenth = i % 10;
        figures.Add(tenth < map.indexedOfTen ? 1 + tenth % 2 : 0, 100 + tenth, 0.25 * tenth);
      }
      WriteFile(picture, Picture(map, figures.Text("1.0.0")));

      // As a summary of up-to-date projects takes them: from the picture.
      std::string figuresText;
      if (FindFiguresText(ReadFile(picture), figuresText) != FiguresScan::Found) {
        throw std::runtime_error("no figures in " + picture.string());
      }
      SummaryRow row;
      row.project = U16(project);
      row.status = map.status;
      row.text = U16(text);
      row.textSize = fs::file_size(text);
      row.textTime = u"2026-12-18 07:21:49";
      row.picture = U16(picture);
      row.figures = ParseFigures(figuresText);
      if (!row.figures) throw std::runtime_error("figures not read from " + picture.string());
      rows.push_back(std::move(row));
    }
    SummaryRow failed;
    failed.project = U16(root / "broken 'x' & <y>.cpr");
    WriteFile(root / "broken 'x' & <y>.cpr", "not a project\n");
    failed.status = SummaryStatus::Failed;
    failed.message = u"The project file is damaged: <b>no header</b>";
    failed.text = U16(root / "broken 'x' & <y>.ctf");
    rows.push_back(std::move(failed));

    const fs::path page = root / "night summary.html";
    WriteFile(page, SummaryPageHtml(rows, U16(page), u"2026-12-18 07:30:00"));
    WriteFile(root / "night summary.csv", SummaryCsv(rows));
    std::cout << page.string() << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "summary_fixture: " << e.what() << '\n';
    return 1;
  }
}
