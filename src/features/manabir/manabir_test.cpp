/*
 * Checks the board on two levels. Plain tests feed JSON to the item reader and call the shelf,
 * host and time functions without a window. The window tests serve a feed document from a local
 * HTTP server, let a real client and screen load it, then click the widgets and inspect what is
 * visible. Routes have to be set before the screen is constructed, because its constructor starts
 * the load. A fake clock fixes which items are upcoming, and a replaced browser opener records
 * addresses instead of opening them.
 */
#include "features/manabir/manabir_screen.h"

#include "features/media/feed_state_view.h"
#include "features/media/video_card.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/feed_server.h"
#include "base_ui/zorva_dialog.h"
#include "features/manabir/manabir_widgets.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Builds a minimal item and then lays `extra` over it, so a test can replace a default such as the
// url as well as add fields. There is no body by default, which a notice needs to be read at all.
Json manabirJson(const char* id, const char* kind, Json extra = Json::object())
{
    Json item = {{"id", id}, {"kind", kind}, {"title", std::string("Title ") + id}, {"url", "https://courses.example/" + std::string(id)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item[it.key()] = it.value();
    return item;
}

TEST(ManabirItems, TheReaderKeepsOnlyWhatEachKindAllows)
{
    const auto read = [](const Json& item) { return ManabirItem::fromJson(item); };
    EXPECT_FALSE(read(manabirJson("n", "notice"))) << "a notice needs its body";
    // Kinds are matched by exact case, and an unknown one rejects the whole item.
    EXPECT_FALSE(read(manabirJson("c", "Course")));
    // Only https addresses are accepted, but the scheme may be written in capitals, as the next
    // line shows.
    EXPECT_FALSE(read(manabirJson("c", "course", {{"url", "http://courses.example/c"}})));
    EXPECT_TRUE(read(manabirJson("c", "course", {{"url", "HTTPS://courses.example/c"}})));
    // A body on a course is dropped without costing the item.
    EXPECT_EQ(read(manabirJson("c", "course", {{"body", "dropped"}}))->body, std::nullopt);
    // Mixes good and bad optional fields in one item: the body is trimmed, while the picture name
    // and the aspect of 5, above the maximum of 4, are each dropped on their own.
    const auto live = read(manabirJson("l", "live", {{"body", " b "}, {"linkKind", "register"}, {"picture", std::string(32, 'A')},
                                                     {"pictureAspect", 5}}));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->body, QStringLiteral("b"));
    EXPECT_EQ(live->linkKind, ManabirLinkKind::register_);
    EXPECT_EQ(live->picture, std::nullopt) << "upper-case hex is no picture name; the item stays";
    EXPECT_EQ(live->pictureAspect, std::nullopt);
    // Both limits are themselves allowed. They are exact in binary, so comparing with plain
    // equality is sound.
    for (const double aspect : {0.25, 4.0})
        EXPECT_EQ(read(manabirJson("c", "course", {{"pictureAspect", aspect}}))->pictureAspect, aspect);
    // A number written as a string is not converted; the aspect is left out and the item stays.
    EXPECT_FALSE(read(manabirJson("c", "course", {{"pictureAspect", "1.5"}}))->pictureAspect);
    // Mixed case, an underscore and a dash are fine in this eleven character name, so the refusal
    // above is not about capitals as such.
    EXPECT_EQ(read(manabirJson("c", "course", {{"picture", "abcDEF_-123"}}))->picture, QStringLiteral("abcDEF_-123"));
    // An unknown link kind falls back to details instead of rejecting the item, unlike an unknown
    // kind.
    EXPECT_EQ(read(manabirJson("c", "course", {{"linkKind", "Register"}}))->linkKind, ManabirLinkKind::details);
}

TEST(ManabirItems, ShelvesDropExpiredItemsAndSortNoticesByExpiryThenStart)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
    std::vector<ManabirItem> items;
    // Dereferences the result unchecked, so each item added here must be one the reader accepts.
    // That is why the notices carry a body.
    const auto add = [&](Json item) { items.push_back(*ManabirItem::fromJson(item)); };
    // Expires exactly at `now` and so is already gone; the next item, one second later, still
    // counts.
    add(manabirJson("gone", "live", {{"expiresAt", "2026-05-01T12:00:00Z"}}));
    add(manabirJson("stays", "live", {{"expiresAt", "2026-05-01T12:00:01Z"}}));
    // The notices are added out of order on purpose, so that feed order alone cannot pass the
    // test.
    add(manabirJson("may5", "notice", {{"body", "b"}, {"expiresAt", "2026-05-05T00:00:00Z"}}));
    add(manabirJson("none", "notice", {{"body", "b"}}));
    add(manabirJson("may3", "notice", {{"body", "b"}, {"expiresAt", "2026-05-03T00:00:00Z"}}));
    add(manabirJson("started", "notice", {{"body", "b"}, {"startsAt", "2026-05-02T00:00:00Z"}}));
    const auto ids = [&](ManabirKind kind) {
        QStringList found;
        for (const ManabirItem& item : manabirShelf(items, kind, now))
            found << item.id;
        return found;
    };
    EXPECT_EQ(ids(ManabirKind::live), QStringList{"stays"});
    // The two with an expiry come first, by date. Of the two without, the one with a start time
    // goes ahead, although it was added last.
    EXPECT_EQ(ids(ManabirKind::notice), (QStringList{"may3", "may5", "started", "none"}));
    EXPECT_EQ(manabirShownShelf(items, std::nullopt, now), ManabirKind::live) << "no courses: the first shelf with items";
    EXPECT_EQ(manabirShownShelf({}, std::nullopt, now), ManabirKind::course);
    // An explicit choice wins even though the course shelf is empty.
    EXPECT_EQ(manabirShownShelf(items, ManabirKind::course, now), ManabirKind::course);

    EXPECT_EQ(manabirHostLabel(QUrl("https://www.courses.example/x")), QStringLiteral("courses.example"));
    // The short address, the mobile host and the bare domain all count as YouTube.
    for (const char* video : {"https://youtu.be/x", "https://m.youtube.com/watch?v=x", "https://youtube.com/live/x"})
        EXPECT_EQ(manabirHostLabel(QUrl(video)), std::nullopt) << video;
}

