// Our JPEG decoding and bilinear resize beside Qt's QImage::loadFromData and
// QImage::scaled(..., Qt::SmoothTransformation), in one run, with the ratios printed at the end
// (our time / Qt's time: below 1 means we are faster). Times are wall-clock: Qt's smooth
// scaling may spread its work over a thread pool.
#include "image/PLAnyPicDecoder.h"
#include "image/PLDIBSection.h"
#include "image/PLFilterResizeBilinear.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// A photo-like picture: gradients, shapes and a little noise, so that the JPEG has texture.
QImage Picture(int width, int height) {
    // Format_RGB32 keeps four bytes per pixel, which ResizeSource relies on when it copies rows
    // into the PLBmp.
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed, so every call with the same size gives the same pixels and every run decodes
    // the same bytes.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // The upper bits of the state, reduced to an offset from -12 to 11 that is added to
            // all three channels.
            int n = static_cast<int>((noise >> 16) % 24) - 12;
            // Red rises with x and green with y (at width 640, x = 320 gives 320 * 255 / 640 =
            // 127); blue alternates 188 and 68 over 16-pixel squares; clamping keeps the noise
            // inside 0..255.
            row[x] = qRgb(std::clamp(x * 255 / width + n, 0, 255), std::clamp(y * 255 / height + n, 0, 255),
                          std::clamp(128 + ((x / 16 + y / 16) % 2 ? 60 : -60) + n, 0, 255));
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    p.setBrush(QColor(30, 90, 200));
    p.drawRect(QRect(width / 8, height / 2, width / 3, height / 3));
    return image;
}

const QByteArray& JpegFixture() {
    // Encoded once, on first use, at quality 90, and shared by all three decode benchmarks so that
    // they read identical bytes.
    static const QByteArray bytes = [] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        Picture(640, 480).save(&buffer, "JPG", 90);
        return out;
    }();
    return bytes;
}

void BM_JpegDecode_Deskly(benchmark::State& state) {
    const QByteArray& jpeg = JpegFixture();
    PLAnyPicDecoder decoder;
    PLDIBSection bmp;
    for (auto _ : state) {
        // The same decoder and bmp are reused on each iteration, so only the decode is timed, not
        // their setup.
        decoder.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(jpeg.constData()),
                               static_cast<std::size_t>(jpeg.size()), &bmp, 0);
        benchmark::DoNotOptimize(bmp.GetLineArray());
    }
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}

void BM_JpegDecode_Qt(benchmark::State& state) {
    const QByteArray& jpeg = JpegFixture();
    QImage image;
    for (auto _ : state) {
        // Without a format, Qt must first work out the format from the bytes; the hinted benchmark
        // passes "JPG" to show what that costs.
        image.loadFromData(jpeg);
        benchmark::DoNotOptimize(image.constBits());
    }
    // A width other than 640 means nothing was decoded; the run is marked as an error, which
    // RatioReporter then leaves out of its best times.
    if (image.width() != 640) state.SkipWithError("Qt could not read the JPEG");
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}

void BM_JpegDecode_QtHinted(benchmark::State& state) {
    const QByteArray& jpeg = JpegFixture();
    QImage image;
    for (auto _ : state) {
        image.loadFromData(jpeg, "JPG");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * jpeg.size());
}

// The same picture as a PLBmp and as a QImage.
struct ResizeSource {
    PLBmp bmp;
    QImage image;

    // image is built first, in the initializer list, and its rows are then copied into bmp, so
    // both sources hold the same pixels.
    ResizeSource(int width, int height) : image(Picture(width, height)) {
        bmp.Create(width, height, 32);
        for (int y = 0; y < height; ++y)
            std::memcpy(bmp.GetLineArray()[y], image.constScanLine(y), static_cast<std::size_t>(width) * 4);
    }
};

void BM_Resize_Deskly(benchmark::State& state) {
    ResizeSource source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PLBmp target;
    // The target is fixed at 640x480, so the 1024x768 source is shrunk and the 320x240 source is
    // enlarged.
    PLFilterResizeBilinear resize(640, 480);
    for (auto _ : state) {
        resize.Apply(&source.bmp, &target);
        benchmark::DoNotOptimize(target.GetLineArray());
    }
}

void BM_Resize_Qt(benchmark::State& state) {
    ResizeSource source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // IgnoreAspectRatio makes Qt produce exactly 640x480, the size PLFilterResizeBilinear is
        // given.
        QImage scaled = source.image.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

BENCHMARK(BM_JpegDecode_Deskly)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegDecode_Qt)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JpegDecode_QtHinted)->UseRealTime()->Unit(benchmark::kMicrosecond);
// Each Args pair and UseRealTime become part of the name, as in
// BM_Resize_Deskly/1024/768/real_time, which main's PrintRatio lookups must match.
BENCHMARK(BM_Resize_Deskly)->Args({1024, 768})->Args({320, 240})->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resize_Qt)->Args({1024, 768})->Args({320, 240})->UseRealTime()->Unit(benchmark::kMicrosecond);

// The console report, keeping each benchmark's best wall-clock time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Records each plain iteration run before the usual console output; aggregate rows and failed
    // runs are skipped.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            double t = run.GetAdjustedRealTime();
            // emplace only inserts when the name is new; on a repeat the smaller time is kept, so
            // times of 120 and 110 leave 110.
            auto [it, fresh] = best_.emplace(run.benchmark_name(), t);
            if (!fresh && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints ours / theirs from the best times; with 80 and 100 it prints 0.80. Nothing is printed
    // if either name was not run or Qt's time is not positive.
    void PrintRatio(const char* label, const std::string& ours, const std::string& theirs) const {
        auto a = best_.find(ours), b = best_.find(theirs);
        if (a == best_.end() || b == best_.end() || b->second <= 0) return;
        std::printf("%-44s %.2f  (%s / %s)\n", label, a->second / b->second, ours.c_str(), theirs.c_str());
    }

private:
    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios, ours / Qt's (below 1: ours is faster)\n");
    reporter.PrintRatio("JPEG decode 640x480", "BM_JpegDecode_Deskly/real_time", "BM_JpegDecode_Qt/real_time");
    reporter.PrintRatio("JPEG decode 640x480, Qt told the format", "BM_JpegDecode_Deskly/real_time",
                        "BM_JpegDecode_QtHinted/real_time");
    reporter.PrintRatio("Resize 1024x768 -> 640x480", "BM_Resize_Deskly/1024/768/real_time",
                        "BM_Resize_Qt/1024/768/real_time");
    reporter.PrintRatio("Resize 320x240 -> 640x480", "BM_Resize_Deskly/320/240/real_time",
                        "BM_Resize_Qt/320/240/real_time");
    benchmark::Shutdown();
    return 0;
}
