// The children's hub, a child's page and the add/edit form over a real profile
// store in a temporary folder, in both directions.

#include "features/braem/braem_screens.h"

#include "base/async.h"
#include "features/braem/braem_store.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/pictures.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Runs the hub, the child page and the form as real widgets in a window and checks both what they
// show and what BraemStore reads back afterwards. Tests seed children with put(), open a screen
// through openHub() or openChild(), then click the widgets or start the screen's own tasks. The
// services are small fakes, except for the profile manager, which the screens and the checks
// share. Since the tasks run on the event loop, a test has to wait for a visible result before its
// next step.
class BraemScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        // put() takes the active profile's id without checking that there is one, so the profiles
        // are loaded before a test body runs.
        WindowScreenTest::SetUp();
        test::wait(profiles.load(&store));
    }
    void TearDown() override
    {
        // The screens hold a raw pointer to profiles and a callback that captures this fixture, so
        // the window goes first, while both still exist.
        window.reset();
        test::settle();
        WindowScreenTest::TearDown();
    }

    BraemServices services()
    {
        BraemServices s;
        s.profiles = &profiles;
        // Stands in for the mushaf: it records the id and ends at once, so a test can check which
        // child was opened for reading.
        s.read = [this](QWidget*, QString id) -> QCoro::Task<> {
            readFor.push_back(id);
            co_return;
        };
        // Only page 1 has a name; other pages give the empty string that BraemServices defines as
        // "no surah".
        s.surahOnPage = [](const QWidget*, int page) { return page == 1 ? u"Fixture surah 1"_qs : QString(); };
        // The number stays in Western digits in both languages, which is why the Arabic text
        // expected on the child page ends in "113" and not in Arabic-Indic digits.
        s.surahName = [](bool english, int surah) { return (english ? u"Fixture "_qs : u"سورة "_qs) + QString::number(surah); };
        return s;
    }

    // The hub at the root of a navigator, as the home screen pushes it.
    BraemScreen* openHub()
    {
        auto* navigator = new ZorvaNavigator;
        auto* hub = new BraemScreen(services());
        navigator->setHome(hub, u"braem"_qs);
        showInWindow(navigator, {}, QSize(900, 820));
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitFor([hub] { return !hub->loading(); }, 5000));
        test::settle();
        return hub;
    }

    // Shows the page by itself, without a navigator. Tests that need to go back to the hub open
    // the page through the hub instead.
    BraemChildScreen* openChild(const QString& id)
    {
        auto* screen = new BraemChildScreen(services(), id);
        showInWindow(screen, {}, QSize(900, 1300));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 5000));
        test::settle();
        return screen;
    }

    // Reads the stored list, appends the child and writes the whole section back. This bypasses
    // the form, so the id, stars and badges stay exactly as the test set them. Nothing checks for
    // a duplicate id, so each call in a test needs its own.
    BraemChild put(BraemChild child)
    {
        Json list = Json::array();
        for (const BraemChild& stored : test::wait(BraemStore::list(profiles)))
            list.push_back(stored.toJson());
        list.push_back(child.toJson());
        test::wait(profiles.writeToolData(profiles.activeId().value(), BraemStore::kSection, Json{{"children", list}}));
        return child;
    }

    // The fixed id makes widget names predictable, such as "braemChild-r". jumpReviewed is set so
    // that the page does not open its question over the test; the jump test turns it off again.
    static BraemChild child(const char* id, BraemTrack track)
    {
        BraemChild c;
        c.id = QString::fromLatin1(id);
        c.name = u"Fixture child "_qs + c.id;
        c.track = track;
        c.jumpReviewed = true;
        return c;
    }

    static QString textOf(const QWidget* root, const char* name)
    {
        const auto* text = root->findChild<ZorvaText*>(QString::fromLatin1(name));
        return text ? text->text() : u"<none>"_qs;
    }
    static QString chipText(const QWidget* card, const char* name)
    {
        const QWidget* chip = card->findChild<QWidget*>(QString::fromLatin1(name));
        if (!chip)
            return u"<none>"_qs;
        const auto* text = chip->findChild<ZorvaText*>();
        return text ? text->text() : u"<none>"_qs;
    }

    // Null both when no dialog is open and when the top one is not the form, so tests poll it to
    // see the form open and close.
    BraemChildFormDialog* form() const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? dialog->findChild<BraemChildFormDialog*>() : nullptr;
    }

    // The order matters: the store is built from the folder and the clock, and the manager from
    // the clock, so those two are declared first and destroyed last. The clock starts at a set
    // noon, which keeps dates independent of the day the test runs.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    std::vector<QString> readFor;
};

