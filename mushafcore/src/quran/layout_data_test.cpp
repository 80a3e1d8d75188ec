/*
 * Pins how two kinds of page layout are read: the built-in print's list of lines and map of words,
 * and the single-document pack layout used with the font archives. The built-in texts can be
 * decoded whole and passed to build(), or streamed; helper templates run both ways and demand the
 * same store or the same error. The pack tests start from a valid layout, damage it and compare
 * the exact message that parse() throws. The fixture tests read the generated assets themselves.
 */
#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"

#include "base/strict_json.h"

#include "mushafcore/testing/quran_fixture.h"

#include "support/wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

namespace mushafcore {
namespace {

using Json = AssetJson;

QpcV4AyahInfoLine lineFrom(const char* json) { return QpcV4AyahInfoLine::fromJson(Json::parse(json)); }

TEST(QpcV4Layout, LineAndWordValueRules)
{
    // Centring holds when the number, cut to an integer, is 1. So 1.0 counts here and 1.9 counts
    // in the mixed case further down, while 2 and null give false without an error.
    EXPECT_TRUE(lineFrom(R"({"page_number":1,"line_number":2,"line_type":"ayah","is_centered":1.0})").isCentered);
    EXPECT_FALSE(lineFrom(R"({"page_number":1,"line_number":2,"line_type":"ayah","is_centered":2})").isCentered);
    EXPECT_FALSE(lineFrom(R"({"page_number":1,"line_number":2,"line_type":"ayah","is_centered":null})").isCentered);
    // The fraction is dropped, not rounded: 3.9 gives page 3.
    EXPECT_EQ(lineFrom(R"({"page_number":3.9,"line_number":2,"line_type":"ayah"})").pageNumber, 3);

    // The optional numbers are lenient where the required ones are not: " 12 " is trimmed and read
    // as 12, and text without a number leaves the field empty instead of failing the line.
    const QpcV4AyahInfoLine tolerant = lineFrom(
        R"({"page_number":1,"line_number":1,"line_type":"surah_name","surah_number":" 12 ","first_word_id":"x","last_word_id":""})");
    EXPECT_EQ(tolerant.surahNumber, 12);
    EXPECT_EQ(tolerant.firstWordId, std::nullopt);
    EXPECT_EQ(tolerant.lastWordId, std::nullopt);
    EXPECT_EQ(tolerant.lineType, QpcV4LineType::surahName);
    EXPECT_EQ(lineFrom(R"({"page_number":1,"line_number":1,"line_type":"basmallah","first_word_id":7})").firstWordId, 7);
    // The text form carries the type name in front, so it differs from the plain "basmallah" that
    // the JSON uses.
    EXPECT_EQ(QpcV4LineTypeJson::toString(QpcV4LineType::basmallah), QStringLiteral("QpcV4LineType.basmallah"));

    struct Failing {
        const char* json;
        // Null means the text must be refused but the wording is not checked.
        const char* message;
    };
    const Failing failing[] = {
        {R"({"page_number":1,"line_number":1,"line_type":"Ayah"})", "Unsupported line_type: Ayah"},
        {R"({"page_number":1,"line_number":1})", "Unsupported line_type: "},
        {R"({"page_number":1,"line_number":1,"line_type":"ayah","is_centered":"1"})", nullptr},
        {R"({"page_number":"1","line_number":1,"line_type":"ayah"})", nullptr},
    };
    for (const Failing& f : failing) {
        try {
            lineFrom(f.json);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << f.json;
        } catch (const FormatError& error) {
            if (f.message) {
                EXPECT_STREQ(error.what(), f.message);
            }
        }
    }

    // Surah and word may be integers or text holding one, so "2" and "3" become 2 and 3.
    EXPECT_EQ(QpcV4Word::fromJson(Json::parse(R"({"id":5,"surah":"2","ayah":3,"word":"3","text":"ab"})")),
              (QpcV4Word{5, 2, 3, 3, QStringLiteral("ab")}));
    EXPECT_EQ(QpcV4Word::fromJson(Json::parse(R"({"id":5,"surah":2,"ayah":3,"word":3})")).text, QString());
    // A word number of 3.0 is refused although it equals 3: surah, ayah and word take only
    // integers or their text. The id follows another rule: it takes any number and cuts it, so 5.7
    // becomes 5 in the streamed cases below, but it is never optional.
    for (const char* bad : {R"({"id":5,"surah":2,"ayah":3,"word":3.0})", R"({"id":5,"surah":2,"ayah":3})",
                            R"({"id":5,"surah":2,"ayah":"three","word":1})", R"({"surah":2,"ayah":3,"word":1})"}) {
        EXPECT_THROW(QpcV4Word::fromJson(Json::parse(bad)), FormatError) << bad;
    }
}

TEST(QpcV4Layout, StoreSortsLinesAndIndexesWordsByTheirId)
{
    // The lines arrive as 3, 1, 2 with a bare 7 among them. The 7 is skipped and the rest are
    // sorted by line number.
    const Json lines = Json::parse(R"([{"page_number":2,"line_number":3,"line_type":"ayah"},
        7, {"page_number":2,"line_number":1,"line_type":"surah_name"}, {"page_number":2,"line_number":2,"line_type":"basmallah"}])");
    // The word is stored under its own id, 9, and not under the map key "1". The member "x" is not
    // an object, so it is passed over.
    const Json words = Json::parse(R"({"1":{"id":9,"surah":1,"ayah":1,"word":1,"text":"a"},"x":"skip"})");
    const QpcV4AssetsStore store = QpcV4AssetsLoader::build(lines, words);
    ASSERT_EQ(store.lines.value(2).size(), 3u);
    EXPECT_EQ(store.lines.value(2)[0].lineNumber, 1);
    EXPECT_EQ(store.lines.value(2)[2].lineNumber, 3);
    EXPECT_TRUE(store.words.contains(9));
    EXPECT_FALSE(store.words.contains(1));

