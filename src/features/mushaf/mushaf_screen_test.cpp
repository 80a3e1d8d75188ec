#include "features/mushaf/mushaf_screen.h"

#include "base/async.h"
#include "content/quran_content_adapter.h"
#include "content/stream/reciter_shelf.h"
#include "features/audio/reciter_bindings.h"
#include "features/ayah_notes/ayah_notes_binding.h"
#include "features/ayah_notes/ayah_notes_screen.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/braem/braem_bars.h"
#include "features/braem/braem_store.h"
#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/reader_bars.h"
#include "features/mushaf/reader_chrome_wiring.h"
#include "features/mushaf/reader_palette.h"
#include "features/mushaf/reading_log.h"
#include "features/mushaf/reading_session.h"
#include "features/mushaf/surah_name.h"
#include "features/profile/quran_stats/quran_stats_record.h"
#include "features/profile/quran_stats/quran_stats_section.h"
#include "features/tasmee/tasmee_bar.h"
#include "features/tasmee/tasmee_finish_dialog.h"
#include "features/tasmee/tasmee_reader.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "features/tasmee/tasmee_session_store.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/reciter_state.h"
#include "mushafcore/ui/audio_pill.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/mushaf_pull_chain.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/search_tab.h"
#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/ui/reader_settings_window.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_fonts_service.h"
#include <QScrollBar>
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_exit_tasks.h"
#include "services/app_settings.h"
#include "services/key_value_box.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "utils/day_key.h"
#include "widgets/zorva_navigator.h"

#include "support/contrast.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pictures.h"
#include "support/refused_port.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/handed_down.h"
#include "widgets/notice_bar.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QKeyEvent>
#include <QTimer>
#include <QAbstractButton>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <optional>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace zorva {
namespace {

using mushafcore::QuranCtrl;
using test::settle;

// The mushaf screen over the generated text and print, as the process's reader.
class MushafScreenTest : public mushafcore::test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        ZorvaFonts::registerPackaged();
        mushafcore::ReaderIcons::setMaterialFolder(::test::buildDir() +
                                                   u"/npm/node_modules/@material-design-icons/svg/round"_qs);
        mushafcore::ReaderMotion::setAnimationsDisabled(true);
        loadReader();
        if (HasFatalFailure())
            return;
        m_ctrl->setPageFlow(mushafcore::PageFlow::horizontal);
        QuranCtrl::installInstance(std::move(m_ctrl));
        mushafcore::QuranAutoScrollReader::registerForReader(QuranCtrl::instance());
        tools.recordReading = [this](const std::vector<int>& pages) { recorded.push_back(pages); };
        tools.setFullScreen = [this](QWidget*, bool on) { fullScreenCalls.push_back(on); };
        tools.clock = &m_clock;
        setLanguage(u"en"_qs);
        test::wait(AppSettings::instance().setPalette(ZorvaPalette::Zorva));
    }
    void TearDown() override
    {
        m_navigator.reset();
        m_screen.reset();
        settle();
        if (m_wired) {
            // The notes read through the wired profiles: they go first.
            AyahNotesStore::instance().detach();
            mushafcore::AyahNotesHost::openWindow = nullptr;
            mushafcore::AyahNotesHost::openScreen = nullptr;
            mushafcore::AyahNotesHost::countNotes = nullptr;
            mushafcore::AyahNotesHost::labels = nullptr;
            mushafcore::QuranLibrary::services() = m_wired->services;
            mushafcore::QuranReaderSettings::hooks() = m_wired->settingsHooks;
            mushafcore::QuranReaderTools::bookmarksBody() = m_wired->bookmarksBody;
            mushafcore::QuranReaderTools::thematicOpener() = m_wired->thematicOpener;
            mushafcore::SurahInfoExtension::navigatorContext() = m_wired->surahInfoContext;
            ReadingLog::forgetMemory();
            m_wired.reset();
        }
        // What still waits on the clock wakes to find its screen gone.
        m_clock.advanceAndSettle(std::chrono::minutes(1));
        mushafcore::AutoScrollCtrl::release();
        QuranCtrl::resetInstance();
        mushafcore::QuranReaderTheme::instance().setSwatches({});
        setLanguage(u"ar"_qs);
        mushafcore::ReaderMotion::setAnimationsDisabled(false);
        mushafcore::ReaderIcons::setMaterialFolder(QString());
        GeneratedReaderFixture::TearDown();
    }
    static void setLanguage(const QString& language)
    {
        installAppLocalizations(QLocale(language));
        ZorvaEduTheme::setLanguage(language);
        ZorvaEduTheme::applyLayoutDirection();
    }
    static QuranCtrl& ctrl() { return QuranCtrl::instance(); }

    // The screen on a navigator over a home page, shown and settled.
    MushafScreen& open(MushafScreen::Options options, QSize size = {1280, 800})
    {
        m_navigator = std::make_unique<ZorvaNavigator>();
        m_navigator->resize(size);
        m_navigator->setHome(new QWidget, u"home"_qs);
        m_navigator->show();
        auto* screen = new MushafScreen(std::move(options), tools);
        m_screenPtr = screen;
        m_navigator->push(screen, u"mushaf"_qs);
        EXPECT_TRUE(QTest::qWaitFor([] { return QuranCtrl::instance().pagesAttached(); }, 20000));
        settle();
        return *screen;
    }
    void waitForPage(int page)
    {
        EXPECT_TRUE(QTest::qWaitFor([page] { return QuranCtrl::instance().state().currentPage.get() == page; }, 20000))
            << "at " << ctrl().state().currentPage.get() << ", waiting for " << page;
        EXPECT_TRUE(QTest::qWaitFor([] { return !QuranCtrl::instance().turnInProgress(); }, 20000));
        settle();
    }
    // A click where the user would make it: on whatever widget is under the point.
    void clickAt(QPoint point)
    {
        QWidget* hit = m_navigator->childAt(point);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(m_navigator.get(), point));
    }
    // The screen's tools as the application's start-up wires them, over a real
    // profile store in a temporary folder; TearDown puts back what the wiring set.
    ProfileManager& wireAsTheApplication()
    {
        m_wired = std::make_unique<Wired>(m_clock);
        test::wait(m_wired->profiles.load(&m_wired->store));
        wireReaderChrome(m_wired->profiles, m_clock, nullptr, m_wired->root);
        tools = handedDown<MushafScreen::Tools>(&m_wired->root).value();
        return m_wired->profiles;
    }
    // The laid-out page widget showing `page` (1-based) in the window, of those
    // whose name starts with `named` when given.
    mushafcore::PageViewBuild* shownPage(int page, const QString& named = QString())
    {
        mushafcore::PageViewBuild* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (mushafcore::PageViewBuild* view : m_navigator->findChildren<mushafcore::PageViewBuild*>())
                    if (view->pageIndex() == page - 1 && view->isVisible() && view->isReady()
                        && !view->visibleRegion().isEmpty() && view->objectName().startsWith(named))
                        shown = view;
                return shown != nullptr;
            },
            20000))
            << "page " << page << " is not shown";
        return shown;
    }
    // A point of the window where a click reaches `page` and lands on what
    // `wanted` accepts (of all such points, the one nearest the page's middle),
    // with what it lands on.
    struct Spot {
        QPoint at;    // in the window
        QPoint local; // in the page
        mushafcore::WordHit hit;
    };
    std::optional<Spot> spotOn(mushafcore::PageViewBuild* page,
                               const std::function<bool(const mushafcore::WordHit&)>& wanted)
    {
        std::optional<Spot> best;
        int bestDistance = 0;
        const QPoint middle = page->rect().center();
        for (int y = 0; y < page->height(); y += 3)
            for (int x = 0; x < page->width(); x += 3) {
                const std::optional<mushafcore::WordHit> hit = page->hitAt(QPointF(x, y));
                if (!hit || !wanted(*hit))
                    continue;
                const QPoint inWindow = page->mapTo(m_navigator.get(), QPoint(x, y));
                const int distance = (QPoint(x, y) - middle).manhattanLength();
                if (m_navigator->childAt(inWindow) == page && (!best || distance < bestDistance)) {
                    best = Spot{inWindow, QPoint(x, y), *hit};
                    bestDistance = distance;
                }
            }
        return best;
    }
    static bool onMark(const mushafcore::WordHit& hit)
    {
        return hit.role == mushafcore::PieceRole::mark || hit.role == mushafcore::PieceRole::markComponent;
    }
    static bool onWord(const mushafcore::WordHit& hit) { return hit.role == mushafcore::PieceRole::word; }

    // The screen open on `page`, its splash gone.
    MushafScreen& openPast(int page)
    {
        MushafScreen& screen = open({.page = page});
        waitForPage(page);
        passSplash(screen);
        return screen;
    }
    // The same, and the laid-out page widget of that page.
    mushafcore::PageViewBuild* openOnPage(int page)
    {
        openPast(page);
        return shownPage(page);
    }
    // The recitation over the reader as the application starts it, on a scripted player.
    struct Recitation {
        Recitation()
        {
            mushafcore::AudioCtrl::install(std::make_unique<mushafcore::AudioCtrl>(player, reader, ctrlClock));
        }
        ~Recitation() { mushafcore::AudioCtrl::resetInstance(); }
        mushafcore::testing::ManualPlaybackClock playerClock;
        mushafcore::testing::ManualReaderClock ctrlClock;
        mushafcore::testing::FakeMediaBackend player{playerClock};
        mushafcore::QuranCtrlRecitationReader reader{QuranCtrl::instance()};
    };

    // The splash runs on the screen's clock: this is the moment it has gone.
    void passSplash(MushafScreen& screen)
    {
        m_clock.advanceAndSettle(std::chrono::milliseconds(MushafScreen::kSplashDoneAtMs));
        ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.splash(); }, 20000));
        settle();
    }
    // Checks every head and foot strip of the pages in the window against the shown
    // bars, by the widgets' own geometry; returns how many there were.
    int expectStripsClearOfTheBars(MushafScreen& screen)
    {
        const auto onWindow = [this](const QWidget* widget) {
            return QRect(widget->mapTo(m_navigator.get(), QPoint(0, 0)), widget->size());
        };
        const QRect header = onWindow(screen.headerPresence());
        const QRect footer = onWindow(screen.footerPresence());
        int strips = 0;
        for (const QWidget* widget : m_navigator->findChildren<QWidget*>()) {
            if (QByteArray(widget->metaObject()->className()) != "mushafcore::LeafFurniture" || !widget->isVisible())
                continue;
            const QRect strip = onWindow(widget);
            if (!strip.intersects(m_navigator->rect()))
                continue;
            ++strips;
            EXPECT_FALSE(strip.isEmpty());
            EXPECT_FALSE(strip.intersects(header)) << "strip " << strip.x() << "," << strip.y() << ".." << strip.bottom()
                                                   << " under the header bar to " << header.bottom();
            EXPECT_FALSE(strip.intersects(footer)) << "strip " << strip.x() << "," << strip.y() << ".." << strip.bottom()
                                                   << " under the footer bar from " << footer.y();
        }
        return strips;
    }
    // The search tool opened as a user opens it: the header's button, or Ctrl+F.
    mushafcore::SearchTab* openSearchFrom(MushafScreen& screen, bool byButton)
    {
        if (byButton) {
            ReaderBarButton* search = nullptr;
            for (ReaderBarButton* button : screen.header()->buttons())
                if (button->action().icon == u"search")
                    search = button;
            EXPECT_NE(search, nullptr);
            if (!search)
                return nullptr;
            QTest::mouseClick(search, Qt::LeftButton);
        } else {
            QTest::keyClick(&screen, Qt::Key_F, Qt::ControlModifier);
        }
        mushafcore::SearchTab* tab = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (tab = m_navigator->findChild<mushafcore::SearchTab*>()) != nullptr; },
                                    10000));
        return tab;
    }
    static QImage look(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Pixels of bright, strong colour: tajweed's colours, not the text's dark ink or the page's paper.
    static int vividPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                count += c.hsvSaturation() > 120 && c.value() > 120;
            }
        return count;
    }
    void save(QWidget& widget, const QString& name)
    {
        const QImage picture = widget.grab().toImage();
        EXPECT_TRUE(::test::showsContent(picture)) << name.toStdString();
        EXPECT_TRUE(picture.save(QDir(::test::shotsFolder(u"mushaf-screen"_qs)).filePath(name + u".png"_qs)));
    }

    test::FakeClock m_clock;
    // What the application root would hand down to the screen.
    MushafScreen::Tools tools;
    std::unique_ptr<ZorvaNavigator> m_navigator;
    std::unique_ptr<MushafScreen> m_screen;
    QPointer<MushafScreen> m_screenPtr;
    std::vector<std::vector<int>> recorded;
    std::vector<bool> fullScreenCalls;
    struct Wired {
        explicit Wired(Clock& clock) : store(dir.path(), clock), profiles(clock) {}
        test::TempDir dir;
        ProfileStore store;
        ProfileManager profiles;
        QWidget root;
        mushafcore::QuranLibrary::Services services = mushafcore::QuranLibrary::services();
        mushafcore::ReaderSettingsHooks settingsHooks = mushafcore::QuranReaderSettings::hooks();
        std::remove_reference_t<decltype(mushafcore::QuranReaderTools::bookmarksBody())> bookmarksBody =
            mushafcore::QuranReaderTools::bookmarksBody();
        std::remove_reference_t<decltype(mushafcore::QuranReaderTools::thematicOpener())> thematicOpener =
            mushafcore::QuranReaderTools::thematicOpener();
        std::function<QWidget*()> surahInfoContext = mushafcore::SurahInfoExtension::navigatorContext();
    };
    std::unique_ptr<Wired> m_wired;
};

