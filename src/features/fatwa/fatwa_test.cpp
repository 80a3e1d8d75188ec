// The fatwa directory: the sources file's rules (claimed ids, https homes, search
// templates on their site's host), search addresses checked against Python's own
// form encoding, and the screen over a signed pack, where a recording opener
// stands for the browser.

#include "features/fatwa/fatwa_screen.h"
#include "features/content_status/content_missing.h"

#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Each element after the first fails in one way: a template on another host, a plain http
// template, one without the marker, an empty name, a repeated id, an http home, an empty id, and a
// number where an object belongs. The first element carries spaces around its name, an upper-case
// host and two markers, all of which must be accepted.
const char* kFatwaSources = R"({"askUrl": " https://ifta.example.org/ask ", "sources": [
  {"id": "lajna", "name": " Fixture committee ", "url": "https://committee.example.org",
   "search": "https://COMMITTEE.example.org/find?lang=ar&q={q}&again={q}"},
  {"id": "scholar_site_1", "name": "Fixture scholar", "url": "https://scholar.example.org/",
   "search": "https://other.example.org/?q={q}"},
  {"id": "plain", "name": "Fixture plain", "url": "https://plain.example.org", "search": "http://plain.example.org/?q={q}"},
  {"id": "nomarker", "name": "Fixture no marker", "url": "https://nomarker.example.org", "search": "https://nomarker.example.org/?q="},
  {"id": "twice", "name": "", "url": "https://twice.example.org"},
  {"id": "twice", "name": "Second of the same id", "url": "https://twice.example.org"},
  {"id": "insecure", "name": "Fixture http", "url": "http://insecure.example.org"},
  {"id": "", "name": "No id", "url": "https://noid.example.org"},
  7]})";

