/*
 * Drives the donation card, as row and as banner, against a local feed server and checks its
 * texts, its clicks and when it asks for a newer campaign. A test publishes a feed, shows a card
 * over the fixture's store and waits for the check to end before it reads the texts. Opened
 * addresses land in a list, because the shared browser opener is replaced during such tests and
 * put back in TearDown. Expected texts come in English and Arabic pairs, and the parameter decides
 * which one counts.
 */
#include "features/donation/donation_card.h"

#include "content/feeds/feed_client.h"
#include "support/fake_clock.h"
#include "support/interface_language.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/build_info.h"
#include "widgets/browser_link.h"
#include "widgets/motion.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Members are built in the order they are declared, and the order matters: the client takes its
// address from the server and its folder from the temporary directory, and the store takes the
// client. Destruction runs backwards, so the store goes before the things it uses.
class DonationCardTest : public test::WindowScreenTest {
protected:
    // The window goes first, since its card holds references to the store and the clock. The
    // opener is put back after settling, so that work still pending meets the recording one.
    void TearDown() override
    {
        window.reset();
        test::settle();
        BrowserLink::opener() = m_opener;
        WindowScreenTest::TearDown();
    }
    // Serves a campaign with a manual figure of `collected` against 10,000.
    void publish(std::optional<qint64> collected, bool withTitle = true)
    {
        // The address is the one field a published campaign has in all these tests. Its host
        // matches the one the store was given, donate.example.
        Json item = {{"url", "https://donate.example/c/1"}};
        if (withTitle) {
            item["title"] = "عنوان الحملة";
            item["casesText"] = "حالات";
        }
        // Without a value the progress block is left out altogether, which differs from a
        // collected sum of 0.
        if (collected)
            item["progress"] = {{"target", 10000}, {"collected", *collected}, {"manual", true}};
        server.publish("donation", jsonBytes(Json::array({item})));
    }
    DonationCard* show(bool compact, QSize size)
    {
        auto* card = new DonationCard(compact, store, clock);
        showInWindow(card, Qt::AlignTop, size);
        // The check is awaited here, so callers read texts that already reflect the published feed
        // and not those shown before it arrived.
        test::wait(store.checkForUpdate());
        test::settle();
        return card;
    }
    bool says(const DonationCard* card, const char* english, const char* arabic) const
    {
        return card->texts().contains(en(english, arabic));
    }

    // Taken when the fixture is built, before a test can replace the opener, so TearDown has the
    // original to restore.
    BrowserLink::Opener m_opener = BrowserLink::opener();
    test::TempDir dir;
    test::FeedServer server;
    test::FakeClock clock;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    DonationCampaignStore store{client, {QStringLiteral("donate.example")}};
    QStringList opened;
    void recordOpens()
    {
        // The opener is shared by the whole program, and this one captures the fixture. It reports
        // success without starting a browser.
        BrowserLink::opener() = [this](const QString& address) -> QCoro::Task<bool> {
            opened.append(address);
            co_return true;
        };
    }
};

TEST_P(DonationCardTest, WithoutACampaignTheRowShowsItsOwnWordsAndOpensTheShippedPage)
{
    // An empty list is a valid feed with no campaign in it, so the card falls back to its own
    // texts.
    server.publish("donation", "[]");
    recordOpens();
    DonationCard* row = show(true, QSize(520, 140));
    EXPECT_TRUE(says(row, "Give a little, and the reward is yours", "تبرّع مع إحسان"));
    EXPECT_TRUE(says(row, "The donation page opens in your browser and needs the internet.",
                     "تُفتح صفحة التبرّع في المتصفّح، وتحتاج إلى الإنترنت."));
    EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("donationCases")), nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // Opening is a coroutine, so the address may arrive after the click has returned; the wait
    // covers that gap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QString::fromUtf8(buildinfo::donationPage())});
    // For a screen reader the row is one button with the compact label; pressing it opens the page too.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(row);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    // No children means a reader does not step through the labels one by one. Their texts are
    // joined into the single name checked next.
    EXPECT_EQ(reader->childCount(), 0);
    EXPECT_EQ(reader->text(QAccessible::Name),
              en("Give a little, and the reward is yours. The donation page opens in your browser and needs the internet.",
                 "تبرّع مع إحسان. تُفتح صفحة التبرّع في المتصفّح، وتحتاج إلى الإنترنت."));
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }));
    // The headline takes two lines at most, cut with an ellipsis.
    auto* headline = row->findChild<ZorvaText*>(QStringLiteral("donationHeadline"));
    ASSERT_NE(headline, nullptr);
    // At a quarter of its natural width the headline would need about four lines, so the limit of
    // two has to cut it.
    const int narrow = headline->sizeHint().width() / 4;
    EXPECT_EQ(headline->lineCountAt(narrow), 2);
    EXPECT_TRUE(headline->shownLinesAt(narrow).value(1).endsWith(QChar(0x2026)));
    shoot(QStringLiteral("donation_row_empty"));
}

