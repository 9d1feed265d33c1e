// The board torn down while a feed transfer is completing: the transfer has to end before
// the feed and the downloader it reports to are freed.
#include "board/LumoDesklyDlg.h"
#include "board/Pictures.h"

#include "app/Settings.h"
#include "online/ContentServer.h"
#include "tests/online/TestHttpServer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace board;

namespace {

// Lets the ticker's completion pass the board check, then holds it there until the test
// has started tearing the board down.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    std::atomic<bool> returned{false};
};

class BoardHeldInACompletion : public CLumoDesklyDlg {
public:
    explicit BoardHeldInACompletion(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {
        std::string error;
        EXPECT_TRUE(LoadSkinBackground(&error)) << error;
        Create();
    }
    bool BoardExists() const override {
        const bool exists = CLumoDesklyDlg::BoardExists();
        if (QThread::currentThread() == qApp->thread()) return exists;
        std::shared_ptr<Gate> gate = gate_;  // the board may be gone when this returns
        std::unique_lock lock(gate->mutex);
        if (gate->entered) return exists;
        gate->entered = true;
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->released; });
        lock.unlock();
        // The rest of the completion runs while the board goes away.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        gate->returned = true;
        return exists;
    }

private:
    std::shared_ptr<Gate> gate_;
};

}  // namespace

TEST(BoardTeardown, ATransferCompletingWhileTheBoardGoesEndsBeforeItsFeedIsFreed) {
    testhttp::TestHttpServer server;
    server.Server().Get(online::kTickerPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Fish & Chips;;https://example.invalid/a;;;", "text/plain");
    });
    server.Server().Get(online::kHoroscopePath,
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Start();
    const std::string previousServer = settings::Read(settings::kContentServer);
    settings::Write(settings::kContentServer, server.Url(""));
    settings::Write(settings::kNoInetConnect, 1);  // only the ticker transfers

    auto gate = std::make_shared<Gate>();
    auto* board = new BoardHeldInACompletion(gate);
    // The feeds' timer starts the ticker transfer at once.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::lock_guard lock(gate->mutex);
        if (gate->entered || waited.elapsed() > 20000) break;
    }
    ASSERT_TRUE(gate->entered) << "the ticker transfer never completed";
    {
        std::lock_guard lock(gate->mutex);
        gate->released = true;
    }
    gate->changed.notify_all();
    board->done(QDialog::Accepted);
    delete board;
    EXPECT_TRUE(gate->returned) << "the board was freed while its transfer was still completing";
    settings::Write(settings::kContentServer, previousServer);
    settings::Write(settings::kNoInetConnect, 0);
}
