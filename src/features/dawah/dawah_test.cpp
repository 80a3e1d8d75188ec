// The invitation pages: the content file's rules (as a table), the library
// that reads a language once and retries what it could not read, and the three
// screens over a signed pack of placeholder pages in both directions.

#include "features/dawah/dawah_content.h"
#include "features/dawah/dawah_fixture.h"
#include "features/dawah/dawah_screens.h"

#include "base/async.h"
#include "l10n/app_localizations.h"
#include "support/signed_pack_root.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// --- the content file ---

struct DawahTopicCase {
    const char* name;
    const char* json;
    bool kept;
    const char* title = "";
    int paragraphs = 0;
    DawahIcon icon = DawahIcon::article;
    bool shahada = false;
};

// A topic stands on three things: an id that is text and not blank, a title that is not blank, and
// a body list with at least one usable paragraph. A row that lacks one of them is refused, while a
// wrong icon or kind costs the topic nothing but that detail.
TEST(DawahContentFormat, TopicsTakeTheirRules)
{
    // The first row covers trimming and skipping at once: " T " becomes "T", and of the four body
    // entries the number 3 and the empty text drop out, which leaves 2 paragraphs. Its icon name
    // is still found with blanks around it. Refused rows end at the kept flag because their other
    // fields are never compared.
    const DawahTopicCase cases[] = {
        {"whole", R"({"id":"a","title":" T ","body":[" p1 ",3,"","p2"],"icon":" pillars ","kind":"shahada"})", true, "T", 2,
         DawahIcon::pillars, true},
        {"no id", R"({"title":"T","body":["p"]})", false},
        {"blank id", R"({"id":"  ","title":"T","body":["p"]})", false},
        {"id not text", R"({"id":7,"title":"T","body":["p"]})", false},
        {"blank title", R"({"id":"a","title":" ","body":["p"]})", false},
        {"only blank paragraphs", R"({"id":"a","title":"T","body":["  ",""]})", false},
        {"body not a list", R"({"id":"a","title":"T","body":"p"})", false},
        {"unknown icon", R"({"id":"a","title":"T","body":["p"],"icon":"castle"})", true, "T", 1, DawahIcon::article},
        {"icon not text", R"({"id":"a","title":"T","body":["p"],"icon":3})", true, "T", 1, DawahIcon::article},
        {"other kind", R"({"id":"a","title":"T","body":["p"],"kind":"article","icon":"book"})", true, "T", 1, DawahIcon::book},
        {"not an object", R"(["a"])", false},
    };
    for (const DawahTopicCase& c : cases) {
        const std::optional<DawahTopic> topic = DawahTopic::fromJson(parseJson(QByteArray(c.json)));
        // Kept or refused is settled before the fields are read, since a refused topic holds no
        // value to look into. The row's name is printed on a mismatch, as the JSON alone would not
        // say which rule broke.
        ASSERT_EQ(topic.has_value(), c.kept) << c.name;
        if (!topic)
            continue;
        EXPECT_EQ(topic->title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(topic->body.size(), c.paragraphs) << c.name;
        EXPECT_EQ(topic->icon, c.icon) << c.name;
        EXPECT_EQ(topic->isShahada, c.shahada) << c.name;
    }
}

TEST(DawahContentFormat, AFileNeedsOneUsableTopic)
{
    const std::optional<DawahContent> page = DawahContent::fromBytes(test::dawahPlaceholderPage(u"en"_qs), u"en"_qs);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title, u"Placeholder page title");
    // The size is asserted, not just expected, because the checks below index up to topic 2.
    ASSERT_EQ(page->topics.size(), 3); // the blank topic is left out
    EXPECT_EQ(page->topics[0].body, (QStringList{u"Placeholder first paragraph."_qs, u"Placeholder second paragraph."_qs}));
    EXPECT_EQ(page->topics[0].icon, DawahIcon::heart);
    EXPECT_EQ(page->topics[0].arabic, u"تتت ثثث ججج");
    // A summary the topic does not give reads as empty text, which the row's accessible name in
    // the screens test relies on.
    EXPECT_TRUE(page->topics[1].summary.isEmpty());
    EXPECT_EQ(page->topics[2].icon, DawahIcon::article);

    // Title and intro of another type are empty; the page still stands on its topic.
    const std::optional<DawahContent> bare =
        DawahContent::fromBytes(R"({"title":5,"topics":[{"id":"a","title":"T","body":["p"]}]})", u"en"_qs);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->title.isEmpty());
    EXPECT_TRUE(bare->intro.isEmpty());

    // Five ways to refuse a whole file: a topic whose single paragraph is blank, topics given as
    // an object, a list at the root, broken JSON, and bytes that are not UTF-8. In the last one
    // 0xC3 opens a two-byte character and 0x28 cannot continue it, so the file is refused although
    // its topic is complete.
    for (const QByteArray& refused : {QByteArray(R"({"title":"x","topics":[{"id":"a","title":"T","body":[" "]}]})"),
                                      QByteArray(R"({"topics":{}})"), QByteArray("[]"), QByteArray("{not json"),
                                      QByteArray("{\"title\":\"\xC3\x28\",\"topics\":[{\"id\":\"a\",\"title\":\"T\",\"body\":[\"p\"]}]}")})
        EXPECT_FALSE(DawahContent::fromBytes(refused, u"en"_qs)) << refused.toStdString();
}

