/*
 * Checks the tafsir window from its size and style rules up to the whole dialog as a reader uses
 * it. The first tests call the size and style functions directly; the later ones run on a fixture
 * that puts an in-memory pack source under the real controllers, opens the dialog over a 1000 by
 * 700 window and reads back what the widgets show. Their usual order is to fill the pack source,
 * create the tafsir controller, open the window and wait for its loads, since the window borrows
 * plain pointers to the controllers. Dialogs are dismissed before a controller or the pack content
 * is swapped underneath them.
 */
#include "mushafcore/ui/tafsir_window.h"
#include "tafsir/tafsir_catalogue.h"

#include "mushafcore/asbab_ctrl.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tajweed_aya_ctrl.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/reader_settings_window.h"
#include "mushafcore/word_info_ctrl.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/ui/tafsir_style.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/presentation/widgets/tafsir/tafsir_prose.h"
#include "tests/fake_pack_content.h"
#include "tests/reader_widget_fixture.h"

#include "base/async.h"
#include "support/pictures.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mushafcore {
namespace {

using zorva::test::settle;

// The size is 0.72 of the window's width and 0.82 of its height, with each side then held on its
// own between 420 and 900 wide and between 400 and 760 high. For 1000 by 700 that gives 720 by
// 574, inside both ranges. For 2000 by 1200 it gives 1440 by 984, so both sides stop at their
// upper limits.
TEST(TafsirWindowSize, FollowsTheApplicationWindowWithinItsLimits)
{
    struct Case {
        QSizeF window;
        QSizeF expected;
    };
    for (const Case& c : {
             Case{{1000, 700}, {720, 574}},
             Case{{550, 460}, {420, 400}},  // both clamped up, from 396 and 377.2
             Case{{2000, 1200}, {900, 760}}, // both clamped down
             Case{{}, {420, 492}},          // no size known: 400 by 600
             Case{{500, 400}, {420, 400}},
         }) {
        const QSizeF got = ShowTafsirExtension::windowSize(c.window);
        EXPECT_DOUBLE_EQ(got.width(), c.expected.width()) << c.window.width() << "x" << c.window.height();
        EXPECT_DOUBLE_EQ(got.height(), c.expected.height()) << c.window.width() << "x" << c.window.height();
    }
}

// In these rows the height limit is 0.7 of the window's height, while the share of the width
// shrinks as the window grows: 360 of 600, 500 of 1000, 560 of 1400. A change to one width step
// therefore has to be checked against the other two.
TEST(TafsirWindowStyle, ChooserLimitsFollowTheWindow)
{
    struct Case {
        qreal width;
        qreal height;
        qreal maxWidth;
        qreal maxHeight;
    };
    for (const Case& c : {Case{1000, 800, 500, 560}, Case{600, 500, 360, 350}, Case{1400, 900, 560, 630}}) {
        EXPECT_DOUBLE_EQ(TafsirStyle::chooserMaxWidthFor(c.width), c.maxWidth) << c.width;
        EXPECT_DOUBLE_EQ(TafsirStyle::chooserMaxHeightFor(c.height), c.maxHeight) << c.height;
        // The same limits must also arrive through the defaults, which take them from the size of
        // the widget passed in. The widget needs a size but is never shown.
        QWidget window;
        window.resize(int(c.width), int(c.height));
        const TafsirStyle style = TafsirStyle::defaults(&window, false);
        EXPECT_DOUBLE_EQ(style.chooserMaxWidth, c.maxWidth);
        EXPECT_DOUBLE_EQ(style.chooserMaxHeight, c.maxHeight);
    }
}

// Dependants are told on a change of pointer, not of content. Placing the same shared object again
// is silent, so a rebuild that keeps its theme costs no redraw; a copy with equal fields still
// counts as a change. A caller who wants silence has to keep and reuse the shared pointer.
TEST(TafsirWindowStyle, ATafsirThemeTellsItsDependantsOfAnotherStyleObjectOnly)
{
    QWidget window;
    auto* inner = new QWidget(&window);
    const auto first = std::make_shared<const TafsirThemeData>(TafsirThemeData{TafsirStyle::defaults(&window, false)});
    TafsirTheme::place(&window, first);
    int told = 0;
    // The watcher is registered after the first placing, so the count starts at 0 and covers the
    // two later placings alone. The assertion stops the test if no theme was found above the inner
    // widget, as the counts would then mean nothing.
    ASSERT_TRUE(TafsirTheme::watch(inner, &window, [&told] { ++told; }));
    TafsirTheme::place(&window, first);
    EXPECT_EQ(told, 0) << "the same object";
    TafsirTheme::place(&window, std::make_shared<const TafsirThemeData>(*first));
    EXPECT_EQ(told, 1) << "an equal but different object";
}

// The controls draw with the style's own text-size and delete fields, whoever set them.
TEST(TafsirWindowStyle, TheTextSizeButtonAndTheChooserReadTheirFieldsOfTheStyle)
{
    QWidget window;
    auto* inner = new QWidget(&window);
    TafsirStyle style = TafsirStyle::defaults(&window, false);
    EXPECT_EQ(style.fontSizeIconSize, 34);
    EXPECT_FALSE(style.fontSizeIcon.isNull());
    EXPECT_EQ(style.deleteIconColor, style.titleColor) << "both the primary colour";

    // A picture made here cannot be mistaken for the default icon. Copies of a QIcon share one
    // cache key, so equal keys further down show that the button took this very icon and not one
    // that merely looks alike.
    QPixmap face(16, 16);
    face.fill(Qt::red);
    style.fontSizeIcon = QIcon(face);
    style.fontSizeIconSize = 20;
    QWidget* control = style.fontSizeWidget(style, inner, nullptr);
    auto* button = qobject_cast<QToolButton*>(control);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->iconSize(), QSize(20, 20));
    EXPECT_EQ(button->icon().cacheKey(), style.fontSizeIcon.cacheKey());

