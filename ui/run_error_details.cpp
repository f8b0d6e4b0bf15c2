#include "ui/run_error_details.h"

#include "output/output_error.h"
#include "conversion/output_path.h"
#include "win32/win32_text.h"

std::wstring RunErrorDetails(const std::exception_ptr& error, std::u16string_view project) {
  if (project.empty()) return {};
  try {
    std::rethrow_exception(error);
  } catch (const OutputError& e) {
    return L"Output file: " + WideFromU16(OutputPathFor(project)) + L"\r\nError code: " +
           std::to_wstring(e.code());
  } catch (...) {
    return {};
  }
}