TEST_P(BraemScreensTest, TheHubListsEachChildWithStarsProgressAndRank)
{
    BraemScreen* hub = openHub();
    EXPECT_NE(hub->findChild<QWidget*>(u"braemEmpty"_qs), nullptr);
    shootBothThemes(u"braem_hub_empty"_qs);

    BraemChild girl = child("g", BraemTrack::fullMushaf);
    girl.gender = BraemGender::female;
    put(girl);
    BraemChild reader = child("r", BraemTrack::shortSurahs);
    reader.readSurahs = {1, 114, 113};
    reader.starsTotal = 160;
    reader.currentStreak = 3;
    reader.avatar = u"🦁"_qs;
    put(reader);
    // The hub has already loaded an empty list, so it is told to read the store again after the
    // two children are written.
    test::wait(hub->load());
    test::settle();

    struct Case {
        const char* card;
        QString stars;
        QString progress;
        QString streak;
        QString rank;
    };
    // The girl has no streak set, so her card must have no streak chip at all, not one showing 0.
    // Her Arabic rank is also in the feminine form.
    const std::vector<Case> cases{
        // Page 1 of 604 rounds to 0%.
        {"braemChild-g", en("0 stars", "٠ نجمة"), en("0%", "٠٪"), u"<none>"_qs, en("Beginner", "مبتدئة")},
        // 3 of the 49 short surahs is 6.12%.
        {"braemChild-r", en("160 stars", "١٦٠ نجمة"), en("6%", "٦٪"), en("3", "٣"), en("Quran Lover", "محب القرآن")},
    };
    for (const Case& c : cases) {
        const auto* card = hub->findChild<QAbstractButton*>(QString::fromLatin1(c.card));
        ASSERT_NE(card, nullptr) << c.card;
        EXPECT_EQ(chipText(card, "braemStars"), c.stars) << c.card;
        EXPECT_EQ(chipText(card, "braemProgress"), c.progress) << c.card;
        EXPECT_EQ(chipText(card, "braemStreak"), c.streak) << c.card;
        EXPECT_EQ(textOf(card, "braemRank"), c.rank) << c.card;
    }
    shootBothThemes(u"braem_hub"_qs);
}