    // The chooser is given no style directly. It has to find the changed colour through the theme
    // placed on the window above it, so the placing must come before its defaults are asked for.
    style.deleteIconColor = QColor(0x0a, 0x80, 0x30);
    TafsirTheme::place(&window, std::make_shared<const TafsirThemeData>(TafsirThemeData{style}));
    EXPECT_EQ(TafsirChooserStyle::defaults(inner, false).deleteIcon, style.deleteIconColor);
}

// The order of precedence is a passed style, then the nearest theme above the widget, then the
// defaults, and the result names which one was used. The steps depend on their order: the defaults
// can be seen only while no theme has been placed on the window.
TEST(TafsirWindowStyle, ResolvedFromThePassedStyleTheNearestThemeOrTheDefaults)
{
    QWidget window;
    auto* inner = new QWidget(&window);
    TafsirStyle passed = TafsirStyle::defaults(&window, false);
    passed.textColor = QColor(0x12, 0x34, 0x56);
    passed.widthOfBottomSheet = 333;

    // The dark flag is true here although the passed style was built for light. The passed colours
    // come back unchanged, as the flag matters only where the defaults are used.
    ResolvedTafsirStyle resolved = resolveTafsirStyle(inner, passed, true);
    EXPECT_EQ(resolved.source, TafsirStyleSource::passed);
    EXPECT_EQ(resolved.style.textColor, passed.textColor);

    resolved = resolveTafsirStyle(inner, std::nullopt, true);
    EXPECT_EQ(toName(resolved.source), QStringLiteral("defaults"));
    EXPECT_EQ(resolved.style.backgroundColor, TafsirStyle::defaults(inner, true).backgroundColor);
    EXPECT_NE(resolved.style.backgroundColor, TafsirStyle::defaults(inner, false).backgroundColor)
        << "the dark flag picks the palette";

    // A theme without a style still names its source, and the defaults stand in.
    TafsirTheme::place(&window, std::make_shared<const TafsirThemeData>());
    resolved = resolveTafsirStyle(inner, std::nullopt, false);
    EXPECT_EQ(toName(resolved.source), QStringLiteral("theme"));
    EXPECT_EQ(resolved.style.textColor, TafsirStyle::defaults(inner, false).textColor);

    TafsirTheme::place(&window, std::make_shared<const TafsirThemeData>(TafsirThemeData{passed}));
    resolved = resolveTafsirStyle(inner, std::nullopt, false);
    EXPECT_EQ(resolved.source, TafsirStyleSource::theme);
    EXPECT_EQ(resolved.style.textColor, passed.textColor);
    EXPECT_EQ(resolved.style.widthOfBottomSheet, std::optional<qreal>(333));

    // The body text takes its colour and family from the style and its pixel size from the caller.
    // The family is compared through a QFont built from the same name, so both sides have gone
    // through Qt's own handling of the name.
    const TafsirTextStyle body = tafsirBodyTextStyle(passed, 21);
    EXPECT_EQ(body.color, passed.textColor);
    EXPECT_EQ(body.font.pixelSize(), 21);
    EXPECT_EQ(body.font.family(), QFont(passed.fontFamily).family());
    EXPECT_DOUBLE_EQ(body.lineHeight, 1.9);
}


