/*
 * Checks the campaign's parsing rules without any network, then the store against a local feed
 * server and a temporary folder. The format tests feed small JSON objects through donationRead()
 * with a fixed root and host list. The store tests publish a feed, run checks and compare the
 * store's members with the files left on disk, including after the server has stopped.
 */
#include "content/feeds/donation_campaign.h"

#include "content/feeds/feed_client.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/crypto.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

const QUrl kDonationRoot(QStringLiteral("https://content.example/"));
const QStringList kDonationHosts{QStringLiteral("donate.example")};
// Only the shape of a digest, 64 lower-case hex digits. Parsing never sees the banner's bytes, so
// the format tests need no real one.
const QString kDigest = QString(64, u'a');

DonationCampaign donationRead(const Json& item)
{
    return DonationCampaign::fromJson(item, kDonationRoot, kDonationHosts);
}

// Each refused address differs from an accepted one in a single point (host, subfolder, letter
// case, extension, query, port or scheme), so a failure names the rule that broke.
TEST(DonationCampaignFormat, BannersComeOnlyFromTheFeedsDonationFolderUnderTheirDigest)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://content.example/feeds/donation/" + kDigest.toStdString() + ".jpg", true},
        {"https://content.example/feeds/donation/" + kDigest.toStdString() + ".webp", true},
        {"https://other.example/feeds/donation/" + kDigest.toStdString() + ".jpg", false},
        {"https://content.example/feeds/donation/sub/" + kDigest.toStdString() + ".jpg", false},
        {"https://content.example/feeds/donation/" + kDigest.toUpper().toStdString() + ".jpg", false},
        {"https://content.example/feeds/donation/" + kDigest.toStdString() + ".jpeg", false},
        {"https://content.example/feeds/donation/" + kDigest.toStdString() + ".jpg?x=1", false},
        {"https://content.example:8443/feeds/donation/" + kDigest.toStdString() + ".jpg", false},
        {"http://content.example/feeds/donation/" + kDigest.toStdString() + ".jpg", false},
    };
    for (const auto& [image, kept] : cases)
        EXPECT_EQ(donationRead({{"image", image}}).image.has_value(), kept) << image;
    EXPECT_EQ(donationRead({{"image", "https://content.example/feeds/donation/" + kDigest.toStdString() + ".png"}}).bannerName(),
              kDigest + QStringLiteral(".png"));
}

TEST(DonationCampaignFormat, TextsAddressesAndFlagsFollowTheirRules)
{
    // The donation page only on the platform's own hosts: a changed feed cannot send donations elsewhere.
    EXPECT_EQ(donationRead({{"url", " https://donate.example/c/1 "}}).url, QUrl(QStringLiteral("https://donate.example/c/1")));
    // The host is accepted in capitals because it is compared in lower case.
    EXPECT_EQ(donationRead({{"url", "https://DONATE.example/c/1"}}).url.has_value(), true);
    EXPECT_FALSE(donationRead({{"url", "https://elsewhere.example/c/1"}}).url);
    EXPECT_FALSE(donationRead({{"url", "http://donate.example/c/1"}}).url);

    EXPECT_EQ(donationRead({{"title", " a\n  b "}}).title, QStringLiteral("a b"));
    EXPECT_TRUE(donationRead({{"title", std::string(60, 'x')}}).title);
    EXPECT_FALSE(donationRead({{"title", std::string(61, 'x')}}).title);
    // Code points, not UTF-16 units: 60 letters outside the basic plane still fit.
    std::string astral;
    // Each step adds one code point that takes two UTF-16 units, so the text ends at 120 units and
    // a limit counted with QString::size() would refuse it.
    for (int i = 0; i < 60; ++i)
        astral += "\xF0\x9D\x90\x80";
    EXPECT_TRUE(donationRead({{"title", astral}}).title);
    EXPECT_TRUE(donationRead({{"casesText", std::string(80, 'x')}}).casesText);
    EXPECT_FALSE(donationRead({{"casesText", std::string(81, 'x')}}).casesText);
    // The title itself is valid here; only the language withholds it.
    EXPECT_EQ(donationRead({{"title", "عنوان"}}).titleFor(QStringLiteral("en")), std::nullopt);

    // Values that are not booleans leave the figure shown: the text "false" and the number 0 do
    // not count as false.
    for (const Json& value : {Json(nullptr), Json("false"), Json(0)})
        EXPECT_TRUE(donationRead({{"showProgress", value}}).showProgress) << value.dump();
    EXPECT_FALSE(donationRead({{"showProgress", false}}).showProgress);
}

