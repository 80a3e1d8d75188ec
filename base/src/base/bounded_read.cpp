#include "bounded_read.h"

#include <QIODevice>

#include <algorithm>

namespace zorva {

QByteArray readAtMost(QIODevice& device, qint64 limit)
{
    QByteArray bytes;
    if (limit <= 0)
        return bytes;
    // What the device says it holds and one byte more, so that a file of the size it
    // claims ends in the first read; a device that says nothing starts small.
    constexpr qint64 kSmallest = 16 * 1024;
    const qint64 told = device.isSequential() ? device.bytesAvailable() : device.size() - device.pos();
    qint64 room = std::min(limit, std::max(kSmallest, told + 1));
    qint64 have = 0;
    for (;;) {
        bytes.resize(room);
        const qint64 got = device.read(bytes.data() + have, room - have);
        if (got <= 0)
            break;
        have += got;
        if (have == limit)
            break;
        if (have == room)
            room = std::min(limit, room * 2);
    }
    bytes.resize(have);
    // Kept bytes keep no more than a little slack.
    if (room - have > kSmallest)
        bytes.squeeze();
    return bytes;
}

} // namespace zorva
