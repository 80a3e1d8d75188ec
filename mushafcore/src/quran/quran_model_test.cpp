/*
 * Checks the Quran model from asset to lookup, and the reader state kept beside it. The model
 * tests load the generated text through the repository, including reads made ahead and damaged
 * disk copies, and check single ayahs parsed from inline JSON. The lookup tests share one
 * QuranGetters built once from the same text, or use a small hand-made one, and compare answers
 * with known places and with plain scans. The ReaderState tests swap in an in-memory box and
 * global hooks, which must be cleared after each test.
 */
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_box.h"

#include "mushafcore/testing/quran_fixture.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace mushafcore {
namespace {

using zorva::test::wait;
using Json = AssetJson;
using StoredJson = nlohmann::ordered_json;

// The generated Quran text, loaded once for every test here.
const QuranGetters& generatedQuran()
{
    // Built on the first call and never deleted, so the returned reference stays valid until the
    // process ends.
    static const QuranGetters* quran = [] {
        // The root must be set before the load below, and it remains set for whatever runs next.
        PackagedAssets::setRoot(test::generatedAssets());
        GzipJsonAssetService noDisk;
        noDisk.useDiskCache = false;
        const Json document = wait(noDisk.loadJsonMap(QuranRepository::kQuranAsset));
        std::vector<SurahModel> surahs;
        for (const Json& surah : document["data"]["surahs"])
            surahs.push_back(SurahModel::fromDownloadedFontsJson(surah));
        return new QuranGetters(std::move(surahs));
    }();
    return *quran;
}

class QuranModelAssets : public test::ReaderFoldersFixture {};

TEST_F(QuranModelAssets, TheRepositoryLoadsEverySurahAndAyahOfTheGeneratedText)
{
    PackagedAssets::setRoot(test::generatedAssets());
    const std::vector<SurahModel> surahs = wait(QuranRepository().loadSurahModels());
    ASSERT_EQ(surahs.size(), 114u);
    // The size_t seed fixes the type of the sum; a plain 0 would accumulate in an int.
    const size_t ayahs = std::accumulate(surahs.begin(), surahs.end(), size_t{0},
                                         [](size_t sum, const SurahModel& s) { return sum + s.ayahs.size(); });
    EXPECT_EQ(ayahs, 6236u);
    // Well-known counts and places of the Madinah print.
    EXPECT_EQ(surahs[1].ayahs.size(), 286u);
    EXPECT_EQ(surahs[113].ayahs.size(), 6u);
    EXPECT_EQ(surahs[0].ayahs[0].storedPage, 1);
    EXPECT_EQ(surahs[113].ayahs.back().storedPage, 604);
    // The last number equals the ayah count above, as it must when numbering runs through the
    // whole text from 1.
    EXPECT_EQ(surahs[113].ayahs.back().number, 6236);
    // Ayah 3:92 follows surahs of 7 and 286 ayahs, so its number is 7 + 286 + 92 = 385. Quarter 25
    // is the first of juz 4, as a juz has eight quarters.
    EXPECT_EQ(surahs[2].ayahs[91].number, 385);
    EXPECT_EQ(surahs[2].ayahs[91].juz, 4);
    EXPECT_EQ(surahs[2].ayahs[91].hizbQuarter, 25);
    EXPECT_EQ(surahs[1].ayahs[0].surahEnglishName, QStringLiteral("Al-Baqarah"));

    const Json names = wait(QuranRepository().getSurahs());
    ASSERT_EQ(names["data"]["surahs"].size(), 114u);
    const SurahNamesModel baqarah = SurahNamesModel::fromJson(names["data"]["surahs"][1]);
    EXPECT_EQ(baqarah.ayahsNumber, 286);
    EXPECT_EQ(baqarah.revelationType, QStringLiteral("Medinan"));
}

// The surahs read ahead in a worker are the ones the usual read gives, taken once;
// a reading ahead that failed, or one over other assets, leaves the usual read to
// answer (and to replace a damaged disk copy).
TEST_F(QuranModelAssets, TheSurahsReadAheadAreTheSurahsOfTheUsualRead)
{
    const QString root = test::generatedAssets();
    PackagedAssets::setRoot(root);
    const std::vector<SurahModel> usual = wait(QuranRepository().loadSurahModels());
    ASSERT_EQ(usual.size(), 114u);

    // The counter is shared by all loads, so only differences from this starting value mean
    // anything.
    int loads = GzipJsonAssetService::innerLoadCount();
    // Each call uses a fresh repository object, so the result read ahead has to be kept outside
    // the instance for the next load to find it.
    QuranRepository().readSurahModelsAhead(root);
    EXPECT_EQ(wait(QuranRepository().loadSurahModels()), usual);
    // The one load counted is the reading ahead itself. The second load finds nothing waiting and
    // reads for itself, which brings the difference to 2.
    EXPECT_EQ(GzipJsonAssetService::innerLoadCount() - loads, 1) << "the load read the text again";
    EXPECT_EQ(wait(QuranRepository().loadSurahModels()), usual);
    EXPECT_EQ(GzipJsonAssetService::innerLoadCount() - loads, 2) << "a reading ahead was taken twice";

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The loads above have already written this copy. Its bytes serve as the reference for every
    // case below.
    const std::optional<QString> copy = GzipJsonAssetService().diskCopyPath(QuranRepository::kQuranAsset);
    ASSERT_TRUE(copy.has_value());
    // An unreadable file yields empty bytes, which the assertion after it turns into a failure.
    const QByteArray good = [&] {
        QFile file(*copy);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char* what;
        QString aheadRoot;
        QByteArray diskCopy;
    };
    // The second copy is cut off and does not parse. The third is valid JSON with no surahs, so
    // parsing alone is not enough for a copy to be accepted.
    const Case cases[] = {
        {"over a folder without the text", empty.path(), good},
        {"from a damaged disk copy", root, QByteArray(R"({"data": {"surahs": [)")},
        {"from a disk copy of another document", root, QByteArray(R"({"data": {"surahs": []}})")},
    };
    for (const Case& c : cases) {
        // Names the case in any failure, since all three run through the same assertions.
        SCOPED_TRACE(c.what);
        {
            // The inner scope closes the file, so the bytes are flushed before anything reads the
            // copy.
            QFile file(*copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.diskCopy);
        }
        // Only the first case carries the good bytes. Removing the copy there means a match at the
        // end can come only from a fresh write.
        if (c.diskCopy == good) {
            ASSERT_TRUE(QFile::remove(*copy));
        }
        QuranRepository().readSurahModelsAhead(c.aheadRoot);
        // The load must answer from the usual root even though the reading ahead had nothing
        // usable to give.
        EXPECT_EQ(wait(QuranRepository().loadSurahModels()), usual);
        QFile file(*copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), good) << "the disk copy was not written again from the asset";
    }
}

