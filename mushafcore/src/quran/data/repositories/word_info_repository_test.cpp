/*
 * Tests the word-info repository, and the controller on top of it, against an in-memory content
 * source and reader box. Each test installs JSON under a prefix, runs the coroutines to their end
 * with wait, and checks the words found, the cache, the number of reads, the log lines or the
 * notifications. The source and the box are set globally for the length of one test, so the
 * fixture has to take them back afterwards.
 */
#include "mushafcore/word_info_repository.h"

#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/word_info_ctrl.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "tests/fake_pack_content.h"
#include "mushafcore/testing/word_info_reset.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::wait;

class WordInfoRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuranContent::setSource(&m_content);
        ReaderBox::setCurrent(&m_box);
    }
    // The globals point at members of this fixture and must be cleared before those are destroyed.
    // The pack is a shared instance, so a control left on it would leak into the next test.
    void TearDown() override
    {
        WordMeaningPack::instance().downloadControl = nullptr;
        QuranContent::setSource(nullptr);
        ReaderBox::setCurrent(nullptr);
    }
    // Makes the prefix available and stores one file under it, for example word/meaning/7.json.
    // Installing the same surah again replaces its bytes but does not touch what a repository has
    // cached.
    void install(const QString& prefix, int surah, const QByteArray& json)
    {
        m_content.prefixes.insert(prefix);
        m_content.files.insert(prefix + QLatin1Char('/') + QString::number(surah) + QStringLiteral(".json"), json);
    }

    test::FakePackContent m_content;
    MemoryReaderBox m_box;
};

// Pins one row per kind, in tab order. The tajweed row has an empty file name because that kind
// has no word file.
TEST_F(WordInfoRepositoryTest, KindsHaveTheirFilesAndTabTitles)
{
    struct Row {
        WordInfoKind kind;
        const char* name;
        const char* surah2File;
        const char* arabic;
        const char* english;
    };
    const Row rows[] = {
        {WordInfoKind::meaning, "meaning", "word/meaning/2.json", "المعنى", "Meaning"},
        {WordInfoKind::recitations, "recitations", "word/info/qeraat/2.json", "القراءات", "Qira'at"},
        {WordInfoKind::tasreef, "tasreef", "word/info/tasreef/2.json", "التصريف", "Morphology"},
        {WordInfoKind::eerab, "eerab", "word/info/eerab/2.json", "الإعراب", "I'rab"},
        {WordInfoKind::tajweed, "tajweed", "", "تجويد", "Tajweed"},
    };
    // An assert and not an expect, because the loop below uses the same index for both lists.
    ASSERT_EQ(std::size(rows), kWordInfoKinds.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kWordInfoKinds[i], row.kind) << "tab order";
        EXPECT_EQ(wordInfoKindName(row.kind), QLatin1String(row.name));
        EXPECT_EQ(wordInfoContentId(row.kind, 2), QLatin1String(row.surah2File));
        EXPECT_EQ(wordInfoKindLabel(row.kind, QStringLiteral("ar")), QString::fromUtf8(row.arabic));
        EXPECT_EQ(wordInfoKindLabel(row.kind, QStringLiteral("en")), QString::fromUtf8(row.english));
    }
    WordInfoRepository repository;
    EXPECT_THROW(repository.isKindAvailable(WordInfoKind::tajweed), std::logic_error);
}

