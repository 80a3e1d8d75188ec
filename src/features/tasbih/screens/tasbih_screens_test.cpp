// The counter's screens over a store on profiles held in memory: counting by
// click and key, a round that completes and moves along the chain, the target
// chips and the custom target, the picker and the editors, the sessions page
// and the statistics page. Pictures go to $ZORVA_SHOTS_DIR when it is set.

#include "features/tasbih/screens/tasbih_screen.h"

#include "features/donation/donation_card.h"

#include "features/tasbih/pages/tasbih_sessions_page.h"
#include "features/tasbih/pages/tasbih_stats_page.h"
#include "features/tasbih/services/tasbih_store.h"
#include "features/tasbih/widgets/tasbih_dhikr_editor.h"
#include "l10n/app_localizations.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "theme/zorva_edu_theme.h"
#include "base/async.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace zorva {
namespace {

const QDateTime kRosaryMorning(QDate(2026, 3, 10), QTime(9, 0));

class TasbihScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        navigator = new ZorvaNavigator;
        navigator->setHome(new QWidget);
        showInWindow(navigator);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        WindowScreenTest::TearDown();
        test::drain();
    }

    TasbihScreen* open()
    {
        screen = new TasbihScreen(data, clock);
        navigator->push(screen, QStringLiteral("rosary"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->store().loaded(); }));
        test::settle();
        screen->setFocus();
        return screen;
    }
    TasbihStore& store() const { return screen->store(); }
    // A key pressed (and, unless held, let go) where the keyboard focus is.
    void key(Qt::Key k, bool repeat = false)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Space ? u" "_qs : QString(), repeat);
        QApplication::sendEvent(target, &press);
        if (!repeat) {
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, k == Qt::Key_Space ? u" "_qs : QString());
            QApplication::sendEvent(target, &release);
        }
        test::settle();
    }
    void tapDial(int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(screen->dial(), Qt::LeftButton);
        test::settle();
    }
    template <typename T = QWidget>
    T* child(const QWidget* root, const QString& name) const
    {
        return root->findChild<T*>(name);
    }
    QString shownText(const QWidget* root, const QString& name) const
    {
        auto* text = child<ZorvaText>(root, name);
        return text && text->isVisibleTo(root) ? text->text() : QString();
    }
    QString tr(const char* english, const char* arabic) const { return en(english, arabic); }

    test::FakeClock clock{kRosaryMorning};
    test::FakeToolData data;
    ZorvaNavigator* navigator = nullptr;
    TasbihScreen* screen = nullptr;
};

TEST_P(TasbihScreensTest, SpaceCountsOnceOnKeyDownAndNeverOnAFocusedButton)
{
    open();
    ASSERT_EQ(QApplication::focusWidget(), screen);
    // The compact donation row sits under the counter, out of the keyboard's way.
    auto* donation = screen->findChild<DonationCard*>();
    ASSERT_NE(donation, nullptr);
    EXPECT_TRUE(donation->isCompact() && donation->isVisible());
    EXPECT_EQ(donation->focusPolicy(), Qt::NoFocus);
    EXPECT_GT(donation->mapTo(screen, QPoint(0, 0)).y(), screen->dial()->mapTo(screen, QPoint(0, screen->dial()->height())).y());
    key(Qt::Key_Space);
    EXPECT_EQ(store().state().count, 1);
    // Held down: the repeats add nothing.
    key(Qt::Key_Space, true);
    key(Qt::Key_Space, true);
    EXPECT_EQ(store().state().count, 1);
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    EXPECT_EQ(store().state().count, 3);
    EXPECT_EQ(screen->dial()->count(), 3);
    // Other keys count nothing.
    key(Qt::Key_A);
    EXPECT_EQ(store().state().count, 3);

    // With "Start over" focused, Space presses it: it asks, and counts nothing.
    QAbstractButton* startOver = screen->barActions().at(2);
    ASSERT_TRUE(startOver->isEnabled());
    startOver->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), startOver);
    key(Qt::Key_Space);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    EXPECT_EQ(store().state().count, 3);
    auto* yes = dialog->findChild<QAbstractButton*>(u"tasbihConfirmYes"_qs);
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->text(), tr("Start over", "ابدأ من جديد"));
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().state().count == 0; }));
    EXPECT_EQ(store().history().sessions.size(), 1u);
    EXPECT_TRUE(store().history().sessions[0].end.has_value());
}

