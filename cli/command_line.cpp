/*
 * Turns the arguments into a CommandLine in two stages. One pass over them fills the fields and
 * stops at the first argument it cannot use. Checks after the pass then settle which kind of run
 * was asked for and refuse options that do not go together, so --watch may stand before or after
 * the options that depend on it. A refused command line comes back with the action UsageError and
 * a sentence in problem; nothing is printed here. The help text is one string beside the parser,
 * and the two have to be kept in step by hand.
 */
#include "cli/command_line.h"

#include <optional>
#include <string_view>

#include "text/path_parts.h"
#include "watch/converter_lines.h"

namespace {

// A whole number of seconds from 1 to a day.
std::optional<int> Seconds(std::u16string_view text) {
  // Five digits are enough for 86400 and keep value at 99999 or less, so the int cannot overflow
  // in the loop. Leading zeros count towards the length: "00030" gives 30, while "000030" is
  // refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    // Signs, spaces and decimal points end here as well, so "-5", "+5" and "1.5" give no value.
    if (c < u'0' || c > u'9') return std::nullopt;
    // Takes in one digit at a time: "300" goes through 3 and 30 to 300.
    value = value * 10 + (c - u'0');
  }
  // "0" passes the loop and is stopped here, as is a five-digit number above 24 * 3600 = 86400,
  // such as "99999".
  if (value < 1 || value > 86400) return std::nullopt;
  return value;
}

// A summary page is named FILE.html or FILE.htm: the page and its FILE.csv
// never take the name of a project, its .ctf or anything else the user has.
bool IsPageName(std::u16string_view path) {
  // The tests below look at the last part of the path alone. With the whole path, the folder's
  // characters would count towards the length, and a page named just ".html" inside a folder would
  // pass.
  const std::u16string_view name = FileNameOf(path);
  // The sizes 5 and 4 are the lengths of the extensions themselves, so at least one character must
  // stand before the dot: "a.html" has 6 and passes, ".html" has 5 and does not.
  return (HasExtension(name, u".html") && name.size() > 5) || (HasExtension(name, u".htm") && name.size() > 4);
}

}  // namespace

