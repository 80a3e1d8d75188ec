/*
 * Drives the tafsir displays with a real controller and fake pack content: the inline list, the
 * side panel, and the chooser with its download and delete controls. It also tables the static
 * functions for stripping text, scroll targets and mode choice. Fixture tests call tafsir() first,
 * because it builds the controller that page() and the widgets take by reference, and whatever the
 * controller should find at its start must be in place before that call. Loads run asynchronously,
 * so results are read after settleLoads() or a timed wait. The hooks on TafsirPacks are shared by
 * the whole process, so tests that set them clear them at their end.
 */
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/tafsir_packs.h"
#include <QAbstractButton>
#include <QPushButton>

#include "mushafcore/ui/patched_preload_page_view.h"
#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "tests/fake_pack_content.h"
#include "mushafcore/testing/generated_reader.h"

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QPointer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

// quran-json's own English text of a surah, read here from the package, not through the reader.
QStringList packageEnglish(int surah)
{
    QFile file(QDir(::test::buildDir()).filePath(QStringLiteral("npm/node_modules/quran-json/dist/quran_en.json")));
    // A package that cannot be opened gives an empty list. The caller checks the size before
    // comparing, so an absent package cannot pass as nothing equal to nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray chapters = QJsonDocument::fromJson(file.readAll()).array();
    QStringList out;
    // Surah numbers start at 1 and the array at 0, so surah 1 reads chapters.at(0). A surah
    // outside the array yields an empty list, because Qt turns the undefined value into an empty
    // object and then an empty array.
    for (const QJsonValue& verse : chapters.at(surah - 1).toObject().value(QStringLiteral("verses")).toArray())
        out << verse.toObject().value(QStringLiteral("translation")).toString();
    return out;
}

class TafsirModesTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        // Only the address of m_content is handed over, so it has to be withdrawn in TearDown
        // before the member is destroyed. It is set before the reader loads.
        QuranContent::setSource(&m_content);
        loadReader(ViewPageController::factory());
    }
    void TearDown() override
    {
        // A load still running would finish into a controller that is gone.
        if (m_tafsir) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_tafsir->isLoading.get(); }, 30000)) << "a tafsir load never finished";
        }
        // The view holds a reference to the controller and therefore goes first. The content
        // source is withdrawn after both, so neither outlives what it reads from.
        m_view.reset();
        m_tafsir.reset();
        settle();
        QuranContent::setSource(nullptr);
        GeneratedReaderFixture::TearDown();
    }
    // The first settle gives a widget just shown the chance to start its load. Without it
    // isLoading could still be false and the wait would end at once. The second lets the finished
    // load reach the widgets before a test reads them.
    void settleLoads()
    {
        settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_tafsir->isLoading.get(); }, 30000)) << "a tafsir load never finished";
        settle();
    }
    // Starts a fresh controller, first waiting out any load of the one it replaces. The returned
    // reference is good only until the next call, which destroys that controller. Files and stored
    // entries meant for the start must already be in m_content and m_box.
    TafsirCtrl& tafsir(const QString& language)
    {
        if (m_tafsir) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_tafsir->isLoading.get(); }, 30000)) << "a tafsir load never finished";
        }
        m_tafsir = std::make_unique<TafsirCtrl>();
        // Set before initialising, because the language decides the default entry: the tests
        // expect index 25 for "en" and 3 for "ar".
        m_tafsir->uiLanguageCode = language;
        zorva::test::wait(m_tafsir->ensureInitialized());
        return *m_tafsir;
    }
    ReaderViewArgs args(const QString& language, bool dark = false)
    {
        ReaderViewArgs a;
        a.ctrl = m_ctrl.get();
        a.languageCode = language;
        a.isDark = dark;
        return a;
    }
    // Saves a picture only when ZORVA_SHOTS_DIR names a folder that exists or can be made.
    // Otherwise it returns before grabbing anything, so ordinary runs write no files here.
    static void shoot(QWidget* widget, const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("ZORVA_SHOTS_DIR"));
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        widget->grab().save(QDir(dir).filePath(name));
    }
    // Shows one page inline and returns once its load has ended. The index counts from 0, so
    // page(0) is the page with surah 1. m_view owns the widget, so the returned pointer is valid
    // only until m_view is next reset. Needs tafsir() to have been called.
    AyahTafsirInlinePage* page(int index, const QString& language, bool toolbar = true)
    {
        AyahTafsirInlinePage::Options options;
        options.args = args(language);
        options.pageIndex = index;
        options.toolbar = toolbar;
        options.style = AyahTafsirInlineStyle::defaults(nullptr, false);
        auto* made = new AyahTafsirInlinePage(std::move(options), *m_tafsir);
        m_view.reset(made);
        made->resize(420, 900);
        made->show();
        settleLoads();
        return made;
    }

    // Must outlive the controller and the view, hence declared before them: members are destroyed
    // in reverse order.
    test::FakePackContent m_content;
    std::unique_ptr<TafsirCtrl> m_tafsir;
    std::unique_ptr<QWidget> m_view;
};

