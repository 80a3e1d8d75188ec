// Two accounts in one room against the loopback room server, each with its own
// room screen: the lobby, a round with its countdown on a server clock that runs
// minutes ahead, a refused answer that frees the pick only before the reveal,
// the standings and result, a kick, and the leave sent at quit or close.
#include "features/challenge/online/challenge_board_screen.h"
#include "features/challenge/online/challenge_online_screen.h"
#include "features/challenge/online/challenge_room_screen.h"

#include "base/async.h"
#include "features/challenge/challenge_question_card.h"
#include "l10n/app_localizations.h"
#include "services/app_exit_tasks.h"
#include "support/challenge_world.h"
#include "support/interface_language.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QDir>
#include <QTextDocument>
#include <QTextCursor>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QAccessible>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zorva {
namespace {

using test::wait;
using namespace std::chrono_literals;

// Of the view on show: a replaced one may wait for its deletion.
template <typename W>
W* roomShown(const QWidget& screen, const char* name)
{
    // The search covers the whole widget tree, and isVisibleTo asks whether the widget would show
    // if the screen were shown. Most tests never call show() on their screens, so a plain
    // isVisible() would find nothing there.
    for (W* widget : screen.findChildren<W*>(QString::fromLatin1(name))) {
        if (widget->isVisibleTo(&screen))
            return widget;
    }
    // Null means that no widget of this name and type is in the current view. The tests use this
    // to check that something is absent, so a caller that goes on to use the pointer must know the
    // widget is there.
    return nullptr;
}

// The text may sit in a plain label or in a selectable one, so both types are tried in turn. An
// empty result can mean a blank text or no such widget; the two cannot be told apart here.
QString roomShownText(const QWidget& screen, const char* name)
{
    if (const ZorvaText* text = roomShown<ZorvaText>(screen, name))
        return text->text();
    const ZorvaSelectableText* selectable = roomShown<ZorvaSelectableText>(screen, name);
    return selectable ? selectable->toPlainText() : QString();
}

ZorvaButton* roomButton(const QWidget& screen, const char* name)
{
    return roomShown<ZorvaButton>(screen, name);
}

// The colour of the countdown bar's fill, read from its pixels near the start edge.
QColor roomCountdownFill(const QWidget& screen)
{
    auto* bar = roomShown<QWidget>(screen, "challengeCountdown");
    if (!bar)
        return {};
    // A bar in a screen that was never shown may not have its laid-out width yet. Widening it to
    // 300 gives the sample below enough pixels to land on.
    if (bar->width() < 100)
        bar->resize(300, bar->height());
    const QImage picture = bar->grab().toImage();
    // The sample point is a tenth of the width in from the edge where the line starts: in a bar
    // 300 wide, x is 30 from left to right and 270 from right to left.
    const int x = bar->layoutDirection() == Qt::RightToLeft ? bar->width() - bar->width() / 10 : bar->width() / 10;
    // The grabbed picture is in device pixels while x is in widget units, so x is scaled. On a
    // display with a ratio of 2, x = 30 of 300 becomes pixel 60 of 600.
    return picture.pixelColor(x * picture.width() / bar->width(), picture.height() / 2);
}

// Whether `shown`, laid out as a right-to-left line, draws the '@' of "@handle"
// just left of the handle's first letter, as a Latin reader expects.
bool roomAtSignLeadsHandle(const QString& shown, const QString& handle, const QFont& font)
{
    const qsizetype at = shown.indexOf(QStringLiteral("@") + handle);
    if (at < 0)
        return false;
    // The text is laid out on its own, without a widget, so that the positions come from the
    // bidirectional reordering of this one line.
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The width is far more than a handle line needs, so everything stays on the one line created
    // here. Text that wrapped would have no glyphs in this line.
    line.setLineWidth(10000);
    layout.endLayout();
    // Gives the area drawn for a single character of the string. Positions are logical ones, so
    // the neighbours at and at + 1 may be drawn in either order, which is what is being measured.
    const auto spanOf = [&line](qsizetype from) {
        QRectF span;
        for (const QGlyphRun& run : line.glyphRuns(int(from), 1))
            span |= run.boundingRect();
        return span;
    };
    const QRectF sign = spanOf(at);
    const QRectF first = spanOf(at + 1);
    // An empty rectangle means the character drew no glyph. That counts as a failure, since
    // comparing centres of empty areas would say nothing about the order.
    return !sign.isEmpty() && !first.isEmpty() && sign.center().x() < first.center().x();
}

void roomShoot(QWidget& screen, const QString& name)
{
    // Pictures are saved only when this variable names a folder; in an ordinary run the function
    // returns here and the tests do not depend on it.
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (shots.isEmpty())
        return;
    QDir().mkpath(shots);
    screen.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

// A read that starts after everything before it: one under way is let finish first.
void roomReadAfresh(ChallengeRoomScreen& screen)
{
    // A read already under way may have begun before the change the test has just made and bring
    // back the older room. On a timeout the assertion leaves only this helper: the failure is
    // recorded, but the calling test runs on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.reading(); }, 10000));
    wait(screen.read());
}

// Gives every test a world with two signed-in accounts, one service for each, and a single clock
// and set of exit tasks shared by the screens. Member order matters: the world is built before the
// exit tasks that refer to its clock, and is destroyed after them and after the services.
class ChallengeRoomScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.signInBoth();
        // Three minutes is 180000 ms. A screen that took phase ends against its local clock would
        // be wrong by far more than a whole 15 s question.
        w.serverAheadMs = 3 * 60 * 1000;
        // The number after the choices is the index of the right one, counted from 0. In the first
        // question choice 2 is right, which is the key 3; in the second it is choice 1.
        w.rooms.setQuestions({{u"Placeholder one"_qs, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}, 2, u"Source one"_qs},
                              {u"Placeholder two"_qs, {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}, 1, u"Source two"_qs}});
        // Retry waits end at once, or run the test's step in between.
        const auto waits = [this](std::chrono::milliseconds) -> QCoro::Task<> {
            if (betweenRetries) {
                // The step is taken out before it runs, so it happens once, at the first retry
                // wait, and later waits pass straight through. The local also keeps the closure
                // alive until its coroutine has ended, because the coroutine reads its captures
                // from there.
                std::function<QCoro::Task<>()> step = std::exchange(betweenRetries, {});
                QCoro::Task<> running = step();
                co_await std::move(running);
            }
        };
        amina = std::make_shared<ChallengeService>(*w.amina, &w.world.clock, ChallengeService::Random{}, waits);
        bilal = std::make_shared<ChallengeService>(*w.bilal, &w.world.clock, ChallengeService::Random{}, waits);
    }
    // Opens a room screen without showing it and returns once its first read has brought the room,
    // so that tests may use room() directly. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::unique_ptr<ChallengeRoomScreen> screen(const std::shared_ptr<ChallengeService>& service, const QString& code)
    {
        auto room = std::make_unique<ChallengeRoomScreen>(service, code, w.world.clock, exitTasks);
        room->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitFor([&] { return room->room().has_value(); }, 10000));
        return room;
    }
    // Counts what the server recorded, not what a screen believes it sent, so a leave still on its
    // way is not included yet.
    int leaves(const QString& uid) const { return int(w.rooms.steps(u"leave"_qs).count(u"leave "_qs + uid)); }

    // Being the first member, this initializer runs before all the others, so the language is set
    // before the world and the texts in t are made. The comma expression runs the call and then
    // yields true for the member.
    bool english = (test::useInterfaceLanguage(u"en"_qs), true);
    test::ChallengeWorld w;
    AppExitTasks exitTasks{w.world.clock};
    std::shared_ptr<ChallengeService> amina;
    std::shared_ptr<ChallengeService> bilal;
    std::function<QCoro::Task<>()> betweenRetries;
    // Taken while the language is English. Tests that switch the language call
    // AppLocalizations::of() again when they compare texts.
    const AppLocalizations& t = AppLocalizations::of();
};

