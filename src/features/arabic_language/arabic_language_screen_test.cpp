/*
 * Shows the shelves, category and entry screens in a test window and checks what a user would see,
 * copy and save. A small library is built as JSON and reaches the screens by two routes: the
 * shelves test installs it as a signed pack and lets the screen load it, while the other two parse
 * the bytes directly and hand over the entries. The fixture class swaps the process-wide clipboard
 * writer for one that records into a member, and restores it afterwards.
 */
#include "features/arabic_language/arabic_language_screen.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/pictures.h"
#include "support/temp_dir.h"
#include "support/window_screen_test.h"
#include "utils/json.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorva;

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
    // Only poetry gets a section and a group: the parser rejects a poem that lacks its section,
    // and a proverb that carries a group.
    if (std::string(category) == "poetry") {
        entry["section"] = "poets";
        entry["group"] = "Fixture group";
    }
    return entry;
}

// The order and the counts matter to the tests: index 0 is the one proverb and the only entry with
// an explanation link, index 1 a poem without one. The three poems share a group but have two
// poets, so the index shows two tiles.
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
    // isHidden() is true for a tile that is itself hidden, not for one whose parent is, so the
    // result does not depend on the window being on screen. Titles come in child order.
    for (ZorvaActionTile* tile : screen.findChildren<ZorvaActionTile*>()) {
        if (!tile->isHidden())
            titles.append(tile->titleText()->text());
    }
    return titles;
}

} // namespace

class ArabicLanguageScreens : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        ArabicLanguage::resetForTests();
        m_previousWriter = SystemClipboard::writer();
        // The lambda holds this, so the writer must not outlive the fixture object; TearDown has
        // to put the saved one back.
        SystemClipboard::writer() = [this](const QString& text) { clipboard = text; };
    }
    void TearDown() override
    {
        SystemClipboard::writer() = m_previousWriter;
        ArabicLanguage::resetForTests();
        WindowScreenTest::TearDown();
    }

    QString clipboard;

private:
    SystemClipboard::Writer m_previousWriter;
};

TEST_P(ArabicLanguageScreens, ShelvesLoadFromASignedPackAfterARetry)
{
    test::TempDir dir;
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry(paths);
    // The root is given the public half of the generated key, the one the pack below is signed
    // with.
    ContentRoot root(paths, registry, key.publicHex, dir.path(QStringLiteral("no-assets")));
    test::wait(registry.scan());

    auto* screen = new ArabicLanguageScreen(&root);
    showInWindow(screen);
    // loading() falls after a failed load as well as a good one, so the button looked up next is
    // what tells the two apart.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    auto* again = screen->findChild<QAbstractButton*>(QStringLiteral("arabicTryAgain"));
    ASSERT_TRUE(again) << "the retry state shows while nothing is installed";
    shootBothThemes(QStringLiteral("arabic_language_failed"));

    // The packed file must be named kContentId, the id that the library is read under.
    const QList<test::TestPackFile> files{{ArabicLanguage::kContentId, arabicFixtureLibrary()}};
    const Json manifest =
        test::manifestJson(QStringLiteral("arabicFixtureLibrary.arabic"), QStringLiteral("1.0.0"), {QStringLiteral("arabicFixtureLibrary")}, files);
    const QString pack = dir.write(QStringLiteral("arabic.zorvapack"), test::signedPack(key, manifest, files));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(root.installPack(pack, QStringLiteral("1.0.0")))));
    again->click();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->loading(); }, 10000));
    test::settle();
    // Grammar and wisdom have no entries and get no tile.
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{en("Arabic Proverbs", "الأمثال العربية"), en("Arabic Poetry", "الشعر العربي")}));
    QStringList counts;
    for (ZorvaActionTile* tile : screen->findChildren<ZorvaActionTile*>())
        if (!tile->isHidden())
            counts.append(tile->subtitleText()->text());
    // Same order as the tiles: one proverb, three poems. In Arabic the single text is written in
    // words without a digit, while three takes a digit and the plural noun.
    EXPECT_EQ(counts, (QStringList{en("1 text", "نص واحد"), rtl() ? QStringLiteral(u"٣ نصوص") : QStringLiteral("3 texts")}));
    shootBothThemes(QStringLiteral("arabic_language_shelves"));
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
    test::settle();
    // One tile per poet in the group, listing that poet's titles.
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{QStringLiteral("Poet A"), QStringLiteral("Poet B")}));
    shootBothThemes(QStringLiteral("arabic_language_poetry"));

    // Every title here contains an f, yet the poet tiles stay: one letter is too short to narrow
    // the index.
    screen->field()->setText(QStringLiteral("f"));
    test::settle();
    EXPECT_EQ(shownTileTitles(*screen), (QStringList{QStringLiteral("Poet A"), QStringLiteral("Poet B")}));

    screen->field()->setText(QStringLiteral("poem 2"));
    test::settle();
    EXPECT_EQ(shownTileTitles(*screen), QStringList{QStringLiteral("Fixture poem 2")});

    screen->field()->setText(QStringLiteral("zq"));
    test::settle();
    EXPECT_TRUE(shownTileTitles(*screen).isEmpty());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("arabicNoMatch")));

    // Escape first empties the field.
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_TRUE(screen->field()->text().isEmpty());
}

TEST_P(ArabicLanguageScreens, EntryActionsCopyAndSaveWithTheSource)
{
    const QList<ArabicLanguageEntry> all = ArabicLanguage::parse(arabicFixtureLibrary());
    test::TempDir dir;
    std::optional<QString> chosen = dir.path(QStringLiteral("saved"));
    QString suggested;
    // Stands in for the save dialog. It captures by reference, so resetting chosen later turns the
    // next save into a cancelled one.
    auto* screen = new ArabicLanguageEntryScreen(all[0], [&](QWidget*, QString name, QString) {
        suggested = name;
        return chosen;
    });
    showInWindow(screen);
    test::settle();
    EXPECT_TRUE(screen->findChild<QAbstractButton*>(QStringLiteral("arabicExplanation")));
    shootBothThemes(QStringLiteral("arabic_language_entry"));

    screen->findChild<QAbstractButton*>(QStringLiteral("arabicCopyAll"))->click();
    EXPECT_EQ(clipboard, all[0].attributedText());
    // Emptied so that the shortcut check below cannot pass on the text left by the button.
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
    // The literal is split after the byte order mark because the F of Fixture is a hex digit and
    // would be read as part of the \xBF escape.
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
    test::settle();
    EXPECT_FALSE(poem->findChild<QAbstractButton*>(QStringLiteral("arabicExplanation")));
    shootBothThemes(QStringLiteral("arabic_language_poem"));
}

// TEST_P bodies run only when the suite is instantiated, which this line does for both layout
// directions.
ZORVA_IN_BOTH_DIRECTIONS(ArabicLanguageScreens);