TEST_P(BraemScreensTest, TheFormAddsAChildOnlyWithANameAndKeepsTheGoalInRange)
{
    BraemScreen* hub = openHub();
    hub->findChild<QAbstractButton*>(u"braemAddChild"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form() != nullptr; }, 5000));
    test::settle();
    BraemChildFormDialog* f = form();
    EXPECT_EQ(f->track(), BraemTrack::shortSurahs);
    EXPECT_EQ(f->goalText(), en("2 surahs a day", "٢ سورة في اليوم"));
    // The name field is labelled above it, so that the label stays once a name is typed.
    auto* nameLabel = f->findChild<ZorvaText*>(u"braemNameLabel"_qs);
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->text(), en("Child's name", "اسم الطفل"));
    // Both positions are mapped into the form, since the label and the field need not share a
    // parent; the smaller y is the higher one.
    EXPECT_LT(nameLabel->mapTo(f, QPoint(0, 0)).y(), f->nameField()->mapTo(f, QPoint(0, 0)).y());
    EXPECT_TRUE(f->nameField()->placeholderText().isEmpty());
    shootBothThemes(u"braem_form"_qs);

    // A blank name saves nothing and leaves the form open.
    f->nameField()->setText(u"   "_qs);
    // Return and the save button are both tried, as either could submit the form.
    QTest::keyClick(f->nameField(), Qt::Key_Return);
    f->saveButton()->click();
    test::settle();
    ASSERT_EQ(form(), f);
    EXPECT_TRUE(test::wait(BraemStore::list(profiles)).empty());

    f->minusButton()->click();
    EXPECT_EQ(f->dailyGoal(), 1);
    EXPECT_FALSE(f->minusButton()->isEnabled());
    // The goal went from 2 to 1 and the button is now off; a click on a disabled button does
    // nothing, so the goal stays at 1.
    f->minusButton()->click();
    EXPECT_EQ(f->dailyGoal(), 1);
    // Calls changeGoal() directly because the plus button stops reacting once disabled. From 1, 25
    // steps would give 26, so ending at 20 shows that the method itself holds the limit.
    for (int i = 0; i < 25; ++i)
        f->changeGoal(1);
    EXPECT_EQ(f->dailyGoal(), 20);
    EXPECT_FALSE(f->plusButton()->isEnabled());
    f->findChild<QAbstractButton*>(u"braemTrack-fullMushaf"_qs)->click();
    EXPECT_EQ(f->goalText(), en("20 pages a day", "٢٠ صفحة في اليوم")) << "the unit follows the track, the number stays";
    f->findChild<QAbstractButton*>(u"braemGirl"_qs)->click();
    // Index 2 is the third entry of kAvatars, the cat that the saved child is checked for below.
    f->findChildren<QAbstractButton*>(u"braemAvatar"_qs).at(2)->click();

    // The spaces on both sides must be gone from the saved name.
    f->nameField()->setText(u"  Fixture name  "_qs);
    f->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form() == nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([hub] { return hub->children().size() == 1; }, 5000));
    // A copy, because the hub may replace its list when it loads again, while this child is still
    // compared at the end of the test.
    const BraemChild made = hub->children().front();
    EXPECT_EQ(made.name, u"Fixture name");
    EXPECT_EQ(made.gender, BraemGender::female);
    EXPECT_EQ(made.track, BraemTrack::fullMushaf);
    EXPECT_EQ(made.dailyGoal, 20);
    EXPECT_EQ(made.avatar, u"🐱");
    test::settle();
    EXPECT_NE(hub->findChild<QAbstractButton*>(u"braemChild-"_qs + made.id), nullptr);

    // Editing a child at the top goal starts with the plus button off; cancelling changes nothing.
    BraemChildScreen* page = nullptr;
    fireAndForget(hub->openChild(made.id), u"test"_qs);
    // Each poll looks the page up again, and the && keeps loading() from being called while there
    // is none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = window->findChild<BraemChildScreen*>()) && !page->loading(); }, 5000));
    // Started without waiting for its end, because the test itself must dismiss the dialog this
    // opens.
    fireAndForget(page->edit(), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form() != nullptr; }, 5000));
    EXPECT_FALSE(form()->plusButton()->isEnabled());
    EXPECT_EQ(form()->nameField()->text(), u"Fixture name");
    test::topDialog(window.get())->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form() == nullptr; }, 5000));
    EXPECT_EQ(test::wait(BraemStore::get(profiles, made.id)), made);
}

