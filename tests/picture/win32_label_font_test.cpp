// The labels' width bound (picture/label_width.h) against the widths the
// system draws them in, in the labels' font (Windows): every printable ASCII
// character, texts beyond ASCII, and every label of a picture with long
// names. A text within its bound is never cut where it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/label_width.h"
#include "picture/map_picture.h"
#include "picture/win32_picture_png.h"
#include "tests/support/utf8_text.h"

namespace {

void ExpectWithinBound(const std::u16string& text) {
  EXPECT_LE(DrawnLabelWidth(text, kFontHeight), LabelWidthBound(text)) << Utf8(text);
}

TEST(PictureLabelFont, DrawnWidthsStayWithinTheBound) {
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    ExpectWithinBound(std::u16string(1, c));
    ExpectWithinBound(std::u16string(20, c));  // the roundings of many
  }
  for (const char16_t* text :
       {u"sample 1.cpr \u2014 360 x 240, step 0.25 \u2014 Iron bcc 15.9%", u"\u00c9t\u00e9 \u00b0C",
        u"\u03b1-Fe, \u03b2-Ti", u"\u6c34\u6676", u"01-10 = 10-10", u"-12-10 = 2-1-10"}) {
    ExpectWithinBound(text);
  }

  const MapDescription map{40,
                           30,
                           0.5,
                           0.5,
                           u"a long project name of a map.cpr",
                           {{u"Iron fcc, retained austenite of the weld's heat-affected zone", 11},
                            {u"Hematite", 7},
                            {u"Alpha titanium", 9}}};
  MapPicture picture(map);
  for (std::int32_t i = 0; i < 40 * 30; ++i) picture.Add(i % 5, 0.1, 0.2, 0.3, 100);
  for (const PictureLabel& label : picture.Finish().labels) {
    ExpectWithinBound(label.text);
    EXPECT_LE(DrawnLabelWidth(label.text, kFontHeight), label.maxWidth) << Utf8(label.text);
  }
}

}  // namespace