// Plays two rounds that end in different ways: the first when both players have answered, the
// second when its time runs out with the guest silent. The clock moves only where the test
// advances it.
TEST_F(ChallengeRoomScreenTest, TwoPlayersPlayFromTheLobbyToTheStandings)
{
    const QString code = wait(amina->create({2, ChallengeCategory::all, ChallengeLevel::easy}, false, {}));
    auto host = screen(amina, code);
    EXPECT_EQ(host->clockOffsetMs(), w.serverAheadMs);
    EXPECT_EQ(roomShownText(*host, "roomCode"), code);
    EXPECT_EQ(roomShownText(*host, "roomStartRule"), t.roomRuleWaiting());
    // One player alone cannot start, not even as host. The same button is checked again below once
    // a second player is in the room.
    EXPECT_FALSE(roomButton(*host, "roomStartAnyway")->isEnabled());
    EXPECT_FALSE(exitTasks.isEmpty()) << "a quit would send the leave";

    wait(bilal->join(code, {}));
    auto guest = screen(bilal, code);
    EXPECT_FALSE(roomButton(*guest, "roomStartAnyway")) << "for the host only";
    EXPECT_FALSE(roomShown<QToolButton>(*guest, "roomSettings"));
    EXPECT_TRUE(roomShown<QToolButton>(*host, "roomSettings"));
    EXPECT_EQ(roomShownText(*guest, "roomSettingsLine"), u"Questions: 2 · All · Easy"_qs);
    // The guest joined after the host's screen had read the room, so the host needs a new read
    // before it can show two players.
    roomReadAfresh(*host);
    EXPECT_EQ(roomShownText(*host, "roomPlayerCount"), u"Players (2/10)"_qs);
    EXPECT_EQ(roomShownText(*host, "roomStartRule"), t.roomRuleClosed());
    EXPECT_TRUE(roomButton(*host, "roomStartAnyway")->isEnabled());

    roomButton(*guest, "roomReadyButton")->click();
    // The click only starts the action. The wait runs the event loop until the room read back from
    // the server shows the guest as ready.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guest->room()->player(test::ChallengeWorld::kBilal)->ready; }, 10000));
    EXPECT_EQ(roomButton(*guest, "roomReadyButton")->text(), t.roomNotReady());
    // The host is the last to become ready, and with both players ready the game starts without
    // the start button being used.
    roomButton(*host, "roomReadyButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->room()->status() == ChallengeStatus::playing; }, 10000));
    roomReadAfresh(*guest);

    // The local clock is three minutes behind the server's: the countdown still shows the whole 15 s.
    host->frame();
    EXPECT_EQ(roomShownText(*host, "roomHeading"), u"Question 1 of 2"_qs);
    EXPECT_EQ(roomShownText(*host, "roomSeconds"), u"15"_qs);
    const ZorvaScheme scheme(host->palette());
    EXPECT_EQ(roomCountdownFill(*host).rgb(), scheme.primary.rgb());
    w.world.clock.advance(4000ms);
    // The world's clock jumps, but the screen's own timers run in real time. Calling frame() draws
    // the new moment at once instead of waiting for the next tick.
    host->frame();
    EXPECT_EQ(roomShownText(*host, "roomSeconds"), u"11"_qs);
    EXPECT_EQ(roomCountdownFill(*host).rgb(), scheme.primary.rgb());
    // From five seconds left the bar turns to the error colour with the seconds.
    w.world.clock.advance(6500ms);
    host->frame();
    // The seconds are rounded up: 4000 + 6500 = 10500 ms have gone, 4500 ms of the 15000 are left,
    // and the screen shows 5. The change of colour goes by the same figure, as 4.5 s already
    // counts as five seconds left.
    EXPECT_EQ(roomShownText(*host, "roomSeconds"), u"5"_qs);
    EXPECT_EQ(roomCountdownFill(*host).rgb(), scheme.error.rgb());
    roomShoot(*host, u"room_urgent_countdown"_qs);
    // If the theme gave both roles the same colour, the colour checks above would pass without
    // proving that the bar changed.
    EXPECT_NE(scheme.error.rgb(), scheme.primary.rgb());

    // Refused four times while the question is open: the pick is free again.
    w.rooms.busyAnswers = 4;
    // A QCoro task starts running as soon as it is called, up to its first real suspension. That
    // is why the pick can be checked before the task is waited for.
    QCoro::Task<> refused = host->answer(0);
    EXPECT_EQ(host->pick(), 0) << "shown as picked at once";
    wait(std::move(refused));
    EXPECT_EQ(host->pick(), std::nullopt);
    EXPECT_TRUE(host->canAnswer());

    // Keys 1 to 4 answer; a second key in the same round does nothing.
    QTest::keyClick(host.get(), Qt::Key_3);
    // The key press starts the answer without handing back a task, so the test waits for the sign
    // that the server has taken it: the player marked as answered in a room read afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->room()->player(test::ChallengeWorld::kAmina)->answered; }, 10000));
    EXPECT_EQ(host->pick(), 2);
    QTest::keyClick(host.get(), Qt::Key_1);
    EXPECT_EQ(host->pick(), 2);
    EXPECT_EQ(roomShownText(*host, "roomStatus"), t.roomWaitingOthers());
    QTest::keyClick(guest.get(), Qt::Key_5);
    EXPECT_EQ(guest->pick(), std::nullopt) << "there is no fifth choice";
    // With the second answer in, the reveal comes at once, although the clock has not reached the
    // end of the question. The guest's verdict below is checked without another read, so it must
    // already be on show when answer() returns.
    wait(guest->answer(0));
    roomReadAfresh(*host);
    ASSERT_TRUE(host->room()->reveal());
    EXPECT_EQ(roomShownText(*host, "roomVerdict"), t.roomCorrect());
    EXPECT_EQ(roomShownText(*guest, "roomVerdict"), t.roomWrong());
    // The helper gives an empty text when the label is absent, so this holds whether the countdown
    // is removed or merely blank.
    EXPECT_TRUE(roomShownText(*host, "roomSeconds").isEmpty()) << "no countdown during the reveal";

    // The second question: the answer is refused only after the reveal came, so the pick stays.
    w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kRevealMs));
    roomReadAfresh(*host);
    ASSERT_EQ(host->room()->round(), 1);
    // The same refusals as in the first round, but now the step below runs between two attempts.
    // By the time the last attempt fails, the screen already holds the reveal.
    w.rooms.busyAnswers = 4;
    betweenRetries = [&]() -> QCoro::Task<> {
        w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kQuestionMs));
        // The step runs inside a coroutine, so it pauses in short real sleeps and lets the event
        // loop go on. A read begun before the clock moved must end first, as it could still bring
        // the open question.
        while (host->reading()) {
            QCoro::Task<> pause = QCoro::sleepFor(10ms);
            co_await std::move(pause);
        }
        QCoro::Task<> reading = host->read();
        co_await std::move(reading);
    };
    QCoro::Task<> late = host->answer(3);
    wait(std::move(late));
    ASSERT_TRUE(host->room()->reveal());
    // Before the reveal a refused answer frees the pick so the player can try again. Now there is
    // nothing left to answer, and the pick stays beside the verdict.
    EXPECT_EQ(host->pick(), 3);
    EXPECT_EQ(roomShownText(*host, "roomVerdict"), t.roomWrong());
    roomReadAfresh(*guest);
    EXPECT_EQ(roomShownText(*guest, "roomVerdict"), t.roomTimesUp());
    // The guest sent nothing in this round, so it is counted as missed and shown as out of time,
    // not as a wrong answer.
    EXPECT_EQ(guest->room()->player(test::ChallengeWorld::kBilal)->missed, 1);

    // The end of the second reveal is the end of the game, as the room was created with two
    // questions. The host has one right answer and the guest none.
    w.world.clock.advance(std::chrono::milliseconds(test::ChallengeFunctions::kRevealMs));
    roomReadAfresh(*host);
    roomReadAfresh(*guest);
    ASSERT_EQ(host->room()->status(), ChallengeStatus::finished);
    EXPECT_EQ(roomShown<ChallengeResult>(*host, "roomResult")->headline(), t.roomYouWon());
    EXPECT_EQ(roomShown<ChallengeResult>(*guest, "roomResult")->headline(), u"The winner: Amina"_qs);
    QStringList board;
    for (const auto* name : roomShown<QWidget>(*guest, "roomStandings")->findChildren<ZorvaText*>(u"roomPlayerName"_qs))
        board.append(name->text());
    EXPECT_EQ(board, (QStringList{u"Amina"_qs, u"Bilal"_qs}));
    // A name too wide for its row stays on one line, cut with an ellipsis.
    for (const auto* name : roomShown<QWidget>(*guest, "roomStandings")->findChildren<ZorvaText*>(u"roomPlayerName"_qs)) {
        // Half the width the name asks for cannot hold it, whatever the font. U+2026 is the single
        // ellipsis character, not three dots.
        const int narrow = name->sizeHint().width() / 2;
        EXPECT_EQ(name->lineCountAt(narrow), 1);
        EXPECT_TRUE(name->shownLinesAt(narrow).value(0).endsWith(QChar(0x2026))) << qPrintable(name->text());
    }

    // Closing a finished room sends nothing; a quit while one is shown still does.
    guest.reset();
    test::drain();
    EXPECT_EQ(leaves(test::ChallengeWorld::kBilal), 0);
    // The guest's count is taken before this call, while only the host's screen is still open.
    // Running the exit tasks stands for a quit, and the host's task sends its leave even though
    // the game is over.
    wait(exitTasks.run());
    EXPECT_EQ(leaves(test::ChallengeWorld::kAmina), 1);
}