// A banner can ask for its surah's window after its own widget went (a page turned
// away under the click): the window then opens over the application's window.
TEST_F(MushafScreenTest, ASurahWindowWhoseBannerIsGoneOpensOverTheApplicationsWindow)
{
    wireAsTheApplication();
    test::wait(ctrl().fetchSurahs());
    m_wired->root.resize(1200, 800);
    m_wired->root.show();
    settle();
    const auto style = mushafcore::SurahInfoStyle::defaults(false, Qt::darkYellow, QSizeF(1200, 800));
    ZorvaDialog* opened = nullptr;
    {
        QWidget gone;
        opened = mushafcore::SurahInfoExtension::surahInfoBottomSheetWidget(&gone, 1, QSizeF(1200, 800), false, style);
    }
    ASSERT_NE(opened, nullptr) << "no window opened for a banner that is gone";
    settle();
    EXPECT_EQ(ZorvaDialog::openOver(&m_wired->root), QList<ZorvaDialog*>{opened});
    EXPECT_NE(opened->findChild<mushafcore::SurahInfoWindow*>(), nullptr);
    opened->dismiss();
    settle();
    m_wired->root.hide();
}

// A surah's banner on a page is a tap target like the others of the reader: the
// pointer over it turns into a hand and lays a light tint of the ink over the
// banner alone, and both go when it leaves; a click opens the surah's information.
TEST_F(MushafScreenTest, ABannerLightsUnderThePointerAndItsClickOpensTheSurah)
{
    test::wait(ctrl().fetchSurahs());
    mushafcore::PageViewBuild* page = openOnPage(2);
    ASSERT_NE(page, nullptr);
    const std::optional<QRectF> banner = page->bannerBox(2);
    ASSERT_TRUE(banner.has_value()) << "page 2 opens surah 2 with its banner";
    const QRect box = banner->toAlignedRect() & page->rect();
    const QPoint over = page->mapTo(m_navigator.get(), box.center());
    ASSERT_EQ(m_navigator->childAt(over), page) << "something lies over the banner";
    const QImage before = page->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QTest::mouseMove(m_navigator.get(), over);
    settle();
    EXPECT_EQ(page->hoveredBanner(), *banner);
    EXPECT_TRUE(page->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(page->cursor().shape(), Qt::PointingHandCursor);
    const QImage lit = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(lit.size(), before.size());
    // Inside the banner the pixels move a little towards the ink; outside it none move.
    int inside = 0;
    int tinted = 0;
    int outsideChanged = 0;
    const QRect inner = box.adjusted(int(mushafcore::PageViewBuild::kBannerHoverRadius), 2,
                                     -int(mushafcore::PageViewBuild::kBannerHoverRadius), -2);
    for (int y = 0; y < before.height(); y += 2)
        for (int x = 0; x < before.width(); x += 2) {
            const QRgb a = before.pixel(x, y);
            const QRgb b = lit.pixel(x, y);
            const int moved = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (inner.contains(x, y)) {
                ++inside;
                tinted += moved > 0 && moved < 3 * 32 ? 1 : 0;
            } else if (!box.adjusted(-1, -1, 1, 1).contains(x, y) && moved > 0) {
                ++outsideChanged;
            }
        }
    ASSERT_GT(inside, 0);
    EXPECT_GT(tinted, inside * 3 / 4) << tinted << " of " << inside << " banner pixels tinted";
    EXPECT_EQ(outsideChanged, 0);

    // Below the banner the page is itself again.
    QTest::mouseMove(m_navigator.get(), page->mapTo(m_navigator.get(), QPoint(box.center().x(), box.bottom() + 40)));
    settle();
    EXPECT_TRUE(page->hoveredBanner().isEmpty());
    EXPECT_FALSE(page->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(page->grab().toImage().convertToFormat(QImage::Format_RGB32), before);

    // The click opens the surah's window.
    QTest::mouseMove(m_navigator.get(), over);
    QTest::mouseClick(m_navigator->childAt(over), Qt::LeftButton, {}, m_navigator->childAt(over)->mapFrom(m_navigator.get(), over));
    settle();
    const QList<ZorvaDialog*> dialogs = ZorvaDialog::openOver(m_navigator.get());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_NE(dialogs.first()->findChild<mushafcore::SurahInfoWindow*>(), nullptr);
    dialogs.first()->dismiss();
    settle();
}

TEST_F(MushafScreenTest, AnAyahOpensOnItsPageSelectedAndIsCreditedToTheReadingLog)
{
    // Al-Baqarah 2:255 (unique 262) is on page 42 of the built-in print; a page given too yields to the ayah.
    MushafScreen& screen = open({.page = 7, .ayah = 262});
    waitForPage(42);
    EXPECT_EQ(screen.target(), 42);
    EXPECT_EQ(ctrl().selection().selectedAyahs(), std::vector<int>{262});
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front(), std::vector<int>{42});
    EXPECT_EQ(screen.header()->title(), surahNameIn(u"en"_qs, 2));
    EXPECT_EQ(screen.header()->subtitle(), u"Juz 3");
    EXPECT_EQ(screen.footer()->navigator()->labelText(), u"Page 42 of 604");
}

TEST_F(MushafScreenTest, PagesTurnedInTheMushafReachTheProfileStatistics)
{
    // The application's own wiring from the screen to the reading log, over a real profile store.
    ReadingLog::forgetMemory();
    test::TempDir dir;
    test::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    ProfileStore store(dir.path(), clock);
    ProfileManager profiles(clock);
    test::wait(profiles.load(&store));
    const QString id = profiles.activeId().value();

    const auto services = mushafcore::QuranLibrary::services();
    const auto settingsHooks = mushafcore::QuranReaderSettings::hooks();
    const auto bookmarksBody = mushafcore::QuranReaderTools::bookmarksBody();
    const auto thematicOpener = mushafcore::QuranReaderTools::thematicOpener();
    const auto restore = qScopeGuard([&] {
        // The screen records on closing: close it while the profiles it writes to still live.
        m_navigator.reset();
        settle();
        mushafcore::QuranLibrary::services() = services;
        mushafcore::QuranReaderSettings::hooks() = settingsHooks;
        mushafcore::QuranReaderTools::bookmarksBody() = bookmarksBody;
        mushafcore::QuranReaderTools::thematicOpener() = thematicOpener;
        ReadingLog::forgetMemory();
    });
    QWidget root;
    wireReaderChrome(profiles, clock, nullptr, root);
    const std::optional<MushafScreen::Tools> wired = handedDown<MushafScreen::Tools>(&root);
    ASSERT_TRUE(wired);
    tools = *wired;

    MushafScreen& screen = open({.page = 10});
    waitForPage(10);
    clock.advance(std::chrono::seconds(90));
    screen.footer()->navigator()->nextButton()->action().onTap();
    waitForPage(11);
    clock.advance(std::chrono::seconds(120));
    screen.footer()->navigator()->nextButton()->action().onTap();
    waitForPage(12);

    // Three pages shown today; the 90 s on page 10 and the 120 s on page 11 credited to the day.
    const QString today = u"2026-03-01"_qs;
    QuranStatsRecord record;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            record = test::wait(QuranStatsRecord::read(profiles, id));
            return record.stats.days.count(today) && record.stats.days.at(today).pages == 3;
        },
        20000));
    ASSERT_EQ(record.stats.days.count(today), 1u);
    EXPECT_EQ(record.stats.days.at(today), (DayReading{3, 210}));
    EXPECT_EQ(record.stats.totalPages, 3);
    EXPECT_EQ(record.stats.totalSeconds, 210);
    EXPECT_EQ(record.stats.firstDay, QDate(2026, 3, 1));
    const Json section = test::wait(profiles.readToolData(id, ReadingLog::kSection));
    EXPECT_EQ(section.at("days").at("2026-03-01"), Json::array({10, 11, 12}));

    // The profile window's statistics block over that record, in both languages.
    for (const QString& language : {u"en"_qs, u"ar"_qs}) {
        setLanguage(language);
        QuranStatsSection stats(id, [] {}, clock);
        stats.resize(600, 1900);
        stats.showRecord(record);
        stats.show();
        settle();
        EXPECT_EQ(stats.cardTitles().value(0), language == u"en" ? u"Reading pace"_qs : u"وتيرة القراءة"_qs);
        EXPECT_EQ(stats.findText(u"statsNotRead"_qs), nullptr);
        save(stats, u"profile_stats_after_reading_"_qs + language);
    }
    setLanguage(u"en"_qs);
}

// A quit a moment after a page turn comes before the turn has shown its page;
// the page is still the one the reader is left at, in the reader's box on disk
// and in the profile's reading log.
TEST_F(MushafScreenTest, AQuitJustAfterATurnKeepsThePageTurnedTo)
{
    ReadingLog::forgetMemory();
    test::TempDir dir;
    test::FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    ProfileStore store(dir.path() + u"/profiles"_qs, clock);
    ProfileManager profiles(clock);
    test::wait(profiles.load(&store));
    const QString id = profiles.activeId().value();
    KeyValueBox box(dir.path(), u"reader_box.json"_qs, clock);
    test::wait(box.open());
    ReaderBoxAdapter boxAdapter(box);
    mushafcore::ReaderBox::setCurrent(&boxAdapter);
    // As the application's start-up registers it.
    AppExitTasks exitTasks(clock);
    const char readingLogExit = 0;
    exitTasks.setOnQuit(&readingLogExit, [&profiles] { return ReadingLog::flushAll(profiles); });

    const auto services = mushafcore::QuranLibrary::services();
    const auto settingsHooks = mushafcore::QuranReaderSettings::hooks();
    const auto bookmarksBody = mushafcore::QuranReaderTools::bookmarksBody();
    const auto thematicOpener = mushafcore::QuranReaderTools::thematicOpener();
    const auto restore = qScopeGuard([&] {
        m_navigator.reset();
        settle();
        mushafcore::ReaderMotion::setAnimationsDisabled(true);
        mushafcore::ReaderBox::setCurrent(&m_box);
        mushafcore::QuranLibrary::services() = services;
        mushafcore::QuranReaderSettings::hooks() = settingsHooks;
        mushafcore::QuranReaderTools::bookmarksBody() = bookmarksBody;
        mushafcore::QuranReaderTools::thematicOpener() = thematicOpener;
        ReadingLog::forgetMemory();
    });
    QWidget root;
    wireReaderChrome(profiles, clock, nullptr, root, &exitTasks, &box);
    tools = handedDown<MushafScreen::Tools>(&root).value();

    // Opened at the stored last page: a page asked for would leave the last page alone.
    test::wait(box.put(QString::fromLatin1(mushafcore::StorageConstants::kLastPage), 30));
    MushafScreen& screen = open({});
    waitForPage(30);
    clock.advance(std::chrono::seconds(40));
    // A turn that takes its real time, and the quit 50 ms into it.
    mushafcore::ReaderMotion::setAnimationsDisabled(false);
    QTest::keyClick(&screen, Qt::Key_Left);
    QTest::qWait(50);
    test::wait(exitTasks.run());

    // What the next launch reads: the box's file and the profile's file.
    KeyValueBox reopened(dir.path(), u"reader_box.json"_qs, clock);
    test::wait(reopened.open());
    EXPECT_EQ(reopened.get(QString::fromLatin1(mushafcore::StorageConstants::kLastPage)), Json(31));
    ProfileStore storedProfiles(dir.path() + u"/profiles"_qs, clock);
    ProfileManager relaunched(clock);
    test::wait(relaunched.load(&storedProfiles));
    const Json section = test::wait(relaunched.readToolData(id, ReadingLog::kSection));
    EXPECT_EQ(section.value("days", Json::object()).value("2026-03-01", Json()), Json::array({30, 31}));
    // The 40 s on page 30 went with the quit too.
    EXPECT_EQ(section.value("seconds", Json::object()).value("2026-03-01", Json()), Json(40));
}

TEST_F(MushafScreenTest, AClickOnThePageHidesAndShowsTheBars)
{
    ctrl().isShowControl.set(false);
    MushafScreen& screen = open({.page = 3});
    waitForPage(3);
    // Opening the screen shows the bars whatever the flag held before.
    EXPECT_TRUE(ctrl().isShowControl.get());
    EXPECT_TRUE(screen.headerPresence()->isShown());
    EXPECT_TRUE(screen.footerPresence()->isShown());
    // The splash takes every click while it shows; then a click in the margin beside the printed page
    // (a click on a word would open the word instead).
    passSplash(screen);
    const QPoint margin(200, 420);
    clickAt(margin);
    ASSERT_TRUE(QTest::qWaitFor([] { return !QuranCtrl::instance().isShowControl.get(); }, 20000));
    settle();
    EXPECT_FALSE(screen.headerPresence()->isShown());
    EXPECT_FALSE(screen.footerPresence()->isShown());
    save(*m_navigator, u"mushaf_bars_hidden_en"_qs);
    clickAt(margin);
    ASSERT_TRUE(QTest::qWaitFor([] { return QuranCtrl::instance().isShowControl.get(); }, 20000));
    settle();
    EXPECT_TRUE(screen.headerPresence()->isShown());
    EXPECT_TRUE(screen.footerPresence()->isShown());
    // Whoever else lowers the flag (the thematic key before it opens a passage) hides them too.
    ctrl().isShowControl.set(false);
    settle();
    EXPECT_FALSE(screen.headerPresence()->isShown());
}

TEST_F(MushafScreenTest, AClickOnAnAyahsNumberSetsItsStopMarkAndAClickOnTheMarkTakesItOff)
{
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    const std::optional<Spot> number = spotOn(page, &MushafScreenTest::onMark);
    ASSERT_TRUE(number);
    const int uq = number->hit.ayahUq;
    ASSERT_GT(uq, 0);
    ASSERT_FALSE(ctrl().selection().isAyahStopped(uq));
    const bool bars = ctrl().isShowControl.get();
    const QImage before = page->grab().toImage();
    clickAt(number->at);
    ASSERT_TRUE(QTest::qWaitFor([uq] { return QuranCtrl::instance().selection().isAyahStopped(uq); }, 5000));
    settle();
    EXPECT_EQ(ctrl().isShowControl.get(), bars) << "the click was the mark's, not the page's";
    // The number is drawn again with the stop's slash over it.
    EXPECT_NE(page->grab().toImage(), before);

    const std::optional<Spot> stopped = spotOn(page, [uq](const mushafcore::WordHit& hit) {
        return hit.ayahUq == uq && hit.role == mushafcore::PieceRole::markComponent;
    });
    ASSERT_TRUE(stopped) << "a stopped ayah's mark is a component of its own";
    clickAt(stopped->at);
    ASSERT_TRUE(QTest::qWaitFor([uq] { return !QuranCtrl::instance().selection().isAyahStopped(uq); }, 5000));
    settle();
    EXPECT_EQ(ctrl().isShowControl.get(), bars);
}

