/*
 * Drives the settings window as a user would, by object name, and checks the controllers, the
 * stored values and the rebuilt cards. The fixture opens the window on a host widget over a
 * generated reader, with dependencies collected at each opening, so a test changes a hook or a
 * condition and opens again. Taps end by flushing deferred deletions, after which cards must be
 * looked up anew. A second fixture fills the content and delegate slots for the optional colouring
 * rows. Two tests save pictures and check that they are not blank.
 */
#include "mushafcore/ui/reader_settings_window.h"

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/reader_settings/reader_settings_controls.h"
#include "quran/presentation/widgets/reader_settings/settings_cards.h"
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"
#include "tests/fake_pack_content.h"
#include "tests/reader_widget_fixture.h"

#include "support/pictures.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "mushafcore/testing/word_info_reset.h"

#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

// Owns the objects a window borrows. The reader refers to the controller and auto-scroll to the
// reader, so they are built in that order and released in reverse.
class ReaderSettingsWindowTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        // Jumps then finish inside goTo, so a test can read the scroll position on the next line.
        ReaderMotion::setAnimationsDisabled(true);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        // The frame choices are process-wide, so a style picked by one test would otherwise show
        // up in the next.
        SurahFrameChoice::instance().resetForTests();
        PageFrameChoice::instance().resetForTests();
        loadReader({}, false);
        // Two palettes are enough to switch the look: index 0 is light and index 1 is dark. The
        // tests name them by these indexes, as in swatch_1.
        m_palettes.setSwatches({
            {QColor(0xFFF3E7CFu), QColor(0xFFFAF3E3u), QColor(0xFF2B1D0Eu), QColor(0xFFB08A3Eu),
             QStringLiteral("Cream"), false, true, PageFrameStyle::none},
            {QColor(0xFF22262Bu), QColor(0xFF16191Cu), QColor(0xFFE8E2D4u), QColor(0xFFD8B86Au),
             QStringLiteral("Night"), true, false, PageFrameStyle::none},
        });
        m_palettes.setModeIndex(0);
        m_palettes.applyCurrent();
        m_reader = std::make_unique<QuranAutoScrollReader>(*m_ctrl);
        m_autoScroll = std::make_unique<AutoScrollCtrl>(*m_reader);
        m_host = std::make_unique<QWidget>();
        // The size matters to the test that checks the dialog's limits, which are worked out from
        // the host's window.
        m_host->resize(1400, 900);
        m_host->show();
    }
    void TearDown() override
    {
        // The window goes first, since its cards use the controllers and the host released below.
        closeWindow();
        m_host.reset();
        m_autoScroll.reset();
        m_reader.reset();
        settle();
        SurahFrameChoice::instance().resetForTests();
        PageFrameChoice::instance().resetForTests();
        ReaderMotion::setAnimationsDisabled(false);
        m_palettes.setSwatches({});
        test::GeneratedReaderFixture::TearDown();
    }

    // Read afresh at each opening, so a hook assigned in the middle of a test reaches the next
    // window and not the one already open.
    ReaderSettingsDeps deps()
    {
        ReaderSettingsDeps deps;
        deps.ctrl = m_ctrl.get();
        deps.autoScroll = m_autoScroll.get();
        deps.palettes = &m_palettes;
        deps.hooks = m_hooks;
        return deps;
    }
    // Closes the previous window first, so a lookup by name cannot meet cards of two windows. Null
    // when the dialog did not open.
    ReaderSettingsWindow* openWindow(const QString& languageCode = QStringLiteral("en"))
    {
        closeWindow();
        m_dialog = QuranReaderSettings::open(m_host.get(), languageCode, deps());
        settle();
        return m_dialog ? m_dialog->findChild<ReaderSettingsWindow*>() : nullptr;
    }
    void closeWindow()
    {
        // The pointer is guarded and becomes null when the dialog deletes itself, so closing twice
        // does no harm.
        if (m_dialog)
            m_dialog->dismiss();
        flush();
    }
    // Rebuilt cards go after the tap that asked for them.
    static void flush()
    {
        settle();
        // Processing events from a test does not by itself deliver deferred deletions, so they are
        // sent by hand. The passes around it handle what led to the deletions and what follows
        // from them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
    // The shown widget of that name in the open window, or null.
    template <class T>
    T* shown(const QString& name) const
    {
        if (!m_dialog)
            return nullptr;
        // A replaced card is hidden but can live on until its deferred deletion, under the same
        // name as its successor. The visibility check picks the one in use.
        for (T* widget : m_dialog->findChildren<T*>(name))
            if (widget->isVisibleTo(m_dialog))
                return widget;
        return nullptr;
    }
    // Clicks the switch inside the row. The flush afterwards may delete that row, so callers look
    // it up again before reading its value.
    void tapSwitch(const QString& name)
    {
        auto* row = shown<SettingsSwitchRow>(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        row->toggle()->click();
        flush();
    }
    void tap(const QString& name)
    {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        flush();
    }
    // A key that was never written reads as JSON null, so a comparison fails plainly instead of
    // throwing.
    nlohmann::ordered_json stored(const char* key) const { return m_box.get(QLatin1String(key)).value_or(nullptr); }
    // A fresh controller over the same box, as after a restart.
    void restart()
    {
        closeWindow();
        // Auto-scroll and its reader refer to the controller that loadReader replaces, so they go
        // before it. They are not made again: a window opened after this has no auto-scroll card.
        m_autoScroll.reset();
        m_reader.reset();
        loadReader({}, false);
        m_ctrl->loadSavedDisplayMode();
        m_ctrl->loadSavedPageFlow();
    }

    // The palettes every reader colour follows.
    QuranReaderTheme& m_palettes = QuranReaderTheme::instance();
    std::unique_ptr<QuranAutoScrollReader> m_reader;
    std::unique_ptr<AutoScrollCtrl> m_autoScroll;
    std::unique_ptr<QWidget> m_host;
    // Guarded because dismissing may delete the dialog; tests accept either a null pointer or a
    // hidden dialog as closed.
    QPointer<zorva::ZorvaDialog> m_dialog;
    ReaderSettingsHooks m_hooks;
};

// Follows the three reading-mode settings through taps, a change from outside and a restart,
// checking the live state and the stored value side by side.
TEST_F(ReaderSettingsWindowTest, TheReadingModeCardSetsTheFlowTheFillAndThePaperTurnAndTheyOutliveARestart)
{
    ASSERT_NE(openWindow(), nullptr);
    // The expectations on rows below start from the spread, the one flow in this test that shows
    // both switches.
    ASSERT_EQ(m_ctrl->state().pageFlow.get(), PageFlow::spread);
    // The spread shows both rows, fill-screen first.
    auto* fill = shown<SettingsSwitchRow>(QStringLiteral("fillsWindowSwitch"));
    auto* curl = shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch"));
    ASSERT_TRUE(fill && curl);
    // The cards sit in different parents, so their positions are compared in the dialog's
    // coordinates.
    EXPECT_LT(fill->mapTo(m_dialog, QPoint()).y(), curl->mapTo(m_dialog, QPoint()).y());
    EXPECT_TRUE(shown<QAbstractButton>(QStringLiteral("flow_spread"))->isChecked());

    tapSwitch(QStringLiteral("pageCurlSwitch"));
    EXPECT_TRUE(m_ctrl->state().pageCurl.get());
    EXPECT_EQ(stored("PAGE_CURL"), nlohmann::ordered_json(true));
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch"))->value());

    // The whole row taps, not only its switch.
    fill = shown<SettingsSwitchRow>(QStringLiteral("fillsWindowSwitch"));
    QTest::mouseClick(fill, Qt::LeftButton, {}, QPoint(fill->width() / 2, fill->height() / 2));
    flush();
    EXPECT_TRUE(m_ctrl->state().bookFillsWindow.get());
    EXPECT_EQ(stored("BOOK_FILLS_WINDOW"), nlohmann::ordered_json(true));

    tap(QStringLiteral("flow_vertical"));
    EXPECT_EQ(m_ctrl->state().pageFlow.get(), PageFlow::vertical);
    // The flow is stored as a number: 1 for vertical here and 0 for horizontal below.
    EXPECT_EQ(stored("PAGE_FLOW"), nlohmann::ordered_json(1));
    EXPECT_EQ(shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch")), nullptr);
    EXPECT_EQ(shown<SettingsSwitchRow>(QStringLiteral("fillsWindowSwitch")), nullptr);

    tap(QStringLiteral("flow_horizontal"));
    EXPECT_EQ(stored("PAGE_FLOW"), nlohmann::ordered_json(0));
    // The paper turn belongs to horizontal paging as well as the spread, while filling the window
    // applies to the spread alone.
    EXPECT_NE(shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch")), nullptr);
    EXPECT_EQ(shown<SettingsSwitchRow>(QStringLiteral("fillsWindowSwitch")), nullptr);
    EXPECT_TRUE(shown<QAbstractButton>(QStringLiteral("flow_horizontal"))->isChecked());
    EXPECT_FALSE(shown<QAbstractButton>(QStringLiteral("flow_spread"))->isChecked());

    // A change made elsewhere shows in the open window.
    m_ctrl->setPageCurl(false);
    flush();
    EXPECT_FALSE(shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch"))->value());
    // Puts the paper turn back on, so that the restart has a stored true to bring back and not
    // what could be a default.
    tapSwitch(QStringLiteral("pageCurlSwitch"));

    restart();
    EXPECT_EQ(m_ctrl->state().pageFlow.get(), PageFlow::horizontal);
    EXPECT_TRUE(m_ctrl->state().pageCurl.get());
    // The fill setting survives although the horizontal flow hides its row: hiding a switch does
    // not clear its value.
    EXPECT_TRUE(m_ctrl->state().bookFillsWindow.get());
    ASSERT_NE(openWindow(), nullptr);
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("pageCurlSwitch"))->value());
}

// Checks that the flag is stored, announced to the pages and read back by a fresh controller.
TEST_F(ReaderSettingsWindowTest, TheTajweedSwitchStoresTheFlagAndRedrawsEveryPage)
{
    ASSERT_NE(openWindow(), nullptr);
    int redraws = 0;
    // Counted before the tap. The host is the context, so the connection lasts no longer than the
    // host or the controller, and the restart below ends it.
    QObject::connect(m_ctrl.get(), &QuranCtrl::updated, m_host.get(), [&] { ++redraws; });
    tapSwitch(QStringLiteral("tajweedSwitch"));
    EXPECT_TRUE(m_ctrl->state().isTajweed.get());
    EXPECT_EQ(stored("isTajweed"), nlohmann::ordered_json(true));
    // At least one, because the number of updates a change sends is not part of what is promised.
    EXPECT_GE(redraws, 1);
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("tajweedSwitch"))->value());

    restart();
    EXPECT_TRUE(m_ctrl->state().isTajweed.get());
    ASSERT_NE(openWindow(), nullptr);
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("tajweedSwitch"))->value());
    tapSwitch(QStringLiteral("tajweedSwitch"));
    // Turning it off writes false and does not merely remove the key, which would read back as
    // null.
    EXPECT_EQ(stored("isTajweed"), nlohmann::ordered_json(false));
    EXPECT_FALSE(m_ctrl->state().isTajweed.get());
}

