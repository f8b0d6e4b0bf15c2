// The conversion run: works through the queue from its first entry, converts
// each project into a Channel Text File beside it, removes each converted
// entry, and says how it ended. One implementation serves the main window and
// the console converter; each supplies a RunQueue and a RunHost, and acts on
// the run's summary (the window shows the count and ends; the console prints
// the count line).
//
// How a run ends (RunSummary::Ending):
//  - the queue is empty, or a project of mode 0 or 1 stops it;
//  - the host asked to stop (window closed, Ctrl+C, the session ending): the
//    run stops at the next phase or point and removes that project's
//    incomplete file;
//  - an error (OutputError, ProjectError) propagates out of Run(). The project
//    and its file are closed and the incomplete file is emptied and deleted,
//    the entry being converted stays first in the queue, entries converted
//    before stay removed, and the progress bar shows the exact position where
//    the run stopped.
// However a project ends, its output keeps what it held (or stays absent)
// unless the project was converted: the bytes go to a file of their own that
// only a complete conversion puts in place (OutputFile). An incomplete file
// that cannot be deleted (the file system refuses) is left empty, and
// Unremoved() names it, so that the host never says it was removed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/conversion_threads.h"
#include "conversion/run_times.h"
#include "output/output_file.h"
#include "picture/map_picture.h"

class AnsiCodePage;
class CoreLibrary;
class MapPictureOf;

// What a converted project left: its Channel Text File, and when the run
// makes pictures, its picture or why that could not be written (the text
// file stays as written all the same).
struct ConvertedOutputs {
  std::u16string text;
  std::u16string picture;           // NAME.ctf.png; empty when the run makes no pictures
  std::string pictureError;         // UTF-8, with the system's code; empty when the picture was written
  std::optional<RunTimes> times{};  // where the project's time went, when the run measures it
};

// The queue a run works through: entries are paths, the first is the next
// to convert. Entries may be added at the end while a run is in progress
// (they are converted by it); while ConversionRun::IsConverting(), the first
// entry must not be removed by anyone but the run.
class RunQueue {
 public:
  virtual ~RunQueue() = default;
  virtual int Count() = 0;
  virtual std::u16string First() = 0;
  // The first entry is taken up: highlighted (the others keep their state).
  virtual void SelectFirst() = 0;
  // The first entry was converted into complete, closed files: it leaves
  // the queue.
  virtual void RemoveConverted(const ConvertedOutputs& outputs) = 0;
};

// What the run needs besides its queue: what the user sees, the clock and
// the files.
class RunHost {
 public:
  virtual ~RunHost() = default;

  // What the user sees during a run. The range never exceeds kProgressBarLimit
  // (larger maps are scaled down).
  virtual void ShowProgress() = 0;
  virtual void SetProgressRange(std::int32_t maximum) = 0;
  virtual void SetProgressPosition(std::int32_t position) = 0;
  virtual void SetStatus(std::u16string_view text) = 0;
  // Lets pending window events through; the run calls it by time, at most
  // about every 15 ms of work, not per point.
  virtual void ProcessPendingEvents() = 0;
  // True once the user closed the window (or interrupted the console run).
  // Asked right after ProcessPendingEvents and before each project.
  virtual bool StopRequested() = 0;
  // A cheap monotonic clock in milliseconds (GetTickCount64).
  virtual std::uint64_t NowMilliseconds() = 0;

  // Files. CreateOutput throws OutputError and then has created nothing.
  virtual std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) = 0;
  // True when both paths name the same file (existing or not).
  virtual bool IsSameFile(std::u16string_view a, std::u16string_view b) = 0;
  // A map's picture as the bytes of a PNG file (its labels may be drawn on
  // its pixels on the way); throws what the system says when it cannot be
  // made. Only asked of a run that makes pictures.
  virtual std::string EncodePicture(MapPictureResult& picture);

  // Why the project file itself cannot be read (UTF-8, a whole sentence that
  // names it: it does not exist, it is a folder, the system's reason), or
  // empty when it can: asked when the core library cannot open a project, so
  // that the error says what is wrong where the program can tell.
  virtual std::string ProjectFileProblem(std::u16string_view /*project*/) { return {}; }
};

