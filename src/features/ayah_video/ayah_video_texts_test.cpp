/*
 * Checks AyahVideoTexts against an in-memory source: cleaning and lookup, one shared read per
 * kind, and what is kept or retried after missing, damaged or oddly shaped content. The source
 * counts its reads, which shows whether an answer came from the kept table or from a fresh load.
 */
#include "features/ayah_video/ayah_video_texts.h"

#include "support/gzip_bytes.h"
#include "support/log_capture.h"

#include <QCoroTask>
#include <QCoroTimer>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

// A content source that counts its reads and may answer after a turn of the loop.
struct CountingVideoTextsSource {
    QHash<QString, QByteArray> files;
    int reads = 0;

    // The reader captures this source, so the source must outlive the AyahVideoTexts built on it;
    // the tests declare it first.
    AyahVideoTexts::Reader reader()
    {
        return [this](QString id) -> QCoro::Task<std::optional<QByteArray>> {
            ++reads;
            QTimer turn;
            turn.setSingleShot(true);
            // Even a zero timer needs the event loop to turn, so the read suspends and other
            // requests can arrive while it is pending.
            turn.start(0);
            co_await turn;
            if (!files.contains(id))
                co_return std::nullopt;
            co_return files.value(id);
        };
    }
};

std::optional<QString> textOf(AyahVideoTexts& texts, AyahVideoCommentary kind, int surah, int ayah)
{
    return QCoro::waitFor(texts.of(kind, surah, ayah));
}

const QString kEnglishId = AyahVideoTexts::contentIdOf(AyahVideoCommentary::english);
const QString kTafsirId = AyahVideoTexts::contentIdOf(AyahVideoCommentary::muyassar);

} // namespace

TEST(AyahVideoTextsTest, EnglishValuesAreCleanedAndLookedUpUnpadded)
{
    CountingVideoTextsSource source;
    // In 1:1 the footnote goes with its digit, then the tags, and then each run of white space,
    // newline included, becomes one space.
    source.files[kEnglishId] = zorva::test::gzipBytes(R"({
        "1:1": {"t": "First <sup foot_note=\"1\">1</sup>placeholder   <i>word</i>\n here", "f": {}},
        "1:2": "a plain string value",
        "1:3": {"t": "<b> </b>  "},
        "1:4": 5,
        "1:5": {"f": {}}
    })");
    AyahVideoTexts texts(source.reader());
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, 1), u"First placeholder word here"_qs);
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, 2), u"a plain string value"_qs);
    // Four ways to have no text: 3 is empty once cleaned, 4 is a number, 5 has no "t" and 6 has no
    // entry.
    for (int ayah : {3, 4, 5, 6})
        EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, ayah), std::nullopt) << ayah;
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, 10), std::nullopt);
    EXPECT_EQ(source.reads, 1);
}

TEST(AyahVideoTextsTest, OneLoadPerKindUntilReleased)
{
    CountingVideoTextsSource source;
    source.files[kTafsirId] = zorva::test::gzipBytes(R"({"2:5": "tafsir placeholder", "2:6": {"t": "objects are not tafsir"}})");
    AyahVideoTexts texts(source.reader());
    // Both requests start before either is awaited, since a QCoro task runs at once up to its
    // first suspension; the second finds the load still pending, hence one read.
    auto first = texts.of(AyahVideoCommentary::muyassar, 2, 5);
    auto second = texts.of(AyahVideoCommentary::muyassar, 2, 6);
    EXPECT_EQ(QCoro::waitFor(std::move(first)), u"tafsir placeholder"_qs);
    EXPECT_EQ(QCoro::waitFor(std::move(second)), std::nullopt);
    EXPECT_EQ(source.reads, 1);
    // Missing content is remembered as missing too.
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 2, 5), std::nullopt);
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 2, 5), std::nullopt);
    EXPECT_EQ(source.reads, 2);
    // Two reads so far, one per kind; release() forgets the tafsir, so asking for it again makes
    // the third.
    texts.release();
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::muyassar, 2, 5), u"tafsir placeholder"_qs);
    EXPECT_EQ(source.reads, 3);
}

TEST(AyahVideoTextsTest, DamagedFilesAreLoggedAndTriedAgain)
{
    CountingVideoTextsSource source;
    source.files[kEnglishId] = "not gzip at all";
    source.files[kTafsirId] = zorva::test::gzipBytes(R"(["an", "array"])");
    AyahVideoTexts texts(source.reader());
    zorva::test::LogCapture log;
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, 1), std::nullopt);
    EXPECT_EQ(log.linesStartingWith(u"[ayah_video] english could not be read: "_qs).size(), 1);
    source.files[kEnglishId] = zorva::test::gzipBytes(R"({"1:1": {"t": "mended"}})");
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::english, 1, 1), u"mended"_qs);
    // An array is readable, only empty: it is not read again.
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::muyassar, 1, 1), std::nullopt);
    EXPECT_EQ(textOf(texts, AyahVideoCommentary::muyassar, 1, 1), std::nullopt);
    // One read for the damaged english file, one for the mended one and one for the array.
    EXPECT_EQ(source.reads, 3);
    EXPECT_TRUE(log.linesStartingWith(u"[ayah_video] muyassar"_qs).isEmpty());
}
