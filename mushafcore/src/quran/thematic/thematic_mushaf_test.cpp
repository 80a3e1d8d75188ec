/*
 * Tests the parsing of the packed thematic file and the ThematicMushaf object that loads and shows
 * it. The parsing tests build JSON in memory, gzip it and compare the outcome or the error
 * message. The others share a fixture with a generated reader and a fake content source, into
 * which a test puts a pack before it loads, switches on, flashes or attaches. Coroutines are run
 * to their end with wait, and timed changes are followed through signal spies.
 */
#include "mushafcore/thematic_mushaf.h"

#include "mushafcore/quran_content.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/generated_reader.h"
#include "tests/fake_pack_content.h"

#include "support/gzip_bytes.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using ThematicJson = nlohmann::ordered_json;
using zorva::test::wait;

// The order counts: blue at index 0 and red at index 6 are what later tests look up.
ThematicJson topics()
{
    ThematicJson list = ThematicJson::array();
    for (const char* id : {"blue", "green", "brown", "yellow", "purple", "orange", "red"})
        list.push_back({{"id", id}, {"covers", std::string("ما يخص ") + id}});
    return list;
}

// Wraps passage rows in an otherwise valid document, so that a test changes only the part it is
// about.
ThematicJson document(ThematicJson passages, ThematicJson topicList = topics())
{
    return {{"version", 1},
            {"source", {{"title", "المصحف الموضوعي"}, {"publisher", "دار"}}},
            {"topics", std::move(topicList)},
            {"passages", std::move(passages)}};
}

QByteArray packed(const ThematicJson& root) { return zorva::test::gzipBytes(QByteArray::fromStdString(root.dump())); }

// Gives the exception's message, or "parsed" when nothing is thrown, so one string comparison
// covers both outcomes. The document is packed first, so unzipping and decoding run too.
std::string parseError(const ThematicJson& root)
{
    try {
        ThematicMushafData::parse(packed(root));
    } catch (const std::exception& error) {
        return error.what();
    }
    return "parsed";
}

TEST(ThematicMushafData, RejectsEachFaultWithItsMessage)
{
    // The cells of a row are surah, first ayah, last ayah, page, topic, shade and title.
    const ThematicJson good = ThematicJson::array({2, 1, 3, 2, "blue", 1, "الم"});
    ThematicJson twiceBlue = topics();
    // Renaming green to blue keeps seven entries, so the count passes and only the duplicate check
    // can refuse the list.
    twiceBlue[1]["id"] = "blue";
    ThematicJson grey = topics();
    // One extra entry has an unknown id and the other is not even an object. Both are skipped,
    // which leaves the seven, and the document parses.
    grey.push_back({{"id", "grey"}});
    grey.push_back(42);
    ThematicJson noVersion = document(ThematicJson::array({good}));
    noVersion.erase("version");
    ThematicJson noTopics = document(ThematicJson::array({good}));
    noTopics.erase("topics");
    // The malformed rows break one rule each: a range from 5 to 4, a first ayah of 0, a surah
    // given as a string, and six cells in place of seven. The last row is wrong in several cells
    // and shows that the topic is tested before the numbers and the title.
    const std::vector<std::pair<ThematicJson, std::string>> cases = {
        {ThematicJson::array(), "thematic mushaf: root"},
        {[] { ThematicJson d = document(ThematicJson::array()); d["version"] = 2; return d; }(), "thematic mushaf: version 2"},
        {noVersion, "thematic mushaf: version null"},
        {noTopics, "thematic mushaf: missing sections"},
        {document(ThematicJson::array({good}), twiceBlue), "thematic mushaf: topics do not match"},
        {document(ThematicJson::array({good}), grey), "parsed"},
        {document(ThematicJson::array({ThematicJson::array({2, 5, 4, 2, "blue", 0, "x"})})), "thematic mushaf: malformed passage"},
        {document(ThematicJson::array({ThematicJson::array({2, 0, 4, 2, "blue", 0, "x"})})), "thematic mushaf: malformed passage"},
        {document(ThematicJson::array({ThematicJson::array({"2", 1, 4, 2, "blue", 0, "x"})})), "thematic mushaf: malformed passage"},
        {document(ThematicJson::array({ThematicJson::array({2, 1, 4, 2, "blue", 0})})), "thematic mushaf: malformed passage"},
        {document(ThematicJson::array({ThematicJson::array({"x", 0, -1, 2, "pink", 0, 5})})), "thematic mushaf: unknown topic pink"},
    };
    // The index is printed on failure, since several cases expect the same message.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(parseError(cases[i].first), cases[i].second) << i;
    EXPECT_THROW(ThematicMushafData::parse(QByteArray("not gzip")), std::exception);
}

