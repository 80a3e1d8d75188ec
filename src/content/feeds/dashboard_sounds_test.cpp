/*
 * Checks the sound store from the parsed item to the file on disk, and the parser for video
 * backgrounds besides. The fixture tests publish a list on a local server, refresh the store so
 * that it knows the sounds, then fetch, drop or pick them. A later run of the program is played by
 * building a second store over the same client and folder, which starts with only the cached list
 * and the kept files.
 */
#include "content/feeds/dashboard_sounds.h"

#include "content/feeds/feed_client.h"
#include "support/feed_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(DashboardItems, SoundEntriesKeepOnlyWhatTheirTypeAllows)
{
    const auto read = [](const char* text) { return dashboardSoundEntryFromJson(Json::parse(text)); };
    // The size limit is inclusive: 12582912 bytes, 12 × 1024 × 1024, is accepted here and one more
    // is refused below.
    const auto sound = read(R"({"type":"sound","id":"u_abcdefghijkl","kind":"both","nameAr":"  ص  ","bytes":12582912,"hidden":true})");
    ASSERT_TRUE(sound && std::holds_alternative<DashboardSound>(*sound));
    EXPECT_EQ(std::get<DashboardSound>(*sound), (DashboardSound{"u_abcdefghijkl", DashboardSoundKind::both, "ص", "", true, 12582912}));
    // A kind is matched with its case, and a size of 3.0 fails for not being an integer. The id
    // makkah is right for a rename but not for a sound or a withdrawal, and a rename needs at
    // least one name that is not blank.
    const std::vector<const char*> refused{
        R"({"type":"sound","id":"u_abcdefghijkl","kind":"alert","nameAr":"a","bytes":12582913})",
        R"({"type":"sound","id":"u_abcdefghijkl","kind":"alert","nameAr":"a","bytes":0})",
        R"({"type":"sound","id":"u_abcdefghijkl","kind":"alert","nameAr":"a","bytes":3.0})",
        R"({"type":"sound","id":"u_abcdefghijkl","kind":"Alert","nameAr":"a","bytes":3})",
        R"({"type":"sound","id":"u_abcdefghijkl","kind":"alert","nameAr":"  ","bytes":3})",
        R"({"type":"sound","id":"makkah","kind":"alert","nameAr":"a","bytes":3})",
        R"({"type":"withdrawn","id":"makkah"})",
        R"({"type":"rename","id":"makkah","nameAr":" ","nameEn":""})",
        R"({"type":"rename","id":"Makkah","nameAr":"a"})",
        R"({"type":"rename","id":"1makkah","nameAr":"a"})",
        R"({"type":"other","id":"u_abcdefghijkl"})",
        R"({"type":"withdrawn","id":7})",
    };
    for (const char* text : refused)
        EXPECT_FALSE(read(text).has_value()) << text;
    const auto hiddenText = read(R"({"type":"sound","id":"u_abcdefghijkl","kind":"alert","nameAr":"a","bytes":3,"hidden":"true"})");
    EXPECT_FALSE(std::get<DashboardSound>(*hiddenText).hidden);
    EXPECT_EQ(read(R"({"type":"rename","id":"makkah","nameEn":"Makkah"})"),
              DashboardSoundEntry(DashboardSoundRename{"makkah", "", "Makkah"}));
}

