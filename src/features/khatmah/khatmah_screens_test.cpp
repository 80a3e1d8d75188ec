// The khatmah screens over a store on profiles held in memory: the list on the
// Quran screen, the create window's defaults and presets, the progress screen
// with its portions to tick, and the page picker. Pictures of each in both
// languages and both themes go to $ZORVA_SHOTS_DIR when it is set.

#include "features/donation/donation_card.h"
#include "features/khatmah/khatmah_create_window.h"
#include "features/khatmah/khatmah_list_view.h"
#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_progress_screen.h"
#include "features/khatmah/khatmah_store.h"

#include "support/contrast.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/dialogs.h"
#include "support/field_icons.h"
#include "support/gate.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOption>
#include <QTest>

namespace zorva {
namespace {

// A fixed morning keeps the day counts repeatable: five minutes later is still 10 March, and 24
// hours after that is the 11th.
const QDateTime kScreensMorning(QDate(2026, 3, 10), QTime(9, 0));

// Holds a fake clock, in-memory data and a loaded store for each test. The screens take the clock
// and the store by reference, so both are members here rather than locals of a test.
class KhatmahScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        store = std::make_unique<KhatmahStore>(data, clock);
        // The store reads its data asynchronously; the event loop has to run before loaded() can
        // hold, and the assert stops a test that would otherwise work on an unread store.
        test::settle();
        ASSERT_TRUE(store->loaded());
    }
    void TearDown() override
    {
        // The base class tears down first, while the store is still there for any screen that
        // refers to it.
        WindowScreenTest::TearDown();
        store.reset();
    }
    Khatmah make(KhatmahPlan plan = KhatmahPlan::even, int startPage = 1, int days = 30, QString name = u"Ramadan"_qs)
    {
        // Waits for the store's coroutine to finish. The result is optional, and value() throws
        // when creation was refused, so a test can't carry on with an empty khatmah.
        return test::wait(store->create(name, days, plan, startPage, {}, KhatmahUnit::juz)).value();
    }
    Khatmah current(const QString& id) const { return store->byId(id).value(); }
    QString textOf(const QWidget* root, const char* name) const
    {
        const auto* text = root->findChild<ZorvaText*>(QString::fromLatin1(name));
        // A missing text and a hidden one both give an empty string. Visibility is judged relative
        // to root, so a root that is not itself on screen can still be read.
        return text && text->isVisibleTo(root) ? text->text() : QString();
    }
    // The picture in the test's language, then again in the dark palette.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        // The palette is applied to the whole application, so the light one has to be put back at
        // the end or the checks that follow would run in the dark theme.
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    }

    test::FakeClock clock{kScreensMorning};
    test::FakeToolData data;
    std::unique_ptr<KhatmahStore> store;
};

TEST_P(KhatmahScreensTest, TheListShowsLoadingTilesAndTheEmptyState)
{
    test::Gate gate;
    // Set before the second store is built, so that its first read waits at the gate and the view
    // stays in its loading state. The fixture's own store has already loaded and is not held up.
    data.holdReads = &gate;
    KhatmahStore loading(data, clock);
    auto* waiting = new KhatmahListView(loading, clock);
    showInWindow(waiting, Qt::AlignTop);
    test::settle();
    EXPECT_NE(waiting->findChild<ZorvaProgressRing*>(u"khatmahListLoading"_qs), nullptr);
    EXPECT_EQ(waiting->newButton(), nullptr);
    // Cleared before the gate opens, so later reads go straight through and the data keeps no
    // pointer to a gate that is local to this test.
    data.holdReads = nullptr;
    gate.open();

    auto* list = new KhatmahListView(*store, clock);
    showInWindow(list, Qt::AlignTop);
    test::settle();
    EXPECT_EQ(textOf(list, "khatmahListEmpty"),
              en("No Khatmahs yet. Start your first one.", "لا توجد ختمات بعد. ابدأ ختمتك الأولى."));
    ASSERT_NE(list->newButton(), nullptr);

    // Created first and without a name, so it should come second in the list and carry the default
    // name. Recording page 604 finishes it, which gives the done mark and 100%.
    const Khatmah unnamed = make(KhatmahPlan::even, 1, 30, QString());
    const Khatmah named = make();
    test::wait(store->recordPage(unnamed.id, 604, true));
    test::settle();
    ASSERT_EQ(list->tiles().size(), 2);
    // Newest first: the named one, then the finished one under the default name.
    EXPECT_EQ(textOf(list->tiles()[0], "khatmahTileName"), u"Ramadan");
    EXPECT_EQ(list->tiles()[0]->findChild<QWidget*>(u"khatmahTileDone"_qs), nullptr);
    EXPECT_EQ(textOf(list->tiles()[1], "khatmahTileName"), en("Khatmah", "ختمة"));
    EXPECT_NE(list->tiles()[1]->findChild<QWidget*>(u"khatmahTileDone"_qs), nullptr);
    EXPECT_EQ(textOf(list->tiles()[1], "khatmahTilePercent"), en("100%", "١٠٠٪"));
    EXPECT_EQ(textOf(list->tiles()[0], "khatmahTilePage"), en("Page 1 of 604", "الصفحة ١ من ٦٠٤"));
    shootBoth(u"khatmah_list"_qs);
}

