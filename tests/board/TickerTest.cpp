#include "board/Ticker.h"

#include "image/PLDIBSection.h"
#include "image/SkinBackground.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using board::CTicker;

namespace {

// Lays the labels out once so that their widths are known.
int LabelWidth(CTicker& t, size_t index) {
    t.Paint(nullptr);
    return t.Entries()[index].width;
}

}  // namespace

TEST(Ticker, SetAreaStartsAtTheRightEdge) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    EXPECT_EQ(t.ScrollPosition(), 351);
    EXPECT_EQ(t.GetMode(), CTicker::Scrolling);
    t.Step();
    EXPECT_EQ(t.ScrollPosition(), 350);
}

TEST(Ticker, TheLabelCrossingTheTwoThirdsMarkIsActive) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    t.AddEntry("First headline", "", "http://a.example/1", "");
    t.AddEntry("Second headline", "", "http://a.example/2", "");
    int w0 = LabelWidth(t, 0);
    ASSERT_GT(w0, 10);
    const int mark = 351 / 3 * 2;  // 234
    struct Case {
        int position;
        const char* active;
    } cases[] = {
        {mark - 1, "http://a.example/1"},       // starts left of the mark and reaches it
        {mark - w0, "http://a.example/1"},      // its end is exactly on the mark
        {mark - w0 - 1, "http://a.example/2"},  // the first has passed; the second crosses it
        {mark, "http://a.example/2"},           // starting on the mark is not active: the last one stays
    };
    for (const auto& c : cases) {
        t.SetScrollPosition(c.position);
        t.Paint(nullptr);
        EXPECT_EQ(t.ActiveLink(), c.active) << c.position;
    }
}

TEST(Ticker, ASingleEntryComesRoundAtOnceAtTheLeftEdge) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    t.AddEntry("Only one", "", "http://a.example/only", "");
    int w = LabelWidth(t, 0);
    t.SetScrollPosition(-w);  // the label's end is at the left edge
    t.Paint(nullptr);
    EXPECT_EQ(t.ScrollPosition(), -w);
    t.Step();          // now it has left the strip...
    t.Paint(nullptr);  // ...and the next paint brings it round
    EXPECT_EQ(t.ScrollPosition(), -1);
    EXPECT_EQ(t.Entries().size(), 1u);
}

TEST(Ticker, EntriesRotateInOrder) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    t.AddEntry("A", "", "a", "");
    t.AddEntry("B", "", "b", "");
    t.AddEntry("C", "", "c", "");
    int w = LabelWidth(t, 0);
    t.SetScrollPosition(-w - 1);
    t.Paint(nullptr);
    ASSERT_EQ(t.Entries().size(), 3u);
    EXPECT_EQ(t.Entries()[0].headline, "B");
    EXPECT_EQ(t.Entries()[2].headline, "A");
    EXPECT_EQ(t.ScrollPosition(), -1);
}

TEST(Ticker, MessageModeAndAnEmptyMessageKeepTheLastActiveLink) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    t.AddEntry("Headline", "", "http://a.example/kept", "");
    t.SetScrollPosition(200);
    t.Paint(nullptr);
    ASSERT_EQ(t.ActiveLink(), "http://a.example/kept");
    t.SetMessage("Ticker kontaktiert Server zum News-Update...");
    EXPECT_EQ(t.GetMode(), CTicker::Message);
    t.AddEntry("More", "", "http://a.example/more", "");
    EXPECT_EQ(t.GetMode(), CTicker::Message);  // the feed switches the mode, not AddEntry
    t.SetMessage("");
    EXPECT_EQ(t.ActiveLink(), "http://a.example/kept");
    t.ClearEntries();
    EXPECT_EQ(t.GetMode(), CTicker::Message);
}

TEST(Ticker, StripIsBlendedThroughTheSkinMask) {
    // A red skin whose mask lets the strip show only in its left half.
    PLDIBSection skin;
    skin.Create(100, 40, 32, true);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) skin.GetLine32(y)[x] = PLPixel32(200, 0, 0, x < 50 ? 255 : 0);
    SetSkinBackground(&skin);

    CTicker t;
    t.SetArea(QRect(0, 10, 100, 20));
    t.SetMessage(std::string(40, '#'));
    QImage out(100, 40, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        t.Paint(&p);
    }
    SetSkinBackground(nullptr);
    bool textLeft = false, textRight = false;
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            QRgb px = out.pixel(x, y);
            if (qGreen(px) > 100) (x < 50 ? textLeft : textRight) = true;
            if (x >= 50) {
                EXPECT_EQ(qRed(px), 200);  // the skin stays untouched where its alpha is 0
                EXPECT_EQ(qGreen(px), 0);
            }
        }
    EXPECT_TRUE(textLeft);
    EXPECT_FALSE(textRight);
    EXPECT_EQ(QColor(out.pixel(10, 5)), QColor(Qt::black));  // nothing outside the area
}

