#pragma once
// One run of a load that every caller who comes while it runs awaits too, its
// result and its failure alike; once it has ended, the next caller starts afresh.
// The owner keeps what succeeded, if it keeps anything.

#include "utils/completion.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorva {

template <typename T>
class SharedAttempt {
public:
    bool running() const { return m_running != nullptr; }

    // The outcome of the run under way, or of one that `start` begins now.
    QCoro::Task<T> run(std::function<QCoro::Task<T>()> start)
    {
        if (m_running) {
            const std::shared_ptr<Run> joined = m_running;
            QCoro::Task<> waiting = waitFor(joined->done);
            co_await std::move(waiting);
            if (joined->error)
                std::rethrow_exception(joined->error);
            co_return T(*joined->result);
        }
        const auto mine = std::make_shared<Run>();
        m_running = mine;
        try {
            QCoro::Task<T> task = start();
            mine->result = co_await std::move(task);
        } catch (...) {
            mine->error = std::current_exception();
        }
        if (m_running == mine)
            m_running.reset();
        mine->done->complete();
        if (mine->error)
            std::rethrow_exception(mine->error);
        // A copy: the task's promise moves from whatever lvalue it is given.
        co_return T(*mine->result);
    }

private:
    struct Run {
        std::shared_ptr<Completion> done = std::make_shared<Completion>();
        std::optional<T> result;
        std::exception_ptr error;
    };
    std::shared_ptr<Run> m_running;
};

} // namespace zorva