// Holds what a tafsir window needs while it is open: the pack content, the controllers and the
// window that owns the dialogs. The tafsir, occasions and bookmark controllers stay null until a
// test creates them, so a test has only the parts it asks for.
class TafsirWindowTest : public test::ReaderWidgetFixture {
protected:
    void SetUp() override
    {
        ReaderWidgetFixture::SetUp();
        // The fake content has to be in place before the reader loads, so that whatever asks for
        // pack files from then on gets the test's own.
        QuranContent::setSource(&m_content);
        loadReader();
        // A fatal assertion inside loadReader returns from that function only. Without this check
        // the set-up would carry on with a reader that was never loaded.
        if (HasFatalFailure())
            return;
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
    }
    void TearDown() override
    {
        // The order matters here. Dialogs close first and running loads are waited out, then the
        // window goes with its widgets, and only then the controllers those widgets point to. The
        // pack source is taken away last, while m_content is still alive, so no load is left
        // reading from it.
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            dialog->dismiss();
        settle();
        // Tests that never call tafsir() have no controller to wait for. The check also covers a
        // set-up that stopped early, as googletest runs TearDown after that too.
        if (m_tafsir) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_tafsir->isLoading.get(); }, 30000));
        }
        m_window.reset();
        settle();
        m_bookmarks.reset();
        m_tafsir.reset();
        QuranContent::setSource(nullptr);
        ReaderWidgetFixture::TearDown();
    }

    // The unique number from the generated text itself: the ayahs of the surahs before.
    static int uniqueNumber(int surah, int ayah)
    {
        // Surahs count from 1 and the list from 0, hence the s - 1. With a first surah of 7 ayahs,
        // 2:6 becomes 7 + 6 = 13; for surah 1 the loop does not run and the number is the ayah
        // itself.
        int before = 0;
        for (int s = 1; s < surah; ++s)
            before += int(test::generatedSurahs().at(s - 1).ayahs.size());
        return before + ayah;
    }
    static QString placeholderTafsir(int surah, int ayah) { return QStringLiteral("placeholder tafsir %1:%2").arg(surah).arg(ayah); }

    // A tafsir pack of placeholder rows for surah 2, ayahs 1 to `last`, leaving out `skipped`.
    void installTafsir(int last, int skipped = 0)
    {
        // The text is built by hand so that one row can be left out while the others keep their
        // numbers. The default of 0 for `skipped` leaves out nothing, as ayahs start at 1.
        QByteArray rows = "[";
        for (int ayah = 1; ayah <= last; ++ayah) {
            if (ayah == skipped)
                continue;
            // A comma is due once something follows the opening bracket. Testing the length and
            // not the ayah number keeps the JSON valid when the skipped ayah is the first one.
            if (rows.size() > 1)
                rows += ',';
            rows += QStringLiteral(R"({"index":%1,"sura":2,"aya":%2,"text":"%3","PageNum":2})")
                        .arg(uniqueNumber(2, ayah))
                        .arg(ayah)
                        .arg(placeholderTafsir(2, ayah))
                        .toUtf8();
        }
        rows += ']';
        m_content.prefixes.insert(QStringLiteral("tafsir"));
        m_content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"), test::gzipBytes(rows));
    }
    // Creates the controller with entry `selected` already chosen. The stored values are written
    // first, so that the controller finds them when it initialises. A second call destroys the
    // controller of the first, so a window still using that one must be dismissed and settled
    // beforehand. The returned reference ends with the controller.
    TafsirCtrl& tafsir(int selected = 0)
    {
        m_box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
        m_box.put(QStringLiteral("TAFSEER_VAL"), selected);
        m_tafsir = std::make_unique<TafsirCtrl>();
        m_tafsir->uiLanguageCode = QStringLiteral("ar");
        zorva::test::wait(m_tafsir->ensureInitialized());
        return *m_tafsir;
    }
    // Bundles borrowed pointers and owns nothing. The language goes in separately from the
    // controller's own uiLanguageCode, which tafsir() sets to Arabic, so a window can be opened in
    // English over the same controller. The occasions pointer is null unless the test made that
    // controller.
    TafsirWindowReader reader(const QString& lang)
    {
        TafsirWindowReader r;
        r.quran = m_ctrl.get();
        r.tafsir = m_tafsir.get();
        r.tajweed = &m_tajweed;
        r.asbab = m_asbab.get();
        r.languageCode = lang;
        return r;
    }
    // The first settle lets a load that is still queued begin. Without it isLoading could be false
    // simply because nothing had started yet, and the wait would end too soon. The second lets the
    // widgets take up what was loaded. A controller must exist, as it is used without a check.
    void settleLoads()
    {
        settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_tafsir->isLoading.get(); }, 30000)) << "a load never finished";
        settle();
    }
    // The page index and the ayahs of the mushaf page that holds surah:ayah.
    std::pair<int, std::vector<AyahModel>> pageOf(int surah, int ayah) const
    {
        const int uq = uniqueNumber(surah, ayah);
        const auto& pages = m_ctrl->state().pages;
        for (size_t i = 0; i < pages.size(); ++i)
            for (const AyahModel& a : pages[i])
                if (a.number == uq)
                    return {int(i), pages[i]};
        return {-1, {}};
    }
    // Opens the window the way a tap does and returns the sheet inside the dialog once its loads
    // are over. Null means that no dialog came up or that it holds no such sheet, so callers
    // assert on it first. No style is passed, which leaves the choice to the theme or the
    // defaults.
    ShowTafseer* open(int surah, int ayah, const QString& lang = QStringLiteral("ar"), bool dark = false)
    {
        const int page = pageOf(surah, ayah).first;
        zorva::ZorvaDialog* dialog = ShowTafsirExtension::showTafsirOnTap(ayah, uniqueNumber(surah, ayah), m_window.get(),
                                                                          std::nullopt, dark, page, reader(lang));
        if (!dialog)
            return nullptr;
        settleLoads();
        return dialog->findChild<ShowTafseer*>();
    }
    // Pictures are written only when the environment names a folder, and a failed save is ignored,
    // so a normal run leaves no files and no test depends on them.
    static void shoot(QWidget* widget, const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("ZORVA_SHOTS_DIR"));
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        widget->grab().save(QDir(dir).filePath(name));
    }
    // The marker text keeps two cases apart that would otherwise both read as empty: a page that
    // was never built, and a built page whose ayah has no tafsir.
    static QString shownOn(TafsirPagesBuild* pages)
    {
        ActualTafsirWidget* page = pages->builtPage(pages->currentIndex());
        return page ? page->shownText() : QStringLiteral("<not built>");
    }

    test::FakePackContent m_content;
    TajweedAyaCtrl m_tajweed;
    std::unique_ptr<AsbabCtrl> m_asbab;
    std::unique_ptr<TafsirCtrl> m_tafsir;
    std::unique_ptr<BookmarksCtrl> m_bookmarks;
    std::unique_ptr<QWidget> m_window;
};

// The pager holds the ayahs of one mushaf page, so it opens at the tapped ayah's place on that
// page and stops at both ends. With eight ayahs, the fourth is index 3; four presses of Left reach
// index 7, and a fifth stays there.
TEST_F(TafsirWindowTest, OpensAtTheTappedAyahAndTurnsOnlyThroughItsPage)
{
    const auto [pageIndex, ayahs] = pageOf(2, 6);
    ASSERT_GE(ayahs.size(), 7u) << "a page of at least seven ayahs";
    const int tapped = ayahs[3].numberInSurah;
    installTafsir(60);
    tafsir();
    ShowTafseer* window = open(2, tapped);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(720, 574)) << "0.72 and 0.82 of a 1000 by 700 window";
    EXPECT_EQ(window->currentTab(), 0);
    EXPECT_EQ(window->tabLabels(), (QStringList{QStringLiteral("التفسير"), QStringLiteral("أحكام التجويد")}));
    TafsirPagesBuild* pages = window->pages();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), int(ayahs.size()));
    EXPECT_EQ(pages->currentIndex(), 3) << "the fourth ayah of the page";
    EXPECT_EQ(shownOn(pages), placeholderTafsir(2, tapped));

    // Forward to the page's last ayah (the next lies to the left), then one press more.
    for (size_t i = 4; i < ayahs.size(); ++i) {
        QTest::keyClick(pages, Qt::Key_Left);
        EXPECT_EQ(shownOn(pages), placeholderTafsir(2, ayahs[i].numberInSurah)) << i;
    }
    QTest::keyClick(pages, Qt::Key_Left);
    EXPECT_EQ(pages->currentIndex(), int(ayahs.size()) - 1) << "no ayah of the next page";
    // Starts one before the last index, since the pager stands on the last ayah now and the first
    // press of Right already leaves it.
    for (int i = int(ayahs.size()) - 2; i >= 0; --i) {
        QTest::keyClick(pages, Qt::Key_Right);
        EXPECT_EQ(shownOn(pages), placeholderTafsir(2, ayahs[size_t(i)].numberInSurah)) << i;
    }
    QTest::keyClick(pages, Qt::Key_Right);
    EXPECT_EQ(pages->currentIndex(), 0);
}

