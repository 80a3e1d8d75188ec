// The hadith collections as the content packs give them: the file format's
// rules on numbers and types (read through a signed pack installed by the real
// installer), the chapter runs, the number lookups, the two kinds of search and
// their caps, and loading without files or after a failure.

#include "features/library/hadith/hadith_service.h"

#include "support/hadith_collections.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"
#include "utils/json.h"

#include "utils/arabic_text.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::PlaceholderCollection;
using test::SignedPackRoot;

// A pack that provides "hadith" with these collection files.
bool installCollections(SignedPackRoot& packs, const QList<std::pair<QString, QByteArray>>& files,
                        const QString& packId = QStringLiteral("hadith.fixture"))
{
    QList<test::TestPackFile> entries;
    for (const auto& [id, bytes] : files)
        entries.append({test::hadithFileId(id), bytes});
    return packs.install(packId, {QStringLiteral("hadith")}, entries);
}

QByteArray oneEntryFile(const Json& entry, const Json& chapters = Json())
{
    Json document = {{"hadiths", Json::array({entry})}};
    if (!chapters.is_null())
        document["chapters"] = chapters;
    return jsonBytes(document);
}

// The load's error text, empty when it succeeded.
QString loadError(HadithService& service, ContentRoot& root)
{
    try {
        test::wait(service.load(root));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

enum class EntryOutcome { kept, skipped, loadFails };

struct NumberCase {
    const char* what;
    Json entry;
    EntryOutcome outcome;
    qint64 number = 0;
};

TEST(HadithCollections, NumbersAndTypesFollowTheFileRules)
{
    const Json english = {{"narrator", "Placeholder narrator"}, {"text", "Placeholder text"}};
    const std::vector<NumberCase> cases = {
        {"a fraction is cut toward zero", {{"idInBook", 12.9}, {"arabic", "x"}}, EntryOutcome::kept, 12},
        {"a negative fraction too", {{"idInBook", -3.7}, {"arabic", "x"}}, EntryOutcome::kept, -3},
        {"a plain integer", {{"idInBook", 7}, {"english", english}}, EntryOutcome::kept, 7},
        {"a text id fails the load, digits or not", {{"idInBook", "12"}, {"arabic", "x"}}, EntryOutcome::loadFails},
        {"a boolean id fails the load", {{"idInBook", true}, {"arabic", "x"}}, EntryOutcome::loadFails},
        {"a null id skips the entry", {{"idInBook", nullptr}, {"arabic", "x"}}, EntryOutcome::skipped},
        {"a missing id skips the entry", {{"arabic", "x"}}, EntryOutcome::skipped},
        {"an Arabic text given as a number fails", {{"idInBook", 1}, {"arabic", 5}}, EntryOutcome::loadFails},
        {"a chapter id given as text fails", {{"idInBook", 1}, {"arabic", "x"}, {"chapterId", "2"}}, EntryOutcome::loadFails},
        {"a narrator given as a number fails", {{"idInBook", 1}, {"english", {{"narrator", 3}}}}, EntryOutcome::loadFails},
        {"an English that is no object is empty", {{"idInBook", 4}, {"arabic", "x"}, {"english", "text"}}, EntryOutcome::kept, 4},
        {"no text in either language skips it", {{"idInBook", 4}, {"arabic", "  "}, {"english", 3}}, EntryOutcome::skipped},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.what);
        SignedPackRoot packs;
        ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"), oneEntryFile(c.entry)}}));
        HadithService service;
        const QString error = loadError(service, packs.root());
        if (c.outcome == EntryOutcome::loadFails) {
            EXPECT_FALSE(error.isEmpty());
            // A failed load installs nothing: the state stays unloaded.
            EXPECT_FALSE(service.isLoaded());
            EXPECT_TRUE(service.books().isEmpty());
            EXPECT_TRUE(service.search(QStringLiteral("x")).isEmpty());
            continue;
        }
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<Hadith> velkor = service.collection(HadithBook::velkor);
        if (c.outcome == EntryOutcome::skipped) {
            EXPECT_TRUE(velkor.isEmpty());
            // A file without one usable hadith leaves its collection out.
            EXPECT_TRUE(service.books().isEmpty());
            continue;
        }
        ASSERT_EQ(velkor.size(), 1);
        EXPECT_EQ(velkor[0].idInBook, c.number);
        EXPECT_TRUE(service.find(HadithBook::velkor, c.number).has_value());
    }
}

TEST(HadithCollections, AFileOfTheWrongShapeFailsWithItsMessage)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"[1, 2]", QStringLiteral("hadith: not a book object")},
        {R"({"chapters": []})", QStringLiteral("hadith: no hadiths list")},
        {R"({"hadiths": {"1": {}}})", QStringLiteral("hadith: no hadiths list")},
        {R"({"hadiths": [)", QString()},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes.toStdString());
        SignedPackRoot packs;
        // The good file is read first; the bad one after it fails the whole load.
        ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"),
                                                test::placeholderCollection({.id = QStringLiteral("velkor"), .count = 3})},
                                               {QStringLiteral("muslim"), bytes}}));
        HadithService service;
        const QString error = loadError(service, packs.root());
        EXPECT_FALSE(error.isEmpty());
        if (!message.isEmpty()) {
            EXPECT_EQ(error, message);
        }
        EXPECT_FALSE(service.isLoaded());
        EXPECT_TRUE(service.collection(HadithBook::velkor).isEmpty());
        EXPECT_EQ(service.lastNumber(HadithBook::velkor), 0);
    }
}