TEST_F(TafsirModesTest, TheEnglishInterfaceShowsTheEnglishTranslationOfEachAyahOfThePage)
{
    TafsirCtrl& ctrl = tafsir(QStringLiteral("en"));
    ASSERT_EQ(ctrl.selectedIndex.get(), 25);
    const QStringList expected = packageEnglish(1);
    // Guards the comparison below: an empty expectation would match a page that shows nothing.
    ASSERT_EQ(expected.size(), 7);
    AyahTafsirInlinePage* shown = page(0, QStringLiteral("en"));
    QStringList texts;
    for (QWidget* w : shown->findChildren<ExpandableTafsirText*>())
        texts << static_cast<ExpandableTafsirText*>(w)->shownText();
    // Comparing whole lists also catches an ayah that is left out, shown twice or out of order,
    // not just wrong text.
    EXPECT_EQ(texts, expected);
}

// An ayah selected in the reader takes the highlight in the inline list, fading
// in over 250 ms and out again when it is let go; a bookmarks change rebuilds the list.
TEST_F(TafsirModesTest, TheInlineListFollowsTheSelectionAndTheBookmarks)
{
    tafsir(QStringLiteral("en"));
    // The fade itself is measured below, so the test makes sense only with animations on.
    ASSERT_FALSE(ReaderMotion::animationsDisabled());
    AyahTafsirInlinePage* shown = page(0, QStringLiteral("en"));
    QWidget* item = shown->itemFor(2);
    ASSERT_NE(item, nullptr);
    const QColor plain = AyahTafsirInlineStyle::defaults(nullptr, false).backgroundColor;
    const QColor highlight = m_ctrl->selection().ayahHighlightColor(false);
    // If both colours were equal, the start and end checks below could not tell a fade in from a
    // fade out.
    ASSERT_NE(plain, highlight);
    EXPECT_EQ(item->property("inlineColour").value<QColor>(), plain);

    // Each step begins at the colour where the one before it ended, so the order matters: plain to
    // highlight, then highlight back to plain.
    const struct {
        bool select;
        QColor from;
        QColor to;
    } steps[] = {{true, plain, highlight}, {false, highlight, plain}};
    for (const auto& step : steps) {
        if (step.select)
            m_ctrl->selection().toggleAyahSelection(2);
        else
            m_ctrl->selection().clearSelection();
        ASSERT_EQ(!m_ctrl->selection().selectedAyahs().empty(), step.select);
        // Looked up without returning to the event loop, so the fade must already exist when the
        // selection call comes back.
        auto* fade = item->findChild<QVariantAnimation*>(QStringLiteral("inline_highlight"));
        ASSERT_NE(fade, nullptr) << step.select;
        EXPECT_EQ(fade->duration(), 250);
        // Compared as #AARRGGBB text, so a difference in alpha alone still fails and the failure
        // message is readable.
        const auto argb = [](const QVariant& colour) { return colour.value<QColor>().name(QColor::HexArgb); };
        EXPECT_EQ(argb(fade->startValue()), step.from.name(QColor::HexArgb));
        EXPECT_EQ(argb(fade->endValue()), step.to.name(QColor::HexArgb));
        // The fade has to stop before the next step, which expects to start from its final colour.
        // The limit of 2000 ms leaves a slow machine ample room beyond the 250 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fade->state() == QAbstractAnimation::Stopped; }, 2000));
        EXPECT_EQ(argb(item->property("inlineColour")), step.to.name(QColor::HexArgb));
        EXPECT_EQ(shown->itemFor(2), item) << "the list is not built again for a selection";
        // Ayah 3 was not touched, so it must have no fade of its own: a selection animates the
        // item concerned, not the whole list.
        EXPECT_EQ(shown->itemFor(3)->findChild<QVariantAnimation*>(QStringLiteral("inline_highlight")), nullptr);
    }

    // A rebuild may delete the old item, and a new one could be allocated at the same address.
    // QPointer turns null on deletion, so the comparison below cannot mistake the new item for the
    // old.
    const QPointer<QWidget> before = item;
    BookmarksCtrl::instance().initBookmarks(true, {});
    settle();
    EXPECT_NE(shown->itemFor(2), before.data()) << "rebuilt on the bookmarks notice";
}

