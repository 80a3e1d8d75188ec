/*
 * Reads the donation feed's campaign out of JSON and keeps the current one, with its banner bytes,
 * for observers. Parsing drops a field that breaks its rule and keeps the others. A check first
 * restores the kept copy, then loads the feed, gets the banner from memory, disk or network,
 * deletes the other kept banners and hands campaign and banner to apply() together. Banner bytes
 * from disk and from the network pass the same size and digest test. A feed that did not come
 * fresh leaves the campaign as it was.
 */
#include "content/feeds/donation_campaign.h"

#include "base/atomic_file.h"
#include "content/feeds/feed_client.h"
#include "utils/build_info.h"
#include "utils/crypto.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace zorva {

namespace {

// Not owned here: an installed store has to outlive its use through instance(). Null selects the
// built-in store.
DonationCampaignStore* installedDonationStore = nullptr;

std::optional<QUrl> donationHttps(const Json& object, const char* key)
{
    const std::optional<QString> text = jsonString(object, key);
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// Runs of whitespace, line breaks included, become one space before the length is tested, so
// `most` limits the text as it will be shown.
std::optional<QString> donationOneLine(const Json& object, const char* key, int most)
{
    const std::optional<QString> text = jsonString(object, key);
    if (!text)
        return std::nullopt;
    const QString line = text->simplified();
    // Counted in code points, never shortened.
    if (line.isEmpty() || line.toUcs4().size() > most)
        return std::nullopt;
    return line;
}

// A finite number rounded half away from zero.
std::optional<qint64> donationRounded(const Json& object, const char* key)
{
    const std::optional<double> number = jsonNumber(object, key);
    // Below 9e15 a double still holds whole numbers exactly (the limit is 2^53, about 9.007e15).
    // It also leaves room for percent(): 9e15 * 100 is 9e17, well inside qint64.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 9e15)
        return std::nullopt;
    return qint64(std::round(*number));
}

// A figure is taken whole or not at all. A manual one needs only target and collected; any other
// also needs an https address and a readable time, because progressAt() judges it by both.
std::optional<DonationProgress> donationProgressFromJson(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const std::optional<double> target = jsonNumber(object, "target");
    const std::optional<qint64> roundedTarget = donationRounded(object, "target");
    // The raw number is tested beside the rounded one because rounding hides small negatives: -0.4
    // rounds to 0 and would pass as a collected sum.
    const std::optional<double> collected = jsonNumber(object, "collected");
    const std::optional<qint64> roundedCollected = donationRounded(object, "collected");
    // A target that rounds to nothing is no target: the percent would divide by zero.
    if (!target || !roundedTarget || *target <= 0 || *roundedTarget < 1 || !collected || !roundedCollected ||
        *collected < 0)
        return std::nullopt;
    DonationProgress progress{std::nullopt, *roundedTarget, *roundedCollected, std::nullopt};
    // Returning here leaves url empty even if the feed gave one, and the empty url is what later
    // marks the figure as manual.
    if (jsonBool(object, "manual") == true)
        return progress;
    progress.url = donationHttps(object, "url");
    const auto readAt = object.find("readAt");
    if (readAt != object.end() && readAt->is_string()) {
        const QDateTime at = QDateTime::fromString(fromStd(readAt->get<std::string>()), Qt::ISODateWithMs);
        // Stored in UTC, so 12:00+03:00 becomes 09:00. A text without an offset is read as local
        // time.
        if (at.isValid())
            progress.readAt = at.toUTC();
    }
    if (!progress.url || !progress.readAt)
        return std::nullopt;
    return progress;
}

// The name up to its first dot must be the lower-case hex SHA-256 of the bytes. Size is tested
// first, so an oversize file is not hashed.
bool donationBannerGenuine(const QString& name, const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > DonationCampaign::kMaxBannerBytes)
        return false;
    return QString::fromLatin1(crypto::sha256(bytes).toHex()) == name.section(u'.', 0, 0);
}

} // namespace

int DonationProgress::percent() const
{
    if (target <= 0)
        return 0;
    // Integer division rounds down and the clamp caps the rest: 1 of 3 gives 33, 150 of 100 gives
    // 100.
    return int(std::clamp<qint64>(collected * 100 / target, 0, 100));
}

std::optional<QString> DonationCampaign::bannerName() const
{
    if (!image)
        return std::nullopt;
    // For a campaign from fromJson() this last path segment is a digest and an extension with no
    // separator, so joining it to the banner folder cannot lead out of it.
    return image->path().section(u'/', -1);
}

