/*
 * Applies the published reciters and the edits of built-in ones to the shared reader lists, names
 * and artwork. Both restore, which reads the kept copy, and refresh, which waits for restore and
 * then loads the feed, hand their items to apply. It parses and sorts them, lets dashboardReaders
 * work out the lists, replaces the earlier results and tells listeners last. The lookups by id,
 * also reachable through the slots that publish fills, answer from the map apply built.
 */
#include "content/feeds/dashboard_reciters.h"

#include "content/feeds/feed_client.h"
#include "content/stream/published_reciters.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reciter_hosts.h"

#include <QDebug>
#include <QImage>

#include <algorithm>

namespace zorva {

using mushafcore::ReaderInfo;
using mushafcore::ReadersConstants;

DashboardReaders dashboardReaders(const std::vector<DashboardReciter>& reciters,
                                  const std::vector<DashboardReciterEdit>& edits, const ReciterShelf& shelf)
{
    // Collects the folders the built-in shelves already play from, so that a published reciter
    // with the same source is not listed a second time beside the built-in one.
    QSet<QString> builtInFolders;
    for (const ShelfReciter& entry : shelf.ayahShelf())
        if (const auto* source = std::get_if<EveryAyah>(&entry.source))
            builtInFolders.insert(source->folder);
    QSet<QString> builtInBases;
    for (const ShelfReciter& entry : shelf.surahShelf())
        if (const auto* source = std::get_if<SurahFolder>(&entry.source))
            builtInBases.insert(source->baseAddress);

    DashboardReaders readers;
    for (const DashboardReciterEdit& edit : edits) {
        if (!edit.nameAr.isEmpty() || !edit.nameEn.isEmpty())
            readers.names[edit.name] = {edit.nameAr, edit.nameEn};
        if (!edit.hidden)
            continue;
        // One name may stand for several built-in entries; all of them go.
        for (const ReaderInfo& reader : ReadersConstants::builtInAyahReaders())
            if (reader.name == edit.name)
                readers.unlistedAyah.insert(reader.readerNamePath);
        for (const ReaderInfo& reader : ReadersConstants::builtInSurahReaders())
            if (reader.name == edit.name)
                readers.unlistedSurah.insert(reader.readerNamePath);
    }
    // Places count from zero after the built-in readers: with 22 ayah and 65 surah readers, the
    // third published reciter has place 2 and gets the indexes 24 and 67.
    qint64 place = 0;
    for (const DashboardReciter& reciter : reciters) {
        // Hidden and incomplete reciters keep their place so indexes follow the feed's order.
        readers.ayah.append(ReaderInfo{ReadersConstants::kBuiltInAyahCount + place, reciter.nameAr, reciter.id, std::nullopt});
        readers.surah.append(ReaderInfo{ReadersConstants::kBuiltInSurahCount + place, reciter.nameAr, reciter.id, std::nullopt});
        ++place;
        if (reciter.hidden || !reciter.ayahFolder || builtInFolders.contains(*reciter.ayahFolder))
            readers.unlistedAyah.insert(reciter.id);
        // The stream folder is compared too, because it can differ from the server folder and
        // still be one a built-in reciter uses.
        if (reciter.hidden || !reciter.surahServer || builtInBases.contains(*reciter.surahServer) ||
            (reciter.surahStream && builtInBases.contains(*reciter.surahStream)))
            readers.unlistedSurah.insert(reciter.id);
        // Written after the edits, so for the same Arabic name the published reciter's names
        // replace those of an edit.
        readers.names[reciter.nameAr] = {reciter.nameAr, reciter.nameEn};
    }
    return readers;
}

DashboardReciters::DashboardReciters(HttpFeedClient& client, const ReciterShelf* shelf, QObject* parent)
    : Observable(parent), m_client(client), m_shelf(shelf)
{
}

DashboardReciters::~DashboardReciters() = default;

// Made on the first call and never deleted, so the pointer to it that publish puts in the slots
// stays valid until the process ends.
DashboardReciters& DashboardReciters::instance()
{
    static DashboardReciters* reciters = new DashboardReciters(HttpFeedClient::application());
    return *reciters;
}

const ReciterShelf& DashboardReciters::shelf() const
{
    return m_shelf ? *m_shelf : ReciterShelf::builtIn();
}

// The slots hold a bare pointer to this store, so it must live for as long as they can be called.
// They look the id up at each call and therefore follow later applies without being filled again.
void DashboardReciters::publish()
{
    PublishedReciters& published = PublishedReciters::app();
    published.knows = [this](const QString& id) { return m_reciters.count(id) > 0; };
    published.hasSurah = [this](const QString& id, int surah) {
        const auto found = m_reciters.find(id);
        return found != m_reciters.end() && found->second.hasSurah(surah);
    };
    published.shelfReciterOf = [this](ShelfKind kind, const QString& id) { return shelfReciterOf(kind, id); };
    published.refresh = [this] { refresh(); };
}

void DashboardReciters::apply(const std::vector<Json>& items)
{
    // A load begun before dispose can still finish after it; its items are then dropped and the
    // shared lists stay as they were.
    if (m_disposed)
        return;
    std::vector<DashboardReciterEntry> entries;
    std::vector<DashboardReciter> reciters;
    std::vector<DashboardReciterEdit> edits;
    for (const Json& item : items) {
        std::optional<DashboardReciterEntry> entry = dashboardReciterEntryFromJson(item);
        if (!entry)
            continue;
        if (const auto* reciter = std::get_if<DashboardReciter>(&*entry))
            reciters.push_back(*reciter);
        else
            edits.push_back(std::get<DashboardReciterEdit>(*entry));
        entries.push_back(std::move(*entry));
    }
    // Feed order decides between equal seq values, which is why the sort has to be stable. The
    // entries list is left in feed order for the pictures below.
    std::stable_sort(reciters.begin(), reciters.end(),
                     [](const DashboardReciter& a, const DashboardReciter& b) { return a.seq < b.seq; });
    const DashboardReaders readers = dashboardReaders(reciters, edits, shelf());
    // For a repeated id the last one in sorted order wins. Hidden reciters are kept here as well,
    // so lookups by id still find them.
    std::map<QString, DashboardReciter> byId;
    for (const DashboardReciter& reciter : reciters)
        byId[reciter.id] = reciter;
    m_reciters = std::move(byId);

    ReadersConstants::setDashboardReaders(readers.ayah, readers.surah, readers.unlistedAyah, readers.unlistedSurah);
    mushafcore::ReciterNames::overrides() = readers.names;

    QHash<QString, mushafcore::ReciterImage> pictures;
    HttpFeedClient* client = &m_client;
    for (const DashboardReciterEntry& entry : entries) {
        const bool hidden = std::visit([](const auto& e) { return e.hidden; }, entry);
        const std::optional<QString> picture = std::visit([](const auto& e) { return e.picture; }, entry);
        if (hidden || !picture)
            continue;
        // Pictures are keyed by name, not id: a published reciter by its Arabic name, an edit by
        // the built-in name it targets. When two entries share a key, the later one in the feed
        // wins.
        const QString key = std::holds_alternative<DashboardReciter>(entry) ? std::get<DashboardReciter>(entry).nameAr
                                                                            : std::get<DashboardReciterEdit>(entry).name;
        const QString name = *picture;
        // Nothing is fetched while apply runs; the picture is requested when this function is
        // called. It holds the client and a copy of the name instead of the store, so the client
        // has to outlive the overrides.
        pictures[key] = mushafcore::ReciterImage{QString(), [client, name]() -> QCoro::Task<QImage> {
                                                     QCoro::Task<std::optional<QByteArray>> fetching = client->thumbnail(name, true);
                                                     const std::optional<QByteArray> body = co_await std::move(fetching);
                                                     // A missing body and bytes that do not decode both
                                                     // end in a null image.
                                                     co_return body ? QImage::fromData(*body) : QImage();
                                                 }};
    }
    mushafcore::ReciterArtwork::overrides() = pictures;
    // Listeners are told after the map, lists, names and pictures have all been replaced, so what
    // they read comes from one and the same feed.
    mushafcore::ReciterStreams::instance().readersChanged();
    notifyChanged();
}

QCoro::Task<bool> DashboardReciters::restoreOnce()
{
    try {
        const std::optional<FeedSnapshot> kept = m_client.cached(FeedName::reciters);
        if (kept)
            apply(kept->items);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("dashboard reciters: the saved list could not be read: ") +
                                  QString::fromStdString(error.what());
    }
    // Set after a failure too, so an unreadable kept copy is not tried again by this store.
    m_restored = true;
    co_return true;
}

QCoro::Task<> DashboardReciters::restore()
{
    // Applying the kept copy again later would put an old list over one that refresh has already
    // brought in.
    if (m_restored)
        co_return;
    QCoro::Task<bool> running = m_restore.run([this] { return restoreOnce(); });
    co_await std::move(running);
}

QCoro::Task<bool> DashboardReciters::refreshOnce()
{
    try {
        // The kept copy goes first; were it applied after the load, it would overwrite the fresh
        // list.
        QCoro::Task<> restoring = restore();
        co_await std::move(restoring);
        QCoro::Task<FeedLoad> loading = m_client.load(FeedName::reciters);
        const FeedLoad result = co_await std::move(loading);
        // Any other result leaves the current reciters in place.
        if (const auto* fresh = std::get_if<FeedFresh>(&result))
            apply(fresh->snapshot.items);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("dashboard reciters: the list could not be refreshed: ") +
                                  QString::fromStdString(error.what());
    }
    // The value says that the attempt ended, not that it succeeded: errors are logged above and do
    // not reach the caller.
    co_return true;
}

QCoro::Task<> DashboardReciters::refresh()
{
    QCoro::Task<bool> running = m_refresh.run([this] { return refreshOnce(); });
    co_await std::move(running);
}

std::optional<DashboardReciter> DashboardReciters::reciter(const QString& id) const
{
    const auto found = m_reciters.find(id);
    if (found == m_reciters.end())
        return std::nullopt;
    return found->second;
}

// Gives nothing for an unknown id or when the reciter has no folder of the asked kind. Surahs play
// from surahStream, not surahServer. The hidden flag is not consulted, so an unlisted reciter can
// still be resolved by id.
std::optional<ShelfReciter> DashboardReciters::shelfReciterOf(ShelfKind kind, const QString& id) const
{
    const std::optional<DashboardReciter> published = reciter(id);
    if (!published)
        return std::nullopt;
    ShelfSource source;
    if (kind == ShelfKind::surah) {
        if (!published->surahStream)
            return std::nullopt;
        source = SurahFolder{*published->surahStream, true, {}, {}};
    } else {
        if (!published->ayahFolder)
            return std::nullopt;
        source = EveryAyah{*published->ayahFolder};
    }
    return ShelfReciter{kind, id, published->nameAr, published->nameEn, source, ShelfReciter::kVersion, {}};
}

// Stops later applies and cuts all receivers off from the change signal. The map and the shared
// lists keep their last content, so lookups go on answering.
void DashboardReciters::dispose()
{
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