TEST_F(TafsirModesTest, AnAyahWithoutTextSaysSoInTheInterfaceLanguage)
{
    // Arabic: the built-in tafsir, which this build does not carry.
    TafsirCtrl& ctrl = tafsir(QStringLiteral("ar"));
    ASSERT_EQ(ctrl.selectedIndex.get(), 3);
    // The controller was started in Arabic but the page is given English, so the message expected
    // below shows that its language comes from the reader's arguments.
    AyahTafsirInlinePage* shown = page(1, QStringLiteral("en"));
    EXPECT_TRUE(shown->findChildren<ExpandableTafsirText*>().isEmpty());
    int missing = 0;
    for (QLabel* label : shown->findChildren<QLabel*>())
        missing += label->text() == QStringLiteral("No tafsir available");
    // One message for each ayah on the page with index 1, rather than a single one for the whole
    // page.
    EXPECT_EQ(size_t(missing), m_ctrl->model()->pages()[1].size());
}

TEST_F(TafsirModesTest, ExpandingShowsTheFootnotesUnderTheirHeadingAndCollapsingHidesThem)
{
    // A pack with one ayah: "t" is its marked text and "f" its notes, keyed by the foot_note
    // attribute. The marker "q" in the text thus leads to "nota", while the reader sees the number
    // 1.
    m_content.files.insert(QStringLiteral("tafsir/es.json.gz"),
                           R"({"1:1":{"t":"<p>Uno<sup foot_note=\"q\">1</sup>   <b>dos</b></p>","f":{"q":"nota"}}})");
    TafsirCtrl& ctrl = tafsir(QStringLiteral("es"));
    ASSERT_EQ(ctrl.selectedTafsir().fileName, QStringLiteral("es"));
    AyahTafsirInlinePage* shown = page(0, QStringLiteral("es"));
    const QList<ExpandableTafsirText*> texts = shown->findChildren<ExpandableTafsirText*>();
    // The page holds more ayahs, but the pack has text for 1:1 alone, so just one expandable text
    // is built.
    ASSERT_EQ(texts.size(), 1);
    ExpandableTafsirText* text = texts.first();
    // Collapsed text keeps the footnote's number but not the note. Tags separate words and runs of
    // spaces shrink to one, so "Uno", the marker and "dos" end up one space apart.
    EXPECT_EQ(text->shownText(), QStringLiteral("Uno 1 dos"));
    text->toggle();
    EXPECT_TRUE(text->shownText().contains(QStringLiteral("Notas al pie:")));
    EXPECT_TRUE(text->shownText().contains(QStringLiteral("(1) ")));
    EXPECT_TRUE(text->shownText().contains(QStringLiteral("nota")));
    text->toggle();
    EXPECT_FALSE(text->shownText().contains(QStringLiteral("Notas al pie:")));
}


