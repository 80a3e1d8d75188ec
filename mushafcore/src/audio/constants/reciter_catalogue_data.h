#pragma once
// The catalogue's constant data: the built-in reciter lists, the tables that turn
// a reciter's Arabic name into the name shown in another language, and the
// artwork ids. Read through ReadersConstants, ReciterNames and ReciterArtwork.

#include "mushafcore/reader_info.h"

#include <QHash>
#include <QList>
#include <QString>

namespace mushafcore::reciter_data {

// 22 entries, index 0..21.
const QList<ReaderInfo>& builtInAyahReaders();
// 65 entries, index 0..64.
const QList<ReaderInfo>& builtInSurahReaders();

struct Suffix {
    QString arabic; // begins with "- "
    QString english;
    // Labels in bn, hi, ru, zh, am, ne and ko, where the suffix has them.
    QHash<QString, QString> labels;
};
// 16 entries, in the order in which a name's ending is matched.
const QList<Suffix>& suffixes();

// Arabic base title -> language code -> title.
const QHash<QString, QHash<QString, QString>>& meaningsTitles();
// Language code (bn, hi, ru, zh, am, ne, ko) -> Arabic base name -> name in that script.
const QHash<QString, QHash<QString, QString>>& nameTables();
// Arabic base name -> English name.
const QHash<QString, QString>& englishNames();

// One surname is misspelt with a doubled letter in the lists above; shown names correct it.
inline const QString kMisspeltSurname = QStringLiteral("الناصرري");
inline const QString kCorrectSurname = QStringLiteral("الناصري");

// Arabic name (as in ReaderInfo.name) -> artwork id.
const QHash<QString, QString>& artworkIds();

} // namespace mushafcore::reciter_data
