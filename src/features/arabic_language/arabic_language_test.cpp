/*
 * Tests the library from its raw bytes to the open screens. The plain tests build small JSON
 * documents and pass them to ArabicLanguage::parse, or install them as a signed pack and go
 * through ArabicLanguage::load, the file-saving helpers or the global search. The parameterised
 * tests put a fixed library of four entries into a window and drive it with clicks and keys, once
 * per layout direction. Two things are shared by the whole process, the loaded library and the
 * clipboard writer, so a test that touches either must clear or restore it before the next one
 * runs.
 */
#include "features/arabic_language/arabic_language.h"
#include "features/arabic_language/arabic_language_actions.h"
#include "features/arabic_language/arabic_language_screen.h"
#include "features/arabic_language/arabic_language_search.h"

#include "features/arabic_language/arabic_language_pack_test.h"
#include "features/search/search_query.h"
#include "features/content_status/content_missing.h"
#include "base/async.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "utils/json.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QPushButton>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoroFuture>
#include <QGuiApplication>
#include <QTextDocument>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zorva;

namespace zorva {
// Drops the library that ArabicLanguage::load keeps for the life of the process. A test that
// expects a load to fail, or to return its own pack, has to call this first; otherwise it gets the
// entries an earlier test loaded.
struct ArabicLanguageTestAccess {
    static void forgetCache() { ArabicLanguage::cache().reset(); }
};
} // namespace zorva

namespace {

std::string als(const QString& text) { return text.toStdString(); }

Json fixturePassage(const char* text) { return Json{{"text", text}}; }

// A valid entry, so that a test can break or add one field and know that nothing else is at fault.
// It must have no group: a proverb that carries that key is rejected even when the value is null.
// The optional explanation, biography and link to an explanation are left out.
Json fixtureProverb(const char* id)
{
    return Json{{"id", id},
                {"reviewedOn", "2025-01-31"},
                {"category", "proverbs"},
                {"passages", Json::array({fixturePassage("Fixture text 1")})},
                {"title", "Fixture title"},
                {"author", "Fixture author"},
                {"source", "Fixture source"},
                {"sourceUrl", "https://example.org/source"}};
}

Json fixturePoem(const char* id)
{
    Json entry = fixtureProverb(id);
    entry["category"] = "poetry";
    entry["section"] = "poets";
    entry["group"] = "Fixture group";
    return entry;
}

Json fixtureDocument(Json entries) { return Json{{"schema", 1}, {"entries", std::move(entries)}}; }

QByteArray fixtureBytes(const Json& value) { return jsonBytes(value); }

} // namespace