TEST_F(WordInfoRepositoryTest, ReadsWordFilesByTheirRules)
{
    // Written by hand from the file format, one quirk per entry.
    install(QStringLiteral("word/info/qeraat"), 2, R"([
        "not an ayah",
        {"aya_number": 0, "words": [{"word_number": 1, "word": "skipped"}]},
        {"words": [{"word_number": 1, "word": "no number"}]},
        {"aya_number": 5, "words": [{"word_number": 1, "word": "replaced"}]},
        {"aya_number": "5", "words": [
            7,
            {"word_number": 1.9, "word": "أولئك", "content": "وقرئ", "has_khilaf": true},
            {"word_number": "2", "word": 12, "content": {"a": 1}, "has_khilaf": "true"},
            {"word_number": "two", "word": "bad number", "has_khilaf": "yes"},
            {"word_number": 3, "has_khilaf": "TRUE"},
            {"word_number": 3, "word": "second three"}
        ]},
        {"aya_number": 6}
    ])");
    WordInfoRepository repository;
    // Each call goes through getWordInfo, but only the first one for surah 2 should reach the
    // source; the read count at the end checks that.
    const auto at = [&](int ayah, int word) {
        return wait(repository.getWordInfo(WordInfoKind::recitations, WordRef{2, ayah, word}));
    };
    // The second object for ayah 5 has its number as text and still replaces the first, so
    // "replaced" is gone. In it, 7 is skipped for not being an object, and word number 1.9 is cut
    // to 1.
    const auto first = at(5, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (QiraatWordInfo{1, QStringLiteral("أولئك"), QStringLiteral("وقرئ"), true}));
    const auto second = at(5, 2);
    ASSERT_TRUE(second.has_value());
    // Here each value has another type than usual: "2" becomes 2, the number 12 becomes the text
    // "12", the object becomes compact JSON, and the text "true" sets the flag.
    EXPECT_EQ(*second, (QiraatWordInfo{2, QStringLiteral("12"), QStringLiteral("{\"a\":1}"), true}));
    const auto third = at(5, 3);
    ASSERT_TRUE(third.has_value());
    // "TRUE" in capitals leaves the flag false, and the missing texts are empty. The later entry
    // "second three" stays in the list but is not the one found.
    EXPECT_EQ(*third, (QiraatWordInfo{3, QString(), QString(), false})) << "the first of two equal numbers";
    // The word with an unreadable number has number 0 and is never found by a real word.
    const auto zero = at(5, 0);
    // "two" is no decimal integer, so the word is stored under 0, and "yes" does not set its flag.
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->word, QStringLiteral("bad number"));
    EXPECT_FALSE(zero->hasKhilaf);
    // Two entries would land here: the one numbered 0 and the one with no aya_number at all.
    EXPECT_FALSE(at(0, 1).has_value()) << "ayah 0 is skipped";
    EXPECT_FALSE(at(6, 1).has_value()) << "an ayah without words";
    EXPECT_FALSE(at(5, 4).has_value());
    EXPECT_FALSE(wait(repository.getWordInfo(WordInfoKind::recitations, WordRef{3, 1, 1}))) << "no file";
    EXPECT_TRUE(repository.getRecitationWordInfoSync(WordRef{2, 5, 1}).has_value()) << "loaded once, cached";
    EXPECT_EQ(m_content.reads.value(QStringLiteral("word/info/qeraat/2.json")), 1);
}