TEST_F(MushafScreenTest, InMultiSelectAClickOnAWordAddsItsAyahAndARightClickOpensTheMenuForAll)
{
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    const std::optional<Spot> first = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(first);
    const int one = first->hit.ayahUq;
    const std::optional<Spot> other =
        spotOn(page, [one](const mushafcore::WordHit& hit) { return onWord(hit) && hit.ayahUq != one; });
    ASSERT_TRUE(other);
    const int two = other->hit.ayahUq;
    const QPoint second = other->at;
    // As the ayah menu's multi-select button leaves it: the mode on, with the menu's ayah in it.
    mushafcore::ReaderSelection& selection = ctrl().selection();
    selection.setMultiSelectMode(true);
    selection.toggleAyahSelectionMulti(one);
    const bool bars = ctrl().isShowControl.get();

    clickAt(second);
    settle();
    EXPECT_EQ(selection.selectedAyahs(), (std::vector<int>{one, two}));
    EXPECT_EQ(test::topDialog(m_navigator.get()), nullptr) << "no word sheet in multi-select";
    clickAt(second);
    settle();
    EXPECT_EQ(selection.selectedAyahs(), std::vector<int>{one});
    clickAt(second);
    settle();
    EXPECT_EQ(ctrl().isShowControl.get(), bars);

    // A right click on the last one opens the menu for the selection, which stays whole.
    const QPoint local = page->mapFrom(m_navigator.get(), second);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, page->mapToGlobal(local));
    QApplication::sendEvent(page, &menu);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_navigator->findChild<mushafcore::AyahMenuDialog*>() != nullptr; }, 5000));
    EXPECT_EQ(selection.selectedAyahs(), (std::vector<int>{one, two}));
    EXPECT_TRUE(selection.isMultiSelectMode());
    // Whoever clears the flag sends the menu away.
    ctrl().state().ayahMenuOpen.set(false);
    settle();
    selection.setMultiSelectMode(false);
    selection.clearSelection();
}

TEST_F(MushafScreenTest, OneEscapeOverTheAyahMenuClosesTheMenuAloneAndTheNextLeavesTheMushaf)
{
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    m_navigator->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_navigator.get()));
    const std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    const auto openMenu = [] {
        for (QWidget* shown : QApplication::allWidgets())
            if (qobject_cast<mushafcore::AyahMenuDialog*>(shown) && shown->isVisible())
                return true;
        return false;
    };
    // The right click on the word, as the window hands it to the page.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, word->local, page->mapToGlobal(word->local));
    QApplication::sendEvent(page, &menu);
    ASSERT_TRUE(QTest::qWaitFor(openMenu, 5000));
    settle();

    // Escape as the keyboard sends it: to whatever has the keys.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(openMenu());
    EXPECT_FALSE(ctrl().state().ayahMenuOpen.get());
    ASSERT_FALSE(m_screenPtr.isNull());
    EXPECT_EQ(m_navigator->top(), m_screenPtr.data()) << "the mushaf stays under the closed menu";

    // With nothing over it, the mushaf has the keys again and Escape leaves it.
    keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys == m_screenPtr.data() || m_screenPtr->isAncestorOf(keys));
    QTest::keyClick(keys, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(m_screenPtr.isNull() || m_navigator->top() != m_screenPtr.data());
}

// The English menu's texts are set in the reader's interface face, Cairo, which
// the program ships: not in whatever face the system puts in for a name no face
// answers to.
TEST_F(MushafScreenTest, TheAyahMenusEnglishTextsAreDrawnInTheReadersInterfaceFace)
{
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    const std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, word->local, page->mapToGlobal(word->local));
    QApplication::sendEvent(page, &menu);
    mushafcore::AyahMenuDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* shown : QApplication::allWidgets())
                if (auto* open = qobject_cast<mushafcore::AyahMenuDialog*>(shown); open && open->isVisible())
                    dialog = open;
            return dialog != nullptr;
        },
        5000));
    settle();
    // Qt alone, in the shipped face and nothing else: the ink width of `text`.
    const auto inkOf = [](const QImage& picture) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qGray(picture.pixel(x, y)) < 200) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    int checked = 0;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (!label->isVisibleTo(dialog) || text.size() < 3 || label->textFormat() == Qt::RichText
            || std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; })
            || std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(QFontInfo(label->font()).family().toStdString(), "Cairo");
        QFont alone(u"Cairo"_qs);
        alone.setPixelSize(label->font().pixelSize());
        alone.setWeight(label->font().weight());
        alone.setStyleStrategy(QFont::NoFontMerging);
        QImage reference(QFontMetrics(alone).horizontalAdvance(text) + 40, QFontMetrics(alone).height() + 20,
                         QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.setFont(alone);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(20, 10 + QFontMetrics(alone).ascent()), text);
        }
        QImage drawn(label->size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPalette black = label->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        const QPalette kept = label->palette();
        label->setPalette(black);
        label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        label->setPalette(kept);
        if (label->width() >= QFontMetrics(alone).horizontalAdvance(text)) {
            EXPECT_NEAR(inkOf(drawn), inkOf(reference), 2);
            ++checked;
        }
    }
    EXPECT_GE(checked, 3) << "the menu shows its titles in English";
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!shots.isEmpty())
        m_navigator->grab().save(shots + u"/ayah_menu_latin_en.png"_qs);
    ctrl().state().ayahMenuOpen.set(false);
    settle();
}

TEST_F(MushafScreenTest, AClickOnAWordWhileAutoScrollRunsPausesItAndAnotherResumesIt)
{
    openPast(3);
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    autoScroll.startAutoScroll(3);
    ASSERT_TRUE(autoScroll.state().isRunning());
    // The column of pages takes the page view's place.
    mushafcore::PageViewBuild* page = shownPage(3, u"auto_scroll_page_"_qs);
    ASSERT_NE(page, nullptr);
    settle();
    // Clicked where the page is at the moment of the click: the column moves.
    std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    QTest::mouseClick(page, Qt::LeftButton, {}, word->local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return autoScroll.state().isPaused(); }, 5000));
    EXPECT_TRUE(autoScroll.state().isRunning());
    EXPECT_EQ(test::topDialog(m_navigator.get()), nullptr) << "the click opens no word sheet";
    settle();
    word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    QTest::mouseClick(page, Qt::LeftButton, {}, word->local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !autoScroll.state().isPaused(); }, 5000));
    EXPECT_TRUE(autoScroll.state().isRunning());
    autoScroll.stopAutoScroll();
    settle();
}

// Resumed with the speed panel's play button, the scroll pauses again at the first
// click on the page, even where the panel stood: gone with the pause, it takes no
// click meant for the page.
TEST_F(MushafScreenTest, TheFirstClickAfterThePanelsResumePausesTheScrollAgain)
{
    openPast(3);
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    autoScroll.startAutoScroll(3);
    ASSERT_TRUE(autoScroll.state().isRunning());
    mushafcore::PageViewBuild* page = shownPage(3, u"auto_scroll_page_"_qs);
    ASSERT_NE(page, nullptr);
    settle();
    std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    QTest::mouseClick(page, Qt::LeftButton, {}, word->local);
    ASSERT_TRUE(QTest::qWaitFor([&] { return autoScroll.state().isPaused(); }, 5000));
    settle();
    // The bars come back with the pause, and the panel with them.
    if (!ctrl().isShowControl.get()) {
        ctrl().isShowControl.set(true);
        settle();
    }
    QWidget* resume = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* widget : m_navigator->window()->findChildren<QWidget*>())
                if (widget->isVisible() && widget->toolTip() == u"Resume scrolling"_qs)
                    resume = widget;
            return resume != nullptr;
        },
        5000));
    // Where the panel stood: the page lies there once the panel is gone.
    const QPoint where = resume->mapTo(m_navigator.get(), resume->rect().center());
    QTest::mouseClick(resume, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !autoScroll.state().isPaused(); }, 5000));
    settle();
    clickAt(where);
    EXPECT_TRUE(QTest::qWaitFor([&] { return autoScroll.state().isPaused(); }, 5000)) << "the first click pauses";
    autoScroll.stopAutoScroll();
    settle();
}

// While auto-scroll runs, the head and the foot name the page at the column's top,
// one page, not the spread the reader showed before it started.
TEST_F(MushafScreenTest, WhileAutoScrollRunsTheHeadAndFootNameThePageAtTheTop)
{
    MushafScreen& screen = openPast(3);
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    autoScroll.startAutoScroll(7);
    ASSERT_TRUE(autoScroll.state().isRunning());
    ASSERT_EQ(autoScroll.state().currentPage(), 7);
    ASSERT_NE(mushafcore::QuranLibrary::quranCtrl().state().currentPage.get(), 7) << "the reader learns only at the stop";
    settle();
    ReaderPageNavigator* pages = screen.footer()->navigator();
    EXPECT_EQ(pages->first(), 7);
    EXPECT_FALSE(pages->second().has_value());
    // Paused, the bars come back naming the same page.
    autoScroll.togglePause();
    settle();
    EXPECT_EQ(pages->first(), 7);
    EXPECT_FALSE(pages->second().has_value());
    autoScroll.stopAutoScroll();
    settle();
}

// A click on the page's blank space, between and beside the lines, pauses the
// scroll as a click on a word does, and another resumes it.
// In a landscape window each page of the auto-scroll column stands at its own
// height with room below it: the wheel scrolls the page inside its place first, and
// at the page's end the column; a click on a word of the scrolled page still pauses
// and resumes the scroll.
TEST_F(MushafScreenTest, InALandscapeWindowAnAutoScrolledPageStandsAtItsOwnHeightAndTheWheelScrollsItFirst)
{
    // A wheel notch as a mouse's reaches the widgets: the one under the pointer
    // first, then each parent in turn while none takes it.
    const auto wheelNotchAt = [this](QPoint at) {
        for (QWidget* w = m_navigator->childAt(at); w; w = w->parentWidget()) {
            const QPointF local = w->mapFrom(m_navigator.get(), at);
            QWheelEvent notch(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            notch.ignore();
            QApplication::sendEvent(w, &notch);
            if (notch.isAccepted() || w->isWindow())
                break;
        }
        settle();
    };
    // The rows of a picture that hold ink (differ from its paper).
    const auto inkRows = [](const QImage& shot) {
        const QColor paper = shot.pixelColor(2, 2);
        std::vector<int> rows;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                        + std::abs(c.blue() - paper.blue()) > 60) {
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    };
    for (const QString& language : {u"en"_qs, u"ar"_qs}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        openPast(3);
        ASSERT_GT(m_navigator->width(), m_navigator->height());
        mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
        autoScroll.startAutoScroll(3);
        mushafcore::PageViewBuild* page = shownPage(3, u"auto_scroll_page_"_qs);
        ASSERT_NE(page, nullptr);
        // Held still while it is measured.
        autoScroll.togglePause();
        settle();
        ASSERT_TRUE(autoScroll.state().isPaused());
        QWidget* place = page->parentWidget();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isReady() && page->height() > place->height(); }, 10000))
            << "the page is " << page->height() << " high in a place of " << place->height();
        ASSERT_TRUE(page->columnHeight());
        EXPECT_EQ(page->height(), int(std::ceil(*page->columnHeight())));

        // The room below the page: the widest blank run of rows, followed only by the foot.
        const std::vector<int> ink = inkRows(page->grab().toImage());
        ASSERT_GE(ink.size(), 2u);
        std::pair<int, int> blank{0, 0};
        for (size_t i = 1; i < ink.size(); ++i)
            if (ink[i] - ink[i - 1] > blank.second - blank.first)
                blank = {ink[i - 1], ink[i]};
        EXPECT_GE(blank.second - blank.first, mushafcore::PageViewBuild::kLandscapeRoomBelow);
        EXPECT_LT(blank.second - blank.first, mushafcore::PageViewBuild::kLandscapeRoomBelow + 40);
        EXPECT_GE(blank.second, page->height() - 40) << "after the room only the foot follows";
        EXPECT_TRUE(page->grab().save(::test::screenshotPath(u"mushaf_landscape_auto_scroll_page_%1.png"_qs.arg(language))));

        // One notch over the page moves the page up inside its place; the column stays.
        const QPoint at = page->mapTo(m_navigator.get(), QPoint(page->width() / 2, place->height() / 2));
        ASSERT_EQ(m_navigator->childAt(at), page);
        const int placeTop = place->mapTo(m_navigator.get(), QPoint()).y();
        const int pageTop = page->mapTo(m_navigator.get(), QPoint()).y();
        wheelNotchAt(at);
        EXPECT_EQ(page->mapTo(m_navigator.get(), QPoint()).y(), pageTop - 100);
        EXPECT_EQ(place->mapTo(m_navigator.get(), QPoint()).y(), placeTop);
        // Down to the page's foot, which then stands at the bottom of its place.
        for (int i = 0; i < 40 && page->mapTo(place, QPoint(0, page->height())).y() > place->height(); ++i)
            wheelNotchAt(at);
        EXPECT_EQ(page->mapTo(place, QPoint(0, page->height())).y(), place->height());
        EXPECT_EQ(place->mapTo(m_navigator.get(), QPoint()).y(), placeTop) << "the column has not moved yet";
        EXPECT_TRUE(m_navigator->grab().save(::test::screenshotPath(u"mushaf_landscape_auto_scroll_%1.png"_qs.arg(language))));
        // The next notch scrolls the column.
        wheelNotchAt(at);
        EXPECT_LT(place->mapTo(m_navigator.get(), QPoint()).y(), placeTop);

        // A word of the scrolled page is clicked where it now shows: the scroll resumes.
        const std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
        ASSERT_TRUE(word);
        QTest::mouseClick(page, Qt::LeftButton, {}, word->local);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !autoScroll.state().isPaused(); }, 5000));
        autoScroll.stopAutoScroll();
        settle();
    }
}

