/*
 * Checks the font wrapper's defaults and that each setter returns the previous value while
 * updating both the raw fields and the derived QFont.
 */
#include "app/LogFont.h"

#include <gtest/gtest.h>

TEST(LogFont, DefaultsAndSettersReturnThePreviousValues) {
    app::CLogFont f;
    const app::LogFontFields& d = f.Fields();
    EXPECT_EQ(d.height, -12);
    EXPECT_EQ(d.weight, 400);
    EXPECT_EQ(d.quality, 4);
    EXPECT_EQ(d.pitchAndFamily, 18);
    EXPECT_EQ(d.faceName, "Times New Roman");
    // A height of -12 becomes a pixel size of 12.
    EXPECT_EQ(f.Font().pixelSize(), 12);

    EXPECT_EQ(f.SetHeight(-11), -12);
    EXPECT_EQ(f.Font().pixelSize(), 11);
    EXPECT_EQ(f.SetWeight(600), 400);
    // SetBold returns whether the old weight counted as bold; false then sets 400 and true sets
    // 700.
    EXPECT_TRUE(f.SetBold(false));  // 600 counted as bold
    EXPECT_EQ(f.Fields().weight, 400);
    EXPECT_FALSE(f.SetBold(true));
    EXPECT_EQ(f.Fields().weight, 700);
    EXPECT_EQ(f.Font().weight(), QFont::Bold);
    EXPECT_EQ(f.SetUnderline(1), 0);
    EXPECT_TRUE(f.Font().underline());
    EXPECT_EQ(f.SetUnderline(0), 1);
    f.SetFaceName("MS Sans Serif");
    EXPECT_EQ(f.Fields().faceName, "MS Sans Serif");
    EXPECT_EQ(f.Font().pixelSize(), 11);  // the other fields are kept
}