TEST(DawahLanguages, TheTableKeepsItsOrderDirectionsAndFonts)
{
    const QList<DawahLanguage>& all = dawahLanguages();
    // The count is checked beside the list of codes because the screens test finds a language's
    // tile by its position in this table.
    ASSERT_EQ(all.size(), 23);
    QStringList codes;
    for (const DawahLanguage& language : all)
        codes << language.codeText();
    EXPECT_EQ(codes, QStringList({"ar", "en", "tr", "ur", "fa", "ha", "bn", "fil", "hi", "id", "ms", "sw", "ru", "de",
                                  "es", "fr", "zh", "am", "ne", "ko", "ta", "ml", "so"}));
    // Three languages read right to left: index 0, which the list above fixes as "ar", and then
    // "ur" and "fa". The comparison runs over the whole table, so a direction set by mistake on
    // another language fails too.
    for (const DawahLanguage& language : all)
        EXPECT_EQ(language.rtl, codes.indexOf(language.codeText()) == 0 || language.code == std::string_view("ur")
                                    || language.code == std::string_view("fa"))
            << language.code;
    EXPECT_EQ(dawahLanguage(u"fil"_qs)->path(), u"library/dawah_communities/fil.json");

    // The base family is a made-up name, so a style that was left alone can be told from one that
    // was replaced. Arabic returns the base unchanged, while Hindi swaps the family and brings its
    // own fallback list for letters outside its script.
    ZorvaTextStyle base;
    base.family = u"Base"_qs;
    EXPECT_EQ(dawahLanguageStyle(base, *dawahLanguage(u"ar"_qs)), base);
    const ZorvaTextStyle hindi = dawahLanguageStyle(base, *dawahLanguage(u"hi"_qs));
    EXPECT_EQ(hindi.family, u"packages/mushafcore/notoSansDevanagari");
    EXPECT_EQ(hindi.fallback, QStringList({"packages/mushafcore/notoSansLatinCyrillic", "Amiri"}));
}

// --- the library ---

// A signed pack of the placeholder pages of these languages.
bool installDawahPages(test::SignedPackRoot& packs, const QStringList& codes)
{
    // Each code must be in the language table, since its entry is dereferenced for the path. The
    // pages share one pack, which lets a test take them all away with a single uninstall.
    QList<test::TestPackFile> files;
    for (const QString& code : codes)
        files.append({dawahLanguage(code)->path(), test::dawahPlaceholderPage(code)});
    return packs.install(u"dawah.test"_qs, {u"library"_qs}, files);
}