TEST_F(MushafScreenTest, AClickOnBlankPageSpaceWhileAutoScrollRunsPausesItAndAnotherResumesIt)
{
    openPast(3);
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    autoScroll.startAutoScroll(3);
    ASSERT_TRUE(autoScroll.state().isRunning());
    mushafcore::PageViewBuild* page = shownPage(3, u"auto_scroll_page_"_qs);
    ASSERT_NE(page, nullptr);
    settle();
    // Where the page shows neither word nor mark, the column's own ground under the click.
    const auto blank = [&]() -> std::optional<QPoint> {
        for (int y = page->height() / 4; y < page->height() * 3 / 4; y += 3)
            for (int x = 4; x < page->width() / 8; x += 3) {
                const std::optional<mushafcore::WordHit> hit = page->hitAt(QPointF(x, y));
                if (hit && hit->role != mushafcore::PieceRole::gap)
                    continue;
                if (m_navigator->childAt(page->mapTo(m_navigator.get(), QPoint(x, y))) == page)
                    return QPoint(x, y);
            }
        return std::nullopt;
    };
    std::optional<QPoint> at = blank();
    ASSERT_TRUE(at);
    QTest::mouseClick(page, Qt::LeftButton, {}, *at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return autoScroll.state().isPaused(); }, 5000));
    EXPECT_TRUE(autoScroll.state().isRunning());
    settle();
    at = blank();
    ASSERT_TRUE(at);
    QTest::mouseClick(page, Qt::LeftButton, {}, *at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !autoScroll.state().isPaused(); }, 5000));
    EXPECT_TRUE(autoScroll.state().isRunning());
    autoScroll.stopAutoScroll();
    settle();
}

TEST_F(MushafScreenTest, InATasmeeSessionAClickMarksAWordWrongAndTheSavedSessionHoldsTheMistake)
{
    ProfileManager& profiles = wireAsTheApplication();
    // The desktop's microphone answers through the host shell that only the
    // application's entry point installs: the bar is made as the wiring makes it
    // but without a recorder, and the session runs as it does without a microphone.
    std::vector<mushafcore::WordRef> mistakes;
    tools.tasmeeBar = [&](QWidget* parent, const QColor& foreground, const QColor& background) -> QWidget* {
        TasmeeBarServices services;
        services.profiles = &profiles;
        services.clock = &m_clock;
        services.markMistake = [&mistakes](mushafcore::WordRef word) -> QCoro::Task<> {
            mistakes.push_back(word);
            co_return;
        };
        return new TasmeeBar(std::make_unique<QuranTasmeeReader>(mushafcore::QuranLibrary::quranCtrl()),
                             std::move(services), foreground, background, parent);
    };
    MushafScreen& screen = open({.tasmee = true});
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.tasmeeBar() != nullptr; }, 20000));
    passSplash(screen);
    auto* bar = qobject_cast<TasmeeBar*>(screen.tasmeeBar());
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->button(u"tasmeeSession"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->session().running() && bar->strip(); }, 20000));
    QTest::mouseClick(bar->button(u"tasmeeRevealNext"_qs), Qt::LeftButton);
    mushafcore::ReaderOverlays& overlays = ctrl().overlays();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlays.tasmeeRevealed() == 1; }, 5000));
    settle();
    const int revealed = *overlays.tasmeeRevealedAyahs().begin();
    mushafcore::PageViewBuild* page = shownPage(overlays.tasmeePage());
    ASSERT_NE(page, nullptr);

    // A hidden word takes the click and does nothing with it.
    const bool bars = ctrl().isShowControl.get();
    const std::optional<Spot> hidden =
        spotOn(page, [revealed](const mushafcore::WordHit& hit) { return onWord(hit) && hit.ayahUq != revealed; });
    ASSERT_TRUE(hidden);
    clickAt(hidden->at);
    settle();
    EXPECT_EQ(bar->session().markCount(), 0);
    EXPECT_EQ(ctrl().isShowControl.get(), bars);

    const std::optional<Spot> shown =
        spotOn(page, [revealed](const mushafcore::WordHit& hit) { return onWord(hit) && hit.ayahUq == revealed; });
    ASSERT_TRUE(shown);
    const mushafcore::WordRef word = shown->hit.wordRef;
    clickAt(shown->at);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->session().markCount() == 1; }, 5000));
    EXPECT_TRUE(bar->session().isMarked(word));
    EXPECT_TRUE(overlays.isSessionMarked(word)) << "the page shades the marked word";
    EXPECT_EQ(test::topDialog(m_navigator.get()), nullptr) << "the click opens no word sheet";
    EXPECT_EQ(ctrl().isShowControl.get(), bars);
    ASSERT_GT(bar->session().words(), 1);
    EXPECT_LT(bar->session().score(), 100);

    QTest::mouseClick(bar->button(u"tasmeeSession"_qs), Qt::LeftButton);
    TasmeeFinishDialog* finish = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ZorvaDialog* dialog = test::topDialog(m_navigator.get());
            finish = dialog ? qobject_cast<TasmeeFinishDialog*>(dialog->content()) : nullptr;
            return finish != nullptr;
        },
        5000));
    QTest::mouseClick(finish->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return !bar->session().running(); }, 20000));
    std::vector<TasmeeSession> saved;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (saved = test::wait(TasmeeSessionStore(profiles).list())).size() == 1; },
                                20000));
    ASSERT_EQ(saved[0].marks.size(), 1u);
    EXPECT_EQ((mushafcore::WordRef{saved[0].marks[0].surah, saved[0].marks[0].ayah, saved[0].marks[0].word}), word);
    EXPECT_GT(saved[0].words, 1);
    // One word wrong of all the page's words.
    EXPECT_EQ(saved[0].score(), TasmeeScore::percent(1, saved[0].words));
    EXPECT_LT(saved[0].score(), 100);
    // The word goes on to the word mistakes too.
    ASSERT_TRUE(QTest::qWaitFor([&mistakes] { return !mistakes.empty(); }, 5000));
    EXPECT_EQ(mistakes, std::vector<mushafcore::WordRef>{word});
}

TEST_F(MushafScreenTest, ATapOnThePageWhileAnAyahIsRecitedKeepsItsHighlightAndTogglesTheBars)
{
    Recitation recitation;
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    const std::optional<Spot> word = spotOn(page, &MushafScreenTest::onWord);
    ASSERT_TRUE(word);
    const int recited = word->hit.ayahUq;
    // The ayah being recited is highlighted as the recitation selects it.
    recitation.reader.selectAyah(recited, true);
    mushafcore::AudioCtrl::instance()->state().playing.set(true);
    settle();
    const bool bars = ctrl().isShowControl.get();
    const QPoint margin(200, 420);
    clickAt(margin);
    ASSERT_TRUE(QTest::qWaitFor([bars] { return QuranCtrl::instance().isShowControl.get() != bars; }, 5000));
    EXPECT_EQ(ctrl().selection().selectedAyahs(), std::vector<int>{recited});
    clickAt(margin);
    ASSERT_TRUE(QTest::qWaitFor([bars] { return QuranCtrl::instance().isShowControl.get() == bars; }, 5000));
    EXPECT_EQ(ctrl().selection().selectedAyahs(), std::vector<int>{recited});

    // Once it stops, a tap first takes the highlight away and leaves the bars.
    mushafcore::AudioCtrl::instance()->state().playing.set(false);
    settle();
    clickAt(margin);
    settle();
    EXPECT_TRUE(ctrl().selection().selectedAyahs().empty());
    EXPECT_EQ(ctrl().isShowControl.get(), bars);
}

TEST_F(MushafScreenTest, TheNoteDotOfAnAyahWithNotesNamesThemAndAClickOnItOpensThem)
{
    ProfileManager& profiles = wireAsTheApplication();
    test::wait(AyahNotesBinding::attach(profiles));
    mushafcore::PageViewBuild* page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    const std::optional<Spot> number = spotOn(page, &MushafScreenTest::onMark);
    ASSERT_TRUE(number);
    const int uq = number->hit.ayahUq;
    const mushafcore::AyahModel ayah = ctrl().getAyahByUq(uq);
    EXPECT_TRUE(page->noteDots().isEmpty());
    ASSERT_EQ(test::wait(AyahNotesStore::instance().add(uq, ayah.surahNumber, ayah.numberInSurah, u"A note"_qs,
                                                        QString(), std::nullopt)),
              AyahNoteSave::saved);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->noteDots().size() == 1; }, 10000));
    settle();
    QWidget* dot = page->noteDots().front();
    EXPECT_EQ(dot->toolTip(), u"This ayah has a note"_qs);
    EXPECT_EQ(dot->accessibleName(), u"This ayah has a note"_qs);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dot);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // A screen reader finds it among the page's children, after the ayahs.
    QAccessibleInterface* onPage = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(onPage, nullptr);
    ASSERT_GT(onPage->childCount(), 1);
    EXPECT_EQ(onPage->child(onPage->childCount() - 1), accessible);
    EXPECT_EQ(onPage->indexOfChild(accessible), onPage->childCount() - 1);
    EXPECT_EQ(onPage->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(dot->cursor().shape(), Qt::PointingHandCursor);
    // The dot is painted in the middle of its press area, twice its size: filled
    // at the area's centre, the page's own background in its corner.
    ASSERT_EQ(dot->width(), dot->height());
    const QImage picture = page->grab().toImage();
    const QPoint centre = dot->geometry().center();
    const QColor background = picture.pixelColor(dot->geometry().topLeft() + QPoint(1, 1));
    EXPECT_NE(picture.pixelColor(centre), background) << "the dot at the middle of its area";
    EXPECT_EQ(background, picture.pixelColor(QPoint(2, page->height() / 2))) << "the area's corner is bare page";

    const QPoint onDot = dot->mapTo(m_navigator.get(), dot->rect().topLeft() + QPoint(1, 1));
    ASSERT_EQ(m_navigator->childAt(onDot), dot);
    const bool bars = ctrl().isShowControl.get();
    clickAt(onDot);
    ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(m_navigator.get()) != nullptr; }, 10000))
        << "the ayah's notes open";
    EXPECT_FALSE(ctrl().selection().isAyahStopped(uq)) << "the click was the dot's, not the mark's";
    EXPECT_EQ(ctrl().isShowControl.get(), bars);
    save(*m_navigator, u"mushaf_note_dot_notes_en"_qs);
    test::topDialog(m_navigator.get())->dismiss();
    settle();
    const auto saveCloseUp = [](mushafcore::PageViewBuild* shown, QWidget* around, const QString& name) {
        const QRect area = around->geometry().adjusted(-60, -30, 60, 30);
        const QImage closeUp = shown->grab(area).toImage().scaled(area.size() * 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        EXPECT_TRUE(closeUp.save(QDir(::test::shotsFolder(u"mushaf-screen"_qs)).filePath(name + u".png"_qs)));
    };
    saveCloseUp(page, dot, u"mushaf_note_dot_en"_qs);

    // In Arabic the dot names the note in Arabic.
    m_navigator.reset();
    settle();
    setLanguage(u"ar"_qs);
    page = openOnPage(3);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->noteDots().size() == 1; }, 10000));
    dot = page->noteDots().front();
    EXPECT_EQ(dot->toolTip(), u"للآية تعليقٌ واحد"_qs);
    EXPECT_EQ(dot->accessibleName(), u"للآية تعليقٌ واحد"_qs);
    saveCloseUp(page, dot, u"mushaf_note_dot_ar"_qs);
}

// The search opened from the header's button draws its first frame before it readies what
// the first letter needs (which, readied first, held the opening back), and has it ready
// by the time the user types.
TEST_F(MushafScreenTest, TheSearchToolFromTheBarShowsBeforeItReadiesWhatTheFirstLetterNeeds)
{
    wireAsTheApplication();
    MushafScreen& screen = openPast(3);
    // Whether the tab had readied it when it was first painted, however soon after the click.
    struct FirstPaint : QObject {
        std::optional<bool> readiedThen;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !readiedThen)
                if (auto* tab = qobject_cast<mushafcore::SearchTab*>(watched))
                    readiedThen = tab->readiedForTheFirstLetter();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QPointer<mushafcore::SearchTab> tab = openSearchFrom(screen, true);
    ASSERT_TRUE(tab);
    settle();
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(watch.readiedThen.has_value()) << "the sheet was painted";
    EXPECT_FALSE(*watch.readiedThen) << "the sheet readied the first letter's needs before its first frame";
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab && tab->readiedForTheFirstLetter(); }, 10000));
}

TEST_F(MushafScreenTest, TheSearchToolOffersTheNotesSearchWhichOpensTheNotesWithTheQuery)
{
    ProfileManager& profiles = wireAsTheApplication();
    test::wait(AyahNotesBinding::attach(profiles));
    for (const QString& language : {u"en"_qs, u"ar"_qs}) {
        setLanguage(language);
        MushafScreen& screen = openPast(3);
        QPointer<mushafcore::SearchTab> tab = openSearchFrom(screen, true);
        ASSERT_TRUE(tab);
        settle();
        auto* notes = tab->findChild<QPushButton*>(u"searchNotesButton"_qs);
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(notes->isVisible());
        EXPECT_EQ(notes->text(), language == u"en" ? u"Search my notes"_qs : AyahNotesBinding::labels().searchNotes);
        save(*tab->window(), u"mushaf_search_notes_"_qs + language);
        // The caption reads on the sheet, and still does under the pointer.
        const auto measured = [&notes](const char* when) {
            QWidget* window = notes->window();
            const QImage picture = window->grab().toImage();
            const QRect at = QRect(notes->mapTo(window, QPoint(0, 0)) * picture.devicePixelRatio(),
                                   notes->size() * picture.devicePixelRatio());
            const ::test::DrawnInk drawn = ::test::drawnInk(picture, at.adjusted(1, 1, -1, -1));
            EXPECT_GE(drawn.ratio, 4.5) << when << ": " << drawn.ink.name().toStdString() << " on "
                                        << drawn.ground.name().toStdString();
        };
        measured("at rest");
        QTest::mouseMove(notes, notes->rect().center());
        settle();
        EXPECT_TRUE(notes->underMouse());
        measured("under the pointer");
        tab->field()->setText(u"  mercy  "_qs);
        QTest::mouseClick(notes, Qt::LeftButton);
        AyahNotesScreen* opened = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (opened = qobject_cast<AyahNotesScreen*>(m_navigator->top())) != nullptr; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&tab] { return !tab || !tab->isVisible(); }, 5000)) << "the tools sheet closed";
        m_navigator.reset();
        settle();
    }
}

