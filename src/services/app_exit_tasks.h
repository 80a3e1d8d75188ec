#pragma once
// The work that must happen when the application quits (flushing a sync, leaving
// an online room), run all together within a time limit.
//
// Two kinds of task: holding tasks also keep the application from hiding in the
// background (while one is registered, the window's close button quits), and
// quit-only tasks just run at quit. Each registrant keys its task by an object of
// its own (as a rule itself) and keeps the entry in step with its state.

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace zorva {

class Clock;

class AppExitTasks {
public:
    using Key = const void*;
    // Started when the quit runs; a task is a function, so it runs only then.
    using Task = std::function<QCoro::Task<>()>;

    static constexpr std::chrono::milliseconds kLimit{4000};

    explicit AppExitTasks(Clock& clock);

    static AppExitTasks& instance();

    // Registers or replaces a holding task; a replaced one keeps its place.
    Task set(Key key, Task task);
    void clear(Key key);
    // Registers or replaces a quit-only task.
    Task setOnQuit(Key key, Task task);
    void clearOnQuit(Key key);

    // No holding task is registered; quit-only tasks do not count.
    bool isEmpty() const { return m_holding.empty(); }

    // Starts every task at once (holding ones first, each kind in registration
    // order) and forgets them, so each runs at most once. Completes when all have
    // ended or kLimit has passed; failures are logged and otherwise ignored.
    QCoro::Task<> run();

private:
    using Entries = std::vector<std::pair<Key, Task>>;
    static Task put(Entries& entries, Key key, Task task);
    static void remove(Entries& entries, Key key);

    Clock& m_clock;
    Entries m_holding;
    Entries m_quitOnly;
};

} // namespace zorva
