/*
 * Checks the addresses formed from hand-made sources first, then the built-in shelves against the
 * library's reader lists. The shelves are built on invented hosts, and the tests compare texts
 * without fetching anything.
 */
#include "content/stream/reciter_shelf.h"

#include "utils/argument_error.h"

#include "mushafcore/readers_constants.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Every kind of file has a host of its own, so an address built on the wrong one fails the
// comparison. The bases end with a slash because the shelf joins them to the folder without adding
// one.
const StreamHosts kHosts{QStringLiteral("https://s.test/surah/"), QStringLiteral("https://a.test/ayah/"),
                         QStringLiteral("https://c.test/cdn/"), QStringLiteral("https://w.test/"), QUrl()};

TEST(ReciterShelf, ASurahFolderNamesItsFiles)
{
    SurahFolder padded{QStringLiteral("https://s.test/r/"), true, {7}, {}};
    // Surahs 1, 7 and 9 cover the three ways through urlFor here: an own name, the plain number,
    // and the exception that pads.
    SurahFolder plain{QStringLiteral("https://s.test/r/"), false, {9}, {{1, QStringLiteral("Al Fatiha (opening)+1.mp3")}}};
    const std::tuple<const SurahFolder*, int, const char*> cases[] = {
        {&padded, 8, "https://s.test/r/008.mp3"},
        {&padded, 114, "https://s.test/r/114.mp3"},
        // An exception flips the rule.
        {&padded, 7, "https://s.test/r/7.mp3"},
        {&plain, 7, "https://s.test/r/7.mp3"},
        {&plain, 9, "https://s.test/r/009.mp3"},
        // A name of its own wins, encoded as one path segment.
        {&plain, 1, "https://s.test/r/Al%20Fatiha%20(opening)%2B1.mp3"},
    };
    for (const auto& [folder, surah, expected] : cases)
        EXPECT_EQ(folder->urlFor(surah), QString::fromLatin1(expected)) << surah;
}

TEST(ReciterShelf, AyahClipAddressesByKindOfSource)
{
    const ReciterShelf shelf(kHosts);
    EXPECT_EQ(ayahClipName(2, 255), QStringLiteral("002255.mp3"));
    EXPECT_EQ(ayahClipName(1, 1), QStringLiteral("001001.mp3"));

    const ShelfReciter archive{ShelfKind::ayah, QStringLiteral("x"), {}, {}, EveryAyah{QStringLiteral("X_64kbps")}};
    EXPECT_EQ(shelf.ayahClipUrl(archive, 2, 255), QStringList{QStringLiteral("https://a.test/ayah/X_64kbps/002255.mp3")});

    // The CDN counts ayahs from the first of the Quran.
    const ShelfReciter cdn{ShelfKind::ayah, QStringLiteral("y"), {}, {}, IslamicNetworkAyah{QStringLiteral("128/ar.y")}};
    // The pairs sit at the edges of the count: 1:7 ends the first surah, 2:1 continues with 8
    // instead of starting again, and 114:6 is the last ayah, 6236.
    const std::tuple<int, int, int> numbers[] = {{1, 1, 1}, {1, 7, 7}, {2, 1, 8}, {2, 255, 262}, {114, 6, 6236}};
    for (const auto& [surah, ayah, absolute] : numbers)
        EXPECT_EQ(shelf.ayahClipUrl(cdn, surah, ayah),
                  QStringList{QStringLiteral("https://c.test/cdn/128/ar.y/%1.mp3").arg(absolute)})
            << surah << ":" << ayah;

    const ShelfReciter paired{ShelfKind::ayah, QStringLiteral("z"), {}, {}, PairedAyah{}};
    const QStringList both = shelf.ayahClipUrl(paired, 3, 4);
    // Stops the test on a wrong count, since the next lines index both elements. Their order
    // matters too: Arabic first, then the translation.
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0], QStringLiteral("https://a.test/ayah/") + ReciterShelf::pairedArabicFolder() + "/003004.mp3");
    EXPECT_EQ(both[1], QStringLiteral("https://a.test/ayah/") + ReciterShelf::pairedTranslationFolder() + "/003004.mp3");

    // The folder can stay empty because ayahClipUrl refuses the kind before it reads anything from
    // the source.
    const ShelfReciter surahSet{ShelfKind::surah, QStringLiteral("whole"), {}, {}, SurahFolder{}};
    try {
        shelf.ayahClipUrl(surahSet, 1, 1);
        // Reached only when nothing was thrown; without it, a missing exception would let the test
        // pass.
        ADD_FAILURE() << "a surah set has no ayah clips";
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "whole is a surah set");
    }
}

TEST(ReciterShelf, BuiltInShelvesFollowTheCatalogue)
{
    const ReciterShelf shelf(kHosts);
    const QList<mushafcore::ReaderInfo>& surahReaders = mushafcore::ReadersConstants::builtInSurahReaders();
    // Has to hold before the loop, which reads fixed positions up to 64 in both lists.
    ASSERT_EQ(shelf.surahShelf().size(), 65);
    for (int i = 0; i < 65; ++i) {
        const ShelfReciter& entry = shelf.surahShelf().at(i);
        EXPECT_EQ(entry.id, surahReaders.at(i).readerNamePath);
        EXPECT_EQ(entry.arabicName, surahReaders.at(i).name);
        EXPECT_FALSE(entry.englishName.isEmpty());
        EXPECT_EQ(entry.version, QStringLiteral("1.0.1"));
        const auto* folder = std::get_if<SurahFolder>(&entry.source);
        ASSERT_TRUE(folder);
        // One address shows three things at once: the archive host, the id used as folder, and
        // three-digit names with no exception for surah 2.
        EXPECT_EQ(folder->urlFor(2), QStringLiteral("https://s.test/surah/") + entry.id + "/002.mp3");
    }
    // One entry per distinct folder of the 22 ayah reciters.
    ASSERT_EQ(shelf.ayahShelf().size(), 21);
    // The set folds readers that share a folder into one, which is how 22 readers agree with 21
    // entries.
    QSet<QString> ayahFolders;
    for (const mushafcore::ReaderInfo& reader : mushafcore::ReadersConstants::builtInAyahReaders())
        ayahFolders.insert(reader.readerNamePath);
    int paired = 0;
    for (const ShelfReciter& entry : shelf.ayahShelf()) {
        EXPECT_TRUE(ayahFolders.contains(entry.id)) << entry.id.toStdString();
        // An empty name would mean that the table's id matched no reader, so this catches a
        // misspelt id.
        EXPECT_FALSE(entry.arabicName.isEmpty()) << entry.id.toStdString();
        EXPECT_FALSE(std::holds_alternative<SurahFolder>(entry.source));
        paired += std::holds_alternative<PairedAyah>(entry.source) ? 1 : 0;
    }
    // Paired is also what a row with both columns empty turns into, so a second one would reveal a
    // row whose source was left out.
    EXPECT_EQ(paired, 1);
    EXPECT_TRUE(shelf.misfiledSurahsOf(shelf.ayahShelf().first().id).isEmpty());
    EXPECT_TRUE(shelf.misfiledSurahsOf(QStringLiteral("unknown")).isEmpty());
    // Compares addresses, not contents: the lookup must hand out the shelf's own entry and not a
    // copy.
    EXPECT_EQ(shelf.surahById(surahReaders.at(5).readerNamePath), &shelf.surahShelf().at(5));
    EXPECT_EQ(shelf.surahById(QStringLiteral("unknown")), nullptr);
}

} // namespace
} // namespace zorva
