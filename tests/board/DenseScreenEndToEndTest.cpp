// The real program at twice the pixel density (QT_SCALE_FACTOR=2) beside the same program
// at 1×: the board keeps its layout, its pictures are drawn from the 2× art (sharper than
// the 1× picture enlarged), and clicks at the doubled places reach the same controls.
#include "tests/support/Desktop.h"
#include "tests/support/Installation.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

using testenv::RunTool;

struct Board {
    QImage face;  // the board's window as on the screen
    QRect place;
};

// Mean squared difference between neighbouring pixels (grey): a blurred edge spreads its
// step over more pixels and so scores less than the same edge drawn crisply.
double EdgeEnergy(const QImage& image, const QRect& area) {
    const QImage grey = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y + 1 < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        const uchar* next = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); ++x) {
            const double dx = line[x + 1] - line[x], dy = next[x] - line[x];
            sum += dx * dx + dy * dy;
        }
    }
    return sum / ((grey.width() - 1.0) * (grey.height() - 1.0));
}

// Mean squared difference across the middle of each 2 × 2 block: detail finer than a 1×
// pixel, which a 1× picture enlarged pixel by pixel has none of.
double FineDetail(const QImage& image, const QRect& area) {
    const QImage grey = image.copy(area).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    long pairs = 0;
    for (int y = 0; y + 1 < grey.height(); y += 2) {
        const uchar* line = grey.constScanLine(y);
        const uchar* next = grey.constScanLine(y + 1);
        for (int x = 0; x + 1 < grey.width(); x += 2) {
            const double dx = line[x + 1] - line[x], dy = next[x] - line[x];
            sum += dx * dx + dy * dy;
            ++pairs;
        }
    }
    return sum / pairs;
}

double MeanDifference(const QImage& a, const QImage& b, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * area.width() * area.height());
}

class DenseScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
        inst_.SetProfileString("CLumoDesklyDlg", "bNoInetConnect", "1");
    }

    void TearDown() override { Stop(); }

    // Starts the board at a scale and waits until it is drawn.
    Board Start(const char* scale) {
        Stop();
        QProcessEnvironment env = inst_.Environment("en_US.UTF-8", "");
        env.insert("QT_SCALE_FACTOR", scale);
        // Keep the pointer off the board, so no hover picture shows.
        RunTool("xdotool", {"mousemove", "1279", "1023"});
        inst_.Start(board_, env);
        QString id;
        Board b;
        b.place = testenv::WaitForDrawnWindow("^Lumo Deskly 1.0$", &id);
        b.face = Shot(b.place);
        return b;
    }

    // The screen inside the board, once it holds still outside the news strip.
    QImage Shot(const QRect& place) {
        QImage previous;
        QImage face;
        testenv::WaitUntil([&] {
            face = testenv::Screenshot().copy(place);
            const bool still = !previous.isNull() && previous.size() == face.size() &&
                               MeanDifference(previous, face, QRect(0, 0, face.width(), face.height() * 85 / 100)) == 0;
            previous = face;
            return still;
        });
        return face;
    }

    void Stop() {
        if (board_.state() == QProcess::NotRunning) return;
        board_.terminate();
        board_.waitForFinished(15000);
    }

    testenv::Installation inst_{DESKLY_EXECUTABLE};
    QProcess board_;
};

TEST_F(DenseScreen, BoardIsTwiceAsLargeAndSharperThanItsEnlargedPicture) {
    const Board plain = Start("1");
    ASSERT_EQ(plain.place.size(), QSize(517, 407));
    const Board dense = Start("2");
    ASSERT_EQ(dense.place.size(), QSize(1034, 814));

    const QImage enlarged = plain.face.scaled(dense.face.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage blocky = plain.face.scaled(dense.face.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The logo, and the home page's words (greeting and menu entries), in 2× pixels (even,
    // so that the blocks of the enlarged picture line up with the measure's).
    const QRect logo(20, 20, 280, 290);
    const QRect words(300, 210, 420, 300);
    for (const QRect& area : {logo, words}) {
        SCOPED_TRACE(area.x());
        // The same picture: close to the enlarged 1× one everywhere...
        EXPECT_LT(MeanDifference(dense.face, enlarged, area), 8.0);
        // ...but with crisper edges than the smoothly enlarged picture, and with detail
        // inside each 1× pixel that the blocky one lacks.
        EXPECT_GT(EdgeEnergy(dense.face, area), 1.5 * EdgeEnergy(enlarged, area));
        const double detail = FineDetail(dense.face, area);
        EXPECT_GT(detail, 1.5 * FineDetail(enlarged, area));
        EXPECT_GT(detail, 4 * FineDetail(blocky, area) + 1);
        std::printf("edge energy %.1f (enlarged %.1f, blocky %.1f), fine detail %.1f (enlarged %.1f, blocky %.1f)\n",
                    EdgeEnergy(dense.face, area), EdgeEnergy(enlarged, area), EdgeEnergy(blocky, area), detail,
                    FineDetail(enlarged, area), FineDetail(blocky, area));
    }
    // The shape follows: outside the rounded corner the desktop shows, as at 1×.
    EXPECT_EQ(dense.face.pixel(1, 1), testenv::Screenshot().pixel(1279, 1023));
}

TEST_F(DenseScreen, ClicksAtTheDoubledPlacesReachTheSameControls) {
    // The home page's horoscope entry, then the wheel's first sign: at 1× and at 2×.
    struct Step {
        QPoint at;  // in the board's 1× pixels
    } steps[] = {{{300, 170}}, {{293, 164}}};
    std::vector<QImage> plainPages;
    {
        Board b = Start("1");
        for (const Step& s : steps) {
            testenv::Click(b.place.x() + s.at.x(), b.place.y() + s.at.y());
            RunTool("xdotool", {"mousemove", "1279", "1023"});
            QImage before = b.face;
            ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Screenshot().copy(b.place) != before; }));
            b.face = Shot(b.place);
            plainPages.push_back(b.face);
        }
    }
    Board b = Start("2");
    const QRect page(0, 0, 1034, 700);  // above the news strip
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        testenv::Click(b.place.x() + 2 * steps[i].at.x(), b.place.y() + 2 * steps[i].at.y());
        RunTool("xdotool", {"mousemove", "1279", "1023"});
        QImage before = b.face;
        ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Screenshot().copy(b.place) != before; }));
        b.face = Shot(b.place);
        const QImage expected = plainPages[i].scaled(b.face.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(b.face, expected, page), 8.0) << "the same page as after the click at 1×";
        if (i > 0) {
            const QImage other =
                plainPages[i - 1].scaled(b.face.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_GT(MeanDifference(b.face, other, page), 12.0) << "and not the page before it";
        }
    }
}

}  // namespace