TEST_P(BraemScreensTest, AChildPageShowsTheTrackRankSurahsAndBadges)
{
    put(child("m", BraemTrack::fullMushaf));
    BraemChildScreen* screen = openChild(u"m"_qs);
    EXPECT_EQ(textOf(screen, "braemFigure"), en("0%", "٠٪"));
    EXPECT_EQ(textOf(screen, "braemCaption"), en("Page 1 of 604", "صفحة ١ من ٦٠٤"));
    EXPECT_EQ(textOf(screen, "braemLine"), u"Fixture surah 1");
    EXPECT_EQ(textOf(screen, "braemToNext"), en("50 stars to the next rank", "٥٠ نجمة للرتبة التالية"));
    EXPECT_EQ(textOf(screen, "braemTrackTitle"), en("The whole mushaf", "المصحف كاملًا"));
    const QWidget* grid = screen->findChild<QWidget*>(u"braemBadgeGrid"_qs);
    int locked = 0;
    // The pattern includes the hyphen, so only tiles match. A tile without the "earned" property
    // would count as locked, since an invalid QVariant converts to false.
    for (const QWidget* tile : grid->findChildren<QWidget*>(QRegularExpression(u"^braemBadge-"_qs)))
        locked += tile->property("earned").toBool() ? 0 : 1;
    EXPECT_EQ(locked, 8);
    EXPECT_EQ(screen->findChild<ZorvaButton*>(u"braemRead"_qs)->text(), en("Read now", "اقرأ الآن"));
    screen->findChild<ZorvaButton*>(u"braemRead"_qs)->click();
    test::settle();
    EXPECT_EQ(readFor, std::vector<QString>{u"m"_qs});
    EXPECT_TRUE(::test::showsContent(window->grab().toImage()));
    shootBothThemes(u"braem_child_mushaf"_qs);

    BraemChild surahs = child("s", BraemTrack::shortSurahs);
    surahs.readSurahs = {1, 114};
    // "quarter" is a badge of the whole mushaf, kept here by a child on the short surahs; the
    // badges are also stored in a different order from the one the tiles must appear in.
    surahs.badges = {u"quarter"_qs, u"firstSurah"_qs};
    surahs.starsTotal = 1400;
    put(surahs);
    screen = openChild(u"s"_qs);
    // U+202D forces left-to-right order and U+202C ends it, so the read count stays left of the
    // total in a right-to-left layout too.
    EXPECT_EQ(textOf(screen, "braemFigure"), u"\u202D"_qs + en("2 / 49", "٢ / ٤٩") + u"\u202C"_qs);
    EXPECT_EQ(textOf(screen, "braemLine"), en("Next surah: Fixture 113", "السورة التالية: سورة 113"));
    EXPECT_EQ(textOf(screen, "braemToNext"), en("Top rank reached!", "بلغت أعلى رتبة!"));
    struct Chip {
        int surah;
        const char* state;
    };
    // With 1 and 114 read, the next surah is 113: the track goes down from 114, so 112 is still an
    // ordinary chip.
    for (const Chip& c : {Chip{1, "read"}, Chip{114, "read"}, Chip{113, "next"}, Chip{112, "other"}, Chip{67, "other"}})
        EXPECT_EQ(screen->findChild<QWidget*>(u"braemSurah-"_qs + QString::number(c.surah))->property("state").toString(),
                  QString::fromLatin1(c.state))
            << c.surah;
    // The six tiles of the track, then the quarter earned on the whole mushaf.
    const QList<QWidget*> tiles = screen->findChild<QWidget*>(u"braemBadgeGrid"_qs)
                                      ->findChildren<QWidget*>(QRegularExpression(u"^braemBadge-"_qs));
    // Fatal, because first() and last() below must not be called on an empty list.
    ASSERT_EQ(tiles.size(), 7);
    EXPECT_EQ(tiles.last()->objectName(), u"braemBadge-quarter");
    EXPECT_TRUE(tiles.last()->property("earned").toBool());
    EXPECT_TRUE(tiles.first()->property("earned").toBool()) << "firstSurah";
    shootBothThemes(u"braem_child_surahs"_qs);
}