// The search opened from the header's button or with Ctrl+F, a word typed: an ayah
// result shows its ayah as its page shows it, in the page's glyph font with the
// tajweed colours (the Quran text font draws every letter in the text's ink), and
// the band of the accent lies over the matched word's glyphs, not over its neighbour.
TEST_F(MushafScreenTest, ASearchResultIsDrawnInItsPagesGlyphsWithTajweedAndBandsTheMatchedWord)
{
    wireAsTheApplication();
    ctrl().state().isTajweed.set(true);
    for (const QString& language : {u"ar"_qs, u"en"_qs}) {
        setLanguage(language);
        MushafScreen& screen = openPast(3);
        QPointer<mushafcore::SearchTab> tab = openSearchFrom(screen, language == u"ar");
        ASSERT_TRUE(tab);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), tab->field());
        // The query of the last visit stays: selected, the typing replaces it. Key by key,
        // as the keyboard sends them (keyClicks takes Latin letters only).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar letter : u"الرحمن"_qs)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
        settle();
        // Al-Fatihah's third ayah: two words, the query's the first of them, so the
        // rightmost; the second and the ayah's number stand to its left.
        const int uq = ctrl().resolveAyahUq(3, 1);
        QPointer<QWidget> row;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (row = tab->findChild<QWidget*>(u"ayahResult"_qs + QString::number(uq))) != nullptr; }, 10000));
        // Drawn in its page's glyphs once the page's font and blocks are ready.
        EXPECT_TRUE(QTest::qWaitFor([&row] { return row && vividPixels(look(row)) > 20; }, 20000))
            << language.toStdString() << ": " << (row ? vividPixels(look(row)) : -1) << " tajweed pixels";
        ASSERT_TRUE(row);
        const QImage shot = look(row);
        save(*row, u"mushaf_search_row_"_qs + language);
        save(*tab->window(), u"mushaf_search_glyphs_"_qs + language);
        // The band's columns: along its top, above the letters.
        const QRgb paper = shot.pixel(2, 2);
        int bandLeft = -1, bandRight = -1;
        for (int x = 8; x < shot.width() - 8; ++x)
            if (shot.pixel(x, 7) != paper) {
                if (bandLeft < 0)
                    bandLeft = x;
                bandRight = x;
            }
        ASSERT_GE(bandLeft, 0) << "no band over the matched word";
        // Ink: pixels far darker than the paper, in the ayah's line below the band's top.
        const auto inked = [&shot, paper](int x) {
            for (int y = 12; y < 52 && y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < qGray(paper) - 90)
                    return true;
            return false;
        };
        int inkLeft = shot.width(), inkRight = -1, inkUnderBand = 0, inkLeftOfBand = 0;
        for (int x = 8; x < shot.width() - 8; ++x) {
            if (!inked(x))
                continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkUnderBand += x >= bandLeft && x <= bandRight;
            inkLeftOfBand += x < bandLeft;
        }
        ASSERT_GE(inkRight, 0);
        // The band holds the rightmost word's ink and ends before the rest of the ayah.
        EXPECT_GE(bandRight, inkRight) << language.toStdString();
        EXPECT_GT(inkUnderBand, 20) << language.toStdString();
        EXPECT_GT(inkLeftOfBand, 20) << language.toStdString() << ": the band covers the second word too";
        EXPECT_LT(bandRight - bandLeft, (inkRight - inkLeft) * 2 / 3) << language.toStdString();
        m_navigator.reset();
        settle();
    }
}

TEST_F(MushafScreenTest, TheFooterGrowsWithThePillWhileItRecites)
{
    Recitation recitation;
    MushafScreen& screen = openPast(3);
    mushafcore::AudioPill* pill = screen.audioPill();
    ASSERT_TRUE(pill);
    const int idle = screen.footerPresence()->height();
    mushafcore::AudioCtrl::instance()->state().playing.set(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pill->showsExpanded(); }, 5000));
    settle();
    // Name, recitation line and progress line all inside the footer, none cut off.
    EXPECT_GE(pill->height(), pill->sizeHint().height());
    EXPECT_GE(screen.footerPresence()->height(), screen.footer()->sizeHint().height());
    EXPECT_GT(screen.footerPresence()->height(), idle);
    EXPECT_EQ(screen.footerPresence()->geometry().bottom(), screen.rect().bottom());
    mushafcore::AudioCtrl::instance()->state().playing.set(false);
    settle();
}

// Play on the pill with no reciter installed and the recitation archive not
// answering: the window's notice says so and leads to Downloadable content.
TEST_F(MushafScreenTest, PlayWithNoReciterInstalledSaysSoAndLeadsToDownloadableContent)
{
    mushafcore::test::ReciterStateGuard reciters;
    Recitation recitation;
    const test::RefusedPort refused;
    ASSERT_NE(refused.port(), 0);
    const ReciterShelf shelf(StreamHosts::under(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(refused.port()))));
    const test::TempDir temp;
    // As the application attaches the stream binding, to the window's notice bar.
    QWidget window;
    window.resize(1280, 800);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new ZorvaNavigator;
    column->addWidget(navigator);
    auto* bar = new NoticeBar(&window);
    ReciterStreamsBinding binding(
        StreamBindingOptions{temp.path(), &test::directClient, &shelf, QString(), [] { return false; }});
    int opened = 0;
    binding.attach([bar]() -> NoticeHost* { return bar; }, [&opened] { ++opened; });
    navigator->setHome(new QWidget, u"home"_qs);
    new HandedDown<MushafScreen::Tools>(tools, &window);
    window.show();
    settle();

    fireAndForget(openMushaf(navigator->top(), 3), u"test: mushaf"_qs);
    ASSERT_TRUE(QTest::qWaitFor([navigator] { return qobject_cast<MushafScreen*>(navigator->top()) != nullptr; }, 20000));
    auto* screen = qobject_cast<MushafScreen*>(navigator->top());
    ASSERT_TRUE(QTest::qWaitFor([] { return QuranCtrl::instance().pagesAttached(); }, 20000));
    waitForPage(3);
    passSplash(*screen);
    ASSERT_NE(screen->audioPill(), nullptr);
    auto* play = screen->audioPill()->findChild<QAbstractButton*>(u"pillPlay"_qs);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isVisible());
    settle();
    EXPECT_FALSE(bar->isShowingNotice()) << "opening the mushaf plays nothing, so it tells nothing: "
                                         << bar->currentText().toStdString();
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isShowingNotice(); }, 15000));
    settle();
    const AppLocalizations& t = AppLocalizations::of();
    EXPECT_EQ(bar->currentText(), t.reciterNoneInstalledOffline());
    EXPECT_FALSE(mushafcore::AudioCtrl::instance()->state().playing.get());
    ASSERT_TRUE(bar->actionButton() && bar->actionButton()->isVisible());
    EXPECT_EQ(bar->actionButton()->text(), t.downloadsTitle());
    save(window, u"no_reciter_notice_en"_qs);
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    navigator->pop();
    settle();
}

// The idle pill shows only the reciter: the page turned to moves the recitation's
// current ayah on, but the pill stays as it was and is not drawn again after the turn.
TEST_F(MushafScreenTest, TurningAPageLeavesTheIdlePillUntouched)
{
    Recitation recitation;
    MushafScreen& screen = openPast(30);
    mushafcore::AudioPill* pill = screen.audioPill();
    ASSERT_TRUE(pill);
    recitation.ctrlClock.advance(std::chrono::seconds(1));
    settle();
    QPointer<QWidget> form = pill->findChild<QWidget*>(u"pillCollapsed"_qs);
    ASSERT_TRUE(form);
    QPointer<QWidget> reciter = form->findChild<QWidget*>(u"pillReciter"_qs);
    ASSERT_TRUE(reciter);
    const int firstOf31 = ctrl().model()->pages()[30].front().number;
    ASSERT_NE(mushafcore::AudioCtrl::instance()->state().currentAyahUQ.get(), firstOf31);
    QTest::keyClick(&screen, Qt::Key_Left);
    waitForPage(31);
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } painted;
    for (QWidget* widget : {static_cast<QWidget*>(pill), form.data(), reciter.data()})
        widget->installEventFilter(&painted);
    recitation.ctrlClock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(QTest::qWaitFor(
        [firstOf31] { return mushafcore::AudioCtrl::instance()->state().currentAyahUQ.get() == firstOf31; }, 5000));
    settle();
    EXPECT_TRUE(form && form->isVisible()) << "the idle form was made again";
    EXPECT_TRUE(reciter && reciter->isVisible());
    EXPECT_EQ(painted.paints, 0);
}

TEST_F(MushafScreenTest, AWheelUnderEightPixelsDoesNothingAndFromEightItTurnsOnePage)
{
    MushafScreen& screen = open({.page = 10});
    waitForPage(10);
    auto wheel = [&screen](int pixels) {
        // Eight units of angle per pixel of the threshold; downwards is negative.
        QWheelEvent event(QPointF(600, 400), screen.mapToGlobal(QPointF(600, 400)), QPoint(), QPoint(0, -pixels * 8),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&screen, &event);
    };
    wheel(5);
    settle();
    EXPECT_EQ(ctrl().state().currentPage.get(), 10);
    wheel(8);
    waitForPage(11);
    wheel(-15);
    waitForPage(10);
}

TEST_F(MushafScreenTest, CtrlWithPlusMinusZeroOrTheWheelZoomsTheSinglePageWhichTheWheelThenScrolls)
{
    MushafScreen& screen = open({.page = 10});
    waitForPage(10);
    passSplash(screen);
    const auto zoom = [] { return ctrl().state().pageZoom.get(); };
    const auto press = [&screen](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&screen, key, modifiers);
        settle();
    };
    // Sent where the user points, to the widget under the middle of the window and on
    // up to its parents until one takes it, as Qt hands on a wheel from the system
    // (one a program sends stays with its receiver).
    const auto wheel = [this](int angle, Qt::KeyboardModifiers modifiers) {
        const QPoint middle(640, 400);
        QWidget* hit = m_navigator->childAt(middle);
        ASSERT_NE(hit, nullptr);
        for (QWidget* w = hit; w; w = w->parentWidget()) {
            const QPointF at = w->mapFrom(m_navigator.get(), middle);
            QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &event);
            if (event.isAccepted() || w == m_navigator.get())
                break;
        }
        settle();
    };
    // The zoomed page under the middle of the window (its neighbours are built too).
    const auto zoomedScroll = [this]() -> mushafcore::ZoomedSheetScroll* {
        for (QWidget* w = m_navigator->childAt(QPoint(640, 400)); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<mushafcore::ZoomedSheetScroll*>(w))
                return scroll;
        return nullptr;
    };
    ASSERT_DOUBLE_EQ(zoom(), 1.0);
    EXPECT_FALSE(zoomedScroll());
    press(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(zoom(), 1.25);
    press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(zoom(), 1.5);
    press(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(zoom(), 1.25);
    wheel(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom(), 1.5) << "a notch up with Ctrl zooms in";
    EXPECT_EQ(ctrl().state().currentPage.get(), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoomedScroll() != nullptr; }, 5000));
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(zoomedScroll()->offset(), 0) << "the plain wheel scrolls the zoomed page";
    EXPECT_EQ(ctrl().state().currentPage.get(), 10) << "and leaves it on its page";
    EXPECT_EQ(mushafcore::ReaderBox::current().get(QString::fromLatin1(mushafcore::StorageConstants::kPageZoom)),
              Json(1.5));

    // Reopened, the reader shows the page at the zoom it had.
    m_navigator.reset();
    settle();
    MushafScreen& again = open({.page = 10});
    waitForPage(10);
    passSplash(again);
    EXPECT_DOUBLE_EQ(zoom(), 1.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoomedScroll() != nullptr; }, 5000));

    QTest::keyClick(&again, Qt::Key_0, Qt::ControlModifier);
    settle();
    EXPECT_DOUBLE_EQ(zoom(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoomedScroll() == nullptr; }, 5000));
    wheel(-120, Qt::NoModifier);
    waitForPage(11);
}

TEST_F(MushafScreenTest, ZoomShots)
{
    for (const QString& language : {u"ar"_qs, u"en"_qs}) {
        setLanguage(language);
        MushafScreen& screen = open({.page = 50});
        waitForPage(50);
        passSplash(screen);
        save(*m_navigator, u"zoom_fit_"_qs + language);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&screen, Qt::Key_Equal, Qt::ControlModifier);
        settle();
        EXPECT_DOUBLE_EQ(ctrl().state().pageZoom.get(), 2.0);
        save(*m_navigator, u"zoom_200_top_"_qs + language);
        for (auto* scroll : screen.findChildren<mushafcore::ZoomedSheetScroll*>())
            scroll->scrollTo(scroll->maxOffset());
        settle();
        save(*m_navigator, u"zoom_200_foot_"_qs + language);
        QTest::keyClick(&screen, Qt::Key_0, Qt::ControlModifier);
        settle();
        m_navigator.reset();
        settle();
    }
}

TEST_F(MushafScreenTest, TheLeftEdgeGoesToTheNextPageAndTheRightEdgeToThePreviousOne)
{
    MushafScreen& screen = open({.page = 20});
    waitForPage(20);
    EdgeTurnZone* left = screen.edgeZone(ReaderEdge::left);
    EdgeTurnZone* right = screen.edgeZone(ReaderEdge::right);
    EXPECT_EQ(left->width(), 80);
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(10, 400));
    waitForPage(21);
    QTest::mouseClick(right, Qt::LeftButton, {}, QPoint(10, 400));
    waitForPage(20);
    // The footer's buttons and slider reach the same pages.
    screen.footer()->navigator()->nextButton()->action().onTap();
    waitForPage(21);
    screen.goToPage(300);
    waitForPage(300);
}

