// The x87 control word. The number forms compute in the x87 extended format
// and their digits depend on its precision and rounding fields; a library
// call may change them, so each form sets what it relies on and restores the
// caller's word afterwards. (On x86_64 Windows, _controlfp changes only the
// SSE state, so the word is read and loaded directly.)
#pragma once

#include <cstdint>

// 64-bit precision, round to nearest (ties to even), all exceptions masked.
inline constexpr std::uint16_t kExtendedPrecisionControlWord = 0x037F;

inline std::uint16_t ReadFpuControlWord() noexcept {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void LoadFpuControlWord(std::uint16_t word) noexcept { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

// For program start: the environment every later computation assumes.
void SetExtendedPrecisionControlWord() noexcept;

// Sets the extended-precision word for the lifetime of the scope when the
// current word differs, and puts the caller's word back at the end. Costs one
// fnstcw and a comparison when nothing needs changing.
class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() noexcept : saved_(ReadFpuControlWord()) {
    if (saved_ != kExtendedPrecisionControlWord) LoadFpuControlWord(kExtendedPrecisionControlWord);
  }
  ~ExtendedPrecisionScope() {
    if (saved_ != kExtendedPrecisionControlWord) Restore();
  }
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

 private:
  void Restore() noexcept;
  std::uint16_t saved_;
};