TEST(QuranModelReading, AyahFieldsAndTheirCorrections)
{
    // The input says juz 3 and quarter 24, yet ayah 385 must come out as juz 4 and quarter 25: the
    // reader corrects these two fields for it.
    const Json full = Json::parse(R"({"number":385,"numberInSurah":92,"juz":3,"page":62,"hizbQuarter":24,
                                      "sajda":{"recommended":false,"obligatory":true}})");
    const AyahModel ayah = AyahModel::fromDownloadedFontsJson(full, QStringLiteral("آل عمران"), QStringLiteral("Ali 'Imran"), 3);
    EXPECT_EQ(ayah.juz, 4);
    EXPECT_EQ(ayah.hizbQuarter, 25);
    EXPECT_EQ(ayah.text, QString()) << "an ayah without text reads as empty text";
    EXPECT_TRUE(ayah.hasSajda());
    EXPECT_EQ(ayah.surahNumber, 3);

    // The field may be a plain boolean, null, or an object. An object counts as a prostration only
    // if one of its flags is true, not by merely being there.
    struct SajdaCase {
        const char* sajda;
        bool expected;
    };
    for (const SajdaCase& c : {SajdaCase{"false", false}, {"true", true}, {"null", false},
                               {R"({"recommended":true})", true}, {R"({"recommended":false,"obligatory":false})", false}}) {
        Json object = Json::parse(R"({"number":1,"numberInSurah":1,"juz":1,"page":1,"hizbQuarter":1})");
        object["sajda"] = Json::parse(c.sajda);
        EXPECT_EQ(AyahModel::fromDownloadedFontsJson(object, {}, {}, 1).hasSajda(), c.expected) << c.sajda;
    }

    // In turn: a missing number, a number given as a string, a text that is not a string, and a
    // colour given as a word. Each must throw rather than fall back to a default.
    for (const char* bad : {R"({"numberInSurah":1,"juz":1,"page":1,"hizbQuarter":1})",
                            R"({"number":"1","numberInSurah":1,"juz":1,"page":1,"hizbQuarter":1})",
                            R"({"number":1,"numberInSurah":1,"juz":1,"page":1,"hizbQuarter":1,"text":7})",
                            R"({"number":1,"numberInSurah":1,"juz":1,"page":1,"hizbQuarter":1,"singleAyahTextColor":"red"})"}) {
        EXPECT_THROW(AyahModel::fromDownloadedFontsJson(Json::parse(bad), {}, {}, 1), FormatError) << bad;
    }
    // Page 0 lies outside the printed range, so the empty ayah cannot be taken for one on a real
    // page.
    EXPECT_EQ(AyahModel::empty().page(), 0);
}

