#include "picture/map_picture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "picture/key_drawing.h"
#include "picture/label_width.h"
#include "picture/phase_palette.h"
#include "picture/picture_text.h"
#include "text/decimal_utf16.h"

namespace {

constexpr Rgb kText{0, 0, 0};
constexpr Rgb kNoteText{90, 90, 90};
constexpr Rgb kFrame{160, 160, 160};
constexpr Rgb kSwatchEdge{90, 90, 90};
// The light checkerboard of pixels no point reached.
constexpr Rgb kNoDataLight{242, 242, 242};
constexpr Rgb kNoDataDark{222, 222, 222};
constexpr std::int32_t kNoDataSquare = 8;

// The legend names at most this many phases (the last line then says how
// many more there are).
constexpr std::size_t kLegendPhases = 16;
constexpr std::int32_t kSwatchSide = 12;

// The panels' rows deflated while the map is read go in pieces of this many
// (some 0.6 MB of pixels for the widest panels): small enough to leave
// little for the end, large enough that the full flush between two costs
// nothing to speak of.
constexpr std::int32_t kDeflatedPieceRows = 64;

void PaintNoData(PictureImage& image, const PictureRect& area) {
  for (std::int32_t y = 0; y < area.height; y += kNoDataSquare) {
    for (std::int32_t x = 0; x < area.width; x += kNoDataSquare) {
      const bool dark = (x / kNoDataSquare + y / kNoDataSquare) % 2 == 1;
      image.Fill(
          {area.x + x, area.y + y, std::min(kNoDataSquare, area.width - x), std::min(kNoDataSquare, area.height - y)},
          dark ? kNoDataDark : kNoDataLight);
    }
  }
}

std::u16string PhaseName(const PicturePhase& phase, std::size_t number) {
  if (phase.shortName.find_first_not_of(u' ') == std::u16string::npos) {
    return u"Phase " + DecimalUtf16(static_cast<long long>(number));
  }
  return phase.shortName;
}

// The most lines the title can take: every share shown, each at its widest
// ("100.0%"). A title of fewer or narrower words never takes more lines.
std::int32_t TitleLinesAtMost(const MapDescription& map, const PanelGeometry& geometry) {
  std::vector<TitleShare> shares;
  for (std::size_t i = 0; i < map.phases.size(); ++i) shares.push_back({PhaseName(map.phases[i], i + 1), 1});
  shares.push_back({u"unindexed", 1});
  shares.push_back({u"other phase numbers", 1});
  const auto lines = [&](std::uint64_t points) {
    return WrappedLabel(TitleText(map.projectName, map.xCells, map.yCells, map.xStep, map.yStep, shares, points),
                        TitleWidthOf(geometry.width))
        .size();
  };
  return static_cast<std::int32_t>(std::max(lines(1), lines(0)));  // none: "no points"
}

// The most legend lines and keys a map of these phases can need.
std::int32_t TallestLayoutHeight(const PanelGeometry& geometry, const std::vector<PicturePhase>& phases,
                                 std::int32_t titleLines) {
  std::array<bool, kLaueGroupCount> groups{};
  std::int32_t keyCount = 0;
  for (const PicturePhase& phase : phases) {
    const std::optional<LaueGroup> group = LaueGroupOfCode(phase.laueCode);
    if (group && !groups[LaueGroupIndex(*group)]) {
      groups[LaueGroupIndex(*group)] = true;
      ++keyCount;
    }
  }
  const auto legendRows = static_cast<std::int32_t>(std::min(phases.size(), kLegendPhases) + 2);
  return LayOutPicture(geometry.width, geometry.height, legendRows, keyCount, 1, titleLines).height;
}

}  // namespace

MapPicture::MapPicture(MapDescription map)
    : map_(std::move(map)),
      geometry_(PanelGeometryOf(map_.xCells, map_.yCells)),
      titleLines_(TitleLinesAtMost(map_, geometry_)),
      layout_(LayOutPicture(geometry_.width, geometry_.height, 0, 0, 0, titleLines_)),
      image_(layout_.width, layout_.height),
      blocks_(geometry_.blockSize > 1 ? geometry_.blocksAcross : 0),
      phases_(map_.phases.size()) {
  // The keys of every group the phases name, made before the first point:
  // the points' colours are then computed on any thread.
  for (std::size_t i = 0; i < phases_.size(); ++i) {
    PhaseSlot& slot = phases_[i];
    slot.group = LaueGroupOfCode(map_.phases[i].laueCode);
    slot.colour = PhaseColour(static_cast<std::int32_t>(i + 1));
    if (slot.group) {
      std::unique_ptr<FastColourKey>& key = keys_[LaueGroupIndex(*slot.group)];
      if (!key) key = std::make_unique<FastColourKey>(*slot.group);
      slot.key = key.get();
    }
  }
  image_.Reserve(TallestLayoutHeight(geometry_, map_.phases, titleLines_));
  for (std::size_t panel = 0; panel < 3; ++panel) {
    const PictureRect& area = layout_.panels[panel];
    image_.Frame(area, kFrame);
    PaintNoData(image_, area);
    rowOffsets_[panel] = static_cast<std::size_t>(area.y) * static_cast<std::size_t>(image_.stride()) +
                         3 * static_cast<std::size_t>(area.x);
  }
}