// Each row breaks one rule and names the error it must give. message is the rule's fixed text;
// value carries the offending text or the entry's id where the error reports one, and is empty
// otherwise. One bad entry costs the whole document, so parse throws instead of skipping it.
TEST(ArabicLanguageParse, EveryRuleRejectsTheWholeDocumentWithItsMessage)
{
    struct Case {
        const char* name;
        // Built on demand inside the loop. The member has the same name as the free function
        // above, but the lambdas in the table stand outside this struct, so their calls to
        // fixtureDocument reach the function.
        std::function<Json()> fixtureDocument;
        QString message;
        QString value;
    };
    // Returns a builder, not a document. change is captured by value because the parameter is gone
    // by the time the loop calls the builder; each call starts from a fresh valid entry.
    const auto withEntry = [](std::function<void(Json&)> change) {
        return [change] {
            Json entry = fixtureProverb("p1");
            change(entry);
            return fixtureDocument(Json::array({entry}));
        };
    };
    const auto withPassage = [](std::function<void(Json&)> change) {
        return [change] {
            Json entry = fixtureProverb("p1");
            change(entry["passages"][0]);
            return fixtureDocument(Json::array({entry}));
        };
    };
    // Several rows pin how strict the reading is. Ids are trimmed before the duplicate check, so
    // p1 and p1 with spaces around it collide. A category must match in case, so Poetry is an
    // unknown value. A text of only spaces or line breaks counts as blank. A link needs https and
    // a host and may hold no user information.
    const Case cases[] = {
        {"root is an array", [] { return Json::array({fixtureProverb("p1")}); }, "Expected an object for catalogue", {}},
        {"schema 2", [] { return Json{{"schema", 2}, {"entries", Json::array({fixtureProverb("p1")})}}; }, "Invalid schema", {}},
        {"schema as text", [] { return Json{{"schema", "1"}, {"entries", Json::array({fixtureProverb("p1")})}}; },
         "Invalid schema", {}},
        {"entries not a list", [] { return Json{{"schema", 1}, {"entries", Json::object()}}; },
         "Expected a list for entries", {}},
        {"no entries", [] { return fixtureDocument(Json::array()); }, "Empty catalogue", {}},
        {"entry not an object", [] { return fixtureDocument(Json::array({"x"})); }, "Expected an object for entry", {}},
        {"blank id", withEntry([](Json& e) { e["id"] = "  "; }), "Missing id", {}},
        {"duplicate id after trimming", [] { return fixtureDocument(Json::array({fixtureProverb("p1"), fixtureProverb(" p1 ")})); },
         "Unreviewed or duplicate record", "p1"},
        {"no reviewedOn", withEntry([](Json& e) { e.erase("reviewedOn"); }), "Unreviewed or duplicate record", "p1"},
        {"one-digit month", withEntry([](Json& e) { e["reviewedOn"] = "2025-1-31"; }), "Unreviewed or duplicate record",
         "p1"},
        {"category in capitals", withEntry([](Json& e) { e["category"] = "Poetry"; }), "Unknown value", "Poetry"},
        {"no category", withEntry([](Json& e) { e.erase("category"); }), "Missing category", {}},
        {"passages not a list", withEntry([](Json& e) { e["passages"] = "x"; }), "Expected a list for passages", {}},
        {"passage not an object", withEntry([](Json& e) { e["passages"] = Json::array({1}); }),
         "Expected an object for passage", {}},
        {"no passages", withEntry([](Json& e) { e["passages"] = Json::array(); }), "Empty entry", "p1"},
        {"blank passage", withPassage([](Json& p) { p["text"] = " \n "; }), "Empty passage", {}},
        {"explanation a number", withPassage([](Json& p) { p["explanation"] = 3; }), "Expected text for explanation", {}},
        {"proverb with a null group", withEntry([](Json& e) { e["group"] = nullptr; }), "Poetry placement mismatch", "p1"},
        {"poem without section", [] {
             Json entry = fixturePoem("p1");
             entry.erase("section");
             return fixtureDocument(Json::array({entry}));
         },
         "Poetry placement mismatch", "p1"},
        {"poem in an unknown section", [] {
             Json entry = fixturePoem("p1");
             entry["section"] = "metre";
             return fixtureDocument(Json::array({entry}));
         },
         "Unknown value", "metre"},
        {"blank title", withEntry([](Json& e) { e["title"] = ""; }), "Missing title", {}},
        {"no author", withEntry([](Json& e) { e.erase("author"); }), "Missing author", {}},
        {"no source", withEntry([](Json& e) { e.erase("source"); }), "Missing source", {}},
        {"http link", withEntry([](Json& e) { e["sourceUrl"] = "http://example.org/a"; }), "Invalid source URL",
         "http://example.org/a"},
        {"link without host", withEntry([](Json& e) { e["sourceUrl"] = "https:///a"; }), "Invalid source URL",
         "https:///a"},
        {"link with user information", withEntry([](Json& e) { e["sourceUrl"] = "https://me@example.org/a"; }),
         "Invalid source URL", "https://me@example.org/a"},
        {"explanation link over http", withEntry([](Json& e) { e["explanationUrl"] = "http://example.org/b"; }),
         "Invalid source URL", "http://example.org/b"},
        {"biography a list", withEntry([](Json& e) { e["biography"] = Json::array(); }), "Expected text for biography",
         {}},
        {"blocks not a list", withPassage([](Json& p) { p["blocks"] = Json::object(); }), "Expected a list for blocks",
         {}},
        {"block not an object", withPassage([](Json& p) { p["blocks"] = Json::array({"x"}); }),
         "Expected an object for block", {}},
        {"example as text", withPassage([](Json& p) {
             // The flag has to be a JSON boolean; the text true is treated as if no kind were
             // given.
             p["blocks"] = Json::array({Json{{"example", "true"}, {"heading", "H"}, {"text", "Fixture text 1"}}});
         }),
         "Block without its kind", {}},
        {"blank heading", withPassage([](Json& p) {
             p["blocks"] = Json::array({Json{{"example", false}, {"heading", " "}, {"text", "Fixture text 1"}}});
         }),
         "Missing heading", {}},
        {"no block text", withPassage([](Json& p) {
             p["blocks"] = Json::array({Json{{"example", false}, {"heading", "H"}}});
         }),
         "Missing text", {}},
        {"block drops a word", withPassage([](Json& p) {
             // The blocks are a second layout of the passage and must hold the same words. The
             // passage reads Fixture text 1 and the block only Fixture text, so the 1 is lost and
             // the document is refused.
             p["blocks"] = Json::array({Json{{"example", false}, {"heading", "H"}, {"text", "Fixture text"}}});
         }),
         "Reading layout changes source text", {}},
        {"explanation blocks without explanation", withPassage([](Json& p) {
             // The same rule for the note: this passage has no explanation, so the word More in
             // the block has no source and counts as a change.
             p["explanationBlocks"] = Json::array({Json{{"example", true}, {"heading", "H"}, {"text", "More"}}});
         }),
         "Reading layout changes source text", {}},
    };
    for (const Case& c : cases) {
        try {
            ArabicLanguage::parse(fixtureBytes(c.fixtureDocument()));
            // Reached only when parse returned, that is when the broken document was accepted.
            // ADD_FAILURE does not leave the function, so the remaining rows still run.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ArabicLanguageFormatError& error) {
            EXPECT_EQ(als(error.message()), als(c.message)) << c.name;
            EXPECT_EQ(als(error.value()), als(c.value)) << c.name;
        }
    }
    // Not JSON, and not UTF-8.
    EXPECT_THROW(ArabicLanguage::parse("{\"schema\": 1,"), ArabicLanguageFormatError);
    // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue one, so the string is
    // malformed although the brackets around it balance.
    EXPECT_THROW(ArabicLanguage::parse(QByteArray("{\"schema\": 1, \"entries\": [\"\xC3\x28\"]}")),
                 ArabicLanguageFormatError);
}