// Changes a palette and two frames by tapping, then checks their owners and not just the buttons.
TEST_F(ReaderSettingsWindowTest, PageColourAndFramesChangeThroughTheirOwnersAndTheWindowFollowsThePalette)
{
    ReaderSettingsWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isDark());
    EXPECT_TRUE(shown<QAbstractButton>(QStringLiteral("swatch_0"))->isChecked());
    tap(QStringLiteral("swatch_1"));
    EXPECT_EQ(m_palettes.mode(), 1);
    // The same window pointer is used after the palette change: a rebuild replaces the body and
    // keeps the window.
    EXPECT_TRUE(window->isDark()) << "the window takes its look from the page palette";
    EXPECT_TRUE(shown<QAbstractButton>(QStringLiteral("swatch_1"))->isChecked());
    EXPECT_FALSE(shown<QAbstractButton>(QStringLiteral("swatch_0"))->isChecked());

    // The buttons are named after the style's own name, so the test builds the name from the enum
    // value and not from a label.
    tap(QStringLiteral("surahFrame_") + SurahFrameStyles::name(SurahFrameStyle::madinah1421));
    EXPECT_EQ(SurahFrameChoice::instance().style(), SurahFrameStyle::madinah1421);
    EXPECT_TRUE(shown<QAbstractButton>(QStringLiteral("surahFrame_") + SurahFrameStyles::name(SurahFrameStyle::madinah1421))
                    ->isChecked());
    tap(QStringLiteral("pageFrame_") + PageFrameStyles::name(PageFrameStyle::blueArabesque));
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::blueArabesque);
    // The choices are read back from the box after a restart.
    closeWindow();
    // The reset drops the choices from memory, so the values found after load can have come only
    // from the store.
    SurahFrameChoice::instance().resetForTests();
    PageFrameChoice::instance().resetForTests();
    SurahFrameChoice::instance().load();
    PageFrameChoice::instance().load();
    EXPECT_EQ(SurahFrameChoice::instance().style(), SurahFrameStyle::madinah1421);
    EXPECT_EQ(PageFrameChoice::instance().style(), PageFrameStyle::blueArabesque);
}

