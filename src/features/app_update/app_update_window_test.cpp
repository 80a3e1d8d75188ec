/*
 * Drives the update banner and the update window against a test server, once for each parameter
 * value. A test serves a release note, then shows the banner or runs a check, and waits with a
 * time limit until the shared `updates` object or a widget reaches the expected state. The banner,
 * the window and the tests all use that one object, so the note has to be served before the check
 * that should find it.
 */
#include "features/app_update/app_update_window.h"

#include "base/async.h"
#include "support/dialogs.h"
#include "support/release_note.h"
#include "support/window_screen_test.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

class AppUpdateWindowTest : public test::WindowScreenTest, public test::UpdatesOverServer {
protected:
    void showHome()
    {
        banner = new AppUpdateBanner(*updates);
        showInWindow(banner, Qt::AlignTop);
    }

    AppUpdateWindow* openWindow()
    {
        // The dialog is looked up right after this call, so `openAppUpdate` has to put it up
        // before it first suspends.
        fireAndForget(openAppUpdate(window.get(), *updates, running), QStringLiteral("test"));
        ZorvaDialog* dialog = test::topDialog(window.get());
        EXPECT_NE(dialog, nullptr);
        test::settle();
        return dialog ? qobject_cast<AppUpdateWindow*>(dialog->content()) : nullptr;
    }

    AppUpdateBanner* banner = nullptr;
};

TEST_P(AppUpdateWindowTest, TheBannerAppearsForANewerReleaseOnly)
{
    // The other test shows 1.4.2 as the installed version, so 1.4.1 is a valid answer that must
    // leave the card hidden.
    serveNote(QStringLiteral("1.4.1"));
    showHome();
    // Coming into view checks at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount("/updates/latest.json") == 1; }, 20000));
    test::settle();
    EXPECT_FALSE(banner->card()->isVisible());
    EXPECT_EQ(banner->height(), 0);
    // Waiting until the timer runs gives the later check its meaning: hiding the window stopped
    // it, rather than it never having started.
    ASSERT_TRUE(QTest::qWaitFor([this] { return banner->nextCheck().isActive(); }, 20000));

    // Hidden and shown again: one fresh check, which finds a newer release.
    serveNote(QStringLiteral("1.5.0"));
    window->hide();
    EXPECT_FALSE(banner->nextCheck().isActive());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return banner->card()->isVisible(); }, 20000));
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 2);
    EXPECT_EQ(banner->updateButton()->text(), en("Update now", "تحديث الآن"));
    shoot(QStringLiteral("update_banner"));
}

TEST_P(AppUpdateWindowTest, TheWindowDownloadsAndReportsTheInstallerFailure)
{
    serveNote(QStringLiteral("1.5.0"));
    // The check ends before the window opens, so the window can show 1.5.0 at once.
    test::wait(updates->checkNow());
    showHome();
    AppUpdateWindow* shown = openWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->versionText()->text(), en("You have version 1.4.2; the new version is 1.5.0.",
                                               "لديك الإصدار ١.٤.٢، والإصدار الجديد ١.٥.٠."));
    EXPECT_EQ(shown->notesText()->text(), en("Better reading and downloads", "تحسينات في القراءة والتنزيل"));
    EXPECT_EQ(shown->secondaryButton()->text(), en("Later", "لاحقًا"));
    shoot(QStringLiteral("update_window"));

    QStringList statuses;
    QObject::connect(updates.get(), &Observable::changed, shown, [&] {
        if (updates->progress() && *updates->progress() < 1) {
            statuses << shown->statusText()->text();
            EXPECT_EQ(shown->secondaryButton()->text(), en("Cancel", "إلغاء"));
            EXPECT_FALSE(shown->primaryButton()->isEnabled());
        }
    });
    shown->primaryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return updates->failure().has_value(); }, 20000));
    // Without a recorded status the expectations inside the lambda would have passed by never
    // running.
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.first().startsWith(en("Downloading the update… ", "جارٍ تنزيل التحديث… ")));
    EXPECT_EQ(shown->statusText()->text(), en("The installer could not be opened. Try again.", "تعذّر فتح المثبّت. أعد المحاولة."));
    EXPECT_EQ(shown->primaryButton()->text(), en("Try again", "إعادة المحاولة"));
    EXPECT_EQ(quits, 0);
    shoot(QStringLiteral("update_window_failed"));

    // A later check that finds nothing newer closes the window.
    serveNote(QStringLiteral("1.4.0"));
    test::wait(updates->checkNow());
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

ZORVA_IN_BOTH_DIRECTIONS(AppUpdateWindowTest);

} // namespace
} // namespace zorva
