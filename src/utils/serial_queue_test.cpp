/*
 * Drives SerialQueue with small logged actions and checks who runs, in what order, and what each
 * caller gets back. The helper coroutines start when called and their tasks are dropped, so each
 * reports through a shared Outcome that the test polls while the event loop turns. A Completion
 * used as a gate holds the first action midway, which lets the test queue more work behind it or
 * destroy the queue at a known moment.
 */
#include "utils/serial_queue.h"

#include "base/async.h"
#include "support/wait.h"
#include "utils/completion.h"

#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

// What one caller of the queue saw of its call.
struct Outcome {
    // Set after value or error on every path, so once it is true the other two are final.
    bool ended = false;
    std::optional<int> value;
    QString error;
};

// An action that logs its start, waits for `gate` when given one, and ends with
// `value`, or throws when `value` is negative.
std::function<QCoro::Task<int>()> action(QStringList& events, QString name, int value,
                                         std::shared_ptr<Completion> gate = {})
{
    // The coroutine reads its captures from the lambda object, not from its own frame, so that
    // object must outlive it; SerialQueue::run keeps it as its parameter until the action has
    // ended. The event list is held by reference and must outlive the action too.
    return [&events, name, value, gate]() -> QCoro::Task<int> {
        events << name + u" in"_qs;
        if (gate)
            co_await waitFor(gate);
        events << name + u" out"_qs;
        // Thrown after the "out" entry, so a failing action still logs both of its lines.
        if (value < 0)
            throw std::runtime_error("failed");
        co_return value;
    };
}

// Calls `queue.run`; `ended` runs as the caller resumes with its result.
QCoro::Task<> callRun(SerialQueue& queue, std::function<QCoro::Task<int>()> work, std::shared_ptr<Outcome> outcome,
                      std::function<void()> ended = {})
{
    // The queue is touched only here, before the first wait, so this caller can resume after the
    // queue is gone.
    QCoro::Task<int> running = queue.run<int>(std::move(work));
    try {
        outcome->value = co_await std::move(running);
    } catch (const WaitAbandoned&) {
        outcome->error = u"abandoned"_qs;
    } catch (const std::exception& error) {
        outcome->error = QString::fromUtf8(error.what());
    }
    // Comes before the callback, which may destroy the queue.
    outcome->ended = true;
    if (ended)
        ended();
}

// Takes a turn by hand, as a caller of turn() and release() does.
QCoro::Task<> callTurn(SerialQueue& queue, QStringList& events, std::shared_ptr<Outcome> outcome)
{
    try {
        co_await queue.turn();
        events << u"turn in"_qs;
        // Reached only when the wait did not throw, so the queue still exists and this turn is
        // owed its one release.
        queue.release();
        outcome->value = 0;
    } catch (const WaitAbandoned&) {
        outcome->error = u"abandoned"_qs;
    }
    outcome->ended = true;
}

TEST(SerialQueueTest, ActionsRunOneAtATimeInCallOrderAndEachCallerGetsItsOwnResult)
{
    SerialQueue queue;
    QStringList events;
    const auto gate = std::make_shared<Completion>();
    const auto a = std::make_shared<Outcome>();
    const auto b = std::make_shared<Outcome>();
    const auto c = std::make_shared<Outcome>();
    const auto d = std::make_shared<Outcome>();
    callRun(queue, action(events, u"a"_qs, 1, gate), a);
    callRun(queue, action(events, u"b"_qs, -1), b);
    callTurn(queue, events, d);
    callRun(queue, action(events, u"c"_qs, 3), c);
    test::settle();
    // All four have asked for their turn by now, yet only the first has started, because it holds
    // the queue while its gate is shut.
    EXPECT_EQ(events, QStringList{u"a in"_qs});
    EXPECT_FALSE(queue.idle());

    gate->complete();
    // The action c is last in line, so its end means the three before it have ended as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->ended; }, 20000));
    EXPECT_EQ(events, (QStringList{u"a in"_qs, u"a out"_qs, u"b in"_qs, u"b out"_qs, u"turn in"_qs, u"c in"_qs,
                                   u"c out"_qs}));
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, std::nullopt);
    EXPECT_EQ(b->error, u"failed"_qs);
    EXPECT_EQ(d->value, 0);
    EXPECT_EQ(c->value, 3);
    // The turn is handed on before the result is returned, so the queue is already idle when the
    // last caller resumes.
    EXPECT_TRUE(queue.idle());
}

TEST(SerialQueueTest, WhenTheQueueGoesTheActionsWaitingNeverRunAndTheOneUnderWayEndsUntouched)
{
    struct Case {
        const char* name;
        // The queue goes as the first caller resumes with its result, the turn
        // already handed on to the next; otherwise while the first action waits.
        bool afterTheHandOver;
    };
    for (const Case& c : {Case{"while the first action waits", false}, Case{"after the turn was handed on", true}}) {
        SCOPED_TRACE(c.name);
        auto queue = std::make_unique<SerialQueue>();
        QStringList events;
        const auto gate = std::make_shared<Completion>();
        const auto first = std::make_shared<Outcome>();
        const auto queued = std::make_shared<Outcome>();
        const auto byHand = std::make_shared<Outcome>();
        // Left empty when the queue is to go during the first action; callRun then skips it.
        std::function<void()> ended;
        if (c.afterTheHandOver)
            ended = [&queue] { queue.reset(); };
        callRun(*queue, action(events, u"first"_qs, 1, gate), first, ended);
        callRun(*queue, action(events, u"queued"_qs, 2), queued);
        callTurn(*queue, events, byHand);
        test::settle();
        ASSERT_EQ(events, QStringList{u"first in"_qs});

        if (!c.afterTheHandOver) {
            queue.reset();
            // Both waiting callers must end although the gate is still shut: being abandoned does
            // not depend on the first action finishing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return queued->ended && byHand->ended; }, 20000));
            EXPECT_FALSE(first->ended);
        }
        gate->complete();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->ended && queued->ended && byHand->ended; }, 20000));
        // Gives an action that started wrongly the time to log itself before the list is compared.
        test::settle();
        EXPECT_FALSE(queue);
        EXPECT_EQ(events, (QStringList{u"first in"_qs, u"first out"_qs}));
        EXPECT_EQ(first->value, 1);
        EXPECT_EQ(first->error, QString());
        EXPECT_EQ(queued->error, u"abandoned"_qs);
        EXPECT_EQ(byHand->error, u"abandoned"_qs);
    }
}

} // namespace
} // namespace zorva