// A screen reader meets the counting area as one button: its name with the
// dhikr, the count as its value, pressing counts, and "Start over" is offered
// once there is something to start over.
TEST_P(TasbihScreensTest, TheCounterIsOneButtonWithItsCountAndStartOver)
{
    open();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(screen->dial());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_EQ(reader->childCount(), 0);
    EXPECT_EQ(reader->text(QAccessible::Description),
              tr("Click or press Space to add one count", "انقر أو اضغط المسافة لإضافة تسبيحة"));
    store().select(TasbihDhikr::subhanallah);
    test::settle();
    const QString shown = TasbihEntry(TasbihDhikr::subhanallah).shown(AppLocalizations::of());
    EXPECT_EQ(reader->text(QAccessible::Name), tr("Tasbih counter, ", "عدّاد التسبيح، ") + shown);
    EXPECT_EQ(reader->text(QAccessible::Value), tr("0", "٠"));
    const QString startOver = tr("Start over", "ابدأ من جديد");
    EXPECT_FALSE(reader->actionInterface()->actionNames().contains(startOver));

    for (int i = 0; i < 12; ++i)
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    test::settle();
    EXPECT_EQ(store().state().count, 12);
    EXPECT_EQ(reader->text(QAccessible::Value), tr("12", "١٢"));
    ASSERT_TRUE(reader->actionInterface()->actionNames().contains(startOver));
    reader->actionInterface()->doAction(startOver);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    EXPECT_EQ(store().state().count, 12) << "it asks first";
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"tasbihConfirmYes"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().state().count == 0; }));
    EXPECT_EQ(reader->text(QAccessible::Value), tr("0", "٠"));
}

// Clicks as the window system delivers them: a quick second click arrives as a
// press followed by a double-click event, and every click is a count.
TEST_P(TasbihScreensTest, EveryQuickClickCounts)
{
    open();
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint at = screen->dial()->mapTo(window.get(), screen->dial()->rect().center());
    for (int i = 0; i < 3; ++i)
        QTest::mouseDClick(handle, Qt::LeftButton, {}, at);
    test::settle();
    EXPECT_EQ(store().state().count, 6);
    EXPECT_EQ(screen->dial()->count(), 6);
    // A double-click event alone, as QTest sends it to a widget, is one more click.
    QTest::mouseDClick(screen->dial(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(store().state().count, 7);
}

TEST_P(TasbihScreensTest, SpaceCountsOnceADhikrIsChosenFromTheSelector)
{
    open();
    QAbstractButton* selector = child<QAbstractButton>(screen, u"tasbihSelector"_qs);
    ASSERT_NE(selector, nullptr);
    QTest::mouseClick(selector, Qt::LeftButton);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"tasbihPick_hawqala"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().current().key() == u"hawqala"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) == nullptr; }));
    test::settle();
    key(Qt::Key_Space);
    EXPECT_EQ(test::topDialog(window.get()), nullptr) << "Space opened the chooser again";
    EXPECT_EQ(store().state().count, 1);
}

TEST_P(TasbihScreensTest, EscapeClosesTheScreenWhileTheStoreStillLoads)
{
    test::Gate gate;
    data.holdReads = &gate;
    screen = new TasbihScreen(data, clock);
    QPointer<TasbihScreen> alive(screen);
    navigator->push(screen, QStringLiteral("rosary"));
    test::settle();
    ASSERT_FALSE(screen->store().loaded());
    for (QAbstractButton* action : screen->barActions())
        EXPECT_FALSE(action->isEnabled());
    screen->setFocus();
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(navigator->depth(), 1);
    // The shared chain must not stay blocked for the tests after this one.
    data.holdReads = nullptr;
    gate.open();
    test::drain();
}

