// The occasions of revelation: the report parser and the loading of the pack file.
#include "features/asbab/asbab_service.h"

#include "support/gzip_bytes.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace asbab_service_test {

// The braces fill AsbabRun in field order: grade, quran, strong, text. Reordering the fields would
// still compile here but change what these helpers mean.
AsbabRun plain(const QString& text) { return {false, false, false, text}; }
AsbabRun quote(const QString& text) { return {false, true, false, text}; }
AsbabRun bold(const QString& text) { return {false, false, true, text}; }
AsbabRun boldGrade(const QString& text) { return {true, false, true, text}; }
AsbabRun grade(const QString& text) { return {true, false, false, text}; }

// The name is printed with a failure, so it states the rule that the case proves.
struct ParseCase {
    const char* name;
    QString html;
    QList<AsbabParagraph> expected;
};

// Compares whole nested lists, so an extra empty run or paragraph fails as well. Traced for the
// grade inside bold: "a" is emitted with strong set, the span adds grade for "b", and its end
// clears grade but not strong, so "c" is bold again. In "a < b" the tag pattern finds no closing
// bracket, and the text stays one run.
TEST(ParseAsbabHtmlTest, RunsAndParagraphs)
{
    const ParseCase cases[] = {
        {"plain text is one run", u"alpha beta"_qs, {{plain(u"alpha beta"_qs)}}},
        {"a line break splits two words into two paragraphs", u"alpha<br>beta"_qs,
         {{plain(u"alpha"_qs)}, {plain(u"beta"_qs)}}},
        {"an upper-case self-closing break also splits", u"alpha<BR />beta"_qs,
         {{plain(u"alpha"_qs)}, {plain(u"beta"_qs)}}},
        {"a book-ayah span is a quotation up to its end", u"<span class=\"book-ayah\">x</span> y"_qs,
         {{quote(u"x"_qs), plain(u" y"_qs)}}},
        {"a grade inside bold keeps the bold", u"<strong>a<span class=\"grade\">b</span>c</strong>"_qs,
         {{bold(u"a"_qs), boldGrade(u"b"_qs), bold(u"c"_qs)}}},
        {"a class naming both is a quotation only", u"<span class=\"grade book-ayah\">q</span>"_qs,
         {{quote(u"q"_qs)}}},
        {"a paragraph of grading runs", u"text<br><span class='grade'>sound</span><span class='grade'> chain</span>"_qs,
         {{plain(u"text"_qs)}, {grade(u"sound"_qs), grade(u" chain"_qs)}}},
        {"carriage returns and line feeds go, spaces stay", u"al\r\npha <b>beta</b>\n"_qs,
         {{plain(u"alpha "_qs), plain(u"beta"_qs)}}},
        {"only line breaks give no paragraph", u"<br><br/>\r\n<BR>"_qs, {}},
        {"blank paragraphs are dropped, the rest keep their order", u"a<br>   <br>b"_qs,
         {{plain(u"a"_qs)}, {plain(u"b"_qs)}}},
        {"a strong tag with attributes is not bold", u"<strong class=\"x\">a</strong>"_qs, {{plain(u"a"_qs)}}},
        {"character references stay as written", u"a &amp; b"_qs, {{plain(u"a &amp; b"_qs)}}},
        {"a lone angle bracket is text", u"a < b"_qs, {{plain(u"a < b"_qs)}}},
    };
    for (const ParseCase& c : cases) {
        // All cases run in one test; the trace tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseAsbabHtml(c.html), c.expected);
    }
}

// Takes a C string, so the document ends at the first zero byte.
QByteArray asbabDocument(const char* json)
{
    return test::gzipBytes(QByteArray(json));
}

// A fresh pack root and a fresh service for each test, so no map is kept from one test to the
// next.
class AsbabServiceTest : public ::testing::Test {
protected:
    test::SignedPackRoot packs;
    AsbabService service;

    // Installs any bytes as the book, valid or not, under the content id that the service reads.
    bool install(const QByteArray& file)
    {
        return packs.install(u"quran.asbab"_qs, {u"quran"_qs},
                             {{QString::fromLatin1(AsbabService::kContentId), file}});
    }
    // The message of the failed load, or an empty string when the load succeeds. An exception of
    // another type is not caught and fails the test.
    QString failureOf()
    {
        try {
            test::wait(service.load(packs.root()));
        } catch (const AsbabLoadException& error) {
            // Checked on each failure: what() is the message with the class name in front.
            EXPECT_EQ(QString::fromUtf8(error.what()), u"AsbabLoadException: "_qs + error.message());
            return error.message();
        }
        return {};
    }
};

