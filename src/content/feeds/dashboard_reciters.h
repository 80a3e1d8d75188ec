#pragma once
// The reciters the makers publish after release, applied to the recitation
// audio: the extended ayah and surah lists with the ids never listed, the name
// and picture overrides, and the published reciter and shelf entry the stream
// sources ask for. Built-in reciters are edited (renamed, repictured, hidden)
// by the same feed.

#include "content/feeds/dashboard_items.h"
#include "content/stream/reciter_shelf.h"
#include "utils/observable.h"
#include "utils/shared_attempt.h"

#include "mushafcore/reader_info.h"
#include "mushafcore/reciter_names.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <map>
#include <optional>
#include <vector>

namespace zorva {

class HttpFeedClient;

struct DashboardReaders {
    QList<mushafcore::ReaderInfo> ayah;  // indexes after the 22 built-in ones
    QHash<QString, mushafcore::ReciterNameOverride> names;
    QList<mushafcore::ReaderInfo> surah; // indexes after the 65 built-in ones
    QSet<QString> unlistedAyah;
    QSet<QString> unlistedSurah;
};

// `reciters` in seq order, `edits` in feed order; the built-in reciters and
// their sources are those of `shelf` and of the built-in reader lists.
DashboardReaders dashboardReaders(const std::vector<DashboardReciter>& reciters,
                                  const std::vector<DashboardReciterEdit>& edits, const ReciterShelf& shelf);

class DashboardReciters : public Observable {
    Q_OBJECT
public:
    // `shelf`: the built-in shelves unless a test gives others.
    explicit DashboardReciters(HttpFeedClient& client, const ReciterShelf* shelf = nullptr, QObject* parent = nullptr);
    ~DashboardReciters() override;
    static DashboardReciters& instance();
    // Fills the stream sources' slots with this store's answers.
    void publish();

    // The kept copy; once per store, later calls share it.
    QCoro::Task<> restore();
    // The published copy; calls while one runs share it.
    QCoro::Task<> refresh();

    std::optional<DashboardReciter> reciter(const QString& id) const;
    std::optional<ShelfReciter> shelfReciterOf(ShelfKind kind, const QString& id) const;

    void dispose();

private:
    const ReciterShelf& shelf() const;
    void apply(const std::vector<Json>& items);
    QCoro::Task<bool> restoreOnce();
    QCoro::Task<bool> refreshOnce();

    HttpFeedClient& m_client;
    const ReciterShelf* m_shelf;
    std::map<QString, DashboardReciter> m_reciters;
    SharedAttempt<bool> m_restore;
    bool m_restored = false;
    SharedAttempt<bool> m_refresh;
    bool m_disposed = false;
};

} // namespace zorva