// The library is a member and not the shared instance, so a page kept by one test cannot answer a
// load in the next. The packs start out empty for the same reason.
class DawahLibraryTest : public ::testing::Test {
protected:
    bool installPages(const QStringList& codes) { return installDawahPages(packs, codes); }

    test::SignedPackRoot packs;
    DawahLibrary library;
};

TEST_F(DawahLibraryTest, AReadPageIsKeptAndAnAbsentOneIsAskedForAgain)
{
    // Nothing is installed yet, so this load fails. The same call succeeds after the install,
    // which shows that a failure is not remembered.
    EXPECT_FALSE(test::wait(library.load(packs.root(), u"en"_qs)));
    ASSERT_TRUE(installPages({u"en"_qs}));
    const std::optional<DawahContent> first = test::wait(library.load(packs.root(), u"en"_qs));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->languageCode, u"en");

    // Once read, the page is not read again: with its pack gone it still loads.
    ASSERT_TRUE(packs.uninstall(u"dawah.test"_qs));
    EXPECT_EQ(test::wait(library.load(packs.root(), u"en"_qs)), first);
    // Two more misses after a success: "ur" is a known language with no page installed, and "xx"
    // is not in the table. Neither may be answered with the English page that is still kept.
    EXPECT_FALSE(test::wait(library.load(packs.root(), u"ur"_qs)));
    EXPECT_FALSE(test::wait(library.load(packs.root(), u"xx"_qs)));
}

TEST_F(DawahLibraryTest, AnUnusablePageIsNotKept)
{
    // The pack installs and the file can be read, but its one topic has no body, so the content is
    // refused. This differs from an absent file, and the library must not keep that result either.
    ASSERT_TRUE(packs.install(u"dawah.test"_qs, {u"library"_qs},
                              {{dawahLanguage(u"ur"_qs)->path(), QByteArray(R"({"topics":[{"id":"a","title":"T"}]})")}}));
    EXPECT_FALSE(test::wait(library.load(packs.root(), u"ur"_qs)));
    // The first pack is removed before the good page goes in under the same id, so the second load
    // can succeed solely by reading the file again.
    ASSERT_TRUE(packs.uninstall(u"dawah.test"_qs));
    ASSERT_TRUE(installPages({u"ur"_qs}));
    EXPECT_TRUE(test::wait(library.load(packs.root(), u"ur"_qs)));
}

// --- the screens ---

class DawahScreensTest : public test::WindowScreenTest {
protected:
    bool installPages(const QStringList& codes) { return installDawahPages(packs, codes); }

    DawahCommunitiesScreen* showLanguages()
    {
        // The push is started without waiting for its result, so the test can work with the screen
        // while it is on show. The screen is given the fixture's library in place of its default,
        // the shared instance.
        ZorvaNavigator* navigator = showNavigator(&packs.root(), QSize(1100, 820));
        auto* screen = new DawahCommunitiesScreen(&packs.root(), library);
        fireAndForget(navigator->pushAndWait(screen, u"dawah_communities"_qs), u"languages"_qs);
        test::settle();
        return screen;
    }

    // The tile of a language code, and the texts it shows.
    QAbstractButton* tileOf(DawahCommunitiesScreen* screen, const QString& code) const
    {
        // A tile is found by position, which holds as long as the tiles follow the table's order.
        // An unknown code gives index -1, for which value() returns null.
        return screen->tiles().value(int(codes().indexOf(code)));
    }

    static QStringList codes()
    {
        QStringList all;
        for (const DawahLanguage& language : dawahLanguages())
            all << language.codeText();
        return all;
    }

    template <typename T>
    T* top()
    {
        // A click starts work that finishes later, so pending work runs before the top screen is
        // looked up. A missing navigator or a screen of another type gives null, and the callers
        // assert on that.
        test::drain();
        auto* navigator = window->findChild<ZorvaNavigator*>();
        return navigator ? qobject_cast<T*>(navigator->top()) : nullptr;
    }

    test::SignedPackRoot packs;
    DawahLibrary library;
};