TEST(HadithCollections, AFailedLoadIsReadAgainOnTheNextAsk)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"), QByteArray(R"({"hadiths": 3})")}}));
    HadithService service;
    EXPECT_EQ(loadError(service, packs.root()), QStringLiteral("hadith: no hadiths list"));
    ASSERT_TRUE(packs.uninstall(QStringLiteral("hadith.fixture")));
    ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"),
                                            test::placeholderCollection({.id = QStringLiteral("velkor"), .count = 5})}},
                                   QStringLiteral("hadith.mended")));
    EXPECT_TRUE(loadError(service, packs.root()).isEmpty());
    EXPECT_EQ(service.collection(HadithBook::velkor).size(), 5);
}

TEST(HadithCollections, WithoutFilesTheLoadIsEmptyAndKeptUntilReleased)
{
    SignedPackRoot packs;
    HadithService service;
    EXPECT_TRUE(test::wait(service.load(packs.root())).isEmpty());
    EXPECT_TRUE(service.isLoaded());
    EXPECT_TRUE(service.books().isEmpty());
    // A pack installed now is not read until the texts are released.
    ASSERT_TRUE(installCollections(packs, {{QStringLiteral("muslim"),
                                            test::placeholderCollection({.id = QStringLiteral("muslim"), .count = 4})}}));
    EXPECT_TRUE(test::wait(service.load(packs.root())).isEmpty());
    service.release();
    EXPECT_FALSE(service.isLoaded());
    EXPECT_EQ(test::wait(service.load(packs.root())).size(), 4);
    // Loaded texts are handed out as copies: each later call gets them whole.
    EXPECT_EQ(test::wait(service.load(packs.root())).size(), 4);
    EXPECT_EQ(test::wait(service.load(packs.root())).size(), 4);
    // Only one file: only its collection, and a search limited to the other finds nothing.
    EXPECT_EQ(service.books(), QList<HadithBook>{HadithBook::muslim});
    EXPECT_TRUE(service.search(QStringLiteral("2"), HadithBook::velkor).isEmpty());
    EXPECT_EQ(service.search(QStringLiteral("2"), HadithBook::muslim).size(), 1);
    EXPECT_EQ(service.lastNumber(HadithBook::velkor), 0);
    EXPECT_EQ(service.lastNumber(HadithBook::muslim), 4);
}