std::optional<QString> DonationCampaign::titleFor(const QString& language) const
{
    // The comparison is exact: "ar" gets the feed's title, while "en" or "ar-EG" gets none.
    return language == u"ar" ? title : std::nullopt;
}

std::optional<QString> DonationCampaign::casesTextFor(const QString& language) const
{
    return language == u"ar" ? casesText : std::nullopt;
}

// A figure that was read belongs to one donation page, so its address must equal the campaign's.
// Read at 09:00, it is shown up to and including 09:30 the next day.
std::optional<DonationProgress> DonationCampaign::progressAt(const QDateTime& now) const
{
    // Without an accepted donation page no figure is given, not even a manual one.
    if (!showProgress || !url || !progress)
        return std::nullopt;
    if (!progress->url)
        return progress;
    // A figure read in the future passes: only a stale one is hidden.
    if (*progress->url == *url && progress->readAt && progress->readAt->msecsTo(now) <= kFreshForMs)
        return progress;
    return std::nullopt;
}

DonationCampaign DonationCampaign::fromJson(const Json& object, const QUrl& root, const QStringList& donationHosts)
{
    DonationCampaign campaign;
    if (!object.is_object())
        return campaign;
    if (std::optional<QUrl> image = donationHttps(object, "image"); image && !root.isEmpty()) {
        // \z matches only at the very end, whereas $ would also accept a trailing line break.
        static const QRegularExpression banner(QStringLiteral("^[0-9a-f]{64}\\.(jpg|png|webp|gif)\\z"));
        const QString prefix = root.resolved(QUrl(QStringLiteral("feeds/donation/"))).path();
        if (image->host() == root.host() && image->port() == root.port() && !image->hasQuery() &&
            !image->hasFragment() && image->path().startsWith(prefix) &&
            banner.match(image->path().mid(prefix.size())).hasMatch())
            campaign.image = image;
    }
    // The host must equal a listed one; a subdomain of a listed host does not match.
    if (std::optional<QUrl> url = donationHttps(object, "url"); url && donationHosts.contains(url->host().toLower()))
        campaign.url = url;
    campaign.title = donationOneLine(object, "title", 60);
    campaign.casesText = donationOneLine(object, "casesText", 80);
    // Only an explicit false hides the figure; a missing flag leaves it shown.
    campaign.showProgress = jsonBool(object, "showProgress") != false;
    if (const auto progress = object.find("progress"); progress != object.end())
        campaign.progress = donationProgressFromJson(*progress);
    return campaign;
}

void DonationCampaignStore::installInstance(DonationCampaignStore* store)
{
    installedDonationStore = store;
}

DonationCampaignStore& DonationCampaignStore::instance()
{
    if (installedDonationStore)
        return *installedDonationStore;
    // Created on first use and never deleted, so it is not torn down among the other statics at
    // exit.
    static DonationCampaignStore* store = new DonationCampaignStore(
        HttpFeedClient::application(),
        QString::fromUtf8(buildinfo::donationHosts()).split(u',', Qt::SkipEmptyParts));
    return *store;
}

DonationCampaignStore::DonationCampaignStore(HttpFeedClient& client, QStringList donationHosts, QObject* parent)
    : Observable(parent), m_client(client), m_donationHosts(std::move(donationHosts))
{
}

DonationCampaignStore::~DonationCampaignStore() = default;

QString DonationCampaignStore::bannerFolder() const
{
    return QDir(m_client.keptFolder()).filePath(QStringLiteral("donation"));
}

// The first object among the items is the campaign and later ones are ignored. With none, the
// empty campaign is returned, which clears the shown one when applied.
DonationCampaign DonationCampaignStore::campaignOf(const FeedSnapshot& snapshot) const
{
    for (const Json& item : snapshot.items)
        if (item.is_object())
            return DonationCampaign::fromJson(item, m_client.root(), m_donationHosts);
    return {};
}