MapPicture::~MapPicture() = default;

KeyLevels MapPicture::OrientationLevels(std::int32_t phase, double phi1, double Phi, double phi2) const {
  if (phase == 0) return {};  // black
  if (phase > 0 && static_cast<std::size_t>(phase) <= phases_.size()) {
    const FastColourKey* key = phases_[static_cast<std::size_t>(phase) - 1].key;
    if (key != nullptr && std::isfinite(phi1)) return key->LevelsAt(Phi, phi2);  // grey when not finite
  }
  return {kNoKeyColour.red, kNoKeyColour.green, kNoKeyColour.blue};
}

void MapPicture::Add(std::int32_t phase, double phi1, double Phi, double phi2, std::int32_t bandContrast,
                     const KeyLevels& orientation) {
  if (row_ >= geometry_.rows) return;  // every point is in (or the map is empty)
  Rgb phaseColour = kUnindexedColour;
  if (phase == 0) {
    ++unindexedPoints_;
  } else if (phase > 0 && static_cast<std::size_t>(phase) <= phases_.size()) {
    PhaseSlot& slot = phases_[static_cast<std::size_t>(phase) - 1];
    ++slot.points;
    phaseColour = slot.colour;
    if (slot.key == nullptr || !std::isfinite(phi1) || !std::isfinite(Phi) || !std::isfinite(phi2)) ++noKeyPoints_;
  } else {
    ++otherPhasePoints_;
    ++noKeyPoints_;
    phaseColour = kNoKeyColour;
  }
  ++points_;
  const auto contrast = static_cast<std::uint8_t>(std::clamp(bandContrast, 0, 255));

  if (geometry_.blockSize == 1) {  // a point is a pixel, or a square of them: drawn at once
    const Rgb colour = Rounded(orientation);
    if (geometry_.scale == 1) {
      std::uint8_t* const pixels = image_.PixelAddress(0, 0) + 3 * static_cast<std::size_t>(column_);
      std::uint8_t* const pixel[3] = {pixels + rowOffsets_[0], pixels + rowOffsets_[1], pixels + rowOffsets_[2]};
      pixel[kBandContrastPanel][0] = pixel[kBandContrastPanel][1] = pixel[kBandContrastPanel][2] = contrast;
      pixel[kPhasePanel][0] = phaseColour.blue;
      pixel[kPhasePanel][1] = phaseColour.green;
      pixel[kPhasePanel][2] = phaseColour.red;
      pixel[kOrientationPanel][0] = colour.blue;
      pixel[kOrientationPanel][1] = colour.green;
      pixel[kOrientationPanel][2] = colour.red;
    } else {
      FillPoint(column_, row_, {{{contrast, contrast, contrast}, phaseColour, colour}});
    }
    if (++column_ == geometry_.columns) {
      column_ = 0;
      ++row_;
      for (std::size_t& offset : rowOffsets_) offset += static_cast<std::size_t>(image_.stride());
      RowsFinal(row_ * geometry_.scale);
    }
    return;
  }
  blocks_.Add(static_cast<std::size_t>(blockColumn_), phase, contrast, orientation);
  if (++inBlockColumn_ == geometry_.blockSize) {
    inBlockColumn_ = 0;
    ++blockColumn_;
  }
  if (++column_ < geometry_.columns) return;
  column_ = blockColumn_ = inBlockColumn_ = 0;
  ++row_;
  if (++inBlockRow_ == geometry_.blockSize || row_ == geometry_.rows) DrawBlockRow();
}

Rgb MapPicture::PhasePanelColour(std::int32_t phase) const {
  if (phase == 0) return kUnindexedColour;
  if (phase > 0 && static_cast<std::size_t>(phase) <= phases_.size())
    return phases_[static_cast<std::size_t>(phase) - 1].colour;
  return kNoKeyColour;
}

void MapPicture::FillPoint(std::int32_t column, std::int32_t row, const std::array<Rgb, 3>& colours) {
  const std::int32_t scale = geometry_.scale;
  for (std::size_t panel = 0; panel < 3; ++panel) {
    const PictureRect& area = layout_.panels[panel];
    image_.Fill({area.x + column * scale, area.y + row * scale, scale, scale}, colours[panel]);
  }
}

