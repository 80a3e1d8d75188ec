// The deck screen as the user meets it, in both directions: the load failure, the
// counter's phrases, the strip, moving with the buttons and keys, both views,
// and what an English interface adds to a card.

#include "features/adhkar/adhkar_screen.h"
#include "features/adhkar/adhkar_journal.h"
#include "features/adhkar/adhkar_test_pack.h"
#include "features/adhkar/adhkar_widgets.h"
#include "features/donation/donation_card.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "support/shown_colour.h"
#include "support/window_screen_test.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/ui/arabic_prose.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include "base_ui/zorva_dialog.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include "content/download/download_source.h"
#include "features/content_status/content_missing.h"
#include "l10n/app_localizations.h"

#include <QClipboard>
#include <cmath>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QApplication>
#include <QWheelEvent>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::adhkarFile;

// Dhikr "a" carries a repeat of 3 and the optional texts the cards and the copied text are checked
// against. "b" and "c" have no repeat, which the deck takes as once, so a single count finishes
// either of them.
const char* kScreenSet = R"({"items": [
  {"id": "a", "text": "نص تجريبي أول", "repeat": 3, "label": "عنوان تجريبي", "transliteration": "placeholder a",
   "translation": "base translation", "note": "ملاحظة تجريبية", "source": "مصدر تجريبي"},
  {"id": "b", "text": "نص تجريبي ثان", "virtue": "فضل تجريبي ﴿نص مقتبس﴾"},
  {"id": "c", "text": "نص تجريبي ثالث"}
]})";
// The English overlay covers "a" alone and gives it just a label and a note. Its translation and
// source still come from the base set, and "b" and "c" have no overlay, so an English run also
// shows what happens without one.
const char* kScreenEnglish = R"({"items": {"a": {"label": "Placeholder title", "note": "Placeholder note"}}})";
// The key is the set file's name without its suffix, then the dhikr's id. The journal key checked
// further down, "adhkar_evening/a", has the same form.
const char* kScreenMarkup = R"({"cards": {"adhkar_evening/c": [{"say": "سطر تمهيدي"},
  {"surah": 112, "ayah": 1, "text": "نص آية تجريبي"}, {"surah": 112, "ayah": 2, "text": "نص آية تجريبي آخر"}]}})";

// Holds what a deck needs besides the screen: a pack with one set, clocks that the tests move by
// hand, and lists that record the deck's callbacks. Each test runs once per reading direction, and
// rtl() and en() pick the expected side or text for that run.
class AdhkarScreenTest : public test::WindowScreenTest, protected test::AdhkarDeckServices {
protected:
    AdhkarScreenTest() : AdhkarDeckServices(QDateTime(QDate(2026, 3, 4), QTime(18, 0))) {}
    // Installs the evening set with its overlay and markup before a deck opens. Set ids and file
    // names differ: the tests open "evening_prayers", and its cards come from adhkar_evening.json.
    // Other sets stay uninstalled until a test brings them.
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        pack.install({adhkarFile(QStringLiteral("library/adhkar_evening.json"), kScreenSet),
                      adhkarFile(QStringLiteral("library/adhkar/adhkar_evening.en.json"), kScreenEnglish),
                      adhkarFile(QStringLiteral("library/adhkar_quran.json"), kScreenMarkup)});
    }
    void TearDown() override
    {
        WindowScreenTest::TearDown();
        // The audio map's cache is static and would outlive the test, so it is dropped here as
        // well as at the start of open().
        AdhkarAudioMap::forgetCache();
    }

    // Opens a deck on the fixture's services and returns it once pending work has run, so a test
    // can read items and cards on the next line. The services point into the fixture. The surahs
    // field stays unset, and so does the journal unless the test passes one; resolved() is there
    // to fill such gaps.
    AdhkarDeckScreen* open(const QString& setId, bool listView = false, DhikrJournal* journal = nullptr)
    {
        AdhkarAudioMap::forgetCache();
        AdhkarDeckScreen::Services services;
        services.root = &pack.root();
        services.clock = &clock;
        services.nudge = &nudge;
        // Each call makes a new fake backend, but they share the one playback clock, so a test
        // would move playback time in a single place.
        services.makeBackend = [this] {
            return std::unique_ptr<mushafcore::MediaBackend>(
                std::make_unique<mushafcore::testing::FakeMediaBackend>(playback));
        };
        services.sleepTimer = &sleepTimer;
        services.alertFocus = &focus;
        services.saidOne = [] {};
        services.setCompleted = [this](const QString& set) { completed.append(set); };
        services.listView = listView;
        services.journal = journal;
        // The co_return is what makes this lambda a coroutine. QCoro tasks start running at the
        // call, so the choice is in the kept list even before the deck awaits the task.
        services.keepListView = [this](bool list) -> QCoro::Task<> {
            kept.append(list);
            co_return;
        };
        // Stands in for the save dialog. It records the suggested name even when the answer is a
        // cancel, and reads pdfPlace at the moment of the call, so a test sets the place before it
        // chooses a PDF.
        services.pickPdfLocation = [this](QWidget*, QString suggested) -> QCoro::Task<std::optional<QString>> {
            suggestedNames.append(suggested);
            co_return pdfPlace;
        };
        auto* screen = new AdhkarDeckScreen(AdhkarDeckSpec::forSet(setId), services);
        showInWindow(screen);
        test::settle();
        return screen;
    }
    static QString counterLabel(const DhikrCard* card) { return card->counter()->label(); }
    // Sends the key straight to the target, whichever widget has the focus. With repeat set the
    // event reports itself as an auto-repeat, as a held key does.
    void press(QWidget* target, int key, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(target, &event);
        test::settle();
    }
    // Takes the picture in both palettes, the second with "_dark" added to its name. The theme
    // belongs to the whole application, so the Zorva palette is put back at the end; otherwise
    // later pictures and colour checks would run in the dark one.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    test::AdhkarPackRoot pack;
    mushafcore::testing::ManualPlaybackClock playback;
    // Set ids in the order the deck reported them complete; a set reported twice would appear
    // twice.
    QStringList completed;
    QList<bool> kept;
    // One entry per save dialog asked for, in order, so the first PDF export is at index 0 and the
    // second at index 1.
    QStringList suggestedNames;
    // The answer the save dialog gives. No value means the user cancelled.
    std::optional<QString> pdfPlace;
};