// A missing, unreadable or altered file gives the same empty result, and bannerFor() then fetches
// the banner anew.
std::optional<QByteArray> DonationCampaignStore::keptBanner(const DonationCampaign& campaign) const
{
    const std::optional<QString> name = campaign.bannerName();
    if (!name)
        return std::nullopt;
    const QString path = QDir(bannerFolder()).filePath(*name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readWholeFile(path);
    if (!bytes) {
        qDebug().noquote() << QStringLiteral("donation: the kept banner is unreadable: ") + path;
        return std::nullopt;
    }
    if (!donationBannerGenuine(*name, *bytes))
        return std::nullopt;
    return bytes;
}

// The campaign is taken by value because it is used again after the suspension, when a caller's
// object might be gone.
QCoro::Task<std::optional<QByteArray>> DonationCampaignStore::bannerFor(DonationCampaign campaign)
{
    if (!campaign.image)
        co_return std::nullopt;
    // Equal addresses carry the same digest, so the bytes in memory still fit. This compares with
    // the campaign before the update, which is why checkOnce() applies the new one afterwards.
    if (campaign.image == m_campaign.image && m_banner)
        co_return m_banner;
    if (std::optional<QByteArray> kept = keptBanner(campaign))
        co_return kept;
    QCoro::Task<std::optional<QByteArray>> fetching = m_client.fetchFile(*campaign.image);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    const QString name = *campaign.bannerName();
    if (!bytes || !donationBannerGenuine(name, *bytes))
        co_return std::nullopt;
    // A failed write costs only the kept copy; the bytes are still returned and shown.
    try {
        writeFileAtomic(QDir(bannerFolder()).filePath(name), *bytes);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("donation: the banner could not be kept: ") + QString::fromStdString(error.what());
    }
    co_return bytes;
}

// With no name to keep, every file in the folder is removed. The first failure ends the pass, and
// the next fresh check tries again.
void DonationCampaignStore::pruneBanners(const std::optional<QString>& keep)
{
    const QDir dir(bannerFolder());
    if (!dir.exists())
        return;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (keep && entry.fileName() == *keep)
            continue;
        if (!QFile::remove(entry.absoluteFilePath())) {
            qDebug().noquote() << QStringLiteral("donation: an old banner could not be removed: ") + entry.fileName();
            return;
        }
    }
}

// Both members are set before observers are told, so none of them sees a new campaign with an old
// banner. After dispose() the result of a check still under way is dropped here.
void DonationCampaignStore::apply(DonationCampaign campaign, std::optional<QByteArray> banner)
{
    if (m_disposed)
        return;
    m_campaign = std::move(campaign);
    m_banner = std::move(banner);
    notifyChanged();
}

QCoro::Task<bool> DonationCampaignStore::restoreOnce()
{
    try {
        if (const std::optional<FeedSnapshot> kept = m_client.cached(FeedName::donation)) {
            DonationCampaign campaign = campaignOf(*kept);
            std::optional<QByteArray> banner = keptBanner(campaign);
            apply(std::move(campaign), std::move(banner));
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("donation: the saved campaign could not be read: ") +
                                  QString::fromStdString(error.what());
    }
    // Set when nothing was kept or the reading failed as well, so a later restore() cannot put a
    // kept copy over what a check has applied.
    m_restored = true;
    co_return true;
}

QCoro::Task<> DonationCampaignStore::restore()
{
    if (m_restored)
        co_return;
    QCoro::Task<bool> running = m_restore.run([this] { return restoreOnce(); });
    co_await std::move(running);
}

QCoro::Task<bool> DonationCampaignStore::checkOnce()
{
    try {
        QCoro::Task<> restoring = restore();
        co_await std::move(restoring);
        QCoro::Task<FeedLoad> loading = m_client.load(FeedName::donation);
        const FeedLoad result = co_await std::move(loading);
        // A kept copy returned by load() is not applied again: restore() has already dealt with
        // it, and observers would be notified for nothing.
        const auto* fresh = std::get_if<FeedFresh>(&result);
        if (!fresh)
            co_return false;
        DonationCampaign campaign = campaignOf(fresh->snapshot);
        QCoro::Task<std::optional<QByteArray>> fetching = bannerFor(campaign);
        std::optional<QByteArray> banner = co_await std::move(fetching);
        // The new banner is on disk by now; every other kept one goes.
        pruneBanners(campaign.bannerName());
        // Comes last because the campaign is moved away here and the pruning above still needs its
        // name. A missing banner does not hold the campaign back.
        apply(std::move(campaign), std::move(banner));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("donation: the campaign could not be checked: ") +
                                  QString::fromStdString(error.what());
    }
    co_return true;
}

QCoro::Task<> DonationCampaignStore::checkForUpdate()
{
    QCoro::Task<bool> running = m_check.run([this] { return checkOnce(); });
    co_await std::move(running);
}

// Does not cancel a running check, which may still write or prune banner files; it only stops
// changes to the members and cuts the observers off.
void DonationCampaignStore::dispose()
{
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