// Where a widget shows the recitation red; empty when nowhere.
QRect recitationRed(QWidget* widget) { return widget ? ::test::strongRedArea(widget->grab().toImage()) : QRect(); }

TEST_F(TafsirWindowTest, TheAyahOverTheTafsirColoursTheWordWhoseReadingsDifferWhileTheSwitchIsOn)
{
    const auto [pageIndex, ayahs] = pageOf(2, 6);
    ASSERT_GE(ayahs.size(), 3u);
    const int tapped = ayahs[1].numberInSurah;
    installTafsir(60);
    // The readings of surah 2: the tapped ayah's first word differs, its second does not.
    nlohmann::json words = nlohmann::json::array();
    // Two rows that differ in has_khilaf alone. Were the flag ignored, the second word would turn
    // red as well, and the check on the width of the red area is there to notice that.
    for (const int word : {1, 2})
        words.push_back({{"sura_number", 2}, {"sura_name", "placeholder"}, {"aya_number", tapped}, {"word_number", word},
                         {"word", "placeholder"}, {"content", "placeholder reading"}, {"has_khilaf", word == 1}});
    m_content.prefixes.insert(QStringLiteral("word/info/qeraat"));
    m_content.files.insert(QStringLiteral("word/info/qeraat/2.json"),
                           QByteArray::fromStdString(nlohmann::json::array({nlohmann::json{{"aya_number", tapped}, {"words", words}}}).dump()));
    tafsir();
    ShowTafseer* window = open(2, tapped, QStringLiteral("en"));
    ASSERT_NE(window, nullptr);
    SingleAyahWidget* verse = nullptr;
    // Several pages may be built at a time, each with a widget of this name. Only the one on show
    // is of use, because a hidden page says nothing about what the reader sees.
    for (SingleAyahWidget* shown : window->findChildren<SingleAyahWidget*>(QStringLiteral("tafsir_window_ayah")))
        if (shown->isVisible())
            verse = shown;
    ASSERT_NE(verse, nullptr);
    // The starting state has to be free of red, or the later check could pass on something that
    // was red all along.
    EXPECT_TRUE(recitationRed(verse).isEmpty()) << "no red while the switch is off";

    // The switch of the reader settings, clicked.
    ReaderSettingsDeps deps;
    deps.ctrl = m_ctrl.get();
    zorva::ZorvaDialog* settings = QuranReaderSettings::open(m_window.get(), QStringLiteral("en"), deps);
    ASSERT_NE(settings, nullptr);
    settle();
    QWidget* row = settings->findChild<QWidget*>(QStringLiteral("tenRecitationsRow"));
    ASSERT_NE(row, nullptr);
    QAbstractButton* toggle = row->findChild<QAbstractButton*>();
    ASSERT_NE(toggle, nullptr);
    // The click goes through the real toggle, so the link from the settings row to the shared
    // controller is tested too. The assertion after it separates a switch that did not work from a
    // verse that did not redraw.
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    settle();
    ASSERT_TRUE(WordInfoCtrl::instance().isTenRecitations());
    settings->dismiss();
    settle();

    // The surah's readings load after the ayah is drawn; it is drawn again with them.
    QRect red;
    // Each try takes a fresh picture of the same widget, which is never reopened: the open window
    // itself has to follow the switch. The area found is kept for the width check below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(red = recitationRed(verse)).isEmpty(); }, 20000))
        << "the differing word never turned red";
    EXPECT_LT(red.width(), verse->width() / 3) << "one word is red, not the ayah";
    shoot(verse, QStringLiteral("tafsir_window_ayah_readings.png"));

    // Tab index 0 is the state with the switch off. It is set on the controller directly, as the
    // way through the settings dialog has been covered above.
    WordInfoCtrl::instance().setTabIndex(0);
    settle();
    EXPECT_TRUE(recitationRed(verse).isEmpty()) << "the switch off takes the red away";
}

TEST_F(TafsirWindowTest, AChosenEntryThatIsNotInstalledSaysSoAndWhatCanBeDone)
{
    // The French translation chosen earlier, its file not on this computer.
    const int french = TafsirCatalogue::indexOfFileName(TafsirCatalogue::defaults(), QStringLiteral("fr"));
    ASSERT_GE(french, 0);
    // Each round makes a new controller, which destroys the last one, so the dialog is dismissed
    // and settled at the end of the round. The controller's own language is Arabic both times; the
    // message has to follow the language the window was opened with.
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        tafsir(french);
        ASSERT_FALSE(m_tafsir->isAvailable(french));
        ShowTafseer* window = open(2, 6, lang);
        ASSERT_NE(window, nullptr);
        auto* missing = window->findChild<QLabel*>(QStringLiteral("tafsir_not_installed"));
        ASSERT_NE(missing, nullptr) << "an empty sheet";
        EXPECT_TRUE(missing->isVisible());
        const bool arabic = lang == QStringLiteral("ar");
        EXPECT_TRUE(missing->text().contains(arabic ? QStringLiteral("«الفرنسية»") : QStringLiteral("“French”"))) << missing->text().toStdString();
        EXPECT_TRUE(missing->text().contains(arabic ? QStringLiteral("ثبِّت حزمته من ملف") : QStringLiteral("install its pack from a file")));
        // Creates the folder itself, since saving a picture does not create missing folders.
        // Unlike the pictures from shoot(), these are written on every run.
        QDir(::test::shotsFolder(QStringLiteral("tafsir-window"))).mkpath(QStringLiteral("."));
        window->window()->grab().save(
            QDir(::test::shotsFolder(QStringLiteral("tafsir-window"))).filePath(QStringLiteral("not_installed_%1.png").arg(lang)));
        if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(window))
            dialog->dismiss();
        settle();
    }
}