// A set whose file no pack brings says it is not installed and offers the pack,
// never a retry; once a pack brings it the deck shows without another click. A
// file that is there but cannot be read is the failure a retry can mend.
TEST_P(AdhkarScreenTest, NotInstalledIsToldApartFromUnreadable)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("sleep_supplication"));
    auto* missing = screen->findChild<ContentNotInstalledView*>(QStringLiteral("contentNotInstalled"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isVisibleTo(screen));
    EXPECT_TRUE(missing->messageText()->text().contains(AppLocalizations::of().adhkarSetName(u"sleep_supplication"_qs)));
    EXPECT_TRUE(missing->installButton()->isVisibleTo(screen));
    // The download button has to exist exactly when a download source is configured, so the check
    // holds for builds with and without one.
    EXPECT_EQ(missing->downloadButton() != nullptr, !DownloadSource::root().isEmpty());
    EXPECT_FALSE(screen->findChild<ZorvaMessage*>(QStringLiteral("adhkarLoadFailed"))->isVisibleTo(screen));
    // The not-installed view is a view of its own and does not count as a shown message, so this
    // stays empty while the view is visible.
    EXPECT_EQ(screen->shownMessage(), QString());
    EXPECT_FALSE(screen->viewToggle()->isVisibleTo(screen));
    EXPECT_FALSE(nudge.pending()) << "no progress for an empty deck";
    shootBoth(QStringLiteral("adhkar_not_installed"));

    // The open deck has to notice the new pack by itself: nothing is clicked between this install
    // and the checks. The file holds the same three dhikrs as the evening set, hence the count of
    // 3.
    pack.install({adhkarFile(QStringLiteral("library/adhkar_sleep.json"), kScreenSet)});
    test::settle();
    EXPECT_EQ(screen->deck().items().size(), 3);
    EXPECT_TRUE(screen->viewToggle()->isVisibleTo(screen));

    // The file exists but does not parse, which must lead to the failure message with its retry
    // and not to the offer of a pack.
    pack.install({{QStringLiteral("library/adhkar_waking.json"), QByteArray("not json")}});
    AdhkarDeckScreen* broken = open(QStringLiteral("waking_prayers"));
    EXPECT_EQ(broken->shownMessage(), en("Could not load the adhkar", "تعذّر تحميل الأذكار"));
    const auto* retry = broken->findChild<ZorvaMessage*>(QStringLiteral("adhkarLoadFailed"))->actionButton();
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisibleTo(broken));
    // After a failed read the not-installed view must not exist at all; a hidden one would fail
    // this check too.
    EXPECT_EQ(broken->findChild<ContentNotInstalledView*>(), nullptr);
    shootBoth(QStringLiteral("adhkar_failed"));
}

