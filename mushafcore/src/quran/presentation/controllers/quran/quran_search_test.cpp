#include "quran/presentation/controllers/quran/quran_search.h"

#include "mushafcore/mushaf_print_manager.h"
#include "support/test_paths.h"
#include "tests/fake_reader_core.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

std::vector<int> numbersOf(const AyahResults& ayahs)
{
    std::vector<int> numbers;
    for (const AyahModel& a : ayahs)
        numbers.push_back(a.number);
    return numbers;
}

std::vector<int> numbersOf(const std::vector<SurahModel>& surahs)
{
    std::vector<int> numbers;
    for (const SurahModel& s : surahs)
        numbers.push_back(s.number);
    return numbers;
}

TEST(QuranSearchText, NormalizersFoldWhatTheTablesSay)
{
    struct Case {
        QString input;
        QString normalized;
        QString undiacritized;
    };
    const Case cases[] = {
        // Two spaces, a line break and a tab between words become one space; no trimming.
        {QStringLiteral(" بسم  \n\tالله "), QStringLiteral(" بسم الله "), QStringLiteral(" بسم  \n\tالله ")},
        {QStringLiteral("رحمة"), QStringLiteral("رحمه"), QStringLiteral("رحمه")},
        {QStringLiteral("أإآ"), QStringLiteral("ااا"), QStringLiteral("ااا")},
        {QStringLiteral("هدى شيئ سؤال"), QStringLiteral("هدي شيي سوال"), QStringLiteral("هدى شيئ سؤال")},
        // The mushaf's spelling: harakat, the small high signs, superscript alef dropped; alef wasla kept.
        {QStringLiteral("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ"), QStringLiteral("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ"),
         QStringLiteral("بسم ٱلله ٱلرحمن")},
        // An alef with hamza below and a mark after it is one unit of the table.
        {QStringLiteral("\u0625\u0650\u0644\u0649"), QStringLiteral("\u0627\u0650\u0644\u064A"), QStringLiteral("\u0627\u0644\u0649")},
        {QStringLiteral("\u0625\u0654\u0628"), QStringLiteral("\u0627\u0654\u0628"), QStringLiteral("\u0627\u0628")},
        {QStringLiteral("ـقـال ۖ ۞"), QStringLiteral("ـقـال ۖ ۞"), QStringLiteral("قال  ")},
        {QStringLiteral("Al-Kahf"), QStringLiteral("Al-Kahf"), QStringLiteral("Al-Kahf")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuranSearch::normalizeText(c.input), c.normalized) << c.input.toStdString();
        EXPECT_EQ(QuranSearch::removeDiacriticsQuran(c.input), c.undiacritized) << c.input.toStdString();
    }
}