// What the players see of the room in both languages and both themes: the online dot and the
// verdict in the theme's success colour, the row menu's tooltip, the code letter-spaced and
// copied by selecting it, and the reactions wrapping onto a second row in a narrow view.
TEST_F(ChallengeRoomScreenTest, TheRoomShowsTheThemesSuccessColourASelectableCodeAndWrappingReactions)
{
    // One pass for each pairing of language and theme. The colours are written out in full, so a
    // changed theme colour fails here instead of being compared with itself; they depend on the
    // theme alone, the tooltip on the language alone.
    struct Case {
        const char* language;
        ZorvaPalette palette;
        QRgb success;
        QRgb gold;
        const char* menuTip;
    };
    const Case cases[] = {
        {"en", ZorvaPalette::Zorva, 0xFF15784A, 0xFFC9A24B, "Show menu"},
        {"en", ZorvaPalette::Dark, 0xFF4CD08C, 0xFFD8B86A, "Show menu"},
        {"ar", ZorvaPalette::Zorva, 0xFF15784A, 0xFFC9A24B, "عرض القائمة"},
        {"ar", ZorvaPalette::Dark, 0xFF4CD08C, 0xFFD8B86A, "عرض القائمة"},
    };
    for (const Case& c : cases) {
        const QString label = QString::fromUtf8(c.language) + (c.palette == ZorvaPalette::Dark ? u"_dark"_qs : QString());
        SCOPED_TRACE(label.toStdString());
        // Language and theme are set before the room is made and its screens are opened, so the
        // views are built with them from the start.
        test::useInterfaceLanguage(QString::fromUtf8(c.language));
        ZorvaEduTheme::themeDataFor(c.palette).applyTo(*qApp);
        const Qt::LayoutDirection direction = QString::fromUtf8(c.language) == u"ar" ? Qt::RightToLeft : Qt::LeftToRight;
        const QString code = wait(amina->create({2, ChallengeCategory::all, ChallengeLevel::easy}, false, {}));
        wait(bilal->join(code, {}));
        auto host = screen(amina, code);
        host->setLayoutDirection(direction);
        auto guest = screen(bilal, code);
        roomReadAfresh(*host);
        // This test needs a real window: the double click and the copy keys below go to a widget
        // on show, and the pictures are taken from it.
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));

        QWidget* guestRow = roomShown<QWidget>(*host, "roomPlayer_uid-bilal");
        ASSERT_TRUE(guestRow);
        auto* dot = guestRow->findChild<ZorvaIconView*>(u"roomOnlineDot"_qs);
        ASSERT_TRUE(dot);
        EXPECT_EQ(dot->tint().rgba(), c.success);
        auto* menu = guestRow->findChild<QToolButton*>(u"roomPlayerMenu"_qs);
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->toolTip(), QString::fromUtf8(c.menuTip));

        // The code: letter-spaced, always left to right, and copied by selecting it and pressing the copy keys.
        auto* codeText = roomShown<ZorvaSelectableText>(*host, "roomCode");
        ASSERT_TRUE(codeText);
        EXPECT_EQ(codeText->toPlainText(), code);
        // The spacing is carried by the character format inside the document, so the font is read
        // from the first fragment of its first block, not from the widget.
        const QFont shownFont = codeText->document()->begin().begin().fragment().charFormat().font();
        EXPECT_EQ(shownFont.letterSpacingType(), QFont::AbsoluteSpacing);
        EXPECT_GE(shownFont.letterSpacing(), 2);
        QFont unspaced = shownFont;
        unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        // The widget must be wide enough for the letters and the gaps between them. For six
        // characters that is the unspaced width plus 2 * 5 = 10 pixels; a width measured without
        // the spacing would be too small.
        EXPECT_GE(codeText->width(), QFontMetrics(unspaced).horizontalAdvance(code) + 2 * (code.size() - 1));
        // Emptied first, so that a code left by an earlier copy cannot satisfy the check below.
        QGuiApplication::clipboard()->clear();
        const QPoint middle = codeText->viewport()->rect().center();
        QTest::mouseDClick(codeText->viewport(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(codeText->textCursor().selectedText(), code);
        QTest::keyClick(codeText, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
        roomShoot(*host, u"room_lobby_"_qs + label);

        // Playing: host picks the right answer, the guest a wrong one.
        ASSERT_TRUE(roomButton(*guest, "roomReadyButton"));
        roomButton(*guest, "roomReadyButton")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return guest->room()->player(test::ChallengeWorld::kBilal)->ready; }, 10000));
        roomReadAfresh(*host);
        // The host's view may be replaced after a read, so the button is looked up again until one
        // is on show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return roomButton(*host, "roomReadyButton") != nullptr; }, 5000));
        roomButton(*host, "roomReadyButton")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->room()->status() == ChallengeStatus::playing; }, 10000));
        host->frame();
        test::drain();
        // The scores in the theme's gold.
        QWidget* ownRow = roomShown<QWidget>(*host, "roomPlayer_uid-amina");
        ASSERT_TRUE(ownRow);
        auto* score = ownRow->findChild<ZorvaText*>(u"roomPlayerScore"_qs);
        ASSERT_TRUE(score);
        EXPECT_EQ(score->textStyle().color.rgba(), c.gold);
        auto* bar = roomShown<QWidget>(*host, "roomReactions");
        ASSERT_TRUE(bar);
        // Rows of reactions, told apart by where each button starts against the ones above it.
        const auto rows = [bar] {
            QList<QRect> placed;
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                placed.append(button->geometry());
            // Sorted from top to bottom, a button opens a new row only if it starts below the
            // lowest edge so far. With height 40, tops 0 and 4 reach down to 39 and 43 and count
            // as one row; a top at 48 begins the second.
            std::sort(placed.begin(), placed.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
            int count = 0;
            int bottom = std::numeric_limits<int>::min();
            for (const QRect& r : placed) {
                if (r.top() > bottom) {
                    ++count;
                    bottom = r.bottom();
                } else {
                    bottom = std::max(bottom, r.bottom());
                }
            }
            return count;
        };
        EXPECT_EQ(bar->findChildren<QToolButton*>().size(), 5);
        EXPECT_EQ(rows(), 1);
        QRect spanned;
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            spanned |= button->geometry();
        // QRect::right() is the last column inside the rectangle, hence the extra 1. In a bar 400
        // wide, buttons from 100 to 299 leave 100 on the left and 400 - 299 - 1 = 100 on the
        // right. Two pixels of difference are allowed for rounding.
        EXPECT_LE(std::abs(spanned.left() - (bar->width() - spanned.right() - 1)), 2) << "centred";
        roomShoot(*host, u"room_play_"_qs + label);
        // Where the bar is narrower than its five reactions (large type), they go on in a second row.
        ASSERT_TRUE(bar->layout() && bar->layout()->hasHeightForWidth());
        // Three fifths of the width the five buttons take together, so they cannot fit in one row
        // whatever the font size: a span of 250 leaves 150.
        const int narrow = spanned.width() * 3 / 5;
        EXPECT_GT(bar->layout()->heightForWidth(narrow), bar->layout()->heightForWidth(bar->width()));
        bar->layout()->setGeometry(QRect(0, 0, narrow, bar->layout()->heightForWidth(narrow)));
        EXPECT_GE(rows(), 2) << "a narrow bar wraps the reactions";
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            EXPECT_LE(button->geometry().right(), narrow) << "no reaction is cut off";
        // Only the layout was given the narrow area; the bar itself kept its size. The buttons are
        // put back before the screen is used and pictured again.
        bar->layout()->setGeometry(bar->rect());
        wait(host->answer(2));
        wait(guest->answer(0));
        roomReadAfresh(*host);
        ASSERT_TRUE(host->room()->reveal());
        ZorvaText* verdict = nullptr;
        // The lambda stores the label it finds, so the checks below use the very widget that ended
        // the wait. The verdict may appear a little after the room holds the reveal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (verdict = roomShown<ZorvaText>(*host, "roomVerdict")) != nullptr; }, 5000));
        EXPECT_EQ(verdict->text(), AppLocalizations::of().roomCorrect());
        EXPECT_EQ(verdict->textStyle().color.rgba(), c.success);
        roomShoot(*host, u"room_verdict_"_qs + label);
        // Both screens are gone before the next pass changes the language and theme under them and
        // opens another room.
        guest.reset();
        host.reset();
        test::drain();
    }
    // The theme is set on the application and would outlast this test, so the usual one is put
    // back along with the language.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::useInterfaceLanguage(u"en"_qs);
}

