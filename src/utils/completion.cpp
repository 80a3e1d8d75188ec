/*
 * Implements a one-shot event: completing it sets a flag and signals the coroutines waiting at
 * that moment.
 */
#include "utils/completion.h"

#include <QCoroSignal>

namespace zorva {

std::shared_ptr<Completion> Completion::done()
{
    auto completion = std::make_shared<Completion>();
    completion->complete();
    return completion;
}

void Completion::complete()
{
    if (m_done)
        return;
    // Set before the signal, so a waiter resumed by it already sees isDone() as true.
    m_done = true;
    emit completed();
}

QCoro::Task<> waitFor(std::shared_ptr<Completion> completion)
{
    // The signal is emitted only once; awaiting it afterwards would never resume.
    if (completion->isDone())
        co_return;
    co_await qCoro(completion.get(), &Completion::completed);
}

} // namespace zorva
