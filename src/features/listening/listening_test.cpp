// The listening side: the sleep timer's window and button, the clocks, the
// floating card's rules and its life over a real recitation controller, the
// now-playing bar, the listening screen and My downloads.

#include "features/listening/audio_seek_bar.h"
#include "features/listening/floating_listening_player.h"
#include "features/listening/listening_screen.h"
#include "features/listening/my_downloads_screen.h"
#include "features/listening/sleep_timer_button.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/stream/reciter_shelf.h"
#include "features/audio/reciter_bindings.h"
#include "services/sleep_timer.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"
#include "support/refused_port.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/blank_recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/reciter_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using mushafcore::ReaderInfo;
using mushafcore::SurahStreamHealth;

// --- pure rules

TEST(SleepTimerInputTest, TakesOneTo999InAnyOfTheThreeDigitSets)
{
    // Spaces around the number are dropped but one inside it is refused, so " 7 " gives 7 and "4
    // 5" gives nothing. Digits of different sets add up place by place: 0, Arabic-Indic 4 and
    // extended 5 make 045, which is 45. Zero in any length and 1000 fall outside the range and
    // give nothing, as a sign, a letter or a decimal point does.
    const struct {
        const char16_t* typed;
        std::optional<int> minutes;
    } cases[] = {
        {u"45", 45},
        {u"1", 1},
        {u"999", 999},
        {u" 7 ", 7},
        {u"\u0669\u0660", 90},         // Arabic-Indic 90
        {u"\u06F4\u06F5", 45},         // Extended Arabic-Indic 45
        {u"0\u0664\u06F5", 45},        // mixed sets, a leading zero
        {u"0", std::nullopt},
        {u"000", std::nullopt},
        {u"", std::nullopt},
        {u"  ", std::nullopt},
        {u"1000", std::nullopt},
        {u"-5", std::nullopt},
        {u"+5", std::nullopt},
        {u"4 5", std::nullopt},
        {u"1a", std::nullopt},
        {u"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sleepMinutesFrom(QString::fromUtf16(c.typed)), c.minutes) << QString::fromUtf16(c.typed).toStdString();
}

TEST(SleepTimerInputTest, OnlyDigitsCanBeTyped)
{
    // The first and last digit of each set: ASCII 0 to 9, U+0660 to U+0669 and U+06F0 to U+06F9.
    // An error of one at either end of a range fails here or in the loop below.
    for (char16_t c : {u'0', u'9', u'\u0660', u'\u0669', u'\u06F0', u'\u06F9'})
        EXPECT_TRUE(isSleepMinutesDigit(QChar(c))) << int(c);
    // U+065F and U+066A sit just outside the Arabic-Indic digits, U+06EF and U+06FA just outside
    // the extended ones, and U+066B is the Arabic decimal separator.
    for (char16_t c : {u'a', u'-', u'+', u' ', u'.', u'\u066B', u'\u065F', u'\u066A', u'\u06EF', u'\u06FA'})
        EXPECT_FALSE(isSleepMinutesDigit(QChar(c))) << int(c);
}

TEST(ListeningClocksTest, SleepClockSeekClockAndBadgeMinutes)
{
    // The two clocks cut to whole seconds and differ only below ten minutes, where the seek clock
    // pads the minutes: 5 min is "5:00" and "05:00". The badge rounds up to whole minutes, but
    // after the cut to seconds: 12 min 7 s is 13 and 61 s is 2, while 999 ms is already 0 s and so
    // 0 minutes.
    const struct {
        std::chrono::milliseconds duration;
        const char* sleepClock;
        const char* seekClock;
        int badge;
    } cases[] = {
        {5min, "5:00", "05:00", 5},
        {12min + 7s, "12:07", "12:07", 13},
        {90min, "1:30:00", "1:30:00", 90},
        {59s, "0:59", "00:59", 1},
        {60s, "1:00", "01:00", 1},
        {61s, "1:01", "01:01", 2},
        {61400ms, "1:01", "01:01", 2},
        {3min + 7s, "3:07", "03:07", 4},
        {1h + 2min + 9s, "1:02:09", "1:02:09", 63},
        {1h + 5min, "1:05:00", "1:05:00", 65},
        {0ms, "0:00", "00:00", 0},
        {999ms, "0:00", "00:00", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSleepTimerClock(c.duration, false), QString::fromLatin1(c.sleepClock)) << c.duration.count();
        EXPECT_EQ(listeningClock(c.duration, false), QString::fromLatin1(c.seekClock)) << c.duration.count();
        EXPECT_EQ(sleepMinutesLeft(c.duration), c.badge) << c.duration.count();
    }
    // With the flag set the same clocks come out in Arabic-Indic digits, and the colons stay as
    // they are.
    EXPECT_EQ(formatSleepTimerClock(90min, true), u"\u0661:\u0663\u0660:\u0660\u0660");
    EXPECT_EQ(listeningClock(61s, true), u"\u0660\u0661:\u0660\u0661");
}

TEST(FloatingCardRulesTest, WidthAndVisibility)
{
    // The card takes the window's width less 48, a margin of 24 on each side, up to 380. So 428
    // gives 380 and 300 gives 252, while 20 gives -28: the result is not clamped at zero, and the
    // visibility rule has to turn such widths down.
    const struct {
        int window;
        int width;
    } widths[] = {{428, 380}, {1000, 380}, {300, 252}, {49, 1}, {48, 0}, {20, -28}};
    for (const auto& w : widths)
        EXPECT_EQ(FloatingCardRules::cardWidth(w.window), w.width) << w.window;

    // All four conditions must hold at once: a session, no open listening screen, a window that is
    // not concealed and a width above zero. The rows mostly change one input of the first, so a
    // failing row points at the condition that broke.
    const struct {
        bool session;
        int windows;
        bool concealed;
        int width;
        bool shown;
    } cases[] = {
        {true, 0, false, 380, true},
        {false, 0, false, 380, false},  // no surah session
        {true, 1, false, 380, false},   // a listening screen is open
        {true, 2, false, 380, false},
        {true, 0, true, 380, false},    // the window is concealed
        {true, 0, false, 0, false},     // a window 48 wide
        {true, 0, false, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatingCardRules::shown(c.session, c.windows, c.concealed, c.width), c.shown)
            << c.session << c.windows << c.concealed << c.width;
}

TEST(ListeningScreenRulesTest, TwoPanesFrom760)
{
    // The limit itself counts as wide: 760 shows both panes and 759 shows one.
    for (const auto& [width, both] : std::vector<std::pair<int, bool>>{{760, true}, {759, false}, {1200, true}, {300, false}})
        EXPECT_EQ(ListeningScreen::twoPanes(width), both) << width;
}

// --- the sleep timer window and button

// Types `text` one character at a time, as a keyboard of any layout would.
void typeInto(QWidget* field, const QString& text)
{
    // The key code is 0, so the character travels only as the event's text, and a field that goes
    // by key codes would take nothing. That lets the Arabic-Indic digits through. sendEvent
    // delivers before it returns, which is why the events can live on the stack.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

// The button and the window it opens both work on this fixture's own timer, which runs on a fake
// clock. Time left therefore changes only when a test advances the clock, and exact durations can
// be compared.
class SleepTimerWindowTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        host = new QWidget;
        auto* row = new QHBoxLayout(host);
        button = new SleepTimerButton(std::nullopt, host, &timer);
        row->addWidget(button);
        row->addStretch(1);
        showInWindow(host, {}, QSize(700, 560));
        test::settle();
    }
    void TearDown() override
    {
        // Each dismissal is settled before the top dialog is asked for again, so stacked dialogs
        // go one after another from the top down, and the loop ends when none is left.
        while (ZorvaDialog* dialog = test::topDialog(window.get())) {
            dialog->dismiss();
            test::settle();
        }
        // The timer is disposed while the clock it runs on and the button that shows it still
        // exist, ahead of the base class's own clean-up.
        timer.dispose();
        WindowScreenTest::TearDown();
    }
    SleepTimerWindow* openWindow()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
        ZorvaDialog* dialog = test::topDialog(window.get());
        // Null both when no dialog opened and when the top one holds something other than the
        // sleep timer window, so callers assert on the result before they use it.
        return dialog ? qobject_cast<SleepTimerWindow*>(dialog->content()) : nullptr;
    }
    QString digits(const char* ascii) const { return rtl() ? shapeDigits(ascii) : QString::fromLatin1(ascii); }
    // Moves each digit to the Arabic-Indic block by its value and leaves the rest alone: in "4:58"
    // the 4 becomes U+0664 and the colon stays. The expected texts are built here rather than with
    // the formatter under test, so an error in the formatter cannot hide.
    static QString shapeDigits(const char* ascii)
    {
        QString text = QString::fromLatin1(ascii);
        for (QChar& c : text)
            if (c.isDigit())
                c = QChar(char16_t(0x0660 + c.digitValue()));
        return text;
    }

    test::FakeClock clock;
    SleepTimer timer{clock};
    QWidget* host = nullptr;
    SleepTimerButton* button = nullptr;
};

// Follows one start from the keyboard through everything that reports it: the field, the timer,
// the notice, the closed dialog, the badge and the tooltip.
TEST_P(SleepTimerWindowTest, TypingFortyFiveStartsTheTimerAndTheBadgeShowsIt)
{
    EXPECT_FALSE(button->showsRunning());
    EXPECT_EQ(button->toolTip(), en("Sleep timer", "مؤقت الإيقاف"));
    SleepTimerWindow* shown = openWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->showsRunning());
    // Letters and signs never reach the field; a fourth digit does not fit.
    QTest::keyClicks(shown->minutesField(), QStringLiteral("4a-5"));
    EXPECT_EQ(shown->minutesField()->text(), u"45");
    shoot(QStringLiteral("sleep_window"));
    QTest::keyClick(shown->minutesField(), Qt::Key_Return);
    test::settle();
    ASSERT_TRUE(timer.isRunning());
    // Exact because the fake clock has not moved since Return was pressed. The assertion before it
    // matters too, as remaining() is dereferenced and has a value to give only while the timer
    // runs.
    EXPECT_EQ(*timer.remaining(), 45min);
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), en("The sound will stop in ", "سيتوقف الصوت بعد ") + digits("45:00"));
    // The closable notices are compared with the whole list, so a notice shown without a close
    // icon makes the two lists differ.
    EXPECT_EQ(window->closableNotices, window->notices) << "the confirmation carries a close icon";
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(button->badge(), digits("45"));
    shoot(QStringLiteral("sleep_button_running"));

    // 59 s left: the badge rounds up to one minute, the tooltip shows the seconds.
    clock.advanceAndSettle(45min - 59s);
    test::settle();
    // The badge and the tooltip read the same 59 s differently: rounded up the badge says 1, where
    // cutting would give 0 with the timer still running.
    EXPECT_EQ(button->badge(), digits("1"));
    EXPECT_TRUE(button->toolTip().endsWith(digits("0:59"))) << button->toolTip().toStdString();
}