TEST_P(TasbihScreensTest, TheTapThatCompletesARoundGlowsAndMovesAlongTheChain)
{
    open();
    // Free counting: no target, no arc, no header, no target chips, no rounds.
    tapDial(40);
    EXPECT_EQ(screen->dial()->target(), 0);
    EXPECT_EQ(screen->dial()->progress(), 0);
    EXPECT_TRUE(shownText(screen, u"tasbihHeader"_qs).isEmpty());
    EXPECT_FALSE(child(screen, u"tasbihTargets"_qs)->isVisibleTo(screen));
    EXPECT_EQ(shownText(screen, u"tasbihRounds"_qs), tr("0", "٠"));
    EXPECT_EQ(shownText(screen, u"tasbihTotal"_qs), tr("40", "٤٠"));

    store().select(TasbihDhikr::subhanallah);
    test::settle();
    tapDial(32);
    EXPECT_EQ(screen->dial()->count(), 32);
    EXPECT_DOUBLE_EQ(screen->dial()->progress(), 32.0 / 33);
    EXPECT_FALSE(screen->dial()->isGlowing());
    tapDial(1);
    // The store's next state shows at once: the next dhikr of the chain, from 0.
    EXPECT_EQ(store().current().key(), u"alhamdulillah");
    EXPECT_EQ(screen->dial()->count(), 0);
    EXPECT_EQ(screen->dial()->progress(), 0);
    EXPECT_TRUE(screen->dial()->isGlowing());
    EXPECT_EQ(shownText(screen, u"tasbihHeader"_qs), tr("Al-ḥamdu lillāh", "الحمد لله"));

    // The one said once after the prayer carries its note only at a target of 1.
    store().select(TasbihDhikr::lailahaillallah);
    test::settle();
    EXPECT_TRUE(child(screen, u"tasbihAfterPrayerNote"_qs)->isVisibleTo(screen));
    store().setTargetFor(TasbihDhikr::lailahaillallah, 33);
    test::settle();
    EXPECT_FALSE(child(screen, u"tasbihAfterPrayerNote"_qs)->isVisibleTo(screen));

    // Without motion, no bounce and no glow.
    ZorvaAnimationController::advanceClock(1000);
    ASSERT_FALSE(screen->dial()->isGlowing());
    Motion::instance().setReduceMotion(true);
    store().select(TasbihDhikr::subhanallahWalHamd);
    test::settle();
    tapDial(33);
    EXPECT_FALSE(screen->dial()->isGlowing());
    EXPECT_FALSE(screen->dial()->isBouncing());
    EXPECT_EQ(store().state().rounds, 1);
}

TEST_P(TasbihScreensTest, TargetChipsAndACustomTarget)
{
    open();
    store().select(TasbihDhikr::hawqala);
    test::settle();
    for (const int preset : {33, 99, 100})
        ASSERT_NE(child<QAbstractButton>(screen, u"tasbihTarget_%1"_qs.arg(preset)), nullptr) << preset;
    EXPECT_TRUE(child<QAbstractButton>(screen, u"tasbihTarget_100"_qs)->isChecked());
    QTest::mouseClick(child<QAbstractButton>(screen, u"tasbihTarget_33"_qs), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(store().targetOf(store().current()), 33);
    EXPECT_TRUE(child<QAbstractButton>(screen, u"tasbihTarget_33"_qs)->isChecked());

    // Lowered below the count: "50 of 33" until the next tap completes the round.
    store().setTargetFor(store().current(), 99);
    test::settle();
    tapDial(50);
    QTest::mouseClick(child<QAbstractButton>(screen, u"tasbihTarget_33"_qs), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(screen->dial()->count(), 50);
    EXPECT_DOUBLE_EQ(screen->dial()->progress(), 1.0);
    tapDial(1);
    EXPECT_EQ(screen->dial()->count(), 0);
    EXPECT_EQ(store().state().rounds, 1);

    QTest::mouseClick(child<QAbstractButton>(screen, u"tasbihTargetCustom"_qs), Qt::LeftButton);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    auto* field = dialog->findChild<QLineEdit*>(u"tasbihTargetField"_qs);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), u"33");
    field->selectAll();
    QTest::keyClicks(field, u"5x00"_qs);
    EXPECT_EQ(field->text(), u"500");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().targetOf(store().current()) == 500; }));
    test::settle();
    auto* custom = child<QAbstractButton>(screen, u"tasbihTargetCustom"_qs);
    EXPECT_TRUE(custom->isChecked());
    EXPECT_EQ(custom->text(), tr("Custom · 500", "مخصص، ٥٠٠"));
    shootBothThemes(u"tasbih_counter"_qs);
}

