/*
 * Checks the joining of a text with its references, the copy with its notice, and the copy button,
 * for success, refusal and unexpected errors. A fake window records the notice calls in order, and
 * a scope object swaps the clipboard writer and restores it. Apart from the joining test, each
 * test runs in both layout directions, and rtl() selects the expected wording. The clipboard and
 * the writer are shared by the whole process, so tests set what they rely on.
 */
#include "widgets/copy_text.h"

#include "support/log_capture.h"
#include "support/screen_test.h"
#include "widgets/notice_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::ScreenTest;

// A window with a notice bar that records what it was asked to do.
class FakeNoticeWindow : public QWidget, public NoticeHost {
public:
    // One list for both methods, so a test can check the order of hiding and showing as well as
    // the number of calls.
    QStringList calls;
    void hideCurrentNotice() override { calls.append(QStringLiteral("hide")); }
    void showNotice(const QString& text) override { calls.append(QStringLiteral("show: ") + text); }
};

// Puts a writer in place for one test and the previous one back afterwards.
class ClipboardWriterScope {
public:
    // The current writer is copied in the initialiser, before the body replaces it. The destructor
    // restores it on any way out of the scope, a failed assertion included.
    explicit ClipboardWriterScope(SystemClipboard::Writer writer) : m_previous(SystemClipboard::writer())
    {
        SystemClipboard::writer() = std::move(writer);
    }
    ~ClipboardWriterScope() { SystemClipboard::writer() = m_previous; }

private:
    SystemClipboard::Writer m_previous;
};

// A plain TEST without the screen fixture: the function only handles strings.
TEST(ReferencedClipboardText, JoinsTheTrimmedTextWithItsPresentReferences)
{
    struct Case {
        QString text;
        QList<std::optional<QString>> references;
        QString expected;
    };
    // In order: absent and blank references are skipped; no references leaves the text alone; a
    // trailing newline is trimmed from a reference; a blank text still counts as the first item,
    // so the result starts with the separator.
    const Case cases[] = {
        {QStringLiteral("  text "), {std::nullopt, QStringLiteral("  "), QStringLiteral(" Source ")},
         QStringLiteral("text\n\nSource")},
        {QStringLiteral("text"), {}, QStringLiteral("text")},
        {QStringLiteral("A"), {QStringLiteral("B"), QStringLiteral("C\n")}, QStringLiteral("A\n\nB\n\nC")},
        {QStringLiteral("   "), {QStringLiteral("Source")}, QStringLiteral("\n\nSource")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(referencedClipboardText(c.text, c.references), c.expected) << c.text.toStdString();
}

// Adds nothing to the base; the name of its own groups the tests and their two directions.
class CopyTextTest : public ScreenTest {};

TEST_P(CopyTextTest, CopiesAndReplacesTheNoticeOnShow)
{
    FakeNoticeWindow window;
    window.setLayoutDirection(GetParam());
    // The context is a child widget, so the notice host has to be found from inside the window.
    auto* inner = new QWidget(&window);
    copyTextWithNotice(inner, QStringLiteral("﴿ الحمد لله ﴾"));
    copyTextWithNotice(inner, QStringLiteral("second"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
    const QString done = rtl() ? QStringLiteral("نُسخ النص") : QStringLiteral("Text copied");
    // Each copy gives one hide and one show, so two copies give four calls; the hide comes even
    // when no notice is up yet.
    EXPECT_EQ(window.calls,
              (QStringList{QStringLiteral("hide"), QStringLiteral("show: ") + done, QStringLiteral("hide"),
                           QStringLiteral("show: ") + done}));
}

// A refusal is both logged with its reason and told to the user; the notice text leaves the reason
// out.
TEST_P(CopyTextTest, ARefusedCopyIsLoggedAndTold)
{
    ClipboardWriterScope refusing([](const QString&) { throw ClipboardRefused("no owner"); });
    test::LogCapture log;
    FakeNoticeWindow window;
    copyTextWithNotice(&window, QStringLiteral("text"));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[copy]")),
              QStringList{QStringLiteral("[copy] clipboard refused the text: no owner")});
    const QString failed = rtl() ? QStringLiteral("تعذّر النسخ. حاول مرة أخرى.") : QStringLiteral("Could not copy. Try again.");
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("show: ") + failed}));
}