// A file that gives no surah must leave nothing in the cache, whether or not the failure is
// logged.
TEST_F(WordInfoRepositoryTest, UnusableFilesAreNotCachedAndAreReadAgain)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // False for the top level object: it parses as JSON, and a wrong shape is passed over
        // without a log line.
        bool logged;
    };
    const Case cases[] = {
        {"top level object", R"({"aya_number": 1})", false},
        {"bad JSON", R"([{"aya_number": 1,)", true},
        {"bad UTF-8", QByteArray("[{\"aya_number\": 1, \"words\": [{\"word\": \"\xC3\x28\"}]}]"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content source lives for the whole test, so its counter has to start afresh for each
        // case.
        m_content.reads.clear();
        install(QStringLiteral("word/meaning"), 7, c.bytes);
        WordInfoRepository repository;
        zorva::test::LogCapture log;
        EXPECT_FALSE(wait(repository.getWordInfo(WordInfoKind::meaning, WordRef{7, 1, 1})));
        // The same request again: without a cache entry it must go back to the source, which gives
        // the 2 reads below and, for the logged cases, 2 lines.
        EXPECT_FALSE(wait(repository.getWordInfo(WordInfoKind::meaning, WordRef{7, 1, 1})));
        EXPECT_EQ(m_content.reads.value(QStringLiteral("word/meaning/7.json")), 2);
        const QStringList lines = log.linesStartingWith(QStringLiteral("[WordInfoRepository] WordInfoRepository: word/meaning/7.json is not valid JSON — "));
        EXPECT_EQ(lines.size(), c.logged ? 2 : 0) << log.lines().join(u'\n').toStdString();
    }
}

// A wrong type for "words" is thrown to the caller, both from a lookup and from a prewarm, and
// counts as no load.
TEST_F(WordInfoRepositoryTest, WordsThatAreNotAListFailTheLoadAndThePrewarm)
{
    // Any "words" present that is not a list fails the whole file; only a missing one means no words.
    // A failed file is not kept: the same controller reads each new one.
    WordInfoCtrl ctrl;
    // One text for each JSON type other than a list: object, null, number, string and boolean.
    for (const char* words : {R"({"word_number": 1})", "null", "3", R"("none")", "true"}) {
        install(QStringLiteral("word/info/qeraat"), 4,
                QStringLiteral(R"([{"aya_number": 2, "words": []}, {"aya_number": 1, "words": %1}])")
                    .arg(QString::fromLatin1(words))
                    .toUtf8());
        // Asks for ayah 2, whose own list is fine and comes first in the file: the bad ayah 1
        // after it still fails the whole load.
        EXPECT_THROW(wait(ctrl.getWordInfo(WordInfoKind::recitations, WordRef{4, 2, 1})), WordInfoTypeError) << words;
        EXPECT_THROW(wait(ctrl.prewarmRecitationsSurahs({4})), WordInfoTypeError) << words;
        EXPECT_FALSE(ctrl.repository().isCached(WordInfoKind::recitations, 4)) << words;
        EXPECT_EQ(ctrl.recitationsRevision(), 0) << words;
    }
    // Mended on disk, the next prewarm loads it.
    install(QStringLiteral("word/info/qeraat"), 4, R"([{"aya_number": 1, "words": [{"word_number": 1, "has_khilaf": true}]}])");
    // Works only if the failed prewarms above left no mark in m_prewarming, since a marked surah
    // would be passed over.
    wait(ctrl.prewarmRecitationsSurahs({4}));
    EXPECT_EQ(ctrl.recitationsRevision(), 1);
    ASSERT_TRUE(ctrl.getRecitationsInfoSync(WordRef{4, 1, 1}).has_value());
    EXPECT_TRUE(ctrl.getRecitationsInfoSync(WordRef{4, 1, 1})->hasKhilaf);
}

// Walks the kinds on offer from nothing installed to everything installed and back to no source.
TEST_F(WordInfoRepositoryTest, KindsOnOfferFollowTheInstalledPacks)
{
    WordInfoCtrl ctrl;
    EXPECT_TRUE(ctrl.availableKinds().empty());
    // With nothing available the default is still a real kind, recitations, and not an empty
    // answer.
    EXPECT_EQ(ctrl.defaultKind(), WordInfoKind::recitations);
    EXPECT_TRUE(ctrl.shownKinds().empty());

    m_content.prefixes.insert(QStringLiteral("word/info/tasreef"));
    EXPECT_EQ(ctrl.defaultKind(), WordInfoKind::tasreef);

    // A download control brings the meaning tab into view before its pack is installed: it is
    // shown, yet not available.
    WordMeaningPack::instance().downloadControl = [](QWidget*) { return nullptr; };
    EXPECT_EQ(ctrl.shownKinds(), (std::vector{WordInfoKind::meaning, WordInfoKind::tasreef}));
    EXPECT_EQ(ctrl.availableKinds(), (std::vector{WordInfoKind::tasreef}));

    m_content.prefixes.insert(QStringLiteral("word/meaning"));
    m_content.prefixes.insert(QStringLiteral("word/info/qeraat"));
    // Tajweed is offered through this callback and not through an installed prefix, as the
    // repository throws when asked for it.
    ctrl.tajweedAvailable = [] { return true; };
    EXPECT_EQ(ctrl.defaultKind(), WordInfoKind::meaning);
    EXPECT_EQ(ctrl.availableKinds(), (std::vector{WordInfoKind::meaning, WordInfoKind::recitations,
                                                  WordInfoKind::tasreef, WordInfoKind::tajweed}));
    // The empty default source offers nothing, whatever is configured.
    QuranContent::setSource(nullptr);
    ctrl.tajweedAvailable = nullptr;
    EXPECT_TRUE(ctrl.availableKinds().empty());
}

TEST_F(WordInfoRepositoryTest, TheTenRecitationsSwitchIsStored)
{
    // Stored before the controller exists, so the first check shows that the value is taken from
    // the box.
    m_box.put(QStringLiteral("isTenRecitations"), 1);
    WordInfoCtrl ctrl;
    EXPECT_TRUE(ctrl.isTenRecitations());
    QStringList heard;
    QObject::connect(&ctrl, &WordInfoCtrl::notified, [&](const QStringList& ids) { heard += ids; });
    ctrl.setTabIndex(0);
    // Tab 0 turns the switch off, and it is stored as a number, like the 1 put in above.
    EXPECT_EQ(m_box.get(QStringLiteral("isTenRecitations")), nlohmann::ordered_json(0));
    EXPECT_EQ(heard, QStringList{QStringLiteral("word_info_data")});
    heard.clear();
    ctrl.setTabIndex(0);
    EXPECT_TRUE(heard.isEmpty()) << "an unchanged index does nothing";
}

TEST_F(WordInfoRepositoryTest, PrewarmOfCachedSurahsDoesNothing)
{
    install(QStringLiteral("word/info/qeraat"), 2, R"([{"aya_number": 1, "words": [{"word_number": 1}]}])");
    install(QStringLiteral("word/info/qeraat"), 3, R"([{"aya_number": 1, "words": [{"word_number": 1}]}])");
    WordInfoCtrl ctrl;
    zorva::test::LogCapture log;
    // The surahs are given out of order and are logged in ascending order. Two surahs loaded in
    // one call raise the revision once, not twice.
    wait(ctrl.prewarmRecitationsSurahs({3, 2}));
    EXPECT_EQ(ctrl.recitationsRevision(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[WordInfoCtrl] Prewarming recitations for surahs: {2, 3}")).size(), 1);
    QStringList heard;
    QObject::connect(&ctrl, &WordInfoCtrl::notified, [&](const QStringList& ids) { heard += ids; });
    // Drops the lines of the first prewarm, so the last check sees only what the second one logs.
    log.clear();
    wait(ctrl.prewarmRecitationsSurahs({2, 3}));
    EXPECT_EQ(ctrl.recitationsRevision(), 1);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("[WordInfoCtrl]")).isEmpty());
}

TEST_F(WordInfoRepositoryTest, MeaningPackChangesEmptyOnlyTheMeaningCache)
{
    install(QStringLiteral("word/meaning"), 1, R"([{"aya_number": 1, "words": [{"word_number": 1, "content": "old"}]}])");
    install(QStringLiteral("word/info/eerab"), 1, R"([{"aya_number": 1, "words": [{"word_number": 1}]}])");
    // This test uses the shared controller, because the pack's contentChanged has to reach it. It
    // is reset before and after, so no cached surah passes between tests.
    test::WordInfoCtrlReset::reset();
    WordInfoCtrl& ctrl = WordInfoCtrl::instance();
    wait(ctrl.getWordInfo(WordInfoKind::meaning, WordRef{1, 1, 1}));
    // Loaded only so that there is a second kind in the cache, which must survive the change of
    // the meaning pack.
    wait(ctrl.getWordInfo(WordInfoKind::eerab, WordRef{1, 1, 1}));
    QStringList heard;
    QObject::connect(&ctrl, &WordInfoCtrl::notified, [&](const QStringList& ids) { heard += ids; });
    install(QStringLiteral("word/meaning"), 1, R"([{"aya_number": 1, "words": [{"word_number": 1, "content": "new"}]}])");
    WordMeaningPack::instance().contentChanged();
    EXPECT_EQ(heard, (QStringList{QStringLiteral("word_info_kind"), QStringLiteral("word_info_download"),
                                  QStringLiteral("word_info_data")}));
    EXPECT_FALSE(ctrl.repository().isCached(WordInfoKind::meaning, 1));
    EXPECT_TRUE(ctrl.repository().isCached(WordInfoKind::eerab, 1));
    // The new text proves a second read: replacing the file alone would still have given "old"
    // from the cache.
    EXPECT_EQ(wait(ctrl.getWordInfo(WordInfoKind::meaning, WordRef{1, 1, 1}))->content, QStringLiteral("new"));
    test::WordInfoCtrlReset::reset();
}

} // namespace
} // namespace mushafcore
