/*
 * Binds the core library for a console run and reports warnings or the failure as lines on err.
 */
#include "cli/win32_console_core_library.h"

#include "core/register_with_core.h"
#include "core/win32_core_library_binding.h"

std::optional<std::u16string> BindCoreLibraryForConsole(const std::optional<std::u16string>& option, ConsoleText& err) {
  const CoreLibraryBinding core = BindCoreLibrary(CoreLibrarySearchInputsOfProcess(option));
  for (const std::u16string& ignored : core.ignored) err.WriteLine(u"vantorel-cli: warning: " + ignored + u".");
  if (!core.bound) {
    err.WriteLine(u"vantorel-cli: " + CoreLibraryProblemLine(core.problem));
    return std::nullopt;
  }
  // Reached only with a bound library; a failed binding has already returned nullopt.
  RegisterWithCore();
  return core.file;
}