TEST(TasbihEditorsTest, TypedCountsTakeEveryKindOfDigit)
{
    const struct {
        const char* typed;
        std::optional<int> count;
    } cases[] = {
        {"33", 33}, {"٣٣", 33}, {"۳۳", 33}, {" 7 ", 7}, {"00012", 12}, {"0", std::nullopt},
        {"00000", std::nullopt}, {"", std::nullopt}, {"12a", std::nullopt}, {"250000", 99999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tasbihTypedCount(QString::fromUtf8(c.typed)), c.count) << c.typed;
}

TEST_P(TasbihScreensTest, TheDhikrEditorSavesOnlyWhatIsValid)
{
    TasbihDhikrEditor adding(std::nullopt);
    EXPECT_EQ(adding.deleteButton(), nullptr);
    EXPECT_EQ(adding.countField()->text(), u"33");
    EXPECT_FALSE(adding.saveButton()->isEnabled());
    QSignalSpy done(&adding, &TasbihDhikrEditor::finished);
    adding.textField()->setText(u"   "_qs);
    EXPECT_FALSE(adding.saveButton()->isEnabled());
    adding.textField()->setText(u"  a phrase  "_qs);
    EXPECT_TRUE(adding.saveButton()->isEnabled());
    adding.countField()->clear();
    QTest::keyClicks(adding.countField(), u"0x0"_qs);
    EXPECT_EQ(adding.countField()->text(), u"00");
    EXPECT_FALSE(adding.saveButton()->isEnabled());
    QTest::keyClick(adding.countField(), Qt::Key_Return);
    EXPECT_TRUE(done.isEmpty());
    adding.countField()->setText(QString::fromUtf8("٤٥"));
    QTest::keyClick(adding.countField(), Qt::Key_Return);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].value<TasbihDhikrEdit>(), (TasbihDhikrEdit{u"a phrase"_qs, 45, false}));

    TasbihDhikrEditor editing(TasbihCustomDhikr{u"c:1"_qs, u"mine"_qs, 7});
    ASSERT_NE(editing.deleteButton(), nullptr);
    EXPECT_EQ(editing.textField()->text(), u"mine");
    EXPECT_EQ(editing.countField()->text(), u"7");
    QSignalSpy removed(&editing, &TasbihDhikrEditor::finished);
    QTest::mouseClick(editing.deleteButton(), Qt::LeftButton);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_TRUE(removed[0][0].value<TasbihDhikrEdit>().remove);
}