TEST_P(BraemScreensTest, AJumpIsAskedAboutOnceAndAYesMovesToShortSurahs)
{
    BraemChild jumped = child("j", BraemTrack::fullMushaf);
    jumped.jumpReviewed = false;
    jumped.gender = BraemGender::female;
    jumped.startMillis = clock.now().toMSecsSinceEpoch();
    // The child starts today and is already on page 300, with the day's start page equal to it, so
    // no pages count as read today: this is what looks like a start in the middle of the mushaf.
    jumped.currentPage = jumped.dayStartPage = 300;
    jumped.starsTotal = 90;
    jumped.badges = {u"firstPage"_qs, u"juzOne"_qs, u"quarter"_qs, u"streakWeek"_qs};
    put(jumped);

    // Dismissed: nothing changes.
    openChild(u"j"_qs);
    // The test never calls askAboutJump(); the question has to come up by itself after the page
    // opens.
    ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000));
    const QWidget* dialog = test::topDialog(window.get())->findChild<QWidget*>(u"braemJumpDialog"_qs);
    ASSERT_NE(dialog, nullptr);
    bool namesHer = false;
    for (const ZorvaText* text : dialog->findChildren<ZorvaText*>())
        namesHer |= text->text().contains(en("Move her", "ننقلها"));
    EXPECT_TRUE(namesHer);
    shoot(u"braem_jump"_qs);
    test::topDialog(window.get())->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) == nullptr; }, 5000));
    test::settle();
    // Dismissing is not an answer: jumpReviewed is still false, so opening the page again below
    // asks a second time.
    EXPECT_EQ(test::wait(BraemStore::get(profiles, u"j"_qs)), jumped);

    BraemChildScreen* screen = openChild(u"j"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000));
    test::topDialog(window.get())->findChild<QAbstractButton*>(u"braemJumpMove"_qs)->click();
    // child() is empty until a load has found the child, so it is tested before its field is read.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->child() && screen->child()->jumpReviewed; }, 5000));
    test::settle();
    EXPECT_EQ(textOf(screen, "braemTrackTitle"), en("Short surahs", "قصار السور"));
    EXPECT_NE(screen->findChild<QWidget*>(u"braemSurahChips"_qs), nullptr);
    EXPECT_EQ(screen->findChild<QWidget*>(u"braemBadge-quarter"_qs), nullptr) << "the page badges are gone";
    // Moving drops the page badges but keeps the streak badge and the 90 stars.
    EXPECT_TRUE(screen->findChild<QWidget*>(u"braemBadge-streakWeek"_qs)->property("earned").toBool());
    EXPECT_EQ(screen->child()->starsTotal, 90);
    EXPECT_EQ(test::wait(BraemStore::get(profiles, u"j"_qs))->track, BraemTrack::shortSurahs);
}

TEST_P(BraemScreensTest, RemovingAChildReturnsToTheHubWithoutIt)
{
    put(child("a", BraemTrack::fullMushaf));
    put(child("b", BraemTrack::ammaInOrder));
    BraemScreen* hub = openHub();
    ASSERT_EQ(hub->children().size(), 2u);
    fireAndForget(hub->openChild(u"a"_qs), u"test"_qs);
    BraemChildScreen* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = window->findChild<BraemChildScreen*>()) && !page->loading(); }, 5000));
    ASSERT_NE(page->menuButton(), nullptr);

    // "Keep" leaves the child; "Remove" removes it and closes the page.
    for (const char* answer : {"braemRemoveKeep", "braemRemoveConfirm"}) {
        // The same page is used for both answers, so "Keep" must leave it open for the second
        // round.
        fireAndForget(page->removeChild(), u"test"_qs);
        ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000));
        test::topDialog(window.get())->findChild<QAbstractButton*>(QString::fromLatin1(answer))->click();
        test::settle();
    }
    // The page closes first and the hub's list follows, so each is waited for separately; the page
    // pointer must not be used from here on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->findChild<BraemChildScreen*>() == nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([hub] { return hub->children().size() == 1; }, 5000));
    EXPECT_EQ(hub->children().front().id, u"b");
    test::settle();
    EXPECT_EQ(hub->findChild<QAbstractButton*>(u"braemChild-a"_qs), nullptr);
}

// Runs each test once per layout direction.
INSTANTIATE_TEST_SUITE_P(Directions, BraemScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
