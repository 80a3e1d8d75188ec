/*
 * Checks what is reported about installed and streamed reciters, and which changes reach the surah
 * controller or empty the stitched clips. Fake content and stream sources give the answers, a
 * signal spy counts the refreshes, and a real clip file in a temporary directory shows whether the
 * cache was cleared.
 */
#include "mushafcore/reciter_hosts.h"

#include "mushafcore/surah_audio_storage.h"
#include "mushafcore/stitched_clip_cache.h"
#include "support/temp_dir.h"
#include "tests/fake_pack_content.h"
#include "tests/fake_recitation_stream.h"
#include "mushafcore/testing/reciter_state.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace mushafcore {

namespace {

// The packs, the streams and the content source are shared by the whole process, so a guard for
// them lives as long as each test. The readers are picked by position from the built-in lists.
class ReciterHostsTest : public ::testing::Test {
protected:
    const ReaderInfo& ayahReader(int position) { return ReadersConstants::builtInAyahReaders().at(position); }
    const ReaderInfo& surahReader(int position) { return ReadersConstants::builtInSurahReaders().at(position); }

    test::ReciterStateGuard m_state;
};

} // namespace

TEST_F(ReciterHostsTest, WithoutTheApplicationNothingIsInstalledStreamedOrShown)
{
    const ReaderInfo& reader = ayahReader(2);
    const ReciterPacks& packs = ReciterPacks::instance();
    ReciterStreams& streams = ReciterStreams::instance();
    EXPECT_FALSE(ReciterPacks::isInstalled(ReciterKind::ayah, reader));
    EXPECT_FALSE(packs.isListed(ReciterKind::ayah, reader));
    EXPECT_FALSE(streams.streams(ReciterKind::ayah, reader));
    EXPECT_FALSE(streams.streamsOnly(ReciterKind::ayah, reader));
    EXPECT_FALSE(streams.playable(ReciterKind::ayah, reader));
    // With no hook set, no surah counts as misfiled.
    EXPECT_FALSE(packs.isMisfiled(surahReader(0), 2));
    // Nobody listens for notices here; the call must simply return.
    streams.notify(ReciterStreamNotice::offline);

    // A content source that provides the prefix, though, is not enough while it is the empty source.
    test::FakePackContent content;
    content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::ayah, reader));
    EXPECT_FALSE(ReciterPacks::isInstalled(ReciterKind::ayah, reader));
    // A separate object takes stock here, so the shared instance does not remember this empty
    // state.
    ReciterPacks local;
    local.contentChanged();
    // A set that is present but empty means that stock was taken and nothing found, unlike the
    // missing value before the first call.
    ASSERT_TRUE(local.installedAyah().has_value());
    EXPECT_TRUE(local.installedAyah()->isEmpty());

    // The same fake now becomes the source, and the answers change at once because isInstalled()
    // keeps no result.
    QuranContent::setSource(&content);
    EXPECT_TRUE(ReciterPacks::isInstalled(ReciterKind::ayah, reader));
    EXPECT_TRUE(packs.isListed(ReciterKind::ayah, reader));
    EXPECT_FALSE(packs.isListed(ReciterKind::ayah, ayahReader(3)));
}

TEST_F(ReciterHostsTest, PrefixesAndSlots)
{
    EXPECT_EQ(ReciterPacks::prefixOf(ReciterKind::ayah, ayahReader(0)),
              QStringLiteral("audio/reciter/") + ayahReader(0).readerNamePath);
    EXPECT_EQ(ReciterPacks::prefixOf(ReciterKind::surah, surahReader(0)),
              QStringLiteral("audio/surah/") + surahReader(0).readerNamePath);

    ReciterPacks& packs = ReciterPacks::instance();
    // The hook returns no widget, which is enough: isListed() only asks whether it is set.
    packs.downloadControl = [](QWidget*, ReciterKind, const ReaderInfo&) -> QWidget* { return nullptr; };
    EXPECT_TRUE(packs.isListed(ReciterKind::ayah, ayahReader(3))) << "with downloads every reciter is offered";
    // Only surah 9 is declared misfiled, so 8 proves that the hook's answer is passed on and not
    // merely its presence.
    packs.misfiledSurah = [](const ReaderInfo&, int surah) { return surah == 9; };
    EXPECT_TRUE(packs.isMisfiled(surahReader(0), 9));
    EXPECT_FALSE(packs.isMisfiled(surahReader(0), 8));

    QList<ReciterStreamNotice> shown;
    ReciterStreams::instance().onNotice = [&shown](ReciterStreamNotice notice) { shown << notice; };
    ReciterStreams::instance().notify(ReciterStreamNotice::connectionLost);
    EXPECT_EQ(shown, QList<ReciterStreamNotice>{ReciterStreamNotice::connectionLost});
}

