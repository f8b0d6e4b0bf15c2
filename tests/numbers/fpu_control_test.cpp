// The forms give the same digits whatever x87 control word the caller left
// (a library may change it), and they give the caller's word back.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "numbers/fpu_control.h"
#include "numbers/number_forms.h"

namespace {

struct ForeignWord {
  const char* name;
  std::uint16_t word;
};

// Precision in bits 8-9, rounding in bits 10-11, exception masks in bits 0-5;
// bit 6 always reads as 1.
const ForeignWord kForeignWords[] = {
    {"double precision", 0x027F},
    {"single precision", 0x007F},
    {"round up", 0x0B7F},
    {"round toward zero", 0x0F7F},
    {"invalid, zero divide and overflow unmasked", 0x0372},
};

class ForeignControlWord : public testing::TestWithParam<ForeignWord> {
 protected:
  void TearDown() override { SetExtendedPrecisionControlWord(); }
};

TEST_P(ForeignControlWord, SameTextAndWordRestored) {
  const Extended third = Extended{1} / 3;  // needs all 64 bits
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  SetExtendedPrecisionControlWord();
  const std::string general = GeneralForm(third);
  const std::string significant = SignificantForm(6, 1234.56789);
  const std::string width = WidthForm(0.125f, 4, 2);
  const std::string longWidth = WidthForm(third, 0, 17);

  LoadFpuControlWord(GetParam().word);
  const std::string generalForeign = GeneralForm(third);
  const std::string significant_foreign = SignificantForm(6, 1234.56789);
  const std::string widthForeign = WidthForm(0.125f, 4, 2);
  const std::string longWidthForeign = WidthForm(third, 0, 17);
  const std::string nanForeign = SignificantForm(6, nan);  // compares a NaN
  const std::uint16_t wordAfter = ReadFpuControlWord();
  SetExtendedPrecisionControlWord();

  EXPECT_EQ(generalForeign, general);
  EXPECT_EQ(significant_foreign, significant);
  EXPECT_EQ(widthForeign, width);
  EXPECT_EQ(longWidthForeign, longWidth);
  EXPECT_EQ(nanForeign, "NAN");
  EXPECT_EQ(wordAfter, GetParam().word);
}

INSTANTIATE_TEST_SUITE_P(Words, ForeignControlWord, testing::ValuesIn(kForeignWords),
                         [](const testing::TestParamInfo<ForeignWord>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(ExtendedPrecisionControlWord, IsSetAtStart) {
  LoadFpuControlWord(0x027F);
  SetExtendedPrecisionControlWord();
  EXPECT_EQ(ReadFpuControlWord(), kExtendedPrecisionControlWord);
}

}  // namespace