TEST_F(ChallengeRoomScreenTest, AKickedPlayerLeavesWithoutALeaveAndAClosedLobbyTellsTheServer)
{
    const QString code = wait(amina->create({}, false, {}));
    auto host = screen(amina, code);
    wait(bilal->join(code, {}));
    auto guest = screen(bilal, code);
    // The kick goes through the host's service, so the guest's screen learns of it only from its
    // next read.
    wait(amina->kick(code, test::ChallengeWorld::kBilal));
    roomReadAfresh(*guest);
    EXPECT_TRUE(guest->leaving());
    guest.reset();
    test::drain();
    EXPECT_EQ(leaves(test::ChallengeWorld::kBilal), 0) << "removed by the host: no leave follows";

    host.reset();
    // The leave is sent after the screen has been destroyed, which works because the service is
    // shared and outlives it. The test therefore waits for the server's record instead of counting
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return leaves(test::ChallengeWorld::kAmina) == 1; }, 10000))
        << "closed in the lobby without a confirmed leave";
    // Both screens are closed by now, and neither has left its exit task behind: a later quit
    // sends no second leave.
    EXPECT_TRUE(exitTasks.isEmpty());
}

// In an Arabic room the "@" stays in front of a Latin handle that ends in digits.
TEST_F(ChallengeRoomScreenTest, AHandleKeepsItsAtSignInFrontInAnArabicLine)
{
    // In a right-to-left line the "@" has no direction of its own and would take that of the line,
    // landing to the right of the Latin handle. The underscore and digits at the end are also
    // weaker than letters in deciding direction.
    w.rooms.profile(test::ChallengeWorld::kAmina)->handle = u"abc_12"_qs;
    const QString code = wait(amina->create({}, false, {}));
    test::useInterfaceLanguage(u"ar"_qs);
    auto host = screen(amina, code);
    host->setLayoutDirection(Qt::RightToLeft);
    roomReadAfresh(*host);
    QWidget* row = roomShown<QWidget>(*host, "roomPlayer_uid-amina");
    ASSERT_NE(row, nullptr);
    QString line;
    QFont font;
    for (ZorvaText* text : row->findChildren<ZorvaText*>()) {
        // The label is found by the handle it contains, and its font is kept with the text,
        // because the check lays the line out again and needs both.
        if (text->text().contains(u"abc_12"_qs)) {
            line = text->text();
            font = text->font();
        }
    }
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(line.contains(AppLocalizations::of().roomHost())) << "an Arabic line around the handle";
    EXPECT_TRUE(roomAtSignLeadsHandle(line, u"abc_12"_qs, font)) << line.toStdString();
    roomShoot(*host, u"room_lobby_handle_ar"_qs);
    test::useInterfaceLanguage(u"en"_qs);
}