// Neutral sentences, written once with marks as a mushaf line would be and once plain.
TEST(QuranSearchText, MatchedSpansAreTheWholeShownWordsTheQueryCovers)
{
    const QString shown = QStringLiteral("كَتَبَ الوَلَدُ الدَّرْسَ سَأَلَ المُعَلِّمَ");
    const QString plain = QStringLiteral("كتب الولد الدرس سأل المعلم");
    const auto word = [&shown](const QString& w) {
        const int at = int(shown.indexOf(w));
        return std::pair<int, int>(at, at + int(w.size()));
    };
    using Spans = std::vector<std::pair<int, int>>;
    struct Case {
        QString query;
        Spans spans;
    };
    const Case cases[] = {
        {QStringLiteral("الولد"), {word(QStringLiteral("الوَلَدُ"))}},
        // Part of a word marks the whole word; marks typed or not, alike.
        {QStringLiteral("ولد"), {word(QStringLiteral("الوَلَدُ"))}},
        {QStringLiteral("الدَّرْس"), {word(QStringLiteral("الدَّرْسَ"))}},
        // Two words in a row make one span with the space between them.
        {QStringLiteral("الولد الدرس"), {{word(QStringLiteral("الوَلَدُ")).first, word(QStringLiteral("الدَّرْسَ")).second}}},
        // A hamza typed on the line or left out meets its seat.
        {QStringLiteral("سال"), {word(QStringLiteral("سَأَلَ"))}},
        {QStringLiteral("  المعلم "), {word(QStringLiteral("المُعَلِّمَ"))}},
        {QStringLiteral("xyz"), {}},
        {QStringLiteral("   "), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuranSearch::matchedSpans(shown, plain, c.query), c.spans) << c.query.toStdString();
    // Two matches apart: two spans.
    const QString twice = QStringLiteral("بَابٌ ثُمَّ وَبَابٌ");
    EXPECT_EQ(QuranSearch::matchedSpans(twice, QStringLiteral("باب ثم وباب"), QStringLiteral("باب")),
              (Spans{{0, 5}, {int(twice.lastIndexOf(QLatin1Char(' '))) + 1, int(twice.size())}}));
    // When the plain spelling parts words the mushaf joins, the shown words are read
    // themselves: the joined vocative is one shown word.
    const QString joined = QStringLiteral("يَأَيُّهَا الطُّلَّابُ");
    EXPECT_EQ(QuranSearch::matchedSpans(joined, QStringLiteral("يا أيها الطلاب"), QStringLiteral("يا أيها")),
              (Spans{{0, int(joined.indexOf(QLatin1Char(' ')))}}));
    EXPECT_EQ(QuranSearch::matchedSpans(joined, QStringLiteral("يا أيها الطلاب"), QStringLiteral("الطلاب")),
              (Spans{{int(joined.indexOf(QLatin1Char(' '))) + 1, int(joined.size())}}));
}

// The glyph words of a page are numbered as the plain spelling's words parted at
// plain spaces: a no-break space keeps the joined vocative one word.
TEST(QuranSearchText, MatchedWordNumbersCountThePrintedWords)
{
    const QString plain = QStringLiteral("يا\u00A0أيها الولد سأل المعلم عن الولد");
    struct Case {
        QString query;
        std::vector<int> words;
    };
    const Case cases[] = {
        {QStringLiteral("أيها"), {1}},
        {QStringLiteral("الولد"), {2, 6}},
        {QStringLiteral("ولد سال"), {2, 3}},
        {QStringLiteral("المُعَلِّم"), {4}},
        {QStringLiteral("xyz"), {}},
        {QStringLiteral("  "), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuranSearch::matchedWordNumbers(plain, c.query), c.words) << c.query.toStdString();
}

TEST(QuranSearchText, SurahNameKeysDropOnlyTheFirstPrefix)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("سُورَةُ ٱلْكَهْفِ"), QStringLiteral("الكهف")},
        {QStringLiteral("  سورة الكهف "), QStringLiteral("الكهف")},
        {QStringLiteral("الكهف"), QStringLiteral("الكهف")},
        {QStringLiteral("Al-Kahf"), QStringLiteral("kahf")},
        {QStringLiteral("al kahf"), QStringLiteral("kahf")},
        {QStringLiteral("Surah Al-Kahf"), QStringLiteral("al-kahf")},
        {QStringLiteral("sura yusuf"), QStringLiteral("yusuf")},
        {QStringLiteral("   "), QString()},
    };
    for (const auto& [input, key] : cases)
        EXPECT_EQ(QuranSearch::surahNameKey(input), key) << input.toStdString();
}

class QuranSearchTest : public ::testing::Test {
protected:
    void SetUp() override { Mushaf1405::instance().resetForTests(); }

    test::FakeReaderCore m_reader;
    QuranSearch m_search{m_reader};
};

// Expected hits worked out from the generated text by a separate script that
// folds the plain text the same documented way.
TEST_F(QuranSearchTest, NumbersFindAyahNumbersAndPagesInEitherDigitSet)
{
    const std::vector<int> expected{262, 1750, 1751, 1752, 1753, 1754, 1755}; // 2:255 and page 255
    for (const QString& query : {QStringLiteral("٢٥٥"), QStringLiteral(" 255 ")}) {
        m_search.runSearch(query);
        EXPECT_EQ(numbersOf(m_search.searchAyahResults()), expected) << query.toStdString();
        EXPECT_TRUE(m_search.searchSurahResults().empty()) << query.toStdString();
    }
    m_search.runSearch(QStringLiteral("0255"));
    EXPECT_TRUE(m_search.searchAyahResults().empty()) << "a number with a leading zero is no number";
}