TEST_F(TafsirModesTest, ChooserListsPresentAndOfferedEntries)
{
    // A build that packages its tafsir: the controller finds the file as it starts.
    zorva::test::TempDir packaged;
    QDir().mkpath(packaged.path(QStringLiteral("packages/mushafcore/assets")));
    // The file stays empty: its presence at the expected path is what makes the entry count as
    // available.
    QFile builtIn(packaged.path(QStringLiteral("packages/mushafcore/assets/muyassar.json.gz")));
    ASSERT_TRUE(builtIn.open(QIODevice::WriteOnly));
    builtIn.close();
    const QString assets = PackagedAssets::root();
    // The root is switched only while the controller starts, then put back so that later code
    // finds the usual assets.
    PackagedAssets::setRoot(packaged.path());
    TafsirCtrl& ctrl = tafsir(QStringLiteral("en"));
    PackagedAssets::setRoot(assets);
    TafsirPacks& packs = TafsirPacks::instance();
    packs.isOffered = nullptr;
    packs.downloadControl = nullptr;
    // Nothing offered: only what is on this computer.
    std::vector<TafsirSectionBlock> blocks = DailogBuild::listedBlocks(ctrl);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (TafsirSectionBlock{TafsirSection::salaf, {3}}));
    EXPECT_EQ(blocks[1], (TafsirSectionBlock{TafsirSection::translations, {25}}));

    // Entry 49 is the one refused by the hook, to show that an entry neither present nor offered
    // is left out of its section. The name is copied into the lambda, which therefore does not
    // depend on the catalogue.
    const QString hidden = ctrl.catalogue()[49].fileName;
    packs.isOffered = [hidden](const TafsirNameModel& entry) { return entry.fileName != hidden; };
    packs.downloadControl = [](QWidget* context, const TafsirNameModel& entry) -> QWidget* {
        // Parented to the given context, which owns it from then on. The object name is how the
        // count below finds it.
        auto* control = new QLabel(QStringLiteral("download ") + entry.fileName, context);
        control->setObjectName(QStringLiteral("download_control"));
        return control;
    };
    blocks = DailogBuild::listedBlocks(ctrl);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].indices.size(), 10u);
    EXPECT_EQ(blocks[1].indices.size(), 16u);
    EXPECT_EQ(std::count(blocks[1].indices.begin(), blocks[1].indices.end(), 49), 0);
    DailogBuild list(ctrl, false, QStringLiteral("en"));
    // Entries already present get no download control. The first section has 10 entries less the
    // packaged one, making 9; the translations have 16 less the English one, making 15; the third
    // section adds all of its own.
    EXPECT_EQ(list.findChildren<QLabel*>(QStringLiteral("download_control")).size(), 10 - 1 + 16 + int(blocks[2].indices.size()) - 1);
    packs.isOffered = nullptr;
    packs.downloadControl = nullptr;

    const QStringList credit = DailogBuild::quranEncCredit(ctrl, QStringLiteral("en")).split(u'\n');
    ASSERT_EQ(credit.size(), 12);
    // Named in the interface language, each language by its name in that language.
    EXPECT_EQ(credit.mid(1, 8), (QStringList{"• Amharic", "• Persian", "• Hindi", "• Hausa", "• Swahili", "• Filipino", "• Chinese", "• German"}));
    EXPECT_EQ(credit[11], QStringLiteral("• Indonesian (Printing Complex)"));
    const QStringList arabic = DailogBuild::quranEncCredit(ctrl, QStringLiteral("ar")).split(u'\n');
    EXPECT_EQ(arabic.mid(1, 2), (QStringList{"• الأمهرية", "• الفارسية"}));
}