TEST(ArabicLanguageParse, AcceptsWhatOnlyLooksOdd)
{
    Json odd = fixturePoem("p1");
    odd["category"] = " poetry ";
    odd["reviewedOn"] = "2025-13-99"; // only the shape is checked
    // Null in this optional field means absent, unlike the group of a proverb, where the key alone
    // is an error.
    odd["explanationUrl"] = nullptr;
    // Blocks are compared with the passage by words, not by spacing. The passage gives one, two,
    // three; the blocks give one two and then three, the same words in the same order, so the
    // double space, the line break and the padding make no difference.
    odd["passages"] = Json::array({Json{
        {"text", "one  two\nthree"},
        {"blocks", Json::array({Json{{"example", false}, {"heading", "A"}, {"text", "one two"}},
                                Json{{"example", true}, {"heading", "B"}, {"text", " three "}}})},
    }});
    const QList<ArabicLanguageEntry> entries = ArabicLanguage::parse(fixtureBytes(fixtureDocument(Json::array({odd, fixtureProverb("p2")}))));
    ASSERT_EQ(entries.size(), 2);
    const ArabicLanguageEntry& first = entries[0];
    EXPECT_EQ(first.category, ArabicLanguageCategory::poetry);
    EXPECT_EQ(first.section, PoetrySection::poets);
    EXPECT_EQ(als(first.group), "Fixture group");
    EXPECT_FALSE(first.explanationUrl);
    EXPECT_EQ(als(first.passages[0].text), "one  two\nthree"); // kept as written
    ASSERT_EQ(first.passages[0].blocks.size(), 2);
    EXPECT_EQ(als(first.passages[0].blocks[1].text), "three");
    EXPECT_TRUE(first.passages[0].blocks[1].example);
    EXPECT_EQ(entries[1].category, ArabicLanguageCategory::proverbs);
    EXPECT_TRUE(entries[1].group.isEmpty());
}