    try {
        // The words are valid here, so the error can only concern the lines, and its text names
        // the asset at fault.
        QpcV4AssetsLoader::build(Json::object(), words);
        ADD_FAILURE();
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "qpc_v4_ayah_info.json must be a JSON List");
    }
    try {
        QpcV4AssetsLoader::build(lines, Json::array());
        ADD_FAILURE();
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "qpc-v4.json must be a JSON Map");
    }
}

using QpcPages = QMap<int, std::vector<QpcV4AyahInfoLine>>;
using QpcWords = QHash<int, QpcV4Word>;

// What a reading of a text gave: its half of the store, or the error it named.
template <typename Half>
using QpcReading = std::variant<Half, std::string>;

// Checks which alternative is held before reading it, since std::get on the wrong one would throw.
// A reading that holds a store gives the marker "(read)", so every failure message has something
// to print.
template <typename Half>
std::string qpcReadingError(const QpcReading<Half>& reading)
{
    return std::holds_alternative<std::string>(reading) ? std::get<std::string>(reading) : std::string("(read)");
}

// The whole document decoded, then read as the store is built from it.
template <typename Half>
QpcReading<Half> qpcWholeReading(const std::string& text)
{
    std::string error;
    const std::optional<Json> document = zorva::decodeStrictJson<Json>(text, &error);
    // The prefix must be the same as in the streamed reading below, because the two error texts
    // are compared whole.
    if (!document)
        return "Invalid JSON: " + error;
    try {
        // The half not asked for gets an empty document of the right kind, so build() can only
        // fail over the text being read.
        if constexpr (std::is_same_v<Half, QpcPages>)
            return QpcV4AssetsLoader::build(*document, Json::object()).lines;
        else
            return QpcV4AssetsLoader::build(Json::array(), *document).words;
    } catch (const FormatError& failure) {
        return std::string(failure.what());
    }
}

// Reads one half straight from the text. An empty result means the text is not valid JSON, with
// the reason in error; a FormatError means that valid JSON broke a layout rule. Both end as plain
// text, so this reading equals the whole-document one only when the wording matches too.
template <typename Half>
QpcReading<Half> qpcStreamedReading(const std::string& text)
{
    std::string error;
    try {
        std::optional<Half> half;
        if constexpr (std::is_same_v<Half, QpcPages>)
            half = QpcV4AssetsLoader::streamLines(text, &error);
        else
            half = QpcV4AssetsLoader::streamWords(text, &error);
        if (!half)
            return "Invalid JSON: " + error;
        return *half;
    } catch (const FormatError& failure) {
        return std::string(failure.what());
    }
}

