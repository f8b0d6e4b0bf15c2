#include "conversion/channel_text_writer.h"

#include <cstring>
#include <memory>
#include <string>

#include "conversion/ansi_code_page.h"
#include "conversion/map_consumer.h"
#include "conversion/point_line.h"
#include "conversion/point_line_pipeline.h"
#include "conversion/progress.h"
#include "conversion/project_error.h"
#include "numbers/number_forms.h"
#include "output/text_forms.h"
#include "output/text_output.h"
#include "text/utf8.h"

namespace {

// The file always uses "." whatever the regional settings say.
constexpr char kSeparator = '.';

// Writes the file's fields, each in one write operation, and the lines made
// of them.
class FieldWriter {
 public:
  FieldWriter(TextOutput& output, const AnsiCodePage& codePage) : output_(output), codePage_(codePage) {}

  void Text(std::string_view ascii) { output_.Write(ascii); }
  void Tab() { output_.Write('\t'); }
  void EndLine() { output_.EndLine(); }
  void Wide(std::u16string_view text) { output_.Write(codePage_.FromUtf16(text)); }

  void Integer(std::int64_t value) {
    Formatted<kIntegerFormMax>([value](char* out) { return FormatInteger(value, out); });
  }
  void General(Extended value) {
    Formatted<kGeneralFormMax>([value](char* out) { return FormatGeneral(value, kSeparator, out); });
  }
  void Width(Extended value, std::int32_t width, std::int32_t decimals) {
    Formatted<kWidthFormMax>([=](char* out) { return FormatWidth(value, width, decimals, out); });
  }
  // A record's text field up to the first NUL or the field's end, copied
  // byte for byte.
  void Bytes(const char* field, std::size_t capacity) { output_.Write(CopyNulTerminated(field, capacity)); }

  // A line of fixed text.
  void TextLine(std::string_view ascii) {
    Text(ascii);
    EndLine();
  }
  // A line of a name and its value: "XCells\t3".
  void WideLine(std::string_view name, std::u16string_view value) {
    Text(name);
    Tab();
    Wide(value);
    EndLine();
  }
  void IntegerLine(std::string_view name, std::int64_t value) {
    Text(name);
    Tab();
    Integer(value);
    EndLine();
  }
  void GeneralLine(std::string_view name, Extended value) {
    Text(name);
    Tab();
    General(value);
    EndLine();
  }
  // A name and its value after another field of the line: "\tMag\t1500".
  void NextInteger(std::string_view name, std::int64_t value) {
    Tab();
    Text(name);
    Tab();
    Integer(value);
  }
  void NextGeneral(std::string_view name, Extended value) {
    Tab();
    Text(name);
    Tab();
    General(value);
  }

 private:
  // A field of at most kMax bytes, formatted straight into the output's
  // buffer when it has room, otherwise through a buffer of its own: the same
  // bytes either way.
  template <std::size_t kMax, typename Format>
  void Formatted(Format format) {
    if (char* text = output_.Reserve(kMax)) {
      output_.Commit(format(text));
      return;
    }
    char buffer[kMax];
    output_.Write(std::string_view(buffer, format(buffer)));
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
  CoreLibrary& library() const { return library_; }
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
    // The run says what is wrong with the file itself where it can tell
    // (RunHost::ProjectFileProblem); else the library refuses its content,
    // or a file it keeps beside it.
    throw ProjectOpenError(path, "The core library cannot open the project \"" + Utf8FromUtf16(path) +
                                     "\": it is not a project file the library can read, or a file it keeps beside it "
                                     "(its points file, for example) is missing or cannot be read.");
  }
  return handle;
}

void WriteHeader(FieldWriter& out, const HeadRecord& head) {
  // Copies of the record's step values, as 64-bit floats.
  const double xStep = head.XStep;
  const double yStep = head.YStep;
  out.GeneralLine("XStep", xStep);
  out.GeneralLine("YStep", yStep);
  out.GeneralLine("AcqE1", head.AcqE1);
  out.GeneralLine("AcqE2", head.AcqE2);
  out.GeneralLine("AcqE3", head.AcqE3);
  out.Text("Euler angles refer to Sample Coordinate system (CS0)!");
  out.NextInteger("Mag", head.Mag);
  out.NextGeneral("Coverage", head.Coverage);
  out.NextInteger("Device", head.Device);
  out.NextGeneral("KV", head.KV);
  out.NextGeneral("TiltAngle", head.TiltAngle);
  out.NextGeneral("TiltAxis", head.TiltAxis);
  out.EndLine();
}

// Three values of a phase in the width form, separated by ";": "2.87;2.87;2.87".
void WriteTriple(FieldWriter& out, float a, float b, float c, std::int32_t width, std::int32_t decimals) {
  out.Width(a, width, decimals);
  out.Text(";");
  out.Width(b, width, decimals);
  out.Text(";");
  out.Width(c, width, decimals);
}

void WritePhase(FieldWriter& out, const CrySetRecord& crySet) {
  WriteTriple(out, crySet.A, crySet.B, crySet.C, 4, 2);
  out.Tab();
  WriteTriple(out, crySet.Alpha, crySet.Beta, crySet.Gamma, 2, 0);
  out.Tab();
  out.Bytes(crySet.ShortText, sizeof crySet.ShortText);
  out.Tab();
  out.Integer(crySet.Code1);
  out.Tab();
  out.Integer(crySet.Code2);
  out.Tab();
  out.Text("????");
  out.Tab();
  out.Text("????");
  out.Tab();
  out.Bytes(crySet.LongText, sizeof crySet.LongText);
  out.EndLine();
}

// The phase count's line and one line per phase, each record zero-filled
// before the library fills it; the map consumer, if any, told of the map and
// each phase. False when the progress receiver asked to stop.
bool WritePhases(FieldWriter& out, const OpenProject& project, CrySetRecord& crySet, ConversionProgress& progress,
                 MapConsumer* consumer, MapHeader header) {
  const std::int32_t phaseCount = project.library().PhaseGetCount(project.handle());
  out.IntegerLine("Phases", phaseCount);
  header.phaseCount = phaseCount;
  if (consumer != nullptr) consumer->BeginMap(header);
  for (std::int32_t phase = 1; phase <= phaseCount; ++phase) {
    if (!progress.StepPhase()) return false;
    std::memset(&crySet, 0, sizeof crySet);
    project.library().PhaseGetCrySet(&crySet, project.handle(), phase);
    WritePhase(out, crySet);
    if (consumer != nullptr) consumer->Phase(crySet);
    if (phase == INT32_MAX) break;  // the counter must not overflow
  }
  return true;
}

// The job mode's line (modes 0 and 1 end the run before it; other modes
// have none).
void WriteJobMode(FieldWriter& out, std::int32_t mode) {
  switch (mode) {
    case 2:
      out.TextLine("JobMode\tGrid");
      break;
    case 3:
    case 4:
      out.TextLine("JobMode\t????");
      break;
    default:
      break;  // no JobMode line
  }
}

}  // namespace

