/*
 * Keeps two lists of keyed tasks and, at quit, starts them together and waits for them up to
 * kLimit. run() empties both lists, then hands each started task to watch(), which logs a failure
 * and counts the task as ended in a shared Pending. The last one to end completes
 * Pending::allEnded, which run() awaits under the limit.
 */
#include "services/app_exit_tasks.h"

#include "base/async.h"
#include "base/log.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/completion.h"

#include <algorithm>
#include <memory>

namespace zorva {

namespace {
// Shared by run() and the watch() coroutines, because a task given up at the limit may still end,
// and count down, after run() has returned.
struct Pending {
    int left = 0;
    std::shared_ptr<Completion> allEnded = std::make_shared<Completion>();

    void oneEnded()
    {
        if (--left == 0)
            allEnded->complete();
    }
};

void logFailure(const std::exception_ptr& error)
{
    logLine(QStringLiteral("app exit: ") + errorText(error));
}

QCoro::Task<> watch(std::shared_ptr<Pending> pending, QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logFailure(std::current_exception());
    }
    pending->oneEnded();
}
} // namespace

AppExitTasks::AppExitTasks(Clock& clock) : m_clock(clock) {}

AppExitTasks& AppExitTasks::instance()
{
    static AppExitTasks tasks(Clock::system());
    return tasks;
}

AppExitTasks::Task AppExitTasks::put(Entries& entries, Key key, Task task)
{
    auto found = std::find_if(entries.begin(), entries.end(), [key](const auto& entry) { return entry.first == key; });
    if (found != entries.end()) {
        found->second = std::move(task);
        return found->second;
    }
    entries.emplace_back(key, std::move(task));
    return entries.back().second;
}

void AppExitTasks::remove(Entries& entries, Key key)
{
    std::erase_if(entries, [key](const auto& entry) { return entry.first == key; });
}

AppExitTasks::Task AppExitTasks::set(Key key, Task task)
{
    return put(m_holding, key, std::move(task));
}

void AppExitTasks::clear(Key key)
{
    remove(m_holding, key);
}

AppExitTasks::Task AppExitTasks::setOnQuit(Key key, Task task)
{
    return put(m_quitOnly, key, std::move(task));
}

void AppExitTasks::clearOnQuit(Key key)
{
    remove(m_quitOnly, key);
}

QCoro::Task<> AppExitTasks::run()
{
    // The tasks are moved out before the first one starts, so a task registered while these run
    // waits for another run(). The vector lives in this coroutine's frame, which keeps the
    // callables and their captures alive while run() waits.
    std::vector<Task> tasks;
    for (Entries* entries : {&m_holding, &m_quitOnly}) {
        for (auto& entry : *entries)
            tasks.push_back(std::move(entry.second));
        entries->clear();
    }
    if (tasks.empty())
        co_return;

    auto pending = std::make_shared<Pending>();
    // Set to the full number before the first start, since a task may end within its own call. If
    // three tasks were counted one by one, the first could bring the count back to 0 and end the
    // wait early.
    pending->left = int(tasks.size());
    for (const Task& task : tasks) {
        try {
            // watch() starts at once and catches the task's errors itself, so the task it returns
            // can be dropped.
            watch(pending, task());
        } catch (...) {
            // A task that fails before it even starts is just one more failed task.
            logFailure(std::current_exception());
            pending->oneEnded();
        }
    }
    // A named callable, never a lambda inside the co_await (see utils/async.h).
    std::function<QCoro::Task<>()> allEnded = [pending] { return waitFor(pending->allEnded); };
    const LimitResult result = co_await runWithinLimit(m_clock, kLimit, std::move(allEnded));
    if (result.outcome == LimitOutcome::TimedOut)
        logLine(QStringLiteral("app exit: gave up after ") + limitText(kLimit));
}

} // namespace zorva