// Separates the two outcomes of a broken rule: some cost an element its place in the list, others
// only its search.
TEST(FatwaDirectoryTest, TheSourcesFileKeepsOnlyWhatItsRulesAllow)
{
    const std::optional<FatwaDirectory> directory = FatwaDirectory::parse(Json::parse(kFatwaSources));
    ASSERT_TRUE(directory);
    QStringList ids;
    for (const FatwaSource& source : directory->sources)
        ids << source.id;
    // The first "twice" claims the id although its empty name drops it.
    EXPECT_EQ(ids, (QStringList{"lajna", "scholar_site_1", "plain", "nomarker"}));
    EXPECT_EQ(directory->sources[0].name, QStringLiteral("Fixture committee"));
    ASSERT_EQ(directory->searchable().size(), 1) << "another host, plain http or no marker: no search";
    EXPECT_EQ(directory->searchable()[0].id, QStringLiteral("lajna")) << "hosts compare lower-cased";
    // The spaces around the fixture's address are trimmed before it is parsed.
    EXPECT_EQ(directory->askUrl, QUrl(QStringLiteral("https://ifta.example.org/ask")));

    // Three inputs that give no directory: sources as an object instead of an array, a single
    // source whose home is not https, and an array at the top.
    EXPECT_FALSE(FatwaDirectory::parse(Json::parse(R"({"sources": {}})")));
    EXPECT_FALSE(FatwaDirectory::parse(Json::parse(R"({"sources": [{"id": "a", "name": "A", "url": "ftp://a.org"}]})")));
    EXPECT_FALSE(FatwaDirectory::parse(Json::parse("[]")));
    // Here only the asking address breaks the https rule, so the list survives and askUrl stays
    // empty.
    const auto noAsk = FatwaDirectory::parse(
        Json::parse(R"({"askUrl": "http://ifta.example.org", "sources": [{"id": "a", "name": "A", "url": "https://a.org"}]})"));
    ASSERT_TRUE(noAsk);
    EXPECT_FALSE(noAsk->askUrl);
}

// Compares searchFor() with an independent encoder, so a mistake in the expected text cannot
// mirror one in the code. It needs python3 at the path given below.
TEST(FatwaDirectoryTest, SearchAddressesEncodeTheQueryAsPythonsQuotePlusDoes)
{
    // Two markers in one template prove that every occurrence is replaced.
    const FatwaSource source{QStringLiteral("lajna"), QStringLiteral("Fixture"),
                             QUrl(QStringLiteral("https://committee.example.org")),
                             QStringLiteral("https://committee.example.org/find?lang=ar&q={q}&again={q}")};
    // In turn: outer spaces to trim and a double one inside that must stay double, as "++";
    // characters that would otherwise split the query, such as "&" and "#"; a literal percent sign
    // beside characters that stay as they are; and letters of several bytes with quotes.
    const QStringList queries{QStringLiteral("  حكم  الصلاة في السفر "), QStringLiteral("a+b & c=d/e?f#g"),
                              QStringLiteral("100% ~tilde_under.dot-dash"), QStringLiteral("émoji 😀 \"quoted\"")};
    for (const QString& query : queries) {
        QProcess python;
        // The query and template go as separate arguments, with no shell between, so quotes and
        // "&" reach the script unchanged.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import sys, urllib.parse; "
                                                           "t = sys.argv[2].replace('{q}', urllib.parse.quote_plus(sys.argv[1].strip())); "
                                                           "print(t, end='')"),
                      query, *source.search});
        // Also false when the interpreter cannot be started, so that case fails here and not in
        // the comparison.
        ASSERT_TRUE(python.waitForFinished(20000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QString expected = QString::fromUtf8(python.readAllStandardOutput());
        EXPECT_EQ(source.searchFor(query).toString(QUrl::FullyEncoded), expected) << query.toStdString();
    }
}

// Shows the screen over packs that a test may fill, and records addresses in place of opening
// them.
class FatwaScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The opener is shared by the whole process, so the previous one is kept and put back in
        // TearDown().
        saved = BrowserLink::opener();
        // Answers true, as if the browser had opened, and keeps the order of the calls.
        BrowserLink::opener() = [this](const QString& address) -> QCoro::Task<bool> {
            opened << address;
            co_return true;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the recording opener is still in place and the packs that
        // the screen points into still exist.
        window.reset();
        BrowserLink::opener() = saved;
        WindowScreenTest::TearDown();
    }

    // Returns after the events have settled, so the first load is normally over and the tests can
    // look at its result.
    FatwaScreen* show()
    {
        auto* screen = new FatwaScreen(&packs.root());
        showInWindow(screen, {}, QSize(900, 900));
        test::settle();
        return screen;
    }

    test::SignedPackRoot packs;
    BrowserLink::Opener saved;
    QStringList opened;
};

// Covers the path from field and tiles to the opener: a blank query, a query sent with Return, a
// site tile and the asking button.
TEST_P(FatwaScreenTest, AQuestionGoesToTheSiteSearchAndATileOpensItsSite)
{
    ASSERT_TRUE(packs.install(QStringLiteral("fatwa.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/fatwa_sources.json"), QByteArray(kFatwaSources)}}));
    FatwaScreen* screen = show();
    ASSERT_TRUE(screen->directory());
    auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("fatwaSearch_lajna"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), en("Search Fixture committee", "ابحث في Fixture committee"));
    // "plain" is in the list but its template was refused, so it has a tile and no search button.
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("fatwaSearch_plain")), nullptr);
    auto* scholar = screen->findChild<ZorvaActionTile*>(QStringLiteral("fatwaSite_scholar_site_1"));
    ASSERT_NE(scholar, nullptr);
    EXPECT_EQ(scholar->subtitleText()->text(), en("His fatwas, lessons and books", "فتاوى فضيلته ودروسه ومؤلفاته"));
    EXPECT_EQ(scholar->tapArea()->accessibleName(), en("Fixture scholar, Open website", "Fixture scholar، فتح الموقع"));
    shootBothThemes(QStringLiteral("fatwa_directory"));

    // Spaces alone: a word to type first, and nothing opens.
    screen->queryField()->setText(QStringLiteral("   "));
    screen->findChild<QAbstractButton*>(QStringLiteral("fatwaSearch_lajna"))->click();
    test::settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->notices.value(0), en("Type what you're looking for first.", "اكتب ما تبحث عنه أولًا."));

    screen->queryField()->setText(QStringLiteral(" حكم السفر "));
    // No button is pressed here: Return goes to the first searchable source, which is "lajna".
    QTest::keyClick(screen->queryField(), Qt::Key_Return);
    test::settle();
    ASSERT_EQ(opened.size(), 1);
    // The outer spaces are gone, the inner one is "+", and both markers carry the same encoded
    // words.
    EXPECT_EQ(opened[0], QStringLiteral("https://committee.example.org/find?lang=ar&q=%D8%AD%D9%83%D9%85+%D8%A7%D9%84%D8%B3%D9%81%D8%B1"
                                        "&again=%D8%AD%D9%83%D9%85+%D8%A7%D9%84%D8%B3%D9%81%D8%B1"));
    scholar->tapArea()->click();
    screen->findChild<QAbstractButton*>(QStringLiteral("fatwaAskButton"))->click();
    test::settle();
    // Skips the search address checked above; the other two follow in the order of the clicks,
    // each exactly as the list gives it.
    EXPECT_EQ(opened.mid(1), (QStringList{"https://scholar.example.org/", "https://ifta.example.org/ask"}));
}

