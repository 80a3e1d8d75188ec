#pragma once
// What a coroutine awaits for the next emission of a signal: heard once, and resumed
// on a later turn of the loop with the signal's arguments.
//     const NextEmission ended(controller, &Controller::moveEnded);
//     co_await ended;
// Unlike QCoro's signal wait, whose resume is queued on the sender, it still resumes
// when the sender emits as it goes (the sender's queued calls go with it, and the
// waiter would stay suspended for good), and a signal that comes twice before the
// loop turns resumes it once (the second queued resume would reach a wait that is
// over and freed). The state is shared because the awaiter may be copied; a resume
// queued for a coroutine that has gone finds no state and does nothing.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zorva {

template <typename Sender, typename... Args>
class NextEmission {
public:
    using Values = std::tuple<std::decay_t<Args>...>;

    NextEmission(const Sender* sender, void (Sender::*signal)(Args...)) : m_sender(sender), m_signal(signal) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        m_state->waiting = waiting;
        const std::weak_ptr<State> weak = m_state;
        m_state->heard = QObject::connect(m_sender, m_signal, m_sender, [weak](Args... args) {
            const std::shared_ptr<State> heard = weak.lock();
            if (!heard || heard->values)
                return;
            QObject::disconnect(heard->heard);
            heard->values.emplace(args...);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak] {
                    if (const std::shared_ptr<State> ended = weak.lock(); ended && ended->waiting)
                        std::exchange(ended->waiting, {}).resume();
                },
                Qt::QueuedConnection);
        });
    }
    Values await_resume() const { return std::move(*m_state->values); }

private:
    struct State {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection heard;
        std::optional<Values> values;
        ~State() { QObject::disconnect(heard); }
    };

    const Sender* m_sender;
    void (Sender::*m_signal)(Args...);
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace zorva