TEST_F(TafsirWindowTest, AnAyahWithoutARowShowsNothingAndNeverAnotherAyahsText)
{
    const auto [pageIndex, ayahs] = pageOf(2, 6);
    ASSERT_GE(ayahs.size(), 3u);
    const int missing = ayahs[1].numberInSurah;
    // The gap lies between two ayahs that do have rows. A lookup by position, or one that falls
    // back to a neighbour, would show the wrong text here; the step to the next ayah then shows
    // that its own row is still matched.
    installTafsir(60, missing);
    tafsir();
    ShowTafseer* window = open(2, missing);
    ASSERT_NE(window, nullptr);
    // An empty string and not the "<not built>" marker: the page exists and simply has no text.
    EXPECT_EQ(shownOn(window->pages()), QString());
    QTest::keyClick(window->pages(), Qt::Key_Left);
    EXPECT_EQ(shownOn(window->pages()), placeholderTafsir(2, ayahs[2].numberInSurah));
}

TEST_F(TafsirWindowTest, AMalformedFileKeepsTheRowsBeforeTheFaultAndNothingLeavesTheAreaEmpty)
{
    const auto [pageIndex, ayahs] = pageOf(2, 6);
    const int first = ayahs.front().numberInSurah;
    // The row after the page's first ayah is broken.
    const QByteArray rows = QStringLiteral(R"([{"index":%1,"sura":2,"aya":%2,"text":"%3","PageNum":2},{"index":"broken"}])")
                                .arg(uniqueNumber(2, first))
                                .arg(first)
                                .arg(placeholderTafsir(2, first))
                                .toUtf8();
    // Unlike installTafsir, this puts the rows in uncompressed under the .gz name and registers no
    // prefix. The first row is still expected to show, so plain JSON has to be readable here as
    // well.
    m_content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"), rows);
    tafsir();
    ShowTafseer* window = open(2, first);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->pages()->hasContent());
    EXPECT_EQ(shownOn(window->pages()), placeholderTafsir(2, first));
    QTest::keyClick(window->pages(), Qt::Key_Left);
    EXPECT_EQ(shownOn(window->pages()), QString()) << "the rows after the fault are not there";
    for (zorva::ZorvaDialog* dialog : test::openDialogs())
        dialog->dismiss();
    settle();

    // Nothing installed: the area stays empty, with no error text.
    m_content.files.clear();
    // The controller is the one that served the first opening. Rows kept from that load would show
    // up here, so this also checks that opening again reads the files afresh.
    window = open(2, first);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->pages()->hasContent());
    EXPECT_EQ(window->pages()->builtPage(window->pages()->currentIndex()), nullptr);
}

TEST_F(TafsirWindowTest, QuotesOpeningTheTextStandInTheirBox)
{
    // The quotes are escaped twice. C++ turns each \\\" into a backslash and a quote, and the JSON
    // reader then turns that into the plain quote of the HTML attribute. With one level less, the
    // attribute's quote would end the JSON string.
    const QString text = QStringLiteral("<p><span class=\\\"qpc-hafs\\\">placeholder quote</span> placeholder commentary. "
                                        "More commentary with an inline (placeholder) quote.</p>");
    const QByteArray rows = QStringLiteral(R"([{"index":%1,"sura":2,"aya":6,"text":"%2","PageNum":3}])")
                                .arg(uniqueNumber(2, 6))
                                .arg(text)
                                .toUtf8();
    m_content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"), rows);
    tafsir();
    ShowTafseer* window = open(2, 6);
    ASSERT_NE(window, nullptr);
    ActualTafsirWidget* page = window->pages()->builtPage(window->pages()->currentIndex());
    ASSERT_NE(page, nullptr);
    auto* body = page->findChild<TafsirBodyView*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->blockCount(), 1) << "the inline quote stays in the running text";
    // Only the span that opens the text becomes a box. The words in brackets further on look like
    // a quote too, but stay in the single body block. The count is asserted before front(), which
    // must not be called on an empty list.
    const QList<TafsirQuoteBox*> quotes = page->findChildren<TafsirQuoteBox*>();
    ASSERT_EQ(quotes.size(), 1);
    auto* quoteText = quotes.front()->findChild<ArabicProse*>();
    ASSERT_NE(quoteText, nullptr);
    EXPECT_EQ(quoteText->paragraphs(), QStringList{QStringLiteral("placeholder quote")});
    EXPECT_EQ(page->textDirection(), Qt::RightToLeft);
}