TEST(ArabicLanguageEntry, DerivedTexts)
{
    Json entry = fixtureProverb("p1");
    entry["title"] = "  الأمانة  ";
    entry["passages"] = Json::array({Json{{"text", " line one \n\n line two\nline three\n \nline four\nline five"}},
                                     Json{{"text", "Fixture text 2"}, {"explanation", "Fixture note"}}});
    const ArabicLanguageEntry parsed = ArabicLanguage::parse(fixtureBytes(fixtureDocument(Json::array({entry})))).front();

    // Lines are trimmed, blank ones dropped, and the rest taken in pairs as the two halves of a
    // verse. A blank line does not end a verse: line one and line two are a pair although one lies
    // between them. With five lines the pairs are 1 and 2, 3 and 4, and 5 alone with no second
    // half.
    EXPECT_EQ(parsed.passages[0].verseLines(),
              (QList<ArabicLanguageVerse>{{QStringLiteral("line one"), QStringLiteral("line two")},
                                          {QStringLiteral("line three"), QStringLiteral("line four")},
                                          {QStringLiteral("line five"), std::nullopt}}));
    // No empty paragraph for the missing biography and the first fixturePassage'als missing note.
    EXPECT_EQ(als(parsed.attributedText()),
              als(QStringLiteral(u"الأمانة\n\nFixture author\n\n line one \n\n line two\nline three\n \nline four\nline five"
                               u"\n\nFixture text 2\n\nFixture note\n\nFixture source\n\nhttps://example.org/source")));
    EXPECT_EQ(als(parsed.quote(QStringLiteral("part"))),
              "part\n\nFixture author — Fixture source\n\nhttps://example.org/source");
    // The key folds spelling variants so that a search need not match them: the alef loses its
    // hamza and the final ta marbuta becomes ha.
    EXPECT_EQ(als(parsed.titleKey), als(QStringLiteral(u"الامانه")));
    // The search key joins every text, so a query finds words from the note and the source.
    const std::optional<SearchQuery> query = SearchQuery::parse(QStringLiteral("note source"));
    // The two words come from different texts, Fixture note and Fixture source, so the match is
    // word by word and not on the phrase.
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->matches(parsed.searchKey)) << als(parsed.searchKey);
}

TEST(ArabicLanguageLoad, ReadsASignedPackOnceAndKeepsIt)
{
    ArabicLanguageTestAccess::forgetCache();
    // A destructor, not a last line, clears the library: a failing ASSERT returns from the test at
    // once, and the entries would then stay for the tests after it.
    struct Reset {
        ~Reset() { ArabicLanguageTestAccess::forgetCache(); }
    } reset;
    zorva::test::ArabicLanguagePackRoot pack;
    ContentRoot& root = pack.root();

    // A try block rather than EXPECT_THROW, because the text of the error is checked too. The
    // failed load must leave nothing behind, or the load after the install would fail as well.
    try {
        zorva::test::wait(ArabicLanguage::load(root));
        ADD_FAILURE() << "loaded without the document";
    } catch (const ArabicLanguageUnavailable& error) {
        EXPECT_STREQ(error.what(), "ArabicLanguageUnavailable: library/arabic_language.json is not installed");
    }

    ASSERT_TRUE(pack.install(fixtureBytes(fixtureDocument(Json::array({fixtureProverb("p1"), fixturePoem("p2")})))));

    const ArabicLanguageEntries loaded = zorva::test::wait(ArabicLanguage::load(root));
    ASSERT_EQ(loaded->size(), 2);
    EXPECT_EQ(loaded->at(1).category, ArabicLanguageCategory::poetry);

    // Removing the pack changes nothing until the process starts again.
    ASSERT_TRUE(pack.uninstall());
    // Shows that the root can no longer supply the document, so the equal result on the next line
    // can only come from what load kept.
    ASSERT_FALSE(zorva::test::wait(root.read(ArabicLanguage::kContentId)));
    EXPECT_EQ(zorva::test::wait(ArabicLanguage::load(root)), loaded);
}

