/*
 * Tests MessageTarget, which gives a Qt widget a message interface in the Windows style:
 * synchronous SendMessage, queued PostMessage that works from other threads, handles that go dead
 * with their window, timers by id and commands carrying typed values. Recorder and CommandWindow
 * are widgets that also derive from MessageTarget, pass themselves to its constructor and override
 * its virtual handlers to record what arrives. Posted messages and timers arrive only while events
 * are processed, so the tests poll with testenv::WaitUntil or call processEvents before checking.
 */
#include "platform/ui/MessageTarget.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

class Recorder : public QWidget, public MessageTarget {
public:
    Recorder() : MessageTarget(this) {}
    std::vector<UINT> commands;
    std::vector<UINT_PTR> timers;
    std::vector<std::pair<UINT, LPARAM>> messages;

protected:
    // Returning true marks the command as handled, and SendMessage with WM_COMMAND then answers 1.
    bool OnCommand(UINT id, const CommandPayload&) override {
        commands.push_back(id);
        return true;
    }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
        messages.emplace_back(msg, l);
        // The answer is twice wParam, so a test can tell that its own return came back: 21 gives
        // 42.
        return static_cast<LRESULT>(w) * 2;
    }
};

}  // namespace

TEST(MessageTarget, SendIsSynchronousAndCommandsDispatchById) {
    Recorder w;
    EXPECT_EQ(w.SendMessage(WM_USER + 101, 21, 5), 42);
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0].first, WM_USER + 101);
    // MAKEWPARAM(143, 0) puts the command id in the low word, which is what reaches OnCommand.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(143, 0), 0), 1);
    EXPECT_EQ(w.commands, std::vector<UINT>{143});
}

TEST(MessageTarget, PostIsQueuedAndSafeFromOtherThreads) {
    Recorder w;
    HWND h = w.GetSafeHwnd();
    EXPECT_TRUE(w.PostMessage(WM_USER + 100, 1, 0));
    EXPECT_TRUE(w.messages.empty());  // not before the loop runs
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([h, i] {
            for (int k = 0; k < 25; ++k) PostMessage(h, WM_APP + 1, 0, i * 100 + k);
        });
    for (auto& t : workers) t.join();
    // Four workers times 25 posts, plus the one posted before them, make 101.
    testenv::WaitUntil([&] { return w.messages.size() == 101; });
    EXPECT_EQ(w.messages.size(), 101u);
}

TEST(MessageTarget, SendFromWorkerWaitsForTheAnswer) {
    Recorder w;
    HWND h = w.GetSafeHwnd();
    std::atomic<LRESULT> answer{-1};
    // The free SendMessage blocks the worker until the widget answers, and 50 doubled gives 100.
    std::thread worker([&] { answer = SendMessage(h, WM_USER + 7, 50, 0); });
    testenv::WaitUntil([&] { return answer.load() != -1; });
    worker.join();
    EXPECT_EQ(answer.load(), 100);
}

TEST(MessageTarget, HandleOfADestroyedWindowIsDead) {
    HWND h;
    {
        Recorder w;
        h = w.GetSafeHwnd();
        EXPECT_TRUE(IsWindow(h));
        w.PostMessage(WM_USER, 0, 0);  // dropped with the window
    }
    EXPECT_FALSE(IsWindow(h));
    // A dead handle makes PostMessage fail and SendMessage return 0.
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(h, WM_USER, 1, 0), 0);
    QApplication::processEvents();
}

TEST(MessageTarget, TimersByIdRepeatAndCanBeReplacedOrKilled) {
    Recorder w;
    w.SetTimer(22, 10);
    EXPECT_TRUE(w.HasTimer(22));
    EXPECT_EQ(w.TimerElapse(22), 10);
    // At least three firings at 10 ms show that the timer repeats.
    testenv::WaitUntil([&] { return w.timers.size() >= 3; });
    EXPECT_GE(w.timers.size(), 3u);
    for (auto id : w.timers) EXPECT_EQ(id, 22u);
    w.SetTimer(22, 100000);  // same id: replaced
    EXPECT_EQ(w.TimerElapse(22), 100000);
    EXPECT_TRUE(w.KillTimer(22));
    // The second KillTimer returns false because the id is no longer set.
    EXPECT_FALSE(w.KillTimer(22));
    EXPECT_FALSE(w.HasTimer(22));
}