TEST_P(SleepTimerWindowTest, ZeroOrNothingShowsTheRangeUntilTheNextTyping)
{
    SleepTimerWindow* shown = openWindow();
    ASSERT_NE(shown, nullptr);
    // Start is pressed on an untouched field, so this is the empty case; zero follows below and
    // must end in the same message.
    QTest::mouseClick(shown->startButton(), Qt::LeftButton);
    EXPECT_EQ(shown->errorText(), en("From 1 to 999 minutes", "من ١ إلى ٩٩٩ دقيقة"));
    QTest::keyClicks(shown->minutesField(), QStringLiteral("0"));
    // One accepted character is enough to take the message away, even though the 0 it leaves is no
    // valid entry either. The value is judged again only at the next start.
    EXPECT_EQ(shown->errorText(), QString());
    QTest::mouseClick(shown->startButton(), Qt::LeftButton);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(shown->errorText().isEmpty());
    shoot(QStringLiteral("sleep_window_error"));
    QTest::keyClicks(shown->minutesField(), QStringLiteral("9999"));
    // The field still holds the 0 from before, so only two of the four nines fit into its three
    // characters: 0, 9, 9. It also shows that a leading zero is kept as typed.
    EXPECT_EQ(shown->minutesField()->text(), u"099");
    EXPECT_TRUE(shown->errorText().isEmpty());
    // Neither start was accepted, so no confirmation may have been shown.
    EXPECT_TRUE(window->notices.isEmpty());
}

