/*
 * Orders dotted versions by number, part by part, ignoring whatever follows a "+".
 */
#include "content/versions.h"

#include <QStringList>

namespace zorva {

namespace {
QStringList partsOf(const QString& version)
{
    const qsizetype plus = version.indexOf(u'+');
    return (plus < 0 ? version : version.left(plus)).split(u'.');
}

// A decimal integer with an optional sign; anything else (or one too large) is 0.
qint64 numberOf(const QString& part)
{
    qsizetype i = 0;
    if (!part.isEmpty() && (part[0] == u'+' || part[0] == u'-'))
        i = 1;
    if (i == part.size())
        return 0;
    // Checked by hand because toLongLong would also accept surrounding spaces or a second sign.
    for (qsizetype j = i; j < part.size(); ++j) {
        if (part[j] < u'0' || part[j] > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 magnitude = part.mid(i).toLongLong(&ok);
    if (!ok)
        return 0;
    return i == 1 && part[0] == u'-' ? -magnitude : magnitude;
}
} // namespace

// Missing parts count as 0, so 1.5 equals 1.5.0. 1.4.10 against 1.4.2 gives 1, since 10 > 2 in the
// third part.
int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = partsOf(a);
    const QStringList right = partsOf(b);
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 x = i < left.size() ? numberOf(left[i]) : 0;
        const qint64 y = i < right.size() ? numberOf(right[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace zorva
