/*
 * Builds the extra lines of an error box from up to two parts, either of which may be missing: the
 * output file and code of an OutputError, and the sentence about an output left behind.
 */
#include "ui/run_error_details.h"

#include "conversion/conversion_run.h"
#include "output/output_error.h"
#include "output/output_path.h"
#include "win32/win32_text.h"

namespace {

std::wstring OutputErrorDetails(const std::exception_ptr& error, std::u16string_view project) {
  if (project.empty()) return {};
  try {
    // Rethrowing is the way to learn the type held in an exception_ptr; any other type ends in the
    // empty result below.
    std::rethrow_exception(error);
  } catch (const OutputError& e) {
    std::wstring details =
        L"Output file: " + WideFromU16(OutputPathFor(project)) + L"\r\nError code: " + std::to_wstring(e.code());
    if (!e.detail().empty()) details += L"\r\n\r\n" + WideFromUtf8(e.detail());
    return details;
  } catch (...) {
    return {};
  }
}

}  // namespace

std::wstring RunErrorDetails(const std::exception_ptr& error, std::u16string_view project,
                             const UnremovedOutput* unremoved) {
  std::wstring details = OutputErrorDetails(error, project);
  if (unremoved != nullptr) {
    // The blank line only separates two parts; it never leads the text.
    if (!details.empty()) details += L"\r\n\r\n";
    details += WideFromU16(UnremovedOutputMessage(*unremoved));
  }
  return details;
}
