#pragma once
// Where each reciter's recitation can be fetched over the internet: a shelf of
// whole-surah reciters (one file per surah) and a shelf of ayah reciters (one
// clip per ayah), keyed by the reciter's folder path. The stream sources form
// the addresses of surah files and ayah clips from here; reciters published in
// the reciters feed get entries made on demand by the feed.

#include "content/stream/stream_hosts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <variant>

namespace zorva {

enum class ShelfKind { ayah, surah };

// Whole-surah files under one base address (ending with "/").
struct SurahFolder {
    QString baseAddress;
    bool pad = true;       // three-digit file names
    QSet<int> exceptions;  // surahs named the other way
    QHash<int, QString> names; // surahs with a file name of their own
    bool operator==(const SurahFolder&) const = default;

    // The address of a surah's file: its own name (encoded) when it has one,
    // else the number, padded or not, and ".mp3".
    QString urlFor(int surah) const;
};
// Per-ayah clips in a folder of the per-ayah archive.
struct EveryAyah {
    QString folder;
    bool operator==(const EveryAyah&) const = default;
};
// Per-ayah clips numbered by absolute ayah on a CDN; edition path "<bitrate>/<edition>".
struct IslamicNetworkAyah {
    QString editionPath;
    bool operator==(const IslamicNetworkAyah&) const = default;
};
// Each ayah as two clips: a fixed Arabic reciter's, then the translation's.
struct PairedAyah {
    bool operator==(const PairedAyah&) const = default;
};
using ShelfSource = std::variant<SurahFolder, EveryAyah, IslamicNetworkAyah, PairedAyah>;

struct ShelfReciter {
    static inline const QString kVersion = QStringLiteral("1.0.1");

    ShelfKind kind = ShelfKind::ayah;
    QString id; // the reciter's folder path
    QString arabicName;
    QString englishName;
    ShelfSource source;
    QString version = kVersion;
    QSet<int> misfiledSurahs{};
    bool operator==(const ShelfReciter&) const = default;
};

// "002255.mp3": the clip name in the clip cache and in installed ayah packs.
QString ayahClipName(int surah, int ayah);

class ReciterShelf {
public:
    // The built-in entries, with their addresses on these hosts, and the surahs
    // known to be wrong at some surah reciters' sources (by id).
    explicit ReciterShelf(StreamHosts hosts, const QHash<QString, QSet<int>>& misfiled = {});
    // The built-in shelves on this build's hosts.
    static const ReciterShelf& builtIn();

    const StreamHosts& hosts() const { return m_hosts; }
    // 65 entries, in the order of the built-in surah reciters.
    const QList<ShelfReciter>& surahShelf() const { return m_surah; }
    // 21 entries, one per distinct folder of the built-in ayah reciters.
    const QList<ShelfReciter>& ayahShelf() const { return m_ayah; }
    const ShelfReciter* surahById(const QString& id) const;
    const ShelfReciter* ayahById(const QString& id) const;

    // The built-in surah entry's misfiled surahs; empty for any other id.
    QSet<int> misfiledSurahsOf(const QString& id) const;
    // The clip addresses of an ayah: one, or two for a paired source. Callers
    // check that the ayah exists. A surah source is a programming error and
    // throws ArgumentError ("<id> is a surah set").
    QStringList ayahClipUrl(const ShelfReciter& reciter, int surah, int ayah) const;

    // The two folders of the paired translation recitation.
    static const QString& pairedArabicFolder();
    static const QString& pairedTranslationFolder();

private:
    StreamHosts m_hosts;
    QList<ShelfReciter> m_surah;
    QList<ShelfReciter> m_ayah;
    QHash<QString, int> m_surahById;
    QHash<QString, int> m_ayahById;
};

} // namespace zorva