TEST(DonationCampaignFormat, ProgressIsShownOnlyWhileItsFigureIsFreshAndItsOwn)
{
    const QDateTime readAt(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // The time has an offset of three hours, so 12:00 must come out as the 09:00 UTC of readAt
    // above.
    const Json campaign = {{"url", "https://donate.example/c/1"},
                           {"progress",
                            {{"target", 1000.5}, {"collected", 250.4}, {"url", "https://donate.example/c/1"},
                             {"readAt", "2026-03-01T12:00:00+03:00"}}}};
    const DonationCampaign read = donationRead(campaign);
    ASSERT_TRUE(read.progress);
    EXPECT_EQ(read.progress->target, 1001) << "halves away from zero";
    EXPECT_EQ(read.progress->collected, 250);
    EXPECT_EQ(read.progress->readAt, readAt);
    // Written out instead of using kFreshForMs, so a change to that constant fails here. It comes
    // to 88,200,000 ms; exactly that age is still shown and one millisecond more is not.
    const qint64 limit = (24LL * 60 + 30) * 60 * 1000;
    EXPECT_TRUE(read.progressAt(readAt.addMSecs(limit)));
    EXPECT_FALSE(read.progressAt(readAt.addMSecs(limit + 1)));
    EXPECT_TRUE(read.progressAt(readAt.addDays(-3))) << "read in the future";

    // The copies below each change one thing in the accepted campaign, so the change alone
    // explains the hidden figure.
    Json other = campaign;
    other["progress"]["url"] = "https://donate.example/c/2";
    EXPECT_FALSE(donationRead(other).progressAt(readAt)) << "another page's counter";
    Json hidden = campaign;
    hidden["showProgress"] = false;
    EXPECT_FALSE(donationRead(hidden).progressAt(readAt));
    Json manual = {{"url", "https://donate.example/c/1"}, {"progress", {{"target", 100}, {"collected", 150}, {"manual", true}}}};
    ASSERT_TRUE(donationRead(manual).progressAt(readAt.addYears(5))) << "a manual figure is shown however old";
    EXPECT_EQ(donationRead(manual).progress->percent(), 100);
    EXPECT_EQ((DonationProgress{std::nullopt, 3, 1, std::nullopt}.percent()), 33);
    EXPECT_EQ((DonationProgress{std::nullopt, 0, 1, std::nullopt}.percent()), 0);

    // In order: a zero target, a target that rounds to zero, a negative sum, a figure neither
    // manual nor with an address, an unreadable time, and a value that is no object.
    for (const Json& progress : {Json{{"target", 0}, {"collected", 1}, {"manual", true}},
                                 Json{{"target", 0.4}, {"collected", 0}, {"manual", true}},
                                 Json{{"target", 10}, {"collected", -1}, {"manual", true}},
                                 Json{{"target", 10}, {"collected", 1}},
                                 Json{{"target", 10}, {"collected", 1}, {"url", "https://donate.example/c/1"}, {"readAt", "soon"}},
                                 Json("10 of 100")})
        EXPECT_FALSE(donationRead({{"url", "https://donate.example/c/1"}, {"progress", progress}}).progress) << progress.dump();
}

// Members are initialised in the order they are declared: the client needs the server and the
// folder, the store needs the client, and the name needs the picture. Reordering them would use
// objects not yet built.
class DonationStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FeedServer server;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    DonationCampaignStore store{client, {QStringLiteral("donate.example")}};
    QByteArray picture = test::feedJpegBytes();
    QString name = QString::fromLatin1(crypto::sha256(picture).toHex()) + QStringLiteral(".jpg");

    QByteArray bannerPath() const { return "/feeds/donation/" + name.toUtf8(); }
    void publishCampaign()
    {
        // The image address is made by the server itself, because fromJson() accepts a banner only
        // on the host and port of the client's root.
        server.publish("donation", R"([{"image":")" + server.address(QString::fromUtf8(bannerPath())).toString().toUtf8() +
                                       R"(","url":"https://donate.example/c/1","title":"حملة"}])");
        server.serve(bannerPath(), picture, 200, "image/jpeg");
    }
};