TEST(QuranLookups, AnswersOnTheGeneratedText)
{
    const QuranGetters& quran = generatedQuran();
    // Surah 1 has 7 ayahs, so 2:255 is number 7 + 255 = 262, and 1:8 below does not exist.
    EXPECT_EQ(quran.getAyahUnqNumberBySurahAndAyahNumber(2, 255), 262);
    EXPECT_THROW(quran.getAyahUnqNumberBySurahAndAyahNumber(1, 8), NoSuchElement);
    EXPECT_EQ(quran.getSurahDataByAyahUQ(262).number, 2);
    EXPECT_THROW(quran.getSurahDataByAyahUQ(6237), NoSuchElement);
    EXPECT_EQ(quran.getSurahDataByAyah(AyahModel::empty()).number, 1) << "nothing found gives the first surah";

    // Page of an ayah: juz 2 opens at 2:142 on page 22 and juz 30 at 78:1 on page 582.
    struct PageCase {
        int ayah, surah, page;
    };
    // The last three cases are a surah 0, an ayah past the end of surah 2, and a negative surah.
    // All fall back to page 1, the same answer as the real 1:1.
    for (const PageCase& c : {PageCase{142, 2, 22}, {1, 78, 582}, {1, 1, 1}, {6, 114, 604}, {1, 0, 1}, {300, 2, 1}, {1, -3, 1}}) {
        EXPECT_EQ(quran.getPageNumberByAyahAndSurahNumber(c.ayah, c.surah), c.page) << c.surah << ":" << c.ayah;
    }
    EXPECT_EQ(quran.getPageNumberByAyahUqNumber(6236), 604);
    EXPECT_EQ(quran.getPageNumberByAyahUqNumber(99999), 1);
    EXPECT_EQ(quran.getSingleAyahByAyahAndSurahNumber(300, 2), AyahModel::empty());
    EXPECT_EQ(quran.getSingleAyahByAyahAndSurahNumber(255, 2).number, 262);
    EXPECT_EQ(quran.getJuzStartPage(2).storedPage, 22);
    EXPECT_EQ(quran.getJuzStartPage(31), AyahModel::empty());
    EXPECT_EQ(quran.getHizbStartPage(25).number, 385);
    // This lookup takes a zero-based index, so 581 means page 582, where juz 30 opens.
    EXPECT_EQ(quran.getJuzByPage(581).juz, 30);

    std::vector<int> lastPageSurahs;
    for (const SurahModel& surah : quran.getSurahsByPageNumber(604))
        lastPageSurahs.push_back(surah.number);
    EXPECT_EQ(lastPageSurahs, (std::vector<int>{112, 113, 114}));
    EXPECT_EQ(quran.getCurrentSurahByPageNumber(604).number, 112);

    // Index 603 is page 604, with surahs of 4, 5 and 6 ayahs. The number drops to 1 twice, which
    // gives three runs, the last holding all 6 ayahs of surah 114.
    const auto runs = quran.getCurrentPageAyahsSeparatedForBasmalah(603);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].size(), 6u);
    EXPECT_EQ(runs[2].front().surahNumber, 114);

    // Al-A'raf 206, the Quran's first prostration, is on page 176.
    EXPECT_TRUE(quran.isThereAnySajdaInPage(175));
    EXPECT_FALSE(quran.isThereAnySajdaInPage(0));
    // Valid indexes end at 603, so 604 is just past the last page and must give false rather than
    // throw.
    EXPECT_FALSE(quran.isThereAnySajdaInPage(604));
    EXPECT_FALSE(quran.isThereAnySajdaInPage(-1));
}