// A khatmah made minutes ago says when it began and no more; from the next day
// the days gone by follow.
TEST_P(KhatmahScreensTest, TheListCountsTheDaysGoneBySinceTheStart)
{
    make();
    // The clock moves but the date stays the same, so the line must give the start alone, without
    // a count of days.
    clock.advance(std::chrono::minutes(5));
    auto* list = new KhatmahListView(*store, clock);
    showInWindow(list, Qt::AlignTop);
    test::settle();
    ASSERT_EQ(list->tiles().size(), 1);
    const QString today = textOf(list->tiles()[0], "khatmahTileDates");
    EXPECT_TRUE(today.startsWith(en("Started on ", "بدأتها في "))) << today.toStdString();
    EXPECT_FALSE(today.contains(en("so far", "مضى"))) << today.toStdString();
    shootBoth(u"khatmah_list_today"_qs);

    clock.advance(std::chrono::hours(24));
    // A new view is built after the clock moves, so the count is worked out from the new date and
    // doesn't depend on the first view noticing it.
    auto* tomorrow = new KhatmahListView(*store, clock);
    showInWindow(tomorrow, Qt::AlignTop);
    test::settle();
    ASSERT_EQ(tomorrow->tiles().size(), 1);
    EXPECT_TRUE(textOf(tomorrow->tiles()[0], "khatmahTileDates").endsWith(en("1 day so far", "مضى يوم واحد")))
        << textOf(tomorrow->tiles()[0], "khatmahTileDates").toStdString();
}

