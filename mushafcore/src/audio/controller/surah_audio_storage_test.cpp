/*
 * Checks how reciter selections are corrected, loaded, refreshed and matched by name, against
 * fakes for the pack content, the streams and the box. The fixture plugs its fakes into
 * process-wide holders, and each test then installs packs by position before it calls the storage.
 * The expected numbers rest on lists of 65 surah and 22 ayah reciters.
 */
#include "mushafcore/surah_audio_storage.h"

#include "tests/fake_pack_content.h"
#include "tests/fake_recitation_stream.h"
#include "mushafcore/testing/reciter_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace mushafcore {

namespace {

class SurahAudioStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The storage finds the content and the box through these global settings, not through its
        // constructor, so they are set before a test body runs.
        QuranContent::setSource(&m_content);
        ReaderBox::setCurrent(&m_box);
    }
    void install(ReciterKind kind, int position)
    {
        // A pack counts as installed once its prefix is in the fake content. The position is one
        // in the active list, the same numbering the storage uses.
        m_content.prefixes.insert(ReciterPacks::prefixOf(kind, ReadersConstants::active(kind).at(position)));
    }
    void streamAll(ReciterKind kind)
    {
        // The shelf is picked by kind, so streaming the surah reciters leaves the ayah reciters
        // without streams.
        for (const ReaderInfo& reader : ReadersConstants::active(kind))
            (kind == ReciterKind::ayah ? m_stream.ayahShelf : m_stream.surahShelf).insert(reader.readerNamePath);
        ReciterStreams::instance().setSource(&m_stream);
    }

    // Members are destroyed in reverse order: the storage goes before the indexes it refers to,
    // and this guard goes last, after the fakes.
    test::ReciterStateGuard m_state;
    test::FakePackContent m_content;
    test::FakeRecitationStream m_stream;
    MemoryReaderBox m_box;
    ReaderValue<int> m_surahIndex;
    ReaderValue<int> m_ayahIndex;
    SurahAudioStorage m_storage{m_surahIndex, m_ayahIndex};
};

} // namespace

TEST_F(SurahAudioStorageTest, AnUnavailableSelectionIsCorrected)
{
    struct Case {
        const char* what;
        int index;
        QList<int> installedSurahs; // positions
        bool streamEverything;
        int expected;
    };
    // The pack positions 12 and 10 are listed out of order on purpose: the search runs from
    // position 0 upwards, so 10 wins whichever was installed first.
    const Case cases[] = {
        {"out of range, nothing installed: clamped", 70, {}, false, 64},
        {"below range, nothing installed: clamped", -3, {}, false, 0},
        {"in range but unplayable, nothing installed: kept", 5, {}, false, 5},
        {"out of range, one pack installed: the pack", 70, {10}, false, 10},
        {"unplayable, two packs installed: the first pack", 5, {12, 10}, false, 10},
        {"installed: kept", 12, {10, 12}, false, 12},
        {"streamable: kept", 5, {10}, true, 5},
        // A stream-only reciter never replaces an unavailable selection.
        {"out of range, only streams: clamped", 70, {}, true, 64},
    };
    for (const Case& c : cases) {
        // The content source is set again after the reset and the fakes are emptied, so a case
        // does not see the packs or streams of the one before.
        test::ReciterStateGuard::reset();
        QuranContent::setSource(&m_content);
        m_content.prefixes.clear();
        m_stream.surahShelf.clear();
        for (int position : c.installedSurahs)
            install(ReciterKind::surah, position);
        if (c.streamEverything)
            streamAll(ReciterKind::surah);
        EXPECT_EQ(SurahAudioStorage::availableReaderIndex(ReciterKind::surah, c.index), c.expected) << c.what;
    }
}

TEST_F(SurahAudioStorageTest, LoadReaderIndexReadsTheBoxAndCorrectsInMemoryOnly)
{
    // Nothing stored: surah reciter 0, and the default ayah reciter when it can play.
    install(ReciterKind::ayah, ReadersConstants::kDefaultAyahReaderIndex);
    m_storage.loadReaderIndex();
    EXPECT_EQ(m_surahIndex.get(), 0);
    EXPECT_EQ(m_ayahIndex.get(), 2);

    m_box.put(QString::fromLatin1(SurahAudioStorage::kSurahReaderIndexKey), 70);
    m_box.put(QString::fromLatin1(SurahAudioStorage::kAyahReaderIndexKey), 15);
    install(ReciterKind::surah, 3);
    m_storage.loadReaderIndex();
    EXPECT_EQ(m_surahIndex.get(), 3);
    EXPECT_EQ(m_ayahIndex.get(), 2) << "ayah reciter 15 cannot play; the installed default takes its place";
    // The selection moved to 3, but the box still holds 70, so the stored choice can return once
    // its reciter is playable.
    EXPECT_EQ(m_box.get(QString::fromLatin1(SurahAudioStorage::kSurahReaderIndexKey)), nlohmann::ordered_json(70));

    // A value of the wrong type reads as absent.
    m_box.put(QString::fromLatin1(SurahAudioStorage::kAyahReaderIndexKey), "7");
    install(ReciterKind::ayah, 7);
    m_storage.loadReaderIndex();
    EXPECT_EQ(m_ayahIndex.get(), 2);
}

TEST_F(SurahAudioStorageTest, ContentChangeCorrectsRefreshesAndRebuilds)
{
    int refreshed = 0;
    m_storage.refreshDownloadStatus = [&refreshed] { ++refreshed; };
    QSignalSpy rebuilds(&m_storage, &SurahAudioStorage::rebuildRequested);
    // 40 is in range but cannot play, so the one installed pack, 8, replaces it. 30 lies past the
    // last ayah reciter and is clamped to 21.
    m_surahIndex.set(40);
    m_ayahIndex.set(30);
    install(ReciterKind::surah, 8);
    m_storage.reciterContentChanged();
    EXPECT_EQ(m_surahIndex.get(), 8);
    EXPECT_EQ(m_ayahIndex.get(), 21) << "no ayah reciter installed: clamped";
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(rebuilds.size(), 1);
    EXPECT_EQ(rebuilds.at(0).at(0).toStringList(),
              (QStringList{QStringLiteral("reciter_packs"), QStringLiteral("change_ayah_reader"),
                           QStringLiteral("change_surah_reader")}));
}

TEST_F(SurahAudioStorageTest, AyahReaderForASurahReciterMatchesByName)
{
    // 5 differs from the positions asked for below, so getting reciter 5 shows that the fallback
    // was taken.
    m_ayahIndex.set(5);
    // Surah reciter 0 and ayah reciter 0 are the same person.
    EXPECT_EQ(m_storage.ayahReaderForSurahReciter(0), ReadersConstants::activeAyah().at(0));
    // A surah reciter with a qualifier has no ayah reciter of that exact name.
    const int qualified = 3;
    ASSERT_TRUE(ReadersConstants::activeSurah().at(qualified).name.contains(QStringLiteral(" - ")));
    EXPECT_EQ(m_storage.ayahReaderForSurahReciter(qualified), ReadersConstants::activeAyah().at(5));
    EXPECT_EQ(m_storage.ayahReaderForSurahReciter(std::nullopt), ReadersConstants::activeAyah().at(5));
    // 65 is one past the last surah position, so it is treated like no position at all.
    EXPECT_EQ(m_storage.ayahReaderForSurahReciter(65), ReadersConstants::activeAyah().at(5));
    m_ayahIndex.set(99);
    EXPECT_EQ(m_storage.ayahReaderForSurahReciter(-1), ReadersConstants::activeAyah().at(21));
}

} // namespace mushafcore