TEST_F(TafsirWindowTest, ChoosingATranslationReloadsTheOpenWindowWithItsFootnotes)
{
    installTafsir(60);
    // Spanish: two markers with notes, one marker whose note is missing.
    m_content.files.insert(
        QStringLiteral("tafsir/es.json.gz"),
        test::gzipBytes(QStringLiteral(R"({"2:6":{"t":"placeholder one<sup foot_note=\"a\">1</sup> two<sup foot_note=\"gone\">2</sup> three<sup foot_note=\"b\">3</sup>","f":{"a":"note a","b":"note b"}},)"
                                       R"("2:7":{"t":"placeholder seven"}})")
                            .toUtf8()));
    tafsir();
    ShowTafseer* window = open(2, 6, QStringLiteral("en"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Tafsir"));
    EXPECT_EQ(shownOn(window->pages()), placeholderTafsir(2, 6));

    // Entry 26 is the one whose text comes from es.json.gz. The change is made on the controller,
    // as the chooser would do it, while the window is open.
    zorva::test::wait(m_tafsir->handleRadioValueChanged(26));
    settleLoads();
    // The window is looked up again because the reload may have replaced the sheet, and the
    // pointer from open() could then be stale.
    window = m_window->findChild<ShowTafseer*>();
    ASSERT_NE(window, nullptr);
    ActualTafsirWidget* page = window->pages()->builtPage(window->pages()->currentIndex());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->textDirection(), Qt::LeftToRight) << "the translation's own direction";
    const QStringList lines = page->shownText().split(u'\n');
    // One line of text, the heading and two notes make four. The check comes before lines[0] is
    // read and stops the test when the footnotes are missing.
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("placeholder one"))) << lines[0].toStdString();
    // The heading, then the notes that exist, numbered by their markers' order.
    EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("الحواشي"), QStringLiteral("(1) note a"), QStringLiteral("(3) note b")}));
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("tafsir_footnotes_rule")), nullptr);

    // An ayah without footnotes has no footnote section.
    QTest::keyClick(window->pages(), Qt::Key_Left);
    page = window->pages()->builtPage(window->pages()->currentIndex());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownText(), QStringLiteral("placeholder seven"));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tafsir_footnotes")), nullptr);
}

// In the Arabic interface a translation is named in Arabic; its text still runs in
// its own language's direction.
TEST_F(TafsirWindowTest, ATranslationRunsInItsOwnDirectionInTheArabicInterface)
{
    installTafsir(60);
    m_content.files.insert(QStringLiteral("tafsir/es.json.gz"),
                           test::gzipBytes(QStringLiteral(R"({"2:6":{"t":"placeholder, one"}})").toUtf8()));
    tafsir();
    ShowTafseer* window = open(2, 6, QStringLiteral("ar"));
    ASSERT_NE(window, nullptr);
    zorva::test::wait(m_tafsir->handleRadioValueChanged(26));
    settleLoads();
    window = m_window->findChild<ShowTafseer*>();
    ASSERT_NE(window, nullptr);
    ActualTafsirWidget* page = window->pages()->builtPage(window->pages()->currentIndex());
    ASSERT_NE(page, nullptr);
    // The whole text is compared, so a footnote heading added to an entry that has no notes would
    // fail here.
    EXPECT_EQ(page->shownText(), QStringLiteral("placeholder, one"));
    EXPECT_EQ(page->textDirection(), Qt::LeftToRight);
}

TEST_F(TafsirWindowTest, TranslationSpansOfAnAyahWithoutText)
{
    m_content.files.insert(QStringLiteral("tafsir/es.json.gz"),
                           test::gzipBytes(R"({"2:6":{"t":""},"2:7":{"t":"seven"}})"));
    // The translation is selected from the start and fetched directly, with no window, so the span
    // builder can be called on its own.
    tafsir(26);
    zorva::test::wait(m_tafsir->fetchTranslate());
    const TafsirStyle style = TafsirStyle::defaults(m_window.get(), false);
    const auto textOf = [&](const TranslationSpans& spans) { return tafsirShownText(spans.text); };
    const AyahModel empty = m_ctrl->getAyahByUq(uniqueNumber(2, 6));
    // An entry that exists with empty text gets a fixed sentence saying that the tafsir is among
    // the earlier ayahs. With unique number 0 there is no ayah to speak of, and the same empty
    // entry gives nothing at all.
    EXPECT_EQ(textOf(ActualTafsirWidget::buildTranslationSpans(*m_tafsir, empty, empty.number, style, 20, false)),
              QStringLiteral("تفسير هذه الآية في الأيات السابقة"));
    EXPECT_EQ(textOf(ActualTafsirWidget::buildTranslationSpans(*m_tafsir, empty, 0, style, 20, false)), QString())
        << "no unique number: one empty span";
    const AyahModel seven = m_ctrl->getAyahByUq(uniqueNumber(2, 7));
    EXPECT_EQ(textOf(ActualTafsirWidget::buildTranslationSpans(*m_tafsir, seven, seven.number, style, 20, false)),
              QStringLiteral("seven"));
}

// Without the tajweed pack the tab says what is missing and what brings it.
const QString kNotInstalled = QStringLiteral("Tajweed data is not installed on this computer.\n"
                                             "Tajweed notes come in a content pack: install that pack to read them here.");