TEST_P(KhatmahScreensTest, TheCreateWindowsDefaultsPresetsAndPreview)
{
    auto* create = new CreateKhatmahWindow(*store);
    showInWindow(create, {}, QSize(600, 900));
    EXPECT_EQ(create->plan(), KhatmahPlan::even);
    // The field's digits are the interface's.
    EXPECT_EQ(create->daysField()->text(), en("30", "٣٠"));
    EXPECT_EQ(create->startPage(), 1);
    EXPECT_EQ(create->unit(), KhatmahUnit::juz);
    EXPECT_TRUE(create->canCreate());
    // ceil(604 / 30)
    EXPECT_TRUE(create->previewLines().join(u'\n').contains(en("21 pages / per day", "٢١ صفحة / يوميًا")))
        << create->previewLines().join(u'\n').toStdString();
    shootBoth(u"khatmah_create"_qs);

    create->setStartPage(600);
    // Pages 600 to 604 are 5 pages over 30 days, and ceil(5 / 30) is 1, so the preview doesn't
    // fall to 0 pages a day.
    EXPECT_TRUE(create->previewLines().join(u'\n').contains(en("1 pages / per day", "١ صفحة / يوميًا")));

    create->pickPlan(KhatmahPlan::sahaba);
    test::settle();
    // Each letter of the mnemonic stands before the surah its portion opens with.
    const QStringList fami = textOf(create, "khatmahFamiExplanation").split(QChar(QChar::LineSeparator));
    // One label holds both parts, divided by a Unicode line separator: the mnemonic first, then
    // the surahs its letters stand for.
    ASSERT_EQ(fami.size(), 2);
    EXPECT_TRUE(fami[0].contains(en("“فمي بشوق”", "«فمي بشوق»"))) << fami[0].toStdString();
    EXPECT_EQ(fami[1], en("ف Al-Fatihah · م Al-Ma’idah · ي Yunus · ب Bani Isra’il (Al-Isra) · ش Ash-Shu’ara · "
                          "و Was-Saffat · ق Qaf",
                          "ف الفاتحة، م المائدة، ي يونس، ب بني إسرائيل (الإسراء)، ش الشعراء، و والصافات، ق ق"));
    shootBoth(u"khatmah_create_sahaba"_qs);
    // The start page is still 600 from the check above. From page 1 all seven portions lie ahead;
    // page 518 is where Qaf opens the last portion, so one day is left.
    create->setStartPage(1);
    EXPECT_EQ(create->plannedDays(), 7);
    create->setStartPage(518);
    EXPECT_EQ(create->plannedDays(), 1);

    // A value the app sets is in the interface's digits; one the user typed stays as typed.
    struct Step {
        // One action on the window and the text the days field should hold after it; typed marks a
        // text that must keep the digits it was entered in.
        std::function<void()> act;
        QString days;
        bool typed = false;
    };
    // The steps share one window and build on each other, so their order matters. The 45 is
    // entered while the sahaba plan is still chosen and becomes 30 under parts, while 15 entered
    // under the even plan survives the same switch. The unit changes then give 60 and 120.
    const Step steps[] = {
        {[&] { create->daysField()->setText(u"45"_qs); create->pickPlan(KhatmahPlan::parts); }, u"30"_qs},
        {[&] { create->pickPlan(KhatmahPlan::even); create->daysField()->setText(u"15"_qs);
               create->pickPlan(KhatmahPlan::parts); }, u"15"_qs, true},
        {[&] { create->pickUnit(KhatmahUnit::hizb); }, u"60"_qs},
        {[&] { create->pickUnit(KhatmahUnit::quarter); }, u"120"_qs},
    };
    for (const Step& step : steps) {
        step.act();
        // In the right-to-left run 30 is expected in Arabic digits, while the entered 15 is
        // expected exactly as it is.
        EXPECT_EQ(create->daysField()->text(), step.typed ? step.days : arabicDigits(step.days, rtl()));
    }
    // A preset chip names its days with the count's plural form, and sets the field in the interface's digits.
    create->pickPlan(KhatmahPlan::even);
    test::settle();
    for (const auto& [days, english, arabic] : {std::tuple{7, "7 days", "٧ أيام"}, std::tuple{30, "30 days", "٣٠ يومًا"}}) {
        auto* chip = create->findChild<QAbstractButton*>(QStringLiteral("khatmahDays_%1").arg(days));
        ASSERT_NE(chip, nullptr) << days;
        EXPECT_EQ(chip->text(), en(english, arabic));
        chip->click();
        test::settle();
        // The part before the first space is the number alone, so "30 days" gives "30" and the
        // Arabic label gives the same number in Arabic digits.
        EXPECT_EQ(create->daysField()->text(), en(english, arabic).section(u' ', 0, 0));
        // Read as a number too, which shows that the Arabic digits in the field are parsed back
        // correctly.
        EXPECT_EQ(create->plannedDays(), days);
    }

    create->pickPlan(KhatmahPlan::surahs);
    // This plan needs surahs, and none has been chosen yet.
    EXPECT_FALSE(create->canCreate());

    // The surah selector opens from its button with the search field focused and its magnifier at the start.
    test::settle();
    QTest::mouseClick(create->findChild<QAbstractButton*>(QStringLiteral("khatmahChooseSurahs")), Qt::LeftButton);
    QLineEdit* search = nullptr;
    // The dialog opens some time after the click, so it is polled for up to five seconds. The
    // search field is looked up afresh on each try and counts only once it is visible, because a
    // hidden widget can't hold the focus checked below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ZorvaDialog* dialog = test::topDialog(window.get());
            search = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("khatmahSurahSearch")) : nullptr;
            return search && search->isVisible();
        },
        5000));
    test::settle();
    EXPECT_EQ(QApplication::focusWidget(), search);
    EXPECT_EQ(test::leadingFieldIcons(search).size(), 1);
    // Closed here so that the dialog is not still open over the window when the test ends.
    test::topDialog(window.get())->dismiss();
    test::settle();
}

