/*
 * Checks the shape of the built-in catalogue and how the active and listed reciter lists follow
 * from it. The fixture tests go through the same shared state, so several expected counts hold
 * only when a test begins with the plain built-ins. The feed test replaces that state and works
 * out which positions survive hiding, duplicate removal and the move of translations to the end.
 * Two plain tests cover file names and the value type's equality, hash and text.
 */
#include "mushafcore/readers_constants.h"

#include "mushafcore/testing/reciter_state.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace mushafcore {

namespace {

class ReadersConstantsTest : public ::testing::Test {
protected:
    // As a member it is built before each test body and destroyed after it, even when an ASSERT
    // ends the body early.
    test::ReciterStateGuard m_state;
};

QStringList pathsOf(const QList<ReaderInfo>& readers)
{
    QStringList paths;
    for (const ReaderInfo& reader : readers)
        paths << reader.readerNamePath;
    return paths;
}

ReaderInfo publishedReader(qint64 index, const char* id)
{
    // With no translation set, a published reader is listed among the plain entries, ahead of the
    // translations.
    return ReaderInfo{index, QStringLiteral("قارئ منشور"), QString::fromLatin1(id), std::nullopt};
}

} // namespace

TEST_F(ReadersConstantsTest, BuiltInListsHaveTheirShape)
{
    const QList<ReaderInfo>& ayah = ReadersConstants::builtInAyahReaders();
    const QList<ReaderInfo>& surah = ReadersConstants::builtInSurahReaders();
    ASSERT_EQ(ayah.size(), 22);
    ASSERT_EQ(surah.size(), 65);
    // The index repeats the entry's place in the list, so inserting a row means renumbering those
    // after it.
    for (int i = 0; i < ayah.size(); ++i)
        EXPECT_EQ(ayah[i].index, i);
    for (int i = 0; i < surah.size(); ++i)
        EXPECT_EQ(surah[i].index, i);
    // The same reciter twice, with one folder.
    EXPECT_EQ(ayah[4].name, ayah[9].name);
    // This shared folder is why 22 entries give 21 different folders at the end of the test.
    EXPECT_EQ(ayah[4].readerNamePath, ayah[9].readerNamePath);
    // Only the last two ayah entries are translations.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(ayah[i].translation.has_value()) << i;
    EXPECT_TRUE(ayah[20].translation.has_value());
    EXPECT_TRUE(ayah[21].translation.has_value());

    // Ayah folders end in a bit rate, with an underscore or a hyphen between the parts:
    // salim_nasiri_128kbps and yusuf-kinani-128kbps both match.
    const QRegularExpression ayahFolder(QStringLiteral("^[a-z]+([_-][a-z]+)*[_-][0-9]+kbps$"));
    const QRegularExpression surahFolder(QStringLiteral("^[a-z0-9_]+$"));
    for (const ReaderInfo& reader : ayah)
        EXPECT_TRUE(ayahFolder.match(reader.readerNamePath).hasMatch()) << reader.readerNamePath.toStdString();
    QSet<QString> surahFolders;
    for (const ReaderInfo& reader : surah) {
        EXPECT_TRUE(surahFolder.match(reader.readerNamePath).hasMatch()) << reader.readerNamePath.toStdString();
        EXPECT_FALSE(reader.readerNamePath.contains(QStringLiteral("kbps")));
        surahFolders.insert(reader.readerNamePath);
    }
    EXPECT_EQ(surahFolders.size(), 65) << "every surah reciter has a folder of its own";
    const QStringList ayahPaths = pathsOf(ayah);
    EXPECT_EQ(QSet<QString>(ayahPaths.begin(), ayahPaths.end()).size(), 21);
}

TEST_F(ReadersConstantsTest, ListedReadersDropTheDuplicateAndPutTranslationsLast)
{
    const QList<ReadersConstants::ListedAyahReader> ayah = ReadersConstants::listedAyahReaders();
    ASSERT_EQ(ayah.size(), 21);
    QList<int> positions;
    for (const auto& record : ayah)
        positions << record.position;
    // Position 9 repeats position 4's folder: the first occurrence stays.
    const QList<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    EXPECT_EQ(positions, expected);
    // The position must lead back to the same entry in the active list, although the listing has
    // dropped position 9 and shifted what follows.
    for (const auto& record : ayah)
        EXPECT_EQ(record.info, ReadersConstants::activeAyah().at(record.position));

    const QList<ReaderInfo> surah = ReadersConstants::listedSurahReaders();
    // Nothing is dropped here, since each surah folder is unique.
    ASSERT_EQ(surah.size(), 65);
    int firstTranslation = -1;
    for (int i = 0; i < surah.size(); ++i) {
        // Remembers where the first translation stands; from there on every entry must be one.
        // With the built-in data that is 63, as 2 of the 65 entries are translations.
        if (surah[i].translation && firstTranslation < 0)
            firstTranslation = i;
        if (firstTranslation >= 0) {
            EXPECT_TRUE(surah[i].translation.has_value()) << "a plain entry after a translation at " << i;
        }
    }
    // Fails both when no translation was found (-1) and when one leads the list (0), so the checks
    // below have entries on both sides.
    ASSERT_GT(firstTranslation, 0);
    // A translation in the middle of the active list moves behind every plain entry;
    // the plain entries keep their relative order.
    QList<qint64> plainIndexes;
    for (const ReaderInfo& reader : surah.mid(0, firstTranslation))
        plainIndexes << reader.index;
    EXPECT_TRUE(std::is_sorted(plainIndexes.begin(), plainIndexes.end()));
    // The translations keep their order as well: index 46 comes before index 64.
    EXPECT_LT(surah[firstTranslation].index, surah.last().index);
}

