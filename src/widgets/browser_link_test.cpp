/*
 * Drives BrowserLink::open from the opener to the closed window, in both layout directions. Some
 * tests use the real system browser opener over a fake host, others a one-line opener that answers
 * no or throws. start() begins an opening and leaves its task suspended on the window, so a test
 * can inspect the window, and has to close it before waiting for the task. Captured log lines tell
 * a thrown failure from a plain no. The fixture saves the opener and puts it back, because it is
 * shared by the whole process.
 */
#include "widgets/browser_link.h"

#include "base_ui/zorva_dialog.h"
#include "platform/app_shell.h"
#include "support/fake_host.h"
#include "support/log_capture.h"
#include "support/screen_test.h"
#include "support/wait.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeHost;
using test::ScreenTest;

const QString kTitle = QStringLiteral("Couldn't open the page");
const QString kMessage = QStringLiteral("The browser didn't open on this computer.");

// The application shell over a fake host, installed for one test, and the
// system browser as the opener.
class BrowserLinkTest : public ScreenTest {
protected:
    // The shell has to be installed before an address is opened, because the default opener asks
    // for the current instance on each call.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_shell = std::make_unique<AppShell>(m_host.appEnd());
        AppShell::installInstance(m_shell.get());
        m_opener = BrowserLink::opener();
    }
    // The installed shell is a plain pointer to m_shell, so it is cleared here, before the
    // fixture's members are destroyed.
    void TearDown() override
    {
        BrowserLink::opener() = m_opener;
        AppShell::installInstance(nullptr);
        ScreenTest::TearDown();
    }

    // Starts opening `address` from a shown screen; the open-failed window, if any, is then up.
    QCoro::Task<> start(QWidget* screen, const QString& address)
    {
        QCoro::Task<> opening = BrowserLink::open(screen, address, kMessage, kTitle);
        // Runs the events already queued, so that a window the opening asks for is up when the
        // caller looks for it.
        QCoreApplication::processEvents();
        return opening;
    }

    // Dialogs are looked up by top-level window, hence screen->window(). Gives null when none is
    // open, which the tests use to prove that no window appeared.
    ZorvaDialog* openWindow(QWidget* screen) const
    {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(screen->window());
        return open.isEmpty() ? nullptr : open.last();
    }

    // Declared before the shell that is built on it: members are destroyed in reverse order, so
    // the shell goes first and never outlives its host.
    FakeHost m_host;
    std::unique_ptr<AppShell> m_shell;
    BrowserLink::Opener m_opener;
};

// The fake host answers true, so open() ends without a dialog and the wait needs nothing to be
// closed. The count of 1 shows that the address went through the host.
TEST_P(BrowserLinkTest, AnAddressTheBrowserTakesOpensNoWindow)
{
    m_host.reply(QStringLiteral("openUrl"), true);
    auto screen = showWindow(QSize(900, 700));
    test::LogCapture log;
    test::wait(start(screen.get(), QStringLiteral("https://example.org/page")));
    EXPECT_EQ(m_host.count(QStringLiteral("openUrl")), 1);
    EXPECT_EQ(openWindow(screen.get()), nullptr);
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("browser link:")).isEmpty());
}

// Uses the default opener. The first address has the wrong scheme and the second has https but an
// empty host; both end in the same error text.
TEST_P(BrowserLinkTest, ARefusedAddressIsLoggedAndShownToCopy)
{
    for (const QString& address : {QStringLiteral("http://example.org/plain"), QStringLiteral("https:///nohost")}) {
        auto screen = showWindow(QSize(900, 700));
        test::LogCapture log;
        QCoro::Task<> opening = start(screen.get(), address);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("browser link:")),
                  QStringList{QStringLiteral("browser link: the browser could not be started: not an https address")});
        // Zero requests: the address is refused before it gets as far as the host.
        EXPECT_EQ(m_host.count(QStringLiteral("openUrl")), 0);
        ZorvaDialog* window = openWindow(screen.get());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->options().maxWidth, 480);
        // The screen is 900 wide, so it is the 480 limit that decides the width and not the room
        // available.
        EXPECT_EQ(window->surface()->width(), 480);
        auto* scroll = window->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the whole window fits: nothing to scroll";
        // The dialog takes exactly the height its content asks for at 480, neither cut off nor
        // stretched, which is also why no scroll bar shows.
        EXPECT_EQ(window->surface()->height(), window->content()->heightForWidth(480));
        auto* shown = window->findChild<ZorvaSelectableText*>(QStringLiteral("address"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toPlainText(), address);
        EXPECT_EQ(shown->layoutDirection(), Qt::LeftToRight) << "an address reads left to right";
        EXPECT_EQ(window->findChild<ZorvaText*>(QStringLiteral("title"))->text(), kTitle);
        EXPECT_EQ(window->findChild<ZorvaText*>(QStringLiteral("message"))->text(), kMessage);

        auto* close = window->findChild<QPushButton*>(QStringLiteral("closeButton"));
        EXPECT_EQ(close->text(), rtl() ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
        // The Close button dismisses the dialog; only then can the pending task finish and the
        // wait below return.
        QTest::mouseClick(close, Qt::LeftButton);
        test::wait(std::move(opening));
    }
}