TEST(MessageTarget, ProcedureTimerRunsInsteadOfOnTimer) {
    Recorder w;
    int calls = 0;
    UINT_PTR seenId = 0;
    // When a procedure is given, it receives the window's handle, WM_TIMER and the id, and OnTimer
    // is not called, so timers stays empty.
    w.SetTimer(10, 5, [&](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(hwnd, w.GetSafeHwnd());
        EXPECT_EQ(msg, WM_TIMER);
        seenId = id;
        ++calls;
        w.KillTimer(10);  // a procedure may kill its own timer
    });
    testenv::WaitUntil([&] { return calls > 0; });
    // Processing events once more would let a second firing through if the kill inside the
    // procedure had not taken effect, so calls must still be 1.
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenId, 10u);
    EXPECT_TRUE(w.timers.empty());
}

namespace {

struct Entry {
    int id = 0;
    std::string text;
};
// TypedCommand ties a command number to the type of value it carries.
constexpr TypedCommand<Entry> kOpen{143};
constexpr TypedCommand<std::string> kClosed{140};
constexpr UINT kToggle = 105;

// A window that hands its commands to a table, as the board does.
class CommandWindow : public QWidget, public MessageTarget {
public:
    CommandWindow() : MessageTarget(this) {
        // Each Add registers a handler by id; the third form takes no value.
        table.Add(kOpen, [this](const Entry& e) { opened.push_back(e); });
        table.Add(kClosed, [this](const std::string& key) { closed.push_back(key); });
        table.Add(kToggle, [this] { ++toggles; });
    }
    CommandTable table;
    std::vector<Entry> opened;
    std::vector<std::string> closed;
    int toggles = 0;

protected:
    // Run's result becomes the handled flag that OnCommand returns.
    bool OnCommand(UINT id, const CommandPayload& payload) override { return table.Run(id, payload); }
};

}  // namespace

// A command's value arrives as the sender gave it, sent or posted from any thread, and outlives
// the sender's own copy.
TEST(MessageTarget, CommandsCarryTheirTypedValueBySendAndPost) {
    CommandWindow w;
    const HWND h = w.GetSafeHwnd();
    {
        // The Entry leaves scope before the checks, so the stored copy shows the window kept a
        // value of its own.
        Entry e{7, "Grüße \"ä\" <&> 日本 🎂"};
        EXPECT_EQ(w.SendCommand(kOpen, e), 1);
    }
    ASSERT_EQ(w.opened.size(), 1u);
    EXPECT_EQ(w.opened[0].id, 7);
    EXPECT_EQ(w.opened[0].text, "Grüße \"ä\" <&> 日本 🎂");

    std::thread poster([h] {
        std::string key = "Lumo Deskly 1.0NID:3";
        PostCommand(h, kClosed.id, CommandPayload(kClosed, key));
        key.assign(key.size(), 'x');  // the posted value is a copy
    });
    poster.join();
    EXPECT_TRUE(w.closed.empty());  // not before the loop runs
    testenv::WaitUntil([&] { return !w.closed.empty(); });
    EXPECT_EQ(w.closed, std::vector<std::string>{"Lumo Deskly 1.0NID:3"});

    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendCommand(h, kOpen.id, CommandPayload(kOpen, Entry{8, "from a worker"})); });
    testenv::WaitUntil([&] { return answer.load() != -1; });
    sender.join();
    EXPECT_EQ(answer.load(), 1);
    ASSERT_EQ(w.opened.size(), 2u);
    EXPECT_EQ(w.opened[1].text, "from a worker");
}

// A handler runs only with a value of its command's type: another type, or none, is refused.
TEST(MessageTarget, ACommandWithoutItsTypeOfValueRunsNothing) {
    CommandWindow w;
    // A payload typed for kClosed is sent under kOpen's number; the type mismatch refuses it, and
    // SendCommand answers 0.
    EXPECT_EQ(w.SendCommand(kOpen.id, CommandPayload(kClosed, "not an entry")), 0);
    EXPECT_EQ(w.SendCommand(kOpen.id), 0);
    // A bare WM_COMMAND for a command that needs a string carries no payload, so it is refused
    // too.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, kClosed.id, 0), 0);
    EXPECT_TRUE(w.opened.empty());
    EXPECT_TRUE(w.closed.empty());
    // A command without a value needs none, and a number nobody registered is not handled.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, kToggle, 0), 1);
    // A command without a value ignores any payload it is given, so the extra string does not
    // block it.
    EXPECT_EQ(w.SendCommand(kToggle, CommandPayload(kClosed, "ignored")), 1);
    EXPECT_EQ(w.toggles, 2);
    EXPECT_EQ(w.SendCommand(999), 0);
    EXPECT_FALSE(w.table.Has(999));
}