TEST(DashboardItems, BackgroundsCheckSizesColoursAndOrder)
{
    const auto read = [](const QByteArray& extra) {
        return VideoBackground::fromJson(Json::parse(
            (R"({"type":"background","id":"v_abcdefghij12","tone":"light","nameAr":"خلفية","durationMs":4000,)" + extra +
             "}").toStdString()));
    };
    // Both sizes sit exactly on their limits, 30 × 1024 × 1024 and 2 × 1024 × 1024; two of the
    // refusals below go one byte over.
    const auto at = read(R"("bytes":31457280,"thumbBytes":2097152,"color":"#A0b0C0","order":3)");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->color, 0xA0B0C0);
    EXPECT_EQ(at->order, 3);
    EXPECT_EQ(at->tone, VideoBackgroundTone::light);
    EXPECT_FALSE(read(R"("bytes":31457281,"thumbBytes":10)"));
    EXPECT_FALSE(read(R"("bytes":0,"thumbBytes":10)"));
    EXPECT_FALSE(read(R"("bytes":10,"thumbBytes":2097153)"));
    // A bad colour or order does not cost the item: a missing hash, three digits and an unquoted
    // number each leave the colour empty, and an order of 2.5 becomes 0.
    for (const char* colour : {R"("A0B0C0")", R"("#abc")", "11189196"}) {
        const auto noColour = read(QByteArray(R"("bytes":10,"thumbBytes":10,"order":2.5,"color":)") + colour);
        ASSERT_TRUE(noColour) << colour;
        EXPECT_EQ(noColour->color, std::nullopt) << colour;
        EXPECT_EQ(noColour->order, 0);
    }
    const auto noDuration = VideoBackground::fromJson(Json::parse(
        R"({"type":"background","id":"v_abcdefghij12","tone":"dark","nameAr":"a","durationMs":0,"bytes":1,"thumbBytes":1})"));
    EXPECT_FALSE(noDuration);
}

// The hidden value is written without quotes, as only a JSON true hides a sound.
QByteArray soundItem(const QString& id, const char* kind, qint64 bytes, bool hidden = false, const char* nameEn = "")
{
    return QStringLiteral(R"({"type":"sound","id":"%1","kind":"%2","nameAr":"صوت %1","nameEn":"%3","bytes":%4,"hidden":%5})")
        .arg(id, QLatin1String(kind), QLatin1String(nameEn))
        .arg(bytes)
        .arg(hidden ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

class DashboardSoundsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FeedServer server;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    DashboardSounds sounds{client};
    QByteArray mp3 = test::feedMp3Bytes();

    static inline const QString kChime = QStringLiteral("u_chime0000001");
    static inline const QString kAdhan = QStringLiteral("u_adhan0000001");

    void SetUp() override { ASSERT_GT(mp3.size(), 4); }
    // Announces the real size, since the store compares it with the downloaded body. The store
    // knows of the sound only after a refresh.
    void publishChime()
    {
        server.publish("sounds", "[" + soundItem(kChime, "alert", mp3.size(), false, "Chime") + "]");
        server.serve("/feeds/sounds/" + kChime.toUtf8() + ".mp3", mp3, 200, "audio/mpeg");
    }
    bool fetch(const QString& id) { return test::wait(sounds.fetchSound(id)); }
};

TEST_F(DashboardSoundsTest, APublishedSoundIsDownloadedOnceAndPlayedFromItsKeptFile)
{
    publishChime();
    EXPECT_FALSE(fetch(kChime)) << "before the list is known the id is no published sound";
    test::wait(sounds.refresh());
    ASSERT_EQ(sounds.alertIds(), QStringList{kChime});
    // Set up after the refresh, so it counts only what the fetches signal: the first call notifies
    // when it starts and when it ends, the joining call not at all.
    QSignalSpy changes(&sounds, &Observable::changed);
    // Neither call is awaited before the other has begun, so the second can find the running
    // attempt in m_fetching.
    QCoro::Task<bool> first = sounds.fetchSound(kChime);
    QCoro::Task<bool> second = sounds.fetchSound(kChime);
    EXPECT_TRUE(sounds.isFetching(kChime));
    EXPECT_TRUE(test::wait(std::move(first)));
    EXPECT_TRUE(test::wait(std::move(second)));
    EXPECT_FALSE(sounds.isFetching(kChime));
    EXPECT_EQ(server.requests("/feeds/sounds/" + kChime.toUtf8() + ".mp3"), 1) << "the two calls shared one download";
    EXPECT_GE(changes.size(), 2);
    ASSERT_TRUE(sounds.pathOf(kChime));
    EXPECT_EQ(dir.read(QStringLiteral("feeds/sounds/") + kChime + QStringLiteral(".mp3")), mp3);
    EXPECT_EQ(test::filesUnder(dir.path(QStringLiteral("feeds/sounds"))).size(), 1) << "no partial file stays";
    EXPECT_TRUE(fetch(kChime));
    EXPECT_EQ(server.requests("/feeds/sounds/" + kChime.toUtf8() + ".mp3"), 1) << "a kept sound needs no network";

    // A new store of a later run finds the file and the list on disk, offline.
    server.http().stop();
    DashboardSounds later{client};
    test::wait(later.restore());
    EXPECT_TRUE(later.isKept(kChime));
    EXPECT_EQ(later.displayName(kChime, false), QStringLiteral("Chime"));
    // Deleted behind the store's back: there is no file to play.
    QFile::remove(*sounds.pathOf(kChime));
    // The later store still counts the id as kept, as it does not scan again; pathOf answers empty
    // because it asks the disk.
    EXPECT_EQ(later.pathOf(kChime), std::nullopt);
}

TEST_F(DashboardSoundsTest, ABodyThatIsNotThePublishedMp3IsNotKept)
{
    QByteArray notMp3(mp3.size(), 'x');
    // Each sound fails one check only: the first has the right length but holds just the letter x,
    // the second is a real mp3 announced one byte too long.
    server.publish("sounds", "[" + soundItem(kChime, "alert", mp3.size()) + "," + soundItem(kAdhan, "adhan", mp3.size() + 1) + "]");
    server.serve("/feeds/sounds/" + kChime.toUtf8() + ".mp3", notMp3);
    server.serve("/feeds/sounds/" + kAdhan.toUtf8() + ".mp3", mp3);
    test::wait(sounds.refresh());
    test::LogCapture log;
    EXPECT_FALSE(fetch(kChime));
    EXPECT_FALSE(fetch(kAdhan)) << "shorter than published";
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("dashboard sounds: ")).size(), 2);
    // Both checks come before the write, so not even the folder is made.
    EXPECT_FALSE(dir.exists(QStringLiteral("feeds/sounds")));
}

TEST_F(DashboardSoundsTest, DroppedSoundsGoOnlyAfterAFreshListAndWithdrawnOnesAlways)
{
    publishChime();
    test::wait(sounds.refresh());
    ASSERT_TRUE(fetch(kChime));
    const QString kept = QStringLiteral("feeds/sounds/") + kChime + QStringLiteral(".mp3");

    // Offline with the kept list that still names it: the file stays.
    server.publishDocument("sounds", "broken", 500);
    // The failed load leaves the ids of the first refresh in place, and they still include the
    // chime.
    test::wait(sounds.refresh());
    EXPECT_TRUE(dir.exists(kept));
    EXPECT_TRUE(sounds.goneAmong({kChime}).isEmpty());

    // A fresh list without it: gone, and the user's choice of it is forgotten too.
    server.publish("sounds", R"([{"type":"rename","id":"makkah","nameAr":"مكة","nameEn":""}])");
    test::wait(sounds.refresh());
    EXPECT_FALSE(dir.exists(kept));
    EXPECT_FALSE(sounds.isKept(kChime));
    // The list now holds just the rename of makkah. The chime and the adhan are uploaded ids
    // missing from it, so both are gone, though the adhan was never listed. The other two are not
    // uploaded ids and are passed over.
    EXPECT_EQ(sounds.goneAmong({kChime, QStringLiteral("makkah"), QStringLiteral("my:0a1b2c3d"), kAdhan}),
              (QSet<QString>{kChime, kAdhan}));
    EXPECT_EQ(sounds.displayName(QStringLiteral("makkah"), true), QStringLiteral("مكة"));
    EXPECT_EQ(sounds.displayName(QStringLiteral("makkah"), false), std::nullopt);

    // Before any fresh list in a run, only what the kept copy withdraws is gone.
    dir.write(QStringLiteral("feeds/sounds.json"),
              R"({"version":1,"feed":"sounds","generatedAt":"2026-03-01","items":[{"type":"withdrawn","id":"u_adhan0000001"}]})");
    dir.write(kept, mp3);
    dir.write(QStringLiteral("feeds/sounds/") + kAdhan + QStringLiteral(".mp3"), mp3);
    DashboardSounds later{client};
    test::wait(later.restore());
    // The chime is missing from the kept copy as well, but this store has read no fresh list, so
    // its absence proves nothing yet.
    EXPECT_EQ(later.goneAmong({kChime, kAdhan}), QSet<QString>{kAdhan});
}

TEST_F(DashboardSoundsTest, PickersGetTheirKindsAndAHiddenSoundOnlyWhileItIsChosen)
{
    const QString both = QStringLiteral("u_both00000001");
    const QString hidden = QStringLiteral("u_hidden000001");
    // No sound files are served: the pickers work from the list alone, whether a sound is
    // downloaded or not.
    server.publish("sounds", "[" + soundItem(kAdhan, "adhan", 10) + "," + soundItem(both, "both", 10) + "," +
                                 soundItem(hidden, "alert", 10, true) + "," + soundItem(kChime, "alert", 10) + "]");
    test::wait(sounds.refresh());
    EXPECT_EQ(sounds.adhanIds(), (QStringList{kAdhan, both}));
    EXPECT_EQ(sounds.alertIds(), (QStringList{both, kChime}));
    // The hidden sound takes its place in feed order, between the other two, and is not added at
    // the end. For the adhan picker its kind keeps it out even while it is current.
    EXPECT_EQ(sounds.alertIds(hidden), (QStringList{both, hidden, kChime}));
    EXPECT_EQ(sounds.adhanIds(hidden), (QStringList{kAdhan, both}));
    EXPECT_EQ(sounds.displayName(kChime, false), QStringLiteral("صوت ") + kChime) << "no English name: the Arabic one";
}

} // namespace
} // namespace zorva