TEST_F(MushafScreenTest, TheSplashTakesEveryClickUntilItHasGone)
{
    MushafScreen& screen = open({.page = 20});
    waitForPage(20);
    // However long the page took to load, no time has passed on the screen's clock.
    ASSERT_NE(screen.splash(), nullptr) << "the screen opens under its splash";
    const QPoint inLeftZone(10, 400);
    clickAt(inLeftZone);
    settle();
    EXPECT_EQ(ctrl().state().currentPage.get(), 20);
    // Just before its end it is still there and still takes the click.
    m_clock.advanceAndSettle(std::chrono::milliseconds(MushafScreen::kSplashDoneAtMs - 1));
    ASSERT_NE(screen.splash(), nullptr);
    clickAt(inLeftZone);
    settle();
    EXPECT_EQ(ctrl().state().currentPage.get(), 20);
    m_clock.advanceAndSettle(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.splash(); }, 20000));
    settle();
    clickAt(inLeftZone);
    waitForPage(21);
}

// The main window binds Ctrl+, to the app's settings; in the mushaf the same keys
// belong to the reader's settings.
TEST_F(MushafScreenTest, CtrlCommaInTheMushafOpensTheReaderSettingsNotTheWindows)
{
    std::vector<QString> opened;
    tools.openReaderSettings = [&opened](QWidget*, const QString& language) { opened.push_back(language); };
    MushafScreen& screen = open({.page = 5});
    int appSettings = 0;
    auto* appShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), m_navigator.get());
    appShortcut->setContext(Qt::WindowShortcut);
    QObject::connect(appShortcut, &QShortcut::activated, [&appSettings] { ++appSettings; });
    QApplication::setActiveWindow(m_navigator.get());
    screen.setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, Qt::Key_Comma,
                    Qt::ControlModifier);
    settle();
    EXPECT_EQ(opened, std::vector<QString>{u"en"_qs});
    EXPECT_EQ(appSettings, 0);
    // Away from the mushaf the window's shortcut is the app's again.
    m_navigator->pop();
    settle();
    QTest::keyClick(m_navigator.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(appSettings, 1);
}

// A reader pressing the arrow five times, a tenth of a second apart, means five
// pages, though each turn takes longer than that.
TEST_F(MushafScreenTest, KeyPressesDuringATurnAreKeptAndTurnedAfterIt)
{
    MushafScreen& screen = open({.page = 30});
    waitForPage(30);
    // Turns that take their real time, or every press would land between turns.
    mushafcore::ReaderMotion::setAnimationsDisabled(false);
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(&screen, Qt::Key_Left);
        QTest::qWait(100);
    }
    waitForPage(35);
    QTest::keyClick(&screen, Qt::Key_Right);
    QTest::keyClick(&screen, Qt::Key_Right);
    QTest::keyClick(&screen, Qt::Key_Left);
    waitForPage(34);
}

TEST_F(MushafScreenTest, KeysTurnPagesAndEscapeLeavesFullScreenBeforeClosing)
{
    MushafScreen& screen = open({.page = 30});
    waitForPage(30);
    QTest::keyClick(&screen, Qt::Key_Left);
    waitForPage(31);
    QTest::keyClick(&screen, Qt::Key_PageUp);
    waitForPage(30);
    QTest::keyClick(&screen, Qt::Key_F11);
    EXPECT_TRUE(screen.isFullScreenRequested());
    EXPECT_EQ(fullScreenCalls, std::vector<bool>{true});
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.isFullScreenRequested());
    EXPECT_EQ(fullScreenCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_navigator->top(), &screen);
    QTest::keyClick(&screen, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(m_screenPtr.isNull() || m_navigator->top() != m_screenPtr.data());
    EXPECT_EQ(fullScreenCalls.size(), 2u);
}

TEST_F(MushafScreenTest, ToolButtonsShowOnlyForWiredToolsAndOpenThemWithTheLanguage)
{
    {
        MushafScreen& bare = open({.page = 5});
        std::vector<QString> icons;
        for (ReaderBarButton* button : bare.header()->buttons())
            icons.push_back(button->action().icon);
        // Only the day/night toggle is built into the screen.
        EXPECT_EQ(icons, std::vector<QString>{u"dark_mode"_qs});
        EXPECT_EQ(bare.footer()->trailingButtons().size(), 1u); // full screen
        m_navigator.reset();
        settle();
    }
    std::vector<QString> opened;
    auto record = [&opened](const QString& name) {
        return [&opened, name](QWidget* context, const QString& language) {
            EXPECT_NE(context, nullptr);
            opened.push_back(name + u":"_qs + language);
        };
    };
    tools.openSearch = record(u"search"_qs);
    tools.openIndex = record(u"index"_qs);
    tools.openBookmarks = record(u"bookmarks"_qs);
    tools.openGoToPage = record(u"page"_qs);
    tools.openReaderSettings = record(u"settings"_qs);
    MushafScreen& screen = open({.page = 5});
    std::vector<QString> tips;
    for (ReaderBarButton* button : screen.header()->buttons())
        tips.push_back(button->toolTip());
    EXPECT_EQ(tips, (std::vector<QString>{u"Search the mushaf  (Ctrl+F)"_qs, u"Dark mode"_qs, u"Index  (Ctrl+I)"_qs,
                                          u"Bookmarks"_qs, u"Reader settings  (Ctrl+,)"_qs}));
    EXPECT_EQ(screen.header()->leadingButton()->toolTip(), u"Back to home  (Esc)");
    QTest::keyClick(&screen, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_Comma, Qt::ControlModifier);
    screen.header()->buttons().front()->action().onTap();
    // Ctrl+G goes to a page; the bookmarks have their button.
    EXPECT_EQ(opened, (std::vector<QString>{u"search:en"_qs, u"index:en"_qs, u"page:en"_qs, u"settings:en"_qs,
                                            u"search:en"_qs}));
}

TEST_F(MushafScreenTest, ASessionCountsFromItsStartPageAndStoresOnlyTheLastPageReached)
{
    ctrl().repository().saveLastPage(7);
    std::vector<int> stored;
    auto session = std::make_shared<MushafReadingSession>();
    session->startPage = 50;
    session->onPage = [&stored](int page) -> QCoro::Task<> {
        stored.push_back(page);
        co_return;
    };
    // Thirty portions of about twenty pages; the second ends on page 52.
    std::vector<int> ends;
    for (int i = 1; i <= 30; ++i)
        ends.push_back(i == 2 ? 52 : i * 20);
    ends.back() = 604;
    session->wirdNotice = KhatmahWirdNotice::of(ends);
    MushafScreen& screen = open({.session = session});
    EXPECT_EQ(screen.mode(), MushafScreen::Mode::session);
    // Page turns under a sanitizer on a busy machine can outlast the real debounce; a
    // long one keeps what the test means to show: only closing stores.
    auto* debounce = screen.findChild<QTimer*>(QStringLiteral("sessionStoreDebounce"));
    ASSERT_NE(debounce, nullptr);
    debounce->setInterval(3600 * 1000);
    waitForPage(50);
    EXPECT_TRUE(QTest::qWaitFor([&screen] { return screen.sessionReady(); }, 20000));
    EXPECT_EQ(recorded.front(), std::vector<int>{50});
    screen.turnPage(+1);
    waitForPage(51);
    screen.turnPage(+1);
    waitForPage(52);
    ASSERT_TRUE(screen.wirdToast()->text().has_value());
    EXPECT_EQ(*screen.wirdToast()->text(), u"Portion 2 of 30 done");
    screen.wirdToast()->setText(std::nullopt);
    screen.turnPage(-1);
    waitForPage(51);
    screen.turnPage(+1);
    waitForPage(52);
    EXPECT_FALSE(screen.wirdToast()->text().has_value()) << "a portion is announced once per screen";
    // Closing stores the page at once, without waiting for the debounce.
    EXPECT_TRUE(stored.empty());
    m_navigator.reset();
    settle();
    EXPECT_EQ(stored, std::vector<int>{52});
    // The reader's own last page stayed where plain reading left it.
    EXPECT_EQ(ctrl().repository().getLastPage(), 7);
    EXPECT_FALSE(ctrl().holdLastPage);
    EXPECT_EQ(recorded, (std::vector<std::vector<int>>{{50}, {51}, {52}, {51}, {52}}));
}

TEST(KhatmahWirdNoticeTest, TheLaterPortionWinsASharedEndAndTheLastOneCompletesTheKhatmah)
{
    const KhatmahWirdNotice notice = KhatmahWirdNotice::of({20, 40, 40, 604});
    EXPECT_EQ(notice.count, 4);
    EXPECT_EQ(notice.numberEndingOn(20), 1);
    EXPECT_EQ(notice.numberEndingOn(40), 3);
    EXPECT_EQ(notice.numberEndingOn(41), std::nullopt);
    EXPECT_EQ(KhatmahWirdNotice::textFor(2, 30, true, false), u"Portion 2 of 30 done");
    EXPECT_EQ(KhatmahWirdNotice::textFor(2, 30, false, true), u"أتممتَ الورد ٢ من ٣٠");
    EXPECT_EQ(KhatmahWirdNotice::textFor(30, 30, true, false), u"You completed a full Khatmah — may Allah accept it.");
    EXPECT_EQ(KhatmahWirdNotice::textFor(30, 30, false, true), u"أتممت ختمةً كاملة، تقبّل الله منك");
}

TEST_F(MushafScreenTest, TheReaderPaletteAndTheAppPaletteFollowEachOtherWhileTheScreenIsOpen)
{
    MushafScreen& screen = open({.page = 3});
    (void)screen;
    mushafcore::QuranReaderTheme& theme = mushafcore::QuranReaderTheme::instance();
    ASSERT_EQ(theme.swatches().size(), 7u);
    // The reader's banner choice brings its palette.
    mushafcore::SurahFrameChoice::instance().select(mushafcore::SurahFrameStyle::madinahLarge);
    settle();
    EXPECT_EQ(AppSettings::instance().palette(), ZorvaPalette::Blue);
    EXPECT_EQ(theme.mode(), 3);
    // Night and back returns to the light palette last used.
    ReaderPalette::toggleDark();
    settle();
    EXPECT_EQ(AppSettings::instance().palette(), ZorvaPalette::Dark);
    ReaderPalette::toggleDark();
    settle();
    EXPECT_EQ(AppSettings::instance().palette(), ZorvaPalette::Blue);
    mushafcore::SurahFrameChoice::instance().select(mushafcore::SurahFrameStyle::standard);
    settle();
    // Closed, the screen leaves the banner choice alone.
    m_navigator.reset();
    settle();
    EXPECT_FALSE(mushafcore::SurahFrameChoice::instance().onReaderChoice);
    mushafcore::SurahFrameChoice::instance().select(mushafcore::SurahFrameStyle::madinahPremium);
    settle();
    EXPECT_EQ(AppSettings::instance().palette(), ZorvaPalette::Light);
    mushafcore::SurahFrameChoice::instance().resetForTests();
}

// The single page's head (juz and surah names) and foot (the page number) are
// not under the bars that show over the reader, in either language, in
// landscape and portrait windows.
TEST_F(MushafScreenTest, TheSinglePagesHeadAndPageNumberStayClearOfTheBars)
{
    for (const QString& language : {u"ar"_qs, u"en"_qs})
        for (const QSize size : {QSize(1600, 1000), QSize(1280, 800), QSize(1024, 1300)}) {
            SCOPED_TRACE(::testing::Message() << language.toStdString() << " " << size.width() << "x" << size.height());
            setLanguage(language);
            MushafScreen& screen = open({.page = 50}, size);
            waitForPage(50);
            passSplash(screen);
            ASSERT_EQ(screen.reader()->choice().kind, mushafcore::ReaderViewKind::defaultPaged);
            ASSERT_TRUE(screen.headerPresence()->isShown() && screen.footerPresence()->isShown());
            // The head and foot strips of the page in view (the pages beside it wait off screen).
            EXPECT_EQ(expectStripsClearOfTheBars(screen), 2);
            if (size.width() == 1600)
                save(*m_navigator, u"mushaf-single-bars-%1-1600"_qs.arg(language));
            m_navigator.reset();
            settle();
        }
}

TEST_F(MushafScreenTest, TheBooksHeadsAndPageNumbersStayClearOfTheBars)
{
    ctrl().setPageFlow(mushafcore::PageFlow::spread);
    const auto restoreFlow = qScopeGuard([] { QuranCtrl::instance().setPageFlow(mushafcore::PageFlow::horizontal); });
    for (const QString& language : {u"ar"_qs, u"en"_qs})
        for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
            const QString look = u"%1-%2"_qs.arg(language, palette == ZorvaPalette::Dark ? u"dark"_qs : u"light"_qs);
            SCOPED_TRACE(look.toStdString());
            setLanguage(language);
            test::wait(AppSettings::instance().setPalette(palette));
            MushafScreen& screen = open({.page = 49}, QSize(1280, 820));
            waitForPage(49);
            passSplash(screen);
            ASSERT_EQ(screen.reader()->choice().kind, mushafcore::ReaderViewKind::dualPage);
            ASSERT_TRUE(screen.headerPresence()->isShown() && screen.footerPresence()->isShown());
            // Both pages of the open spread: a head and a foot strip each.
            EXPECT_EQ(expectStripsClearOfTheBars(screen), 4);
            save(*m_navigator, u"mushaf-book-bars-%1-1280"_qs.arg(look));
            ctrl().isShowControl.set(false);
            settle();
            EXPECT_FALSE(screen.headerPresence()->isShown());
            save(*m_navigator, u"mushaf-book-nobars-%1-1280"_qs.arg(look));
            m_navigator.reset();
            settle();
        }
}