TEST_P(SleepTimerWindowTest, ArabicIndicNinetyRunsNinetyMinutes)
{
    SleepTimerWindow* shown = openWindow();
    ASSERT_NE(shown, nullptr);
    // Sent through typeInto because these digits lie outside Latin-1; the test then starts the
    // timer by the button instead of Return, which covers the second way in.
    typeInto(shown->minutesField(), QString::fromUtf16(u"\u0669\u0660"));
    QTest::mouseClick(shown->startButton(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(timer.isRunning());
    EXPECT_EQ(*timer.remaining(), 90min);
    ASSERT_FALSE(window->notices.isEmpty());
    // Ninety minutes reach the hour form, so the notice ends in 1:30:00 and not in 90:00.
    EXPECT_TRUE(window->notices.last().endsWith(digits("1:30:00"))) << window->notices.last().toStdString();
}

// The timer is the single source of truth: the open window has to change its body when the timer
// starts behind its back, count down with it, and stop it from its own cancel button.
TEST_P(SleepTimerWindowTest, TheWindowFollowsTheTimerAndCancelsIt)
{
    SleepTimerWindow* shown = openWindow();
    ASSERT_NE(shown, nullptr);
    // Started elsewhere while the window is open: it switches to the running body.
    timer.start(5);
    test::settle();
    EXPECT_TRUE(shown->showsRunning());
    EXPECT_EQ(shown->stopsInText(), en("Stops in ", "يتوقف بعد ") + digits("5:00"));
    // A live region: screen readers are told the time left as it changes.
    auto* stopsIn = shown->findChild<QWidget*>(QStringLiteral("sleepStopsIn"));
    ASSERT_NE(stopsIn, nullptr);
    EXPECT_EQ(stopsIn->accessibleName(), shown->stopsInText());
    EXPECT_EQ(shown->stopsInRegion().said(), shown->stopsInText());
    // Taken before the clock moves and compared with "greater than" later: two seconds may be
    // announced in one reading or in two, and both are right.
    const int readings = shown->stopsInRegion().readings();
    clock.advanceAndSettle(2s);
    // Five minutes less the two seconds just advanced. The visible text, the announced text and
    // the accessible name must all have moved on together.
    EXPECT_EQ(shown->stopsInText(), en("Stops in ", "يتوقف بعد ") + digits("4:58"));
    EXPECT_EQ(shown->stopsInRegion().said(), shown->stopsInText());
    EXPECT_EQ(stopsIn->accessibleName(), shown->stopsInText());
    EXPECT_GT(shown->stopsInRegion().readings(), readings);
    shoot(QStringLiteral("sleep_window_running"));
    QTest::mouseClick(shown->cancelTimerButton(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(timer.isRunning());
    ASSERT_FALSE(window->notices.isEmpty());
    EXPECT_EQ(window->notices.last(), en("Sleep timer cancelled", "أُلغي مؤقت الإيقاف"));
    EXPECT_EQ(window->closableNotices, window->notices) << "each confirmation carries a close icon";
    EXPECT_FALSE(button->showsRunning());
    // After the cancel the tooltip is back to the plain name, with no time left hanging on it.
    EXPECT_EQ(button->toolTip(), en("Sleep timer", "مؤقت الإيقاف"));
}

ZORVA_IN_BOTH_DIRECTIONS(SleepTimerWindowTest);

// --- over a real recitation controller

// Whole-surah files of one reciter as installed content holds them.
class InstalledSurahs final : public mushafcore::QuranContentSource {
public:
    QString folder;
    QList<int> surahs;

    // Both has() and locate() go through this form of id, and the fixture uses it to script the
    // player, so the three agree on what a surah's file is called.
    QString idOf(int surah) const
    {
        return QStringLiteral("audio/surah/%1/%2").arg(folder, mushafcore::ReadersConstants::surahFileName(surah));
    }
    // Only the one folder set by the test is claimed, so a reciter with any other folder does not
    // count as installed through this source.
    bool providesPrefix(const QString& prefix) const override { return prefix == QStringLiteral("audio/surah/") + folder; }
    bool has(const QString& id) const override
    {
        // Builds the id of each listed surah and compares, rather than taking the given id apart.
        // The list is read on every call, so a test that empties it uninstalls the surahs at once.
        return std::any_of(surahs.begin(), surahs.end(), [&](int surah) { return idOf(surah) == id; });
    }
    std::optional<QString> locate(const QString& id) const override
    {
        if (!has(id))
            return std::nullopt;
        // Keeps the file name, the part after the last slash, and puts it under a made-up
        // directory. No such file has to exist: the fake player knows the path because SetUp
        // scripts the same one.
        return QStringLiteral("/recitations/") + id.section(QLatin1Char('/'), -1);
    }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

// Neutral stand-ins for the reader's surah list: the screens need 114 records.
std::vector<mushafcore::SurahNamesModel> placeholderSurahNames()
{
    // The numbers run from 114 down to 1, so the last record is surah 1. Each name carries its own
    // number, which lets a test tell from a shown title which surah it belongs to.
    std::vector<mushafcore::SurahNamesModel> names;
    for (int n = 114; n >= 1; --n) { // out of order: the screen sorts them
        mushafcore::SurahNamesModel record;
        record.number = n;
        record.name = QStringLiteral("س%1").arg(n);
        record.englishName = QStringLiteral("Surah %1").arg(n);
        names.push_back(record);
    }
    return names;
}

// A real AudioCtrl runs over a fake media backend, and the reciter at position 0 is installed with
// surahs 2, 18 and 36 only. The gaps matter: tests rely on 2 being the first one, on 18 having a
// neighbour on both sides and on previous skipping what is absent.
class ListeningCtrlTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        reciter = mushafcore::ReadersConstants::activeSurah().at(0);
        content.folder = reciter.readerNamePath;
        content.surahs = {2, 18, 36};
        // The content source and the reader box are put in place before the controller is built,
        // so that it finds this test's content and not what an earlier one left.
        mushafcore::QuranContent::setSource(&content);
        mushafcore::ReaderBox::setCurrent(&box);
        // An earlier test's screen may have started reading the surah names, and they
        // would land in the middle of this one: let that read finish before clearing.
        ASSERT_TRUE(QTest::qWaitFor([] { return !mushafcore::QuranCtrl::instance().isLoadingSurahNames.get(); }, 20000));
        // Each test starts without surah names and sets them itself if it needs them. The floating
        // card's test relies on that to see the card before the names are there.
        mushafcore::QuranCtrl::instance().surahNames.set({});
        // Gives each installed file a length of ten minutes, long enough that no surah ends by
        // itself during the short playing spans of the tests. The optional from locate() can be
        // dereferenced because only listed surahs are asked for.
        for (int surah : content.surahs)
            player.script(QUrl::fromLocalFile(*content.locate(content.idOf(surah))), mushafcore::testing::FakeMedia{600s});
        mushafcore::AudioCtrl::install(std::make_unique<mushafcore::AudioCtrl>(player, reader, ctrlClock));
        // A borrowed pointer to the installed instance, good until TearDown resets it.
        ctrl = mushafcore::AudioCtrl::instance();
        test::settle();
    }
    void TearDown() override
    {
        // The window goes first because its widgets use the controller; NowPlayingBar, for one,
        // holds it by reference. Settling then lets pending events run before resetInstance takes
        // the controller away.
        window.reset();
        test::settle();
        mushafcore::QuranCtrl::instance().surahNames.set({});
        mushafcore::AudioCtrl::resetInstance();
        WindowScreenTest::TearDown();
    }
    // Moves the player's clock in steps of 100 ms and lets events run after each, so reactions
    // happen at their own moment instead of all at the end. A span of 500 ms takes five steps, and
    // one that is no multiple of 100 is rounded up: 250 ms plays 300. The controller's clock
    // stands still.
    void play(std::chrono::milliseconds span)
    {
        for (auto done = 0ms; done < span; done += 100ms) {
            playerClock.advance(100ms);
            QCoreApplication::processEvents();
        }
        test::settle();
    }
    // Global coordinates, so that widgets with different parents can be tested for overlap.
    static QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
    void listen(int surah)
    {
        // Waits for the start to complete and then plays half a second, so that the session is
        // checked with media time already running.
        test::wait(ctrl->listenToSurah(surah));
        play(500ms);
        ASSERT_TRUE(ctrl->hasListeningSession());
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    mushafcore::test::ReciterStateGuard guard;
    ReaderInfo reciter;
    InstalledSurahs content;
    mushafcore::MemoryReaderBox box;
    // Must stay above the player, which is constructed from it: members are initialized in the
    // order of their declaration.
    mushafcore::testing::ManualPlaybackClock playerClock;
    mushafcore::testing::ManualReaderClock ctrlClock;
    mushafcore::testing::FakeMediaBackend player{playerClock};
    mushafcore::testing::BlankRecitationReader reader;
    mushafcore::AudioCtrl* ctrl = nullptr;
};

TEST_P(ListeningCtrlTest, TheFloatingCardFollowsTheSessionTheScreensAndConcealment)
{
    // This local hides the fixture's member of the same name, so below it "content" is the page's
    // widget and not the installed surahs.
    auto* content = new QWidget;
    ObservableValue<bool> concealed{false};
    auto* card = new FloatingListeningPlayer(FloatingListeningPlayer::Services{{}, &concealed, {}}, content);
    showInWindow(content, {}, QSize(428, 640));
    test::settle();
    EXPECT_FALSE(card->cardShown()) << "no session yet";

    listen(18);
    EXPECT_TRUE(card->cardShown());
    EXPECT_EQ(card->width(), 380);
    // Anchored 24 from the bottom and from the reading-start edge.
    EXPECT_EQ(card->geometry().bottom() + 1, content->height() - 24);
    // QRect's right() and bottom() name the last pixel inside, hence the correction by one. With
    // the content 428 wide and the card 380, the card spans x 24 to 403, and 428 - 403 - 1 is 24
    // from the right edge as well.
    EXPECT_EQ(rtl() ? content->width() - card->geometry().right() - 1 : card->x(), 24);
    // The surah list is not loaded: the reciter's name is the title and no second line shows.
    EXPECT_FALSE(card->titleText().isEmpty());
    EXPECT_EQ(card->secondLineText(), QString());

    mushafcore::QuranCtrl::instance().surahNames.set(placeholderSurahNames());
    // The surah names are not among the values that ListeningStatus follows. Refreshing the
    // stream's health, which is one of them, gives the listeners a reason to rebuild and pick up
    // the names.
    ctrl->state().surahStreamHealth.refresh();
    test::settle();
    EXPECT_EQ(card->titleText(), rtl() ? u"س18"_qs : u"Surah 18"_qs);
    EXPECT_FALSE(card->secondLineText().isEmpty());
    EXPECT_EQ(card->playPauseButton()->accessibleName(), en("Pause", "إيقاف مؤقّت"));
    shootBothThemes(QStringLiteral("floating_card"));

    // The window's notices rise above the card while it shows.
    auto* notices = new NoticeBar(window.get());
    notices->showNotice(u"notice"_qs);
    EXPECT_FALSE(onScreen(notices).intersects(onScreen(card)));

    // A listening screen open hides it; closing the last one shows it again.
    FloatingListeningPlayer::listeningWindowOpened();
    EXPECT_FALSE(card->cardShown());
    EXPECT_EQ(notices->geometry().bottom() + 1, window->height() - NoticeBar::kMargin) << "the notice comes down";
    // A second screen opens, so the count is two and the first close below still leaves one. The
    // card must stay hidden until the last one has gone, which a plain open-or-closed flag would
    // get wrong.
    FloatingListeningPlayer::listeningWindowOpened();
    FloatingListeningPlayer::listeningWindowClosed();
    EXPECT_FALSE(card->cardShown());
    // The call returns the count as it stood before closing: one screen was left, so it returns 1,
    // and the card is back because the count is now 0.
    EXPECT_EQ(FloatingListeningPlayer::listeningWindowClosed(), 1);
    EXPECT_TRUE(card->cardShown());
    EXPECT_FALSE(onScreen(notices).intersects(onScreen(card)));
    delete notices;

    // Pause from the card, then the stream is lost: the card says so.
    QTest::mouseClick(card->playPauseButton(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(ctrl->state().playing.get());
    EXPECT_EQ(card->playPauseButton()->accessibleName(), en("Play", "تشغيل"));

    // Concealing the window ends the session; revealing it shows no card.
    concealed.setValue(true);
    test::settle();
    // Concealing does more than hide the card: the session itself is over, which is why revealing
    // the window below brings nothing back.
    EXPECT_FALSE(ctrl->state().surahMode);
    concealed.setValue(false);
    test::settle();
    EXPECT_FALSE(card->cardShown());
}

TEST_P(ListeningCtrlTest, ANarrowWindowHasNoCard)
{
    auto* content = new QWidget;
    auto* card = new FloatingListeningPlayer(FloatingListeningPlayer::Services{}, content);
    showInWindow(content, {}, QSize(300, 500));
    // 300 less 48 gives the 252 expected below, under the card's full width of 380.
    listen(2);
    EXPECT_TRUE(card->cardShown());
    EXPECT_EQ(card->width(), 252);
    // 48 less 48 leaves no width, so the card must go although the session goes on. The resize
    // comes after the start to prove that the card applies its rule again when the window changes.
    window->resize(48, 500);
    test::settle();
    EXPECT_FALSE(card->cardShown());
}

// One long walk through a single controller, in which each step starts from the state the one
// before it left: play, previous, end action, lost stream, pause, natural end, stop, and last the
// narrow layout. Moving a step means checking what the next ones assume is playing.
TEST_P(ListeningCtrlTest, TheScreenPlaysASurahAndTheBarDrivesTheSession)
{
    mushafcore::QuranCtrl::instance().surahNames.set(placeholderSurahNames());
    auto* screen = new ListeningScreen(0);
    showInWindow(screen, {}, QSize(1000, 760));
    test::settle();
    ASSERT_EQ(screen->view(), u"ready");
    // The screen counts itself as open by being shown, which is what keeps the floating card away
    // while this bar is there.
    EXPECT_EQ(FloatingListeningPlayer::listeningWindows().value(), 1);
    EXPECT_TRUE(screen->showsBothPanes());
    EXPECT_EQ(screen->reciterListTitles(), QStringList{en("Reciters", "القرّاء")});
    ASSERT_EQ(screen->reciterTiles().size(), 1) << "only the installed reciter is listed without downloads";
    EXPECT_TRUE(screen->reciterTiles().first()->hint().isEmpty());
    QList<int> rows;
    for (ListeningSurahRow* row : screen->surahRows())
        rows << row->surah();
    // Only the installed surahs have rows, in ascending order, although the names were supplied
    // from 114 down.
    EXPECT_EQ(rows, (QList<int>{2, 18, 36}));
    EXPECT_EQ(screen->countLine(), rtl() ? u"يحمل مصدرُ هذه التلاوة ٣ من ١١٤ سورة."_qs
                                         : u"This recitation's source has 3 of the 114 surahs."_qs);
    EXPECT_TRUE(screen->nowPlayingBar()->isHidden()) << "no session yet";

    QTest::mouseClick(screen->surahRow(18), Qt::LeftButton);
    test::settle();
    play(500ms);
    EXPECT_EQ(ctrl->listeningSurahNumber(), 18);
    EXPECT_TRUE(ctrl->state().playing.get());
    EXPECT_TRUE(screen->surahRow(18)->isCurrent());
    EXPECT_EQ(screen->surahRow(18)->mark(), u"equalizer");
    EXPECT_FALSE(screen->surahRow(2)->isCurrent());
    NowPlayingBar* bar = screen->nowPlayingBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->surahText(), rtl() ? u"س18"_qs : u"Surah 18"_qs);
    EXPECT_EQ(bar->healthText(), QString());
    // 18 lies between 2 and 36, so there is a surah to go to on both sides.
    EXPECT_TRUE(bar->previousButton()->isEnabled());
    EXPECT_TRUE(bar->nextButton()->isEnabled());
    // Each arrow points the way the reading goes.
    EXPECT_EQ(bar->previousGlyph(), rtl() ? u"skip_next"_qs : u"skip_previous"_qs);
    EXPECT_EQ(bar->previousButton()->toolTip(), en("Previous surah", "السورة السابقة"));
    // x grows to the right in both directions, so in a right-to-left layout the previous button
    // has the larger x. The arrow glyph has to be swapped along with it.
    EXPECT_TRUE(rtl() ? bar->previousButton()->x() > bar->nextButton()->x()
                      : bar->previousButton()->x() < bar->nextButton()->x());
    shootBothThemes(QStringLiteral("listening_playing"));
    auto* notices = new NoticeBar(window.get());
    notices->showNotice(u"notice"_qs);
    EXPECT_FALSE(onScreen(notices).intersects(onScreen(bar))) << "the transport stays in reach";
    delete notices;

    // Previous jumps over the surahs this reciter does not have.
    QTest::mouseClick(bar->previousButton(), Qt::LeftButton);
    test::settle();
    play(500ms);
    EXPECT_EQ(ctrl->listeningSurahNumber(), 2);
    // 2 is the lowest surah this reciter has, so there is nothing before it, even though surah 1
    // exists in the list of names.
    EXPECT_FALSE(bar->previousButton()->isEnabled());
    EXPECT_TRUE(screen->surahRow(2)->isCurrent());

    // The end action cycles next, repeat, stop and back; each press is the controller's at once.
    const mushafcore::SurahEndAction start = ctrl->state().surahEndAction.get();
    // The tooltip is read straight after each click, without settling, so the button has to be up
    // to date by the time the click returns.
    QStringList tips;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(bar->endActionButton(), Qt::LeftButton);
        tips << bar->endActionButton()->toolTip();
    }
    EXPECT_EQ(ctrl->state().surahEndAction.get(), start);
    // As a set, the three tips keep their count only if no two are equal. Together with the return
    // to the starting action this shows a cycle of exactly three.
    EXPECT_EQ(QSet<QString>(tips.begin(), tips.end()).size(), 3);

    // A lost stream keeps the bar with its retry, even with the player idle.
    player.stop();
    // The health is set by hand on a stopped player, which tells the two apart: if the bar
    // depended on playing, it would vanish here and take the retry with it.
    ctrl->state().surahStreamHealth.set(SurahStreamHealth::lost);
    test::settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->healthText(),
              en("The stream was lost. Try again to carry on where it stopped.", "انقطع البثّ. أعد المحاولة للمتابعة من حيث توقّفت."));
    EXPECT_TRUE(bar->retryButton()->isVisible());
    EXPECT_EQ(screen->surahRow(2)->mark(), u"lost");
    // Put back to healthy so that the following steps see ordinary marks and not "lost".
    ctrl->state().surahStreamHealth.set(SurahStreamHealth::ok);

    // Paused, the row keeps its place with the pause mark; stopped, nothing plays and
    // the row is a plain one again.
    QTest::mouseClick(screen->surahRow(2), Qt::LeftButton);
    test::settle();
    play(500ms);
    // Play and pause share one button, so if nothing were playing here the next click would start
    // the surah instead of pausing it.
    ASSERT_TRUE(ctrl->state().playing.get());
    QTest::mouseClick(bar->playPauseButton(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(ctrl->state().playing.get());
    EXPECT_TRUE(screen->surahRow(2)->isCurrent());
    EXPECT_EQ(screen->surahRow(2)->mark(), u"paused");
    EXPECT_EQ(screen->surahRow(2)->toolTip(), en("Paused", "متوقّفة مؤقتًا"));

    // A surah that played to its end with "stop" after it: nothing plays, so the row
    // offers play again rather than a pause mark over silence.
    player.script(QUrl::fromLocalFile(*content.locate(content.idOf(36))), mushafcore::testing::FakeMedia{1s});
    // Set before the surah starts, so that its end does not lead into another surah and leave
    // something playing.
    ctrl->state().surahEndAction.set(mushafcore::SurahEndAction::stop);
    QTest::mouseClick(screen->surahRow(36), Qt::LeftButton);
    test::settle();
    // Two seconds against a file now scripted at one second carry the player well past the end.
    play(2000ms);
    EXPECT_FALSE(ctrl->state().playing.get());
    EXPECT_NE(screen->surahRow(36)->mark(), u"equalizer");
    EXPECT_NE(screen->surahRow(36)->toolTip(), en("Playing now", "يُتلى الآن"));
    // The earlier end action is restored and surah 2 started again, so that the stop button below
    // has a running session to end.
    ctrl->state().surahEndAction.set(start);
    QTest::mouseClick(screen->surahRow(2), Qt::LeftButton);
    test::settle();
    play(500ms);

    // Stop ends the session and the bar goes.
    QTest::mouseClick(bar->stopButton(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(ctrl->hasListeningSession());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(screen->surahRow(2)->isCurrent());
    EXPECT_EQ(screen->surahRow(2)->mark(), u"play");

    // Narrow: one pane at a time, the way back to the reciters above the surahs.
    window->resize(759, 760);
    // 759 is one below the two-pane limit, so the same screen must switch to single panes while it
    // is open.
    test::settle();
    EXPECT_FALSE(screen->showsBothPanes());
    EXPECT_TRUE(screen->showingSurahs());
    QTest::mouseClick(screen->backToReciters(), Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(screen->showingSurahs());
    // The row can still be looked up after going back: the surah pane is hidden, not destroyed.
    EXPECT_FALSE(screen->surahRow(2)->isVisible());

    // Destroying the window must give back the count the screen took when it opened; otherwise the
    // floating card would stay hidden for good.
    window.reset();
    test::settle();
    EXPECT_EQ(FloatingListeningPlayer::listeningWindows().value(), 0);
}

TEST_P(ListeningCtrlTest, AReciterWithNeitherPackNorStreamOpensOnItsDownloadText)
{
    mushafcore::QuranCtrl::instance().surahNames.set(placeholderSurahNames());
    // Kept to show at the end that merely opening a reciter who cannot play leaves the
    // controller's own choice alone.
    const int before = ctrl->state().surahReaderIndex.get();
    // Position 3 is not the installed reciter, and no stream is bound in this test. At 600 wide
    // only one pane fits, and it must be the reciter's own pane with the download text, not the
    // list of reciters.
    auto* screen = new ListeningScreen(3);
    showInWindow(screen, {}, QSize(600, 700));
    test::settle();
    ASSERT_EQ(screen->view(), u"ready");
    EXPECT_FALSE(screen->showsBothPanes());
    EXPECT_TRUE(screen->showingSurahs());
    EXPECT_TRUE(screen->surahRows().isEmpty());
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("downloadOnceText")), nullptr);
    EXPECT_EQ(ctrl->state().surahReaderIndex.get(), before);
}

TEST_P(ListeningCtrlTest, PlayWithNoReciterInstalledAndNoStreamSaysSoAndLeadsToTheReciterPacks)
{
    // Nothing installed, and the recitation archive does not answer.
    content.surahs = {};
    const test::RefusedPort refused;
    ASSERT_NE(refused.port(), 0);
    // The stream addresses all lead to a local port that refuses connections, so the failure comes
    // from a real attempt without leaving the machine.
    const ReciterShelf shelf(StreamHosts::under(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(refused.port()))));
    const test::TempDir temp;
    // The binding is given the address of the shelf and the path of the temporary directory, so
    // both are declared before it: locals are destroyed in reverse order and the binding goes
    // first.
    ReciterStreamsBinding binding(StreamBindingOptions{temp.path(), &test::directClient, &shelf, QString(), [] { return false; }});
    int opened = 0;
    // The notice host is passed as a function that looks the window up when called, and the second
    // function only counts, so the test can tell that the action was run without opening a screen.
    binding.attach([this]() -> NoticeHost* { return window.get(); }, [&opened] { ++opened; });
    mushafcore::QuranCtrl::instance().surahNames.set(placeholderSurahNames());
    auto* screen = new ListeningScreen(3);
    showInWindow(screen, {}, QSize(1000, 760));
    test::settle();
    ASSERT_EQ(screen->view(), u"ready");
    // The same position had no rows without a binding. Now that it streams, even surah 1 is
    // offered, which no pack supplies.
    ListeningSurahRow* row = screen->surahRow(1);
    ASSERT_NE(row, nullptr) << "a reciter that streams lists its surahs";
    QTest::mouseClick(row, Qt::LeftButton);
    // The refused connection takes real time that the fake clocks cannot advance, so this polls
    // for the notice for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 10000));
    test::settle();
    EXPECT_FALSE(ctrl->state().playing.get());
    // value(0) gives an empty string when there is no notice, so the failure message itself cannot
    // read past the end of the list.
    ASSERT_EQ(window->actions.size(), 1) << window->notices.value(0).toStdString();
    EXPECT_EQ(window->actions[0].first,
              en("No reciter is installed on this computer, and this one plays over the internet, which can't be "
                 "reached now. Install a reciter from a pack file in Downloadable content to listen without the "
                 "internet.",
                 "لا يوجد قارئ مثبّت على هذا الجهاز، وهذا القارئ يُستمَع إليه عبر الإنترنت وتعذّر الوصول إليه الآن. "
                 "ثبّت قارئًا من ملف حزمة في «المحتوى القابل للتنزيل» لتستمع دون إنترنت."));
    EXPECT_EQ(window->actions[0].second.label, en("Downloadable content", "المحتوى القابل للتنزيل"));
    // The notice's action is run directly, as its button would do, and must call the function
    // given to attach exactly once.
    window->actions[0].second.run();
    EXPECT_EQ(opened, 1);
}

TEST_P(ListeningCtrlTest, ASurahListShortOfOneHundredFourteenIsAnError)
{
    std::vector<mushafcore::SurahNamesModel> names = placeholderSurahNames();
    // The records run from 114 down to 1, so this drops surah 1 and leaves 113. An incomplete list
    // must show the error and not a list with a hole in it.
    names.pop_back();
    mushafcore::QuranCtrl::instance().surahNames.set(names);
    auto* screen = new ListeningScreen();
    showInWindow(screen, {}, QSize(900, 700));
    test::settle();
    EXPECT_EQ(screen->view(), u"error");
    EXPECT_TRUE(screen->nowPlayingBar()->isHidden());
    shoot(QStringLiteral("listening_error"));
}

// The seek bar stands alone over the player, without a screen around it; the session is needed
// only to give the player a file with a duration.
TEST_P(ListeningCtrlTest, DraggingTheSeekBarSeeksOnRelease)
{
    auto* bar = new AudioSeekBar(QStringLiteral("position"), player);
    showInWindow(bar, Qt::AlignTop);
    EXPECT_FALSE(bar->slider()->isEnabled()) << "no duration yet";
    EXPECT_EQ(bar->totalText(), rtl() ? u"٠٠:٠٠"_qs : u"00:00"_qs);
    listen(36);
    EXPECT_TRUE(bar->slider()->isEnabled());
    EXPECT_EQ(bar->totalText(), rtl() ? u"١٠:٠٠"_qs : u"10:00"_qs);
    // The label cuts 61.4 s to 01:01, but the drag must keep the 400 ms, so what is shown and what
    // is sought differ on purpose.
    bar->dragTo(61400ms);
    EXPECT_EQ(bar->elapsedText(), rtl() ? u"٠١:٠١"_qs : u"01:01"_qs);
    bar->releaseDrag();
    test::settle();
    // Equal to the millisecond because the player's clock is not advanced after the release.
    // Seeking to the displayed second would give 61000 ms.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(player.position()), 61400ms);
}

ZORVA_IN_BOTH_DIRECTIONS(ListeningCtrlTest);

// --- My downloads

class MyDownloadsTest : public test::WindowScreenTest {
protected:
    // The paths come from the temporary directory, the registry from the paths, and the root from
    // all of these and the key. Initialization follows the order of the member declarations, not
    // of this list, so the members must stay in that order.
    MyDownloadsTest()
        : paths(ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")))),
          registry(paths), root(paths, registry, key.publicHex, dir.path(QStringLiteral("assets")))
    {
    }

    // Builds a scan result for a reciter of the catalogue, taken from its position in the active
    // list of that kind. The folder is the reciter's own path name, which ties the two together.
    // No pack id stands for the base install.
    InstalledReciter reciter(mushafcore::ReciterKind kind, int position, std::optional<QString> packId, bool removable)
    {
        InstalledReciter found;
        found.kind = kind;
        found.reader = mushafcore::ReadersConstants::active(kind).at(position);
        found.folder = found.reader->readerNamePath;
        found.bytes = 3 * 1024 * 1024;
        found.packId = std::move(packId);
        found.removable = removable;
        return found;
    }
    MyDownloadsScreen* open()
    {
        // A coroutine that reads the fixture's fields on every scan, so a test changes "installed"
        // or "failing" and scans again without building a new screen. The exception is thrown
        // inside the coroutine and so reaches whoever awaits the task, as a real scan's failure
        // would.
        MyDownloadsScreen::Services services{root, [this](const ContentRoot&) -> QCoro::Task<QList<InstalledReciter>> {
                                                 ++scans;
                                                 if (failing)
                                                     throw std::runtime_error("unreadable");
                                                 // Copied, so a test that changes the list later does
                                                 // not alter a result already handed out.
                                                 QList<InstalledReciter> found = installed;
                                                 co_return found;
                                             },
                                             [this](QWidget*, int index) { listened << index; },
                                             [](QWidget*) {}};
        auto* screen = new MyDownloadsScreen(std::move(services));
        showInWindow(screen, {}, QSize(800, 700));
        test::settle();
        return screen;
    }
    // What an earlier view left behind must be gone from sight as soon as the next one shows.
    template <typename Widget>
    static int visible(const MyDownloadsScreen* screen, const QString& name = {})
    {
        int shown = 0;
        // The conditional covers the whole expression: a widget counts as one when its name
        // matches, or no name was asked for, and nothing between it and the screen hides it. Old
        // widgets may still exist while they wait for deletion, so being found is not enough.
        for (const Widget* widget : screen->findChildren<Widget*>())
            shown += (name.isEmpty() || widget->objectName() == name) && widget->isVisibleTo(screen) ? 1 : 0;
        return shown;
    }

    test::TempDir dir;
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentPaths paths;
    ContentRegistry registry;
    ContentRoot root;
    QList<InstalledReciter> installed;
    bool failing = false;
    int scans = 0;
    // The positions passed to the play callback, in the order of the clicks.
    QList<int> listened;
};

TEST_P(MyDownloadsTest, ListsCatalogueRecitersBySectionAndName)
{
    using mushafcore::ReciterKind;
    // Has a folder and a name but no catalogue entry, since its reader is never set; it must not
    // get a row.
    InstalledReciter stray;
    stray.kind = ReciterKind::surah;
    stray.folder = QStringLiteral("not_in_the_catalogue");
    stray.names = LanguageTexts{{QStringLiteral("ar"), QStringLiteral("مجهول")}};
    const InstalledReciter removable = reciter(ReciterKind::surah, 2, QStringLiteral("reciter.surah.x"), true);
    const InstalledReciter machineWide = reciter(ReciterKind::surah, 0, QStringLiteral("reciter.surah.y"), false);
    InstalledReciter baseInstall = reciter(ReciterKind::ayah, 0, std::nullopt, false);
    // Deliberately mixed in kind and order, so that the sections and their sorting can only come
    // from the screen.
    installed = {removable, stray, baseInstall, machineWide};
    const QString language = rtl() ? u"ar"_qs : u"en"_qs;
    const QString removableName = removable.nameFor(language);
    const QString machineWideName = machineWide.nameFor(language);
    // An ayah reciter whose name no surah row shares.
    for (int position = 0; baseInstall.nameFor(language) == removableName || baseInstall.nameFor(language) == machineWideName;)
        baseInstall = reciter(ReciterKind::ayah, ++position, std::nullopt, false);
    // The list took its copy before the search for an unshared name, so the final choice has to be
    // written back to its place, the third.
    installed[2] = baseInstall;
    const QString baseName = baseInstall.nameFor(language);
    MyDownloadsScreen* screen = open();
    ASSERT_EQ(screen->view(), u"list");
    EXPECT_EQ(visible<ZorvaProgressRing>(screen), 0) << "the scan's ring";
    QStringList expected{removableName, machineWideName};
    // The names differ between the two languages, and so may their order, which is why the
    // expectation is sorted here and not written out.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(screen->surahNames(), expected);
    EXPECT_EQ(screen->ayahNames(), QStringList{baseName});
    EXPECT_EQ(screen->rowOf(stray.nameFor(language)), nullptr);
    // Only a pack of the user's own can go; the base install says where it came from.
    EXPECT_NE(screen->removeButtonOf(removableName), nullptr);
    // This one does have a pack id, so the missing button shows that the removable flag decides
    // and not the presence of a pack.
    EXPECT_EQ(screen->removeButtonOf(machineWideName), nullptr);
    EXPECT_EQ(screen->removeButtonOf(baseName), nullptr);
    ASSERT_NE(screen->rowOf(baseName), nullptr);
    auto* base = screen->rowOf(baseName)->findChild<ZorvaText*>(QStringLiteral("reciterDetail"));
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->text().endsWith(en(" · In the base install", "، ضمن التثبيت الأساسي"))) << base->text().toStdString();
    shootBothThemes(QStringLiteral("my_downloads"));

    QTest::mouseClick(screen->playButtonOf(removableName), Qt::LeftButton);
    // 2 is the reciter's position in the active surah list, as given to reciter() above, not the
    // number of its row on the screen.
    EXPECT_EQ(listened, QList<int>{2});

    // Cancelling the removal changes nothing.
    QTest::mouseClick(screen->removeButtonOf(removableName), Qt::LeftButton);
    test::settle();
    ZorvaDialog* asking = test::topDialog(window.get());
    ASSERT_NE(asking, nullptr);
    EXPECT_LE(asking->content()->width(), 480);
    shoot(QStringLiteral("my_downloads_remove"));
    // Dismissing the question counts as a refusal: the list keeps both names and no notice
    // appears.
    asking->dismiss();
    test::settle();
    EXPECT_EQ(screen->surahNames(), expected);
    EXPECT_TRUE(window->notices.isEmpty());
}

TEST_P(MyDownloadsTest, EmptyFailedAndRetriedScans)
{
    MyDownloadsScreen* screen = open();
    EXPECT_EQ(screen->view(), u"empty");
    EXPECT_EQ(visible<ZorvaProgressRing>(screen), 0) << "the scan's ring";
    shoot(QStringLiteral("my_downloads_empty"));

    // A change of the installed packs scans again.
    installed = {reciter(mushafcore::ReciterKind::surah, 1, QStringLiteral("reciter.surah.z"), true)};
    // Taken after the first scan of open(), so the check below demands exactly one more scan for
    // one change.
    const int before = scans;
    // Emitted by hand, with nothing installed on disk: the screen must react to the signal, and
    // what it then finds comes from the fixture's list.
    emit registry.changed();
    test::settle();
    EXPECT_EQ(scans, before + 1);
    EXPECT_EQ(screen->view(), u"list");

    // A failed scan after a success shows the failure; trying again shows the list again.
    failing = true;
    test::wait(screen->scan());
    // The wait returns normally although the scan threw, so the screen has caught the failure and
    // turned it into this view.
    EXPECT_EQ(screen->view(), u"failed");
    EXPECT_EQ(visible<ZorvaText>(screen, QStringLiteral("reciterDetail")), 0) << "the list's rows";
    shoot(QStringLiteral("my_downloads_failed"));
    // Cleared before the click, because the retry scans at once and would otherwise fail again.
    failing = false;
    auto* retry = screen->findChild<ZorvaMessage*>(QStringLiteral("myDownloadsFailed"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry->actionButton(), Qt::LeftButton);
    test::settle();
    EXPECT_EQ(screen->view(), u"list");
    // Each change of view must take the earlier one out of sight: the failure message here, and
    // below it the ring shown during the repeated scan.
    EXPECT_EQ(visible<ZorvaMessage>(screen, QStringLiteral("myDownloadsFailed")), 0);
    EXPECT_EQ(visible<ZorvaProgressRing>(screen), 0) << "the ring of the second scan";
}

ZORVA_IN_BOTH_DIRECTIONS(MyDownloadsTest);

} // namespace
} // namespace zorva