// A long dhikr of the user's own: its field grows a line at a time up to three, holds
// 120 characters, and Enter moves on; the counter's header then scales the whole text
// down into its band, while a short text keeps its size and free counting an empty band.
TEST_P(TasbihScreensTest, TheDhikrFieldGrowsToThreeLinesAndTheHeaderFitsTheWholeTextInItsBand)
{
    open();
    auto* band = child(screen, u"tasbihHeaderBand"_qs);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisibleTo(screen)) << "free counting keeps the band";
    EXPECT_EQ(band->height(), 84);
    EXPECT_TRUE(shownText(screen, u"tasbihHeader"_qs).isEmpty());
    const double base = ZorvaScheme::of(*screen).text(ZorvaTextRole::TitleLarge).size;

    fireAndForget(screen->pickDhikr(), u"test"_qs);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"tasbihAddDhikr"_qs), Qt::LeftButton);
    TasbihDhikrField* field = nullptr;
    ZorvaDialog* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = test::topDialog(window.get());
        return editor && (field = editor->findChild<TasbihDhikrField*>(u"tasbihDhikrText"_qs)) != nullptr;
    }));
    test::settle();
    EXPECT_TRUE(field->hasFocus()) << "the words take the focus";
    const int lineSpacing = field->fontMetrics().lineSpacing();
    QMap<int, int> heights; // lines taken -> the field's height
    QString typed;
    for (int word = 0; word < 40 && typed.size() < 130; ++word) {
        // Wide letters, so that 120 of them take more than three lines.
        const QString next = QStringLiteral("WWWWWWW%1 ").arg(word % 10);
        QTest::keyClicks(field, next);
        typed += next;
        test::settle();
        const int lines = field->lineCount();
        if (!heights.contains(lines))
            heights.insert(lines, field->height());
        EXPECT_GE(field->viewport()->height(), std::min(lines, 3) * lineSpacing) << "every line shows, up to three";
    }
    ASSERT_GE(heights.lastKey(), 4) << "the words ran past three lines";
    EXPECT_LT(heights.value(1), heights.value(2));
    EXPECT_LT(heights.value(2), heights.value(3));
    EXPECT_EQ(heights.value(4), heights.value(3)) << "no taller than three lines";
    EXPECT_EQ(field->text(), typed.left(120)) << "typing stops at 120 characters";
    shootBothThemes(u"tasbih_dhikr_editor_long"_qs);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->text().contains(u'\n'));
    EXPECT_TRUE(editor->findChild<QLineEdit*>(u"tasbihDhikrCount"_qs)->hasFocus()) << "Enter moves on";
    QTest::keyClick(editor->findChild<QLineEdit*>(u"tasbihDhikrCount"_qs), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().current().isCustom(); }));
    test::settle();

    auto* header = child<ZorvaText>(screen, u"tasbihHeader"_qs);
    EXPECT_EQ(header->text(), typed.left(120).trimmed());
    const auto fitsBand = [&] {
        const QRect inBand = QRect(header->mapTo(band, QPoint()), header->size());
        EXPECT_EQ(band->height(), 84);
        EXPECT_TRUE(band->rect().contains(inBand)) << "inside the band";
        EXPECT_FALSE(header->isCutAt(header->width())) << "the whole text, no ellipsis";
        EXPECT_LE(header->heightForWidth(header->width()), 84);
        EXPECT_LE(header->width(), 560);
    };
    fitsBand();
    EXPECT_DOUBLE_EQ(header->textStyle().size, base) << "room enough: the header's own size";
    shootBothThemes(u"tasbih_header_long"_qs);
    // Narrower than its 560: the same lines, scaled down to the width.
    const int linesWide = header->lineCountAt(header->width());
    window->resize(420, window->height());
    test::settle();
    fitsBand();
    EXPECT_LT(header->textStyle().size, base) << "scaled down to fit";
    EXPECT_EQ(header->lineCountAt(header->width()), linesWide) << "scaled, not wrapped again";
    shoot(u"tasbih_header_long_narrow"_qs);
    window->resize(900, 700);
    test::settle();

    store().select(TasbihDhikr::alhamdulillah);
    test::settle();
    EXPECT_EQ(shownText(screen, u"tasbihHeader"_qs), tr("Al-ḥamdu lillāh", "الحمد لله"));
    EXPECT_DOUBLE_EQ(header->textStyle().size, base) << "never scaled up";
    fitsBand();
}

