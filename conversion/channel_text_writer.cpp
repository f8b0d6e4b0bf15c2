#include "conversion/channel_text_writer.h"

#include <cstring>
#include <memory>
#include <string>

#include "conversion/ansi_code_page.h"
#include "conversion/point_line.h"
#include "conversion/point_line_pipeline.h"
#include "conversion/progress.h"
#include "conversion/project_error.h"
#include "conversion/worker_pool.h"
#include "numbers/number_forms.h"
#include "output/text_forms.h"
#include "output/text_output.h"
#include "text/utf8.h"

namespace {

// The field writers of the file's forms. Each is one write operation.
// The file always uses "." whatever the regional settings say.
constexpr char kSeparator = '.';

// The forms as functions of the place they write to.
auto IntegerForm(std::int64_t value) {
  return [value](char* out) { return FormatInteger(value, out); };
}
auto SignificantForm(Extended value) {
  return [value](char* out) { return FormatSignificant(6, value, kSeparator, out); };
}
auto WidthForm(Extended value, std::int32_t width, std::int32_t decimals) {
  return [=](char* out) { return FormatWidth(value, width, decimals, out); };
}

class FieldWriter {
 public:
  FieldWriter(TextOutput& output, const AnsiCodePage& codePage) : output_(output), codePage_(codePage) {}

  void Text(std::string_view ascii) { output_.Write(ascii); }
  void Tab() { output_.Write('\t'); }
  void EndLine() { output_.EndLine(); }
  void Wide(std::u16string_view text) { output_.Write(codePage_.FromUtf16(text)); }

  void Integer(std::int64_t value) { Formatted<kIntegerFormMax>(IntegerForm(value)); }
  void General(Extended value) {
    Formatted<kGeneralFormMax>([value](char* out) { return FormatGeneral(value, kSeparator, out); });
  }
  void Significant(Extended value) { Formatted<kSignificantFormMax>(SignificantForm(value)); }
  void Width(Extended value, std::int32_t width, std::int32_t decimals) {
    Formatted<kWidthFormMax>(WidthForm(value, width, decimals));
  }
  // A point line, formatted straight into the output's buffer when it has
  // room: one write operation.
  void PointLine(const PointValues& point, const PointLineConstants& constants) {
    Formatted<kPointLineMax>([&](char* out) { return FormatPointLine(point, constants, out); });
  }

  // A record's text field up to the first NUL or the field's end, copied
  // byte for byte.
  void Bytes(const char* field, std::size_t capacity) { output_.Write(CopyNulTerminated(field, capacity)); }

 private:
  // A field of at most kMax bytes (and the tab after it when `tab`),
  // formatted straight into the output's buffer when it has room, otherwise
  // through a buffer of its own: the same bytes either way.
  template <std::size_t kMax, typename Format>
  void Formatted(Format format, bool tab = false) {
    if (char* text = output_.Reserve(kMax + 1)) {
      std::size_t length = format(text);
      if (tab) text[length++] = '\t';
      output_.Commit(length);
      return;
    }
    char buffer[kMax];
    output_.Write(std::string_view(buffer, format(buffer)));
    if (tab) Tab();
  }

  TextOutput& output_;
  const AnsiCodePage& codePage_;
};

// Closes the project however the conversion ends, so that no project is
// left open in the core library after a stop or an error.
class OpenProject {
 public:
  OpenProject(CoreLibrary& library, ProjectHandle handle) : library_(library), handle_(handle) {}
  OpenProject(const OpenProject&) = delete;
  OpenProject& operator=(const OpenProject&) = delete;
  ~OpenProject() { library_.PrjClose(handle_); }
  ProjectHandle handle() const { return handle_; }