TEST(ManabirItems, WhenTextsSayTodayTomorrowOrTheDate)
{
    // Set before any local time is built, so the results do not depend on the zone of the machine
    // running the test.
    test::ScopedTimeZone zone("Asia/Riyadh");
    // An hour before midnight: 9:00 the next morning is only ten hours off and must still read as
    // tomorrow.
    const QDateTime now(QDate(2026, 3, 28), QTime(23, 0), Qt::LocalTime);
    EXPECT_EQ(manabirWhenText(QDateTime(QDate(2026, 3, 28), QTime(23, 30), Qt::LocalTime), now, false), QStringLiteral("Today 11:30 PM"));
    EXPECT_EQ(manabirWhenText(QDateTime(QDate(2026, 3, 29), QTime(9, 0), Qt::LocalTime), now, false), QStringLiteral("Tomorrow 9:00 AM"));
    EXPECT_EQ(manabirWhenText(QDateTime(QDate(2026, 3, 29), QTime(9, 0), Qt::LocalTime), now, true),
              QString::fromUtf8("غدًا ٩:٠٠ ص"));
    EXPECT_EQ(manabirWhenText(QDateTime(QDate(2027, 1, 4), QTime(9, 0), Qt::LocalTime), now, false),
              QStringLiteral("Mon, Jan 4, 2027 · 9:00 AM"));
    // Eight days in the past: earlier dates use the dated form too, without the year because it is
    // the current one.
    EXPECT_EQ(manabirWhenText(QDateTime(QDate(2026, 3, 20), QTime(9, 0), Qt::LocalTime), now, false),
              QStringLiteral("Fri, Mar 20 · 9:00 AM"));
}

class ManabirScreenTest : public test::WindowScreenTest {
protected:
    // The window goes first, while the clock and server its screen used still exist. Only after
    // things have settled is the opener put back, so late work still meets the test's own.
    void TearDown() override
    {
        window.reset();
        test::settle();
        BrowserLink::opener() = m_opener;
        WindowScreenTest::TearDown();
    }
    // Saved when the fixture is constructed, before a test body replaces it. Without the restore,
    // an opener that captures a test's local list would remain installed after that list is gone.
    BrowserLink::Opener m_opener = BrowserLink::opener();
    test::TempDir dir;
    test::HttpTestServer server;
    // Midday, so "in an hour" is still today whenever the suite runs.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime).toUTC()};
};