TEST(ThematicMushafData, ReadsPassagesShadesAndTheSourceLine)
{
    // The rows differ in their shade cell: 1, 0, 2 and the string "1". Only the first may come out
    // light.
    ThematicJson root = document(ThematicJson::array({ThematicJson::array({2, 1, 3, 2, "blue", 1, "الم"}),
                                      ThematicJson::array({2, 4, 5, 2, "red", 0, "b"}),
                                      ThematicJson::array({2, 6, 6, 2, "red", 2, "c"}),
                                      ThematicJson::array({2, 7, 7, 2, "red", "1", "d"})}));
    // A source without a publisher still parses, and the field stays a null string.
    root["source"].erase("publisher");
    const ThematicMushafData data = ThematicMushafData::parse(packed(root));
    ASSERT_EQ(data.topics.size(), 7u);
    EXPECT_EQ(data.topics[6], (ThematicTopic{QStringLiteral("red"), QStringLiteral("ما يخص red")}));
    ASSERT_EQ(data.passages.size(), 4u);
    EXPECT_EQ(*data.passages[0], (ThematicMushafPassage{2, 1, 3, 2, QStringLiteral("blue"), true, QStringLiteral("الم")}));
    EXPECT_FALSE(data.passages[1]->lightShade);
    EXPECT_FALSE(data.passages[2]->lightShade);
    EXPECT_FALSE(data.passages[3]->lightShade);
    EXPECT_EQ(data.title, QStringLiteral("المصحف الموضوعي"));
    EXPECT_EQ(data.publisher, QString());
}

class ThematicMushafTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        loadReader({}, false);
        QuranContent::setSource(&m_content);
        // The reader is handed over as a function, so it is looked up when needed and not held
        // from construction.
        m_thematic = std::make_unique<ThematicMushaf>([this] { return m_ctrl.get(); });
        // Only blue gets a colour, which leaves red as the example of a topic without one.
        m_thematic->topicColours[QStringLiteral("blue")] = QColor(0xFF2F80D1);
    }
    void TearDown() override
    {
        // The thematic object goes first, while the source and the reader it works with still
        // exist. The source pointer is then cleared, because m_content dies with the fixture.
        m_thematic.reset();
        QuranContent::setSource(nullptr);
        test::GeneratedReaderFixture::TearDown();
    }
    // The prefix makes the pack present and the file entry gives its bytes. A test that inserts
    // only the prefix has a pack whose file cannot be read.
    void install(const QByteArray& file)
    {
        m_content.prefixes.insert(QStringLiteral("mushaf/thematic"));
        m_content.files.insert(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz"), file);
    }
    // Surah 1 stands after 112 here, so a sorted list can be told from the order of the file.
    void installGood()
    {
        // 2:10 is covered twice: listed on page 3, then on page 4. 112 is listed twice.
        install(packed(document(ThematicJson::array({ThematicJson::array({2, 8, 12, 3, "blue", 0, "المنافقون"}),
                                             ThematicJson::array({2, 10, 10, 4, "red", 1, "مرض"}),
                                             ThematicJson::array({112, 1, 4, 604, "green", 0, "الإخلاص"}),
                                             ThematicJson::array({1, 1, 7, 1, "yellow", 0, "الفاتحة"}),
                                             ThematicJson::array({112, 1, 4, 604, "green", 0, "الإخلاص"})}))));
    }
    // An empty optional means that nothing was ever stored, which is not the same as a stored
    // false.
    std::optional<bool> stored() { return readerBoxBool(StorageConstants::kThematicMushaf); }

    test::FakePackContent m_content;
    std::unique_ptr<ThematicMushaf> m_thematic;
};