TEST_P(TasbihScreensTest, ThePickerAddsSelectsAndEditsDhikrs)
{
    open();
    // No dhikr of the user's own yet: no "My adhkar" heading.
    {
        TasbihDhikrPicker picker(store().entries(), store().current());
        EXPECT_EQ(picker.findChild<QWidget*>(u"tasbihMyAdhkar"_qs), nullptr);
    }
    // Add through the picker and the editor: the new dhikr becomes current.
    fireAndForget(screen->pickDhikr(), u"test"_qs);
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    shootBothThemes(u"tasbih_picker"_qs);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"tasbihAddDhikr"_qs), Qt::LeftButton);
    ZorvaDialog* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = test::topDialog(window.get());
        return editor && editor->findChild<TasbihDhikrField*>(u"tasbihDhikrText"_qs);
    }));
    editor->findChild<TasbihDhikrField*>(u"tasbihDhikrText"_qs)->setText(u" placeholder words "_qs);
    editor->findChild<QLineEdit*>(u"tasbihDhikrCount"_qs)->setText(u"7"_qs);
    QTest::mouseClick(editor->findChild<QAbstractButton*>(u"tasbihSave"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().current().isCustom(); }));
    EXPECT_EQ(store().current().custom()->text, u"placeholder words");
    EXPECT_EQ(store().targetOf(store().current()), 7);
    test::settle();
    EXPECT_EQ(shownText(screen, u"tasbihHeader"_qs), u"placeholder words");
    // A dhikr of the user's own has no target chips: its editor sets its target.
    EXPECT_FALSE(child(screen, u"tasbihTargets"_qs)->isVisibleTo(screen));

    {
        TasbihDhikrPicker picker(store().entries(), store().current());
        EXPECT_NE(picker.findChild<QWidget*>(u"tasbihMyAdhkar"_qs), nullptr);
        const QString key = store().current().key();
        EXPECT_NE(picker.findChild<QAbstractButton*>(u"tasbihEdit_"_qs + key), nullptr);
        EXPECT_TRUE(picker.findChild<QAbstractButton*>(u"tasbihPick_"_qs + key)->isChecked());
        QSignalSpy chosen(&picker, &TasbihDhikrPicker::chosen);
        QTest::mouseClick(picker.findChild<QAbstractButton*>(u"tasbihPick_hawqala"_qs), Qt::LeftButton);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0][0].toMap().value(u"key"_qs).toString(), u"hawqala");
    }

    // Pick a built-in from the dialog.
    fireAndForget(screen->pickDhikr(), u"test"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>(u"tasbihPick_hawqala"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().current().key() == u"hawqala"; }));
}

TEST(TasbihSessionsTest, DurationsHaveNoHourField)
{
    const std::pair<qint64, const char*> cases[] = {{0, "0:00"}, {59, "0:59"}, {600, "10:00"}, {3725, "62:05"}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(tasbihDuration(seconds), QString::fromLatin1(shown)) << seconds;
}

TEST_P(TasbihScreensTest, TheSessionsPageListsTheNewestTenAndResumesOne)
{
    open();
    auto* empty = new TasbihSessionsPage(store());
    navigator->push(empty, u"rosary/sessions"_qs);
    test::settle();
    EXPECT_NE(empty->findChild<ZorvaMessage*>(u"tasbihNoSessions"_qs), nullptr);
    EXPECT_EQ(empty->findChild<QWidget*>(u"tasbihSession"_qs), nullptr);
    shootBothThemes(u"tasbih_sessions_empty"_qs);
    navigator->pop();
    test::settle();

    // Twelve sessions, alternating two dhikrs, each a minute after the last.
    const TasbihDhikr pair[] = {TasbihDhikr::hawqala, TasbihDhikr::subhanallahWaBihamdih};
    for (int i = 0; i < 12; ++i) {
        store().select(pair[i % 2]);
        for (int tap = 0; tap <= i; ++tap) {
            clock.advance(std::chrono::seconds(2));
            store().increment(AppLocalizations::of());
        }
        clock.advance(std::chrono::minutes(1));
    }
    auto* page = new TasbihSessionsPage(store());
    QPointer<TasbihSessionsPage> alive(page);
    navigator->push(page, u"rosary/sessions"_qs);
    test::settle();
    const QList<QWidget*> rows = page->findChildren<QWidget*>(u"tasbihSession"_qs);
    ASSERT_EQ(rows.size(), TasbihSessionsPage::kShown);
    // Newest first: the twelfth session had twelve taps.
    const auto tapsOf = [](QWidget* row) { return row->findChild<ZorvaText*>(u"tasbihSessionTaps"_qs)->text(); };
    EXPECT_EQ(tapsOf(rows[0]), tr("12", "١٢"));
    EXPECT_EQ(tapsOf(rows[9]), tr("3", "٣"));
    // Eleven taps two seconds apart: the first credits nothing.
    EXPECT_TRUE(rows[1]->findChild<ZorvaText*>(u"tasbihSessionWhen"_qs)->text().endsWith(tr("0:20", "٠:٢٠")));
    shootBothThemes(u"tasbih_sessions"_qs);

    // Resuming the session of eleven taps on hawqala (target 100) closes the page; the
    // count is the one that session ended on, after the five hawqala sessions before it.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(store().current().key(), u"hawqala");
    EXPECT_EQ(store().state().count, 1 + 3 + 5 + 7 + 9 + 11);
    EXPECT_EQ(screen->dial()->count(), 36);
}

TEST_P(TasbihScreensTest, ASessionOfADeletedDhikrShowsButDoesNotResume)
{
    open();
    const std::optional<TasbihCustomDhikr> mine = store().addCustom(u"placeholder"_qs, 10);
    ASSERT_TRUE(mine);
    store().increment(AppLocalizations::of());
    store().deleteCustom(*mine);
    auto* page = new TasbihSessionsPage(store());
    QPointer<TasbihSessionsPage> alive(page);
    navigator->push(page, u"rosary/sessions"_qs);
    test::settle();
    QWidget* row = page->findChild<QWidget*>(u"tasbihSession"_qs);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<ZorvaText*>(u"tasbihSessionPhrase"_qs)->text(), u"placeholder");
    QTest::mouseClick(row, Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(alive.isNull());
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), tr("This dhikr has been deleted", "حُذف هذا الذكر"));
    EXPECT_EQ(store().current().key(), u"free");
    // Escape closes the page, and only the page.
    page->setFocus();
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(navigator->top(), screen);
}

