/*
 * Turns a RunCrash into one UTF-8 message: the exception code always appears in hex, its usual
 * name and the faulting module only when there is one to give.
 */
#include "conversion/run_crash.h"

#include <cstdio>

#include "text/utf8.h"

namespace {

// The codes a fault in compiled code raises, by their usual names.
const char* NameOf(std::uint32_t code) {
  switch (code) {
    case 0xC0000005:
      return "access violation";
    case 0xC0000006:
      return "in-page error";
    case 0xC000001D:
      return "illegal instruction";
    case 0xC0000096:
      return "privileged instruction";
    case 0xC00000FD:
      return "stack overflow";
    case 0x80000002:
      return "misaligned data";
    case 0xC000008C:
      return "array bounds exceeded";
    case 0xC0000094:
      return "integer division by zero";
    case 0xC0000095:
      return "integer overflow";
    case 0xC000008E:
      return "floating-point division by zero";
    case 0xC0000090:
      return "invalid floating-point operation";
    case 0xC0000091:
      return "floating-point overflow";
    // Null makes RunCrashText leave out the bracketed name, so an unlisted code still shows as its
    // number.
    default:
      return nullptr;
  }
}

}  // namespace

std::string RunCrashText(const RunCrash& crash) {
  // "0x" and the eight digits of a 32-bit code take 10 characters, plus the terminator; a code of
  // 5 becomes 0x00000005.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(crash.code));
  std::string text =
      "The conversion of the project \"" + Utf8FromUtf16(crash.project) + "\" crashed: exception " + code;
  if (const char* name = NameOf(crash.code)) text += std::string(" (") + name + ")";
  if (!crash.module.empty()) text += " in " + Utf8FromUtf16(crash.module);
  return text + ". The program ends, as the core library may no longer work.";
}