TEST_P(DawahScreensTest, TheLanguageTilesNameEachLanguageOnceWhereBothNamesAgree)
{
    DawahCommunitiesScreen* screen = showLanguages();
    ASSERT_EQ(screen->tiles().size(), 23);
    // An empty answer means the tile has no second label, which is how a tile with a single name
    // is recognised below.
    const auto localName = [&](const QString& code) {
        ZorvaText* shown = tileOf(screen, code)->findChild<ZorvaText*>(u"dawahLocalName"_qs);
        return shown ? shown->text() : QString();
    };
    // Which languages show one name depends on the interface. In Arabic the Arabic tile needs no
    // second name, and English gets one; in English it is the other way round, with Hausa and
    // Filipino also written the same in both.
    if (rtl()) {
        EXPECT_EQ(localName(u"ar"_qs), QString());
        EXPECT_EQ(localName(u"en"_qs), u"الإنجليزية");
        EXPECT_EQ(tileOf(screen, u"ha"_qs)->accessibleName(), u"فتح الدعوة باللغة الهوسا");
    } else {
        for (const char* single : {"en", "ha", "fil"})
            EXPECT_EQ(localName(QString::fromLatin1(single)), QString()) << single;
        EXPECT_EQ(localName(u"ar"_qs), u"Arabic");
        EXPECT_EQ(localName(u"so"_qs), u"Somali");
        EXPECT_EQ(tileOf(screen, u"ha"_qs)->accessibleName(), u"Open the invitation in Hausa");
    }
    // The native name is set in the page language's direction whatever the interface's.
    ZorvaText* urdu = tileOf(screen, u"ur"_qs)->findChild<ZorvaText*>(u"dawahNativeName"_qs);
    EXPECT_EQ(urdu->text(), u"اردو");
    EXPECT_EQ(urdu->textStyle().family, u"packages/mushafcore/naskh");
    shoot(u"dawah_languages"_qs);
}

TEST_P(DawahScreensTest, APageOpensItsTopicsAndATopicItsArticle)
{
    ASSERT_TRUE(installPages({u"en"_qs, u"ur"_qs}));
    DawahCommunitiesScreen* screen = showLanguages();
    // One left-to-right and one right-to-left page are opened under each interface direction, so
    // all four pairings are covered. Each round must end back on the languages screen, because the
    // next one clicks a tile there.
    for (const QString& code : {u"en"_qs, u"ur"_qs}) {
        const DawahLanguage& language = *dawahLanguage(code);
        QTest::mouseClick(tileOf(screen, code), Qt::LeftButton);
        auto* topics = top<DawahTopicsScreen>();
        ASSERT_TRUE(topics) << code.toStdString();
        ASSERT_TRUE(topics->isLoaded());
        ASSERT_TRUE(topics->content());
        // The topics page is headed by the language's name in the interface language. The title
        // from the content file heads the article instead, as checked further down.
        EXPECT_EQ(topics->findChild<ZorvaText*>(u"pageTitle"_qs)->text(), language.name(AppLocalizations::of()));
        const QList<QAbstractButton*> rows = topics->rows();
        ASSERT_EQ(rows.size(), 3);
        // The placeholder texts begin with this word, in Arabic letters for Urdu, so one set of
        // expectations serves both pages.
        const QString mark = code == u"ur" ? u"ببب"_qs : u"Placeholder"_qs;
        // A screen reader hears title and summary joined by a full stop and a space. The second
        // topic has no summary, and its name must be the title alone with no trailing stop.
        EXPECT_EQ(rows[0]->accessibleName(), mark + u" testimony title. "_qs + mark + u" testimony summary"_qs);
        EXPECT_EQ(rows[1]->accessibleName(), mark + u" second topic"_qs);
        // The testimony mark is a property of the widget around the row's button, not of the
        // button itself.
        EXPECT_TRUE(rows[0]->parentWidget()->property("shahada").toBool());
        EXPECT_FALSE(rows[1]->parentWidget()->property("shahada").toBool());
        EXPECT_EQ(rows[0]->findChild<ZorvaText*>(u"dawahTopicTitle"_qs)->textDirection(), language.direction());
        shoot(u"dawah_topics_"_qs + code);

        QTest::mouseClick(rows[0], Qt::LeftButton);
        auto* article = top<DawahArticleScreen>();
        ASSERT_TRUE(article);
        EXPECT_EQ(article->findChild<ZorvaText*>(u"pageTitle"_qs)->text(), mark + u" page title"_qs);
        ASSERT_TRUE(article->findChild<QWidget*>(u"dawahShahadaCard"_qs));
        EXPECT_EQ(article->findChild<ZorvaSelectableText*>(u"dawahShahadaArabic"_qs)->toPlainText(), u"تتت ثثث ججج");
        QStringList paragraphs;
        for (ZorvaSelectableText* paragraph : article->findChildren<ZorvaSelectableText*>(u"dawahParagraph"_qs))
            paragraphs << paragraph->toPlainText();
        // The Arabic testimony has an object name of its own, so it must not turn up among the
        // paragraphs, which keep their file order.
        EXPECT_EQ(paragraphs, QStringList({mark + u" first paragraph."_qs, mark + u" second paragraph."_qs}));
        shoot(u"dawah_article_"_qs + code);
        // One pop returns to the same topics screen, so the pointer to it stays usable for the
        // second row.
        window->findChild<ZorvaNavigator*>()->pop();
        test::drain();

        // A topic without the testimony shows its paragraphs alone.
        QTest::mouseClick(topics->rows()[1], Qt::LeftButton);
        article = top<DawahArticleScreen>();
        ASSERT_TRUE(article);
        EXPECT_FALSE(article->findChild<QWidget*>(u"dawahShahadaCard"_qs));
        // The first pop leaves the article and the second the topics, which brings the languages
        // screen back to the top for the next round.
        window->findChild<ZorvaNavigator*>()->pop();
        window->findChild<ZorvaNavigator*>()->pop();
        test::drain();
    }
}

