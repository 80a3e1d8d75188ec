/*
 * Gives reciter kinds, stream notices and reader records their text forms and hashes the records.
 */
#include "mushafcore/reader_info.h"

#include <QHashFunctions>

namespace mushafcore {

QString toName(ReciterKind kind)
{
    return kind == ReciterKind::ayah ? QStringLiteral("ayah") : QStringLiteral("surah");
}

QString toString(ReciterKind kind)
{
    return QStringLiteral("ReciterKind.") + toName(kind);
}

QString toName(ReciterStreamNotice notice)
{
    switch (notice) {
    case ReciterStreamNotice::offline: return QStringLiteral("offline");
    case ReciterStreamNotice::connectionLost: return QStringLiteral("connectionLost");
    case ReciterStreamNotice::unavailable: return QStringLiteral("unavailable");
    }
    // Reached by a value outside the enumerators; the switch has no default case.
    return QStringLiteral("offline");
}

QString toString(ReciterStreamNotice notice)
{
    return QStringLiteral("ReciterStreamNotice.") + toName(notice);
}

QString ReaderInfo::toString() const
{
    // The three texts are filled in by one call, so a %3 inside a name is not taken for a
    // placeholder.
    return QStringLiteral("ReaderInfo(index: %1, name: %2, readerNamePath: %3)")
        .arg(QString::number(index), name, readerNamePath);
}

size_t qHash(const ReaderInfo& reader, size_t seed)
{
    // The last argument tells a missing translation from an empty one, which value_or turns into
    // the same string.
    return qHashMulti(seed, reader.index, reader.name, reader.readerNamePath, reader.translation.value_or(QString()),
                      reader.translation.has_value());
}

} // namespace mushafcore