// The same switch behaves differently in its two directions: starting clears the view for reading,
// stopping leaves the settings at hand.
TEST_F(ReaderSettingsWindowTest, TurningAutoScrollOnClosesTheWindowAndTurningItOffLeavesItOpen)
{
    ASSERT_NE(openWindow(), nullptr);
    // Taken before the tap, since the shown page may move once scrolling has started.
    const int shownPage = m_ctrl->shownPageNumber();
    tapSwitch(QStringLiteral("autoScrollSwitch"));
    EXPECT_TRUE(m_autoScroll->state().isRunning());
    EXPECT_EQ(m_autoScroll->state().startPage(), shownPage);
    EXPECT_TRUE(m_dialog.isNull() || !m_dialog->isVisible());

    // A second window is built while scrolling runs, so its switch has to take its first value
    // from the controller.
    ASSERT_NE(openWindow(), nullptr);
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("autoScrollSwitch"))->value());
    tapSwitch(QStringLiteral("autoScrollSwitch"));
    EXPECT_FALSE(m_autoScroll->state().isRunning());
    ASSERT_FALSE(m_dialog.isNull());
    EXPECT_TRUE(m_dialog->isVisible());
}

// Moves through the conditions one at a time, opening a new window after each, because the fonts
// and the tasmee slot are read when the body is built.
TEST_F(ReaderSettingsWindowTest, RowsOfAbsentSubsystemsAndUnfitPrintsStayHidden)
{
    // The default print in its own fonts: tajweed is the colouring section's only card.
    ReaderSettingsWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shownSections(), (std::vector<SettingsSection>{SettingsSection::mushaf, SettingsSection::appearance,
                                                                   SettingsSection::colouring, SettingsSection::tools}));
    EXPECT_NE(shown<SettingsSwitchRow>(QStringLiteral("tajweedSwitch")), nullptr);
    EXPECT_NE(shown<QAbstractButton>(QStringLiteral("tool_bookmarks")), nullptr);
    // No legend wired: no tajweed rules tile.
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("tool_tajweed")), nullptr);
    m_hooks.openTajweedLegend = [](QWidget*, bool, const QString&) {};
    // The hooks are copied at opening, so the new legend needs a new window to show its tile.
    openWindow();
    EXPECT_NE(shown<QAbstractButton>(QStringLiteral("tool_tajweed")), nullptr);

    // Another Quran font: no tajweed anywhere and no colouring section.
    m_ctrl->state().fontsSelected.set(1);
    window = openWindow();
    EXPECT_EQ(window->shownSections(),
              (std::vector<SettingsSection>{SettingsSection::mushaf, SettingsSection::appearance, SettingsSection::tools}));
    EXPECT_EQ(window->navEntry(SettingsSection::colouring), nullptr);
    EXPECT_EQ(shown<SettingsSwitchRow>(QStringLiteral("tajweedSwitch")), nullptr);
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("tool_tajweed")), nullptr);
    QScrollBar* bar = window->contentPane()->verticalScrollBar();
    // Walks the whole pane in 20 px steps to show that following the scroll cannot land on a
    // section that has no heading.
    for (int value = 0; value <= bar->maximum(); value += 20) {
        bar->setValue(value);
        EXPECT_NE(window->activeSection(), SettingsSection::colouring);
    }

    // A wired print chooser comes first in the mushaf section.
    m_hooks.printControl = [](const QColor&, const QColor&, const QString&, QWidget* parent) {
        // The hook's widget is made under the parent it is given, which then owns it.
        auto* card = new QWidget(parent);
        card->setObjectName(QStringLiteral("printChooser"));
        card->setMinimumHeight(40);
        return card;
    };
    openWindow();
    auto* prints = shown<QWidget>(QStringLiteral("printChooser"));
    ASSERT_NE(prints, nullptr);
    EXPECT_LT(prints->mapTo(m_dialog, QPoint()).y(),
              shown<QWidget>(QStringLiteral("flow_spread"))->mapTo(m_dialog, QPoint()).y());

    // Tasmee: the print chooser and the reading-mode card go, auto-scroll stays.
    m_ctrl->state().fontsSelected.set(0);
    m_ctrl->neighbours().tasmeeEnabled = [] { return true; };
    openWindow();
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("flow_spread")), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("printChooser")), nullptr);
    EXPECT_NE(shown<SettingsSwitchRow>(QStringLiteral("autoScrollSwitch")), nullptr);
    EXPECT_NE(shown<SettingsSwitchRow>(QStringLiteral("tajweedSwitch")), nullptr);
    // An empty slot counts as not in tasmee, so the flag set next is alone in hiding the
    // reading-mode card.
    m_ctrl->neighbours().tasmeeEnabled = nullptr;
    m_ctrl->braemActive = true;
    openWindow();
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("flow_spread")), nullptr);
}