TEST_P(DawahScreensTest, ATestimonyWithoutArabicShowsNoCardAndAMissingPageCanBeRetried)
{
    // No pack is installed, so opening French must end in the failure message and not in an empty
    // list.
    DawahCommunitiesScreen* screen = showLanguages();
    QTest::mouseClick(tileOf(screen, u"fr"_qs), Qt::LeftButton);
    auto* topics = top<DawahTopicsScreen>();
    ASSERT_TRUE(topics);
    auto* failed = topics->findChild<ZorvaMessage*>(u"dawahFailed"_qs);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->messageText()->text(), en("This language could not be loaded.", "تعذّر تحميل هذه اللغة."));
    shoot(u"dawah_failed"_qs);

    // The kind says testimony but the Arabic is two blanks, which counts as none. The article must
    // then leave out the card and still show its one paragraph.
    ASSERT_TRUE(packs.install(u"dawah.test"_qs, {u"library"_qs},
                              {{dawahLanguage(u"fr"_qs)->path(),
                                QByteArray(R"({"title":"P","topics":[{"id":"a","kind":"shahada","title":"T","arabic":"  ","body":["p"]}]})")}}));
    // The retry happens on the page already open: the same topics screen has its content
    // afterwards, with no new route pushed.
    QTest::mouseClick(failed->actionButton(), Qt::LeftButton);
    test::drain();
    ASSERT_TRUE(topics->content());
    ASSERT_EQ(topics->rows().size(), 1);
    QTest::mouseClick(topics->rows()[0], Qt::LeftButton);
    auto* article = top<DawahArticleScreen>();
    ASSERT_TRUE(article);
    EXPECT_FALSE(article->findChild<QWidget*>(u"dawahShahadaCard"_qs));
    EXPECT_EQ(article->findChildren<ZorvaSelectableText*>(u"dawahParagraph"_qs).size(), 1);
}

// Each TEST_P above runs once per direction, and rtl() tells a test body which of the two it is
// in.
INSTANTIATE_TEST_SUITE_P(Directions, DawahScreensTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
