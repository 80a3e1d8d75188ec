#pragma once
// The covers of the book library: from a disk cache when it can, otherwise
// fetched over https from an allowed host (every redirect hop checked), decoded,
// cached under "library/covers/<sha256 of the address>.image" and the cache kept
// under its cap by deleting the covers written first.

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zorva {

class Clock;

// A cover that cannot be had; the library shows its placeholder instead.
class LibraryCoverUnavailable : public std::runtime_error {
public:
    LibraryCoverUnavailable() : std::runtime_error("LibraryCoverUnavailable") {}
};

// One cover by its address: equal addresses share one load and one image.
struct LibraryCoverImage {
    QString coverUrl;
    bool operator==(const LibraryCoverImage&) const = default;
};
inline size_t qHash(const LibraryCoverImage& cover, size_t seed = 0)
{
    return ::qHash(cover.coverUrl, seed);
}

class LibraryCovers {
public:
    static constexpr qint64 kMaxCoverBytes = 10485760;
    static constexpr qint64 kCacheCapBytes = 268435456;
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // `coversFolder` is "<application support>/library/covers".
    LibraryCovers(QString coversFolder, QStringList allowedHosts, Clock& clock, ClientFactory clientFactory = {});

    // The decoded cover; throws LibraryCoverUnavailable.
    QCoro::Task<QImage> load(LibraryCoverImage cover);

    QString cacheFile(const QUrl& address) const;
    // Deletes the oldest cached covers until the rest fit under the cap.
    static void trimCache(const QString& folder, qint64 cap = kCacheCapBytes);
    // The trim started by the last newly cached cover (tests wait for it).
    QFuture<void> lastTrim() const { return m_lastTrim; }

private:
    QCoro::Task<QByteArray> fetch(QUrl address);
    bool writeCache(const QString& file, const QByteArray& bytes) const;

    QString m_folder;
    QStringList m_hosts;
    Clock& m_clock;
    ClientFactory m_clientFactory;
    QFuture<void> m_lastTrim;
};

} // namespace zorva
