#pragma once
// For coroutines of objects that can go while they wait (the program quitting, a
// screen closed).

#include "base/async.h"

#include <QPointer>

namespace zorva {

// Ends the calling coroutine with WaitAbandoned when the object it works for went
// while it waited: the coroutine calls it after each wait, before it touches the
// object again, and unwinds touching nothing of it.
template <typename Object>
void abandonIfGone(const QPointer<Object>& object)
{
    if (object.isNull())
        throw WaitAbandoned("the object went while its coroutine waited");
}

} // namespace zorva