// Uses the Arabic window, so the navigation and the opened tool are checked in a right-to-left
// layout.
TEST_F(ReaderSettingsWindowTest, TheNavigationFollowsTheScrollAndJumpsAndATileOpensOnTheOpener)
{
    QWidget* openedOn = nullptr;
    // Starts as true so that the false expected at the end proves the hook was called with the
    // light look.
    bool openedDark = true;
    QString openedLanguage;
    m_hooks.openBookmarks = [&](QWidget* host, bool dark, const QString& code) {
        openedOn = host;
        openedDark = dark;
        openedLanguage = code;
    };
    ReaderSettingsWindow* window = openWindow(QStringLiteral("ar"));
    ASSERT_NE(window, nullptr);
    // 88 % of a 900 px window.
    EXPECT_LE(m_dialog->surface()->height(), 792);
    EXPECT_LE(m_dialog->surface()->width(), 1040);
    EXPECT_EQ(window->activeSection(), SettingsSection::mushaf);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(window->navEntry(SettingsSection::mushaf))->isChecked());

    QScrollBar* bar = window->contentPane()->verticalScrollBar();
    // If everything fitted, the checks on jumping and following below would pass or fail without
    // meaning.
    ASSERT_GT(bar->maximum(), 0);
    window->goTo(SettingsSection::appearance);
    EXPECT_EQ(window->activeSection(), SettingsSection::appearance);
    EXPECT_FALSE(window->jumping());
    const int headingTop = window->sectionHeading(SettingsSection::appearance)
                               ->mapTo(window->contentPane()->widget(), QPoint()).y();
    // The heading lands at the top of the pane unless the pane ends sooner, the same clamp that
    // goTo applies.
    EXPECT_EQ(bar->value(), std::min(headingTop, bar->maximum()));
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(window->navEntry(SettingsSection::appearance))->isChecked());
    // Just one entry may be marked, so the one left behind is checked too.
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(window->navEntry(SettingsSection::mushaf))->isChecked());

    // At the very end the last section is active even if its heading cannot climb to the top of
    // the pane.
    bar->setValue(bar->maximum());
    EXPECT_EQ(window->activeSection(), SettingsSection::tools);
    bar->setValue(0);
    EXPECT_EQ(window->activeSection(), SettingsSection::mushaf);
    // A tap on an entry jumps too.
    qobject_cast<QAbstractButton*>(window->navEntry(SettingsSection::tools))->click();
    EXPECT_EQ(window->activeSection(), SettingsSection::tools);
    // The tools heading lies too near the end to reach the top, so the jump stops at the bar's
    // maximum and still keeps tools active.
    EXPECT_EQ(bar->value(), bar->maximum());

    tap(QStringLiteral("tool_bookmarks"));
    // The tool gets the widget that opened the settings, not the dialog, because the dialog is on
    // its way out.
    EXPECT_EQ(openedOn, m_host.get());
    EXPECT_FALSE(openedDark);
    EXPECT_EQ(openedLanguage, QStringLiteral("ar"));
    EXPECT_TRUE(m_dialog.isNull() || !m_dialog->isVisible()) << "the window closes before the tool opens";
}