// The lookups by page and by ayah answer as a plain scan of every ayah does, on
// every page and for every ayah (and just outside them).
TEST(QuranLookups, EveryPageAndAyahAnswersAsAPlainScan)
{
    const QuranGetters& quran = generatedQuran();
    const std::vector<AyahModel>& all = quran.allAyahs();
    const auto holds = [](const SurahModel& surah, int unique) {
        return std::any_of(surah.ayahs.begin(), surah.ayahs.end(), [unique](const AyahModel& a) { return a.number == unique; });
    };
    // Starts below 1 and ends one past the last page, so the lookups that tolerate unknown pages
    // are checked on both sides of the range.
    for (int page = -1; page <= kQuranPageCount + 1; ++page) {
        // The first match in text order and the highest quarter are what printPages() gathers,
        // here worked out afresh for each page by page(), not storedPage.
        const AyahModel* first = nullptr;
        std::optional<int> highest;
        for (const AyahModel& ayah : all) {
            if (ayah.page() != page)
                continue;
            if (!first)
                first = &ayah;
            highest = std::max(highest.value_or(ayah.hizbQuarter), ayah.hizbQuarter);
        }
        EXPECT_EQ(quran.getJuzByPage(page - 1), first ? *first : AyahModel::empty()) << "page " << page;
        EXPECT_EQ(quran.maxHizbQuarterOnPage(page), highest) << "page " << page;
        // getSurahsByPageNumber() throws outside the range, and pages() has no such entry, so the
        // surah check stops here for those pages.
        if (page < 1 || page > kQuranPageCount)
            continue;
        std::vector<int> surahs;
        for (const AyahModel& ayah : quran.pages()[size_t(page - 1)])
            for (const SurahModel& surah : quran.surahs())
                if (holds(surah, ayah.number)) {
                    if (std::find(surahs.begin(), surahs.end(), surah.number) == surahs.end())
                        surahs.push_back(surah.number);
                    // The first surah holding the ayah wins, just as the index keeps the first
                    // entry for a number.
                    break;
                }
        std::vector<int> found;
        for (const SurahModel& surah : quran.getSurahsByPageNumber(page))
            found.push_back(surah.number);
        EXPECT_EQ(found, surahs) << "page " << page;
    }
    for (int unique = -1; unique <= int(all.size()) + 1; ++unique) {
        const SurahModel* surah = nullptr;
        for (const SurahModel& s : quran.surahs())
            if (!surah && holds(s, unique))
                surah = &s;
        // Starts at the fallback that getPageNumberByAyahUqNumber() gives for an unknown number.
        int page = 1;
        // Runs from the last page down, so the lowest matching page is assigned last and wins.
        // Testing before decrementing keeps the unsigned index from wrapping.
        for (size_t i = quran.pages().size(); i-- > 0;)
            if (std::any_of(quran.pages()[i].begin(), quran.pages()[i].end(), [unique](const AyahModel& a) { return a.number == unique; }))
                page = int(i) + 1;
        if (surah)
            EXPECT_EQ(quran.getSurahDataByAyahUQ(unique).number, surah->number) << unique;
        else
            EXPECT_THROW(quran.getSurahDataByAyahUQ(unique), NoSuchElement) << unique;
        // Only the number is set, which shows that the surah lookup depends on no other field.
        AyahModel probe;
        probe.number = unique;
        EXPECT_EQ(quran.getSurahDataByAyah(probe).number, surah ? surah->number : 1) << unique;
        EXPECT_EQ(quran.getPageNumberByAyahUqNumber(unique), page) << unique;
    }
}

// A small hand-made model: one ayah per listed (page, quarter).
QuranGetters handMade(const std::vector<std::pair<int, int>>& pageQuarters)
{
    // All ayahs go into a single surah, numbered from 1 in the order listed, so page and quarter
    // are all that varies between them.
    SurahModel surah{1, QStringLiteral("x"), QStringLiteral("x"), {}};
    int number = 0;
    for (const auto& [page, quarter] : pageQuarters) {
        ++number;
        surah.ayahs.push_back(AyahModel{number, number, {}, {}, 1, page, 1, quarter, {}, {}, false});
    }
    return QuranGetters({surah});
}

