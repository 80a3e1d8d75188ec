/*
 * Runs both stream sources with a real ClipCache in a temporary directory and a loopback clip
 * server in place of the hosts. The shelf is built on the server's base address, so the server's
 * record of paths shows which address a reader resolved to, how many downloads ran and how many
 * overlapped. Feed slots start empty and a test fills the ones it needs, which lets the built-in
 * shelf and the feed be told apart.
 */
#include "content/stream/recitation_stream.h"

#include "content/stream/clip_cache.h"
#include "content/stream/published_reciters.h"
#include "support/clip_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "mushafcore/testing/test_media.h"

#include "mushafcore/readers_constants.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;

// The bytes must be real MP3, because the fixture's cache refuses anything looksLikeMp3Clip()
// rejects. The static keeps the encoding to one run per process.
QByteArray streamTestClip()
{
    namespace fx = mushafcore::fixtures;
    static const QByteArray clip = fx::readFile(
        fx::lameMp3(QStringLiteral("stream_clip"), fx::speechWav(QStringLiteral("stream_clip"), QStringLiteral("one two")),
                    {QStringLiteral("-b"), QStringLiteral("64")}));
    return clip;
}

// Only the folder matters: shelf and feed are both searched by readerNamePath.
ReaderInfo namedReader(const char* folder)
{
    return ReaderInfo{0, QStringLiteral("قارئ"), QString::fromLatin1(folder), std::nullopt};
}

class RecitationStreamTest : public ::testing::Test {
protected:
    RecitationStreamTest()
    {
        m_cache.setClientFactory(&test::directClient);
        m_cache.setClipCheck(&looksLikeMp3Clip);
    }

    // Positions are tied to the order of the built-in lists: the tests expect 0 to be an EveryAyah
    // reciter, 3 an IslamicNetworkAyah one and 21 a paired one.
    const ReaderInfo& ayahReader(int position) { return mushafcore::ReadersConstants::builtInAyahReaders().at(position); }
    const ReaderInfo& surahReader(int position) { return mushafcore::ReadersConstants::builtInSurahReaders().at(position); }
    // Path without the host, as the server records it. first() needs an entry with at least one
    // address.
    QByteArray ayahPath(const ShelfReciter& entry, int surah, int ayah)
    {
        return QUrl(m_shelf.ayahClipUrl(entry, surah, ayah).first()).path().toLatin1();
    }

    // The order of the members matters: the shelf needs the server's base and the cache the
    // directory, and the stream keeps references to cache, shelf and feed, so it comes last and is
    // destroyed first.
    test::TempDir m_temp;
    test::ClipServer m_server{streamTestClip()};
    ReciterShelf m_shelf{StreamHosts::under(m_server.base())};
    ClipCache m_cache{QStringLiteral("zorva_recitation_stream"), 1 << 24, 4, m_temp.path()};
    PublishedReciters m_feed;
    RecitationStream m_stream{m_cache, m_shelf, &m_feed};
};

} // namespace

TEST_F(RecitationStreamTest, SurahAddressesFollowShelfAndFeed)
{
    const ReaderInfo builtIn = surahReader(0);
    const QString base = m_server.base().toString() + QStringLiteral("surah/") + builtIn.readerNamePath + "/";
    EXPECT_EQ(m_stream.surahUrl(builtIn, 1), QUrl(base + "001.mp3"));
    EXPECT_EQ(m_stream.surahUrl(builtIn, 114), QUrl(base + "114.mp3"));
    EXPECT_FALSE(m_stream.surahUrl(builtIn, 0));
    EXPECT_FALSE(m_stream.surahUrl(builtIn, 115));
    EXPECT_FALSE(m_stream.surahUrl(namedReader("nobody"), 1));

    // A published reciter: its shelf entry comes from the feed, its surahs from the feed's list.
    m_feed.knows = [](const QString& id) { return id == u"feed_reciter"; };
    m_feed.hasSurah = [](const QString&, int surah) { return surah != 9; };
    m_feed.shelfReciterOf = [](ShelfKind kind, const QString& id) -> std::optional<ShelfReciter> {
        if (kind != ShelfKind::surah || id != u"feed_reciter")
            return std::nullopt;
        return ShelfReciter{ShelfKind::surah, id, QStringLiteral("قارئ"), QStringLiteral("Reciter"),
                            SurahFolder{QStringLiteral("https://feed.test/r/"), true, {}, {}}};
    };
    EXPECT_EQ(m_stream.surahUrl(namedReader("feed_reciter"), 7), QUrl(QStringLiteral("https://feed.test/r/007.mp3")));
    EXPECT_FALSE(m_stream.surahUrl(namedReader("feed_reciter"), 9)) << "the feed leaves surah 9 out";
    EXPECT_TRUE(m_stream.hasShelfEntry(ReciterKind::surah, namedReader("feed_reciter")));
    EXPECT_FALSE(m_stream.hasShelfEntry(ReciterKind::ayah, namedReader("feed_reciter")));
    // A built-in reciter the feed also lists must be offered by the feed for each surah.
    m_feed.knows = [&builtIn](const QString& id) { return id == builtIn.readerNamePath; };
    // The shelf entry is unchanged and hasSurah still leaves out 9; surah 8 keeps the built-in
    // address, since the feed's entry is used only when the shelf has none.
    EXPECT_FALSE(m_stream.surahUrl(builtIn, 9));
    EXPECT_EQ(m_stream.surahUrl(builtIn, 8), QUrl(base + "008.mp3"));
}