// Pictures of the window for looking at (in ZORVA_SHOTS or the build's screenshots).
TEST_F(ReaderSettingsWindowTest, Shots)
{
    const QString folder = ::test::shotsFolder(QStringLiteral("reader-settings"));
    // Wired so that the tajweed rules tile is in the pictures; it is left out when there is no
    // legend to open.
    m_hooks.openTajweedLegend = [](QWidget*, bool, const QString&) {};
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const bool dark : {false, true}) {
            // Set before the window opens, so it is built in the wanted look from the start.
            m_palettes.setMode(dark ? 1 : 0);
            for (const SettingsSection section : {SettingsSection::mushaf, SettingsSection::colouring}) {
                ReaderSettingsWindow* window = openWindow(language);
                ASSERT_NE(window, nullptr);
                window->goTo(section);
                settle();
                const QString name = QStringLiteral("%1/settings_%2_%3_%4.png")
                                         .arg(folder, language, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                              section == SettingsSection::mushaf ? QStringLiteral("top")
                                                                                 : QStringLiteral("lower"));
                const QImage shown = m_dialog->grab().toImage();
                EXPECT_TRUE(::test::showsContent(shown)) << name.toStdString();
                EXPECT_TRUE(shown.save(name));
                // Twice the size around the reading-mode card, to judge the small Arabic dots.
                QImage zoom(m_dialog->size() * 2, QImage::Format_ARGB32_Premultiplied);
                zoom.setDevicePixelRatio(2);
                zoom.fill(Qt::transparent);
                m_dialog->render(&zoom);
                // The crop is 1320 by 520 image pixels, or 660 by 260 on screen. Arabic starts
                // from the right, so the crop is measured from that edge: a 2080 px image is cut
                // from x = 760.
                const QRect card = language == QStringLiteral("ar") ? QRect(zoom.width() - 1320, 100, 1320, 520)
                                                                    : QRect(0, 100, 1320, 520);
                EXPECT_TRUE(zoom.copy(card).save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_zoom.png"))));
            }
        }
    }
}