TEST_P(ManabirScreenTest, TheBoardOpensOnTheFirstShelfWithItemsAndEachCardOpensItsAddress)
{
    // Start times are derived from the fake clock, the same one the screen reads.
    const QDateTime now = clock.now();
    // No courses, so the board should open on live. The first lesson has no start time and counts
    // as running; the second starts in an hour; the notice starts in two days, past both today and
    // tomorrow.
    Json items = Json::array({
        manabirJson("l1", "live", {{"presenter", "Presenter A"}, {"url", "https://www.youtube.com/watch?v=abc"}}),
        manabirJson("l2", "live", {{"startsAt", now.addSecs(3600).toString(Qt::ISODate).toStdString()}, {"body", "Placeholder body"}}),
        manabirJson("n1", "notice", {{"body", "Placeholder announcement"}, {"linkKind", "register"}, {"presenter", "Presenter B"},
                                     {"url", "https://www.courses.example/n1"},
                                     {"startsAt", now.addDays(2).toString(Qt::ISODate).toStdString()}}),
    });
    const QByteArray document = jsonBytes(Json{{"version", 1}, {"feed", "manabir"}, {"generatedAt", "2026-03-01"}, {"items", items}});
    // The handler holds its own copy of the document, so it can answer the reload near the end of
    // the test as well.
    server.route("/feeds/manabir.json", [document](const test::HttpRequest&) { return test::HttpResponse::json(document); });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    QStringList opened;
    // Records the address and reports success, so no browser is started. It captures `opened` by
    // reference, which is why TearDown must replace it.
    BrowserLink::opener() = [&opened](const QString& address) -> QCoro::Task<bool> {
        opened.append(address);
        co_return true;
    };
    auto* screen = new ManabirScreen(client, clock);
    showInWindow(screen, {}, QSize(1000, 800));
    // The constructor does not wait for its load, so the test polls until the controller holds a
    // result and then lets the widgets catch up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->stateView()->state().kind, FeedViewKind::list);
    EXPECT_EQ(screen->shownShelf(), ManabirKind::live);
    EXPECT_EQ(screen->cardIds(), (QStringList{"l1", "l2"}));
    ZorvaSegmented* shelves = screen->shelves();
    ASSERT_NE(shelves, nullptr);
    // Index 1 is live in the shelf order. The switch has to follow the automatic selection, not
    // only clicks.
    EXPECT_EQ(shelves->selected(), 1);
    EXPECT_EQ(shelves->segment(1)->text(), en("Live (2)", "البث المباشر (٢)"));
    // A shelf without items shows its name with no count.
    EXPECT_EQ(shelves->segment(0)->text(), en("Courses", "الدورات"));

    QList<VideoCard*> cards;
    // Hidden cards from an earlier fill may still be children of the screen, so only visible ones
    // count.
    for (VideoCard* card : screen->findChildren<VideoCard*>(QStringLiteral("manabirVideoCard")))
        if (card->isVisible())
            cards << card;
    ASSERT_EQ(cards.size(), 2);
    // Looks cards up by title rather than by their place in the child list. A miss gives null,
    // which the assertion after the two lookups catches.
    const auto cardOf = [&](const QString& title) {
        for (VideoCard* card : cards)
            if (card->titleText()->text() == title)
                return card;
        return static_cast<VideoCard*>(nullptr);
    };
    VideoCard* streaming = cardOf(QStringLiteral("Title l1"));
    VideoCard* later = cardOf(QStringLiteral("Title l2"));
    ASSERT_TRUE(streaming && later);
    EXPECT_EQ(streaming->badges(), (QList<VideoBadge>{{en("LIVE", "مباشر"), video_card::kLiveRed}}));
    ASSERT_EQ(later->badges().size(), 1);
    // Only the start of the text is compared, leaving the clock time to the test of the time
    // texts.
    EXPECT_TRUE(later->badges().front().text.startsWith(en("Starts Today ", "يبدأ اليوم "))) << later->badges().front().text.toStdString();
    shoot(QStringLiteral("manabir_live"));

    QTest::mouseClick(streaming->tapArea(), Qt::LeftButton);
    // The click launches the opening without waiting for it, so the address may arrive a little
    // later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    // The whole list is compared, which also proves that one click opens one address and that the
    // query part is kept.
    EXPECT_EQ(opened, QStringList{"https://www.youtube.com/watch?v=abc"});

    // The announcements shelf, then the empty course shelf, which stays chosen.
    QTest::mouseClick(shelves->segment(2), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(screen->cardIds(), QStringList{"n1"});
    shoot(QStringLiteral("manabir_notices"));
    {
        // The notice's header, its start line and its address as the card shows them.
        QWidget* notice = nullptr;
        for (QWidget* card : screen->findChildren<QWidget*>(QStringLiteral("manabirNoticeCard")))
            if (card->isVisible())
                notice = card;
        ASSERT_NE(notice, nullptr);
        QWidget* badge = notice->findChild<QWidget*>(QStringLiteral("manabirNoticeBadge"));
        ASSERT_TRUE(badge && badge->isVisible());
        const ZorvaIconView* loudspeaker = badge->findChild<ZorvaIconView*>();
        ASSERT_NE(loudspeaker, nullptr);
        EXPECT_EQ(loudspeaker->name(), QStringLiteral("campaign"));
        // The card is rendered to an image so that the badge's painted shape can be checked, not
        // just its presence.
        const QImage card = notice->grab().toImage();
        // Takes a point in the badge's coordinates and reads the pixel at that place on the card.
        const auto at = [&](QPoint inBadge) { return card.pixelColor(badge->mapTo(notice, inBadge)); };
        // Three pixels to the left of the badge, outside its circle, for the colour of the bare
        // card.
        const QColor surface = at(QPoint(-3, badge->height() / 2));
        // In a badge 40 wide this is the point (20, 2), 18 from the centre and so just inside the
        // radius of 20.
        EXPECT_NE(at(QPoint(badge->width() / 2, 2)), surface) << "the badge is filled up to its rim";
        // The point (1, 1) is about 27 from the centre, well outside the radius, so the card must
        // show through.
        EXPECT_EQ(at(QPoint(1, 1)), surface) << "and round: its corners are the card's";
        const auto* starts = notice->findChild<ZorvaText*>(QStringLiteral("manabirNoticeStarts"));
        const auto* event = notice->findChild<ZorvaIconView*>(QStringLiteral("manabirNoticeStartsIcon"));
        ASSERT_TRUE(starts && event);
        EXPECT_EQ(event->name(), QStringLiteral("event"));
        EXPECT_TRUE(starts->text().startsWith(en("Starts ", "يبدأ ")));
        EXPECT_EQ(starts->textStyle().weight, std::optional<int>(QFont::Bold));
        // Both positions are mapped to the card, because the comparison needs one common origin.
        const int iconX = event->mapTo(notice, QPoint(0, 0)).x();
        const int textX = starts->mapTo(notice, QPoint(0, 0)).x();
        EXPECT_TRUE(rtl() ? iconX > textX : iconX < textX) << "the icon comes first";
        const auto* host = notice->findChild<ZorvaText*>(QStringLiteral("manabirNoticeHost"));
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->text(), QChar(0x2066) + QStringLiteral("courses.example") + QChar(0x2069));
    }
    QTest::mouseClick(shelves->segment(0), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(screen->cardIds().isEmpty());
    bool saysEmpty = false;
    // Requires the text to be visible, so a leftover or hidden label cannot satisfy the check.
    for (ZorvaText* text : screen->findChildren<ZorvaText*>())
        saysEmpty = saysEmpty || (text->isVisible() && text->text() == en("No courses yet", "لا دورات بعد"));
    EXPECT_TRUE(saysEmpty);
    // Loads the same document again. Live still has items and would be picked if the choice were
    // lost, so staying on the empty course shelf shows that it was kept.
    test::wait(screen->feed().load());
    test::settle();
    EXPECT_EQ(screen->shownShelf(), ManabirKind::course) << "the choice survives a reload";
}

TEST_P(ManabirScreenTest, PicturesFoldingTextsAndTheMasonryGrid)
{
    // One JPEG is served under all three names, so the different frame shapes below come from the
    // aspects in the feed and not from the image.
    const QByteArray jpeg = test::feedJpegBytes();
    ASSERT_FALSE(jpeg.isEmpty());
    const QString tall = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString wide = QStringLiteral("fedcba9876543210fedcba9876543210");
    const QString video = QStringLiteral("abcDEF_-123");
    QString longBody;
    // Long enough to exceed the folded height. It ends in a space that the reader trims, hence the
    // comparisons with the trimmed text.
    for (int i = 0; i < 60; ++i)
        longBody += QStringLiteral("Placeholder words of a long announcement. ");
    // The live lesson makes that shelf open first and exercises a video thumbnail. The notices
    // cover a tall picture with a long text, a wide picture, and no picture.
    Json items = Json::array({
        manabirJson("l1", "live", {{"picture", video.toStdString()}}),
        manabirJson("n1", "notice", {{"body", longBody.toStdString()}, {"picture", tall.toStdString()}, {"pictureAspect", 0.5}}),
        manabirJson("n2", "notice", {{"body", "Placeholder body"}, {"picture", wide.toStdString()}, {"pictureAspect", 1.5}}),
        manabirJson("n3", "notice", {{"body", "Placeholder body"}}),
    });
    const QByteArray document = jsonBytes(Json{{"version", 1}, {"feed", "manabir"}, {"generatedAt", "2026-03-01"}, {"items", items}});
    server.route("/feeds/manabir.json", [document](const test::HttpRequest&) { return test::HttpResponse::json(document); });
    for (const QString& name : {tall, wide, video})
        server.route("/feeds/thumbs/" + name.toUtf8() + ".jpg",
                     [jpeg](const test::HttpRequest&) { return test::HttpResponse::text(200, jpeg, "image/jpeg"); });
    HttpFeedClient client(server.url(QStringLiteral("/")), dir.path(QStringLiteral("feeds")), test::directClient);
    auto* screen = new ManabirScreen(client, clock);
    showInWindow(screen, {}, QSize(1000, 900));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->feed().last().has_value(); }));
    test::settle();
    ASSERT_EQ(screen->shownShelf(), ManabirKind::live);
    auto* card = screen->findChild<VideoCard*>(QStringLiteral("manabirVideoCard"));
    ASSERT_NE(card, nullptr);
    // The image arrives by a request of its own after the feed, so it gets a longer wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->showsThumbnail(); }, 10000)) << "the thumbnail came from the feed";

    QTest::mouseClick(screen->shelves()->segment(2), Qt::LeftButton);
    test::settle();
    auto* grid = screen->findChild<ManabirMasonry*>();
    ASSERT_NE(grid, nullptr);
    QList<ManabirNoticePicture*> pictures = grid->findChildren<ManabirNoticePicture*>();
    // Three notices but two pictures: a notice without one gets no frame.
    ASSERT_EQ(pictures.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures[0]->hasPicture() && pictures[1]->hasPicture(); }, 10000));
    test::settle();
    // Tells the two apart by shape, so the test does not depend on the order in which they are
    // found.
    ManabirNoticePicture* framed = pictures[0]->frameAspect() < 1 ? pictures[0] : pictures[1];
    ManabirNoticePicture* filled = framed == pictures[0] ? pictures[1] : pictures[0];
    // The feed said 0.5, but the frame stops at 0.8, so the picture is letterboxed inside it. The
    // one at 1.5 keeps its own shape and fills its frame.
    EXPECT_DOUBLE_EQ(framed->frameAspect(), 0.8);
    EXPECT_TRUE(framed->letterboxed());
    EXPECT_DOUBLE_EQ(filled->frameAspect(), 1.5);
    EXPECT_FALSE(filled->letterboxed());
    // Width and height are whole pixels, so the ratio can only be close to 0.8.
    EXPECT_NEAR(double(framed->width()) / framed->height(), 0.8, 0.02);

    // Two columns of 380 at most: the third card goes under the shorter of the first two.
    ASSERT_EQ(grid->columns(), videoGridColumns(grid->width(), manabir_ui::kNoticeWidth));
    // The checks on positions below make sense only with exactly two columns, so a different count
    // ends the test here.
    ASSERT_EQ(grid->columns(), 2);
    QList<QWidget*> cards;
    // The indexes used below take the children to be listed in shelf order: n1, n2, n3.
    for (QWidget* child : grid->findChildren<QWidget*>(QStringLiteral("manabirNoticeCard"), Qt::FindDirectChildrenOnly))
        cards << child;
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->y(), 0);
    EXPECT_EQ(cards[1]->y(), 0);
    EXPECT_NE(cards[0]->x(), cards[1]->x());
    // At equal heights the first column is expected to take the next card.
    QWidget* shorter = cards[0]->height() <= cards[1]->height() ? cards[0] : cards[1];
    EXPECT_EQ(cards[2]->x(), shorter->x());
    // QRect::bottom is the last row inside the rectangle, hence the extra 1: a card 300 high at y
    // 0 has its bottom at 299, and the next one starts at 300 plus the gap.
    EXPECT_EQ(cards[2]->y(), shorter->geometry().bottom() + 1 + ManabirMasonry::kGap);
    EXPECT_EQ(cards[0]->x() < cards[1]->x(), !rtl()) << "the first column is at the start edge";

    // Only the long text folds, and the button unfolds it.
    QList<ManabirFoldingText*> folding = grid->findChildren<ManabirFoldingText*>();
    ASSERT_EQ(folding.size(), 3);
    ManabirFoldingText* longText = nullptr;
    // A text short enough to show whole has no toggle at all, rather than a hidden or disabled
    // one.
    for (ManabirFoldingText* text : folding) {
        if (text->text()->toPlainText() == longBody.trimmed())
            longText = text;
        else
            EXPECT_EQ(text->toggle(), nullptr);
    }
    ASSERT_NE(longText, nullptr);
    ASSERT_NE(longText->toggle(), nullptr);
    EXPECT_EQ(longText->toggle()->text(), en("Read more", "المزيد"));
    ZorvaSelectableText* body = longText->text();
    // Lines are counted at the width the text really has, since wrapping depends on it.
    const int lines = body->lineCountAt(body->viewport()->width());
    // Guards the test itself: with too few lines nothing would fold and the height ratio below
    // would prove nothing.
    ASSERT_GT(lines, manabir_ui::kFoldedLines);
    EXPECT_FALSE(body->verticalScrollBar()->isVisible()) << "a fold hides the rest, it does not scroll";
    shoot(QStringLiteral("manabir_pictures"));
    // Has to be read before the click, which changes the height. With 50 lines, for instance, the
    // folded text should be a tenth as high as the unfolded one.
    const int foldedHeight = body->height();
    longText->toggle()->click();
    test::settle();
    EXPECT_FALSE(longText->isFolded());
    EXPECT_EQ(longText->toggle()->text(), en("Show less", "أقلّ"));
    // Lines of one height: five of them fold, all of them unfold.
    EXPECT_NEAR(double(foldedHeight) / body->height(), double(manabir_ui::kFoldedLines) / lines, 0.02);
    EXPECT_EQ(body->verticalScrollBar()->maximum(), 0) << "unfolded, the whole text is shown";

    // The body is the user's to select and copy, as a text on the card.
    QGuiApplication::clipboard()->clear();
    // The click puts the keyboard focus in the text, which selecting all and copying rely on. The
    // clipboard was cleared first, so an older copy cannot pass for this one.
    QTest::mouseClick(body->viewport(), Qt::LeftButton, {}, body->viewport()->rect().center());
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), longBody.trimmed());
    shoot(QStringLiteral("manabir_unfolded_selected"));

    // The enlarge window shows the same picture and closes by its button.
    EXPECT_EQ(framed->accessibleName(), en("Announcement picture", "صورة الإعلان"));
    EXPECT_EQ(framed->toolTip(), en("Enlarge the picture", "تكبير الصورة"));
    framed->click();
    test::settle();
    // Counts the dialogs over the test's window: one after the click, and none again once the
    // close button is pressed.
    QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* viewer = qobject_cast<ManabirPictureViewer*>(open.front()->content());
    ASSERT_NE(viewer, nullptr);
    // Asks for far more than is allowed; the viewer stops at 4.
    viewer->setZoom(9);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 4.0);
    shoot(QStringLiteral("manabir_enlarged"));
    QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(ZorvaDialog::openOver(window.get()).isEmpty());
}

// The TEST_P bodies above run only through this line, once for each layout direction. The branches
// on rtl() cover the mirrored positions.
ZORVA_IN_BOTH_DIRECTIONS(ManabirScreenTest);

} // namespace
} // namespace zorva
