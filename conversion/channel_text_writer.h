// Writes one project as a Channel Text File: header lines, one line per
// phase, the column line and one line per grid point, every value in its
// text form. The core library is called on the caller's thread only, point
// after point; each point line is written right after its values are
// fetched, or, for a large map with workers, formatted by them in blocks and
// written in the points' order: the same bytes either way.
#pragma once

#include <cstdint>
#include <string_view>

#include "conversion/point_line_pipeline.h"
#include "core/core_library.h"
#include "core/hkl5type.h"

class AnsiCodePage;
class MapConsumer;
class ConversionProgress;
class TextOutput;

// The two records the core library fills. They belong to the run and are
// reused for every project and phase (no allocation per project), but each is
// zero-filled before every call that fills it: the library may leave a field
// as it is (a key the project lacks), and a value of another project or of an
// earlier phase must never reach the file.
struct RunBuffers {
  HeadRecord head{};
  CrySetRecord crySet{};
};

enum class ConvertResult {
  Converted,    // the file content is complete
  StopRun,      // a project of mode 0 or 1: the whole run ends here
  Interrupted,  // the progress receiver asked to stop
};

struct ConvertOutcome {
  ConvertResult result;
  std::int32_t projectMode;  // as the core library answered it (0 when never asked)
};

// Opens the project, writes its content to `output` and closes the project
// again, also when it stops early or fails. Throws ProjectError when the path
// cannot be handed to the library or the library cannot open the project;
// output errors, the progress receiver's and the workers' errors pass through.
// `consumer`, when given, is told of the map as it is read (its picture).
ConvertOutcome ConvertProject(std::u16string_view path, TextOutput& output, ConversionProgress& progress,
                              CoreLibrary& library, const AnsiCodePage& codePage, RunBuffers& buffers,
                              const PointFormatting& formatting = {}, MapConsumer* consumer = nullptr);