TEST_F(ThematicMushafTest, ALoadIndexesByAyahAndPageAndTwoCallersShareOneRead)
{
    installGood();
    // The gate holds the read until released is emitted, so the second call below comes while the
    // first is still waiting.
    m_content.gated.insert(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz"));
    QCoro::Task<bool> first = m_thematic->loadData();
    QCoro::Task<bool> second = m_thematic->loadData();
    emit m_content.released();
    EXPECT_TRUE(wait(std::move(first)));
    EXPECT_TRUE(wait(std::move(second)));
    EXPECT_EQ(m_content.reads.value(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz")), 1);
    // A call after the load has ended answers from the data in memory, and the read count stays at
    // 1.
    EXPECT_TRUE(wait(m_thematic->loadData()));
    EXPECT_EQ(m_content.reads.value(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz")), 1);
    EXPECT_TRUE(m_thematic->available());

    // The passage the file lists on the shown page wins, else the first in the file.
    EXPECT_EQ(m_thematic->passageAt(2, 10, 4)->topic, QStringLiteral("red"));
    // Neither passage is listed on page 5, so the first in the file that covers 2:10 wins, which
    // is 8 to 12.
    EXPECT_EQ(m_thematic->passageAt(2, 10, 5)->topic, QStringLiteral("blue"));
    // Page 4 lists only the passage of ayah 10, so ayah 9 falls back to the blue one listed on
    // page 3.
    EXPECT_EQ(m_thematic->passageAt(2, 9, 4)->topic, QStringLiteral("blue"));
    EXPECT_EQ(m_thematic->passageAt(2, 13, 4), nullptr);
    // The index by page keeps both copies of 112, unlike the list of all passages.
    EXPECT_EQ(m_thematic->passagesOnPage(604).size(), 2u);
    // Repeats once in the list of all passages, sorted by surah and first ayah.
    std::vector<qint64> keys;
    for (const ThematicPassageRef& passage : m_thematic->allPassages())
        keys.push_back(passage->key());
    // A key is surah times 1,000,000 plus first ayah times 1,000 plus last ayah, so surah 2 from 8
    // to 12 gives 2'008'012.
    EXPECT_EQ(keys, (std::vector<qint64>{1'001'007, 2'008'012, 2'010'010, 112'001'004}));
    // 2:8 is on page 3 of the built-in print.
    EXPECT_EQ(m_thematic->firstPageOf(*m_thematic->passageAt(2, 8, 3)), 3);
    ThematicMushafPassage unresolved;
    // Surah 2 has 286 ayahs, so 400 cannot be found and the passage's own page, 9, is the answer.
    unresolved.surah = 2;
    unresolved.fromAyah = 400;
    unresolved.toAyah = 401;
    unresolved.page = 9;
    EXPECT_EQ(m_thematic->firstPageOf(unresolved), 9) << "an ayah that does not resolve";
}

TEST_F(ThematicMushafTest, TintsFollowThePageLookTheShadeAndTheFlash)
{
    const QColor blue(0xFF2F80D1);
    struct Case {
        bool dark, light, flashing;
        qreal alpha;
    };
    // The light shade halves the alpha, from 0.26 to 0.13 on a light page and from 0.30 to 0.15 on
    // a dark one. A flash gives 0.6 whatever the page and shade are.
    for (const Case& c : {Case{false, false, false, 0.26}, Case{false, true, false, 0.13}, Case{true, false, false, 0.30},
                          Case{true, true, false, 0.15}, Case{true, true, true, 0.6}, Case{false, false, true, 0.6}}) {
        const QColor tinted = ThematicMushaf::tint(blue, c.dark, c.light, c.flashing);
        // QColor::rgb leaves the alpha out, so this compares the colour alone.
        EXPECT_EQ(tinted.rgb(), blue.rgb());
        // Half a step of an 8-bit alpha is about 0.002, so a rounded value stays within the
        // tolerance.
        EXPECT_NEAR(tinted.alphaF(), c.alpha, 0.003);
    }
    EXPECT_EQ(m_thematic->colorOf(QStringLiteral("blue")), QColor(0xFF2F80D1));
    EXPECT_EQ(m_thematic->colorOf(QStringLiteral("red")), std::nullopt);
}

TEST_F(ThematicMushafTest, SwitchingOnNeedsDataAndOnlyADamagedFileUninstallsThePack)
{
    int damaged = 0;
    m_thematic->onDamaged = [&damaged] { ++damaged; };
    // No pack: false, off, nothing stored.
    m_thematic->load();
    EXPECT_FALSE(wait(m_thematic->setEnabled(true)));
    EXPECT_FALSE(m_thematic->enabled());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_EQ(damaged, 0);

    // The pack is there but its file cannot be read this time: the pack stays.
    m_content.prefixes.insert(QStringLiteral("mushaf/thematic"));
    // The fake source was changed directly, so the object has to be told to look again at what is
    // installed.
    m_thematic->contentChanged();
    ASSERT_TRUE(m_thematic->available());
    EXPECT_FALSE(wait(m_thematic->setEnabled(true)));
    EXPECT_EQ(damaged, 0);

    // A file that does not decode: the pack is damaged.
    install(packed(ThematicJson::array()));
    // An array is readable JSON but fails the root check, so this counts as damage, while the
    // unreadable file above did not.
    EXPECT_FALSE(wait(m_thematic->setEnabled(true)));
    EXPECT_EQ(damaged, 1);
    EXPECT_FALSE(m_thematic->enabled());

    installGood();
    // A failed load is not remembered: the next attempt reads the file again and finds the good
    // one.
    EXPECT_TRUE(wait(m_thematic->setEnabled(true)));
    EXPECT_TRUE(m_thematic->enabled());
    EXPECT_EQ(stored(), true);
    EXPECT_TRUE(m_thematic->isActive());
    // passageFor answers for display and depends on the tints being shown. passageAt is a plain
    // lookup that works with the switch off.
    EXPECT_EQ(m_thematic->passageFor(2, 9, 3)->topic, QStringLiteral("blue"));
    // Tasmee hides tints without switching off.
    m_ctrl->neighbours().tasmeeEnabled = [] { return true; };
    EXPECT_EQ(m_thematic->passageFor(2, 9, 3), nullptr);
    m_ctrl->neighbours().tasmeeEnabled = nullptr;

    // The pack goes away: off, stored false, flash stopped.
    m_thematic->flash(m_thematic->passageAt(2, 9, 3));
    EXPECT_TRUE(m_thematic->isFlashing(*m_thematic->passageAt(2, 9, 3)));
    // Both the prefix and the file are removed before the notification, so the object sees the
    // pack wholly gone.
    m_content.prefixes.clear();
    m_content.files.clear();
    m_thematic->contentChanged();
    EXPECT_FALSE(m_thematic->available());
    EXPECT_FALSE(m_thematic->enabled());
    EXPECT_EQ(stored(), false);
    // The loaded data is dropped as well, so even the plain lookup finds nothing.
    EXPECT_EQ(m_thematic->data(), nullptr);
    EXPECT_EQ(m_thematic->passageAt(2, 9, 3), nullptr);
}

TEST_F(ThematicMushafTest, AStoredChoiceLoadsAtStartAndAFailedLoadClearsIt)
{
    // No pack: the read answers at once, and the stored choice is cleared.
    m_box.put(QLatin1String(StorageConstants::kThematicMushaf), true);
    m_thematic->load();
    // load returns nothing to wait on, so the pending events are run before the stored value is
    // looked at.
    zorva::test::settle();
    EXPECT_EQ(stored(), false);
    EXPECT_FALSE(m_thematic->enabled());

    installGood();
    // The failed load above stored false, so the choice has to be set again.
    m_box.put(QLatin1String(StorageConstants::kThematicMushaf), true);
    // A second object plays the next start of the program, with nothing loaded yet.
    ThematicMushaf fresh([this] { return m_ctrl.get(); });
    // The spy has to be connected before load, or a signal sent inside that call would be missed.
    QSignalSpy on(&fresh, &ThematicMushaf::enabledChanged);
    fresh.load();
    EXPECT_TRUE(fresh.available());
    // The read may already have ended inside load().
    ASSERT_TRUE(!on.isEmpty() || on.wait(20000));
    EXPECT_TRUE(fresh.enabled());
}

TEST_F(ThematicMushafTest, OpeningAPassageGoesToItsPageAndFlashesItFiveTicks)
{
    installGood();
    ASSERT_TRUE(wait(m_thematic->setEnabled(true)));
    const ThematicPassageRef passage = m_thematic->passageAt(2, 9, 3);
    // Opening does two things at once: it moves the reader to page 3 and starts the flash.
    m_thematic->open(passage);
    EXPECT_EQ(m_ctrl->state().currentPage.get(), 3);
    // The state right after opening is the first of six values; each of the five ticks adds one.
    // They alternate and end unlit.
    std::vector<bool> lit{m_thematic->isFlashing(*passage)};
    // Created after open, so the changes made by starting the flash are not counted as ticks.
    QSignalSpy ticks(m_thematic.get(), &ThematicMushaf::revisionChanged);
    for (int tick = 0; tick < 5; ++tick) {
        ASSERT_TRUE(ticks.wait(20000)) << tick;
        lit.push_back(m_thematic->isFlashing(*passage));
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FALSE(ticks.wait(600)) << "the flash has ended";
}

TEST_F(ThematicMushafTest, ThePagesOfTheReaderSeeTheTintsOnceAttached)
{
    installGood();
    // Attaching while switched off is allowed: the page state is filled in but stays inactive.
    m_thematic->attach(*m_ctrl);
    PageReaderState before;
    m_ctrl->fillPageReaderState(before);
    EXPECT_FALSE(before.thematic.active);

    ASSERT_TRUE(wait(m_thematic->setEnabled(true)));
    PageReaderState state;
    m_ctrl->fillPageReaderState(state);
    EXPECT_TRUE(state.thematic.active);
    EXPECT_EQ(state.thematic.revision, m_thematic->revision());
    const std::optional<ThematicPassage> passage = state.thematic.passageFor(2, 9, 3);
    ASSERT_TRUE(passage.has_value());
    // The identity equals the key of the passage, here surah 2 from 8 to 12.
    EXPECT_EQ(passage->identity(), 2'008'012);
    EXPECT_EQ(passage->topic, 0) << "blue is the first topic";
    EXPECT_EQ(state.thematic.colorOf(passage->topic), QColor(0xFF2F80D1));
    EXPECT_EQ(state.thematic.colorOf(6), std::nullopt) << "red has no colour installed";
    EXPECT_FALSE(state.thematic.isFlashing(*passage));
    m_thematic->flash(m_thematic->passageAt(2, 9, 3));
    // This state was filled before the flash began and still reports it, so the question is
    // answered live and not from a copy.
    EXPECT_TRUE(state.thematic.isFlashing(*passage));

    // Closing the reader ends the flash; a print switch drops the page openings.
    const int revision = m_thematic->revision();
    // The revision is read just before the call, so exactly one step is owed to the switch of
    // print.
    m_ctrl->neighbours().thematicPagesChanged();
    EXPECT_EQ(m_thematic->revision(), revision + 1);
    m_ctrl->neighbours().thematicStopFlash();
    EXPECT_FALSE(state.thematic.isFlashing(*passage));
}

} // namespace
} // namespace mushafcore