TEST_F(TafsirWindowTest, TheTajweedTabTellsWhatItHas)
{
    tafsir();
    const QString failedSurah = QStringLiteral("quran/tajweed/3.json");
    // Each row sets up the pack in two independent ways: `installed` registers the pack's prefix,
    // `file` supplies the surah's notes. Installed without a file means that no notes exist for
    // the ayah; not installed gives the longer message about the pack. The two must not be mixed
    // up, as only the second can be cured by installing something.
    struct Case {
        const char* name;
        int surah;
        int ayah;
        int uq; // -1: the ayah's own
        std::optional<QByteArray> file;
        bool installed;
        bool failing;
        QString shown;
    };
    const QString noData = QStringLiteral("لا توجد بيانات تجويد لهذه الآية.");
    const Case cases[] = {
        {"unique number 0 names no surah", 2, 6, 0, std::nullopt, true, false, QStringLiteral("Could not determine the surah number")},
        {"not installed: what is missing, and what brings it", 2, 6, -1, std::nullopt, false, false, kNotInstalled},
        {"the surah's file is missing", 2, 6, -1, std::nullopt, true, false, noData},
        {"the ayah's note, by a string ayah number", 2, 6, -1, QByteArray(R"([{"aya_number":"6","content":"placeholder note"}])"),
         true, false, QStringLiteral("placeholder note")},
        {"a note of spaces only", 2, 7, -1, QByteArray(R"([{"aya_number":7,"content":"   "}])"), true, false, noData},
        {"the later of two notes", 2, 8, -1,
         QByteArray(R"([{"aya_number":8,"content":"earlier"},{"aya_number":8,"content":"later"}])"), true, false,
         QStringLiteral("later")},
        {"a failing read", 3, 1, -1, QByteArray("[]"), true, true,
         QStringLiteral("Could not load tajweed rules.\nthe pack folder cannot be read")},
        {"an ayah that opens its surah mid-page", 5, 1, -1, QByteArray(R"([{"aya_number":1,"content":"fifth surah note"}])"),
         true, false, QStringLiteral("fifth surah note")},
    };
    for (const Case& c : cases) {
        m_content.files.clear();
        m_content.prefixes.clear();
        // Names the one path whose read fails. The failing row is for surah 3, so the path built
        // from its number below is the same quran/tajweed/3.json; in the other rows the name is
        // empty.
        m_content.failing = c.failing ? failedSurah : QString();
        if (c.installed)
            m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
        if (c.file)
            m_content.files.insert(QStringLiteral("quran/tajweed/%1.json").arg(c.surah), *c.file);
        // A new controller for each row, so that notes read for one case cannot answer the next.
        // Three of the rows with a file use surah 2, with different content each time.
        TajweedAyaCtrl tajweed;
        const int uq = c.uq < 0 ? uniqueNumber(c.surah, c.ayah) : c.uq;
        TajweedAyaTab tab(uq, c.ayah, *m_ctrl, tajweed, false, TafsirStyle::defaults(m_window.get(), false),
                          QStringLiteral("en"));
        tab.resize(600, 500);
        tab.show();
        settle();
        EXPECT_EQ(tab.shownText(), c.shown) << c.name;
        // Checks the ayah above the note for two of the rows. 5:1 is the harder one, as it begins
        // in the middle of a mushaf page; a widget still in its progress state would mean that the
        // ayah was never found.
        if (c.shown == QStringLiteral("placeholder note") || c.shown == QStringLiteral("fifth surah note")) {
            auto* ayah = tab.findChild<SingleAyahWidget*>(QStringLiteral("tajweed_tab_ayah"));
            ASSERT_NE(ayah, nullptr) << c.name << ": the ayah above";
            EXPECT_NE(ayah->shown(), GetSingleAyah::Shown::progress) << c.name << ": the ayah is drawn, on its own page";
            EXPECT_TRUE(ayah->message().isEmpty()) << c.name;
        }
    }
}

TEST_F(TafsirWindowTest, TheSecondTabShowsTheAyahsTajweedNotes)
{
    installTafsir(10);
    tafsir();
    ShowTafseer* bare = open(2, 6, QStringLiteral("en"));
    ASSERT_NE(bare, nullptr);
    bare->showTab(1);
    settle();
    ASSERT_NE(bare->tajweedTab(), nullptr);
    EXPECT_EQ(bare->tajweedTab()->shownText(), kNotInstalled);
    // The dialog keeps the window's size whatever the tab's wrapped message asks for.
    EXPECT_EQ(bare->parentWidget()->size(), QSize(720, 574));
    for (zorva::ZorvaDialog* dialog : test::openDialogs())
        dialog->dismiss();
    settle();

    // The pack arrives after a window has already reported it missing, and m_tajweed is the same
    // controller for both openings. The "not installed" answer must therefore not be remembered.
    m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
    m_content.files.insert(QStringLiteral("quran/tajweed/2.json"), R"([{"aya_number":6,"content":"placeholder note"}])");
    ShowTafseer* window = open(2, 6, QStringLiteral("en"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tabLabels(), (QStringList{QStringLiteral("Tafsir"), QStringLiteral("Tajweed rules")}));
    window->showTab(1);
    settle();
    ASSERT_NE(window->tajweedTab(), nullptr);
    EXPECT_EQ(window->tajweedTab()->shownText(), QStringLiteral("placeholder note"));
    EXPECT_EQ(window->parentWidget()->size(), QSize(720, 574));
}

TEST_F(TafsirWindowTest, TheOccasionsWindowShowsTheAyahsReportsOrSaysThereAreNone)
{
    // The loader is a coroutine without captures. That matters for a lambda: its captures live in
    // the lambda object and not in the coroutine's frame, so a capture could be gone by the time
    // the body resumes. The second function hands over the reader controller when it is asked for,
    // not at construction.
    m_asbab = std::make_unique<AsbabCtrl>(
        []() -> QCoro::Task<std::vector<AsbabReport>> {
            std::vector<AsbabReport> book{{2, 6, QStringLiteral("first placeholder report")},
                                          {2, 6, QStringLiteral("second placeholder report")}};
            co_return book;
        },
        [this] { return m_ctrl.get(); });
    tafsir();
    // The call returns a task, so it is started and the event loop is run until the window stands.
    // Only a visible window counts, because one dismissed earlier may not have been deleted yet.
    const auto show = [&](int ayah) -> ShowAsbab* {
        zorva::fireAndForget(ShowTafsirExtension::showAsbabOnTap(ayah, uniqueNumber(2, ayah), m_window.get(), std::nullopt,
                                                                 false, pageOf(2, ayah).first, reader(QStringLiteral("en"))),
                             QStringLiteral("test"));
        settle();
        for (ShowAsbab* shown : m_window->findChildren<ShowAsbab*>())
            if (shown->isVisible())
                return shown;
        return nullptr;
    };
    ShowAsbab* window = show(6);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(720, 574));
    EXPECT_EQ(window->parentWidget()->size(), QSize(720, 574));
    EXPECT_EQ(window->shownReports(), (QStringList{QStringLiteral("first placeholder report"),
                                                  QStringLiteral("second placeholder report")}));
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("asbab_window_ayah")), nullptr);
    shoot(window, QStringLiteral("asbab_window_light.png"));
    for (zorva::ZorvaDialog* dialog : test::openDialogs())
        dialog->dismiss();
    settle();

    // An ayah without reports still opens a window, with one sentence and without the ayah card.
    // The sentence is Arabic although the window was opened in English.
    window = show(7);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->shownReports().isEmpty());
    EXPECT_EQ(window->shownText(), QStringLiteral("لا يوجد سبب نزول معروف لهذه الآية."));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("asbab_window_ayah")), nullptr);
}