TEST_F(QuranSearchTest, ASurahNameFindsTheSurahAndPutsItsAyahsFirst)
{
    struct Case {
        QString query;
        std::vector<int> surahs;
        std::vector<int> firstAyahs; // of the ayah list, in order
        size_t ayahCount;
    };
    const Case cases[] = {
        {QStringLiteral("يوسف"), {12}, {1600, 1603}, 26},
        {QStringLiteral("سورة يوسف"), {12}, {}, 0},
        {QStringLiteral("Yusuf"), {12}, {}, 0},
        {QStringLiteral("مريم"), {19}, {2266, 2277, 2284, 94, 260}, 31},
        {QStringLiteral("الكهف"), {18}, {2149, 2150, 2151, 2156}, 4},
        {QStringLiteral("al-kahf"), {18}, {}, 0},
        {QStringLiteral("kahf"), {18}, {}, 0},
        {QStringLiteral("surah al-kahf"), {}, {}, 0},
    };
    for (const Case& c : cases) {
        m_search.runSearch(c.query);
        EXPECT_EQ(numbersOf(m_search.searchSurahResults()), c.surahs) << c.query.toStdString();
        const std::vector<int> ayahs = numbersOf(m_search.searchAyahResults());
        EXPECT_EQ(ayahs.size(), c.ayahCount) << c.query.toStdString();
        ASSERT_GE(ayahs.size(), c.firstAyahs.size()) << c.query.toStdString();
        EXPECT_EQ(std::vector<int>(ayahs.begin(), ayahs.begin() + c.firstAyahs.size()), c.firstAyahs) << c.query.toStdString();
    }
    // Yusuf: the surah's 24 ayahs, then 6:84 and 40:34 in text order.
    m_search.runSearch(QStringLiteral("يوسف"));
    const std::vector<int> yusuf = numbersOf(m_search.searchAyahResults());
    EXPECT_EQ(std::vector<int>(yusuf.end() - 2, yusuf.end()), (std::vector<int>{873, 4167}));
}

TEST_F(QuranSearchTest, WordsMatchWithOrWithoutDiacriticsAndTehMarbutaFolds)
{
    struct Case {
        QString query;
        size_t hits;
        std::vector<int> surahs;
        int first;
    };
    // "الرحمن" is also the name of surah 55, whose first ayah (4902) then leads the list.
    const Case cases[] = {
        {QStringLiteral("الرحمن"), 48, {55}, 4902},
        {QStringLiteral("ٱلرَّحۡمَٰنِ"), 48, {55}, 4902},
        {QStringLiteral("الرَّحْمَن"), 48, {55}, 4902},
        {QStringLiteral("رحمه"), 75, {}, 164},
        {QStringLiteral("رحمة"), 75, {}, 164},
        {QStringLiteral("رَحْمَةً"), 75, {}, 164},
    };
    for (const Case& c : cases) {
        m_search.runSearch(c.query);
        const std::vector<int> ayahs = numbersOf(m_search.searchAyahResults());
        EXPECT_EQ(ayahs.size(), c.hits) << c.query.toStdString();
        EXPECT_EQ(numbersOf(m_search.searchSurahResults()), c.surahs) << c.query.toStdString();
        ASSERT_FALSE(ayahs.empty()) << c.query.toStdString();
        EXPECT_EQ(ayahs.front(), c.first) << c.query.toStdString();
    }
    // Without the surah's own ayahs in front, the text order starts at the first basmalah.
    m_search.runSearch(QStringLiteral("الرحمن الرحيم"));
    ASSERT_FALSE(m_search.searchAyahResults().empty());
    EXPECT_EQ(m_search.searchAyahResults().front().number, 1);
}