// The opener returns false without throwing, so open() has no exception to log but still shows the
// window.
TEST_P(BrowserLinkTest, ABrowserThatAnswersNoShowsTheWindowWithoutALogLine)
{
    auto screen = showWindow(QSize(900, 700));
    BrowserLink::opener() = [](const QString&) -> QCoro::Task<bool> { co_return false; };
    test::LogCapture log;
    QCoro::Task<> opening = start(screen.get(), QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("browser link:")).isEmpty());
    ZorvaDialog* window = openWindow(screen.get());
    ASSERT_NE(window, nullptr);
    window->dismiss();
    test::wait(std::move(opening));
}

TEST_P(BrowserLinkTest, CopyingTheLinkKeepsTheCopiedLabelWhileTheWindowIsOpen)
{
    auto screen = showWindow(QSize(900, 700));
    BrowserLink::opener() = [](const QString&) -> QCoro::Task<bool> { co_return false; };
    const QString address = QStringLiteral("https://example.org/a-rather-long/path?with=query");
    QCoro::Task<> opening = start(screen.get(), address);
    ZorvaDialog* window = openWindow(screen.get());
    ASSERT_NE(window, nullptr);
    auto* copy = window->findChild<QPushButton*>(QStringLiteral("copyLinkButton"));
    EXPECT_EQ(copy->text(), rtl() ? QStringLiteral("نسخ الرابط") : QStringLiteral("Copy link"));
    // Rendered before the click, since the button's icon is replaced by it and the two images are
    // compared afterwards.
    const QImage copyIcon = copy->icon().pixmap(18).toImage();
    QTest::mouseClick(copy, Qt::LeftButton);
    // The whole address is expected, query included, even if the window has to wrap it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_EQ(copy->text(), rtl() ? QStringLiteral("نُسخ الرابط") : QStringLiteral("Link copied"));
    EXPECT_NE(copy->icon().pixmap(18).toImage(), copyIcon) << "a check in place of the copy icon";
    // Pressing again changes nothing: it never goes back.
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(copy->text(), rtl() ? QStringLiteral("نُسخ الرابط") : QStringLiteral("Link copied"));
    window->dismiss();
    test::wait(std::move(opening));
}

// A refusal makes writeOrLog return false, so copy() returns before it sets its flag and the label
// stays "Copy link".
TEST_P(BrowserLinkTest, ARefusedCopyLeavesTheWindowAsItWas)
{
    auto screen = showWindow(QSize(900, 700));
    BrowserLink::opener() = [](const QString&) -> QCoro::Task<bool> { co_return false; };
    const SystemClipboard::Writer previous = SystemClipboard::writer();
    // Throws the refusal type, so the log line carries the writer's own reason, "no owner".
    SystemClipboard::writer() = [](const QString&) { throw ClipboardRefused("no owner"); };
    test::LogCapture log;
    QCoro::Task<> opening = start(screen.get(), QStringLiteral("https://example.org/x"));
    ZorvaDialog* window = openWindow(screen.get());
    ASSERT_NE(window, nullptr);
    auto* copy = window->findChild<QPushButton*>(QStringLiteral("copyLinkButton"));
    QTest::mouseClick(copy, Qt::LeftButton);
    SystemClipboard::writer() = previous;
    EXPECT_EQ(copy->text(), rtl() ? QStringLiteral("نسخ الرابط") : QStringLiteral("Copy link"));
    EXPECT_FALSE(window->isClosed());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[copy]")),
              QStringList{QStringLiteral("[copy] clipboard refused the text: no owner")});
    window->dismiss();
    test::wait(std::move(opening));
}

// This lambda has no co_return, so it is not a coroutine: the exception leaves the call itself,
// before any task exists. It covers the throwing call, where other tests cover a task that
// answers.
TEST_P(BrowserLinkTest, AScreenThatIsGoneGetsNoWindow)
{
    auto screen = showWindow(QSize(900, 700));
    BrowserLink::opener() = [](const QString&) -> QCoro::Task<bool> { throw std::runtime_error("no browser"); };
    // The widget is hidden but still alive, so it is the visibility test in open() that stops the
    // window, not the null pointer.
    screen->hide();
    test::LogCapture log;
    test::wait(start(screen.get(), QStringLiteral("https://example.org/x")));
    EXPECT_EQ(openWindow(screen.get()), nullptr);
    // The failure is logged once even though no window follows, because logging comes before the
    // check of the screen.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("browser link:")).size(), 1);
}

// Runs each test above once per layout direction; rtl() then picks the Arabic or the English text
// to expect.
ZORVA_IN_BOTH_DIRECTIONS(BrowserLinkTest);

} // namespace
} // namespace zorva