TEST_F(RecitationStreamTest, ASurahMissingFromItsSourceIsNotStreamedWhateverTheFeedSays)
{
    std::optional<ShelfReciter> entry = m_stream.reciterOf(ReciterKind::surah, surahReader(2));
    ASSERT_TRUE(entry);
    // A copy of a built-in entry, changed before the lambda captures it by value, so the shelf
    // itself stays as it was.
    entry->misfiledSurahs = {18};
    // The feed disowns the reciter, so surahUrl() skips the hasSurah check and the refusal of 18
    // rests on misfiledSurahs alone.
    m_feed.knows = [](const QString&) { return false; };
    m_feed.shelfReciterOf = [entry](ShelfKind, const QString& id) -> std::optional<ShelfReciter> {
        if (id == u"lacking")
            return ShelfReciter{entry->kind, id, {}, {}, entry->source, ShelfReciter::kVersion, entry->misfiledSurahs};
        return std::nullopt;
    };
    m_feed.hasSurah = [](const QString&, int) { return true; };
    EXPECT_FALSE(m_stream.surahUrl(namedReader("lacking"), 18));
    EXPECT_TRUE(m_stream.surahUrl(namedReader("lacking"), 17));
}

TEST_F(RecitationStreamTest, ASurahsClipsDownloadFourAtATimeOnePerPath)
{
    const ReaderInfo& everyAyah = ayahReader(0);
    const std::optional<ShelfReciter> entry = m_stream.reciterOf(ReciterKind::ayah, everyAyah);
    ASSERT_TRUE(entry && std::holds_alternative<EveryAyah>(entry->source));
    // Without a delay a download could end before the next began and the overlap might never reach
    // four.
    m_server.setDelayMs(100);

    // Every ayah of surah 1, each asked for twice, as a runner and a prefetch would.
    std::vector<QCoro::Task<std::optional<QString>>> tasks;
    // Fourteen tasks for seven clips, all started before the first is awaited.
    for (int round = 0; round < 2; ++round)
        for (int ayah = 1; ayah <= 7; ++ayah)
            tasks.push_back(m_stream.fetchAyahClip(everyAyah, 1, ayah));
    QStringList paths;
    for (auto& task : tasks) {
        const std::optional<QString> path = test::wait(std::move(task));
        ASSERT_TRUE(path);
        paths << *path;
    }
    // Exactly four: more would break the cache's limit, fewer would mean that downloads wait for
    // no reason.
    EXPECT_EQ(m_server.mostOpen(), 4);
    QList<QByteArray> expected;
    for (int ayah = 1; ayah <= 7; ++ayah) {
        expected << ayahPath(*entry, 1, ayah);
        // The two fixed zeros hold only for one-digit ayahs, as here: ayah 3 gives 001003.mp3.
        const QString name = QStringLiteral("ayah/%1/00100%2.mp3").arg(everyAyah.readerNamePath).arg(ayah);
        EXPECT_EQ(paths[ayah - 1], QDir(m_temp.path()).filePath(QStringLiteral("zorva_recitation_stream/") + name));
        // The second round sits seven places later and must get the same file.
        EXPECT_EQ(paths[ayah - 1 + 7], paths[ayah - 1]);
        EXPECT_EQ(m_stream.cachedAyahClip(everyAyah, 1, ayah), paths[ayah - 1]);
    }
    EXPECT_EQ(m_server.clipPaths(), expected) << "one download per clip, in order";
    EXPECT_EQ(expected.first(), QByteArray("/ayah/Salim_Nasiri_128kbps/001001.mp3"));

    // Surah 1 has seven ayahs: an eighth is never asked of the server.
    EXPECT_FALSE(test::wait(m_stream.fetchAyahClip(everyAyah, 1, 8)));
    EXPECT_FALSE(test::wait(m_stream.fetchAyahClip(everyAyah, 115, 1)));
    EXPECT_FALSE(test::wait(m_stream.fetchAyahClip(everyAyah, 2, 0)));
    // Still the seven from above: the three refusals made no request.
    EXPECT_EQ(m_server.clipPaths().size(), 7);
}