TEST_F(TafsirModesTest, ChoosingARowSelectsItAndStoresIt)
{
    m_content.files.insert(QStringLiteral("tafsir/fr.json.gz"), R"({"1:1":{"t":"placeholder"}})");
    TafsirCtrl& ctrl = tafsir(QStringLiteral("en"));
    ctrl.refreshAvailability();
    DailogBuild list(ctrl, false, QStringLiteral("en"));
    list.resize(480, 800);
    list.show();
    settle();
    bool closed = false;
    QObject::connect(&list, &DailogBuild::chosen, [&closed] { closed = true; });
    // Rows are named after the catalogue index, and 31 is the French entry whose pack was inserted
    // above.
    QWidget* row = list.findChild<QWidget*>(QStringLiteral("tafsir_row_31"));
    ASSERT_NE(row, nullptr);
    row->findChild<QPushButton*>(QStringLiteral("tafsir_choose"))->click();
    // The choice is not finished when click() returns, so the test waits for the chosen signal
    // before reading the controller.
    QTRY_VERIFY(closed);
    EXPECT_EQ(ctrl.selectedIndex.get(), 31);
    // What is stored is the entry's file name, not its index 31.
    EXPECT_EQ(m_box.get(QStringLiteral("TRANS")), nlohmann::ordered_json("fr"));
    ASSERT_EQ(ctrl.translations.get().size(), 1u);
    // The controller runs in English here while the button is given Arabic, so its name and text
    // must follow its own argument.
    ChangeTafsirDialog button(ctrl, false, QStringLiteral("ar"));
    // Announced in the reader's language, like the dialog's title.
    EXPECT_EQ(button.accessibleName(), QStringLiteral("تغيير التفسير"));
    EXPECT_EQ(ChangeTafsirDialog(ctrl, false, QStringLiteral("en")).accessibleName(), QStringLiteral("Change Tafsir"));
    // The Arabic screen names the chosen translation in Arabic.
    EXPECT_TRUE(button.text().startsWith(QStringLiteral("الفرنسية"))) << button.text().toStdString();
}

