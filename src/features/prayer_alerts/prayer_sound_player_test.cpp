/*
 * Drives the media player against a fake backend whose time moves only when a test advances it.
 * PlayerRig joins the player to a fake clock, storage and a focus service, and the tests look at
 * the results from outside: the playing flag, the number of focus leases, the backend's playlist
 * and the log lines. Files are scripted by address, so no real audio is needed, and a packaged
 * file without a script serves as one that fails to open.
 */
#include "features/prayer_alerts/prayer_sound_player.h"

#include "features/prayer_alerts/prayer_sound_library.h"
#include "l10n/install_localizations.h"
#include "services/alert_audio_focus.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include "mushafcore/testing/fake_media_backend.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using mushafcore::testing::FakeMedia;
using mushafcore::testing::FakeMediaBackend;
using mushafcore::testing::ManualPlaybackClock;
using test::wait;

const QString kRoot = QStringLiteral("/packaged");
const QString kAdhanAsset = QStringLiteral("assets/sounds/adhan/makkah.mp3");
const QString kChimeSound = QStringLiteral("assets/sounds/alarm/chime.mp3");

QUrl packagedFile(const QString& asset)
{
    // Drops the seven characters of "assets/", as the player does: "assets/sounds/alarm/chime.mp3"
    // becomes "/packaged/sounds/alarm/chime.mp3". The scripts below match only if both sides build
    // the same address.
    return QUrl::fromLocalFile(kRoot + '/' + asset.mid(7));
}

// The player is declared after the clock, library and focus it refers to, and so is destroyed
// before them. Keep that order when adding members.
struct PlayerRig {
    test::FakeClock clock;
    ManualPlaybackClock playbackClock;
    test::FakePrayerStorage storage;
    PrayerSoundLibrary library{storage};
    AlertAudioFocus focus{clock};
    // Null until the first play(), which is when the player makes its backend. The player owns it,
    // so the pointer must not be used after dispose() or after the player is gone.
    FakeMediaBackend* backend = nullptr;
    std::unique_ptr<MediaPrayerSoundPlayer> player;
    int playingTurnedOn = 0;
    // How long the adhan takes to load, on the playback clock.
    std::chrono::microseconds adhanLoadTime{};

    PlayerRig()
    {
        player = std::make_unique<MediaPrayerSoundPlayer>(
            library, focus, clock,
            [this] {
                auto made = std::make_unique<FakeMediaBackend>(playbackClock);
                // adhanLoadTime is read here, when the backend is made, so a test has to set it
                // before its first play().
                made->script(packagedFile(kAdhanAsset), FakeMedia{60s, adhanLoadTime});
                made->script(packagedFile(kChimeSound), FakeMedia{2s});
                backend = made.get();
                return std::unique_ptr<mushafcore::MediaBackend>(std::move(made));
            },
            kRoot);
        // Counts the changes to true, which shows a playback that began and ended between two
        // looks at the flag.
        QObject::connect(&player->playing(), &Observable::changed, [this] {
            if (player->playing().value())
                ++playingTurnedOn;
        });
    }
    void playFor(std::chrono::microseconds span)
    {
        playbackClock.advance(span);
        test::settle();
    }
};

TEST(MediaPrayerSoundPlayer, AClippedAdhanStopsItselfAndGivesTheFocusBack)
{
    struct Case {
        std::optional<std::chrono::seconds> clip;
        std::chrono::seconds stillPlayingAt;
        std::chrono::seconds stoppedBy;
    };
    // The adhan is scripted at 60 s. With a 28 s clip it must sound at 27 s and be silent by 29 s;
    // whole, it must sound at 59 s and be silent by 61 s. The second step advances only the
    // difference, 2 s in both cases.
    for (const Case& c : {Case{28s, 27s, 29s}, Case{std::nullopt, 59s, 61s}}) {
        SCOPED_TRACE(c.clip ? "clipped" : "whole");
        PlayerRig rig;
        wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0, c.clip));
        ASSERT_TRUE(rig.player->playing().value());
        EXPECT_EQ(rig.focus.leaseCount(), 1);
        EXPECT_EQ(rig.backend->playlist(), QList<QUrl>{packagedFile(kAdhanAsset)});
        rig.playFor(c.stillPlayingAt);
        EXPECT_TRUE(rig.player->playing().value());
        rig.playFor(c.stoppedBy - c.stillPlayingAt);
        EXPECT_FALSE(rig.player->playing().value());
        EXPECT_EQ(rig.focus.leaseCount(), 0);
    }
}