// The progress screen's juz and pages-left chips read on their pills (4.5:1,
// measured on the window), in a light theme and a dark one.
TEST_P(KhatmahScreensTest, TheProgressChipsReadOnTheirPills)
{
    const Khatmah k = make();
    for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        SCOPED_TRACE(toName(palette).toStdString());
        ZorvaEduTheme::themeDataFor(palette).applyTo(*qApp);
        // A new screen is built under each palette, so its chips are drawn from that theme from
        // the start.
        auto* screen = new KhatmahProgressScreen(*store, clock, k.id);
        showInWindow(screen, {}, QSize(700, 900));
        test::settle();
        shoot(u"khatmah_progress_chips_"_qs + toName(palette));
        // The whole window is grabbed, so the contrast is measured on the pixels as drawn, with
        // the pill over its real background, and not on the colours the theme names.
        const QImage picture = window->grab().toImage();
        for (const char* name : {"khatmahJuzChip", "khatmahRemainingChip"}) {
            auto* chip = screen->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(chip, nullptr) << name;
            ASSERT_TRUE(chip->isVisible()) << name;
            // Inside the pill's round ends.
            const int end = chip->height() / 2;
            // The chip's corner is mapped to the window because the picture covers the window. For
            // a chip 30 high, 15 pixels come off the left and right and 2 off the top and bottom;
            // otherwise the background showing around the round ends could be taken for ink or
            // ground.
            const QRect at = QRect(chip->mapTo(window.get(), QPoint(0, 0)), chip->size()).adjusted(end, 2, -end, -2);
            const ::test::DrawnInk drawn = ::test::drawnInk(picture, at);
            EXPECT_GE(drawn.ratio, 4.5) << name << ": " << drawn.ink.name().toStdString() << " on "
                                        << drawn.ground.name().toStdString();
        }
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

TEST_P(KhatmahScreensTest, TheProgressScreenCountsRoundsAndTicksPortions)
{
    const Khatmah k = make();
    auto* screen = new KhatmahProgressScreen(*store, clock, k.id);
    showInWindow(screen, {}, QSize(700, 900));
    test::settle();
    KhatmahWirdChecklist* checklist = screen->checklist();
    ASSERT_NE(checklist, nullptr);
    // 604 is 30 × 20 + 4, so the first four portions have 21 pages and the other 26 have 20. The
    // fourth is therefore pages 64 to 84, and the fifth is the first short one.
    ASSERT_EQ(checklist->wirds().size(), 30u);
    EXPECT_EQ(checklist->wirds()[0].lastPage, 21);
    EXPECT_EQ(checklist->wirds()[3].firstPage, 64);
    EXPECT_EQ(checklist->wirds()[3].lastPage, 84);
    EXPECT_EQ(checklist->wirds()[4].lastPage - checklist->wirds()[4].firstPage + 1, 20);
    EXPECT_EQ(textOf(screen, "khatmahDayLine"), en("Day 1 of 30", "اليوم ١ من ٣٠"));
    shootBoth(u"khatmah_progress"_qs);
    // A theme switched while the screen is open reaches the portions' card, which outlives the redraws.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    const QImage card = checklist->grab().toImage();
    // The sample is taken at mid-width, 6 pixels below the top edge, where the card's own
    // background is expected. A card still painted in the old theme would differ from the new
    // palette's base colour.
    EXPECT_EQ(card.pixelColor(card.width() / 2, 6).rgb(), checklist->palette().color(QPalette::Base).rgb());
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();

    test::wait(store->recordPage(k.id, 40, true));
    test::settle();
    // Total, completed and remaining. Page 40 lies inside the second portion, 22 to 42, so only
    // the first counts as completed; reaching page 42 completes the second.
    EXPECT_EQ(checklist->stats(), QStringList({en("30", "٣٠"), en("1", "١"), en("29", "٢٩")}));
    test::wait(store->recordPage(k.id, 42, true));
    test::settle();
    EXPECT_EQ(checklist->stats(), QStringList({en("30", "٣٠"), en("2", "٢"), en("28", "٢٨")}));
    // The same widget with a single fill shows that recording a page moves the ticks without
    // replacing the checklist or working out the portions again. The calls below also rely on this
    // pointer staying valid.
    EXPECT_EQ(screen->checklist(), checklist);
    EXPECT_EQ(checklist->fills(), 1);

    // Unticking the first portion of a plan from page 1 records page 1, never 0.
    test::wait(screen->toggleWird(checklist->wirds()[0]));
    EXPECT_EQ(current(k.id).currentPage, 1);
    // Ticking the last finishes the khatmah; unticking any brings it back.
    test::wait(screen->toggleWird(checklist->wirds().back()));
    test::settle();
    EXPECT_TRUE(current(k.id).done);
    EXPECT_EQ(textOf(screen, "khatmahTimesCompleted"), en("Times completed: 1", "مرات الختم: ١"));
    auto* completion = screen->findChild<QWidget*>(u"khatmahCompletion"_qs);
    ASSERT_NE(completion, nullptr);
    // Under the charity line, the compact donation row, which takes no keyboard focus.
    auto* donation = completion->findChild<DonationCard*>();
    ASSERT_NE(donation, nullptr);
    EXPECT_TRUE(donation->isCompact());
    EXPECT_TRUE(donation->isVisible());
    EXPECT_EQ(donation->focusPolicy(), Qt::NoFocus);
    ZorvaText* charity = nullptr;
    // The line is found by its wording, in the language of the run.
    for (ZorvaText* text : completion->findChildren<ZorvaText*>())
        if (text->text() == en("Crown your Khatmah with a charity given for the sake of Allah", "توّج ختمتك بصدقةٍ تُخرجها لوجه الله"))
            charity = text;
    ASSERT_NE(charity, nullptr);
    // Both positions are mapped to the completion box, since y values measured in different
    // parents could not be compared.
    EXPECT_GT(donation->mapTo(completion, QPoint()).y(), charity->mapTo(completion, QPoint()).y());
    shootBoth(u"khatmah_progress_done"_qs);
    test::wait(screen->toggleWird(checklist->wirds()[10]));
    EXPECT_FALSE(current(k.id).done);
    // The eleventh portion starts at page 205, after four portions of 21 pages and six of 20, so
    // unticking it puts the position back to page 204.
    EXPECT_EQ(current(k.id).currentPage, checklist->wirds()[10].firstPage - 1);

    test::wait(screen->clearReminder());
    EXPECT_EQ(current(k.id).reminderMinutes, -1);
}

TEST_P(KhatmahScreensTest, RoundsAreNumberedFromTheCompletions)
{
    Khatmah k = make();
    // Each pass reaches page 604 and then restarts, so the khatmah ends up with two finished
    // rounds and a new one under way.
    for (int i = 0; i < 2; ++i) {
        test::wait(store->recordPage(k.id, 604, true));
        test::wait(store->restart(k.id));
    }
    // k is a copy taken at creation and doesn't follow the store, so it is read again before its
    // counts are checked.
    k = current(k.id);
    ASSERT_EQ(k.completions, 2);
    ASSERT_EQ(k.rounds.size(), 2u);
    auto* screen = new KhatmahProgressScreen(*store, clock, k.id);
    showInWindow(screen, {}, QSize(700, 900));
    test::settle();
    QStringList titles;
    for (ZorvaText* title : screen->findChildren<ZorvaText*>(u"khatmahRoundTitle"_qs))
        titles << title->text();
    // The finished rounds are listed oldest first, and the round now under way gets no title among
    // them.
    EXPECT_EQ(titles, QStringList({en("Khatmah 1", "الختمة ١"), en("Khatmah 2", "الختمة ٢")}));
    EXPECT_EQ(textOf(screen, "khatmahTimesCompleted"), en("Times completed: 2", "مرات الختم: ٢"));

    // A khatmah that is gone shows the empty text rather than a stale view.
    test::wait(store->remove(k.id));
    test::settle();
    EXPECT_FALSE(textOf(screen, "khatmahProgressMissing").isEmpty());
}

TEST_P(KhatmahScreensTest, TheSahabaDayIsThePortionOfTheCurrentPage)
{
    // Page 300 falls in the fourth of the seven portions, which opens at page 282. The day is
    // counted within the full seven, while the checklist holds only portions four to seven.
    const Khatmah k = make(KhatmahPlan::sahaba, 300);
    auto* screen = new KhatmahProgressScreen(*store, clock, k.id);
    showInWindow(screen, {}, QSize(700, 900));
    test::settle();
    EXPECT_EQ(textOf(screen, "khatmahDayLine"), en("Day 4 of 7", "اليوم ٤ من ٧"));
    ASSERT_EQ(screen->checklist()->wirds().size(), 4u);
    // The first listed portion keeps its own opening page, 282, and is not cut to the start page
    // 300.
    EXPECT_EQ(screen->checklist()->wirds()[0].firstPage, 282);
}

TEST_P(KhatmahScreensTest, ThePagePickerClampsFollowsTheJuzAndSavesOnEnter)
{
    struct Case {
        int given;
        int page;
    };
    // Pages out of range are pulled to the nearest end, 0 to 1 and 700 to 604, and a page in range
    // stays as given. The picker is not shown for this, so the constructor alone must do it.
    for (const Case c : {Case{0, 1}, Case{700, 604}, Case{250, 250}}) {
        KhatmahPagePicker picker(c.given, 0);
        EXPECT_EQ(picker.page(), c.page) << c.given;
    }

    auto* picker = new KhatmahPagePicker(10, 77);
    showInWindow(picker, Qt::AlignTop, QSize(520, 400));
    // The digit lands after the 10 already in the field, and the page follows at once, without a
    // save.
    QTest::keyClicks(picker->pageField(), u"0"_qs); // "100"
    EXPECT_EQ(picker->page(), 100);
    // Selecting everything makes the new digits replace the old text; without it they would be
    // added to 100.
    picker->pageField()->selectAll();
    QTest::keyClicks(picker->pageField(), u"250"_qs);
    EXPECT_EQ(picker->page(), 250);
    // Juz 13 runs from page 242 to 261, so the choice follows the typed page.
    EXPECT_EQ(picker->juzField()->currentData().toInt(), 13);
    // Ayah 77 was chosen for the page the picker opened on; moving to another page drops it, and 0
    // stands for the start of the page.
    EXPECT_EQ(picker->ayahUq(), 0);
    // Letters change nothing.
    picker->pageField()->selectAll();
    QTest::keyClicks(picker->pageField(), u"x"_qs);
    EXPECT_EQ(picker->page(), 250);
    picker->pickJuz(30);
    // The link works the other way too: choosing a juz moves the page to its first one, and juz 30
    // opens on page 582.
    EXPECT_EQ(picker->page(), 582);
    EXPECT_EQ(picker->pageField()->text(), u"582");
    shootBoth(u"khatmah_page_picker"_qs);
}

// The ayah choice lists each ayah with its opening words; closed, it draws only
// the surah and the number, and an item without a short form as it stands.
TEST(KhatmahAyahFieldTest, TheClosedFieldDrawsTheShortName)
{
    // initStyleOption is protected, so a local subclass calls it and reads the text the closed
    // field would paint, without a window or a picture.
    struct Drawn : KhatmahAyahField {
        QString drawn() const
        {
            QStyleOptionComboBox option;
            initStyleOption(&option);
            return option.currentText;
        }
    } field;
    field.addItem(u"Start of the page"_qs, 0);
    field.addItem(u"Al-Baqarah 5 — placeholder opening"_qs, 12);
    field.setItemData(1, u"Al-Baqarah 5"_qs, KhatmahAyahField::kClosedTextRole);
    // The first item added to an empty combo box becomes the current one. It has no short form, so
    // its full text is used.
    EXPECT_EQ(field.drawn(), u"Start of the page");
    field.setCurrentIndex(1);
    EXPECT_EQ(field.currentText(), u"Al-Baqarah 5 — placeholder opening") << "the open list keeps the opening";
    EXPECT_EQ(field.drawn(), u"Al-Baqarah 5");
}

TEST_P(KhatmahScreensTest, UpdatingThePageOfASurahsPlanOutsideItsSurahsIsReported)
{
    // The plan covers surah 18 alone, which lies well before page 500, the page entered below.
    const Khatmah k =
        test::wait(store->create(u"Kahf"_qs, 7, KhatmahPlan::surahs, 1, {18}, KhatmahUnit::juz)).value();
    auto* screen = new KhatmahProgressScreen(*store, clock, k.id);
    showInWindow(screen, {}, QSize(700, 900));
    test::settle();
    const int before = current(k.id).currentPage;
    // The task is kept and not waited for here: it ends only after the dialog closes, and the
    // dialog is closed by the key presses below.
    auto editing = screen->editPage();
    ZorvaDialog* dialog = nullptr;
    // Polled because the dialog may appear only after the event loop has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    auto* picker = dialog->findChild<KhatmahPagePicker*>();
    ASSERT_NE(picker, nullptr);
    picker->pageField()->selectAll();
    QTest::keyClicks(picker->pageField(), u"500"_qs);
    // Return saves and closes the dialog, as its button would, which lets the pending task go on.
    QTest::keyClick(picker->pageField(), Qt::Key_Return);
    // Once the task has ended the store has given its answer, so the unchanged page and the notice
    // can be checked without a race.
    test::wait(std::move(editing));
    EXPECT_EQ(current(k.id).currentPage, before);
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), en("That page is outside this Khatmah's surahs, so it wasn't saved.",
                                         "هذه الصفحة خارج سور هذه الختمة، فلم تُحفظ."));
}

// Each TEST_P above runs once left to right and once right to left, and en() picks the expected
// English or Arabic text to match.
INSTANTIATE_TEST_SUITE_P(Directions, KhatmahScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