TEST(ArabicLanguageActions, FileNamesAreSafeAndShort)
{
    const QString fallback = QStringLiteral("Arabic language");
    struct Case {
        QString title;
        QString name;
    };
    // Characters that a Windows file name may not hold, and tabs and line breaks, turn into
    // spaces; runs of spaces become one, and spaces and dots at the end go. So the colon in the
    // first title leaves two spaces, then one. A title with nothing left takes the fallback. The
    // name is cut to 80 characters before .txt is added, so 100 letters give 80 plus the
    // extension.
    const Case cases[] = {
        {QStringLiteral("Chapter: what is it? part"), QStringLiteral("Chapter what is it part.txt")},
        {QStringLiteral("a/b\\c|d*e<f>g\"h"), QStringLiteral("a b c d e f g h.txt")},
        {QStringLiteral("tab\there\nnewline"), QStringLiteral("tab here newline.txt")},
        {QStringLiteral("?:*. . .."), QStringLiteral("Arabic language.txt")},
        {QStringLiteral("Ends in..."), QStringLiteral("Ends in.txt")},
        {QStringLiteral("   "), QStringLiteral("Arabic language.txt")},
        {QString(100, QChar(0x0628)), QString(80, QChar(0x0628)) + QStringLiteral(".txt")},
        // The cut falls on a space, which goes.
        {QString(79, u'a') + QStringLiteral(" bcd"), QString(79, u'a') + QStringLiteral(".txt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(als(textFileName(c.title, fallback)), als(c.name)) << als(c.title);

    // The extension is added unless the path already ends with it, in capitals or not: NOTES.TXT
    // stays. Another extension is kept and followed by .txt, and a .txt in a folder's name does
    // not count.
    EXPECT_EQ(als(withTextExtension(QStringLiteral("/tmp/notes"))), "/tmp/notes.txt");
    EXPECT_EQ(als(withTextExtension(QStringLiteral("/tmp/NOTES.TXT"))), "/tmp/NOTES.TXT");
    EXPECT_EQ(als(withTextExtension(QStringLiteral("/tmp/notes.md"))), "/tmp/notes.md.txt");
    EXPECT_EQ(als(withTextExtension(QStringLiteral("/tmp/a.txt/notes"))), "/tmp/a.txt/notes.txt");
}

TEST(ArabicLanguageActions, SavedFileHasTheMarkAndWindowsLineEnds)
{
    Json entry = fixtureProverb("p1");
    // Both kinds of line end in one text. Each must come out as a single \r\n; putting \r in front
    // of every \n would turn the first into \r\r\n.
    entry["passages"] = Json::array({Json{{"text", "line one\r\nline two\nline three"}}});
    const ArabicLanguageEntry parsed = ArabicLanguage::parse(fixtureBytes(fixtureDocument(Json::array({entry})))).front();
    zorva::test::TempDir dir;
    const QString path = dir.path(QStringLiteral("saved"));
    writeArabicLanguageEntry(parsed, path);

    QFile file(path + QStringLiteral(".txt"));
    // Opened without QIODevice::Text, which would turn \r\n into \n on reading and hide the line
    // ends under test.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(written.mid(3),
              QByteArray("Fixture title\r\n\r\nFixture author\r\n\r\nline one\r\nline two\r\nline three\r\n\r\n"
                         "Fixture source\r\n\r\nhttps://example.org/source"));
}

TEST(ArabicLanguageSearch, TitleMatchesRankBeforeTextMatchesInTheGlobalSearch)
{
    ArabicLanguageTestAccess::forgetCache();
    struct Reset {
        ~Reset() { ArabicLanguageTestAccess::forgetCache(); }
    } reset;
    Json inText = fixtureProverb("p1");
    inText["passages"] = Json::array({fixturePassage("Fixture alpha text")});
    Json inTitle = fixtureProverb("p2");
    inTitle["title"] = "Alpha title";
    Json neither = fixtureProverb("p3");
    zorva::test::ArabicLanguagePackRoot pack;
    ContentRoot& root = pack.root();
    // Stored with the text match first and the title match last, so the order expected below can
    // only come from the ranking and not from the document.
    ASSERT_TRUE(pack.install(fixtureBytes(fixtureDocument(Json::array({inText, neither, inTitle})))));

    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<ArabicLanguageSearchSource>(&root));
    GlobalSearchService service(std::move(sources));
    QFuture<void> warming = service.warmUp(QStringLiteral("en"));
    // test::wait is given a coroutine task, so the future is wrapped in one. It is passed as a
    // parameter, not captured, because parameters are copied into the coroutine's frame, while
    // captures would go with the temporary lambda.
    zorva::test::wait([](QFuture<void> f) -> QCoro::Task<> { co_await f; }(warming));

    const QList<SearchSection> sections = service.search(QStringLiteral("ALPHA"), {});
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].category, SearchCategory::arabicLanguage);
    QStringList titles;
    for (const SearchHit& hit : sections[0].hits) {
        titles.append(hit.title);
        EXPECT_EQ(als(hit.subtitle), "Fixture author");
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alpha title"), QStringLiteral("Fixture title")}));
    // A hit carries its entry by value in a std::any. any_cast needs the exact type and throws
    // otherwise, so code that opens a hit depends on this being an ArabicLanguageEntry.
    EXPECT_EQ(std::any_cast<ArabicLanguageEntry>(sections[0].hits[0].ref).title, QStringLiteral("Alpha title"));
}

