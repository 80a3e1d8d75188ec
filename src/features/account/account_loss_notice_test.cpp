// A saved sign-in that cannot be read is deleted and its profile signed out; the
// user hears of it over the window, not from a log line alone.

#include "features/account/account_loss_notice.h"

#include "content/live/zorva_accounts.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"
#include "widgets/zorva_notice.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace zorva {
namespace {

// The clock, the server, the protection and the services used below are inherited from the base
// classes; this class adds a profile store in a directory of its own and ways to plant a session
// file in it.
class AccountLossNoticeTest : public test::ScreenTest, public test::ZorvaSessionWorld {
protected:
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    QString sessionFile(const QString& profileId) const
    {
        return QDir(manager.assetDirFor(profileId)).filePath(QString::fromLatin1(ZorvaAccountSession::kFileName));
    }
    // Writes the bytes as they are over any earlier file. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void leaveSession(const QString& profileId, const QByteArray& bytes) const
    {
        QDir().mkpath(manager.assetDirFor(profileId));
        QFile file(sessionFile(profileId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Declared before the store, which takes its path, and so destroyed after the store and the
    // manager.
    test::TempDir dir;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
};

// Takes a sound file and then a damaged one through the same load, so that the flipped bit alone
// accounts for the notice.
TEST_P(AccountLossNoticeTest, ADamagedSavedSignInIsToldOnceTheWindowIsThere)
{
    test::wait(manager.load(&store));
    const QString profileId = manager.profiles().first().id;
    test::wait(manager.renameProfile(profileId, QStringLiteral("Maryam")));
    // Both files come from these bytes, the damaged one as a changed copy.
    const QByteArray good =
        protection.seal(jsonBytes(ZorvaSavedSession{amina(), server.issueRefreshToken(amina().uid)}.toJson()));
    std::unique_ptr<QWidget> window = showWindow(QSize(900, 700));

    // A start with a sound sign-in says nothing.
    leaveSession(profileId, good);
    {
        // The inner scope ends these accounts before others are made over the same manager and the
        // same file.
        ZorvaAccounts accounts(manager, *services);
        AccountLossNotice notice(accounts, manager, window.get());
        notice.start();
        ZorvaAccountSession& session = accounts.of(profileId);
        test::wait(session.load());
        // Gives a notice shown by mistake the time to appear; without it the check for no dialog
        // could pass too early.
        test::settle();
        EXPECT_TRUE(session.signedIn());
        EXPECT_EQ(test::topDialog(window.get()), nullptr);
        accounts.dispose();
    }

    // One byte of the sealed file flipped: read (as account sync reads it at
    // start) before the notice starts, deleted, and told once it does.
    QByteArray damaged = good;
    // Flips the lowest bit of the middle byte, so 0x41 would become 0x40. The length stays the
    // same, so the file is not merely cut short.
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x01);
    leaveSession(profileId, damaged);
    ZorvaAccounts accounts(manager, *services);
    ZorvaAccountSession& session = accounts.of(profileId);
    // The load ends before the notice object exists, so the loss can reach it only through
    // lostSessions(), not through the signal.
    test::wait(session.load());
    EXPECT_FALSE(session.signedIn());
    EXPECT_FALSE(QFile::exists(sessionFile(profileId)));
    AccountLossNotice notice(accounts, manager, window.get());
    notice.start();
    ZorvaNotice* shown = test::waitForNotice(window.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->titleText()->text(), text("You were signed out", "سُجِّل خروجك"));
    // messageOf() joins the profile line and the explanation with a line separator, so a split
    // there must give exactly two parts.
    const QStringList lines = shown->messageText()->text().split(QChar::LineSeparator);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], text("Profile: Maryam", "الملف: Maryam"));
    EXPECT_EQ(lines[1], text("This profile's saved sign-in could not be read, so it was deleted and the profile was "
                             "signed out. Sign in again to keep its data in step with your account.",
                             "تعذّرت قراءة تسجيل الدخول المحفوظ لهذا الملف، فحُذف وسُجِّل خروج الملف. سجّل الدخول مرة "
                             "أخرى لتبقى بياناته متوافقة مع حسابك."));
    // Pictures are saved only when the variable is set; no check depends on them.
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(shots).filePath(rtl() ? u"account_lost_ar.png"_qs : u"account_lost_en.png"_qs));
    shown->closeButton()->click();
    // Closing the notice leads back to showNext(). The queue must be empty by then: a loss queued
    // twice would bring up a second notice here.
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    accounts.dispose();
}

ZORVA_IN_BOTH_DIRECTIONS(AccountLossNoticeTest);

} // namespace
} // namespace zorva
