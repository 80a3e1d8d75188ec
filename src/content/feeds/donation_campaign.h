#pragma once
// The makers' current donation campaign, the single item of the donation feed:
// its banner (kept under its own SHA-256 digest in "<kept feeds>/donation"), its
// headline and badge, the donation page (only on a host of the donation
// platform's allow-list: the feeds are not signed) and the progress figure that
// may be shown, with the store the donation card reads.

#include "utils/json.h"
#include "utils/observable.h"
#include "utils/shared_attempt.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zorva {

class HttpFeedClient;
struct FeedSnapshot;

struct DonationProgress {
    std::optional<QUrl> url; // none: a manual figure, shown however old
    qint64 target = 0;
    qint64 collected = 0;
    std::optional<QDateTime> readAt; // UTC
    bool operator==(const DonationProgress&) const = default;

    // Of the target, 0 to 100; 0 for a target that is not positive.
    int percent() const;
};

struct DonationCampaign {
    // A read figure older than this is not shown.
    static constexpr qint64 kFreshForMs = (24LL * 60 + 30) * 60 * 1000;
    static constexpr qint64 kMaxBannerBytes = 2097152;

    std::optional<QUrl> image;
    std::optional<QUrl> url;
    std::optional<QString> title;
    std::optional<QString> casesText;
    bool showProgress = true;
    std::optional<DonationProgress> progress;
    bool operator==(const DonationCampaign&) const = default;

    // The banner's file name: its digest and extension.
    std::optional<QString> bannerName() const;
    std::optional<QString> titleFor(const QString& language) const;
    std::optional<QString> casesTextFor(const QString& language) const;
    std::optional<DonationProgress> progressAt(const QDateTime& now) const;

    // `root` is the content server's (banners come from its "feeds/donation/");
    // `donationHosts` the hosts a donation page may be on, lower case.
    static DonationCampaign fromJson(const Json& object, const QUrl& root, const QStringList& donationHosts);
};

class DonationCampaignStore : public Observable {
    Q_OBJECT
public:
    DonationCampaignStore(HttpFeedClient& client, QStringList donationHosts, QObject* parent = nullptr);
    ~DonationCampaignStore() override;
    // Over the application's feed client and the build's donation hosts, unless another was installed.
    static DonationCampaignStore& instance();
    static void installInstance(DonationCampaignStore* store);

    const DonationCampaign& campaign() const { return m_campaign; }
    const std::optional<QByteArray>& banner() const { return m_banner; }

    // The kept campaign; runs once, later calls share it.
    QCoro::Task<> restore();
    // A fresh feed replaces campaign and banner; calls while one runs share it.
    QCoro::Task<> checkForUpdate();
    bool isChecking() const { return m_check.running(); }
    void dispose();

private:
    QString bannerFolder() const;
    DonationCampaign campaignOf(const FeedSnapshot& snapshot) const;
    std::optional<QByteArray> keptBanner(const DonationCampaign& campaign) const;
    QCoro::Task<std::optional<QByteArray>> bannerFor(DonationCampaign campaign);
    void pruneBanners(const std::optional<QString>& keep);
    void apply(DonationCampaign campaign, std::optional<QByteArray> banner);
    QCoro::Task<bool> restoreOnce();
    QCoro::Task<bool> checkOnce();

    HttpFeedClient& m_client;
    QStringList m_donationHosts;
    DonationCampaign m_campaign;
    std::optional<QByteArray> m_banner;
    SharedAttempt<bool> m_restore;
    bool m_restored = false;
    SharedAttempt<bool> m_check;
    bool m_disposed = false;
};

} // namespace zorva
