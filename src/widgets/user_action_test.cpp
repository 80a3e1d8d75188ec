#include "widgets/user_action.h"

#include "l10n/install_localizations.h"
#include "widgets/notice_bar.h"

#include <QCoroTimer>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zorva {
namespace {

// A save that ends after a turn of the event loop, the way a file write on a
// worker would; it fails when told to.
QCoro::Task<> save(bool fails)
{
    QTimer later;
    later.start(1);
    co_await later;
    if (fails)
        throw std::runtime_error("disk full");
}

// A window whose notice bar is the widget's ancestor, as in the application.
struct Window {
    NoticeBar bar;
    QWidget* screen = new QWidget(&bar);
};

TEST(UserActionTest, AFailedActionIsToldInTheWindowsNotice)
{
    installAppLocalizations(QLocale(QLocale::English));
    struct Case {
        const char* name;
        bool fails;
        QString failure;
        QString shown; // empty: no notice
    };
    const Case cases[] = {
        {"success", false, {}, {}},
        {"failed save", true, {}, QStringLiteral("The change could not be saved. Try again.")},
        {"failed with its own message", true, QStringLiteral("The file could not be saved."),
         QStringLiteral("The file could not be saved.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        window.bar.showNotice(QStringLiteral("an older notice"));
        runUserAction(window.screen, save(c.fails), QStringLiteral("test save"), c.failure);
        QTest::qWait(50);
        EXPECT_EQ(window.bar.currentText(), c.shown.isEmpty() ? QStringLiteral("an older notice") : c.shown);
    }
    installAppLocalizations(QLocale(QLocale::Arabic));
    Window arabic;
    runUserAction(arabic.screen, save(true), QStringLiteral("test save"));
    QTest::qWait(50);
    EXPECT_EQ(arabic.bar.currentText(), QStringLiteral("تعذّر حفظ التغيير. حاول مرة أخرى."));
}

TEST(UserActionTest, AScreenClosedBeforeTheFailureIsLeftAlone)
{
    // The application's locator answers for any widget, even one that is gone.
    NoticeBar elsewhere;
    NoticeHost::setLocator([&elsewhere](const QWidget*) { return &elsewhere; });
    auto screen = std::make_unique<QWidget>();
    runUserAction(screen.get(), save(true), QStringLiteral("test save"));
    screen.reset();
    QTest::qWait(50);
    NoticeHost::setLocator({});
    // The failure came after the screen went: only the log hears of it.
    EXPECT_FALSE(elsewhere.isShowingNotice());
}

} // namespace
} // namespace zorva