TEST_F(ChallengeRoomScreenTest, TheOnlineScreenJoinsByCodeAndOffersTheWayBack)
{
    const QString code = wait(amina->create({}, false, {}));
    ZorvaNavigator navigator;
    navigator.resize(1000, 700);
    navigator.setHome(new QWidget);
    auto* online = new ChallengeOnlineScreen(w.bilal.get(), w.world.clock, exitTasks);
    navigator.push(online, u"challenge-online"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return online->body() == ChallengeOnlineScreen::Body::menu; }, 10000));
    // U+2066 and U+2069 open and close a left-to-right isolate around the handle, so the text
    // compared includes these two invisible characters.
    EXPECT_EQ(roomShownText(*online, "onlineIdentity"), u"Bilal · \u2066@bilal\u2069"_qs);
    EXPECT_FALSE(roomButton(*online, "onlineBackToGame"));
    // In a room already: a new check offers the way back to it.
    wait(bilal->join(code, {}));
    // The join went through the service, so the online screen does not know of it until it asks
    // the server again.
    wait(online->check());
    EXPECT_EQ(online->roomCode(), code);
    ASSERT_TRUE(roomButton(*online, "onlineBackToGame"));

    const int sent = w.world.server.callCount(u"eduContest"_qs);
    online->codeField()->setText(u"AB0KX9"_qs);
    wait(online->join());
    // The code is turned down on the device: the number of server calls is the same after join()
    // as before it.
    EXPECT_EQ(w.world.server.callCount(u"eduContest"_qs), sent) << "a code with 0 is not sent";

    QWidget* opened = nullptr;
    QObject::connect(online, &ChallengeOnlineScreen::roomOpened, [&](QWidget* room) { opened = room; });
    // A whole link may be pasted in place of the code, and lower case is accepted: the join below
    // still reaches the right room.
    online->codeField()->setText(u"https://zorvaeducation.app/c/"_qs + code.toLower());
    fireAndForget(online->join(), u"test join"_qs);
    // The join is left running and the signal marks the moment the room opens, so the test does
    // not depend on when join() itself ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened != nullptr; }, 10000));
    EXPECT_EQ(navigator.routeNames().last(), u"challenge-room"_qs);
    EXPECT_EQ(w.rooms.steps(u"join"_qs).last(), u"join uid-bilal"_qs);
}