// Relies on the action being UsageError from the start: a branch that finds something wrong only
// fills problem and returns. The action changes only where a command line is accepted, so a new
// check has to return before that point. Fields filled before an error keep their values, so the
// caller has to look at the action first.
CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments) {
  CommandLine line;
  // These four serve the parsing only and are not part of the result. The last three are judged
  // after the loop, once every argument has been seen.
  bool optionsEnded = false, watch = false, watchConverter = false, timing = false;
  // Walks by iterator because some options take the next argument as their value and move next
  // past it themselves.
  for (auto next = arguments.begin(); next != arguments.end(); ++next) {
    const std::u16string& argument = *next;
    // Only the first "--" is a separator. After it every option test is off, so a second "--" is
    // queued as a project like any other argument.
    if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h" || argument == u"/?")) {
      // Returns at once, so the arguments after it are not examined: "--help --bogus" shows the
      // help, while "--bogus --help" stops at the unknown option. The same holds for --version.
      line.action = CommandLine::Action::Help;
      return line;
    } else if (!optionsEnded && argument == u"--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (!optionsEnded && argument == u"--update") {
      line.update = true;
    } else if (!optionsEnded && (argument == u"--keep-going" || argument == u"-k")) {
      line.keepGoing = true;
    } else if (!optionsEnded && (argument == u"--dry-run" || argument == u"-n")) {
      line.dryRun = true;
    } else if (!optionsEnded && argument == kPictureOption) {
      line.picture = true;
    } else if (!optionsEnded && argument == u"--summary") {
      // The test for the end comes first, as next[1] may be read only when another argument
      // exists. An option in the value's place, as in "--summary --watch", is refused too, because
      // it is no page name.
      if (next + 1 == arguments.end() || !IsPageName(next[1])) {
        line.problem = u"--summary needs the path of the page to write, a name ending in .html or .htm";
        return line;
      }
      // Steps onto the value, so that the loop's own step then goes past it and the page is not
      // queued as a project. When the option is repeated, the last page given stays.
      line.summary = *++next;
      line.picture = true;  // the page shows each map's picture and the figures it carries
    } else if (!optionsEnded && argument == u"--watch") {
      watch = true;
    } else if (!optionsEnded && argument == kConverterOption) {
      watchConverter = true;
    } else if (!optionsEnded && (argument == u"--settle" || argument == u"--rescan" || argument == u"--stall" ||
                                 argument == u"--retry")) {
      // A missing value and an unusable one both give nullopt and share one message. In the
      // assignment below, the conditional picks the field itself, which works because all four are
      // plain int members. Its last arm stands for --retry without testing for it, so an option
      // added to the condition above needs an arm of its own, or its value would land in
      // retrySeconds.
      const std::optional<int> seconds = next + 1 == arguments.end() ? std::nullopt : Seconds(next[1]);
      if (!seconds) {
        line.problem = argument + u" needs a whole number of seconds from 1 to 86400";
        return line;
      }
      (argument == u"--settle"   ? line.settleSeconds
       : argument == u"--rescan" ? line.rescanSeconds
       : argument == u"--stall"  ? line.stallSeconds
                                 : line.retrySeconds) = *seconds;
      // Remembered separately because the values cannot tell: "--settle 30" equals the default,
      // yet it still has to be refused without --watch.
      timing = true;
      ++next;
    } else if (!optionsEnded && argument == kCoreLibraryOption) {
      // Only a missing or empty value is refused here. Whether the path leads to a usable library
      // is not examined at this stage.
      if (next + 1 == arguments.end() || next[1].empty()) {
        line.problem = u"--core-library needs the path of hklcore5.dll or of its folder";
        return line;
      }
      line.coreLibrary = *++next;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == u'-') {
      // A project whose name starts with "-" is given after "--".
      line.problem = u"unknown option " + argument;
      return line;
    } else if (argument.empty()) {
      // Reached after "--" as well: the separator turns off the options, not this check.
      line.problem = u"an empty project path";
      return line;
    } else {
      // Takes whatever is left: files, folders and wildcards alike, anything but an empty argument
      // after "--", and a lone "-", which is too short for the unknown-option test. With --watch
      // these are the folders.
      line.projects.push_back(argument);
    }
  }
  // Comes before the other modes, so their checks do not apply here. In particular, an empty
  // project list is no error for this one.
  if (watchConverter) {
    // The watch's own converter: its projects come on its input.
    if (line.summary) {
      line.problem = u"--watch-converter writes no summary page: the watch does";
      return line;
    }
    // The library is compulsory only in this mode. Without it the action is UsageError, and the
    // next line supplies the reason.
    line.action = line.coreLibrary ? CommandLine::Action::WatchConverter : CommandLine::Action::UsageError;
    if (!line.coreLibrary) line.problem = u"--watch-converter needs --core-library";
    return line;
  }
  if (watch) {
    // --summary and --picture are not in this list, so both can be combined with --watch.
    if (line.update || line.keepGoing || line.dryRun) {
      line.problem =
          u"--watch converts what is due and goes on past failures by itself: it takes no --update, "
          u"--keep-going or --dry-run";
      return line;
    }
    if (line.projects.empty()) {
      line.problem = u"no folder given to watch";
      return line;
    }
    // Returning here is what lets the timing options through: the check that refuses them further
    // down is reached only without --watch.
    line.action = CommandLine::Action::Watch;
    return line;
  }
  if (line.summary && line.dryRun) {
    line.problem = u"--dry-run converts nothing and writes no summary page: it takes no --summary";
    return line;
  }
  // Both watch modes have returned by now, so a timing option seen in the loop has nothing to act
  // on.
  if (timing) {
    line.problem = u"--settle, --rescan, --stall and --retry belong to --watch";
    return line;
  }
  // Comes after the checks on combinations, so "--settle 5" alone is answered with the message
  // about --watch and not with this one.
  if (line.projects.empty()) {
    line.problem = u"no project given";
    return line;
  }
  // The only place that sets Convert, reached once every check above has passed.
  line.action = CommandLine::Action::Convert;
  return line;
}