TEST_P(AdhkarScreenTest, TheCardsViewCountsMovesAndFinishes)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"));
    AdhkarDeck& deck = screen->deck();
    ASSERT_EQ(deck.items().size(), 3);
    const AdhkarProgressStrip* strip = screen->strip();
    EXPECT_EQ(strip->positionText()->text(), en("Card 1 of 3", "البطاقة ١ من ٣"));
    EXPECT_EQ(strip->doneText()->text(), en("0 of 3", "٠ من ٣"));
    EXPECT_FALSE(strip->restartButton()->isEnabled());
    EXPECT_FALSE(strip->playAllButton()->isVisibleTo(screen)) << "nothing playable";
    EXPECT_FALSE(screen->previousButton()->isEnabled());
    EXPECT_TRUE(screen->nextButton()->isEnabled());
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(counterLabel(screen->cards()[0]), en("3 times", "3 مرات")) << "ASCII digits before the first count";

    // English adds the transliteration and translation and takes the overlay's texts.
    const QStringList texts = screen->cards()[0]->shownTexts();
    // Both texts are for English readers, so the same card must leave them out when the interface
    // is Arabic.
    EXPECT_EQ(texts.contains(QStringLiteral("placeholder a")), !rtl());
    EXPECT_EQ(texts.contains(QStringLiteral("base translation")), !rtl());
    EXPECT_TRUE(texts.contains(en("Placeholder note", "ملاحظة تجريبية")));
    // The dhikr's text at a line height of 1.9, the transliteration in italics.
    auto* prose = screen->cards()[0]->findChild<mushafcore::ArabicProse*>(QStringLiteral("adhkarText"));
    ASSERT_NE(prose, nullptr);
    const double headlineSize = ZorvaScheme::of(*prose).text(ZorvaTextRole::HeadlineSmall).size;
    // At a width of 4000 the text fits on one line, so the height is a single line's height
    // rounded up. A font size of 24, for example, gives 24 × 1.9 = 45.6, so 46.
    EXPECT_EQ(prose->heightForWidth(4000), int(std::ceil(headlineSize * 1.9))) << "one line";
    if (!rtl()) {
        auto* transliteration = screen->cards()[0]->findChild<ZorvaText*>(QStringLiteral("adhkarTransliteration"));
        ASSERT_NE(transliteration, nullptr);
        EXPECT_TRUE(transliteration->textStyle().italic);
    }
    shootBoth(QStringLiteral("adhkar_cards"));
    // The compact donation row at the deck's foot; Space still counts on the deck.
    auto* donation = screen->findChild<DonationCard*>();
    ASSERT_NE(donation, nullptr);
    EXPECT_TRUE(donation->isCompact() && donation->isVisible());
    // If the row could take the focus, a click on it would draw the Space key away from the deck.
    EXPECT_EQ(donation->focusPolicy(), Qt::NoFocus);
    // The row must start at or below the focus area's lower edge. If that area ends at y = 600, a
    // row at 600 passes and one at 599 overlaps and fails.
    EXPECT_GT(donation->mapTo(screen, QPoint(0, 0)).y(), screen->focusArea()->mapTo(screen, QPoint(0, screen->focusArea()->height())).y() - 1);

    // Space counts; a held key's repeats do not.
    press(screen->focusArea(), Qt::Key_Space);
    press(screen->focusArea(), Qt::Key_Space, true);
    // Two key events arrived but the second was an auto-repeat, so the count is 1. The label then
    // shows what is left, 3 - 1 = 2.
    EXPECT_EQ(deck.countOf(0), 1);
    EXPECT_EQ(counterLabel(screen->cards()[0]), en("2", "٢"));
    EXPECT_TRUE(strip->restartButton()->isEnabled());
    // The second count comes from the counter's button and the third from a click on the card's
    // own surface. The card is fetched again for each click because a count can replace it.
    QTest::mouseClick(screen->cards()[0]->counter()->button(), Qt::LeftButton);
    QTest::mouseClick(screen->cards()[0], Qt::LeftButton, {}, QPoint(30, 30));
    test::settle();
    EXPECT_EQ(deck.countOf(0), 3);
    EXPECT_EQ(counterLabel(screen->cards()[0]), en("Done", "تمّ"));
    // The last count moves the deck on without a key: first the advance delay passes, then the
    // turn. The time is advanced in two steps so that the turn can begin before its own duration
    // is counted.
    clock.advanceAndSettle(AdhkarDeck::kAdvanceDelay);
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 1);
    EXPECT_EQ(counterLabel(screen->cards()[0]), en("Once", "مرة واحدة"));

    // The arrow that points the way the text reads goes forward.
    press(screen->focusArea(), rtl() ? Qt::Key_Left : Qt::Key_Right);
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 2);
    // The third card is the last, and the deck does not wrap round to the first.
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    shootBoth(QStringLiteral("adhkar_quran_card"));
    press(screen->focusArea(), Qt::Key_Space);
    // Finishing the last card reports the set complete although "b" was skipped. The strip still
    // counts honestly: "a" and "c" are done, so 2 of 3.
    EXPECT_EQ(completed, QStringList{QStringLiteral("evening_prayers")});
    EXPECT_EQ(strip->doneText()->text(), en("2 of 3", "٢ من ٣"));

    QTest::mouseClick(screen->previousButton(), Qt::LeftButton);
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    // One count finishes "b", the card that was passed over, and only now does the strip say that
    // everything is said.
    press(screen->focusArea(), Qt::Key_Space);
    EXPECT_EQ(strip->doneText()->text(), en("All said", "تمّت الأذكار"));
}