TEST_F(ChallengeRoomScreenTest, TheRankingsShowTheChosenScopeOnlyAndTheUsersPlaceBelowTheRows)
{
    const Json row = Json{{"rank", 1}, {"name", "Amina"}, {"countryCode", "SA"}, {"points", 40}, {"rate", 75}};
    // The user's place, 12, is not among the rows of this board, so it must appear on its own
    // below them. On the country board the user is one of the rows, marked by "me", and no such
    // line may follow.
    w.rooms.setBoard(u"world"_qs, Json{{"rows", Json::array({row})},
                                      {"mine", Json{{"rank", 12}, {"name", "Bilal"}, {"points", 3}, {"rate", 10}}}});
    w.rooms.setBoard(u"city"_qs, Json{{"rows", Json::array()}});
    w.rooms.setBoard(u"country"_qs,
                     Json{{"rows", Json::array({Json{{"rank", 1}, {"name", "Bilal"}, {"points", 3}, {"me", true}}})},
                          {"mine", Json{{"rank", 1}, {"name", "Bilal"}, {"points", 3}, {"me", true}}}});
    // The world board is slow to come: the user moves to the country board meanwhile.
    w.world.server.failNext(u"eduContest"_qs, test::LiveGatewayServer::Fault::slowFirstByte(400));
    // Opening the board starts the load of the world scope by itself, so the delay has to be set
    // beforehand to fall on that request.
    ChallengeBoardScreen board(w.bilal.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.loading(); }, 10000));
    // The country scope is the player's own country, not one named for him.
    auto* scopes = board.findChild<ZorvaSegmented*>(u"boardScopes"_qs);
    ASSERT_NE(scopes, nullptr);
    ASSERT_EQ(scopes->count(), 3);
    EXPECT_EQ(scopes->segment(1)->text(), u"Your country"_qs);
    board.pick(ChallengeBoardScope::country);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.board().has_value(); }, 10000));
    EXPECT_EQ(board.board()->rows.first().name, u"Bilal"_qs);
    // The world answer comes in later and changes nothing.
    QSignalSpy settled(&board, &ChallengeBoardScreen::stateChanged);
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(board.board()->rows.first().name, u"Bilal"_qs) << "the late world board is dropped";
    EXPECT_FALSE(roomShown<ZorvaText>(board, "boardYourPlace")) << "the user is among the rows";
    EXPECT_EQ(roomShownText(board, "boardName"), u"Bilal"_qs) << "no separator without a country";
    EXPECT_EQ(roomShown<ZorvaText>(board, "boardName")->textStyle().weight, std::optional<int>(QFont::ExtraBold))
        << "the user's own row";

    board.pick(ChallengeBoardScope::world);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.board().has_value(); }, 10000));
    EXPECT_EQ(roomShownText(board, "boardName"), u"Amina · SA"_qs);
    const auto* name = roomShown<ZorvaText>(board, "boardName");
    const int narrow = name->sizeHint().width() / 2;
    EXPECT_EQ(name->lineCountAt(narrow), 1) << "one line, cut with an ellipsis";
    EXPECT_TRUE(name->shownLinesAt(narrow).value(0).endsWith(QChar(0x2026)));
    EXPECT_EQ(name->textStyle().weight, std::optional<int>(QFont::DemiBold)) << "another player's row";
    // A screen reader hears each row once, by its label; nothing inside it is read on its own.
    int rows = 0;
    for (QWidget* line : board.findChildren<QWidget*>(u"boardRow"_qs)) {
        // Rows of a replaced board may still be children until they are deleted, and counting them
        // would spoil the total.
        if (!line->isVisibleTo(&board))
            continue;
        ++rows;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(line);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), line->accessibleName());
        // Without this a screen reader would read the place, the name and the points a second time
        // after the row's own label.
        for (QWidget* inner : line->findChildren<QWidget*>()) {
            QAccessibleInterface* part = QAccessible::queryAccessibleInterface(inner);
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->state().invisible) << inner->metaObject()->className();
            EXPECT_TRUE(part->text(QAccessible::Name).isEmpty()) << part->text(QAccessible::Name).toStdString();
        }
    }
    EXPECT_EQ(rows, 2) << "Amina's row and the user's place below it";
    EXPECT_EQ(roomShownText(board, "boardYourPlace"), t.boardYourPlace());
    // The request is compared as text, so the order of its fields counts too. It is the last call
    // made, which shows that going back to the world scope asks the server again.
    EXPECT_EQ(jsonText(w.world.server.calls(u"eduContest"_qs).last().data),
              uR"({"scope":"world","cityLabel":"","op":"challenge","step":"board"})"_qs);

    board.pick(ChallengeBoardScope::city);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.board().has_value(); }, 10000));
    EXPECT_FALSE(board.findChildren<ZorvaText*>().isEmpty());
    bool cityText = false;
    // The label is looked for by its text, and only among widgets on show, so a text left in a
    // replaced view does not count.
    for (const ZorvaText* text : board.findChildren<ZorvaText*>())
        cityText = cityText || (text->isVisibleTo(&board) && text->text() == t.boardNoCity());
    EXPECT_TRUE(cityText) << "the city's own empty text";
}

} // namespace
} // namespace zorva