// Counts the paints of the book's parts below one window while its pages turn, in
// the order they come, so a count can be taken between two paints of another part.
class BookPaints : public QObject {
public:
    enum Part { desk, stacks, leaf };
    explicit BookPaints(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~BookPaints() override { qApp->removeEventFilter(this); }
    int count(Part part) const { return int(std::count(m_seen.begin(), m_seen.end(), part)); }
    // Paints of `part` from the first paint of the moving leaf to its last.
    int whileTheLeafMoves(Part part) const
    {
        const auto first = std::find(m_seen.begin(), m_seen.end(), leaf);
        const auto last = std::find(m_seen.rbegin(), m_seen.rend(), leaf).base();
        return first < last ? int(std::count(first, last, part)) : 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || widget->window() != m_window)
            return false;
        const QByteArray name = widget->metaObject()->className();
        if (name == "mushafcore::MushafDesk")
            m_seen.push_back(desk);
        else if (name == "mushafcore::BookStacks")
            m_seen.push_back(stacks);
        else if (widget->objectName() == u"mushaf_page_curl_overlay"_qs)
            m_seen.push_back(leaf);
        return false;
    }

private:
    QWidget* m_window;
    std::vector<Part> m_seen;
};

TEST_F(MushafScreenTest, ATurnOfTheBookRepaintsOnlyWhatMovesAndRestsAsAFreshBookWould)
{
    ctrl().setPageFlow(mushafcore::PageFlow::spread);
    const auto restore = qScopeGuard([] {
        QuranCtrl::instance().setPageFlow(mushafcore::PageFlow::horizontal);
        QuranCtrl::instance().setPageCurl(false);
    });
    // The book at rest on `page`, its stacks done moving: two pictures a while apart alike.
    const auto rested = [](MushafScreen& screen) {
        QImage book;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage now = look(screen.reader());
                const bool same = now == book;
                book = now;
                return same;
            },
            20000));
        return book;
    };
    for (const bool curl : {true, false})
        for (const QString& language : {u"ar"_qs, u"en"_qs}) {
            const QString name = u"%1-%2"_qs.arg(curl ? u"curl"_qs : u"slide"_qs, language);
            SCOPED_TRACE(name.toStdString());
            setLanguage(language);
            ctrl().setPageCurl(curl);
            mushafcore::ReaderMotion::setAnimationsDisabled(true);
            MushafScreen& screen = open({.page = 49}, QSize(1280, 820));
            waitForPage(49);
            passSplash(screen);
            ASSERT_EQ(screen.reader()->choice().kind, mushafcore::ReaderViewKind::dualPage);
            // The turn takes its real time.
            mushafcore::ReaderMotion::setAnimationsDisabled(false);
            rested(screen);
            save(*m_navigator, u"mushaf-turn-%1-rest"_qs.arg(name));
            BookPaints paints(m_navigator.get());
            QTest::keyClick(&screen, Qt::Key_Left);
            ASSERT_TRUE(QTest::qWaitFor([] { return QuranCtrl::instance().turnInProgress(); }, 5000));
            QTest::qWait(120);
            save(*m_navigator, u"mushaf-turn-%1-moving"_qs.arg(name));
            for (int wait = 0; wait < 80 && ctrl().turnInProgress(); ++wait)
                QTest::qWait(250);
            ASSERT_FALSE(ctrl().turnInProgress());
            ASSERT_EQ(ctrl().state().currentPage.get(), 51);
            const QImage after = rested(screen);
            const QImage chainAfter = look(screen.pullChain());
            save(*m_navigator, u"mushaf-turn-%1-turned"_qs.arg(name));
            if (curl) {
                // The leaf moves over a still picture of the desk and the book beneath it.
                EXPECT_GT(paints.count(BookPaints::leaf), 5);
                EXPECT_LE(paints.whileTheLeafMoves(BookPaints::desk), 1);
                EXPECT_LE(paints.whileTheLeafMoves(BookPaints::stacks), 4);
                EXPECT_EQ(m_navigator->findChild<QWidget*>(u"mushaf_page_curl_backdrop"_qs), nullptr);
            }
            // At rest the turned book is the book opened there afresh.
            m_navigator.reset();
            settle();
            mushafcore::ReaderMotion::setAnimationsDisabled(true);
            MushafScreen& fresh = open({.page = 51}, QSize(1280, 820));
            waitForPage(51);
            passSplash(fresh);
            mushafcore::ReaderMotion::setAnimationsDisabled(false);
            const QImage freshBook = rested(fresh);
            EXPECT_EQ(::test::differingPixels(after, freshBook, 0), 0);
            EXPECT_EQ(::test::differingPixels(chainAfter, look(fresh.pullChain()), 0), 0);
            m_navigator.reset();
            settle();
        }
}

TEST_F(MushafScreenTest, ScreenShots)
{
    // Every tool wired, as in the application.
    const MushafScreen::Tools::Opener none = [](QWidget*, const QString&) {};
    for (MushafScreen::Tools::Opener MushafScreen::Tools::*slot :
         {&MushafScreen::Tools::openSearch, &MushafScreen::Tools::openIndex, &MushafScreen::Tools::openBookmarks,
          &MushafScreen::Tools::openNotes, &MushafScreen::Tools::openReaderSettings, &MushafScreen::Tools::openSleepTimer,
          &MushafScreen::Tools::openThematic})
        tools.*slot = none;
    tools.thematicActive = [] { return true; };
    for (const QString& language : {u"ar"_qs, u"en"_qs})
        for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark})
            for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
                setLanguage(language);
                test::wait(AppSettings::instance().setPalette(palette));
                MushafScreen& screen = open({.page = 50}, size);
                waitForPage(50);
                EXPECT_TRUE(QTest::qWaitFor([] { return QuranCtrl::instance().isPageCached(50); }, 20000));
                settle();
                if (palette == ZorvaPalette::Zorva && size.width() == 1280)
                    save(*m_navigator, u"mushaf-splash-%1"_qs.arg(language));
                passSplash(screen);
                save(*m_navigator, u"mushaf-%1-%2-%3"_qs.arg(language, palette == ZorvaPalette::Dark ? u"dark"_qs : u"light"_qs,
                                                              QString::number(size.width())));
                (void)screen;
                m_navigator.reset();
                settle();
            }
}

TEST_F(MushafScreenTest, APageMetWithoutItsFontPreparesTheFontsOfTheTenPagesOnEachSide)
{
    // No page font prepared by an earlier test.
    mushafcore::QuranFontsService::releasePages();
    mushafcore::QuranFontsService::resetForTests();
    MushafScreen& screen = open({.page = 100});
    waitForPage(100);
    passSplash(screen);
    using mushafcore::QuranFontsService;
    EXPECT_TRUE(QTest::qWaitFor([] { return QuranFontsService::isPageReady(90) && QuranFontsService::isPageReady(110); },
                                20000));
    settle();
    for (int page = 90; page <= 110; ++page)
        EXPECT_TRUE(QuranFontsService::isPageReady(page)) << page;
    EXPECT_FALSE(QuranFontsService::isPageReady(89));
    EXPECT_FALSE(QuranFontsService::isPageReady(111));
}

// The ayah-with-tafsir view, as a narrow tall window shows it.
class MushafTafsirViewTest : public MushafScreenTest {
protected:
    void SetUp() override
    {
        MushafScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        QuranCtrl::instance().state().displayMode.set(mushafcore::QuranDisplayMode::ayahWithTafsirInline);
        // The reader's tajweed colours on, as the reader's settings switch them.
        QuranCtrl::instance().state().isTajweed.set(true);
    }
    void TearDown() override
    {
        m_navigator.reset();
        settle();
        mushafcore::AudioCtrl::resetInstance();
        MushafScreenTest::TearDown();
    }
    // A recitation controller over a fake player, as the footer test has it.
    void installRecitation()
    {
        m_reader = std::make_unique<mushafcore::QuranCtrlRecitationReader>(QuranCtrl::instance());
        mushafcore::AudioCtrl::install(std::make_unique<mushafcore::AudioCtrl>(m_player, *m_reader, m_ctrlClock));
    }
    // The screen at `page` in the view; the inline page of that page once it shows its ayahs.
    mushafcore::AyahTafsirInlinePage* openAt(int page)
    {
        MushafScreen& screen = open({.page = page}, QSize(600, 900));
        waitForPage(page);
        passSplash(screen);
        EXPECT_EQ(screen.reader()->choice().kind, mushafcore::ReaderViewKind::ayahWithTafsirInline);
        auto* view = m_navigator->findChild<mushafcore::AyahWithTafsirInline*>();
        if (!view)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([view, page] { return view->currentPage() && view->currentPage()->pageIndex() == page - 1; },
                                    20000));
        settle();
        return view->currentPage();
    }
    static const std::vector<mushafcore::AyahModel>& ayahsOf(int page) { return ctrl().model()->pages()[size_t(page - 1)]; }
    static int redPixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                count += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        return count;
    }
    // Rows of the picture that hold anything besides the colour of its first pixel.
    static int inkedRows(const QImage& image)
    {
        const QRgb paper = image.pixel(0, 0);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != paper) {
                    ++rows;
                    break;
                }
        return rows;
    }

    mushafcore::testing::ManualPlaybackClock m_playerClock;
    mushafcore::testing::ManualReaderClock m_ctrlClock;
    mushafcore::testing::FakeMediaBackend m_player{m_playerClock};
    std::unique_ptr<mushafcore::QuranCtrlRecitationReader> m_reader;
};

TEST_F(MushafTafsirViewTest, ASurahOpensWithItsBannerAndBasmalahAndEveryAyahIsDrawnInTajweedColours)
{
    // Page 2 opens surah 2; surah 9's first page has the banner without the basmalah.
    const int tawbah = ctrl().model()->getPageNumberByAyahAndSurahNumber(1, 9);
    ASSERT_GT(tawbah, 2);
    int withBasmalah = 0;
    for (const int page : {2, tawbah}) {
        mushafcore::AyahTafsirInlinePage* shown = openAt(page);
        ASSERT_NE(shown, nullptr);
        const std::vector<mushafcore::AyahModel>& ayahs = ayahsOf(page);
        for (const mushafcore::AyahModel& ayah : ayahs) {
            QWidget* item = shown->itemFor(ayah.number);
            ASSERT_NE(item, nullptr) << ayah.number;
            QWidget* opening = item->findChild<QWidget*>(u"inline_surah_opening"_qs);
            QWidget* bar = item->findChild<QWidget*>(u"inline_toolbar"_qs);
            QWidget* verse = item->findChild<QWidget*>(u"inline_ayah_verse"_qs);
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(verse, nullptr);
            if (ayah.numberInSurah != 1) {
                EXPECT_EQ(opening, nullptr) << ayah.surahNumber << ":" << ayah.numberInSurah;
                continue;
            }
            ASSERT_NE(opening, nullptr) << ayah.surahNumber;
            // Above the ayah's bar and its text, and drawn.
            EXPECT_LT(opening->geometry().bottom(), bar->geometry().top());
            EXPECT_GT(inkedRows(look(opening)), opening->height() / 3);
            if (ayah.surahNumber == 2)
                withBasmalah = opening->height();
            else
                EXPECT_LT(opening->height(), withBasmalah) << "surah 9 has no basmalah";
        }
        // The ayahs in their page's glyphs, tajweed coloured (the Quran text font draws them all in the text's ink).
        QWidget* verse = shown->itemFor(ayahs.back().number)->findChild<QWidget*>(u"inline_ayah_verse"_qs);
        EXPECT_TRUE(QTest::qWaitFor([verse] { return vividPixels(look(verse)) > 20; }, 20000))
            << "page " << page << ": " << vividPixels(look(verse)) << " tajweed pixels";
        // The tajweed switch turned off: the same ayah in plain ink.
        ctrl().state().isTajweed.set(false);
        settle();
        QPointer<QWidget> plain = shown->itemFor(ayahs.back().number)->findChild<QWidget*>(u"inline_ayah_verse"_qs);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(QTest::qWaitFor([plain] { return plain && inkedRows(look(plain)) > 5 && vividPixels(look(plain)) == 0; },
                                    20000));
        ctrl().state().isTajweed.set(true);
        m_navigator.reset();
        settle();
    }
    EXPECT_GT(withBasmalah, 0);
}

TEST_F(MushafTafsirViewTest, AnAyahsPlayButtonRecitesItAndItsNumberSetsAndClearsTheStopMark)
{
    installRecitation();
    mushafcore::AyahTafsirInlinePage* shown = openAt(3);
    ASSERT_NE(shown, nullptr);
    const mushafcore::AyahModel ayah = ayahsOf(3).at(2);
    QWidget* item = shown->itemFor(ayah.number);
    ASSERT_NE(item, nullptr);
    shown->ensureWidgetVisible(item);
    settle();
    auto* play = item->findChild<QAbstractButton*>(u"inline_play"_qs);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->accessibleName(), u"Play ayah"_qs);
    ASSERT_NE(mushafcore::AudioCtrl::instance()->state().currentAyahUQ.get(), ayah.number);
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&ayah] { return mushafcore::AudioCtrl::instance()->state().currentAyahUQ.get() == ayah.number; },
                                5000));
    settle();

    QWidget* number = item->findChild<QWidget*>(u"inline_ayah_number"_qs);
    ASSERT_NE(number, nullptr);
    ASSERT_FALSE(ctrl().selection().isAyahStopped(ayah.number));
    const int plainRed = redPixels(look(number));
    QTest::mouseClick(number, Qt::LeftButton);
    settle();
    EXPECT_TRUE(ctrl().selection().isAyahStopped(ayah.number));
    // The slash over the number is red.
    EXPECT_GT(redPixels(look(number)), plainRed + 10);
    QTest::mouseClick(number, Qt::LeftButton);
    settle();
    EXPECT_FALSE(ctrl().selection().isAyahStopped(ayah.number));
    EXPECT_EQ(redPixels(look(number)), plainRed);
}