// A custom tafsir's delete button sits on its row, above the row's choice: a
// click on it, found where the user sees it, deletes the entry and chooses nothing.
TEST_F(TafsirModesTest, ClickingACustomTafsirsDeleteButtonDeletesIt)
{
    TafsirNameModel model{QStringLiteral("mine"), QStringLiteral("mine"), QStringLiteral("mine"),
                          QStringLiteral("mine.json"), true, false, true};
    const nlohmann::ordered_json custom = {
        {"name", "mine"},
        {"model", model.toJson()},
        {"items", {{{"id", 1}, {"surahNum", 1}, {"ayahNum", 1}, {"tafsirText", "placeholder"}, {"pageNum", 1}}}},
        {"index", 2}};
    // Stored as the text of a JSON array, and written before tafsir() so that the controller finds
    // it while starting. The entry's index of 2 puts it at catalogue()[2], and so in the row named
    // tafsir_row_2.
    m_box.put(QStringLiteral("custom_tafsirs_v3"), nlohmann::ordered_json::array({custom}).dump());
    m_box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
    TafsirCtrl& ctrl = tafsir(QStringLiteral("en"));
    ctrl.refreshAvailability();
    ASSERT_EQ(ctrl.catalogue()[2].name, QStringLiteral("mine"));
    DailogBuild list(ctrl, false, QStringLiteral("en"));
    list.resize(480, 800);
    list.show();
    // The click goes through the native window, so the window must be on screen and laid out
    // before a position is worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    settle();
    bool chosen = false;
    QObject::connect(&list, &DailogBuild::chosen, [&chosen] { chosen = true; });
    QWidget* row = list.findChild<QWidget*>(QStringLiteral("tafsir_row_2"));
    ASSERT_NE(row, nullptr);
    auto* remove = row->findChild<QAbstractButton*>(QStringLiteral("tafsir_custom_delete"));
    ASSERT_NE(remove, nullptr);
    // Where the user clicks: the widget under that point takes the press.
    const QPoint at = remove->mapTo(&list, remove->rect().center());
    EXPECT_EQ(list.childAt(at), remove);
    // Sent to the window and not to the button, so Qt itself picks the receiver. A click sent
    // straight to the button would succeed even if another widget covered it.
    QTest::mouseClick(list.windowHandle(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(std::none_of(ctrl.catalogue().begin(), ctrl.catalogue().end(),
                             [](const TafsirNameModel& entry) { return entry.isCustom; }));
    // Gives a late chosen signal time to arrive, so that the check below does not pass merely by
    // being early.
    settle();
    EXPECT_FALSE(chosen) << "the press deletes; it does not choose";
}

// Pictures of the chooser for looking at, in both languages, with entries offered for download.
TEST_F(TafsirModesTest, ChooserStills)
{
    TafsirCtrl& ctrl = tafsir(QStringLiteral("ar"));
    TafsirPacks& packs = TafsirPacks::instance();
    // With everything offered, French has a row to be named although no pack for it is present.
    packs.isOffered = [](const TafsirNameModel&) { return true; };
    packs.downloadControl = [](QWidget* context, const TafsirNameModel&) -> QWidget* {
        return new QLabel(QStringLiteral("↓"), context);
    };
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        DailogBuild list(ctrl, false, lang);
        // Set on the list itself, so the Arabic picture is mirrored whatever the application's own
        // direction is.
        list.setLayoutDirection(lang == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        list.resize(480, 900);
        list.show();
        settle();
        QStringList names;
        for (QLabel* name : list.findChildren<QLabel*>(QStringLiteral("tafsir_name")))
            names << name->text();
        // The raw file name must not stand in for a title in either language.
        EXPECT_FALSE(names.contains(QStringLiteral("muyassar")));
        EXPECT_TRUE(names.contains(lang == QStringLiteral("ar") ? QStringLiteral("الفرنسية") : QStringLiteral("French")));
        list.grab().save(QDir(::test::shotsFolder(QStringLiteral("tafsir-chooser"))).filePath(QStringLiteral("chooser_%1.png").arg(lang)));
    }
    packs.isOffered = nullptr;
    packs.downloadControl = nullptr;
}

// A tag counts as a space, runs of white space become one space and the ends are trimmed: "a<br>b"
// gives "a b". Text made only of tags gives an empty string.
TEST(TafsirStripped, CollapsedTextTable)
{
    struct Case {
        const char* marked;
        const char* plain;
    };
    for (const Case& c : {Case{"<p>word   <b>second</b></p>", "word second"}, Case{"a<br>b", "a b"},
                          Case{"  plain\n\ntext ", "plain text"}, Case{"<i></i>", ""}})
        EXPECT_EQ(ExpandableTafsirText::stripped(QString::fromUtf8(c.marked)), QString::fromUtf8(c.plain)) << c.marked;
}

// A line step is 50 and a page step 0.8 of the height, so 400 for a height of 500. The step is
// added to start and kept within 0 and max: 300 - 400 becomes 0, and 1990 + 50 becomes 2000. No
// target is given when the result equals the current position, as at 2000 going down, or when the
// direction is sideways.
TEST(TafsirSideScroll, StepTargets)
{
    using S = TafsirSidePanelScroll;
    struct Case {
        double start, current, height, max;
        S::Intent intent;
        std::optional<double> target;
    };
    for (const Case& c : {
             Case{0, 0, 500, 2000, {S::Direction::down, S::Step::line}, 50},
             Case{100, 0, 500, 2000, {S::Direction::down, S::Step::line}, 150}, // a running animation's target adds up
             Case{0, 0, 500, 2000, {S::Direction::down, S::Step::page}, 400},
             Case{300, 300, 500, 2000, {S::Direction::up, S::Step::page}, 0},
             Case{1990, 1990, 500, 2000, {S::Direction::down, S::Step::line}, 2000},
             Case{2000, 2000, 500, 2000, {S::Direction::down, S::Step::line}, std::nullopt},
             Case{0, 0, 500, 2000, {S::Direction::up, S::Step::line}, std::nullopt},
             Case{0, 0, 500, 2000, {S::Direction::left, S::Step::line}, std::nullopt},
         }) {
        EXPECT_EQ(S::target(c.start, c.current, c.height, c.max, c.intent), c.target);
    }
}

TEST_F(TafsirModesTest, SidePanelKeysScrollItAndAddUpDuringTheAnimation)
{
    tafsir(QStringLiteral("en"));
    // Set before the panel is built, so the first load is already that of page 50.
    m_ctrl->state().currentPage.set(50);
    auto* side = new QuranWithTafsirSide(args(QStringLiteral("en")), *m_tafsir);
    m_view.reset(side);
    side->resize(1000, 600);
    side->show();
    settleLoads();
    QScrollBar* bar = side->panel()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 400) << "page 50's translations are longer than the panel";
    EXPECT_LE(side->panel()->width(), 500);
    // A page step is measured on the viewport, not on the whole window: a viewport 600 high would
    // scroll by 480.
    const int view = side->panel()->viewport()->height();
    // The key goes to the surrounding widget, not to the panel, so the test also covers passing it
    // on.
    QTest::keyClick(side, Qt::Key_PageDown);
    QTRY_COMPARE(bar->value(), int(std::lround(0.8 * view)));
    const int start = bar->value();
    // Pressed without waiting in between, so the later presses arrive during the animation. Each
    // must add 50 to the target already set, giving 150; counting from the position reached so far
    // would fall short.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(side, Qt::Key_Down);
    QTRY_COMPARE(bar->value(), start + 150);
    // The wait above ends as soon as the value matches, perhaps before the animation has stopped.
    // Letting it run out keeps it from overwriting the value set by hand next.
    QTest::qWait(TafsirSidePanelScroll::kAnimationMs * 2);
    bar->setValue(bar->maximum());
    // At the bottom a step down has no target, so step() reports false and the bar stays where it
    // is.
    EXPECT_FALSE(TafsirSidePanelScroll::step(*side->panel(), {TafsirSidePanelScroll::Direction::down,
                                                             TafsirSidePanelScroll::Step::line}));
    EXPECT_EQ(bar->value(), bar->maximum());
}

// The chosen mode applies only where the window's shape suits it; otherwise the reader falls back
// to the default pages, as with the side panel at 600 x 900. The 720 x 800 case is taller than
// wide and still gets the side panel, so the rule is not simply width against height.
TEST(TafsirModeChoice, WindowShapePicksTheMode)
{
    struct Case {
        QSizeF window;
        QuranDisplayMode chosen;
        ReaderViewKind kind;
    };
    for (const Case& c : {
             Case{{800, 700}, QuranDisplayMode::quranWithTafsirSide, ReaderViewKind::quranWithTafsirSide},
             Case{{600, 900}, QuranDisplayMode::ayahWithTafsirInline, ReaderViewKind::ayahWithTafsirInline},
             Case{{600, 900}, QuranDisplayMode::quranWithTafsirSide, ReaderViewKind::defaultPaged},
             Case{{800, 700}, QuranDisplayMode::ayahWithTafsirInline, ReaderViewKind::defaultPaged},
             Case{{720, 800}, QuranDisplayMode::quranWithTafsirSide, ReaderViewKind::quranWithTafsirSide},
         }) {
        EXPECT_EQ(ReaderViewChoice::of(false, PageFlow::horizontal, false, c.window, c.chosen).kind, c.kind)
            << c.window.width() << "x" << c.window.height();
    }
}

TEST_F(TafsirModesTest, Pictures)
{
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")})
        for (const bool dark : {false, true}) {
            // Each round starts again from the English tafsir, so the pictures differ only in
            // interface language and theme.
            tafsir(QStringLiteral("en"));
            m_ctrl->state().currentPage.set(3);
            auto* side = new QuranWithTafsirSide(args(lang, dark), *m_tafsir);
            m_view.reset(side);
            side->resize(1100, 760);
            side->show();
            settleLoads();
            // Checked even when no pictures are saved, so the test still proves that the panel
            // gets a page in each language and theme.
            ASSERT_NE(side->panelPage(), nullptr);
            shoot(side, QStringLiteral("tafsir_side_%1_%2.png").arg(lang, dark ? QStringLiteral("dark") : QStringLiteral("light")));
            auto* inline_ = new AyahWithTafsirInline(args(lang, dark), *m_tafsir);
            // Destroys the side view, which m_view owned, so side must not be used after this.
            m_view.reset(inline_);
            inline_->resize(520, 900);
            inline_->show();
            settleLoads();
            shoot(inline_, QStringLiteral("tafsir_inline_%1_%2.png").arg(lang, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
}

} // namespace
} // namespace mushafcore