TEST(TasbihStatsTest, TheChartScaleRoundsUpToANiceNumber)
{
    const std::pair<qint64, qint64> cases[] = {{0, 10}, {7, 10}, {10, 10}, {12, 20}, {33, 50},
                                              {99, 100}, {100, 100}, {101, 200}, {600, 1000}};
    for (const auto& [max, top] : cases)
        EXPECT_EQ(tasbihNiceTop(max), top) << max;
}

TEST_P(TasbihScreensTest, TheStatisticsPageShowsTheStreakWeekAndCalendar)
{
    open();
    // Counting on the three days before today, the most on hawqala.
    store().select(TasbihDhikr::hawqala);
    for (int day = 3; day >= 1; --day) {
        clock.setNow(kRosaryMorning.addDays(-day));
        for (int tap = 0; tap < 5 * day; ++tap)
            store().increment(AppLocalizations::of());
    }
    clock.setNow(kRosaryMorning);
    auto* page = new TasbihStatsPage(store(), clock, [](const QDate&) {
        return std::optional<HijriDate>(HijriDate{1447, 9, 21, 2});
    });
    navigator->push(page, u"rosary/stats"_qs);
    test::settle();
    // None today yet: the streak runs to yesterday.
    EXPECT_EQ(page->findChild<ZorvaText*>(u"tasbihCurrentStreak"_qs)->text(), tr("3", "٣"));
    EXPECT_EQ(page->findChild<ZorvaText*>(u"tasbihMostCounted"_qs)->text(),
              TasbihEntry(TasbihDhikr::hawqala).shown(AppLocalizations::of()));
    // The latest day with counts is selected at first.
    EXPECT_EQ(page->selectedDay(), kRosaryMorning.date().addDays(-1));
    auto* bars = page->findChild<TasbihWeekChart*>(u"tasbihWeekBars"_qs);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->top(), 20);
    // Oldest first: three days ago is the fourth of seven; today has no bar.
    EXPECT_FALSE(bars->barRect(3).isEmpty());
    EXPECT_TRUE(bars->barRect(6).isEmpty());
    EXPECT_GT(bars->barRect(3).height(), bars->barRect(5).height());
    EXPECT_EQ(rtl(), bars->barRect(3).center().x() > bars->barRect(5).center().x());
    // The trend line repeats the bars and the weekday letters only head the
    // calendar's columns: a screen reader skips both.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(bars)->state().invisible);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(page->findChild<QWidget*>(u"tasbihWeekLine"_qs))->state().invisible);
    const QList<QWidget*> weekdays = page->findChildren<QWidget*>(u"tasbihCalendarWeekday"_qs);
    ASSERT_EQ(weekdays.size(), 7);
    for (QWidget* weekday : weekdays)
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(weekday)->state().invisible);
    shootBothThemes(u"tasbih_stats"_qs);

    // Next month only while the shown month is before this one.
    auto* next = page->findChild<QAbstractButton*>(u"tasbihNextMonth"_qs);
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(page->findChild<QAbstractButton*>(u"tasbihPreviousMonth"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->shownMonth() == QDate(2026, 2, 1); }));
    EXPECT_TRUE(page->findChild<QAbstractButton*>(u"tasbihNextMonth"_qs)->isEnabled());
    // A day without counts says so.
    page->showToday();
    EXPECT_NE(page->findChild<ZorvaText*>(u"tasbihNoCountingDay"_qs), nullptr);
    EXPECT_EQ(page->shownMonth(), QDate(2026, 3, 1));

    // The most counted dhikr deleted: the placeholder.
    const std::optional<TasbihCustomDhikr> mine = store().addCustom(u"placeholder"_qs, 10);
    for (int tap = 0; tap < 40; ++tap)
        store().increment(AppLocalizations::of());
    store().deleteCustom(*mine);
    test::settle();
    EXPECT_EQ(page->findChild<ZorvaText*>(u"tasbihMostCounted"_qs)->text(),
              tr("Your most counted dhikr will appear here", "سيظهر هنا الذكر الذي تكرّره أكثر"));
    const std::vector<qint64> zeros(7, 0);
    TasbihWeekChart empty(TasbihWeekChart::Kind::bars, zeros, QStringList(7, u"d"_qs));
    EXPECT_EQ(empty.top(), 10);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(empty.barRect(i).isEmpty());
}