TEST(QuranLookups, HizbQuarterLabels)
{
    // Pages 2 and 7 repeat the quarter before them and so open none. Page 4 jumps from quarter 2
    // to 6, and page 9 reaches 240, the last quarter of hizb 60. Page 10 has no ayahs.
    const QuranGetters quran = handMade({{1, 1}, {2, 1}, {3, 2}, {4, 6}, {5, 7}, {6, 8}, {7, 8}, {8, 9}, {9, 240}});
    struct LabelCase {
        int page;
        std::optional<int> quarter;
        const char* label;
    };
    const LabelCase cases[] = {
        {1, 1, "الحزب 1"},      {2, std::nullopt, ""},  {3, 2, "١/٤ الحزب 1"}, {4, 6, "١/٤ الحزب 2"},
        {5, 7, "١/٢ الحزب 2"},  {6, 8, "٣/٤ الحزب 2"}, {7, std::nullopt, ""},  {8, 9, "الحزب 3"},
        {9, 240, "٣/٤ الحزب 60"}, {10, std::nullopt, ""},
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(quran.hizbQuarterOpenedByPage(c.page), c.quarter) << "page " << c.page;
        EXPECT_EQ(quran.getHizbQuarterDisplayByPage(c.page), QString::fromUtf8(c.label)) << "page " << c.page;
    }
    // On the generated text: page 1 opens quarter 1; page 2 (2:1-5) stays in it.
    EXPECT_EQ(generatedQuran().getHizbQuarterDisplayByPage(1), QStringLiteral("الحزب 1"));
    EXPECT_EQ(generatedQuran().getHizbQuarterDisplayByPage(2), QString());
}

TEST(QuranLookups, SplitBetweenRuns)
{
    const std::function<bool(const int&, const int&)> descends = [](const int& a, const int& b) { return b < a; };
    // Empty input gives no runs at all, not one empty run.
    EXPECT_TRUE(splitBetween<int>({}, descends).empty());
    EXPECT_EQ(splitBetween<int>({5}, descends), (std::vector<std::vector<int>>{{5}}));
    // The value falls from 5 to 1 and from 2 to 1, so the list is cut in those two places.
    EXPECT_EQ(splitBetween<int>({4, 5, 1, 2, 1}, descends), (std::vector<std::vector<int>>{{4, 5}, {1, 2}, {1}}));
}

TEST(DigitConversion, AsciiAndArabicIndic)
{
    struct Case {
        const char* in;
        const char* mushaf;
    };
    // The last case mixes both digit forms: the Arabic-Indic one passes through and only the ASCII
    // 9 changes.
    for (const Case& c : {Case{"12 abc", "١٢ abc"}, {"page 604", "page ٦٠٤"}, {"", ""}, {"٣x9", "٣x٩"}}) {
        EXPECT_EQ(convertMushafNumbers(QString::fromUtf8(c.in)), QString::fromUtf8(c.mushaf)) << c.in;
        EXPECT_EQ(convertEnglishNumbersToArabic(QString::fromUtf8(c.in)), QString::fromUtf8(c.mushaf)) << c.in;
        EXPECT_EQ(convertNumbersAccordingToLang(QString::fromUtf8(c.in), QStringLiteral("ar")), QString::fromUtf8(c.mushaf));
        EXPECT_EQ(convertNumbersAccordingToLang(QString::fromUtf8(c.in), QStringLiteral("en")), QString::fromUtf8(c.in));
    }
    EXPECT_EQ(convertArabicNumbersToEnglish(QStringLiteral("٠١٢٣٤٥٦٧٨٩ ص")), QStringLiteral("0123456789 ص"));
}

// Gives each test an empty in-memory box as the current one. The box pointer and the hooks are
// global and outlive a test, while the hooks set below capture its local variables by reference,
// so TearDown must clear them all before the next test runs.
class ReaderState : public ::testing::Test {
protected:
    void SetUp() override { ReaderBox::setCurrent(&m_box); }
    void TearDown() override
    {
        ReaderBox::setCurrent(nullptr);
        ReaderStateHooks::bookmarks() = nullptr;
        ReaderStateHooks::stoppedAyahs() = nullptr;
        ReaderStateHooks::lastPage() = nullptr;
        ReaderStateHooks::applyingAccountState() = false;
    }
    MemoryReaderBox m_box;
    QuranRepository m_repository;
};