// Words typed as schoolbooks spell them, against the number of ayahs that hold
// them. The counts come from quran-json's transliteration of the same ayahs (the
// pattern beside each), which spells by sound, not by the mushaf's letters; the
// one-ayah word was counted by hand.
TEST_F(QuranSearchTest, WordsInDictionarySpellingFindEveryAyahThatHoldsThem)
{
    struct Case {
        QString query;
        size_t ayahs;
    };
    const Case cases[] = {
        {QStringLiteral("الكتاب"), 162},    // alkitab
        {QStringLiteral("الصلاة"), 61},     // alssala[th]
        {QStringLiteral("الصلاه"), 61},
        {QStringLiteral("الزكاة"), 28},     // alzzaka[th]
        {QStringLiteral("العالمين"), 61},   // alAAalameen
        {QStringLiteral("السماوات"), 183},  // alssamawat
        {QStringLiteral("إبراهيم"), 63},    // ibraheem
        {QStringLiteral("ابراهيم"), 63},
        {QStringLiteral("القيامة"), 70},    // alqiyama
        {QStringLiteral("يا أيها"), 143},   // ya ?ayyuha
        {QStringLiteral("الملائكة"), 53},   // almala-?ika
        {QStringLiteral("الحياة"), 64},     // alhayat
        {QStringLiteral("الليل"), 65},      // allayl
        {QStringLiteral("مشكاة"), 1},       // 24:35
    };
    for (const Case& c : cases) {
        m_search.runSearch(c.query);
        EXPECT_EQ(m_search.searchAyahResults().size(), c.ayahs) << c.query.toStdString();
    }
}

// quran-json's Uthmani text, ayah keys ("surah:ayah") to text.
std::vector<std::pair<std::string, QString>> quranJsonUthmani()
{
    std::vector<std::pair<std::string, QString>> ayahs;
    QFile file(::test::buildDir() + QStringLiteral("/npm/node_modules/quran-json/dist/quran.json"));
    if (!file.open(QIODevice::ReadOnly))
        return ayahs;
    for (const auto& surah : nlohmann::json::parse(file.readAll().toStdString()))
        for (const auto& verse : surah.at("verses"))
            ayahs.emplace_back(std::to_string(surah.at("id").get<int>()) + ":" + std::to_string(verse.at("id").get<int>()),
                               QString::fromStdString(verse.at("text").get<std::string>()));
    return ayahs;
}

std::set<std::string> keysOf(const AyahResults& ayahs)
{
    std::set<std::string> keys;
    for (const AyahModel& a : ayahs)
        keys.insert(std::to_string(a.surahNumber) + ":" + std::to_string(a.numberInSurah));
    return keys;
}

// Spellings as people type them, against the ayahs of quran-json whose Uthmani
// text holds the word. Those are found by a pattern of the word's letters made
// here, apart from the search's folding: marks, tatweel and small letters may
// come between letters, a hamza may sit on any seat or on the line, and the
// vocative's alef may be the dagger one, an alef may be the wasla. The word itself, cut out of the
// quran-json text, must find the same ayahs.
TEST_F(QuranSearchTest, TypedSpellingsFindTheAyahsWhoseMushafTextHoldsThem)
{
    const std::vector<std::pair<std::string, QString>> uthmani = quranJsonUthmani();
    ASSERT_EQ(uthmani.size(), 6236u) << "npm quran-json is not installed in the build";
    const QString marks = QStringLiteral("[\u064B-\u065F\u0640\u0670\u06D6-\u06ED]*");
    const QString hamza = QStringLiteral("[\u0621-\u0626]|\u0640?\u0654");
    const auto patternOf = [&](const QString& typed) {
        QString pattern = QStringLiteral("(?<![\u0621-\u064A\u0671])");
        for (const QChar c : typed) {
            if (c == QLatin1Char(' '))
                pattern += QStringLiteral("\\s*");
            else if (c == QLatin1Char('~'))
                pattern += QStringLiteral("\u0627?") + marks; // the vocative's alef, full or dagger
            else if (QStringLiteral("\u0621\u0623\u0624\u0625\u0626").contains(c))
                pattern += QStringLiteral("(?:") + hamza + QStringLiteral(")") + marks;
            else if (c == QChar(0x0627))
                pattern += QStringLiteral("[\u0627\u0671]") + marks; // or the alef wasla
            else
                pattern += QString(c) + marks;
        }
        return QRegularExpression(pattern + QStringLiteral("(?![\u0621-\u064A\u0671])"));
    };
    struct Case {
        QString typed;
        QString pattern;
    };
    const Case cases[] = {
        {QStringLiteral("يستأخرون"), QStringLiteral("يستأخرون")},
        {QStringLiteral("أرأيتم"), QStringLiteral("أرأيتم")},
        {QStringLiteral("الرؤيا"), QStringLiteral("الرؤيا")},
        {QStringLiteral("يا أيها"), QStringLiteral("ي~ أيها")},
        {QStringLiteral("يأيها"), QStringLiteral("ي~ أيها")},
        {QStringLiteral("ياأيها"), QStringLiteral("ي~ أيها")},
    };
    for (const Case& c : cases) {
        const QRegularExpression pattern = patternOf(c.pattern);
        ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
        std::set<std::string> expected;
        QString asPrinted;
        for (const auto& [key, text] : uthmani) {
            const QRegularExpressionMatch match = pattern.match(text);
            if (match.hasMatch()) {
                expected.insert(key);
                if (asPrinted.isEmpty())
                    asPrinted = match.captured(0);
            }
        }
        ASSERT_FALSE(expected.empty()) << c.typed.toStdString();
        m_search.runSearch(c.typed);
        const std::set<std::string> found = keysOf(m_search.searchAyahResults());
        for (const std::string& key : expected)
            EXPECT_TRUE(found.count(key)) << c.typed.toStdString() << " misses " << key;
        m_search.runSearch(asPrinted);
        EXPECT_EQ(keysOf(m_search.searchAyahResults()), found) << "as printed: " << asPrinted.toStdString();
    }
}