// The feed stores "Fish & Chips" as "Fish && Chips": the strip draws and measures one
// ampersand, and the link opens with single ampersands.
TEST(Ticker, AFeedAmpersandIsDrawnOnceAndMeasuredAsDrawn) {
    CTicker t;
    t.SetArea(QRect(0, 0, 600, 13));  // wider than the skin: drawn over black, not blended
    t.AddEntry("Fish && Chips", "", "http://a.example/?a=1&&b=2", "");
    t.SetScrollPosition(10);
    QImage out(600, 13, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        t.Paint(&p);
    }
    const QString once = QStringLiteral("Fish & Chips  +++  ");
    QImage expected(600, 13, QImage::Format_RGB32);
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        p.setPen(Qt::white);
        p.setFont(t.DrawingFont());
        p.drawText(QRect(10, 0, 590, 13), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   once);
    }
    EXPECT_EQ(out, expected);
    EXPECT_EQ(t.Entries()[0].width, QFontMetrics(t.DrawingFont()).horizontalAdvance(once));
    t.SetScrollPosition(399);  // across the two-thirds mark (400)
    t.Paint(nullptr);
    EXPECT_EQ(t.ActiveLink(), "http://a.example/?a=1&b=2");
    EXPECT_EQ(CTicker::Undouble("a&&&&b&c&&"), "a&&b&c&");
}

// A headline of 300,000 characters scrolls like any other: each paint draws only the runs
// inside the strip.
TEST(Ticker, AHugeHeadlineCostsOnlyWhatTheStripShows) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    std::string huge;
    while (huge.size() < 300000) huge += "Breaking news ";
    t.AddEntry(huge, "", "http://a.example/huge", "");
    t.AddEntry("Next", "", "http://a.example/next", "");
    QImage out(517, 407, QImage::Format_RGB32);
    t.Paint(nullptr);
    const int width = t.Entries()[0].width;
    ASSERT_GT(width, 300000);
    for (int position : {340, 100, 0, -width / 2, -width + 200}) {
        t.SetScrollPosition(position);
        QPainter p(&out);
        t.Paint(&p);
        EXPECT_GT(t.DrawnCharacters(), 0u) << position;
        EXPECT_LE(t.DrawnCharacters(), 6u * CTicker::kPieceLength) << position;
    }
}

// The text is drawn in a size the strip holds, and never over the strip's round ends.
TEST(Ticker, TextFitsTheStripAndStaysInsideItsRoundEnds) {
    CTicker t;
    t.SetArea(QRect(0, 0, 600, 13));
    EXPECT_LE(QFontMetrics(t.DrawingFont()).height(), 12);
    t.AddEntry(std::string(200, 'W'), "", "", "");
    t.SetScrollPosition(-5);  // the label covers the whole strip
    QImage out(600, 13, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        t.Paint(&p);
    }
    bool inked = false;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 600; ++x) inked |= qRed(out.pixel(x, y)) > 128;
    EXPECT_TRUE(inked);
    for (QPoint corner : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(599, 0), QPoint(598, 0), QPoint(0, 12),
                          QPoint(599, 12), QPoint(599, 11)})
        EXPECT_EQ(out.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
}

namespace {

void FillFeed(CTicker& t, int count) {
    for (int i = 0; i < count; ++i)
        t.AddEntry("Headline " + std::to_string(i), "", "http://a.example/" + std::to_string(i), "");
}

std::size_t DrawnWith(CTicker& t) {
    QImage out(517, 407, QImage::Format_RGB32);
    QPainter p(&out);
    t.Paint(&p);
    return t.DrawnCharacters();
}

}  // namespace

// A feed of 30,000 headlines lays out and draws what a feed of ten does, and still wraps
// and marks the right label active.
TEST(Ticker, AVeryLongFeedCostsWhatTheStripShowsAndStillWraps) {
    CTicker shortFeed, longFeed;
    for (CTicker* t : {&shortFeed, &longFeed}) t->SetArea(QRect(44, 362, 351, 13));
    FillFeed(shortFeed, 10);
    FillFeed(longFeed, 30000);
    for (int position : {300, 100, 0, -40}) {
        shortFeed.SetScrollPosition(position);
        longFeed.SetScrollPosition(position);
        const std::size_t drawn = DrawnWith(shortFeed);
        EXPECT_GT(drawn, 0u);
        EXPECT_EQ(DrawnWith(longFeed), drawn) << position;
        EXPECT_EQ(longFeed.ActiveLink(), shortFeed.ActiveLink()) << position;
    }
    EXPECT_LT(longFeed.Entries().back().width, 0) << "a label far outside the strip was laid out";

    const int first = longFeed.Entries().front().width;
    longFeed.SetScrollPosition(-first);
    longFeed.Step();  // the first label has left the strip: it goes to the end
    EXPECT_EQ(longFeed.ScrollPosition(), -1);
    EXPECT_EQ(longFeed.Entries().front().headline, "Headline 1");
    EXPECT_EQ(longFeed.Entries().back().headline, "Headline 0");
    longFeed.SetScrollPosition(200);
    longFeed.Paint(nullptr);
    EXPECT_EQ(longFeed.ActiveLink(), "http://a.example/1");
}

// Steps with no paint (the board covered or minimised for hours) keep the position within
// the first label, so the strip shows text the moment it is painted again.
TEST(Ticker, AfterLongWithoutPaintTheStripShowsItsTextAtOnce) {
    CTicker t;
    t.SetArea(QRect(44, 362, 351, 13));
    FillFeed(t, 50);
    for (int i = 0; i < 1000000; ++i) t.Step();
    EXPECT_LE(t.ScrollPosition(), 0);
    EXPECT_GE(t.ScrollPosition() + t.Entries().front().width, 0);
    EXPECT_GT(DrawnWith(t), 0u);
    EXPECT_FALSE(t.ActiveLink().empty());
}