TEST(MediaPrayerSoundPlayer, TheLaterPlayWinsWithOneLease)
{
    PlayerRig rig;
    // The first play runs up to its first wait and is left there while the second one starts. When
    // it resumes, its generation is out of date, so it must neither turn playing on nor release
    // the lease that the second play uses.
    QCoro::Task<> first = rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0);
    wait(rig.player->play(BundledAlertSound{kChimeSound}, 1.0));
    wait(std::move(first));
    EXPECT_EQ(rig.backend->playlist(), QList<QUrl>{packagedFile(kChimeSound)});
    EXPECT_EQ(rig.playingTurnedOn, 1);
    EXPECT_EQ(rig.focus.leaseCount(), 1);
    // The chime lasts 2 s, so 3 s takes it past its natural end.
    rig.playFor(3s);
    EXPECT_FALSE(rig.player->playing().value());
    EXPECT_EQ(rig.focus.leaseCount(), 0);
}

TEST(MediaPrayerSoundPlayer, ASoundPastItsDeadlineIsNotPlayed)
{
    PlayerRig rig;
    test::LogCapture log;
    // The deadline lies one second before the rig's clock. The check comes after the open, so a
    // lease was taken by then, and the count of 0 shows that it was given back.
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0, std::nullopt, rig.clock.now().addSecs(-1)));
    EXPECT_EQ(rig.playingTurnedOn, 0);
    EXPECT_EQ(rig.focus.leaseCount(), 0);
    EXPECT_EQ(log.linesStartingWith("[prayer-sounds]"),
              QStringList{"[prayer-sounds] held up past its minute; not played"});

    // The same player is used again, to show that a refusal leaves nothing behind that blocks the
    // next sound.
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0, std::nullopt, rig.clock.now().addSecs(120)));
    EXPECT_TRUE(rig.player->playing().value());
}

TEST(MediaPrayerSoundPlayer, VolumeIsClampedAndAMissingFileFallsBack)
{
    PlayerRig rig;
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.7));
    EXPECT_EQ(rig.backend->engineVolume(), 100);
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, -0.3));
    EXPECT_EQ(rig.backend->volume(), 0);
    // The library holds no such id, so sourceOf() goes straight to the chime and no failed open is
    // involved. The volume 0.45 must arrive as 45.
    wait(rig.player->play(OwnAlertSound{QStringLiteral("my:0123abcd"), kChimeSound}, 0.45));
    EXPECT_EQ(rig.backend->playlist(), QList<QUrl>{packagedFile(kChimeSound)});
    EXPECT_EQ(rig.backend->volume(), 45);
    EXPECT_TRUE(rig.player->playing().value());
}

TEST(MediaPrayerSoundPlayer, AnImportedFileThatWillNotPlayFallsBackToThePackagedSound)
{
    PlayerRig rig;
    test::TempDir dir;
    // Here the library does know the file, so the player tries it first and falls back only after
    // the open is refused.
    wait(rig.library.load(dir.path(QStringLiteral("prayer_sounds"))));
    // Taken in without a probe, as a library of an earlier version did.
    const PrayerOwnSound broken = wait(rig.library.add(dir.write(QStringLiteral("in/adhan.mp3"), "not audio at all")));
    const QString file = *rig.library.pathOf(broken.id);
    test::LogCapture log;

    wait(rig.player->play(OwnAlertSound{broken.id, kChimeSound}, 1.0));
    EXPECT_EQ(rig.backend->playlist(), QList<QUrl>{packagedFile(kChimeSound)});
    EXPECT_TRUE(rig.player->playing().value());
    EXPECT_EQ(rig.focus.leaseCount(), 1);
    EXPECT_EQ(log.linesStartingWith("[prayer-sounds] " + file + " does not play").size(), 1);
    // The refusal is handled inside play(), so it must not also be logged as a failure of the
    // whole playback.
    EXPECT_TRUE(log.linesStartingWith("[prayer-sounds] playback failed: ").isEmpty());

    // A packaged sound that fails has nothing to fall back to.
    wait(rig.player->play(BundledAlertSound{QStringLiteral("assets/sounds/adhan/unknown.mp3")}, 1.0));
    // The chime was still playing when this began, so the flag has to be turned off by the failure
    // itself.
    EXPECT_FALSE(rig.player->playing().value());
    EXPECT_EQ(log.linesStartingWith("[prayer-sounds] playback failed: ").size(), 1);
}