namespace {

Json arabicEntryJson(const char* id, const char* category, const char* title, const char* author)
{
    Json entry{{"id", id},
               {"reviewedOn", "2025-01-31"},
               {"category", category},
               {"passages", Json::array({Json{{"text", "Fixture line 1\nFixture line 2\nFixture line 3"},
                                              {"explanation", "Fixture note"}}})},
               {"title", title},
               {"author", author},
               {"source", "Fixture source"},
               {"sourceUrl", "https://example.org/source"}};
    if (std::string(category) == "poetry") {
        entry["section"] = "poets";
        entry["group"] = "Fixture group";
    }
    return entry;
}

// Entry 0 is the only proverb and the only one with an explanation link; entries 1 to 3 are poems
// of one group by two poets. The tests below rely on these positions and counts.
QByteArray arabicFixtureLibrary()
{
    Json explained = arabicEntryJson("w1", "proverbs", "Fixture proverb", "Fixture sayer");
    explained["explanationUrl"] = "https://example.org/explained";
    return jsonBytes(Json{{"schema", 1},
                          {"entries", Json::array({explained, arabicEntryJson("p1", "poetry", "Fixture poem 1", "Poet A"),
                                                   arabicEntryJson("p2", "poetry", "Fixture poem 2", "Poet A"),
                                                   arabicEntryJson("p3", "poetry", "Fixture poem 3", "Poet B")})}});
}

QStringList shownTileTitles(const QWidget& screen)
{
    QStringList titles;
    for (ZorvaActionTile* tile : screen.findChildren<ZorvaActionTile*>()) {
        if (!tile->isHidden())
            titles.append(tile->titleText()->text());
    }
    return titles;
}

} // namespace

// Gives each test an empty library cache and a clipboard it can read: what the screens copy
// through SystemClipboard lands in the member below instead of on the system clipboard.
class ArabicLanguageScreens : public zorva::test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        ArabicLanguageTestAccess::forgetCache();
        m_previousWriter = SystemClipboard::writer();
        SystemClipboard::writer() = [this](const QString& text) { clipboard = text; };
    }
    void TearDown() override
    {
        // Must happen while the fixture still exists: the test writer captured this and would
        // write into a dead object.
        SystemClipboard::writer() = m_previousWriter;
        ArabicLanguageTestAccess::forgetCache();
        WindowScreenTest::TearDown();
    }

    QString clipboard;

private:
    SystemClipboard::Writer m_previousWriter;
};

// Nothing installed: the not-installed state, no retry; the pack installed, the
// shelves load without a click.
TEST_P(ArabicLanguageScreens, ShelvesLoadOnceTheSignedPackIsInstalled)
{
    zorva::test::ArabicLanguagePackRoot pack;
    auto* screen = new ArabicLanguageScreen(&pack.root());
    showInWindow(screen);
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("arabicTryAgain")), nullptr);
    auto* missing = screen->findChild<ContentNotInstalledView*>(QStringLiteral("contentNotInstalled"));
    ASSERT_NE(missing, nullptr) << "nothing installed is said so";
    EXPECT_TRUE(missing->installButton()->isVisibleTo(screen));
    shootBothThemes(QStringLiteral("arabic_language_not_installed"));

    ASSERT_TRUE(pack.install(arabicFixtureLibrary()));
    // The tiles are awaited before loading(): right after the install the new load may not have
    // begun, loading() would still be false from the first one, and waiting on it alone could end
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->findChildren<ZorvaActionTile*>().size() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    zorva::test::settle();
    // Grammar and wisdom have no entries and get no tile.
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{en("Arabic Proverbs", "الأمثال العربية"), en("Arabic Poetry", "الشعر العربي")}));
    QStringList counts;
    for (ZorvaActionTile* tile : screen->findChildren<ZorvaActionTile*>())
        if (!tile->isHidden())
            counts.append(tile->subtitleText()->text());
    // The interface fonts draw the digits in Arabic-Indic form.
    EXPECT_EQ(counts, (QStringList{en("1 text", "نص واحد"), en("3 texts", "3 نصوص")}));
    shootBothThemes(QStringLiteral("arabic_language_shelves"));
}