// Lists nested in one another: 3 levels give "[[[]]]".
std::string qpcDeepText(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct QpcHostileText {
    const char* name;
    std::string text;
    // A part of the error both readings must name; empty when they must read.
    const char* error;
};

// The array reference lets the compiler work out the number of cases, so callers name only the
// half to read.
template <typename Half, std::size_t count>
void qpcExpectReadingsAgree(const QpcHostileText (&cases)[count])
{
    for (const QpcHostileText& c : cases) {
        // Adds the case name to every failure raised in this pass of the loop.
        SCOPED_TRACE(c.name);
        const QpcReading<Half> whole = qpcWholeReading<Half>(c.text);
        const QpcReading<Half> streamed = qpcStreamedReading<Half>(c.text);
        // Comparing the variants covers both outcomes: stores compare by content, errors by text,
        // and a store never equals an error.
        EXPECT_TRUE(whole == streamed) << qpcReadingError(whole) << " / " << qpcReadingError(streamed);
        // Agreement alone would also pass if both readings were wrong in the same way, so the
        // streamed result is checked against the expectation written in the case.
        if (*c.error)
            EXPECT_NE(qpcReadingError(streamed).find(c.error), std::string::npos) << qpcReadingError(streamed);
        else
            EXPECT_TRUE(std::holds_alternative<Half>(streamed)) << qpcReadingError(streamed);
    }
}

// Documents of every wrong kind the layout files could arrive as: the streamed
// reading gives the same store or the same error as the whole document's, and
// that error (or a store) as worked out by hand from the reading rules.
TEST(QpcV4Layout, StreamedAndWholeDocumentReadingsAgreeOnHostileTexts)
{
    using Case = QpcHostileText;
    // The smallest valid line. The nesting cases cut off its closing brace, add a member "x" and
    // close it again.
    const std::string line = R"({"page_number":1,"line_number":1,"line_type":"ayah"})";
    // The mixed case is read again below by its position, 2, so new cases must not go before it.
    // For the nesting cases, the outer list and the line object take two levels: 254 more reach
    // 256 and pass, 255 more make 257 and fail. The NUL text is built with an explicit length,
    // because a plain literal would end at the NUL. A syntax error wins over a bad line that comes
    // before it, so streaming may not report the bad line until the whole text has been read.
    const Case lineCases[] = {
        {"an object", R"({"a":[1]})", "qpc_v4_ayah_info.json must be a JSON List"},
        {"a number", "5", "qpc_v4_ayah_info.json must be a JSON List"},
        {"elements of other kinds among lines",
         R"([7,"x",null,[{"page_number":9}],{"page_number":2.7,"line_number":1,"line_type":"ayah",)"
         R"("is_centered":1.9,"surah_number":" 4 ","first_word_id":1.5,"last_word_id":null}])",
         ""},
        {"a line number as text", R"([{"page_number":1,"line_number":"2","line_type":"ayah"}])",
         "\"line_number\" must be a number"},
        {"a line type holding a list", R"([{"page_number":1,"line_number":1,"line_type":{"a":[1,"b"]}}])",
         "Unsupported line_type: {\"a\":[1,\"b\"]}"},
        {"no page number", R"([{"line_number":1,"line_type":"ayah"}])", "\"page_number\" must be a number"},
        {"a centring text", R"([{"page_number":1,"line_number":1,"line_type":"ayah","is_centered":"1"}])",
         "\"is_centered\" must be a number"},
        {"the first of two bad lines", R"([{"page_number":1,"line_number":1,"line_type":"x"},)"
                                        R"({"page_number":1,"line_number":1,"line_type":"y"}])",
         "Unsupported line_type: x"},
        {"a bad line before a syntax error", R"([{"page_number":1,"line_number":1,"line_type":"x"},])",
         "Invalid JSON: "},
        {"a wrong top level before a syntax error", R"({"a":1,})", "Invalid JSON: "},
        {"a line nested to the limit", "[" + line.substr(0, line.size() - 1) + ",\"x\":" + qpcDeepText(254) + "}]", ""},
        {"a line nested past the limit", "[" + line.substr(0, line.size() - 1) + ",\"x\":" + qpcDeepText(255) + "}]",
         "nested deeper than 256 levels"},
        {"a byte-order mark", "\xEF\xBB\xBF[" + line + "]", "a byte-order mark before the document"},
        {"a NUL byte", std::string("[]\0", 3), "a NUL byte at offset 2"},
        {"text after the list", "[" + line + "] []", "expected end of input"},
        {"a page number past a double", R"([{"page_number":1e400,"line_number":1,"line_type":"ayah"}])",
         "number overflow"},
    };
    qpcExpectReadingsAgree<QpcPages>(lineCases);
    // The lines read, as the rules give them by hand.
    const QpcReading<QpcPages> mixed = qpcStreamedReading<QpcPages>(lineCases[2].text);
    ASSERT_TRUE(std::holds_alternative<QpcPages>(mixed));
    // From the mixed case: page 2.7 is cut to 2, centring 1.9 is cut to 1 and so true, and " 4 "
    // gives surah 4. The first word id of 1.5 and the null last word id both leave their fields
    // empty. The list inside the list is not searched, so its page 9 does not appear.
    QpcV4AyahInfoLine expected;
    expected.pageNumber = 2;
    expected.lineNumber = 1;
    expected.isCentered = true;
    expected.surahNumber = 4;
    EXPECT_TRUE(std::get<QpcPages>(mixed) == (QpcPages{{2, {expected}}}));

    const std::string word = R"({"id":1,"surah":1,"ayah":1,"word":1,"text":"w"})";
    // Cases 2, 8, 9, 10 and 11 are read again below by position, so a case inserted before them
    // shifts those numbers. When two words are bad, the error is that of the smaller key: "a" is
    // reported although "b" stands first in the text. A streaming reader therefore can't stop at
    // the first bad word it meets.
    const Case wordCases[] = {
        {"a list", "[" + word + "]", "qpc-v4.json must be a JSON Map"},
        {"a text", R"("w")", "qpc-v4.json must be a JSON Map"},
        {"members of other kinds among words",
         R"({"a":{"id":5.7,"surah":"2","ayah":3,"word":"4","text":{"k":[1,"v"]}},"b":[{"id":2}],"c":7,"d":null,)"
         R"("e":{"id":6,"surah":1,"ayah":1,"word":1,"text":null},"f":{"id":7,"surah":1,"ayah":1,"word":1,"text":12}})",
         ""},
        {"a fractional word number", R"({"a":{"id":1,"surah":1,"ayah":1,"word":1.0}})", "\"word\" is not an integer"},
        {"a surah of null", R"({"a":{"id":1,"surah":null,"ayah":1,"word":1}})", "\"surah\" is not an integer"},
        {"no id", R"({"a":{"surah":1,"ayah":1,"word":1}})", "\"id\" must be a number"},
        {"an id as text", R"({"a":{"id":"1","surah":1,"ayah":1,"word":1}})", "\"id\" must be a number"},
        {"the first bad word in key order", R"({"b":{"id":1,"surah":"x","ayah":1,"word":1},)"
                                             R"("a":{"id":2,"surah":1,"ayah":"y","word":1}})",
         "\"ayah\" is not an integer"},
        {"a bad word under a key given again", R"({"a":{"id":1,"surah":"x","ayah":1,"word":1},"a":)" + word + "}", ""},
        {"a word under a key given again as a number", R"({"a":)" + word + R"(,"a":5})", ""},
        {"two words of one id", R"({"b":{"id":1,"surah":1,"ayah":1,"word":1,"text":"b"},)"
                                R"("a":{"id":1,"surah":1,"ayah":1,"word":1,"text":"a"}})",
         ""},
        {"members given twice, nested and not, beside a nested member not read",
         R"({"a":{"id":[1],"id":3,"surah":1,"ayah":1,"word":1,"location":{"x":[{"id":9}]},"text":{"k":1},)"
         R"("text":["t",{"u":null}]}})",
         ""},
        {"an id given again as an object", R"({"a":{"id":1,"surah":1,"ayah":1,"word":1,"id":{"n":1}}})",
         "\"id\" must be a number"},
        {"a word nested past the limit", R"({"a":{"id":1,"surah":1,"ayah":1,"word":1,"x":)" + qpcDeepText(255) + "}}",
         "nested deeper than 256 levels"},
        {"a byte-order mark", "\xEF\xBB\xBF{}", "a byte-order mark before the document"},
        {"a NUL byte", std::string("{\"a\":\0}", 7), "a NUL byte at offset 5"},
        {"text after the map", R"({"a":)" + word + "}x", "expected end of input"},
        {"an id past a double", R"({"a":{"id":-1e999,"surah":1,"ayah":1,"word":1}})", "number overflow"},
    };
    qpcExpectReadingsAgree<QpcWords>(wordCases);
    // An error comes back as an empty map. The empty map expected of case 9 still means something,
    // because the agreement check above demands that this case reads without an error.
    const auto wordsOf = [&wordCases](int index) {
        const QpcReading<QpcWords> reading = qpcStreamedReading<QpcWords>(wordCases[index].text);
        return std::holds_alternative<QpcWords>(reading) ? std::get<QpcWords>(reading) : QpcWords();
    };
    // The id 5.7 is cut to 5, and "2" and "4" are read as numbers. A text that is not a string is
    // kept as compact JSON, so the object stays {"k":[1,"v"]} and 12 becomes "12", while null
    // gives an empty text. Members b, c and d hold a list, a number and null, so they give no
    // words; the id 2 inside the list is not picked up.
    EXPECT_TRUE(wordsOf(2) == (QpcWords{{5, {5, 2, 3, 4, QStringLiteral(R"({"k":[1,"v"]})")}},
                                        {6, {6, 1, 1, 1, QString()}},
                                        {7, {7, 1, 1, 1, QStringLiteral("12")}}}));
    // The second value under "a" replaces the first, so the bad surah "x" is never reported.
    EXPECT_TRUE(wordsOf(8) == (QpcWords{{1, {1, 1, 1, 1, QStringLiteral("w")}}}));
    // The 5 given later replaces the word, and a number is not a word, so nothing is left.
    EXPECT_TRUE(wordsOf(9).isEmpty());
    // Members are read in key order, so the later key's word keeps the id.
    EXPECT_TRUE(wordsOf(10) == (QpcWords{{1, {1, 1, 1, 1, QStringLiteral("b")}}}));
    // Inside a word the last member of a name wins too: id [1] gives way to 3, and the first text
    // object to the list. The id 9 nested in "location" must not be taken for the word's own.
    EXPECT_TRUE(wordsOf(11) == (QpcWords{{3, {3, 1, 1, 1, QStringLiteral(R"(["t",{"u":null}])")}}}));
}

// Adds only a suite name to the shared fixture.
class QpcV4Generated : public test::ReaderFoldersFixture {};

TEST_F(QpcV4Generated, TheBuiltInPrintHasEveryPageAndWord)
{
    // load() takes no path, so the asset root is set before it runs.
    PackagedAssets::setRoot(test::generatedAssets());
    const auto store = zorva::test::wait(QpcV4AssetsLoader::load());
    // 604 distinct keys with 1 as the first and 604 as the last leave no room for a gap, so no
    // page is missing.
    EXPECT_EQ(store->lines.size(), 604);
    EXPECT_EQ(store->lines.firstKey(), 1);
    EXPECT_EQ(store->lines.lastKey(), 604);
    // Every word that an ayah line names is in the word table, and the lines run 1, 2, 3 ... on each page.
    for (auto it = store->lines.constBegin(); it != store->lines.constEnd(); ++it) {
        for (size_t i = 0; i < it->size(); ++i) {
            const QpcV4AyahInfoLine& line = (*it)[i];
            // The index starts at 0 and line numbers at 1. This also fails on a repeated number,
            // and ASSERT stops at the first bad page.
            ASSERT_EQ(line.lineNumber, static_cast<int>(i) + 1) << "page " << it.key();
            if (line.lineType == QpcV4LineType::ayah) {
                // Looks up the two ends of the line's word range; the ids between them are not
                // checked here.
                ASSERT_TRUE(store->words.contains(*line.firstWordId) && store->words.contains(*line.lastWordId));
            }
        }
    }
    EXPECT_EQ(store->words.value(1).surah, 1);
}

// The built-in print's two texts streamed into the store give the store built
// from their whole documents, field for field.
TEST_F(QpcV4Generated, StreamedTextsGiveTheStoreOfTheWholeDocuments)
{
    // Unpacks the gzip asset and gives its text as UTF-8 bytes, the form that both the decoder and
    // the streaming functions take.
    const auto textOf = [](const QString& asset) {
        return GzipJsonAssetService::decodeGzipBytesToString(PackagedAssets::readFrom(test::generatedAssets(), asset))
            .toUtf8()
            .toStdString();
    };
    const std::string linesText = textOf(QpcV4AssetsLoader::kLinesAsset);
    const std::string wordsText = textOf(QpcV4AssetsLoader::kWordsAsset);
    const std::optional<Json> linesDocument = zorva::decodeStrictJson<Json>(linesText);
    const std::optional<Json> wordsDocument = zorva::decodeStrictJson<Json>(wordsText);
    // Both optionals are dereferenced next, so the test must stop here if either document failed
    // to decode.
    ASSERT_TRUE(linesDocument && wordsDocument);
    const QpcV4AssetsStore whole = QpcV4AssetsLoader::build(*linesDocument, *wordsDocument);
    ASSERT_EQ(whole.lines.size(), 604);
    // Equal counts show that no member was skipped and that no two words share an id, since a
    // repeated id would overwrite a word and leave the store smaller.
    ASSERT_EQ(whole.words.size(), qsizetype(wordsDocument->size()));

    std::string error;
    const std::optional<QpcPages> lines = QpcV4AssetsLoader::streamLines(linesText, &error);
    ASSERT_TRUE(lines) << error;
    const std::optional<QpcWords> words = QpcV4AssetsLoader::streamWords(wordsText, &error);
    ASSERT_TRUE(words) << error;
    // Comparing the keys first means an extra streamed page can't slip through: the loop below
    // visits only the pages of the whole reading.
    ASSERT_EQ(lines->keys(), whole.lines.keys());
    for (auto page = whole.lines.constBegin(); page != whole.lines.constEnd(); ++page)
        ASSERT_TRUE(lines->value(page.key()) == page.value()) << "page " << page.key();
    ASSERT_EQ(words->size(), whole.words.size());
    // A missing id gives back the -1 word, which differs from the stored one, so an absent word
    // fails instead of being compared with a default. With the sizes already equal, this also
    // rules out extra words.
    for (auto it = whole.words.constBegin(); it != whole.words.constEnd(); ++it)
        ASSERT_TRUE(words->value(it.key(), QpcV4Word{-1, -1, -1, -1, QStringLiteral("absent")}) == it.value())
            << "word " << it.key();
}

Json validPackLayout() { return test::packLayoutJson(); }

// Gives the message that parse() throws, or "(valid)" when it throws nothing. Catching
// std::exception and not just FormatError means that errors of other types are compared by their
// text as well.
QString layoutError(const Json& layout)
{
    try {
        Mushaf1405Layout::parse(QByteArray::fromStdString(layout.dump()));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("(valid)");
}

TEST(PackLayout, ValidFileGivesPagesOfAyahsAndWidths)
{
    Json layout = validPackLayout();
    const Mushaf1405Layout parsed = Mushaf1405Layout::parse(QByteArray::fromStdString(layout.dump()));
    ASSERT_EQ(parsed.ayahPages.size(), 6236u);
    EXPECT_EQ(parsed.ayahPages.front(), 1);
    EXPECT_EQ(parsed.ayahPages.back(), 604);
    // ayahPages counts from 0, so index 10 is the eleventh ayah.
    EXPECT_EQ(parsed.ayahPages[10], 2) << "ayah 11 opens page 2 when each page holds 10 or 11 words";
    EXPECT_EQ(parsed.lineEm.size(), 604u);
    EXPECT_FALSE(parsed.markCentres);
    EXPECT_EQ(parsed.store->lines.value(5).front().lineType, QpcV4LineType::surahName) << "sorted by line number";
    EXPECT_TRUE(parsed.store->lines.value(5).front().isCentered);
    EXPECT_EQ(parsed.store->lines.value(5).back().lineEm, 15.0);

    // The version is compared as a number, so 1.0 passes like 1.
    layout["version"] = 1.0;
    Json marks = Json::array();
    for (int i = 0; i < kQuranAyahCount; ++i)
        marks.push_back(Json::array({0.5 * i, 2.0}));
    layout["mark_centres"] = marks;
    const Mushaf1405Layout marked = Mushaf1405Layout::parse(QByteArray::fromStdString(layout.dump()));
    ASSERT_TRUE(marked.markCentres);
    // Entry 4 was written as 0.5 * 4 = 2.0 and 2.0. The pairs keep the order of the ayahs.
    EXPECT_EQ((*marked.markCentres)[4], QPointF(2.0, 2.0));
}

// The messages also fix the order of the checks: a layout with 603 widths and a bad word reports
// the widths, because parse() looks at them first.
TEST(PackLayout, ErrorMessages)
{
    struct Case {
        const char* name;
        // Changes a fresh valid layout in place before it is parsed.
        std::function<void(Json&)> damage;
        const char* message;
    };
    // Several values sit on an edge. Surah 2147484 times 1000 is 2147484000, past the largest int,
    // 2147483647. Ayah 1001 of surah 1 would give key 2001, the same as 2:1. 4294967297 is 2^32 +
    // 1 and would wrap to 1, a valid surah, if narrowed before the check. Moving both lines of
    // page 1 to page 2 leaves 603 pages. Giving word 2 the ayah number 1 joins it to the ayah of
    // word 1, which leaves 6235.
    const Case cases[] = {
        {"version as a string", [](Json& l) { l["version"] = "1"; }, "mushaf layout: version"},
        {"version 2", [](Json& l) { l["version"] = 2; }, "mushaf layout: version"},
        {"top level a list", [](Json& l) { l = Json::array(); }, "mushaf layout: version"},
        {"words not a list", [](Json& l) { l["words"] = Json::object(); }, "mushaf layout: shape"},
        {"marks an object", [](Json& l) { l["mark_centres"] = Json::object(); }, "mushaf layout: shape"},
        {"603 widths", [](Json& l) { l["line_em"].erase(l["line_em"].begin()); }, "mushaf layout: page widths"},
        {"603 widths and a bad word", [](Json& l) { l["line_em"].erase(l["line_em"].begin()); l["words"][0] = 1; },
         "mushaf layout: page widths"},
        {"word 10 an object", [](Json& l) { l["words"][9] = Json::object(); }, "mushaf layout: word 10"},
        {"word of 3", [](Json& l) { l["words"][0] = Json::array({1, 1, 1}); }, "mushaf layout: word 1"},
        // Each ayah is keyed surah × 1000 + ayah: a hostile surah once overflowed it.
        {"surah 0", [](Json& l) { l["words"][0][0] = 0; }, "mushaf layout: word 1"},
        {"surah 115", [](Json& l) { l["words"][4][0] = 115; }, "mushaf layout: word 5"},
        {"a surah whose key overflows", [](Json& l) { l["words"][0][0] = 2147484; }, "mushaf layout: word 1"},
        {"ayah 0", [](Json& l) { l["words"][0][1] = 0; }, "mushaf layout: word 1"},
        {"ayah 287", [](Json& l) { l["words"][0][1] = 287; }, "mushaf layout: word 1"},
        {"ayah 1000 that would share a key", [](Json& l) { l["words"][0][1] = 1001; }, "mushaf layout: word 1"},
        {"a surah past an int", [](Json& l) { l["words"][0][0] = 4294967297LL; }, "type error: integer out of range"},
        {"line of 7", [](Json& l) { l["lines"][0].erase(7); }, "mushaf layout: line"},
        {"line kind 3", [](Json& l) { l["lines"][0][2] = 3; }, "mushaf layout: line kind"},
        {"first word 0", [](Json& l) { l["lines"][0][5] = 0; }, "mushaf layout: word range"},
        {"last word past the end", [](Json& l) { l["lines"][0][6] = 6237; }, "mushaf layout: word range"},
        {"first after last", [](Json& l) { l["lines"][2][5] = 30; l["lines"][2][6] = 20; }, "mushaf layout: word range"},
        {"603 pages", [](Json& l) { l["lines"][0][0] = 2; l["lines"][1][0] = 2; }, "mushaf layout: pages"},
        {"605 pages", [](Json& l) { l["lines"].push_back(Json::array({605, 1, 1, 0, 0, 0, 0, 1.0})); }, "mushaf layout: pages"},
        {"an ayah on no line", [](Json& l) { l["lines"][2][5] = 12; }, "mushaf layout: 1:11 on no line"},
        {"6235 ayat", [](Json& l) { l["words"][1][1] = 1; }, "mushaf layout: ayat"},
        {"6235 marks", [](Json& l) { l["mark_centres"] = Json::array({Json::array({1, 1})}); }, "mushaf layout: marks"},
        {"a mark of one number", [](Json& l) {
             // The list has one pair per ayah, so the count check passes and only the fourth
             // entry, with a single number, can fail.
             Json marks = Json::array();
             for (int i = 0; i < kQuranAyahCount; ++i)
                 marks.push_back(Json::array({1.0, 1.0}));
             marks[3] = Json::array({0.5});
             l["mark_centres"] = marks;
         }, "mushaf layout: mark"},
    };
    for (const Case& c : cases) {
        // A new layout for each case keeps one damage from reaching the next.
        Json layout = validPackLayout();
        c.damage(layout);
        EXPECT_EQ(layoutError(layout), QString::fromUtf8(c.message)) << c.name;
    }
    // The same word ids that fail an ayah line pass on a surah-name or basmalah line.
    Json layout = validPackLayout();
    layout["lines"][1][5] = 0;
    layout["lines"][1][6] = 99999;
    // Field 2 is the line kind, and 2 makes this a basmalah line, so its range from 50 back to 40
    // is not checked.
    layout["lines"][3][2] = 2;
    layout["lines"][3][5] = 50;
    layout["lines"][3][6] = 40;
    EXPECT_EQ(layoutError(layout), QStringLiteral("(valid)"));
    // The version passes here, so the missing lists are the first thing to fail.
    EXPECT_EQ(layoutError(Json{{"version", 1}}), QStringLiteral("mushaf layout: shape"));
}

TEST(PackLayout, WordGapsWidenPagesOnThe1421Print)
{
    Json layout = validPackLayout();
    // Page 37: a line of natural width 15.2 em over words 390..400, which take in the hizb mark on 393.
    layout["lines"].push_back(Json::array({37, 3, 0, 0, 0, 390, 400, 15.2}));
    layout["lines"].push_back(Json::array({38, 3, 0, 1, 0, 390, 400, 15.9}));
    const Mushaf1405Layout parsed = Mushaf1405Layout::parse(QByteArray::fromStdString(layout.dump()));
    const std::vector<double> widened = MushafFontArchive::madinah1421().spacedLineEm(parsed);
    // Words 390 to 400 have 10 gaps between them and the mark adds one: 11 * 0.18 = 1.98, so 15.2
    // em becomes 17.18.
    EXPECT_NEAR(widened[36], 15.2 + 11 * 0.18, 1e-9);
    // If the centred line counted, page 38 would be 15.9 + 1.98 = 17.88 em wide; the bound of
    // 17.38 rules that out.
    EXPECT_LT(widened[37], 15.9 + 11 * 0.18 - 0.5) << "a centred line never widens its page";
    // Page 1's line: 15 + 9 gaps (10 words) * 0.18 = 16.62.
    EXPECT_NEAR(widened[0], 15.0 + 9 * 0.18, 1e-9);
    // This archive has a word gap of 0, so the widths come back as they were.
    EXPECT_EQ(MushafFontArchive::madinah1405().spacedLineEm(parsed), parsed.lineEm);

    // Page 604's lines moved to page 700: still 604 distinct pages, so the file parses.
    layout["lines"][1206][0] = 700;
    // With two lines to a page, page 604 sits at indexes 1206 and 1207. The lines added above for
    // pages 37 and 38 come after them.
    layout["lines"][1207][0] = 700;
    const Mushaf1405Layout outside = Mushaf1405Layout::parse(QByteArray::fromStdString(layout.dump()));
    // Page 700 has no entry among the 604 widths, so widening it must throw instead of writing
    // past the list.
    EXPECT_THROW(MushafFontArchive::madinah1421().spacedLineEm(outside), std::out_of_range);
}

TEST(PackLayout, ArchiveNames)
{
    const MushafFontArchive& a1405 = MushafFontArchive::madinah1405();
    // The page number is padded to three digits in the font path but not in the family name.
    EXPECT_EQ(a1405.fontId(7), QStringLiteral("mushaf/madinah1405/fonts/007.ttf"));
    EXPECT_EQ(a1405.fontFamily(7), QStringLiteral("mushaf1405_p7"));
    EXPECT_EQ(a1405.layoutId(), QStringLiteral("mushaf/madinah1405/layout.json"));
    EXPECT_EQ(MushafFontArchive::madinah1421().packId(), QStringLiteral("mushaf.madinah1421"));
    EXPECT_EQ(MushafFontArchive::madinah1421().hizbMarkWords.size(), 199);
    // Stored names do not follow the enum names: "1421" means madinah1441, the 1421 print is
    // stored as "madinah1421", and "1441" belongs to no print.
    EXPECT_EQ(MushafPrintNames::fromStorage(QStringLiteral("1421")), MushafPrint::madinah1441);
    EXPECT_EQ(MushafPrintNames::fromStorage(QStringLiteral("madinah1421")), MushafPrint::madinah1421);
    EXPECT_EQ(MushafPrintNames::fromStorage(QStringLiteral("1441")), std::nullopt);
    EXPECT_EQ(MushafPrintNames::fromStorage(std::nullopt), std::nullopt);
}

} // namespace
} // namespace mushafcore