TEST_F(TafsirWindowTest, TheAyahMenuOpensTheTafsirAndTheOccasions)
{
    installTafsir(10);
    m_asbab = std::make_unique<AsbabCtrl>(
        []() -> QCoro::Task<std::vector<AsbabReport>> {
            std::vector<AsbabReport> book{{2, 6, QStringLiteral("placeholder report")}};
            co_return book;
        },
        [this] { return m_ctrl.get(); });
    tafsir();
    m_bookmarks = std::make_unique<BookmarksCtrl>();
    m_bookmarks->initBookmarks(false);
    // Builds the menu's arguments as a tap on the page would. The controllers are read when the
    // menu opens, so they must exist by then. The position is given in window coordinates, half
    // way across the 1000 wide window, and turned into screen coordinates.
    const auto menu = [&](int ayah) {
        AyahMenuArgs args;
        args.ayah = m_ctrl->getAyahByUq(uniqueNumber(2, ayah));
        args.pageIndex = pageOf(2, ayah).first;
        args.tapPosition = m_window->mapToGlobal(QPoint(500, 300));
        args.opener = m_window.get();
        args.languageCode = QStringLiteral("en");
        args.tafsir = m_tafsir.get();
        args.asbab = m_asbab.get();
        AyahMenuDialog* shown = AyahMenuDialog::showAyahMenuDialog(*m_ctrl, *m_bookmarks, args);
        settle();
        return shown;
    };
    AyahMenuDialog* shown = menu(7);
    ASSERT_NE(shown, nullptr);
    // The entry is refused for an ayah without reports, and the refusal must leave the menu open:
    // the next line uses the same menu for the tafsir.
    EXPECT_FALSE(shown->trigger(QStringLiteral("Read reason of revelation"))) << "2:7 has no occasions";
    ASSERT_TRUE(shown->trigger(QStringLiteral("Tafsir")));
    // The menu opens the window by itself and hands nothing back, so the loads are waited for here
    // and the sheet is then found under the main window.
    settleLoads();
    ShowTafseer* window = m_window->findChild<ShowTafseer*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pages()->ayahs().size(), pageOf(2, 7).second.size()) << "the pages of the menu's page";
    EXPECT_EQ(shownOn(window->pages()), placeholderTafsir(2, 7));
    for (zorva::ZorvaDialog* dialog : test::openDialogs())
        dialog->dismiss();
    settle();

    shown = menu(6);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->trigger(QStringLiteral("Read reason of revelation")));
    settle();
    ShowAsbab* occasions = m_window->findChild<ShowAsbab*>();
    ASSERT_NE(occasions, nullptr);
    EXPECT_EQ(occasions->shownReports(), QStringList{QStringLiteral("placeholder report")});
}

TEST_F(TafsirWindowTest, Pictures)
{
    installTafsir(20);
    m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
    // The raw string needs a delimiter of its own, because the note ends in a bracket followed by
    // a quote, which would close a plain raw string too early.
    m_content.files.insert(QStringLiteral("quran/tajweed/2.json"),
                           R"json([{"aya_number":6,"content":"placeholder tajweed note {placeholder quote} and (placeholder)"}])json");
    tafsir();
    // Four rounds, two languages by light and dark. The checks run in each of them, even when no
    // folder for pictures is set.
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")})
        for (const bool dark : {false, true}) {
            ShowTafseer* window = open(2, 6, lang, dark);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->layoutDirection(), Qt::RightToLeft) << "the card reads right to left in every language";
            // The ayah card stands on the style's page colour, below its last line too.
            ActualTafsirWidget* card = window->pages()->builtPage(window->pages()->currentIndex());
            ASSERT_NE(card, nullptr);
            const QImage drawn = card->grab().toImage();
            const QColor page = TafsirStyle::defaults(m_window.get(), dark).pageBackgroundColor;
            // Takes one pixel at the middle of the width, 20 above the bottom edge, where the card
            // has no text. Lightness runs from 0 to 255; a difference of up to 6 is let through,
            // while a card left in the other palette's colour would be far off.
            const QColor below = drawn.pixelColor(drawn.width() / 2, drawn.height() - 20);
            EXPECT_LE(std::abs(below.lightness() - page.lightness()), 6)
                << below.name().toStdString() << " against " << page.name().toStdString();
            const QString suffix = lang + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            shoot(window, QStringLiteral("tafsir_window_") + suffix + QStringLiteral(".png"));
            window->showTab(1);
            settle();
            shoot(window, QStringLiteral("tafsir_window_tajweed_") + suffix + QStringLiteral(".png"));
            // Closing the dialog before the next round matters for the lookup of dialogs and for
            // the pictures, so that each round shows its own language and palette only.
            for (zorva::ZorvaDialog* dialog : test::openDialogs())
                dialog->dismiss();
            settle();
        }
}

} // namespace
} // namespace mushafcore