TEST_P(AdhkarScreenTest, TheListViewCountsAnyRowAndFadesDoneRows)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"), true);
    AdhkarDeck& deck = screen->deck();
    ASSERT_EQ(screen->cards().size(), 3);
    // A click on a row does two things: it makes the row current and counts it. Row 1 needs a
    // single count, so it is done after this click but stays fully opaque while it is current.
    QTest::mouseClick(screen->cards()[1], Qt::LeftButton, {}, QPoint(30, 30));
    test::settle();
    EXPECT_EQ(deck.current(), 1);
    EXPECT_EQ(deck.countOf(1), 1);
    QTest::mouseClick(screen->cards()[2], Qt::LeftButton, {}, QPoint(30, 30));
    test::settle();
    EXPECT_EQ(deck.current(), 2);
    // The row left behind done fades over its time rather than at once.
    EXPECT_DOUBLE_EQ(screen->cards()[1]->shownOpacity(), 1.0);
    // Half of 180 ms is 90 ms. The opacity runs from 1.0 down to 0.6, and the two checks below
    // want it between 0.7 and 0.9, clearly away from both ends.
    ZorvaAnimationController::advanceClock(adhkar_ui::kFadeMs / 2);
    EXPECT_GT(screen->cards()[1]->shownOpacity(), adhkar_ui::kDoneOpacity + 0.1);
    EXPECT_LT(screen->cards()[1]->shownOpacity(), 1.0 - 0.1);
    // Samples the painted colour near the card's top edge, to be compared after the fade. The
    // opacity value alone would not prove that the screen changes with it.
    const QColor halfway = test::shownColour(screen->cards()[1], QPoint(screen->cards()[1]->width() / 2, 1));
    shoot(QStringLiteral("adhkar_list_fading"));
    // Another 90 + 20 ms makes 200 ms in all, past the 180 ms of the fade, so the final value must
    // be exact.
    ZorvaAnimationController::advanceClock(adhkar_ui::kFadeMs / 2 + 20);
    EXPECT_DOUBLE_EQ(screen->cards()[1]->shownOpacity(), adhkar_ui::kDoneOpacity);
    EXPECT_NE(test::shownColour(screen->cards()[1], QPoint(screen->cards()[1]->width() / 2, 1)), halfway)
        << "what is seen changes on through the fade";
    EXPECT_DOUBLE_EQ(screen->cards()[2]->shownOpacity(), 1.0) << "done but current";
    EXPECT_DOUBLE_EQ(screen->cards()[0]->shownOpacity(), 1.0);

    // The down arrow goes forward in both directions; up goes back.
    press(screen->focusArea(), Qt::Key_Up);
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    EXPECT_EQ(deck.current(), 1);
    shootBoth(QStringLiteral("adhkar_list"));

    QTest::mouseClick(screen->viewToggle(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(deck.listView());
    // Exactly one entry: the switch is passed on to be kept once, and opening the deck in the list
    // view did not itself count as a choice.
    EXPECT_EQ(kept, QList<bool>{false});
    ASSERT_EQ(screen->cards().size(), 1);
    EXPECT_EQ(screen->cards()[0]->props().dhikr.id, QStringLiteral("b")) << "the view switch keeps the position";
}

TEST_P(AdhkarScreenTest, AMoveSlidesTheNextCardInAndScrollsTheListOnAnEaseOutCurve)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"));
    AdhkarDeck& deck = screen->deck();
    ASSERT_EQ(deck.items().size(), 3);
    auto* slide = screen->findChild<QWidget*>(QStringLiteral("adhkarPageSlide"));
    ASSERT_NE(slide, nullptr);
    // Where the card stands in the page area that holds it.
    const auto cardX = [&] {
        QWidget* card = screen->cards()[0];
        QWidget* area = card->parentWidget();
        while (area && area->objectName() != QStringLiteral("adhkarPageSlide"))
            area = area->parentWidget();
        // The position is measured against the slide area, since the card's direct parent may
        // travel with it. If no such ancestor is found, the result is a number no check would
        // accept.
        return area ? card->mapTo(area, QPoint(0, 0)).x() : -100000;
    };
    const int rest = cardX();
    const int width = slide->width();

    // The animation clock is not moved after this click, so the checks that follow see the first
    // frame of the slide. The deck's current index has already changed by then.
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(deck.current(), 1);
    // Forward comes in from the side the reading goes to: the right in English, the left in Arabic.
    const int side = rtl() ? -1 : 1;
    EXPECT_EQ(cardX(), rest + side * width) << "the new card starts beside the old one";
    // A quarter of the time in, an ease-out curve has gone more than half the way (1 - 0.75³).
    ZorvaAnimationController::advanceClock(int(AdhkarDeck::kTurnDuration.count()) / 4);
    // The share of the way covered. Dividing by the signed width makes it the same in both
    // directions. At a quarter of the time it should be near 1 - 0.421875 = 0.578, where a linear
    // move would give 0.25.
    const double gone = 1 - double(cardX() - rest) / (side * width);
    EXPECT_GT(gone, 0.5) << cardX();
    EXPECT_LT(gone, 0.65) << cardX();
    shoot(QStringLiteral("adhkar_card_sliding"));
    // The card it leaves slides out the other side: a fifth of the way in from
    // that edge, the old card's face still shows above the empty page below it.
    {
        QWidget* area = screen->cards()[0]->parentWidget();
        while (area->objectName() != QStringLiteral("adhkarPageSlide"))
            area = area->parentWidget();
        const QImage seen = area->grab().toImage();
        // With about 0.58 of the way gone, the old page still covers some 0.42 of the width on the
        // side it leaves by. A fifth in from that edge therefore lies on it: x = 0.2 of the width
        // in English, 0.8 in Arabic.
        const int x = rtl() ? area->width() * 4 / 5 : area->width() / 5;
        EXPECT_NE(seen.pixelColor(x, 30), seen.pixelColor(x, seen.height() - 4));
    }
    // A full turn on top of the quarter already passed goes beyond the end, so the card must rest
    // exactly where the first one did.
    ZorvaAnimationController::advanceClock(int(AdhkarDeck::kTurnDuration.count()));
    EXPECT_EQ(cardX(), rest);
    // The deck times its turn on its own clock and the slide runs on the animation clock. Both
    // have to be moved before the next button press finds the earlier move finished.
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);

    // Back, with motion reduced: the card is in place at once.
    Motion::instance().setReduceMotion(true);
    QTest::mouseClick(screen->previousButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(deck.current(), 0);
    EXPECT_EQ(cardX(), rest);
    clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    // The motion setting is shared by the whole process. Left on, it would make the list scroll
    // below jump at once, and it would reach the tests that run afterwards.
    Motion::instance().setReduceMotion(false);

    // In the list, a move scrolls the new row to a fifth of the way down on the same curve.
    QTest::mouseClick(screen->viewToggle(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(deck.listView());
    auto* list = screen->findChild<QScrollArea*>(QStringLiteral("adhkarList"));
    ASSERT_NE(list, nullptr);
    const int start = list->verticalScrollBar()->value();
    press(screen->focusArea(), Qt::Key_Down);
    EXPECT_EQ(deck.current(), 1);
    // A move can rebuild the view, so the list is looked up again and not reused from before the
    // key press.
    list = screen->findChild<QScrollArea*>(QStringLiteral("adhkarList"));
    const int top = screen->cards()[1]->mapTo(list->widget(), QPoint(0, 0)).y();
    // A fifth of the viewport is left above the row, and the result is kept within the scroll
    // range. With a viewport of 500 and a row at 600 the target is 600 - 100 = 500, or the bar's
    // maximum if that is smaller.
    const int target = std::min(list->verticalScrollBar()->maximum(),
                                std::max(0, top - int(list->viewport()->height() * adhkar_ui::kRevealAt)));
    // The scroll bar moves in whole pixels, so a very short scroll could miss the range checked
    // below through rounding alone.
    ASSERT_GT(target - start, 40) << "the list has room to scroll";
    EXPECT_EQ(list->verticalScrollBar()->value(), start);
    ZorvaAnimationController::advanceClock(int(AdhkarDeck::kTurnDuration.count()) / 4);
    const double scrolled = double(list->verticalScrollBar()->value() - start) / (target - start);
    EXPECT_GT(scrolled, 0.5);
    EXPECT_LT(scrolled, 0.65);
    ZorvaAnimationController::advanceClock(int(AdhkarDeck::kTurnDuration.count()));
    EXPECT_EQ(list->verticalScrollBar()->value(), target);
}

// A dhikr longer than the page scrolls inside its card, and the counter below it
// stays where the user can press it; the page itself does not scroll.
TEST_P(AdhkarScreenTest, ALongDhikrScrollsInsideItsCardAboveItsControls)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"));
    // The low window is what makes the first dhikr too tall for the page. The check on the inner
    // scroll bar below confirms it, so the test cannot pass without anything to scroll.
    window->resize(760, 400);
    test::settle();
    ASSERT_EQ(screen->cards().size(), 1);
    DhikrCard* card = screen->cards()[0];
    auto* inner = card->findChild<QScrollArea*>(QStringLiteral("dhikrContentScroll"));
    ASSERT_NE(inner, nullptr);
    ASSERT_GT(inner->verticalScrollBar()->maximum(), 0) << "the first dhikr is longer than this page";
    auto* page = screen->findChild<QScrollArea*>(QStringLiteral("adhkarCards"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0) << "the page holds the card whole";
    // Visible here means wholly inside the page's viewport, not merely unhidden. On a failure it
    // also reports the card's height beside its natural height, which tells whether the card was
    // squeezed or pushed out.
    const auto counterShown = [&] {
        QWidget* counter = card->counter();
        const QRect inPage(counter->mapTo(page->viewport(), QPoint(0, 0)), counter->size());
        const bool shown = counter->isVisible() && page->viewport()->rect().contains(inPage);
        if (!shown)
            ADD_FAILURE() << "counter at " << inPage.y() << "+" << inPage.height() << " of " << page->viewport()->height()
                          << ", card " << card->height() << " of natural " << card->heightForWidth(card->width());
        return shown;
    };
    EXPECT_TRUE(counterShown());
    const QPoint counterAt = card->counter()->mapTo(window.get(), QPoint(0, 0));
    const QPoint at = inner->viewport()->rect().center();
    // An angle of 120 is one notch of a common wheel, so -240 is two notches towards the end of
    // the text.
    QWheelEvent wheel(at, inner->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event goes to the viewport because that is the widget under the pointer in a scroll
    // area.
    QApplication::sendEvent(inner->viewport(), &wheel);
    test::settle();
    EXPECT_GT(inner->verticalScrollBar()->value(), 0);
    EXPECT_EQ(card->counter()->mapTo(window.get(), QPoint(0, 0)), counterAt) << "the controls stay put";
    EXPECT_TRUE(counterShown());
    // A press on the counter still counts, and a tap on the text too, without taking the deck's keys.
    QTest::mouseClick(card->counter(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(screen->deck().countOf(0), 1);
    // Counting rebuilt the card: the text's area is the new card's.
    ASSERT_EQ(screen->cards().size(), 1);
    inner = screen->cards()[0]->findChild<QScrollArea*>(QStringLiteral("dhikrContentScroll"));
    ASSERT_NE(inner, nullptr);
    // The deck is given the focus first, so the last check would notice the click on the text
    // taking it away.
    screen->focusArea()->setFocus();
    QTest::mouseClick(inner->viewport(), Qt::LeftButton, {}, inner->viewport()->rect().center());
    test::settle();
    EXPECT_EQ(screen->deck().countOf(0), 2);
    EXPECT_NE(QApplication::focusWidget(), inner) << "the text's scroll area never takes the focus";
}

// Switching from the cards to the list shows the row of the dhikr that was on
// screen, where a move would put it, at once.
TEST_P(AdhkarScreenTest, SwitchingToTheListShowsTheCurrentRow)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"));
    AdhkarDeck& deck = screen->deck();
    ASSERT_EQ(deck.items().size(), 3);
    for (int move = 0; move < 2; ++move) {
        QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
        test::settle();
        // Each move needs the animation clock for the slide and the deck's clock for the turn; the
        // second press comes after both have run out.
        ZorvaAnimationController::advanceClock(int(AdhkarDeck::kTurnDuration.count()));
        clock.advanceAndSettle(AdhkarDeck::kTurnDuration);
    }
    ASSERT_EQ(deck.current(), 2);
    QTest::mouseClick(screen->viewToggle(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(deck.listView());
    auto* list = screen->findChild<QScrollArea*>(QStringLiteral("adhkarList"));
    ASSERT_NE(list, nullptr);
    const int top = screen->cards()[2]->mapTo(list->widget(), QPoint(0, 0)).y();
    // The same target as for a move within the list. The animation clock is not advanced after the
    // switch, so reaching it proves that the list jumped there and did not start to scroll.
    const int target = std::min(list->verticalScrollBar()->maximum(),
                                std::max(0, top - int(list->viewport()->height() * adhkar_ui::kRevealAt)));
    ASSERT_GT(target, 40) << "the list has room to scroll";
    EXPECT_EQ(list->verticalScrollBar()->value(), target);
}

// A journal that keeps saved keys in memory, fails when told to, and records where it was opened.
class MemoryDhikrJournal final : public DhikrJournal {
public:
    bool loaded() const override { return true; }
    bool isSaved(const QString& key) const override { return saved.contains(key); }
    QCoro::Task<> saveDhikr(QString, QString key, QString, QString, QString) override
    {
        // Throws before the key is stored, so a failed save leaves the saved set as it was.
        // Because this is a coroutine, the exception reaches the caller when the task is awaited,
        // not at the call.
        if (failing)
            throw std::runtime_error("disk full");
        saved.insert(key);
        // Announces the change after the set is updated, so that whoever reads isSaved in response
        // gets the new state.
        notifyChanged();
        co_return;
    }
    QCoro::Task<> unsaveDhikr(QString key) override
    {
        saved.remove(key);
        notifyChanged();
        co_return;
    }
    QCoro::Task<> openDuas(QWidget* context) override
    {
        // Records the widget it was asked to open over and shows nothing, which lets the test
        // check the context alone.
        openedOver.append(context);
        co_return;
    }

    QSet<QString> saved;
    // Read by saveDhikr alone; a removal succeeds even while this is set.
    bool failing = false;
    QList<QWidget*> openedOver;
};

TEST_P(AdhkarScreenTest, SavingToTheJournalOffersToOpenItAndRemovingDoesNot)
{
    MemoryDhikrJournal journal;
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"), false, &journal);
    ASSERT_EQ(screen->cards().size(), 1);
    // The same button saves and removes, depending on what the journal already holds. It is looked
    // up anew on each press, since the card may have been rebuilt after the last one.
    const auto toggle = [&] {
        auto* button = screen->cards()[0]->findChild<QAbstractButton*>(QStringLiteral("adhkarJournal"));
        EXPECT_TRUE(button);
        if (button)
            button->click();
        test::settle();
    };

    toggle();
    EXPECT_TRUE(journal.saved.contains(QStringLiteral("adhkar_evening/a")));
    ASSERT_EQ(window->actions.size(), 1);
    EXPECT_EQ(window->actions[0].first, en("Saved to My Journal", "حُفظ في دفتري الخاص"));
    EXPECT_EQ(window->actions[0].second.label, en("Open journal", "فتح الدفتر"));
    ASSERT_TRUE(window->actions[0].second.run);
    EXPECT_TRUE(journal.openedOver.isEmpty()) << "nothing opens before the button is pressed";
    window->actions[0].second.run();
    test::settle();
    EXPECT_EQ(journal.openedOver, QList<QWidget*>{window.get()}) << "no navigator here: over the deck's window";

    toggle();
    EXPECT_TRUE(journal.saved.isEmpty());
    EXPECT_EQ(window->notices.value(window->notices.size() - 1), en("Removed from My Journal", "أُزيل من دفتري الخاص"));
    EXPECT_EQ(window->actions.size(), 1) << "a removal offers nothing";

    // The dhikr was removed just above, so this press is a save again and runs into the failure.
    journal.failing = true;
    toggle();
    EXPECT_EQ(window->notices.value(window->notices.size() - 1),
              en("The change could not be saved. Try again.", "تعذّر حفظ التغيير. حاول مرة أخرى."));
    EXPECT_EQ(window->actions.size(), 1) << "a failed save offers nothing";
}

// Picks one choice of the share window that the deck's share button opened.
void chooseToShare(AdhkarDeckScreen* screen, const char* choice)
{
    static_cast<QAbstractButton*>(screen->shareButton())->click();
    test::settle();
    // Exactly one dialog may be open over the window, so a share window opened earlier has to be
    // dismissed before this helper is called. A failed check ends the helper, not the test that
    // called it.
    const QList<ZorvaDialog*> dialogs = ZorvaDialog::openOver(screen->window());
    ASSERT_EQ(dialogs.size(), 1);
    auto* button = dialogs[0]->findChild<QAbstractButton*>(QString::fromLatin1(choice));
    ASSERT_TRUE(button);
    button->click();
    test::settle();
}

TEST_P(AdhkarScreenTest, SharingCopiesTheSetAndSavesPdfs)
{
    AdhkarDeckScreen* screen = open(QStringLiteral("evening_prayers"));
    ASSERT_TRUE(screen->shareButton()->isVisibleTo(screen));
    static_cast<QAbstractButton*>(screen->shareButton())->click();
    test::settle();
    shootBoth(QStringLiteral("adhkar_share_window"));
    // This first window was opened for its picture only. Left open, it would be a second dialog
    // for chooseToShare to find.
    ZorvaDialog::openOver(screen->window()).value(0)->dismiss();
    test::settle();

    chooseToShare(screen, "adhkarShareCopy");
    const QString copied = QGuiApplication::clipboard()->text();
    const QString title = en("Evening Adhkar", "أذكار المساء");
    // The copy leaves out the note, the virtue, the transliteration and the marked-up lines of
    // "c". The line for the number of times appears for "a" alone, and the translation only in
    // English.
    const QString expected = rtl()
        ? title + QStringLiteral("\n\n• • •\n\nعنوان تجريبي\nنص تجريبي أول\n\nتُقال ٣ مرات\n\nمصدر تجريبي"
                                 "\n\n• • •\n\nنص تجريبي ثان\n\n• • •\n\nنص تجريبي ثالث")
        : title + QStringLiteral("\n\n• • •\n\nPlaceholder title\nنص تجريبي أول\n\nbase translation\n\nSaid 3 times"
                                 "\n\nمصدر تجريبي\n\n• • •\n\nنص تجريبي ثان\n\n• • •\n\nنص تجريبي ثالث");
    EXPECT_EQ(copied, expected);

    // The current dhikr without a label is named by its place; the path gets ".pdf".
    test::TempDir dir;
    pdfPlace = dir.path(QStringLiteral("saved"));
    screen->deck().select(1);
    test::settle();
    // The export ends with a notice, so the count taken here tells when it has finished. The loop
    // gives up after 400 rounds, which turns a stuck export into failed checks and not a hang.
    const qsizetype copiedNotices = window->notices.size();
    chooseToShare(screen, "adhkarShareCurrent");
    for (int round = 0; round < 400 && window->notices.size() == copiedNotices; ++round)
        test::drain();
    // Index 1 is the second dhikr, so the suggested name ends in 2, in the digits of the
    // interface's language.
    EXPECT_EQ(suggestedNames.value(0), title + en(" - 2", " - ٢") + QStringLiteral(".pdf"));
    EXPECT_TRUE(dir.read(QStringLiteral("saved.pdf")).startsWith("%PDF-"));
    // The end of the export must also bring the share button back, ready for another choice.
    EXPECT_FALSE(screen->exporting());
    EXPECT_TRUE(screen->shareButton()->isVisibleTo(screen));
    EXPECT_EQ(window->notices.value(window->notices.size() - 1),
              en("The adhkar were saved as a PDF", "حُفظت الأذكار ملفَّ PDF"));

    // A place that cannot be written tells so; a cancelled dialog says nothing.
    pdfPlace = dir.path(QStringLiteral("missing/and/a/file/under/it"));
    // An ordinary file now stands where the path needs a folder, so the PDF's folders cannot be
    // created, whatever rights the user running the test has.
    QFile blocker(dir.path(QStringLiteral("missing")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qsizetype savedNotices = window->notices.size();
    chooseToShare(screen, "adhkarShareSet");
    for (int round = 0; round < 400 && window->notices.size() == savedNotices; ++round)
        test::drain();
    EXPECT_EQ(suggestedNames.value(1), title + QStringLiteral(".pdf"));
    EXPECT_EQ(window->notices.value(window->notices.size() - 1),
              en("The file could not be saved. Choose another place and try again.",
                 "تعذّر حفظ الملف. اختر مكانًا آخر وحاول مرة أخرى."));
    const qsizetype before = window->notices.size();
    // With no value the picker answers as a cancelled dialog does, and the number of notices has
    // to stay the same.
    pdfPlace.reset();
    chooseToShare(screen, "adhkarShareSet");
    test::drain();
    EXPECT_EQ(window->notices.size(), before);
}

// Runs every test of the fixture from left to right and from right to left, with the direction in
// the test's name.
INSTANTIATE_TEST_SUITE_P(Directions, AdhkarScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