inline constexpr std::int32_t kProgressBarLimit = 0x7FFFFFFF;

struct RunSummary {
  enum class Ending {
    AlreadyRunning,  // Run() was called from inside a run: nothing happened
    QueueEmpty,      // every queued project was converted
    StoppedOnMode,   // a project of mode 0 or 1 ended the run
    Interrupted,     // the host asked to stop
  };
  Ending ending = Ending::AlreadyRunning;
  std::int32_t converted = 0;
  // For StoppedOnMode and Interrupted: the project that was being converted.
  std::u16string project;
  std::int32_t projectMode = 0;  // for StoppedOnMode
};

// "3 file(s) converted".
std::u16string CountMessage(std::int32_t count);

// An incomplete file the run abandoned but could not delete.
struct UnremovedOutput {
  std::u16string path;    // the file written (OutputFile::PathWritten)
  std::int32_t code = 0;  // the system's code of the failed deletion
  bool emptied = true;
};

// "The incomplete output PATH could not be removed (code N); it is empty."
std::u16string UnremovedOutputMessage(const UnremovedOutput& output);

class ConversionRun {
 public:
  // `threads` format the point lines of large maps, the run's own thread
  // among them (see point_line_pipeline.h); with 1 it does all the work.
  // The other threads are started once per run, when a map first needs
  // them, and ended when the run ends, however it ends.
  ConversionRun(CoreLibrary& library, const AnsiCodePage& codePage, int threads = ConversionThreadsFromEnvironment());
  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // The whole "Convert to CTF" command. A call while a run is in progress
  // (from a handler reached through ProcessPendingEvents) does nothing.
  RunSummary Run(RunQueue& queue, RunHost& host);

  // Whether each converted project also gets a picture of its map,
  // NAME.ctf.png beside NAME.ctf (made, abandoned and put in place with the
  // text file); off unless set. Not to be changed during a run.
  void SetPictures(bool pictures) noexcept { pictures_ = pictures; }
  // Whether each converted project's outputs tell where its time went.
  void SetTimed(bool timed) noexcept { timed_ = timed; }

  bool IsRunning() const noexcept { return running_; }
  // True while the queue's first entry is the project being converted.
  bool IsConverting() const noexcept { return converting_; }
  // The project converted last or now; after an error, the one that failed.
  const std::u16string& CurrentProject() const noexcept { return currentProject_; }
  // Set when the last run (or the one in progress) abandoned a file it could
  // not delete.
  const std::optional<UnremovedOutput>& Unremoved() const noexcept { return unremoved_; }

  // For a session that ends while a project is being converted: the process
  // may be ended before control comes back to the run, so the incomplete
  // output is abandoned at once. The host must also ask the run to stop
  // (StopRequested), which it then does without writing again.
  void AbandonOutputNow() noexcept;

 private:
  void AbandonOutput() noexcept;
  // Encodes the picture into its temporary file, then puts it in place
  // beside the text file; each tells in `outputs` why it could not, and the
  // picture is then abandoned.
  void EncodePicture(MapPictureOf& picture, RunHost& host, ConvertedOutputs& outputs);
  void PlacePicture(ConvertedOutputs& outputs);

  CoreLibrary& library_;
  const AnsiCodePage& codePage_;
  const int threads_;
  bool pictures_ = false;
  bool timed_ = false;
  bool running_ = false;
  bool converting_ = false;
  std::u16string currentProject_;
  std::unique_ptr<OutputFile> output_;   // the incomplete output of the project being converted
  std::unique_ptr<OutputFile> picture_;  // and its picture's
  std::optional<UnremovedOutput> unremoved_;
};
