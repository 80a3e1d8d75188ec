#include "content/live/zorva_accounts.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva::zorva_accounts_test {
namespace {

using test::wait;

QString failureKind(ZorvaSignIn* attempt)
{
    try {
        wait(attempt->outcome());
        return QStringLiteral("signed in");
    } catch (const ZorvaSignInCancelled&) {
        return QStringLiteral("ZorvaSignInCancelled");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

class ZorvaAccountsTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    ~ZorvaAccountsTest() override
    {
        accounts.reset();
        test::drain();
    }

    void loadProfiles()
    {
        wait(manager.load(&store));
        first = manager.profiles().first().id;
        second = wait(manager.createProfile("Second", ProfileRole::Student, ProfileGender::Female)).id;
    }

    test::TempDir dir;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    std::unique_ptr<ZorvaAccounts> accounts = std::make_unique<ZorvaAccounts>(manager, *services);
    QString first;
    QString second;
};

TEST_F(ZorvaAccountsTest, MakesOneLoadedSessionPerProfileOnlyOnceProfilesHaveLoaded)
{
    EXPECT_THROW(accounts->of("anyone"), ProfileStateError);
    loadProfiles();
    // Signed in on disk already: the session reads it without being asked to.
    QDir().mkpath(manager.assetDirFor(second));
    QFile saved(manager.assetDirFor(second) + "/zorva_account.bin");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(protection.seal(jsonBytes(ZorvaSavedSession{amina(), "rt"}.toJson())));
    saved.close();

    ZorvaAccountSession& one = accounts->of(first);
    ZorvaAccountSession& two = accounts->of(second);
    EXPECT_EQ(&accounts->of(first), &one);
    EXPECT_NE(&one, &two);
    EXPECT_EQ(one.profileId(), first);
    EXPECT_EQ(two.filePath(), QDir(manager.assetDirFor(second)).filePath("zorva_account.bin"));
    test::settle();
    EXPECT_TRUE(one.loaded());
    EXPECT_TRUE(two.loaded());
    EXPECT_FALSE(one.signedIn());
    EXPECT_EQ(two.account(), amina());
}

TEST_F(ZorvaAccountsTest, DeletingAProfileCancelsItsSignInAndDropsItsSession)
{
    loadProfiles();
    ZorvaAccountSession& kept = accounts->of(first);
    ZorvaAccountSession& dropped = accounts->of(second);
    ZorvaSignIn* keptAttempt = kept.signIn(ZorvaSignInMethod::google, "ar");
    ZorvaSignIn* droppedAttempt = dropped.signIn(ZorvaSignInMethod::apple, "ar");

    ASSERT_TRUE(wait(manager.deleteProfile(second)));
    ASSERT_TRUE(droppedAttempt->finished());
    EXPECT_EQ(failureKind(droppedAttempt), "ZorvaSignInCancelled");
    EXPECT_TRUE(dropped.disposed());
    EXPECT_FALSE(keptAttempt->finished());
    EXPECT_FALSE(kept.disposed());
    EXPECT_EQ(&accounts->of(first), &kept);

    // A later request is a new session, not the disposed one.
    ZorvaAccountSession& again = accounts->of(second);
    EXPECT_NE(&again, &dropped);
    EXPECT_FALSE(again.disposed());
}

TEST_F(ZorvaAccountsTest, NewServicesReachSessionsAlreadyMade)
{
    loadProfiles();
    ZorvaAccountSession& session = accounts->of(first);
    ZorvaSessionServices moved = *services;
    moved.signInPage = QUrl("https://127.0.0.1:9/elsewhere/");
    accounts->setServices(moved);
    EXPECT_EQ(accounts->services().signInPage, moved.signInPage);
    ZorvaSignIn* attempt = session.signIn(ZorvaSignInMethod::google, "ar");
    EXPECT_EQ(attempt->pageAddress().adjusted(QUrl::RemoveQuery), moved.signInPage);
}

TEST_F(ZorvaAccountsTest, DisposeEndsEverySessionAndStopsFollowing)
{
    loadProfiles();
    ZorvaAccountSession& one = accounts->of(first);
    ZorvaSignIn* attempt = one.signIn(ZorvaSignInMethod::google, "ar");
    accounts->dispose();
    EXPECT_TRUE(one.disposed());
    EXPECT_EQ(failureKind(attempt), "ZorvaSignInCancelled");
    // A change of the profiles after that reaches no session any more.
    ASSERT_TRUE(wait(manager.deleteProfile(second)));
    EXPECT_TRUE(one.disposed());
}

} // namespace
} // namespace zorva::zorva_accounts_test
