// One step of the news strip (move a pixel, paint the strip) with ordinary headlines and
// with one headline of 300,000 characters, beside the peer: QPainter drawing one line of
// the strip's length into an image of the strip's size. A huge headline should cost about
// what ordinary ones do, since only what the strip shows is drawn.
#include "board/Ticker.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <string>

namespace {

const QRect kArea(44, 362, 351, 13);

void Step(benchmark::State& state, board::CTicker& ticker) {
    QImage board(517, 407, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter p(&board);
    ticker.Paint(&p);  // measures the labels once
    for (auto _ : state) {
        ticker.Step();
        ticker.Paint(&p);
        benchmark::DoNotOptimize(board.constBits());
    }
}

void BM_TickerStep_Headlines(benchmark::State& state) {
    board::CTicker ticker;
    ticker.SetArea(kArea);
    for (int i = 0; i < 10; ++i)
        ticker.AddEntry("Sunny outlook for the weekend, headline " + std::to_string(i), "", "", "");
    Step(state, ticker);
}
BENCHMARK(BM_TickerStep_Headlines);

void BM_TickerStep_HugeHeadline(benchmark::State& state) {
    board::CTicker ticker;
    ticker.SetArea(kArea);
    std::string huge;
    while (huge.size() < 300000) huge += "Breaking news ";
    ticker.AddEntry(huge, "", "", "");
    ticker.SetScrollPosition(-150000);  // in the middle of it
    Step(state, ticker);
}
BENCHMARK(BM_TickerStep_HugeHeadline);

void BM_Peer_DrawOneLine(benchmark::State& state) {
    QImage strip(kArea.size(), QImage::Format_RGB32);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(10);
    font.setBold(true);
    const QString line = QStringLiteral("Sunny outlook for the weekend, headline 1  +++  Sunny outlook for the");
    for (auto _ : state) {
        strip.fill(Qt::black);
        QPainter p(&strip);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(QPoint(0, 0), kArea.size()), Qt::AlignLeft | Qt::AlignVCenter, line);
        benchmark::DoNotOptimize(strip.constBits());
    }
}
BENCHMARK(BM_Peer_DrawOneLine);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