void MapPicture::DrawBlockRow() {
  // Blocks of more than one point make maps larger than a panel: a block is
  // a pixel (scale 1).
  const std::size_t stride = static_cast<std::size_t>(image_.stride());
  std::uint8_t* rows[3];
  for (std::size_t panel = 0; panel < 3; ++panel) {
    const PictureRect& area = layout_.panels[panel];
    rows[panel] = image_.PixelAddress(area.x, area.y) + static_cast<std::size_t>(blockRow_) * stride;
  }
  for (std::int32_t block = 0; block < geometry_.blocksAcross; ++block) {
    const auto b = static_cast<std::size_t>(block);
    if (!blocks_.HasPoints(b)) continue;
    const BlockRow::Summary summary = blocks_.SummaryOf(b);
    const Rgb phase = PhasePanelColour(summary.phase);
    std::uint8_t* pixel = rows[kBandContrastPanel] + 3 * b;
    pixel[0] = pixel[1] = pixel[2] = summary.bandContrast;
    pixel = rows[kPhasePanel] + 3 * b;
    pixel[0] = phase.blue;
    pixel[1] = phase.green;
    pixel[2] = phase.red;
    pixel = rows[kOrientationPanel] + 3 * b;
    pixel[0] = summary.orientation.blue;
    pixel[1] = summary.orientation.green;
    pixel[2] = summary.orientation.red;
  }
  blocks_.Clear();
  inBlockRow_ = 0;
  ++blockRow_;
  RowsFinal(blockRow_);
}

void MapPicture::RowsFinal(std::int32_t rows) {
  const std::int32_t top = layout_.panels[0].y;  // the three panels' rows are the image's same rows
  while (rows - deflatedRows_ >= kDeflatedPieceRows) {
    deflater_.Deflate(top + deflatedRows_, top + deflatedRows_ + kDeflatedPieceRows);
    deflatedRows_ += kDeflatedPieceRows;
  }
}

MapPictureResult MapPicture::Finish() {
  if (finished_) throw std::logic_error("MapPicture::Finish: the picture is finished already");
  finished_ = true;
  if (blocks_.Started()) DrawBlockRow();  // a map stopped inside a row of blocks
  row_ = geometry_.rows;                  // later points are ignored: the image is the result's
  MapPictureResult result;
  // Before anything is drawn beside the panels: the thread reads the image.
  result.deflatedRows = deflater_.Finish();
  Compose(result);
  // A piece whose rows a label's box reaches would change when the labels
  // are drawn: the encoder deflates those rows again.
  const std::int32_t boxHeight = LabelBoxHeight(result.fontHeight);
  std::erase_if(result.deflatedRows, [&](const DeflatedRows& piece) {
    return std::any_of(result.labels.begin(), result.labels.end(), [&](const PictureLabel& label) {
      return label.y < piece.end && label.y + boxHeight > piece.first;
    });
  });
  result.image = std::move(image_);
  return result;
}