TEST_F(ReaderState, OneUnreadableBookmarkCostsNeitherTheOthersNorItself)
{
    // Two entries can be read, one stored as an object and one as a string holding JSON. The other
    // three cannot: a bare number, an id that is not a number, and text that is not JSON.
    const StoredJson stored = StoredJson::parse(R"([
        {"id":1,"color":4294901760,"ayahId":262,"ayahNumber":255,"page":42,"name":"Kursi"},
        "{\"id\":2,\"color\":4278190335,\"label\":\"  review  \"}",
        7,
        "{\"id\":\"three\",\"color\":1}",
        "not json"
    ])");
    m_box.put(QStringLiteral("bookmarks"), stored);
    zorva::test::LogCapture log;
    const std::vector<BookmarkModel> bookmarks = m_repository.getBookmarks();
    ASSERT_EQ(bookmarks.size(), 2u);
    EXPECT_EQ(bookmarks[0].name, QStringLiteral("Kursi"));
    // The stored 4294901760 is 0xFFFF0000, which needs an unsigned 32-bit value.
    EXPECT_EQ(bookmarks[0].color, 0xFFFF0000u);
    // The second entry has no name and no ayahId, so both take defaults, and its label loses the
    // surrounding spaces.
    EXPECT_EQ(bookmarks[1].name, QStringLiteral("Unnamed Bookmark"));
    EXPECT_EQ(bookmarks[1].ayahId, -1);
    EXPECT_EQ(bookmarks[1].label, QStringLiteral("review"));
    // One log line for each unreadable entry.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[QuranRepository] Error parsing bookmarks: ")).size(), 3);

    QString reported;
    ReaderStateHooks::bookmarks() = [&reported](const QString& json) { reported = json; };
    std::vector<BookmarkModel> changed = bookmarks;
    // Drops the first bookmark, to show that a deleted one stays deleted while the unreadable ones
    // are kept.
    changed.erase(changed.begin());
    m_repository.saveBookmarks(changed);
    const StoredJson saved = *m_box.get(QStringLiteral("bookmarks"));
    // One remaining bookmark plus the three unreadable entries, which follow it unchanged and in
    // their old order.
    ASSERT_EQ(saved.size(), 4u) << saved.dump();
    // A bookmark is written as a string holding JSON, so it has to be parsed once more to reach
    // its id.
    EXPECT_EQ(StoredJson::parse(saved[0].get<std::string>())["id"], 2);
    EXPECT_EQ(saved[1], 7);
    EXPECT_EQ(saved[2], stored[3]);
    EXPECT_EQ(saved[3], stored[4]);
    // The hook receives the whole saved list as text, unreadable entries included.
    EXPECT_EQ(StoredJson::parse(reported.toStdString()), saved);
    EXPECT_EQ(m_repository.getBookmarks(), std::vector<BookmarkModel>{bookmarks[1]});
}

TEST_F(ReaderState, StopMarksAndLastPage)
{
    // Entries that are not numbers are skipped, and fractions are cut off: 40.0 reads as 40 and
    // 7.9 as 7.
    m_box.put(QStringLiteral("STOPPED_AYAHS"), StoredJson::parse(R"([12, "x", 40.0, null, 7.9])"));
    EXPECT_EQ(m_repository.getStoppedAyahs(), (std::vector<int>{12, 40, 7}));
    // A stored value that is not a list reads as no stop marks at all, without throwing.
    m_box.put(QStringLiteral("STOPPED_AYAHS"), "12");
    EXPECT_TRUE(m_repository.getStoppedAyahs().empty());

    std::vector<QString> reports;
    ReaderStateHooks::stoppedAyahs() = [&reports](const QString& json) { reports.push_back(json); };
    m_repository.saveStoppedAyahs({3, 1});
    // While this flag is set, a save still reaches the box but does not call the hook, so only the
    // first save is reported.
    ReaderStateHooks::applyingAccountState() = true;
    m_repository.saveStoppedAyahs({5});
    EXPECT_EQ(*m_box.get(QStringLiteral("STOPPED_AYAHS")), StoredJson::parse("[5]")) << "the box is written all the same";
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("[3,1]")}) << "an applied account state is not reported back";

    EXPECT_EQ(m_repository.getLastPage(), std::nullopt);
    int reportedPage = 0;
    // Cleared again, or the last page saved below would not be reported either.
    ReaderStateHooks::applyingAccountState() = false;
    ReaderStateHooks::lastPage() = [&reportedPage](int page) { reportedPage = page; };
    m_repository.saveLastPage(77);
    EXPECT_EQ(m_repository.getLastPage(), 77);
    EXPECT_EQ(reportedPage, 77);
    m_box.put(QStringLiteral("last_page"), "seven");
    // Unlike the stop marks, a last page of the wrong type throws; only a missing one reads as
    // nullopt.
    EXPECT_THROW(m_repository.getLastPage(), FormatError);
}

} // namespace
} // namespace mushafcore