// The category and entry screens take the focus as they open, wherever the
// keyboard was: their keys work at once, with no click on the screen first.
TEST_P(ArabicLanguageScreens, TheCategoryAndEntryScreensTakeTheFocusAsTheyOpen)
{
    zorva::test::ArabicLanguagePackRoot pack;
    ASSERT_TRUE(pack.install(arabicFixtureLibrary()));
    ZorvaNavigator* navigator = showNavigator(&pack.root());
    // A field of the window outside the pages, where the keyboard is when a route opens.
    auto* elsewhere = new QLineEdit(window.get());
    window->layout()->addWidget(elsewhere);
    elsewhere->show();
    window->activateWindow();
    fireAndForget(openArabicLanguage(navigator->top()), QStringLiteral("test: open"));
    ArabicLanguageScreen* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // first is null until the page is built, and the tile exists only after the load, so
            // all three are checked on each poll before anything is clicked.
            first = window->findChild<ArabicLanguageScreen*>();
            return first && !first->loading() && first->findChild<ZorvaActionTile*>(QStringLiteral("arabicCategoryTile_proverbs"));
        },
        10000));
    zorva::test::settle();
    // The click is sent to the tile's tap area, since a QTest event goes straight to the widget
    // named and not to whatever lies on top of it.
    QTest::mouseClick(first->findChild<ZorvaActionTile*>(QStringLiteral("arabicCategoryTile_proverbs"))->tapArea(), Qt::LeftButton);
    ArabicLanguageCategoryScreen* category = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (category = window->findChild<ArabicLanguageCategoryScreen*>()) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == category; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    // Its find key, pressed where the focus is, reaches the search field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), category->field());

    // An entry opened while the keyboard is outside the pages, as the global search opens one.
    elsewhere->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere->hasFocus(); }, 2000));
    const QList<ArabicLanguageEntry> all = ArabicLanguage::parse(arabicFixtureLibrary());
    fireAndForget(openArabicLanguageEntry(category, all[0]), QStringLiteral("test: entry"));
    ArabicLanguageEntryScreen* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (entry = window->findChild<ArabicLanguageEntryScreen*>()) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == entry; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard, all[0].attributedText()) << "the copy key works with no click first";
}

TEST_P(ArabicLanguageScreens, PoetryCategoryShowsTheIndexUntilAQueryNarrowsIt)
{
    const QList<ArabicLanguageEntry> all = ArabicLanguage::parse(arabicFixtureLibrary());
    QList<ArabicLanguageEntry> poems;
    for (const ArabicLanguageEntry& entry : all)
        if (entry.category == ArabicLanguageCategory::poetry)
            poems.append(entry);
    auto* screen = new ArabicLanguageCategoryScreen(ArabicLanguageCategory::poetry, poems);
    showInWindow(screen);
    zorva::test::settle();
    // One tile per poet in the group, listing that poet's titles.
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{QStringLiteral("Poet A"), QStringLiteral("Poet B")}));
    shootBothThemes(QStringLiteral("arabic_language_poetry"));

    screen->field()->setText(QStringLiteral("f"));
    zorva::test::settle();
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{QStringLiteral("Poet A"), QStringLiteral("Poet B")}));

    // The author's name is found through the search key, not the title. What comes back is the
    // matching entry, so the tile reads Fixture poem 3 and no longer the poet's name.
    screen->field()->setText(QStringLiteral("Poet B"));
    zorva::test::settle();
    EXPECT_EQ(shownTileTitles(*screen), QStringList{QStringLiteral("Fixture poem 3")});

    screen->field()->setText(QStringLiteral("zq"));
    zorva::test::settle();
    EXPECT_TRUE(shownTileTitles(*screen).isEmpty());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("arabicNoMatch")));

    // Escape first empties the field.
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_TRUE(screen->field()->text().isEmpty());
}

