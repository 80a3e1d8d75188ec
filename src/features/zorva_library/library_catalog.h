#pragma once
// The book catalogue: fetched from the "eduLibrary" cloud function, the last good
// list kept in the settings store ("zorvaLibrary.catalog"), and the seed list
// packaged with the application as the fallback of last resort. A refresh never
// fails for a service fault: it names the fault and hands back the fallback.

#include "content/live/live_gateway.h"
#include "features/zorva_library/library_book.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class SettingsStore;

enum class LibraryCatalogFailure { offline, unavailable };
// "LibraryCatalogFailure.offline" ...
QString toString(LibraryCatalogFailure failure);

struct LibraryCatalogResult {
    QList<LibraryBook> books;
    std::optional<LibraryCatalogFailure> failure; // none: fresh from the service
};

class LibraryCatalog {
public:
    static inline const QString kSettingsKey = QStringLiteral("zorvaLibrary.catalog");
    static inline const QString kFunction = QStringLiteral("eduLibrary");
    static constexpr qint64 kAnswerCap = 1048576;
    static constexpr int kMaxEntries = 500;
    static constexpr std::chrono::seconds kTimeout{15};

    // `seedFile` is the packaged "assets/content/data/library_seed.json"; empty: the build's own.
    LibraryCatalog(LiveGateway gateway, SettingsStore& settings, QString seedFile = {});

    // The saved copy; never touches the network.
    std::optional<QList<LibraryBook>> cached() const;
    QCoro::Task<LibraryCatalogResult> refresh();

    // The books of a catalogue document (an array, or an object with "books"), sorted by order then id.
    static QList<LibraryBook> parse(const Json& document);
    static QString defaultSeedFile();

private:
    QList<LibraryBook> seed() const;

    LiveGateway m_gateway;
    SettingsStore& m_settings;
    QString m_seedFile;
};

} // namespace zorva