// The chart's middle line is labelled with a whole count and stands at it: with a
// top of 5 a bar of 2 reaches the line labelled 2 (not the half, 2.5).
TEST_P(TasbihScreensTest, TheWeekChartsMiddleLineStandsAtItsCount)
{
    TasbihWeekChart chart(TasbihWeekChart::Kind::bars, {0, 2, 5, 0, 0, 0, 0}, QStringList(7, u"d"_qs));
    chart.resize(420, chart.height());
    ASSERT_EQ(chart.top(), 5);
    QImage picture(chart.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    chart.render(&picture);
    // The rows a line marks, in a column of the first day, which has no bar: runs of rows
    // whose colour differs from the column's most common one.
    const QRectF two = chart.barRect(1);
    ASSERT_FALSE(two.isEmpty());
    const int column = int(2 * two.center().x() - chart.barRect(2).center().x());
    QHash<QRgb, int> seen;
    for (int y = 0; y < picture.height(); ++y)
        ++seen[picture.pixel(column, y)];
    const QRgb background = std::max_element(seen.begin(), seen.end()).key();
    std::vector<double> lines;
    int runStart = -1;
    for (int y = 0; y <= picture.height(); ++y) {
        const bool marked = y < picture.height() && std::abs(qGray(picture.pixel(column, y)) - qGray(background)) > 6;
        if (marked && runStart < 0)
            runStart = y;
        if (!marked && runStart >= 0) {
            lines.push_back((runStart + y) / 2.0);
            runStart = -1;
        }
    }
    ASSERT_GE(lines.size(), 3u);
    const double barTop = two.top();
    const auto nearest = std::min_element(lines.begin(), lines.end(),
                                          [&](double a, double b) { return std::abs(a - barTop) < std::abs(b - barTop); });
    EXPECT_LE(std::abs(*nearest - barTop), 1.5) << "line at " << *nearest << ", bar of 2 at " << barTop;
}

ZORVA_IN_BOTH_DIRECTIONS(TasbihScreensTest);

} // namespace
} // namespace zorva
