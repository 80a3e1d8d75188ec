/*
 * Names call qualities, picks the worse of two, and supplies the engine for machines without
 * audio, whose join and device calls fail while leave and dispose finish quietly.
 */
#include "content/live/call_engine.h"

namespace zorva {

QString toName(CallQuality quality)
{
    switch (quality) {
    case CallQuality::unknown: return u"unknown"_qs;
    case CallQuality::excellent: return u"excellent"_qs;
    case CallQuality::good: return u"good"_qs;
    case CallQuality::poor: return u"poor"_qs;
    case CallQuality::bad: return u"bad"_qs;
    case CallQuality::veryBad: return u"veryBad"_qs;
    case CallQuality::down: return u"down"_qs;
    }
    return u"unknown"_qs;
}

// Relies on the enum's order, so unknown yields to any known value: unknown and good give good.
CallQuality worseQuality(CallQuality a, CallQuality b) { return int(a) >= int(b) ? a : b; }

QCoro::Task<> NullCallEngine::join(TasmeeCallTicket)
{
    throw std::runtime_error("no audio device");
    // Makes the function a coroutine, so the error is thrown where the task is awaited, not at the
    // call itself; the methods below do the same.
    co_return;
}

QCoro::Task<> NullCallEngine::leave() { co_return; }

QCoro::Task<> NullCallEngine::setMuted(bool)
{
    throw CallStateError("not joined");
    co_return;
}

QCoro::Task<QList<CallDevice>> NullCallEngine::speakers()
{
    throw CallStateError("not joined");
    co_return {};
}

QCoro::Task<QList<CallDevice>> NullCallEngine::microphones()
{
    throw CallStateError("not joined");
    co_return {};
}

QCoro::Task<> NullCallEngine::useSpeaker(QString)
{
    throw CallStateError("not joined");
    co_return;
}

QCoro::Task<> NullCallEngine::useMicrophone(QString)
{
    throw CallStateError("not joined");
    co_return;
}

QCoro::Task<> NullCallEngine::dispose() { co_return; }

} // namespace zorva
