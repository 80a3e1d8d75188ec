/*
 * Runs the library against a fake settings storage and a temporary folder, with generated MP3
 * files as input and wait() driving each coroutine to its end. Only the first test sets a probe;
 * the later ones import without it, so there the extension, the size and the readability of a file
 * decide. The last test leaves the library aside and pins the ids, order and asset paths of the
 * built-in sounds.
 */
#include "features/prayer_alerts/prayer_sound_library.h"

#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "utils/json.h"

#include "support/fake_prayer_storage.h"
#include "support/temp_dir.h"
#include "support/tone_mp3.h"
#include "support/wait.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Problem = PrayerSoundImportProblem;

// A real half-second MP3, as a user's file would be.
QString makeMp3(const test::TempDir& dir, const QString& name)
{
    const QString mp3 = dir.path(name);
    EXPECT_TRUE(test::makeToneMp3(mp3));
    return mp3;
}

// Returns the reason an import was refused. If the import succeeds, the test is marked failed
// first, so the value returned after that cannot let a check for unreadable pass unnoticed.
Problem problemOf(PrayerSoundLibrary& library, const QString& path)
{
    try {
        wait(library.add(path));
    } catch (const PrayerSoundImportException& error) {
        return error.problem();
    }
    ADD_FAILURE() << "imported " << path.toStdString();
    return Problem::unreadable;
}

TEST(PrayerSoundLibrary, TheMediaBackendRefusesFilesThatHoldNoSound)
{
    test::TempDir dir;
    test::FakePrayerStorage storage;
    PrayerSoundLibrary library(storage);
    wait(library.load(dir.path(QStringLiteral("prayer_sounds"))));
    // mpv's "null" output needs no sound device, so the probe also works on a machine without one.
    // Without a probe the three files below would be taken for their names alone.
    library.setAudioProbe([](QString path) { return probeAudioFile(std::move(path), QStringLiteral("null")); });

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(QByteArray(2000, '\0'));
    // Each has an accepted extension and some content, so the earlier checks let it through and
    // only the probe can refuse it.
    const QString refused[] = {
        dir.write(QStringLiteral("in/notes.mp3"), QByteArray("These are words, not sound.\n").repeated(40)),
        dir.write(QStringLiteral("in/picture.wav"), png),
        dir.write(QStringLiteral("in/noise.ogg"), QByteArray("OggS").append(QByteArray(3000, '\x5a'))),
    };
    for (const QString& path : refused)
        EXPECT_EQ(problemOf(library, path), Problem::notAudio) << path.toStdString();
    // A refusal by the probe comes before the copy, so neither an entry nor a file is left.
    EXPECT_TRUE(library.sounds().empty());
    EXPECT_TRUE(QDir(dir.path(QStringLiteral("prayer_sounds"))).entryList(QDir::Files).isEmpty());

    // A real recording passes the same probe.
    const PrayerOwnSound sound = wait(library.add(makeMp3(dir, QStringLiteral("Adhan.mp3"))));
    EXPECT_EQ(library.sounds(), std::vector<PrayerOwnSound>{sound});
}

// Follows one sound through its whole life: import, a second load from the same storage, and
// removal.
TEST(PrayerSoundLibrary, ImportsARealMp3AndKeepsItAcrossLoads)
{
    test::TempDir dir;
    test::FakePrayerStorage storage;
    PrayerSoundLibrary library(storage);
    wait(library.load(dir.path(QStringLiteral("prayer_sounds"))));
    // The upper-case suffix shows that the extension is matched and stored in lower case, while
    // the base name keeps its capitals and its space.
    const QString source = makeMp3(dir, QStringLiteral("Fajr Adhan.MP3"));

    const PrayerOwnSound sound = wait(library.add(source));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^my:[0-9a-f]{8}$")).match(sound.id).hasMatch()) << sound.id.toStdString();
    EXPECT_TRUE(isFileSoundId(sound.id));
    EXPECT_EQ(sound.name, "Fajr Adhan");
    // mid(3) cuts off "my:", which leaves the token that the file name shares with the id.
    EXPECT_EQ(sound.file, sound.id.mid(3) + ".mp3");
    const auto path = library.pathOf(sound.id);
    ASSERT_TRUE(path);
    QFile copy(*path), original(source);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // A second library over the same storage and folder stands in for a restart; it can know the
    // sound only from the stored list.
    PrayerSoundLibrary reloaded(storage);
    wait(reloaded.load(dir.path(QStringLiteral("prayer_sounds"))));
    EXPECT_EQ(reloaded.sounds(), library.sounds());

    wait(library.remove(sound.id));
    EXPECT_TRUE(library.sounds().empty());
    EXPECT_FALSE(QFile::exists(*path));
    EXPECT_FALSE(library.pathOf(sound.id));
}

