#include "numbers/fpu_control.h"

void SetExtendedPrecisionControlWord() noexcept {
  asm volatile("fnclex");
  LoadFpuControlWord(kExtendedPrecisionControlWord);
}

void ExtendedPrecisionScope::Restore() noexcept {
  // Flags raised by the digit work (inexact, at least) must not trap once a
  // caller's word with unmasked exceptions is back in force.
  constexpr std::uint16_t kExceptionMasks = 0x3F;
  if ((saved_ & kExceptionMasks) != kExceptionMasks) asm volatile("fnclex");
  LoadFpuControlWord(saved_);
}