 private:
  CoreLibrary& library_;
  ProjectHandle handle_;
};

ProjectHandle OpenForConversion(std::u16string_view path, CoreLibrary& library, const AnsiCodePage& codePage) {
  // Without best fit: a look-alike character could name another file.
  const std::optional<std::string> ansiPath = codePage.PathForOpening(path);
  if (!ansiPath) {
    throw ProjectError(path, "The path of the project \"" + Utf8FromUtf16(path) +
                                 "\" cannot be written in the system's code page and has no short form, "
                                 "so the core library cannot open it.");
  }
  const ProjectHandle handle = library.PrjOpen(ansiPath->c_str());
  if (handle <= 0) {
    throw ProjectError(path, "The core library cannot open the project \"" + Utf8FromUtf16(path) +
                                 "\" (missing, unreadable or not a project file).");
  }
  return handle;
}

void WriteHeader(FieldWriter& out, const HeadRecord& head) {
  // Copies of the record's step values, as 64-bit floats.
  const double xStep = head.XStep;
  const double yStep = head.YStep;
  out.Text("XStep"), out.Tab(), out.General(xStep), out.EndLine();
  out.Text("YStep"), out.Tab(), out.General(yStep), out.EndLine();
  out.Text("AcqE1"), out.Tab(), out.General(head.AcqE1), out.EndLine();
  out.Text("AcqE2"), out.Tab(), out.General(head.AcqE2), out.EndLine();
  out.Text("AcqE3"), out.Tab(), out.General(head.AcqE3), out.EndLine();
  out.Text("Euler angles refer to Sample Coordinate system (CS0)!");
  out.Tab(), out.Text("Mag"), out.Tab(), out.Integer(head.Mag);
  out.Tab(), out.Text("Coverage"), out.Tab(), out.General(head.Coverage);
  out.Tab(), out.Text("Device"), out.Tab(), out.Integer(head.Device);
  out.Tab(), out.Text("KV"), out.Tab(), out.General(head.KV);
  out.Tab(), out.Text("TiltAngle"), out.Tab(), out.General(head.TiltAngle);
  out.Tab(), out.Text("TiltAxis"), out.Tab(), out.General(head.TiltAxis);
  out.EndLine();
}

void WritePhase(FieldWriter& out, const CrySetRecord& crySet) {
  out.Width(crySet.A, 4, 2), out.Text(";"), out.Width(crySet.B, 4, 2), out.Text(";"), out.Width(crySet.C, 4, 2);
  out.Tab();
  out.Width(crySet.Alpha, 2, 0), out.Text(";"), out.Width(crySet.Beta, 2, 0), out.Text(";"),
      out.Width(crySet.Gamma, 2, 0);
  out.Tab(), out.Bytes(crySet.ShortText, sizeof crySet.ShortText);
  out.Tab(), out.Integer(crySet.Code1);
  out.Tab(), out.Integer(crySet.Code2);
  out.Tab(), out.Text("????"), out.Tab(), out.Text("????");
  out.Tab(), out.Bytes(crySet.LongText, sizeof crySet.LongText);
  out.EndLine();
}

// The point lines formatted by the run's workers (see point_line_pipeline.h),
// for maps large enough to repay them. Null when the run's thread formats.
std::unique_ptr<PointLinePipeline> ParallelPointLines(const PointFormatting& formatting, std::int64_t points,
                                                      TextOutput& output, const PointLineConstants& constants) {
  if (formatting.workers == nullptr || points < formatting.minimumPoints || points <= 0) return nullptr;
  const int workers = formatting.workers->Start();
  if (workers == 0) return nullptr;
  return std::make_unique<PointLinePipeline>(*formatting.workers, workers, output, constants, formatting.blockSize);
}

}  // namespace

ConvertOutcome ConvertProject(std::u16string_view path, TextOutput& output, ConversionProgress& progress,
                              CoreLibrary& library, const AnsiCodePage& codePage, RunBuffers& buffers,
                              const PointFormatting& formatting) {
  FieldWriter out(output, codePage);
  out.Text("Channel Text File"), out.EndLine();
  // The label keeps the path's text form (best fit allowed): it is not opened.
  out.Text("Prj"), out.Tab(), out.Wide(path), out.EndLine();

  const OpenProject project(library, OpenForConversion(path, library, codePage));
  const ProjectHandle handle = project.handle();
  HeadRecord& head = buffers.head;
  std::memset(&head, 0, sizeof head);
  library.HeadGet(&head, handle);

  // The Author field read as ANSI text and written back in the same code page.
  out.Text("Author"), out.Tab(), out.Wide(codePage.ToUtf16(CharacterArrayText(head.Author, sizeof head.Author)));
  out.EndLine();

  const std::int32_t mode = library.PrjGetProjectMode(handle);
  switch (mode) {
    case 0:
    case 1:
      return {ConvertResult::StopRun, mode};
    case 2:
      out.Text("JobMode\tGrid"), out.EndLine();
      break;
    case 3:
    case 4:
      out.Text("JobMode\t????"), out.EndLine();
      break;
    default:
      break;  // no JobMode line
  }

  const std::int32_t xCells = library.PrjGetXCells(handle);
  out.Text("XCells"), out.Tab(), out.Integer(xCells), out.EndLine();
  const std::int32_t yCells = library.PrjGetYCells(handle);
  out.Text("YCells"), out.Tab(), out.Integer(yCells), out.EndLine();
  WriteHeader(out, head);

  const std::int32_t phaseCount = library.PhaseGetCount(handle);
  out.Text("Phases"), out.Tab(), out.Integer(phaseCount), out.EndLine();
  for (std::int32_t phase = 1; phase <= phaseCount; ++phase) {
    if (!progress.StepPhase()) return {ConvertResult::Interrupted, mode};
    std::memset(&buffers.crySet, 0, sizeof buffers.crySet);
    library.PhaseGetCrySet(&buffers.crySet, handle, phase);
    WritePhase(out, buffers.crySet);
    if (phase == INT32_MAX) break;  // the counter must not overflow
  }

  progress.BeginPoints(static_cast<std::int64_t>(xCells) * yCells);
  out.Text("Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS"), out.EndLine();

  // Both counts negative make a positive total but no point lines.
  const std::int64_t points = xCells > 0 && yCells > 0 ? static_cast<std::int64_t>(xCells) * yCells : 0;
  const PointLineConstants constants{head.XStep, head.YStep};
  const std::unique_ptr<PointLinePipeline> pipeline = ParallelPointLines(formatting, points, output, constants);
  for (std::int32_t row = 0; row < yCells; ++row) {
    for (std::int32_t column = 0; column < xCells; ++column) {
      if (!progress.StepPoint()) return {ConvertResult::Interrupted, mode};
      const PointValues point = FetchPoint(library, handle, row, column, xCells);
      if (pipeline) {
        pipeline->Add(point);
      } else {
        out.PointLine(point, constants);
      }
    }
  }
  if (pipeline) pipeline->Finish();
  return {ConvertResult::Converted, mode};
}