TEST_F(ReadersConstantsTest, PublishedReadersFollowTheBuiltInsAndReplaceRatherThanGrow)
{
    // Extras number on from the built-ins: 22 and 23 after ayah entries 0 to 21, and 65 after
    // surah entries 0 to 64.
    const QList<ReaderInfo> ayahExtras = {publishedReader(22, "feed_one"), publishedReader(23, "feed_two")};
    const QList<ReaderInfo> surahExtras = {publishedReader(65, "feed_one")};
    // The second round repeats the same call; appending to the previous result would give 26 ayah
    // entries instead of 24.
    for (int round = 0; round < 2; ++round) {
        ReadersConstants::setDashboardReaders(ayahExtras, surahExtras, {QStringLiteral("feed_two")}, {});
        const QList<ReaderInfo> ayah = ReadersConstants::activeAyah();
        ASSERT_EQ(ayah.size(), 24) << "round " << round;
        EXPECT_EQ(ayah[22].readerNamePath, QStringLiteral("feed_one"));
        EXPECT_EQ(ayah[22].index, 22);
        EXPECT_EQ(ReadersConstants::activeSurah().size(), 66);
        EXPECT_EQ(ReadersConstants::activeSurah().at(65).index, 65);
    }
    // Hidden feed reciters keep their place in the active list but are not listed.
    const QList<ReadersConstants::ListedAyahReader> listed = ReadersConstants::listedAyahReaders();
    // 24 active entries, less the repeated folder at position 9 and the hidden feed_two, leave 22.
    ASSERT_EQ(listed.size(), 22);
    // The 20 plain built-ins lose one duplicate and fill places 0 to 18, so feed_one stands at 19,
    // while its position is still 22 in the active list.
    EXPECT_EQ(listed[19].info.readerNamePath, QStringLiteral("feed_one"));
    EXPECT_EQ(listed[19].position, 22);
    EXPECT_TRUE(listed[20].info.translation.has_value());

    // A built-in hidden by the feed disappears from the listing.
    const QString hidden = ReadersConstants::builtInSurahReaders().at(3).readerNamePath;
    // Empty extras and new hidden sets replace what the rounds above left behind, so feed_one is
    // gone from the active lists too.
    ReadersConstants::setDashboardReaders({}, {}, {}, {hidden});
    EXPECT_FALSE(pathsOf(ReadersConstants::listedSurahReaders()).contains(hidden));
    EXPECT_EQ(ReadersConstants::listedSurahReaders().size(), 64);
    EXPECT_EQ(ReadersConstants::activeAyah().size(), 22) << "each call starts again from the built-ins";
}

TEST_F(ReadersConstantsTest, AListTakenBeforeAReplacementStaysAsItWas)
{
    // The list is held by value, so the replacement does not reach into this copy.
    const QList<ReaderInfo> before = ReadersConstants::activeAyah();
    ReadersConstants::setDashboardReaders({publishedReader(22, "feed_one")}, {}, {}, {});
    EXPECT_EQ(before.size(), 22);
    EXPECT_EQ(ReadersConstants::activeAyah().size(), 23);
}

TEST(ReadersConstants, SurahFileNamePadsToThreeDigits)
{
    // One, two and three digits: the padding adds two zeros, one or none.
    const std::pair<int, const char*> cases[] = {{1, "001.mp3"}, {7, "007.mp3"}, {42, "042.mp3"}, {114, "114.mp3"}};
    for (const auto& [surah, expected] : cases)
        EXPECT_EQ(ReadersConstants::surahFileName(surah), QString::fromLatin1(expected));
}

TEST(ReaderInfo, EqualityHashAndTextForm)
{
    const ReaderInfo reader{2, QStringLiteral("اسم"), QStringLiteral("folder_128kbps"), std::nullopt};
    // Differs from the first reader in translation alone, which shows that equality takes that
    // field into account.
    ReaderInfo translated = reader;
    translated.translation = QStringLiteral("en");
    EXPECT_NE(reader, translated);
    EXPECT_EQ(reader, (ReaderInfo{2, QStringLiteral("اسم"), QStringLiteral("folder_128kbps"), std::nullopt}));
    // Equal values must hash alike, or lookups in QSet and QHash would miss.
    EXPECT_EQ(qHash(reader), qHash(ReaderInfo(reader)));
    EXPECT_EQ(reader.toString(), QStringLiteral("ReaderInfo(index: 2, name: اسم, readerNamePath: folder_128kbps)"));
    // The text form leaves translation out, so two unequal readers can print the same.
    EXPECT_EQ(translated.toString(), reader.toString());
    EXPECT_EQ(toString(ReciterKind::surah), QStringLiteral("ReciterKind.surah"));
    EXPECT_EQ(toString(ReciterStreamNotice::connectionLost), QStringLiteral("ReciterStreamNotice.connectionLost"));
    EXPECT_EQ(toString(ReciterStreamNotice::unavailable), QStringLiteral("ReciterStreamNotice.unavailable"));
}

} // namespace mushafcore