TEST_F(ReciterHostsTest, StreamabilityCombinesShelfAndInstalledContent)
{
    test::FakePackContent content;
    QuranContent::setSource(&content);
    test::FakeRecitationStream stream;
    ReciterStreams& streams = ReciterStreams::instance();
    // These three readers cover the combinations that matter: installed and on the shelf, shelf
    // only, and installed only.
    const ReaderInfo& both = surahReader(1);
    const ReaderInfo& shelfOnly = surahReader(2);
    const ReaderInfo& installedOnly = surahReader(3);
    content.prefixes << ReciterPacks::prefixOf(ReciterKind::surah, both)
                     << ReciterPacks::prefixOf(ReciterKind::surah, installedOnly);
    stream.surahShelf << both.readerNamePath << shelfOnly.readerNamePath;
    EXPECT_FALSE(streams.streams(ReciterKind::surah, both)) << "no source yet";
    streams.setSource(&stream);

    struct Row {
        const ReaderInfo* reader;
        bool streams, playable, streamsOnly;
    };
    // A reader with both can be streamed but does not depend on it, so streamsOnly is false. The
    // installed one stays playable without a shelf entry.
    const Row rows[] = {{&both, true, true, false}, {&shelfOnly, true, true, true}, {&installedOnly, false, true, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(streams.streams(ReciterKind::surah, *row.reader), row.streams) << row.reader->readerNamePath.toStdString();
        EXPECT_EQ(streams.playable(ReciterKind::surah, *row.reader), row.playable);
        EXPECT_EQ(streams.streamsOnly(ReciterKind::surah, *row.reader), row.streamsOnly);
    }
    // The shelf is per kind.
    EXPECT_FALSE(streams.streams(ReciterKind::ayah, both));
}

TEST_F(ReciterHostsTest, ANewSourceRefreshesTheControllerOnce)
{
    ReaderValue<int> surahIndex, ayahIndex;
    SurahAudioStorage storage(surahIndex, ayahIndex);
    QSignalSpy refreshes(&storage, &SurahAudioStorage::rebuildRequested);
    test::FakeRecitationStream first, second;
    ReciterStreams& streams = ReciterStreams::instance();
    streams.setSource(&first);
    EXPECT_EQ(refreshes.size(), 0) << "no controller registered: nobody to refresh";
    // Back to no source, so that setting the first one again after registration counts as a
    // change.
    streams.setSource(nullptr);

    storage.registerAsController();
    streams.setSource(&first);
    // The repeated call is filtered out, which is why one refresh is expected after two calls.
    streams.setSource(&first);
    EXPECT_EQ(refreshes.size(), 1);
    streams.setSource(&second);
    EXPECT_EQ(refreshes.size(), 2);
    // Unlike setSource(), this compares nothing and refreshes on each call.
    streams.readersChanged();
    EXPECT_EQ(refreshes.size(), 3);
}

TEST_F(ReciterHostsTest, OnlyAChangeOfInstalledAyahReciterEmptiesTheStitchedClips)
{
    zorva::test::TempDir temp;
    StitchedClipCache stitched(temp.path());
    // The file goes into the folder that the cache uses below its root, so clearing the cache
    // removes it.
    const QString clip = temp.write(QStringLiteral("ayah_stitched_cache/clip.mp3"), "clip");
    const auto hasClip = [&clip] { return QFileInfo::exists(clip); };
    // Puts the clip back after a clearing, so that the next check can see it disappear again.
    const auto restock = [&temp] { temp.write(QStringLiteral("ayah_stitched_cache/clip.mp3"), "clip"); };

    test::FakePackContent content;
    QuranContent::setSource(&content);
    ReaderValue<int> surahIndex, ayahIndex;
    SurahAudioStorage storage(surahIndex, ayahIndex);
    storage.registerAsController();
    QSignalSpy refreshes(&storage, &SurahAudioStorage::rebuildRequested);

    ReciterPacks packs;
    // Given its own cache, the object clears the temporary directory and not the shared instance.
    packs.stitchedCache = &stitched;
    content.prefixes << ReciterPacks::prefixOf(ReciterKind::ayah, ayahReader(4));
    packs.contentChanged();
    EXPECT_TRUE(hasClip()) << "the first call only takes stock";
    EXPECT_EQ(*packs.installedAyah(), QSet<QString>{ayahReader(4).readerNamePath});

    // A surah prefix does not enter the compared set, which stays at reader 4 alone.
    content.prefixes << ReciterPacks::prefixOf(ReciterKind::surah, surahReader(0));
    packs.contentChanged();
    EXPECT_TRUE(hasClip()) << "a surah pack changes no ayah clip";

    content.prefixes << ReciterPacks::prefixOf(ReciterKind::ayah, ayahReader(7));
    packs.contentChanged();
    // The installed set grew from reader 4 to readers 4 and 7, so the clips are cleared.
    EXPECT_FALSE(hasClip());

    restock();
    // The set shrinks from readers 4 and 7 to 7 alone; the comparison is for any difference, not
    // just for additions.
    content.prefixes.remove(ReciterPacks::prefixOf(ReciterKind::ayah, ayahReader(4)));
    packs.contentChanged();
    EXPECT_FALSE(hasClip()) << "removing an ayah reciter empties them too";
    // One refresh for each of the four contentChanged() calls, including the two that left the
    // clips in place.
    EXPECT_EQ(refreshes.size(), 4) << "every change refreshes the controller";
}

} // namespace mushafcore