ConvertOutcome ConvertProject(std::u16string_view path, TextOutput& output, ConversionProgress& progress,
                              CoreLibrary& library, const AnsiCodePage& codePage, RunBuffers& buffers,
                              const PointFormatting& formatting, MapConsumer* consumer) {
  FieldWriter out(output, codePage);
  out.TextLine("Channel Text File");
  // The label keeps the path's text form (best fit allowed): it is not opened.
  out.WideLine("Prj", path);

  const OpenProject project(library, OpenForConversion(path, library, codePage));
  const ProjectHandle handle = project.handle();
  HeadRecord& head = buffers.head;
  std::memset(&head, 0, sizeof head);
  library.HeadGet(&head, handle);
  // The Author field read as ANSI text and written back in the same code page.
  out.WideLine("Author", codePage.ToUtf16(CharacterArrayText(head.Author, sizeof head.Author)));

  const std::int32_t mode = library.PrjGetProjectMode(handle);
  if (mode == 0 || mode == 1) return {ConvertResult::StopRun, mode};
  WriteJobMode(out, mode);

  const std::int32_t xCells = library.PrjGetXCells(handle);
  out.IntegerLine("XCells", xCells);
  const std::int32_t yCells = library.PrjGetYCells(handle);
  out.IntegerLine("YCells", yCells);
  WriteHeader(out, head);
  const MapHeader header{.xCells = xCells, .yCells = yCells, .xStep = head.XStep, .yStep = head.YStep, .phaseCount = 0};
  if (!WritePhases(out, project, buffers.crySet, progress, consumer, header)) return {ConvertResult::Interrupted, mode};

  progress.BeginPoints(static_cast<std::int64_t>(xCells) * yCells);
  out.TextLine("Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS");

  // Both counts negative make a positive total but no point lines.
  const std::int64_t points = xCells > 0 && yCells > 0 ? static_cast<std::int64_t>(xCells) * yCells : 0;
  if (consumer != nullptr) consumer->BeginPoints();
  // Large maps are formatted by the workers as well; small ones would not
  // repay waking them.
  WorkerPool* const workers = points >= formatting.minimumPoints ? formatting.workers : nullptr;
  PointLinePipeline lines(workers, output, PointLineConstants{head.XStep, head.YStep}, points, formatting.blockSize,
                          consumer);
  for (std::int32_t row = 0; row < yCells; ++row) {
    for (std::int32_t column = 0; column < xCells; ++column) {
      if (!progress.StepPoint()) return {ConvertResult::Interrupted, mode};
      FetchPoint(library, handle, row, column, xCells, lines.Next());
      lines.Added();
    }
  }
  lines.Finish();
  if (formatting.times != nullptr) *formatting.times += lines.Times();
  return {ConvertResult::Converted, mode};
}
