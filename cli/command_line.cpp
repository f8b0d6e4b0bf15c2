#include "cli/command_line.h"

CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::u16string& argument : arguments) {
    if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && (argument == u"--help" || argument == u"-h" || argument == u"/?")) {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == u'-') {
      // A project whose name starts with "-" is given after "--".
      line.problem = u"unknown option " + argument;
      return line;
    } else if (argument.empty()) {
      line.problem = u"an empty project path";
      return line;
    } else {
      line.projects.push_back(argument);
    }
  }
  if (line.projects.empty()) {
    line.problem = u"no project given";
    return line;
  }
  line.action = CommandLine::Action::Convert;
  return line;
}

std::u16string UsageText() {
  return u"Usage: vantorel-cli [--] PROJECT...\r\n"
         u"\r\n"
         u"Converts each project (.cpr) in turn into a Channel Text File beside it,\r\n"
         u"under the same name with the extension .ctf, and prints one line per\r\n"
         u"written file, then the number of converted files.\r\n"
         u"\r\n"
         u"  --help, -h   show this text\r\n"
         u"  --           what follows is a project even when it starts with \"-\"\r\n"
         u"\r\n"
         u"Exit codes: 0 every project converted; 1 the run ended on an error (the\r\n"
         u"error, its code and the project are on stderr; the projects after it are not\r\n"
         u"converted); 2 usage error; 3 a project of mode 0 or 1 ended the run (it and\r\n"
         u"the projects after it are not converted); 130 interrupted by Ctrl+C.\r\n"
         u"An output file that was not completed is removed; when another program\r\n"
         u"holds it open so that it cannot be, it is emptied and stderr says so.\r\n";
}