// Ten elements go in and four come out. The others fall out for a blank text, a surah given as
// text, a text that is a number, an ayah beyond int, a missing ayah, and an element that is an
// array.
TEST_F(AsbabServiceTest, SortsEachSurahByAyahKeepingFileOrderAndSkipsBadElements)
{
    ASSERT_TRUE(install(asbabDocument(R"([
        {"sura": 2, "aya": 5, "text": "first of five"},
        {"sura": 2, "aya": 2, "text": "two"},
        {"sura": 2, "aya": 5.9, "text": "second of five"},
        {"sura": 3, "aya": 1, "text": "  \n "},
        {"sura": "3", "aya": 1, "text": "surah as text"},
        {"sura": 3, "aya": 1, "text": 7},
        {"sura": 3, "aya": 1e300, "text": "too far"},
        {"sura": 3, "text": "no ayah"},
        [3, 1, "not an object"],
        {"sura": 4.2, "aya": 7, "text": " padded ", "extra": true}
    ])")));
    const std::shared_ptr<const AsbabBySurah> loaded = test::wait(service.load(packs.root()));
    ASSERT_NE(loaded, nullptr);
    // 5.9 and 4.2 are truncated to 5 and 4, and " padded " keeps its spaces. Surah 3 has no entry
    // at all, not an empty list, because the map is touched only after an element has passed each
    // check.
    const AsbabBySurah expected{
        {2, {{2, u"two"_qs}, {5, u"first of five"_qs}, {5, u"second of five"_qs}}},
        {4, {{7, u" padded "_qs}}},
    };
    EXPECT_EQ(*loaded, expected);
}

TEST_F(AsbabServiceTest, ManyNarrationsOfTheSameAyatKeepTheirFileOrder)
{
    // Enough narrations that an unstable sort would reorder ties (a short list is
    // sorted by insertion, which keeps them by chance).
    constexpr int kCount = 48;
    // With 48 reports over 5 ayat, each ayah has nine or ten ties.
    constexpr int kAyat = 5;
    // Scatters the ayat so that the file is not sorted already: indexes 0 to 4 give ayahs 5, 2, 4,
    // 1, 3, and index 5 starts again at 5.
    const auto ayahOf = [](int index) { return kAyat - (index * 3) % kAyat; };
    QByteArray json("[");
    for (int index = 0; index < kCount; ++index)
        json += QStringLiteral("%1{\"sura\": 9, \"aya\": %2, \"text\": \"n%3\"}")
                    .arg(index ? u","_qs : QString())
                    .arg(ayahOf(index))
                    .arg(index)
                    .toUtf8();
    json += ']';
    ASSERT_TRUE(install(test::gzipBytes(json)));
    // Ayah by ayah, each ayah's narrations in the order the file gives them.
    QList<AsbabNarration> expected;
    // Built without sorting, by one pass over the indexes for each ayah, so the expectation does
    // not lean on the algorithm under test. Ayah 1 gets n3, n8, n13 and so on.
    for (int ayah = 1; ayah <= kAyat; ++ayah)
        for (int index = 0; index < kCount; ++index)
            if (ayahOf(index) == ayah)
                expected.append({ayah, u"n"_qs + QString::number(index)});
    const std::shared_ptr<const AsbabBySurah> loaded = test::wait(service.load(packs.root()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value(9), expected);
}

TEST_F(AsbabServiceTest, FailuresNameTheFileAndKeepNothing)
{
    // No pack is installed yet, so the root has no bytes to give.
    EXPECT_EQ(failureOf(), u"quran/asbab.json.gz is not installed"_qs);

    // Stops at gunzip, before any JSON is read.
    ASSERT_TRUE(install(QByteArray("not gzip")));
    EXPECT_TRUE(failureOf().startsWith(u"quran/asbab.json.gz is not the book: "_qs));
    // Removed after each case, so the next one installs into an empty root.
    ASSERT_TRUE(packs.uninstall(u"quran.asbab"_qs));

    // A whole gzip stream whose JSON breaks off, which is the parser's error rather than the
    // unpacker's.
    ASSERT_TRUE(install(asbabDocument("[{\"sura\": 1,")));
    EXPECT_TRUE(failureOf().startsWith(u"quran/asbab.json.gz is not the book: "_qs));
    ASSERT_TRUE(packs.uninstall(u"quran.asbab"_qs));

    // The byte 0xff cannot occur in UTF-8, so the document is refused as a whole instead of the
    // one element being skipped.
    ASSERT_TRUE(install(test::gzipBytes(QByteArray("[{\"sura\": 1, \"aya\": 1, \"text\": \"\xff\"}]"))));
    EXPECT_TRUE(failureOf().startsWith(u"quran/asbab.json.gz is not the book: "_qs));
    ASSERT_TRUE(packs.uninstall(u"quran.asbab"_qs));

    // Valid JSON with the right fields, but an object at the top, so it gets the message about the
    // list.
    ASSERT_TRUE(install(asbabDocument(R"({"sura": 1, "aya": 1, "text": "x"})")));
    EXPECT_EQ(failureOf(), u"quran/asbab.json.gz is not a list"_qs);
    ASSERT_TRUE(packs.uninstall(u"quran.asbab"_qs));

    // Nothing was kept: the next load reads the file that is there now, and keeps it.
    ASSERT_TRUE(install(asbabDocument(R"([{"sura": 1, "aya": 1, "text": "x"}])")));
    const auto loaded = test::wait(service.load(packs.root()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value(1).size(), 1);
    ASSERT_TRUE(packs.uninstall(u"quran.asbab"_qs));
    // With the pack gone a new read would throw. Comparing the pointers shows that the very map
    // loaded before is returned.
    EXPECT_EQ(test::wait(service.load(packs.root())), loaded);
}

} // namespace asbab_service_test
} // namespace zorva