TEST(HadithCollections, ConcurrentCallersShareOneLoad)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"),
                                            test::placeholderCollection({.id = QStringLiteral("velkor"), .count = 6})}}));
    HadithService service;
    // The pool's threads are held until both callers are in: a parse that ends before
    // the first caller looks would make the load end at once, with no second caller to share it.
    QThreadPool& pool = *QThreadPool::globalInstance();
    QSemaphore held;
    const int threads = pool.maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool.start([&held] { held.acquire(); });
    QCoro::Task<QList<Hadith>> first = service.load(packs.root());
    EXPECT_TRUE(service.isLoading());
    QCoro::Task<QList<Hadith>> second = service.load(packs.root());
    held.release(threads);
    const QList<Hadith> a = test::wait(std::move(first));
    const QList<Hadith> b = test::wait(std::move(second));
    EXPECT_EQ(a.size(), 6);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(service.isLoading());
}

class HadithLoaded : public ::testing::Test {
protected:
    void loadBoth(int count, int chapterSize = 10)
    {
        ASSERT_TRUE(installCollections(
            packs, {{QStringLiteral("velkor"), test::placeholderCollection({.id = QStringLiteral("velkor"), .count = count,
                                                                             .chapterSize = chapterSize})},
                    {QStringLiteral("muslim"), test::placeholderCollection({.id = QStringLiteral("muslim"), .count = count,
                                                                             .chapterSize = chapterSize})}}));
        test::wait(service.load(packs.root()));
    }

    SignedPackRoot packs;
    HadithService service;
};

TEST_F(HadithLoaded, ANumberInArabicIndicDigitsFindsItInBothCollections)
{
    loadBoth(30);
    const QList<Hadith> both = service.search(QStringLiteral(u"١٢"));
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].key(), QStringLiteral("velkor/12"));
    EXPECT_EQ(both[1].key(), QStringLiteral("muslim/12"));
    EXPECT_EQ(service.search(QStringLiteral(u" ۱۲ ")).size(), 2); // Extended digits, spaces around
    const QList<Hadith> one = service.search(QStringLiteral(u"١٢"), HadithBook::muslim);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].book, HadithBook::muslim);
    // 12a is a text search, and a number past 64 bits finds nothing.
    EXPECT_TRUE(service.search(QStringLiteral("12a")).isEmpty());
    EXPECT_TRUE(service.search(QStringLiteral("99999999999999999999")).isEmpty());
    EXPECT_TRUE(service.search(QStringLiteral("   ")).isEmpty());
}

TEST_F(HadithLoaded, ATextSearchStopsAtItsCapInIndexOrder)
{
    loadBoth(300);
    const QList<Hadith> capped = service.search(QStringLiteral("COMMON"));
    ASSERT_EQ(capped.size(), 400);
    // The first collection by number first, then the second.
    EXPECT_EQ(capped[0].key(), QStringLiteral("velkor/1"));
    EXPECT_EQ(capped[299].key(), QStringLiteral("velkor/300"));
    EXPECT_EQ(capped[300].key(), QStringLiteral("muslim/1"));
    EXPECT_EQ(service.search(QStringLiteral("common"), std::nullopt, 20).size(), 20);
    EXPECT_EQ(service.search(QStringLiteral("common"), HadithBook::muslim).size(), 300);
    // A needle found in one entry only, in English and in the Arabic key.
    const QList<Hadith> marked = service.search(QStringLiteral("mark250"), HadithBook::muslim);
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked[0].idInBook, 250);
    EXPECT_EQ(service.search(QStringLiteral(u"تتت")).size(), 400);
}

// Needles that some entries hold and others lack letters of, found as a search of
// each entry's texts by characters finds them: runs of entries longer than the
// index searches at once, upper-case letters, a needle across Arabic and Latin.
TEST_F(HadithLoaded, AWordIsFoundInEveryEntryThatHoldsIt)
{
    loadBoth(300);
    QList<Hadith> all = service.collection(HadithBook::velkor);
    all.append(service.collection(HadithBook::muslim));
    for (const QString& query : {QStringLiteral("mark299"), QStringLiteral("mark25"), QStringLiteral("Narrator 7"),
                                 QStringLiteral(u"تتت velkor"), QStringLiteral("zqxv"), QStringLiteral("mark2")}) {
        SCOPED_TRACE(query.toStdString());
        QStringList expected;
        const QString arabic = ArabicText::normalizeForSearch(query);
        for (const Hadith& hadith : all) {
            if ((ArabicText::normalizeForSearch(hadith.arabic).contains(arabic)
                 || hadith.english.toLower().contains(query.toLower()))
                && expected.size() < HadithService::kSearchLimit)
                expected.append(hadith.key());
        }
        QStringList found;
        for (const Hadith& hadith : service.search(query))
            found.append(hadith.key());
        EXPECT_EQ(found, expected);
    }
}