// std::logic_error is not a ClipboardRefused, so it passes through copyTextWithNotice before any
// call to the host, and the list stays empty.
TEST_P(CopyTextTest, OtherErrorsReachTheCallerWithoutANotice)
{
    ClipboardWriterScope failing([](const QString&) { throw std::logic_error("broken"); });
    FakeNoticeWindow window;
    EXPECT_THROW(copyTextWithNotice(&window, QStringLiteral("text")), std::logic_error);
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_P(CopyTextTest, WithoutANoticeBarTheCopyStillHappens)
{
    QWidget lonely;
    // Emptied first, so the text found afterwards can only come from this copy.
    QGuiApplication::clipboard()->clear();
    copyTextWithNotice(&lonely, QStringLiteral("quiet"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("quiet"));
    EXPECT_EQ(NoticeHost::of(&lonely), nullptr);
}

// The window that gets the notice is unrelated to the screen that asks, so only the locator can
// have led there.
TEST_P(CopyTextTest, TheInstalledLocatorFindsTheHostFirst)
{
    FakeNoticeWindow elsewhere;
    // The locator holds a reference to a local window, so it has to be removed before the test
    // ends.
    NoticeHost::setLocator([&elsewhere](const QWidget*) { return &elsewhere; });
    QWidget screen;
    copyTextWithNotice(&screen, QStringLiteral("found"));
    NoticeHost::setLocator({});
    // Two calls make one notice: the hide and the show.
    EXPECT_EQ(elsewhere.calls.size(), 2);
    EXPECT_EQ(NoticeHost::of(&screen), nullptr);
}

TEST_P(CopyTextTest, CopyButtonCopiesItsTextAndSaysWhatItDoes)
{
    FakeNoticeWindow window;
    window.setLayoutDirection(GetParam());
    // Colour and size are given here, so neither the palette nor the default size plays a part in
    // the checks on this button.
    auto* button = new CopyTextButton(QStringLiteral("Al-Fatiha 1:2"), QColor(Qt::red), 18, &window);
    window.show();
    EXPECT_EQ(button->toolTip(), rtl() ? QStringLiteral("نسخ النص") : QStringLiteral("Copy text"));
    EXPECT_EQ(button->accessibleDescription(),
              rtl() ? QStringLiteral("ينسخ النص مع مرجعه") : QStringLiteral("Copies the text with its reference"));
    EXPECT_EQ(button->iconSize(), QSize(18, 18));
    EXPECT_EQ(button->iconColor(), QColor(Qt::red));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Al-Fatiha 1:2"));
    EXPECT_EQ(window.calls.size(), 2);

    // With neither given, the size falls back to 22 and the colour to the scheme's ink, which
    // equals the palette's WindowText.
    CopyTextButton plain(QStringLiteral("x"));
    EXPECT_EQ(plain.iconSize(), QSize(22, 22));
    EXPECT_EQ(plain.iconColor(), plain.palette().color(QPalette::WindowText));
}

// The two failures take different paths: the logic error gets past copyTextWithNotice and is
// logged by the click handler, while the refusal is logged and told inside it.
TEST_P(CopyTextTest, ACopyButtonKeepsAnyFailureInTheLog)
{
    FakeNoticeWindow window;
    auto* button = new CopyTextButton(QStringLiteral("text"), std::nullopt, std::nullopt, &window);
    window.show();
    test::LogCapture log;
    {
        // Each writer has a block of its own, so the first is gone before the second is put in.
        ClipboardWriterScope failing([](const QString&) { throw std::logic_error("broken"); });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    {
        ClipboardWriterScope refusing([](const QString&) { throw ClipboardRefused("no owner"); });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[copy]")),
              (QStringList{QStringLiteral("[copy] could not copy: broken"),
                           QStringLiteral("[copy] clipboard refused the text: no owner")}));
    // The unexpected error adds no calls and the refusal adds a hide and a show, 0 + 2 = 2.
    EXPECT_EQ(window.calls.size(), 2) << "only the refusal is told";
}

ZORVA_IN_BOTH_DIRECTIONS(CopyTextTest);

} // namespace
} // namespace zorva