TEST_F(RecitationStreamTest, CdnReciterFetchesByAbsoluteNumberAndPairedIsNotStreamed)
{
    const ReaderInfo& cdn = ayahReader(3);
    const std::optional<ShelfReciter> entry = m_stream.reciterOf(ReciterKind::ayah, cdn);
    ASSERT_TRUE(entry && std::holds_alternative<IslamicNetworkAyah>(entry->source));
    // Surah 1 has 7 ayahs, so 2:1 is ayah 7 + 1 = 8 of the whole text, hence 8.mp3. The cache
    // still files it by surah and ayah as 002001.mp3.
    ASSERT_TRUE(test::wait(m_stream.fetchAyahClip(cdn, 2, 1)));
    EXPECT_EQ(m_server.clipPaths(), QList<QByteArray>{"/cdn/192/ar.majidshami/8.mp3"});
    EXPECT_TRUE(m_stream.cachedAyahClip(cdn, 2, 1));

    // The shelf has this reader as a pair, which reciterOf() passes over, and the empty feed
    // offers nothing in its stead.
    const ReaderInfo& paired = ayahReader(21);
    EXPECT_FALSE(m_stream.hasShelfEntry(ReciterKind::ayah, paired));
    EXPECT_FALSE(test::wait(m_stream.fetchAyahClip(paired, 1, 1)));
    EXPECT_FALSE(m_stream.cachedAyahClip(paired, 1, 1));
}

TEST_F(RecitationStreamTest, AFailedClipIsNoneAndLeavesNothingBehind)
{
    const ReaderInfo& everyAyah = ayahReader(0);
    const std::optional<ShelfReciter> entry = m_stream.reciterOf(ReciterKind::ayah, everyAyah);
    m_server.script(ayahPath(*entry, 2, 1), test::HttpResponse::text(404, "missing"));
    m_server.script(ayahPath(*entry, 2, 2), test::HttpResponse::text(200, "", "audio/mpeg"));
    // Half of a real clip, so its first bytes look right and the broken transfer has to be
    // noticed.
    test::HttpResponse truncated = test::HttpResponse::text(200, streamTestClip(), "audio/mpeg");
    truncated.cutAfter = streamTestClip().size() / 2;
    m_server.script(ayahPath(*entry, 2, 3), truncated);
    // Complete and labelled as audio, so only the clip check can turn it down.
    m_server.script(ayahPath(*entry, 2, 4), test::HttpResponse::text(200, QByteArray(4000, 'z'), "audio/mpeg"));
    for (int ayah = 1; ayah <= 4; ++ayah) {
        EXPECT_FALSE(test::wait(m_stream.fetchAyahClip(everyAyah, 2, ayah))) << ayah;
        EXPECT_FALSE(m_stream.cachedAyahClip(everyAyah, 2, ayah)) << ayah;
    }
    // Covers partial files as well, which cachedAyahClip() would not reveal.
    EXPECT_EQ(test::filesUnder(m_temp.path(QStringLiteral("zorva_recitation_stream"))), QStringList());
}

TEST_F(RecitationStreamTest, ReachabilityProbesTheFirstSurahOrClip)
{
    EXPECT_TRUE(test::wait(m_stream.reachable(ReciterKind::surah, surahReader(4))));
    EXPECT_TRUE(test::wait(m_stream.reachable(ReciterKind::ayah, ayahReader(0))));
    const QList<test::HttpRequest> requests = m_server.http().requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QByteArray("HEAD"));
    EXPECT_EQ(requests[0].path, "/surah/" + surahReader(4).readerNamePath.toLatin1() + "/001.mp3");
    EXPECT_EQ(requests[1].path, QByteArray("/ayah/Salim_Nasiri_128kbps/001001.mp3"));
    EXPECT_FALSE(test::wait(m_stream.reachable(ReciterKind::ayah, namedReader("nobody"))));
    m_server.http().stop();
    EXPECT_FALSE(test::wait(m_stream.reachable(ReciterKind::surah, surahReader(4))));
}

TEST(WordAudioStream, OnlyThreeDigitNamesAreFetchedFromTheWordHost)
{
    test::TempDir temp;
    test::ClipServer server(streamTestClip());
    ClipCache cache(QStringLiteral("zorva_word_stream"), 1 << 22, 6, temp.path());
    cache.setClientFactory(&test::directClient);
    WordAudioStream words(cache, server.base().toString());
    // Each name breaks the pattern in one way. The trailing newline is there because a plain $
    // would let it through.
    for (const char* name : {"1_1_1.mp3", "001_001_001.mp3\n", "001_001_001.wav", "../001_001_001.mp3", "001001001.mp3"}) {
        EXPECT_FALSE(test::wait(words.fetchWordClip(QString::fromLatin1(name)))) << name;
        EXPECT_FALSE(words.cachedWordClip(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(server.clipPaths().isEmpty());
    const std::optional<QString> clip = test::wait(words.fetchWordClip(QStringLiteral("001_001_001.mp3")));
    ASSERT_TRUE(clip);
    // The wbw/ folder is part of the address only; the cached file carries the bare name.
    EXPECT_EQ(server.clipPaths(), QList<QByteArray>{"/wbw/001_001_001.mp3"});
    EXPECT_EQ(*clip, QDir(temp.path()).filePath(QStringLiteral("zorva_word_stream/001_001_001.mp3")));
    EXPECT_EQ(words.cachedWordClip(QStringLiteral("001_001_001.mp3")), clip);
}

} // namespace zorva