TEST_F(HadithLoaded, ChapterRunsAndLookups)
{
    loadBoth(25, 10);
    const QList<HadithChapter> runs = service.chaptersFor(HadithBook::velkor);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[2].start, 20);
    EXPECT_EQ(runs[2].count, 5);
    EXPECT_EQ(runs[2].fromNumber, 21);
    EXPECT_EQ(runs[2].toNumber, 25);
    EXPECT_EQ(runs[2].english, QStringLiteral("Placeholder chapter 3"));
    EXPECT_EQ(service.chapterAt(HadithBook::velkor, 19)->id, 2);
    EXPECT_EQ(service.chapterAt(HadithBook::velkor, 20)->id, 3);
    EXPECT_FALSE(service.chapterAt(HadithBook::velkor, 25).has_value());
    const std::optional<Hadith> found = service.byKey(QStringLiteral("muslim/11"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(service.chapterOf(*found)->key(), QStringLiteral("muslim/2"));
    EXPECT_FALSE(service.byKey(QStringLiteral("muslim/26")).has_value());
    EXPECT_FALSE(service.byKey(QStringLiteral("muslim/0")).has_value());
    EXPECT_FALSE(service.byKey(QStringLiteral("bukhari/1")).has_value());
    EXPECT_EQ(service.lastNumber(HadithBook::muslim), 25);
    service.release();
    EXPECT_EQ(service.lastNumber(HadithBook::muslim), 0);
    EXPECT_TRUE(service.search(QStringLiteral("common")).isEmpty());
}

TEST(HadithCollections, RepeatedNumbersRunsAndHadithsWithoutChapters)
{
    // Out of order on purpose; 5 twice, 3 in chapter 1 again after chapter 2, 9 in none.
    const Json file = {
        {"hadiths",
         Json::array({{{"idInBook", 5}, {"arabic", "first five"}, {"chapterId", 2}},
                      {{"idInBook", 1}, {"english", {{"narrator", "Placeholder narrator only"}}}, {"chapterId", 1}},
                      {{"idInBook", 5}, {"arabic", "second five"}, {"chapterId", 2}},
                      {{"idInBook", 7}, {"arabic", "x"}, {"chapterId", 1}},
                      {{"idInBook", 9}, {"arabic", "x"}},
                      "not an object"})},
        {"chapters", Json::array({{{"id", 1}, {"english", "Old title"}},
                                  {{"id", 1}, {"arabic", "x"}, {"english", "Placeholder one"}},
                                  {{"id", nullptr}, {"english", "skipped"}}})},
    };
    SignedPackRoot packs;
    ASSERT_TRUE(installCollections(packs, {{QStringLiteral("velkor"), jsonBytes(file)}}));
    HadithService service;
    test::wait(service.load(packs.root()));
    const QList<Hadith> list = service.collection(HadithBook::velkor);
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].english, QStringLiteral("Placeholder narrator only"));
    // The later of two equal numbers wins the lookups; a number search finds both.
    EXPECT_EQ(service.positionOf(list[1]), 2);
    EXPECT_EQ(service.find(HadithBook::velkor, 5)->arabic, list[2].arabic);
    EXPECT_EQ(service.search(QStringLiteral("5")).size(), 2);
    const QList<HadithChapter> runs = service.chaptersFor(HadithBook::velkor);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].id, 1);
    EXPECT_EQ(runs[2].id, 1);
    // The later chapter entry replaced the earlier, and both runs carry its title.
    EXPECT_EQ(runs[0].english, QStringLiteral("Placeholder one"));
    EXPECT_EQ(runs[2].english, QStringLiteral("Placeholder one"));
    EXPECT_FALSE(service.chapterAt(HadithBook::velkor, 4).has_value());
    EXPECT_FALSE(runs[1].title(true).has_value());
    EXPECT_EQ(runs[0].title(true), QStringLiteral("x"));
    EXPECT_EQ(runs[0].title(false), QStringLiteral("Placeholder one"));
}