// How many of `found` are not the ayahs of `all` themselves but copies.
size_t copiesAmong(const AyahResults& found, const std::vector<AyahModel>& all)
{
    const std::less<const AyahModel*> before;
    return size_t(std::count_if(found.begin(), found.end(), [&](const AyahModel& a) {
        return before(&a, all.data()) || !before(&a, all.data() + all.size());
    }));
}

// A letter finds nearly every ayah: the results are the searched ayahs themselves,
// read in place, whatever found them (a copy of each held the key up).
TEST_F(QuranSearchTest, ResultsAreTheSearchedAyahsInPlace)
{
    for (const QString& query : {QStringLiteral("ظ"), QStringLiteral("255"), QStringLiteral("يوسف")}) {
        m_search.runSearch(query);
        ASSERT_FALSE(m_search.searchAyahResults().empty()) << query.toStdString();
        EXPECT_EQ(copiesAmong(m_search.searchAyahResults(), m_reader.allAyahs()), 0u) << query.toStdString();
    }
}

// The results keep the ayahs they were found in: a reader that lets its model go
// (a text loaded anew) leaves the list as it was found.
TEST(QuranSearchResults, OutliveTheModelTheyWereFoundIn)
{
    Mushaf1405::instance().resetForTests();
    auto reader =
        std::make_unique<test::FakeReaderCore>(std::make_shared<const QuranGetters>(test::generatedQuranModel()->surahs()));
    QuranSearch search(*reader);
    search.runSearch(QStringLiteral("رحمة"));
    ASSERT_FALSE(search.searchAyahResults().empty());
    std::vector<std::pair<int, QString>> found;
    for (const AyahModel& a : search.searchAyahResults())
        found.emplace_back(a.number, a.ayaTextEmlaey);
    reader.reset();
    std::vector<std::pair<int, QString>> after;
    for (const AyahModel& a : search.searchAyahResults())
        after.emplace_back(a.number, a.ayaTextEmlaey);
    EXPECT_EQ(after, found);
}

TEST_F(QuranSearchTest, BlankOrMarkOnlyQueriesFindNothing)
{
    QSignalSpy changed(&m_search, &QuranSearch::resultsChanged);
    m_search.runSearch(QStringLiteral("رحمة"));
    ASSERT_FALSE(m_search.searchAyahResults().empty());
    m_search.runSearch(QStringLiteral("  \n "));
    EXPECT_TRUE(m_search.searchAyahResults().empty());
    EXPECT_TRUE(m_search.searchSurahResults().empty());
    m_search.runSearch(QStringLiteral("\u064E\u0651"));
    EXPECT_TRUE(m_search.searchAyahResults().empty());
    EXPECT_EQ(changed.count(), 3);
}

} // namespace
} // namespace mushafcore