// The colouring rows and the recitations tile of subsystems the reader only
// reaches through its content and host slots.
class ReaderSettingsPluggedTest : public ReaderSettingsWindowTest {
protected:
    // The base fixture comes first, as it sets up the reader; the content source starts empty, so
    // the optional rows are absent until a test plugs them in.
    void SetUp() override
    {
        ReaderSettingsWindowTest::SetUp();
        QuranContent::setSource(&m_content);
    }
    void TearDown() override
    {
        // The window closes before the slots are emptied, since its cards may still use them. The
        // delegate and the content are members of this fixture reached through global pointers, so
        // both pointers are cleared before the members are destroyed.
        closeWindow();
        WordMistakesHost::delegate = nullptr;
        ThematicMushaf::instance().downloadControl = nullptr;
        m_content.prefixes.clear();
        // Told after the prefixes are cleared, so that the thematic state does not carry over into
        // the next test.
        ThematicMushaf::instance().contentChanged();
        test::WordInfoCtrlReset::reset();
        QuranContent::setSource(nullptr);
        ReaderSettingsWindowTest::TearDown();
    }
    // Everything the window can plug in.
    void plugAll()
    {
        // The prefixes stand for content that is present. The thematic side is told about the
        // change afterwards, so it looks again with both in place.
        m_content.prefixes.insert(QStringLiteral("mushaf/thematic"));
        m_content.prefixes.insert(QStringLiteral("word/info/qeraat"));
        ThematicMushaf::instance().contentChanged();
        WordMistakesHost::delegate = &m_mistakes;
    }