// A file of over a megabyte is decoded in pieces on several threads: the same
// entries, and the same failures wherever in the list they stand.
TEST(HadithCollections, ALargeFileDecodedInPiecesGivesTheSameEntriesAndFailures)
{
    Json document = test::placeholderCollectionJson(
        {.id = QStringLiteral("muslim"), .count = 3000, .chapterSize = 100, .fillerWords = 40});
    // Out of order and with an entry that no text keeps, so the pieces' order and skips show.
    std::swap(document["hadiths"][10], document["hadiths"][2900]);
    document["hadiths"][1500] = Json{{"idInBook", 1501}};
    // "chapters" before "hadiths" too.
    Json reordered = {{"chapters", document["chapters"]}, {"hadiths", document["hadiths"]}};
    const QByteArray bytes = jsonBytes(reordered);
    ASSERT_GT(bytes.size(), 1 << 20);
    const HadithParsedBook parsed = parseHadithBook(HadithBook::muslim, bytes);
    ASSERT_EQ(parsed.entries.size(), 2999u);
    for (size_t i = 1; i < parsed.entries.size(); ++i)
        ASSERT_LT(parsed.entries[i - 1].hadith.idInBook, parsed.entries[i].hadith.idInBook);
    EXPECT_EQ(parsed.entries[1500].hadith.idInBook, 1502);
    EXPECT_EQ(parsed.titles.size(), 30u);
    EXPECT_EQ(parsed.entries[2899].hadith.chapterId, 30); // number 2901, moved back from the front
    EXPECT_EQ(parsed.entries[10].hadith.chapterId, 1);

    Json wrongType = reordered;
    wrongType["hadiths"][2600]["idInBook"] = "2601";
    EXPECT_THROW(parseHadithBook(HadithBook::muslim, jsonBytes(wrongType)), HadithFormatError);
    // An empty element, and a stray byte, where a piece would begin.
    QByteArray emptyElement = bytes;
    const qsizetype comma = emptyElement.indexOf(",{\"idInBook\":2000,");
    ASSERT_GT(comma, 0);
    emptyElement.insert(comma, ",");
    EXPECT_THROW(parseHadithBook(HadithBook::muslim, emptyElement), JsonDecodeError);
    QByteArray stray = bytes;
    stray.insert(stray.indexOf("{\"idInBook\":2500,"), "x");
    EXPECT_THROW(parseHadithBook(HadithBook::muslim, stray), JsonDecodeError);
    QByteArray trailing = bytes;
    trailing.insert(trailing.lastIndexOf("]"), ",");
    EXPECT_THROW(parseHadithBook(HadithBook::muslim, trailing), JsonDecodeError);
}

TEST(HadithKeys, ParseOnlyACollectionAndANumberOfAtLeastOne)
{
    EXPECT_EQ(Hadith::parseKey(QStringLiteral("velkor/3")), std::pair(HadithBook::velkor, qint64(3)));
    for (const char* bad : {"velkor/0", "velkor/-2", "velkor/3/1", "velkor", "other/3", "muslim/+3", "muslim/ 3",
                            "muslim/3a", "muslim/"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Hadith::parseKey(QString::fromLatin1(bad)).has_value());
    }
    EXPECT_EQ(Hadith::keyOf(HadithBook::muslim, 42), QStringLiteral("muslim/42"));
    const Hadith hadith{HadithBook::muslim, 25, {}, QStringLiteral("text"), {}};
    EXPECT_TRUE(hadith.reference(true).endsWith(QStringLiteral(u"، ٢٥")));
    EXPECT_TRUE(hadith.reference(false).endsWith(QStringLiteral(" • 25")));
}

} // namespace
} // namespace zorva
