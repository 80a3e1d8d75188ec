#include "features/mushaf/mushaf_screen.h"

#include "core/utils/app_colors.h"
#include "features/mushaf/mushaf_print_veil.h"
#include "features/mushaf/reader_palette.h"
#include "l10n/app_localizations.h"
#include "pages/quran_library_screen.h"
#include "quran/presentation/controllers/auto_scroll/auto_scroll_state.h"
#include "quran/presentation/widgets/display_modes/mushaf_pull_chain.h"
#include "quran/mushaf_print_manager.h"
#include "quran/presentation/controllers/auto_scroll/auto_scroll_ctrl.h"
#include "quran/presentation/controllers/quran/quran_auto_scroll_reader.h"
#include "quran/presentation/controllers/quran/quran_ctrl.h"
#include "quran/presentation/controllers/quran/quran_library.h"
#include "quran/presentation/controllers/quran/reader_selection.h"
#include "quran/presentation/controllers/quran_reader_theme.h"
#include "quran/quran_repository.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_navigator.h"

#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

namespace zorva {

namespace {

bool appIsDark() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark; }

} // namespace

MushafScreen::MushafScreen(Options options, QWidget* parent) : QWidget(parent), m_options(options)
{
    setFocusPolicy(Qt::StrongFocus);
    ReaderPalette::seed(AppLocalizations::of().isEnglish());
    mushafcore::QuranReaderTheme& theme = mushafcore::QuranReaderTheme::instance();
    connect(&theme, &mushafcore::QuranReaderTheme::modeChanged, this, [](int index) { ReaderPalette::adopt(index); });
    // The app palette follows the reader's; the reader screen is rebuilt in its colours.
    connect(&AppSettings::instance(), &Observable::changed, this, [this] {
        ReaderPalette::seed(AppLocalizations::of().isEnglish());
        buildReader();
    });
    buildReader();
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    m_chain = new mushafcore::MushafPullChain(appIsDark(), chainLabel(), [] { ReaderPalette::toggleDark(); },
                                              mushafcore::QuranLibrary::quranCtrl(), this);
    m_chain->setAutoScrollRunning(autoScroll.state().isRunning());
    connect(&autoScroll.state(), &mushafcore::AutoScrollState::changed, m_chain,
            [this, &autoScroll] { m_chain->setAutoScrollRunning(autoScroll.state().isRunning()); });
    m_chain->setGeometry(rect());
    m_chain->raise();
    QPointer<MushafScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->start();
    });
}

MushafScreen::~MushafScreen() = default;

QString MushafScreen::chainLabel()
{
    const bool english = AppLocalizations::of().isEnglish();
    if (mushafcore::QuranReaderTheme::instance().isDarkPage())
        return english ? u"Light mode"_qs : u"الوضع النهاري"_qs;
    return english ? u"Dark mode"_qs : u"الوضع الليلي"_qs;
}

void MushafScreen::buildReader()
{
    const bool dark = appIsDark();
    if (m_chain) {
        m_chain->setDark(dark);
        m_chain->setLabel(chainLabel());
    }
    mushafcore::QuranLibraryScreen::Options options;
    options.isDark = dark;
    options.languageCode = AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs;
    options.backgroundColor = mushafcore::AppColors::getBackgroundColor(dark);
    options.textColor = mushafcore::AppColors::getTextColor(dark);
    options.ayahNumberColor = mushafcore::AppColors::getAccent(dark);
    // A reader already shown takes the new look in place, so the room's light can change over time.
    if (reader()) {
        reader()->setOptions(std::move(options));
        return;
    }
    const QColor background = options.backgroundColor;
    const QColor accent = options.ayahNumberColor;
    auto* reader = new mushafcore::QuranLibraryScreen(mushafcore::QuranLibrary::quranCtrl(),
                                                      mushafcore::AutoScrollCtrl::instance(), std::move(options), this);
    // While a print switch runs the pages stay veiled.
    new MushafPrintVeil(reader, background, accent, dark);
    reader->setGeometry(rect());
    reader->show();
    reader->lower();
    m_reader = reader;
    m_readerWidget = reader;
}

void MushafScreen::start()
{
    if (m_readerWidget)
        m_readerWidget->setFocus();
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    std::optional<int> target;
    if (m_options.ayah) {
        const mushafcore::AyahModel ayah = ctrl.getAyahByUq(*m_options.ayah);
        const int page = ayah.number > 0 ? mushafcore::Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage) : 0;
        if (page >= 1)
            target = page;
    }
    if (!target)
        target = m_options.page;
    if (!target) {
        // A stored value of another type reads as none: the reader stays where it is.
        try {
            target = ctrl.repository().getLastPage();
        } catch (const std::exception&) {
        }
    }
    ctrl.openedAtTarget = m_options.page.has_value() || m_options.ayah.has_value();
    if (target) {
        m_target = std::clamp(*target, 1, 604);
        forceToPage(*m_target, 0);
    }
    if (m_options.ayah && target)
        ctrl.selection().toggleAyahSelection(*m_options.ayah, true);
}

void MushafScreen::forceToPage(int page, int attempt)
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    if (ctrl.pagesAttached()) {
        ctrl.jumpToPage(page - 1);
        return;
    }
    if (attempt >= kForceAttempts)
        return;
    QPointer<MushafScreen> self(this);
    QTimer::singleShot(16, this, [self, page, attempt] {
        if (self && self->isVisible())
            self->forceToPage(page, attempt + 1);
    });
}

void MushafScreen::escape()
{
    if (reader())
        reader()->handleBack();
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

void MushafScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        escape();
        return;
    }
    if (mushafcore::QuranLibrary::quranCtrl().controlRLByKeyboard(*event))
        return;
    QWidget::keyPressEvent(event);
}

void MushafScreen::wheelEvent(QWheelEvent* event)
{
    // A continuously scrolling reader takes the wheel itself.
    if (mushafcore::QuranLibrary::scrollsContinuously())
        return QWidget::wheelEvent(event);
    // Wheels report 1/8 degree steps; a notch of 15 degrees is 120 of them.
    const double dy = -event->angleDelta().y() / 8.0;
    if (dy == 0 || std::abs(dy) < kWheelThreshold)
        return event->accept();
    mushafcore::QuranLibrary::turnPages(dy > 0 ? 1 : -1);
    event->accept();
}

void MushafScreen::resizeEvent(QResizeEvent*)
{
    if (m_readerWidget)
        m_readerWidget->setGeometry(rect());
    if (m_chain)
        m_chain->setGeometry(rect());
}

void MushafScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        buildReader();
    QWidget::changeEvent(event);
}

QCoro::Task<> openMushaf(QWidget* context, std::optional<int> page, std::optional<int> ayah)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // A reader whose start-up failed still opens: its views retry the load.
    if (!mushafcore::AutoScrollCtrl::isRegistered())
        mushafcore::QuranAutoScrollReader::registerForReader(mushafcore::QuranLibrary::quranCtrl());
    auto* screen = new MushafScreen(MushafScreen::Options{page, ayah});
    co_await navigator->pushAndWait(screen, QStringLiteral("mushaf"));
}

} // namespace zorva