TEST(MediaPrayerSoundPlayer, SpokenAnnouncementsFollowTheInterfaceLanguage)
{
    test::TempDir packaged;
    const QString englishNow = packaged.write(QStringLiteral("sounds/announce/now_fajr.mp3"), "en");
    const QString arabicNow = packaged.write(QStringLiteral("sounds/announce/ar/now_fajr.mp3"), "ar");
    const QString englishSoon = packaged.write(QStringLiteral("sounds/pre/soon_asr.mp3"), "en");
    const QString chime = packaged.write(QStringLiteral("sounds/alarm/chime.mp3"), "tone");
    // A decoy: an "ar" recording exists beside the chime, so only the check of the folder's name
    // keeps the player from choosing it.
    packaged.write(QStringLiteral("sounds/alarm/ar/chime.mp3"), "tone");
    PlayerRig rig;
    // sourceOf() needs no backend, so the factory may return null as long as this player is never
    // asked to play.
    MediaPrayerSoundPlayer player(rig.library, rig.focus, rig.clock, [] { return nullptr; }, packaged.path());
    const PrayerAlertSound now = BundledAlertSound{QStringLiteral("assets/sounds/announce/now_fajr.mp3")};
    const PrayerAlertSound soon = BundledAlertSound{QStringLiteral("assets/sounds/pre/soon_asr.mp3")};
    const PrayerAlertSound tone = BundledAlertSound{kChimeSound};

    installAppLocalizations(QLocale(QStringLiteral("ar")));
    EXPECT_EQ(player.sourceOf(now), arabicNow);
    // An unknown id resolves to its packaged fallback, which follows the interface language like
    // any other announcement.
    EXPECT_EQ(player.sourceOf(OwnAlertSound{QStringLiteral("my:0123abcd"), QStringLiteral("assets/sounds/announce/now_fajr.mp3")}),
              arabicNow);
    EXPECT_EQ(player.sourceOf(soon), englishSoon) << "no Arabic recording packaged";
    EXPECT_EQ(player.sourceOf(tone), chime) << "a tone has no words";

    installAppLocalizations(QLocale(QStringLiteral("en")));
    EXPECT_EQ(player.sourceOf(now), englishNow);
    // The installed language is shared by the whole application and outlasts this test, so the
    // test leaves Arabic in place.
    installAppLocalizations(QLocale(QStringLiteral("ar")));
}

TEST(MediaPrayerSoundPlayer, FailuresEndIdleAndDisposeLetsGo)
{
    PlayerRig rig;
    test::LogCapture log;
    wait(rig.player->play(BundledAlertSound{QStringLiteral("assets/sounds/adhan/unknown.mp3")}, 1.0));
    EXPECT_FALSE(rig.player->playing().value());
    EXPECT_EQ(rig.focus.leaseCount(), 0);
    EXPECT_EQ(log.linesStartingWith("[prayer-sounds] playback failed: ").size(), 1);

    // The failed open above may already have reported its own error event.
    const auto brokeOffBefore = log.linesStartingWith("[prayer-sounds] playback broke off: ").size();
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0));
    // This error comes during playback, not during the open, so it arrives through the backend's
    // signal and is logged as broken off, not as failed.
    rig.backend->failNow(QStringLiteral("device lost"));
    test::settle();
    EXPECT_FALSE(rig.player->playing().value());
    EXPECT_EQ(rig.focus.leaseCount(), 0);
    EXPECT_EQ(log.linesStartingWith("[prayer-sounds] playback broke off: ").size(), brokeOffBefore + 1);

    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0));
    wait(rig.player->dispose());
    EXPECT_FALSE(rig.player->playing().value());
    EXPECT_EQ(rig.focus.leaseCount(), 0);
    // From here on just the player and the focus are examined, because rig.backend went with
    // dispose().
    wait(rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0));
    EXPECT_EQ(rig.focus.leaseCount(), 0) << "a disposed player takes no focus";
}

// The program quits while a sound still loads: the player goes, its backend settles the
// open as it goes, and the play ends without touching the player again.
TEST(MediaPrayerSoundPlayer, APlayUnderWayEndsQuietlyWhenThePlayerGoes)
{
    PlayerRig rig;
    test::LogCapture log;
    // Must come before play(), since the backend copies the load time into its script when it is
    // made.
    rig.adhanLoadTime = 5s;
    QCoro::Task<> playing = rig.player->play(BundledAlertSound{kAdhanAsset}, 1.0);
    test::settle();
    ASSERT_FALSE(rig.player->playing().value()) << "the sound still loads";
    rig.player.reset();
    // The backend was destroyed with the player, so the rig's pointer to it is cleared.
    rig.backend = nullptr;
    EXPECT_NO_THROW(wait(std::move(playing)));
    EXPECT_EQ(rig.focus.leaseCount(), 0);
    EXPECT_TRUE(log.linesStartingWith("[prayer-sounds]").isEmpty()) << "a player that went tells nothing of it";
}

} // namespace
} // namespace zorva