TEST_F(MushafTafsirViewTest, AClickOnAnAyahsNumberInsideAnEdgeStripSetsTheStopMarkAndTurnsNoPage)
{
    // A portrait window: the strips along the edges are wide enough to reach the numbers on the bars.
    mushafcore::AyahTafsirInlinePage* shown = openAt(3);
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(m_screenPtr.isNull());
    const QList<EdgeTurnZone*> strips{m_screenPtr->edgeZone(ReaderEdge::left), m_screenPtr->edgeZone(ReaderEdge::right)};
    const mushafcore::AyahModel ayah = ayahsOf(3).at(1);
    QWidget* item = shown->itemFor(ayah.number);
    ASSERT_NE(item, nullptr);
    shown->ensureWidgetVisible(item);
    settle();
    QWidget* number = item->findChild<QWidget*>(u"inline_ayah_number"_qs);
    ASSERT_NE(number, nullptr);
    const QPoint at = number->mapTo(m_navigator.get(), number->rect().center());
    const auto stripAt = [&](QPoint point) -> EdgeTurnZone* {
        for (EdgeTurnZone* strip : strips)
            if (QRect(strip->mapTo(m_navigator.get(), QPoint(0, 0)), strip->size()).contains(point))
                return strip;
        return nullptr;
    };
    ASSERT_NE(stripAt(at), nullptr) << "the number lies inside a strip that turns pages";
    ASSERT_EQ(m_navigator->childAt(at), stripAt(at));
    ASSERT_FALSE(ctrl().selection().isAyahStopped(ayah.number));

    clickAt(at);
    settle();
    EXPECT_TRUE(ctrl().selection().isAyahStopped(ayah.number));
    EXPECT_EQ(ctrl().state().currentPage.get(), 3) << "the click was the number's, not the strip's";
    clickAt(at);
    settle();
    EXPECT_FALSE(ctrl().selection().isAyahStopped(ayah.number));
    EXPECT_EQ(ctrl().state().currentPage.get(), 3);
}

TEST_F(MushafTafsirViewTest, TheListFollowsTheRecitedAyahAndStaysWhileTheRecitationIsPaused)
{
    installRecitation();
    const int page = 50;
    QPointer<mushafcore::AyahTafsirInlinePage> shown = openAt(page);
    ASSERT_TRUE(shown);
    QScrollBar* bar = shown->verticalScrollBar();
    ASSERT_GT(bar->maximum(), shown->viewport()->height() / 2) << "the page's ayahs fill more than the view";
    ASSERT_EQ(bar->value(), 0);
    const std::vector<mushafcore::AyahModel>& ayahs = ayahsOf(page);
    ASSERT_GE(ayahs.size(), 5u);
    mushafcore::SurahState& recitation = mushafcore::AudioCtrl::instance()->state();
    // Paused: the ayah moves on, the list does not.
    recitation.playing.set(false);
    recitation.currentAyahUQ.set(ayahs[ayahs.size() / 2].number);
    settle();
    ASSERT_TRUE(shown) << "page " << ctrl().state().currentPage.get();
    EXPECT_EQ(bar->value(), 0);
    // Playing: the recited ayah comes near the top of the view, 8 % of the room it leaves above it.
    recitation.playing.set(true);
    // The recitation's bar grows and the view is made again in the room left.
    settle();
    auto* view = m_navigator->findChild<mushafcore::AyahWithTafsirInline*>();
    ASSERT_NE(view, nullptr);
    shown = view->currentPage();
    ASSERT_TRUE(shown);
    bar = shown->verticalScrollBar();
    const mushafcore::AyahModel& recited = ayahs[ayahs.size() / 2 + 1];
    recitation.currentAyahUQ.set(recited.number);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || bar->value() > 0; }, 5000));
    settle();
    ASSERT_TRUE(shown) << "page " << ctrl().state().currentPage.get();
    QWidget* item = shown->itemFor(recited.number);
    ASSERT_NE(item, nullptr);
    const int room = shown->viewport()->height() - item->height();
    ASSERT_GT(room, 0);
    const int top = item->mapTo(shown->viewport(), QPoint(0, 0)).y();
    if (bar->value() < bar->maximum())
        EXPECT_NEAR(top, 0.08 * room, 1.5);
    else
        EXPECT_GE(top, 0);
    EXPECT_LE(top + item->height(), shown->viewport()->height());
    recitation.playing.set(false);
}

TEST_F(MushafTafsirViewTest, ScreenShots)
{
    for (const QString& language : {u"ar"_qs, u"en"_qs}) {
        setLanguage(language);
        mushafcore::AyahTafsirInlinePage* shown = openAt(2);
        ASSERT_NE(shown, nullptr);
        QWidget* verse = shown->itemFor(ayahsOf(2).front().number)->findChild<QWidget*>(u"inline_ayah_verse"_qs);
        EXPECT_TRUE(QTest::qWaitFor([verse] { return vividPixels(look(verse)) > 20; }, 20000));
        settle();
        save(*m_navigator, u"mushaf-tafsir-inline-%1"_qs.arg(language));
        m_navigator.reset();
        settle();
    }
}

// A child on the Braem path, stored in a real profile of a temporary folder.
class MushafBraemTest : public MushafScreenTest {
protected:
    void SetUp() override
    {
        MushafScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        test::wait(profiles.load(&store));
        profileId = profiles.activeId().value();
        tools.profiles = &profiles;
    }
    void TearDown() override
    {
        m_navigator.reset();
        settle();
        MushafScreenTest::TearDown();
    }
    void storeChildren(const Json& children)
    {
        test::wait(profiles.writeToolData(profileId, BraemStore::kSection, Json{{"children", children}}));
    }
    static BraemChild child(BraemTrack track, int page = 1)
    {
        BraemChild child;
        child.id = u"c1"_qs;
        child.name = u"Maryam"_qs;
        child.gender = BraemGender::female;
        child.track = track;
        child.currentPage = child.dayStartPage = page;
        child.jumpReviewed = true;
        return child;
    }
    Json stored() { return test::wait(profiles.readToolData(profileId, BraemStore::kSection)); }
    void waitForToast(MushafScreen& screen)
    {
        EXPECT_TRUE(QTest::qWaitFor([&screen] { return screen.braemRewardToast()->shown().has_value(); }, 20000));
    }

    test::TempDir dir;
    ProfileStore store{dir.path(), m_clock};
    ProfileManager profiles{m_clock};
    QString profileId;
};

TEST_F(MushafBraemTest, AChildOnTheWholeMushafReadsPageByPageInTheDefaultViewAndLeavesTheLastPageAlone)
{
    ctrl().saveLastPage(7);
    ASSERT_EQ(ctrl().repository().getLastPage(), 7);
    ctrl().setPageFlow(mushafcore::PageFlow::spread);
    const auto restoreFlow = qScopeGuard([] { QuranCtrl::instance().setPageFlow(mushafcore::PageFlow::horizontal); });
    ASSERT_EQ(mushafcore::ReaderViewChoice::of(false, mushafcore::PageFlow::spread, false, QSizeF(1280, 800),
                                               ctrl().state().displayMode.get())
                  .kind,
              mushafcore::ReaderViewKind::dualPage)
        << "outside the path this window shows two pages";
    storeChildren(Json::array({child(BraemTrack::fullMushaf, 10).toJson()}));

    MushafScreen& screen = open({.braemChildId = u"c1"_qs});
    waitForPage(10);
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.braemChild().has_value(); }, 20000));
    EXPECT_EQ(screen.mode(), MushafScreen::Mode::braem);
    EXPECT_TRUE(ctrl().braemActive);
    EXPECT_TRUE(ctrl().holdLastPage);
    EXPECT_TRUE(QTest::qWaitFor(
        [&screen] { return screen.reader()->choice().kind == mushafcore::ReaderViewKind::defaultPaged; }, 20000));
    EXPECT_EQ(screen.braemGoalBar()->label(), u"\u202D" "0 / 2" "\u202C"_qs);
    EXPECT_EQ(screen.braemSurahBar()->sizeHint().height(), 0) << "the whole mushaf has no surah to finish";

    // The next page earns a star and its badge; the toast keeps its own 1800 ms.
    screen.turnPage(+1);
    waitForPage(11);
    waitForToast(screen);
    ASSERT_TRUE(screen.braemRewardToast()->shown());
    EXPECT_EQ(screen.braemRewardToast()->shown()->title, u"New badge");
    EXPECT_EQ(screen.braemRewardToast()->shown()->subtitle, u"First Page");
    EXPECT_EQ(stored().at("children")[0].at("currentPage"), 11);
    EXPECT_EQ(screen.braemChild()->starsTotal, 1);
    EXPECT_EQ(screen.braemGoalBar()->label(), u"\u202D" "1 / 2" "\u202C"_qs);
    // A second reward within those 1800 ms replaces the first at once and keeps its own time.
    m_clock.advanceAndSettle(std::chrono::milliseconds(1000));
    screen.turnPage(+1);
    waitForPage(12);
    EXPECT_TRUE(QTest::qWaitFor([&screen] { return screen.braemRewardToast()->shown()->title == u"+6"; }, 20000))
        << "the second page meets the day's goal of two";
    m_clock.advanceAndSettle(std::chrono::milliseconds(MushafScreen::kBraemToastMs - 1));
    EXPECT_TRUE(screen.braemRewardToast()->shown().has_value());
    m_clock.advanceAndSettle(std::chrono::milliseconds(1));
    EXPECT_FALSE(screen.braemRewardToast()->shown().has_value());

    // Going back earns nothing and moves nothing.
    screen.turnPage(-1);
    waitForPage(11);
    settle();
    EXPECT_EQ(stored().at("children")[0].at("currentPage"), 12);
    EXPECT_EQ(screen.braemChild()->starsTotal, 7);
    EXPECT_FALSE(screen.braemRewardToast()->shown().has_value());
    EXPECT_TRUE(recorded.empty()) << "Braem pages stay out of the reading log";

    m_navigator.reset();
    settle();
    EXPECT_FALSE(ctrl().braemActive);
    EXPECT_FALSE(ctrl().holdLastPage);
    EXPECT_EQ(ctrl().repository().getLastPage(), 7);
}

TEST_F(MushafBraemTest, TheSurahIsFinishedOnlyOnceItsLastPageHasBeenShown)
{
    // An-Naba' runs over pages 582 and 583; An-Nazi'at starts on 583.
    storeChildren(Json::array({child(BraemTrack::ammaInOrder).toJson()}));
    MushafScreen& screen = open({.braemChildId = u"c1"_qs});
    waitForPage(582);
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.braemChild().has_value(); }, 20000));
    EXPECT_EQ(screen.braemSurahBar()->title(), surahNameIn(u"en"_qs, 78));
    QAbstractButton* button = screen.braemSurahBar()->finishButton();
    ASSERT_NE(button, nullptr);
    struct Step {
        int turn;
        int page;
        bool ready;
    };
    for (const Step& step : {Step{0, 582, false}, Step{+1, 583, true}, Step{-1, 582, true}, Step{-1, 581, false},
                             Step{+1, 582, true}, Step{+1, 583, true}}) {
        if (step.turn)
            screen.turnPage(step.turn);
        waitForPage(step.page);
        EXPECT_EQ(screen.braemReady(), step.ready) << step.page;
        EXPECT_EQ(button->isEnabled(), step.ready) << step.page;
        EXPECT_EQ(button->text(), step.ready ? u"I finished the surah"_qs : u"Read to the end of the surah"_qs);
    }
    EXPECT_TRUE(stored().at("children")[0].at("readSurahs").empty()) << "reading the pages records no surah";
    button->click();
    waitForToast(screen);
    EXPECT_EQ(screen.braemRewardToast()->shown()->title, u"New badge");
    EXPECT_EQ(screen.braemRewardToast()->shown()->subtitle, u"First surah");
    EXPECT_EQ(stored().at("children")[0].at("readSurahs"), Json::array({78}));
    EXPECT_EQ(screen.braemChild()->starsTotal, 40);
    // The next surah starts on the page shown: its end is still to be read.
    EXPECT_EQ(screen.braemSurahBar()->title(), surahNameIn(u"en"_qs, 79));
    EXPECT_FALSE(screen.braemReady());
    EXPECT_FALSE(screen.braemSurahBar()->finishButton()->isEnabled());
    screen.braemFinishSurah();
    settle();
    EXPECT_EQ(stored().at("children")[0].at("readSurahs"), Json::array({78})) << "nothing to finish before its end";
}

TEST_F(MushafBraemTest, WithoutItsChildTheScreenForcesNothingAndRecordsNothing)
{
    const Json damaged = "not a list";
    for (const Json& children : {Json::array({child(BraemTrack::fullMushaf, 10).toJson()}), damaged}) {
        storeChildren(children);
        const Json before = stored();
        MushafScreen& screen = open({.page = 3, .braemChildId = u"someone else"_qs});
        settle();
        settle();
        EXPECT_EQ(screen.braemChild(), std::nullopt);
        EXPECT_FALSE(ctrl().braemActive);
        EXPECT_EQ(screen.braemGoalBar()->label(), QString());
        screen.turnPage(+1);
        settle();
        settle();
        EXPECT_EQ(stored(), before) << children.dump();
        EXPECT_TRUE(recorded.empty());
        m_navigator.reset();
        settle();
    }
}

TEST_F(MushafBraemTest, ScreenShots)
{
    BraemChild reader = child(BraemTrack::shortSurahs);
    reader.readSurahs = {1, 114, 113};
    reader.dailyGoal = 3;
    for (const QString& language : {u"ar"_qs, u"en"_qs})
        for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
            setLanguage(language);
            test::wait(AppSettings::instance().setPalette(palette));
            storeChildren(Json::array({reader.toJson()}));
            MushafScreen& screen = open({.braemChildId = u"c1"_qs});
            // Al-Ikhlas, the next surah, is on the last page: its end is shown at once.
            waitForPage(604);
            passSplash(screen);
            ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.braemReady(); }, 20000));
            screen.braemFinishSurah();
            waitForToast(screen);
            // The picture shows the toast as it stays, not halfway through its fade.
            ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.braemRewardToast()->switching(); }, 20000));
            settle();
            save(*m_navigator, u"braem-%1-%2"_qs.arg(language, palette == ZorvaPalette::Dark ? u"dark"_qs : u"light"_qs));
            m_clock.advanceAndSettle(std::chrono::seconds(2));
            m_navigator.reset();
            settle();
        }
}

} // namespace
} // namespace zorva