TEST_F(DonationStoreTest, AFreshCampaignBringsItsGenuineBannerAndOfflineItIsRestored)
{
    publishCampaign();
    // A leftover under another digest, which the check has to prune.
    dir.write(QStringLiteral("feeds/donation/") + kDigest + QStringLiteral(".jpg"), "an old campaign's banner");
    // Both checks are started before either is waited for; waiting for the first at once would
    // make the second a separate check with a request of its own.
    QCoro::Task<> first = store.checkForUpdate();
    QCoro::Task<> second = store.checkForUpdate();
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(server.requests("/feeds/donation.json"), 1) << "a check while one runs is the same check";
    EXPECT_EQ(store.campaign().title, QStringLiteral("حملة"));
    EXPECT_EQ(store.banner(), picture);
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/donation"))), QStringList{name});

    server.http().stop();
    // A second store starts with empty members, so what it shows can only come from the kept
    // files.
    DonationCampaignStore later{client, {QStringLiteral("donate.example")}};
    // Connected before the restore so that its notification is counted. The check that follows
    // gets only a kept copy and must not add another.
    QSignalSpy changes(&later, &Observable::changed);
    test::wait(later.restore());
    test::wait(later.checkForUpdate());
    EXPECT_EQ(later.campaign(), store.campaign());
    EXPECT_EQ(later.banner(), picture);
    EXPECT_EQ(changes.size(), 1) << "the offline check leaves the restored campaign";
}

TEST_F(DonationStoreTest, ABannerThatIsNotWhatItsNameSaysIsFetchedAgainAndAnOversizeOneIsNotShown)
{
    publishCampaign();
    // The right name over the wrong bytes: the digest test refuses the file, and the fetched
    // banner must replace it on disk.
    dir.write(QStringLiteral("feeds/donation/") + name, "damaged");
    test::wait(store.checkForUpdate());
    EXPECT_EQ(store.banner(), picture);
    EXPECT_EQ(dir.read(QStringLiteral("feeds/donation/") + name), picture);

    // One byte over the limit but named by its true digest, so the size alone is the reason to
    // refuse it. The campaign still arrives, without a banner.
    const QByteArray huge(DonationCampaign::kMaxBannerBytes + 1, 'x');
    const QString hugeName = QString::fromLatin1(crypto::sha256(huge).toHex()) + QStringLiteral(".png");
    server.publish("donation", R"([{"image":")" + server.address(QStringLiteral("/feeds/donation/") + hugeName).toString().toUtf8() + R"("}])");
    server.serve("/feeds/donation/" + hugeName.toUtf8(), huge);
    test::wait(store.checkForUpdate());
    EXPECT_TRUE(store.campaign().image);
    EXPECT_EQ(store.banner(), std::nullopt);
    EXPECT_FALSE(dir.exists(QStringLiteral("feeds/donation/") + hugeName));

    // No campaign published any more: the empty campaign, and no banner kept.
    server.publish("donation", "[]");
    // An empty feed that arrives fresh is an answer, unlike a failed load: it clears the campaign
    // and gives the pruning no name to keep.
    test::wait(store.checkForUpdate());
    EXPECT_EQ(store.campaign(), DonationCampaign{});
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/donation"))), QStringList{});
}

} // namespace
} // namespace zorva