// The entry's texts are selectable: a part of them is copied with the system's copy keys.
TEST_P(ArabicLanguageScreens, TheEntryBodyIsSelectableText)
{
    const QList<ArabicLanguageEntry> all = ArabicLanguage::parse(arabicFixtureLibrary());
    for (const ArabicLanguageEntry& entry : all) {
        SCOPED_TRACE(entry.title.toStdString());
        auto* screen = new ArabicLanguageEntryScreen(entry, [](QWidget*, QString, QString) { return std::optional<QString>(); });
        showInWindow(screen);
        zorva::test::settle();
        QList<ZorvaSelectableText*> texts;
        for (ZorvaSelectableText* text : screen->findChildren<ZorvaSelectableText*>(QStringLiteral("arabicBodyText")))
            if (text->isVisible() && !text->toPlainText().isEmpty())
                texts << text;
        // Keeps the loop below from passing over an empty list and first() from being called on
        // one.
        ASSERT_FALSE(texts.isEmpty());
        for (ZorvaSelectableText* text : texts) {
            EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_EQ(text->document()->defaultTextOption().textDirection(), Qt::RightToLeft) << "library text reads right to left";
        }
        // The first text, selected whole with the keys and copied.
        ZorvaSelectableText* first = texts.first();
        // The text widget scrolls its content, so mouse events go to its viewport; the click gives
        // it the focus that the keys need.
        QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, first->viewport()->rect().center());
        QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(first, Qt::Key_C, Qt::ControlModifier);
        // The standard copy key goes to Qt's own clipboard, not through the writer that the
        // fixture replaced, so the system clipboard is read here.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), first->toPlainText());
        window.reset();
    }
}

TEST_P(ArabicLanguageScreens, EntryActionsCopyAndSaveWithTheSource)
{
    const QList<ArabicLanguageEntry> all = ArabicLanguage::parse(arabicFixtureLibrary());
    zorva::test::TempDir dir;
    std::optional<QString> chosen = dir.path(QStringLiteral("saved"));
    QString suggested;
    // Takes the place of the save dialog and records the suggested name. chosen is captured by
    // reference, so the reset further down makes the same picker act as a cancelled dialog.
    auto* screen = new ArabicLanguageEntryScreen(all[0], [&](QWidget*, QString name, QString) {
        suggested = name;
        return chosen;
    });
    showInWindow(screen);
    zorva::test::settle();
    EXPECT_TRUE(screen->findChild<QAbstractButton*>(QStringLiteral("arabicExplanation")));
    shootBothThemes(QStringLiteral("arabic_language_entry"));

    screen->findChild<QAbstractButton*>(QStringLiteral("arabicCopyAll"))->click();
    EXPECT_EQ(clipboard, all[0].attributedText());
    clipboard.clear();
    screen->activateWindow();
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clipboard, all[0].attributedText());
    EXPECT_EQ(window->notices.value(0), en("Copied with its source", "نُسخ النص مع مصدره"));

    screen->findChild<QAbstractButton*>(QStringLiteral("arabicSave"))->click();
    EXPECT_EQ(suggested, QStringLiteral("Fixture proverb.txt"));
    QFile file(*chosen + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte order mark, title, then a blank line in Windows line ends. The literal is in two pieces
    // because F is a hex digit and would otherwise join the \xBF escape.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF" "Fixture proverb\r\n\r\n"));
    EXPECT_EQ(window->notices.constLast(), en("File saved", "حُفظ الملف"));

    // Cancelling says nothing.
    const qsizetype notices = window->notices.size();
    chosen.reset();
    screen->findChild<QAbstractButton*>(QStringLiteral("arabicSave"))->click();
    EXPECT_EQ(window->notices.size(), notices);

    // Without an explanation link there are two buttons.
    auto* poem = new ArabicLanguageEntryScreen(all[1], [](QWidget*, QString, QString) { return std::optional<QString>(); });
    showInWindow(poem);
    zorva::test::settle();
    EXPECT_FALSE(poem->findChild<QAbstractButton*>(QStringLiteral("arabicExplanation")));
    shootBothThemes(QStringLiteral("arabic_language_poem"));
}

// A parameterised test runs only through an instantiation; this one gives each test above both
// layout directions.
ZORVA_IN_BOTH_DIRECTIONS(ArabicLanguageScreens);