    // Keeps the switch in memory. The coroutines return without waiting for anything, so the new
    // value can be checked after an ordinary click.
    struct Mistakes : WordMistakesDelegate {
        bool on = false;
        bool isEnabled() const override { return on; }
        QCoro::Task<> setEnabled(bool enabled) override
        {
            on = enabled;
            co_return;
        }
        QCoro::Task<> markMistake(WordRef) override { co_return; }
        QCoro::Task<> clearMistake(WordRef) override { co_return; }
    };

    test::FakePackContent m_content;
    Mistakes m_mistakes;
};

TEST_F(ReaderSettingsPluggedTest, ThematicRecitationsAndMistakesRowsShowOnlyWhileTheirHostsAreFilled)
{
    // Takes tajweed out of the colouring section, so the section appears only when one of the
    // plugged rows gives it a reason to.
    m_ctrl->state().fontsSelected.set(1);
    ReaderSettingsWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shownSections(),
              (std::vector<SettingsSection>{SettingsSection::mushaf, SettingsSection::appearance, SettingsSection::tools}));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("thematicControl")), nullptr);
    EXPECT_EQ(shown<SettingsSwitchRow>(QStringLiteral("tenRecitationsRow")), nullptr);
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("mistakesSwitch")), nullptr);
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("tool_recitations")), nullptr);

    // A download control alone brings the thematic row, with no switch.
    ThematicMushaf::instance().downloadControl = [](QWidget* parent) {
        auto* button = new QPushButton(QStringLiteral("Download"), parent);
        button->setObjectName(QStringLiteral("thematicDownload"));
        return button;
    };
    window = openWindow();
    // Four sections instead of three: the download control alone is enough to bring the colouring
    // section back.
    EXPECT_EQ(window->shownSections().size(), 4u) << "the colouring section holds the thematic row";
    EXPECT_NE(shown<QWidget>(QStringLiteral("thematicDownload")), nullptr);
    EXPECT_EQ(shown<QAbstractButton>(QStringLiteral("thematicSwitch")), nullptr);

    plugAll();
    window = openWindow();
    ASSERT_NE(window, nullptr);
    // Once the content is present the switch takes the download control's place, although the
    // control is still set.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("thematicDownload")), nullptr);
    EXPECT_NE(shown<QAbstractButton>(QStringLiteral("thematicSwitch")), nullptr);
    EXPECT_NE(shown<QAbstractButton>(QStringLiteral("mistakesSwitch")), nullptr);
    EXPECT_NE(shown<QAbstractButton>(QStringLiteral("tool_recitations")), nullptr);
    auto* recitations = shown<SettingsSwitchRow>(QStringLiteral("tenRecitationsRow"));
    ASSERT_NE(recitations, nullptr);
    EXPECT_FALSE(recitations->value());
    tapSwitch(QStringLiteral("tenRecitationsRow"));
    EXPECT_TRUE(WordInfoCtrl::instance().isTenRecitations());
    // The row is fetched again and read after the controller, to show that both ended on the same
    // value.
    EXPECT_TRUE(shown<SettingsSwitchRow>(QStringLiteral("tenRecitationsRow"))->value());
    tapSwitch(QStringLiteral("tenRecitationsRow"));
    EXPECT_FALSE(WordInfoCtrl::instance().isTenRecitations());

    // The mistakes switch reaches the application's delegate through the host slot.
    shown<QAbstractButton>(QStringLiteral("mistakesSwitch"))->click();
    flush();
    EXPECT_TRUE(m_mistakes.on);

    // Tasmee hides the thematic row but not the others.
    m_ctrl->neighbours().tasmeeEnabled = [] { return true; };
    openWindow();
    EXPECT_EQ(shown<QWidget>(QStringLiteral("thematicControl")), nullptr);
    EXPECT_NE(shown<SettingsSwitchRow>(QStringLiteral("tenRecitationsRow")), nullptr);
    m_ctrl->neighbours().tasmeeEnabled = nullptr;
}