// Repeats facts that are held elsewhere: the defaults 30, 300, 600 and 60 are the initial values
// in CommandLine, and the exit codes are those of ExitCode. A change there has to be made here
// too. --watch-converter does not appear in the text, since the watch starts that mode itself.
std::u16string UsageText() {
  // The pieces are adjacent literals that the compiler joins into one, with no separator added.
  // Each line therefore needs its own \r\n, or it runs into the next.
  return u"Usage: vantorel-cli [--update] [--keep-going] [--dry-run] [--picture]\r\n"
         u"                   [--summary FILE.html] [--core-library PATH] [--] PROJECT...\r\n"
         u"       vantorel-cli --watch [--settle SECONDS] [--rescan SECONDS] [--stall SECONDS]\r\n"
         u"                   [--retry SECONDS] [--picture] [--summary FILE.html]\r\n"
         u"                   [--core-library PATH] [--] FOLDER...\r\n"
         u"\r\n"
         u"Converts each project (.cpr) in turn into a Channel Text File beside it,\r\n"
         u"under the same name with the extension .ctf, and prints one line per\r\n"
         u"written file (\"Wrote PATH\": the .ctf and, with --picture, its picture),\r\n"
         u"then the number of projects converted, each counted once and only when\r\n"
         u"all its files were written: \"N file(s) converted\".\r\n"
         u"\r\n"
         u"A PROJECT may be:\r\n"
         u"  a file        converted whatever its name\r\n"
         u"  a folder      every .cpr file under it, its subfolders included: a folder's\r\n"
         u"                files by name as Explorer lists them (map2 before map10), then\r\n"
         u"                its subfolders; hidden and system files and folders are left\r\n"
         u"                out, junctions and links to folders are not followed, and a\r\n"
         u"                subfolder that cannot be read is named on stderr and passed over\r\n"
         u"  a wildcard    * and ? in the last part of a path (D:\\lab\\week12\\*.cpr): the\r\n"
         u"                projects (.cpr) it matches by name, then the folders it matches,\r\n"
         u"                walked; other files are left out; without a folder (*.cpr) it\r\n"
         u"                is matched in the current folder, after a drive alone (D:*.cpr)\r\n"
         u"                in that drive's current folder; a wildcard that matches no\r\n"
         u"                project and no folder is a usage error\r\n"
         u"\r\n"
         u"  --update          convert only what is new: a project whose .ctf (not empty)\r\n"
         u"                    was made after the last change of each of its files (the\r\n"
         u"                    project and every file beside it with its name and another\r\n"
         u"                    extension: map1.bin for map1.cpr, not map1.5.bin) is skipped\r\n"
         u"                    and reported as\r\n"
         u"                    \"up to date: PATH\"; the count line then reads\r\n"
         u"                    \"N file(s) converted, M up to date\"\r\n"
         u"  --keep-going, -k  a project that fails (it cannot be opened, its file or its\r\n"
         u"                    picture cannot be written) is reported on stderr with its\r\n"
         u"                    error and counted once as failed, and the run goes on with\r\n"
         u"                    the next one; the count line then reads\r\n"
         u"                    \"N file(s) converted, K failed\" (with --update:\r\n"
         u"                    \"N file(s) converted, M up to date, K failed\")\r\n"
         u"  --dry-run, -n     convert nothing: print the projects a run would convert,\r\n"
         u"                    one full path per line in the order it would convert them\r\n"
         u"                    (with --update, only those that are due)\r\n"
         u"  --core-library PATH\r\n"
         u"                    the core library hklcore5.dll to read the projects with:\r\n"
         u"                    the file or its folder. Without it the library is looked\r\n"
         u"                    for at the file or folder that VANTOREL_CORE_LIBRARY names,\r\n"
         u"                    in the folder remembered by the installer or the window,\r\n"
         u"                    beside this program, then on the system's search path.\r\n"
         u"                    When it is not found or cannot be used, one line on stderr\r\n"
         u"                    says why and the exit code is 1; nothing is converted\r\n"
         u"  --picture         each converted project also gets NAME.ctf.png beside\r\n"
         u"                    NAME.ctf: its band contrast, its phases and the colours of\r\n"
         u"                    its orientations (with --update, a project whose picture is\r\n"
         u"                    missing or older than its files is due too). A picture that\r\n"
         u"                    cannot be written is a failure of its project, whose .ctf\r\n"
         u"                    stands: it ends the run as any failure does, unless -k\r\n"
         u"  --summary FILE.html\r\n"
         u"                    after the run, write one page of every project it queued\r\n"
         u"                    (converted, up to date, failed, stopped): its picture, its\r\n"
         u"                    status, grid, step, points, indexed share, phases, mean\r\n"
         u"                    band contrast and MAD, and its .ctf's size and time; the\r\n"
         u"                    same rows go to FILE.csv beside it for a spreadsheet, and\r\n"
         u"                    the figures shown to FILE.figures, so that the next run\r\n"
         u"                    reads only the pictures written since. Implies --picture\r\n"
         u"                    (with --update, a project whose picture lacks the figures\r\n"
         u"                    is due). With --watch the page is written\r\n"
         u"                    again after each set of conversions, at most every 10 s.\r\n"
         u"                    A page that cannot be written is reported on stderr and\r\n"
         u"                    gives exit code 1; the conversions stand\r\n"
         u"  --watch           run until stopped, converting each project under the\r\n"
         u"                    FOLDERs (and their subfolders) once it is finished: due by\r\n"
         u"                    --update's rules, its files unchanged for --settle seconds\r\n"
         u"                    and written by no other program; each line starts with the\r\n"
         u"                    date and time; Ctrl+C ends it with the count line (exit\r\n"
         u"                    code 130), the end of the session or a scheduled task with\r\n"
         u"                    exit code 0\r\n"
         u"  --settle SECONDS  with --watch: how long a project's files must stay\r\n"
         u"                    unchanged before it is converted (default 30)\r\n"
         u"  --rescan SECONDS  with --watch: how often every folder is looked through\r\n"
         u"                    whole, for shares that tell no changes (default 300)\r\n"
         u"  --stall SECONDS   with --watch: a conversion that tells no progress for this\r\n"
         u"                    long (a core library that hangs) is ended and reported;\r\n"
         u"                    its project is converted again once it changes (default 600)\r\n"
         u"  --retry SECONDS   with --watch: a project that failed for a cause outside it\r\n"
         u"                    (its .ctf or picture held by another program, a full disk,\r\n"
         u"                    a share's error, a converter or core library that cannot\r\n"
         u"                    start) is tried again after this pause, doubled each time\r\n"
         u"                    up to an hour, and at once when its folder comes back from\r\n"
         u"                    an outage (default 60)\r\n"
         u"  --version         show the program's version\r\n"
         u"  --help, -h        show this text\r\n"
         u"  --                what follows is a project even when it starts with \"-\"\r\n"
         u"\r\n"
         u"A lab's week: vantorel-cli --update D:\\lab\\maps\r\n"
         u"converts the projects added since last week and leaves the others alone.\r\n"
         u"\r\n"
         u"A nightly batch (a scheduled task): vantorel-cli --update -k D:\\lab\\maps\r\n"
         u"converts every new project even when one of them is damaged; in the morning\r\n"
         u"stderr names each project that failed and why, and exit code 1 says that\r\n"
         u"some did. To share a large archive among machines, vantorel-cli -n lists\r\n"
         u"the projects; each machine then converts its part of the list.\r\n"
         u"\r\n"
         u"On a console, stderr shows the run's progress: \"[3/120] sample-03.cpr 45%\".\r\n"
         u"\r\n"
         u"Exit codes: 0 every project converted (or up to date; with --dry-run, the\r\n"
         u"list printed); 1 the run ended on an error (the error, its code and the\r\n"
         u"project are on stderr; the projects after it are not converted; a picture\r\n"
         u"that cannot be written is such an error), or with --keep-going one project\r\n"
         u"or more failed; 2 usage error; 3 a project of mode 0 or 1 ended the run (it\r\n"
         u"and the projects after it are not converted; with --keep-going too); 130\r\n"
         u"interrupted by Ctrl+C.\r\n"
         u"A crash inside the core library is an error (exit code 1) that ends the run,\r\n"
         u"with --keep-going too.\r\n"
         u"\r\n"
         u"Each .ctf is written as NAME.ctf.XXXXXXXX.tmp beside it and takes the place of\r\n"
         u"NAME.ctf only once complete (its picture likewise, right after it): a\r\n"
         u"conversion that fails, is stopped or is killed leaves NAME.ctf and its\r\n"
         u"picture as they were.\r\n";
}