void MapPicture::Compose(MapPictureResult& result) {
  std::vector<PictureLabel>& labels = result.labels;

  // The legend: the phases, then the unindexed points and the phase numbers
  // outside the list where the map has them.
  struct LegendLine {
    std::optional<Rgb> swatch;
    std::u16string text;
  };
  std::vector<LegendLine> legend;
  const std::size_t named = phases_.size() <= kLegendPhases ? phases_.size() : kLegendPhases - 1;
  for (std::size_t i = 0; i < named; ++i) {
    legend.push_back({PhaseColour(static_cast<std::int32_t>(i + 1)), PhaseName(map_.phases[i], i + 1)});
  }
  if (named < phases_.size()) {
    legend.push_back(
        {std::nullopt, u"and " + DecimalUtf16(static_cast<long long>(phases_.size() - named)) + u" more phases"});
  }
  if (unindexedPoints_ > 0) legend.push_back({kUnindexedColour, u"Unindexed"});
  if (otherPhasePoints_ > 0) legend.push_back({kNoKeyColour, u"Phase numbers outside the list"});

  // A key for each Laue group with points, in the order of its first phase.
  struct Key {
    LaueGroup group;
    std::u16string caption;
  };
  std::vector<Key> keys;
  for (std::size_t i = 0; i < phases_.size(); ++i) {
    const PhaseSlot& slot = phases_[i];
    if (!slot.group || slot.points == 0) continue;
    const auto same = std::find_if(keys.begin(), keys.end(), [&](const Key& key) { return key.group == *slot.group; });
    const std::u16string name = PhaseName(map_.phases[i], i + 1);
    if (same == keys.end()) {
      keys.push_back({*slot.group, std::u16string(LaueGroupSymbol(*slot.group)) + u": " + name});
    } else {
      same->caption += u", " + name;
    }
  }
  // Every text in lines that show it whole: the legend's beside its
  // swatches, the keys' captions in their cells, the note across the
  // orientation panel's column.
  const std::int32_t columnWidth = layout_.panelTitles[kOrientationPanel].width;
  const std::int32_t legendTextLeft = kSwatchSide + 6;  // from the legend's left
  std::vector<std::vector<std::u16string>> legendLines;
  std::int32_t legendRows = 0;
  for (const LegendLine& line : legend) {
    legendLines.push_back(WrappedLabel(line.text, columnWidth - legendTextLeft));
    legendRows += static_cast<std::int32_t>(legendLines.back().size());
  }
  std::vector<std::vector<std::u16string>> captions;
  std::int32_t captionLines = 1;
  for (const Key& key : keys) {
    captions.push_back(WrappedLabel(key.caption, kKeyCellWidth));
    captionLines = std::max(captionLines, static_cast<std::int32_t>(captions.back().size()));
  }
  const std::vector<std::u16string> note =
      noKeyPoints_ > 0 ? WrappedLabel(u"Grey: a phase without a Laue group, or no orientation", columnWidth)
                       : std::vector<std::u16string>{};

  const PictureLayout layout =
      LayOutPicture(geometry_.width, geometry_.height, legendRows, static_cast<std::int32_t>(keys.size()),
                    static_cast<std::int32_t>(note.size()), titleLines_, captionLines);
  image_.SetHeight(layout.height);
  result.layout = layout;

  std::vector<TitleShare> shares;
  for (std::size_t i = 0; i < phases_.size(); ++i)
    shares.push_back({PhaseName(map_.phases[i], i + 1), phases_[i].points});
  shares.push_back({u"unindexed", unindexedPoints_});
  shares.push_back({u"other phase numbers", otherPhasePoints_});
  std::vector<std::u16string> titleLines =
      WrappedLabel(TitleText(map_.projectName, map_.xCells, map_.yCells, map_.xStep, map_.yStep, shares, points_),
                   layout.title.width);
  // Never more than the lines the panels were placed under (TitleLinesAtMost).
  titleLines.resize(std::min(titleLines.size(), static_cast<std::size_t>(titleLines_)));
  for (std::size_t line = 0; line < titleLines.size(); ++line) {
    labels.push_back({layout.title.x, layout.title.y + static_cast<std::int32_t>(line) * kLineHeight,
                      layout.title.width, LabelAlignment::kLeft, kText, std::move(titleLines[line])});
  }

  constexpr const char16_t* kPanelTitles[3] = {u"Band contrast", u"Phases", u"Inverse pole figure, sample Z"};
  for (std::size_t panel = 0; panel < 3; ++panel) {
    const PictureRect& title = layout.panelTitles[panel];
    labels.push_back({title.x, title.y, title.width, LabelAlignment::kLeft, kText, kPanelTitles[panel]});
    if (geometry_.empty()) {
      const PictureRect& area = layout.panels[panel];
      labels.push_back({area.x + area.width / 2, area.y + (area.height - kFontHeight) / 2, area.width,
                        LabelAlignment::kCentre, kNoteText, u"no points"});
    }
  }

  std::int32_t legendRow = 0;
  for (std::size_t entry = 0; entry < legend.size(); ++entry) {
    const std::int32_t top = layout.legend.y + legendRow * kLineHeight;
    const std::int32_t textLeft = layout.legend.x + legendTextLeft;
    if (legend[entry].swatch) {
      const PictureRect swatch{layout.legend.x + 1, top + (kLineHeight - kSwatchSide) / 2, kSwatchSide - 2,
                               kSwatchSide - 2};
      image_.Frame(swatch, kSwatchEdge);
      image_.Fill(swatch, *legend[entry].swatch);
    }
    for (std::u16string& text : legendLines[entry]) {
      labels.push_back({textLeft, layout.legend.y + legendRow * kLineHeight + (kLineHeight - kFontHeight) / 2,
                        layout.legend.right() - textLeft, LabelAlignment::kLeft, kText, std::move(text)});
      ++legendRow;
    }
  }

  for (std::size_t k = 0; k < keys.size(); ++k)
    DrawColourKey(keys[k].group, captions[k], layout.keys[k], image_, labels);
  for (std::size_t line = 0; line < note.size(); ++line) {
    labels.push_back({layout.notes.x,
                      layout.notes.y + static_cast<std::int32_t>(line) * kLineHeight + (kLineHeight - kFontHeight) / 2,
                      layout.notes.width, LabelAlignment::kLeft, kNoteText, note[line]});
  }
}