// Covers the hand-over between two dialogs: the settings close, and the key must belong to the
// reader's window or it would go with them.
TEST_F(ReaderSettingsPluggedTest, TheThematicKeyButtonClosesTheWindowAndOpensTheKeyOnTheOpener)
{
    plugAll();
    openWindow(QStringLiteral("ar"));
    // The key is opened from a zero timer after the dismissal; the flush in tap runs the event
    // loop, so it is already up when looked for below.
    tap(QStringLiteral("thematicKeyButton"));
    EXPECT_TRUE(m_dialog.isNull() || !m_dialog->isVisible());
    zorva::ZorvaDialog* key = test::shownDialog(QStringLiteral("thematicKeyDialog"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->parentWidget() ? key->parentWidget()->window() : nullptr, m_host->window());
    // Closed here because the fixture closes the settings dialog alone.
    key->dismiss();
}

// Pictures of the colouring rows (in ZORVA_SHOTS or the build's screenshots).
TEST_F(ReaderSettingsPluggedTest, ColouringShots)
{
    const QString folder = ::test::shotsFolder(QStringLiteral("reader-settings"));
    plugAll();
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")})
        for (const bool dark : {false, true}) {
            m_palettes.setMode(dark ? 1 : 0);
            ReaderSettingsWindow* window = openWindow(language);
            ASSERT_NE(window, nullptr);
            // Two pictures for each language and look, eight in all: first the colouring section,
            // then the tools in the same window.
            window->goTo(SettingsSection::colouring);
            settle();
            const QImage colouring = m_dialog->grab().toImage();
            EXPECT_TRUE(::test::showsContent(colouring));
            EXPECT_TRUE(colouring.save(QStringLiteral("%1/settings_colouring_%2_%3.png").arg(folder, language, dark ? "dark" : "light")));
            window->goTo(SettingsSection::tools);
            settle();
            const QImage tools = m_dialog->grab().toImage();
            EXPECT_TRUE(::test::showsContent(tools));
            EXPECT_TRUE(tools.save(QStringLiteral("%1/settings_tools_%2_%3.png").arg(folder, language, dark ? "dark" : "light")));
        }
}

} // namespace
} // namespace mushafcore