TEST(PrayerSoundLibrary, RefusesWhatItCannotKeep)
{
    test::TempDir dir;
    test::FakePrayerStorage storage;
    // Never loaded, so it has no folder, and even a good MP3 is refused as unreadable.
    PrayerSoundLibrary unloaded(storage);
    EXPECT_EQ(problemOf(unloaded, makeMp3(dir, QStringLiteral("a.mp3"))), Problem::unreadable);

    PrayerSoundLibrary library(storage);
    wait(library.load(dir.path(QStringLiteral("prayer_sounds"))));
    EXPECT_EQ(problemOf(library, dir.write(QStringLiteral("notes.txt"), "not audio")), Problem::unsupported);
    EXPECT_EQ(problemOf(library, dir.write(QStringLiteral("empty.wav"), {})), Problem::unreadable);
    EXPECT_EQ(problemOf(library, dir.path(QStringLiteral("missing.ogg"))), Problem::unreadable);
    {
        // Resizing gives the file its length without writing any content. It is one byte past the
        // limit, and the inner block closes it before the import looks at it.
        QFile big(dir.path(QStringLiteral("big.flac")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(PrayerSoundLibrary::kMaxBytes + 1));
    }
    EXPECT_EQ(problemOf(library, dir.path(QStringLiteral("big.flac"))), Problem::tooLarge);
    EXPECT_TRUE(library.sounds().empty());
    EXPECT_EQ(QDir(dir.path(QStringLiteral("prayer_sounds"))).entryList(QDir::Files).size(), 0);

    const QString mp3 = makeMp3(dir, QStringLiteral("b.mp3"));
    // The same source is imported each time: duplicates are not detected, and each copy gets a
    // token and an entry of its own.
    for (int i = 0; i < PrayerSoundLibrary::kMaxSounds; ++i)
        wait(library.add(mp3));
    EXPECT_TRUE(library.isFull());
    EXPECT_EQ(problemOf(library, mp3), Problem::full);
    // The same file was unsupported above; now the full library is reported, because that check
    // comes first.
    EXPECT_EQ(problemOf(library, dir.path(QStringLiteral("notes.txt"))), Problem::full);
    EXPECT_EQ(library.sounds().size(), 10u);
}

TEST(PrayerSoundLibrary, StoredEntriesThatPointOutsideAreDropped)
{
    test::TempDir dir;
    test::FakePrayerStorage storage;
    // Only the first entry is sound. The others fail one rule each: a path that climbs out, a
    // subfolder, an id without "my:", a name that is a number, and an element that is no object.
    storage.values.insert(PrayerSoundLibrary::kOwnSoundsKey, QStringLiteral(
        R"([{"id":"my:00000001","name":"ok","file":"00000001.mp3"},)"
        R"({"id":"my:00000002","name":"up","file":"../settings.json"},)"
        R"({"id":"my:00000003","name":"sub","file":"x/00000003.mp3"},)"
        R"({"id":"u_abcdefghijkl","name":"feed","file":"abc.mp3"},)"
        R"({"id":"my:00000004","name":7,"file":"00000004.mp3"},"text"])"));
    PrayerSoundLibrary library(storage);
    wait(library.load(dir.path(QStringLiteral("prayer_sounds"))));
    ASSERT_EQ(library.sounds().size(), 1u);
    EXPECT_EQ(library.sounds().front().id, "my:00000001");
    // Loading does not look for the file, so the entry is kept and only pathOf() comes back empty.
    EXPECT_FALSE(library.pathOf(QStringLiteral("my:00000001"))) << "its file does not exist";
}

TEST(PrayerAlertSounds, Catalogue)
{
    // The last argument turns the dhuhr announcement into the Jumua one; the calls below leave it
    // out.
    EXPECT_EQ(bundledSoundAsset(QStringLiteral("announce"), PrayerEvent::dhuhr, true),
              "assets/sounds/announce/now_jumua.mp3");
    EXPECT_EQ(bundledSoundAsset(QStringLiteral("tathweeb"), PrayerEvent::isha), "assets/sounds/extra/tathweeb.mp3");
    EXPECT_EQ(bundledSoundAsset(QStringLiteral("alarm_2"), PrayerEvent::isha), "assets/sounds/alarm/alarm_2.mp3");
    EXPECT_EQ(bundledSoundAsset(QStringLiteral("makkah"), PrayerEvent::isha), "assets/sounds/adhan/makkah.mp3");
    // An imported sound has no bundled asset, and neither does an id that the catalogue does not
    // know.
    EXPECT_FALSE(bundledSoundAsset(QStringLiteral("my:0a0b0c0d"), PrayerEvent::isha));
    EXPECT_FALSE(bundledSoundAsset(QStringLiteral("bell"), PrayerEvent::isha));
    // The prefix alone is not enough: a short id and one in capitals are both refused, while
    // twelve lower-case characters after "u_" pass.
    EXPECT_FALSE(isFileSoundId(QStringLiteral("u_abc")));
    EXPECT_TRUE(isFileSoundId(QStringLiteral("u_abcdef012345")));
    EXPECT_FALSE(isFileSoundId(QStringLiteral("u_ABCDEF012345")));
    EXPECT_FALSE(alertToneIdsFor(PrayerEvent::midnight).contains("last_third"));
    EXPECT_EQ(alertToneIdsFor(PrayerEvent::lastThird).first(), "last_third");
    // Count and positions are pinned, so adding or reordering voices means changing these lines
    // too.
    EXPECT_EQ(adhanVoiceIds().size(), 13);
    EXPECT_EQ(adhanVoiceIds().at(8), "makkah");
    EXPECT_EQ(adhanVoiceIds().last(), "announce");
    // Being bundled does not make a sound an adhan for every event: "tathweeb" has an asset path
    // for isha above, yet counts as an adhan for fajr and not for dhuhr.
    EXPECT_TRUE(isAdhanSoundFor(QStringLiteral("tathweeb"), PrayerEvent::fajr));
    EXPECT_FALSE(isAdhanSoundFor(QStringLiteral("tathweeb"), PrayerEvent::dhuhr));
    EXPECT_FALSE(isAdhanSoundFor(QStringLiteral("last_third"), PrayerEvent::isha));
}

} // namespace
} // namespace zorva
