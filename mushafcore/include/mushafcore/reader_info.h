#pragma once
// A reciter entry of the catalogue and the two small enumerations that go with
// it: which kind of recitation a reciter list holds, and which notice a stream
// failure raises.

#include <QString>

#include <optional>

namespace mushafcore {

// `ayah`: one clip per ayah; `surah`: one file per surah. The value name is part
// of reciter pack ids.
enum class ReciterKind { ayah, surah };
// "ayah" or "surah".
QString toName(ReciterKind kind);
// "ReciterKind.ayah".
QString toString(ReciterKind kind);

// `offline`: a stream-only reciter was asked for while the internet is
// unreachable; `connectionLost`: a running stream broke off; `unavailable`: the
// reciter asked for is neither installed here nor streamed, so nothing can play.
enum class ReciterStreamNotice { offline, connectionLost, unavailable };
QString toName(ReciterStreamNotice notice);
// "ReciterStreamNotice.offline".
QString toString(ReciterStreamNotice notice);

struct ReaderInfo {
    // Position in the active list of its kind.
    qint64 index = 0;
    // The Arabic display name, possibly followed by " - " and a qualifier.
    QString name;
    // The reciter's folder: below "audio/reciter" or "audio/surah" in installed
    // content, the stream shelf id, and the last part of its pack id.
    QString readerNamePath;
    // Present only on recitations of a translation of the meanings; never shown.
    std::optional<QString> translation;

    bool operator==(const ReaderInfo&) const = default;
    // "ReaderInfo(index: 2, name: ..., readerNamePath: ...)"; the translation is left out.
    QString toString() const;
};

size_t qHash(const ReaderInfo& reader, size_t seed = 0);

} // namespace mushafcore