// Starts with no pack installed, then installs one while the screen is open.
TEST_P(FatwaScreenTest, WithoutTheListItIsNotInstalledAndItLoadsOnceAPackBringsIt)
{
    FatwaScreen* screen = show();
    ASSERT_TRUE(screen->failed());
    // No pack carries the list: the screen says so and offers what brings it, not a retry.
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(QStringLiteral("fatwaFailed")), nullptr);
    ASSERT_NE(screen->findChild<ContentNotInstalledView*>(QStringLiteral("fatwaNotInstalled")), nullptr);
    ASSERT_TRUE(packs.install(QStringLiteral("fatwa.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/fatwa_sources.json"),
                                QByteArray(R"({"sources": [{"id": "a", "name": "Fixture A", "url": "https://a.example.org"}]})")}}));
    // Nothing is clicked: the screen has to start a new load by itself within five seconds.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->failed(); }, 5000));
    // failed() is also false while a load is running, so the tiles are looked up only after things
    // settle.
    test::settle();
    // The new list has one source without a template and no askUrl, so the search section, the
    // field and the asking card must all be absent.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("fatwaSearchHeading")), nullptr);
    EXPECT_FALSE(screen->queryField()->isVisibleTo(window.get()));
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("fatwaAsk")), nullptr);
    EXPECT_NE(screen->findChild<ZorvaActionTile*>(QStringLiteral("fatwaSite_a")), nullptr);
}

// The file is there but is not JSON, which must lead to the retry message and not to the view for
// missing content.
TEST_P(FatwaScreenTest, AListThatCannotBeReadOffersARetry)
{
    ASSERT_TRUE(packs.install(QStringLiteral("fatwa.test"), {QStringLiteral("library")},
                              {{QStringLiteral("library/fatwa_sources.json"), QByteArray("{not json")}}));
    FatwaScreen* screen = show();
    ASSERT_TRUE(screen->failed());
    auto* failure = screen->findChild<ZorvaMessage*>(QStringLiteral("fatwaFailed"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->messageText()->text(), en("Couldn't load the websites. Try again.", "تعذّر تحميل المواقع. حاول مرة أخرى."));
    EXPECT_NE(failure->actionButton(), nullptr);
}

// Runs each of the three screen tests once per layout direction, six runs in all.
INSTANTIATE_TEST_SUITE_P(Directions, FatwaScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