TEST_P(DonationCardTest, TheBannerShowsProgressAndOpensTheCampaignPage)
{
    publish(2500);
    recordOpens();
    DonationCard* banner = show(false, QSize(900, 200));
    // The campaign's title and badge are Arabic texts: only the Arabic interface shows them.
    EXPECT_EQ(says(banner, "Give a little, and the reward is yours", "عنوان الحملة"), true);
    EXPECT_EQ(banner->findChild<QWidget*>(QStringLiteral("donationCases")) != nullptr, rtl());
    // 2,500 of a target of 10,000 is 25 percent. The sums carry thousands separators, and the
    // Arabic text keeps the same digits.
    EXPECT_TRUE(says(banner, "2,500 of 10,000 SAR · 25%", "2,500 من 10,000 ر.س، 25%"));
    ASSERT_NE(banner->donateButton(), nullptr);
    shoot(QStringLiteral("donation_banner_progress"));
    banner->donateButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"https://donate.example/c/1"});
}

// Without a banner of the campaign the card shows its built-in picture, not the
// plain accent box kept for when no picture can be had at all.
TEST_P(DonationCardTest, WithoutABannerTheBuiltInPictureShows)
{
    publish(2500);
    DonationCard* banner = show(false, QSize(900, 200));
    auto* picture = banner->findChild<QWidget*>(QStringLiteral("donationPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->findChildren<QWidget*>().isEmpty()) << "the fallback box's icon is not there";
    const QImage shown = picture->grab().toImage();
    const QRgb accent = qRgb(0xA4, 0x68, 0x2A);
    int plain = 0;
    int looked = 0;
    // Samples every fourth pixel along one row, a quarter of the way down, leaving out 4 pixels at
    // either side. At a width of 192 that is x = 4 to 184, or 46 samples, so fewer than 23 may
    // have the accent colour. The mask drops alpha from the comparison.
    for (int x = 4; x < shown.width() - 4; x += 4, ++looked)
        plain += (shown.pixel(x, shown.height() / 4) & 0xFFFFFF) == (accent & 0xFFFFFF) ? 1 : 0;
    EXPECT_LT(plain, looked / 2) << "a picture, not the accent colour";
}

TEST_P(DonationCardTest, ACompleteCampaignThanksInsteadOfAskingAndTheRowIgnoresTaps)
{
    // 12,000 collected against 10,000 is past the target, so this also covers a sum above the goal
    // and not just an exact match.
    publish(12000);
    recordOpens();
    DonationCard* banner = show(false, QSize(900, 200));
    EXPECT_TRUE(banner->isComplete());
    EXPECT_EQ(banner->donateButton(), nullptr);
    EXPECT_TRUE(says(banner, "The campaign is complete — may Allah reward you", "اكتملت الحملة، جزاكم الله خيرًا"));
    shoot(QStringLiteral("donation_banner_complete"));

    // The banner goes away with its window here, so its pointer must not be used below this line.
    window.reset();
    DonationCard* row = show(true, QSize(520, 140));
    EXPECT_TRUE(says(row, "The campaign is complete — may Allah reward you", "اكتملت الحملة، جزاكم الله خيرًا"));
    EXPECT_FALSE(says(row, "The donation page opens in your browser and needs the internet.",
                      "تُفتح صفحة التبرّع في المتصفّح، وتحتاج إلى الإنترنت."));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // Nothing is expected to happen, so there is no condition to wait for. Settling gives a
    // wrongly started opening time to show up in the list.
    test::settle();
    EXPECT_TRUE(opened.isEmpty());
    // The press action must be gone for screen readers too, or they would offer a button that does
    // nothing.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(row)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

TEST_P(DonationCardTest, TheCardFollowsTheInterfaceLanguage)
{
    server.publish("donation", "[]");
    DonationCard* row = show(true, QSize(520, 140));
    ASSERT_TRUE(says(row, "Give a little, and the reward is yours", "تبرّع مع إحسان"));
    // Remembers the language before the switch, so the text expected at the end is the other one:
    // a run that starts in English must end with the Arabic headline.
    const bool english = !rtl();
    test::useInterfaceLanguage(english ? u"ar"_qs : u"en"_qs);
    QEvent change(QEvent::LanguageChange);
    // The event goes straight to the row, which must replace its texts without being built again
    // by the caller.
    QCoreApplication::sendEvent(row, &change);
    test::settle();
    EXPECT_TRUE(row->texts().contains(english ? QString::fromUtf8("تبرّع مع إحسان") : u"Give a little, and the reward is yours"_qs));
}

TEST_P(DonationCardTest, TheRowTellsWhatRemains)
{
    // 10,000 less 2,500 leaves 7,500. The campaign has no title here, so the amount must not
    // depend on one.
    publish(2500, false);
    DonationCard* row = show(true, QSize(520, 140));
    EXPECT_TRUE(says(row, "Remaining: 7,500 SAR", "المتبقّي: 7,500 ر.س"));
    shoot(QStringLiteral("donation_row_remaining"));
}

// The banner asks for a newer campaign when its screen comes to the front: first
// shown, uncovered by the page above it, or its window back from hiding. While
// it is covered or hidden, nothing asks, and repeats during a check share it.
TEST_P(DonationCardTest, TheBannerChecksEachTimeItsScreenComesToTheFront)
{
    publish(2500);
    auto* navigator = new ZorvaNavigator;
    showInWindow(navigator, {}, QSize(900, 400));
    auto* home = new QWidget;
    auto* banner = new DonationCard(false, store, clock, home);
    (new QVBoxLayout(home))->addWidget(banner);
    const QByteArray feed = "/feeds/donation.json";
    // Waits until at least this many requests have come and no check is running, then demands the
    // exact number. Waiting for "at least" lets one request too many fail at once: with 2 expected
    // and 3 received, the result is false.
    const auto requestsBecome = [&](int count) {
        return QTest::qWaitFor([&] { return server.requests(feed) >= count && !store.isChecking(); }, 10000) &&
               server.requests(feed) == count;
    };
    const bool reduced = Motion::instance().reduceMotion();
    // Motion is one object for the whole program, so its settings would leak into later tests. The
    // guard also runs when an ASSERT leaves the test early.
    const auto saved = qScopeGuard([reduced] {
        Motion::instance().setTickersEnabled(true);
        Motion::instance().setReduceMotion(reduced);
    });

    navigator->setHome(home);
    ASSERT_TRUE(requestsBecome(1));
    EXPECT_TRUE(banner->isInFront());
    test::settle();

    navigator->push(new QWidget, QStringLiteral("other"));
    EXPECT_FALSE(banner->isInFront());
    // Read right after the push, before the event loop runs, so a check started by the covering
    // itself would be seen here.
    EXPECT_FALSE(store.isChecking()) << "covered, it does not ask";
    test::settle();
    EXPECT_EQ(server.requests(feed), 1);
    navigator->pop();
    ASSERT_TRUE(requestsBecome(2)) << server.requests(feed);

    // A hidden window: a show of the card itself is no reason to ask.
    Motion::instance().setTickersEnabled(false);
    banner->hide();
    // Sends the card a real show event while animations are off, which proves that being shown is
    // not enough to count as in front.
    banner->show();
    EXPECT_FALSE(store.isChecking());
    EXPECT_FALSE(banner->isInFront());
    test::settle();
    EXPECT_EQ(server.requests(feed), 2);
    Motion::instance().setTickersEnabled(true);
    ASSERT_TRUE(requestsBecome(3));
    // Other news while it stays in front asks nothing.
    Motion::instance().setReduceMotion(!reduced);
    // The setting was turned to the opposite of its saved value, so it is a real change whichever
    // way the machine starts.
    EXPECT_FALSE(store.isChecking());

    // Back to the front twice while the answer is slow: one request.
    test::HttpResponse slow = test::HttpResponse::json(jsonBytes(Json::array({Json{{"url", "https://donate.example/c/1"}}})));
    // The delay keeps the first check open while the loop covers and uncovers the banner again.
    // Both returns must then share it, taking the count from 3 to 4; a fifth request would fail
    // the last line.
    slow.delayMs = 300;
    server.http().route(feed, [slow](const test::HttpRequest&) { return slow; });
    for (int i = 0; i < 2; ++i) {
        navigator->push(new QWidget, QStringLiteral("other"));
        navigator->pop();
        EXPECT_TRUE(banner->isInFront());
        EXPECT_TRUE(store.isChecking());
    }
    EXPECT_TRUE(requestsBecome(4)) << server.requests(feed);
}

// Parameterised tests need this instantiation to run; it gives them their left-to-right and
// right-to-left variants.
ZORVA_IN_BOTH_DIRECTIONS(DonationCardTest);

} // namespace
} // namespace zorva
