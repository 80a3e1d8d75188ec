/*
 * Checks that overlapping calls to SharedAttempt share one run, with its value or its failure, and
 * that a call made afterwards begins a new one. The load under test counts its starts and waits
 * for a gate, so the tests can line up a second caller while the first run is still open. Failures
 * are turned into empty optionals to make both outcomes easy to compare.
 */
#include "utils/shared_attempt.h"

#include "support/gate.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zorva {
namespace {

// Counts its starts and ends once the gate opens: with `value`, or failing.
struct GatedLoad {
    test::Gate gate;
    int starts = 0;
    bool fail = false;

    QCoro::Task<int> load(int value)
    {
        ++starts;
        // The load must already be waiting here when the signal comes, since an earlier emission
        // is not remembered; the tests therefore open the gate after starting their calls.
        co_await qCoro(&gate, &test::Gate::opened);
        if (fail)
            throw std::runtime_error("unreadable");
        co_return value;
    }
};

QCoro::Task<std::optional<int>> attempt(SharedAttempt<int>& shared, GatedLoad& load, int value)
{
    try {
        QCoro::Task<int> running = shared.run([&load, value] { return load.load(value); });
        co_return co_await std::move(running);
    } catch (const std::runtime_error&) {
        // Only the load's own kind of failure becomes an empty result; another exception would
        // pass on to the test.
        co_return std::nullopt;
    }
}

TEST(SharedAttemptTest, CallersWhileItRunsShareOneRunAndItsOutcome)
{
    SharedAttempt<int> shared;
    GatedLoad load;
    auto both = [&]() -> QCoro::Task<std::pair<std::optional<int>, std::optional<int>>> {
        QCoro::Task<std::optional<int>> first = attempt(shared, load, 1);
        // Joins the run begun by the line above, as a task runs up to its first wait when called.
        // Its own start function is not invoked, so the value 2 is not used.
        QCoro::Task<std::optional<int>> second = attempt(shared, load, 2);
        EXPECT_TRUE(shared.running());
        load.gate.open();
        const std::optional<int> a = co_await std::move(first);
        const std::optional<int> b = co_await std::move(second);
        co_return std::pair{a, b};
    };
    const auto [a, b] = test::wait(both());
    EXPECT_EQ(load.starts, 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1) << "the second caller gets the first run's result";
    EXPECT_FALSE(shared.running());
}

TEST(SharedAttemptTest, AFailureReachesEveryCallerAndTheNextCallStartsAfresh)
{
    SharedAttempt<int> shared;
    GatedLoad load;
    load.fail = true;
    auto both = [&]() -> QCoro::Task<int> {
        QCoro::Task<std::optional<int>> first = attempt(shared, load, 1);
        QCoro::Task<std::optional<int>> second = attempt(shared, load, 2);
        load.gate.open();
        const std::optional<int> a = co_await std::move(first);
        const std::optional<int> b = co_await std::move(second);
        // Counts the callers that got a value: 0 means that both saw the exception.
        co_return int(a.has_value()) + int(b.has_value());
    };
    EXPECT_EQ(test::wait(both()), 0) << "both callers hear of the failure";
    EXPECT_EQ(load.starts, 1);

    load.fail = false;
    auto again = [&]() -> QCoro::Task<std::optional<int>> {
        QCoro::Task<std::optional<int>> third = attempt(shared, load, 3);
        load.gate.open();
        co_return co_await std::move(third);
    };
    EXPECT_EQ(test::wait(again()), 3);
    // One start for the failed pair and one for the third call, so the failure was not kept.
    EXPECT_EQ(load.starts, 2);
}

} // namespace
} // namespace zorva
