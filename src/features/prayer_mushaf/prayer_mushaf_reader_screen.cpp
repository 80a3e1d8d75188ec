/*
 * Shows the prayer text and moves it along with the reciter. Until a place is known a search panel
 * fills the page; the first ayah, given at the start, recognised or chosen, sets m_anchorUq, which
 * is never cleared, and showView() then puts the text in the panel's place. The controller reports
 * changes to onController(), which saves and announces a new ayah, and refresh() then redraws the
 * bars and the panel from the current state. Actions by the user change the controller or a field
 * and end in that same refresh(). Places are saved through a timer, the font size and background
 * at once.
 */
#include "features/prayer_mushaf/prayer_mushaf_screens.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "widgets/zorva_icon_view.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/surah_name.h"
#include "features/prayer_mushaf/widgets/prayer_mushaf_view.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/motion.h"
#include "widgets/notice_host.h"
#include "widgets/window_shown_watch.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariantAnimation>

namespace zorva {

namespace {

constexpr int kReaderIconSize = 22;
constexpr int kReaderCircle = 132;
constexpr int kReaderBarPadding = 8;
constexpr double kReaderPulseTo = 1.12;

// The button has no parent yet, so the caller must put it into a layout or bar that takes it over.
// It shows only an icon, so the tooltip also serves as the name for screen readers; the icon
// itself comes later from refresh(), which knows the tint.
QToolButton* readerAction(const QString& name, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kReaderIconSize, kReaderIconSize));
    return button;
}

void setReaderIcon(QAbstractButton* button, const QString& icon, const QColor& tint)
{
    button->setIcon(ZorvaIcons::icon(icon, tint, kReaderIconSize));
}

// The microphone in its circle, pulsing while the reciter is awaited.
class ReaderMicCircle : public QWidget {
public:
    explicit ReaderMicCircle(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("prayerSearchCircle"));
        // Sized for the circle at its widest: 132 * 1.12 is 147.84, cut to 147, and 2 more gives
        // 149. The fixed size keeps the pulse from being clipped and the layout from moving with
        // it.
        setFixedSize(int(kReaderCircle * kReaderPulseTo) + 2, int(kReaderCircle * kReaderPulseTo) + 2);
    }
    // The scale runs from 1.0 at rest to kReaderPulseTo; anything larger would be cut off by the
    // fixed size.
    void setLook(bool problem, double scale)
    {
        m_problem = problem;
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        const QColor fill = withOpacity(m_problem ? scheme.error : scheme.primary, 0.18);
        const QColor ink = m_problem ? scheme.error : scheme.primary;
        // The icon grows with the circle: at rest the circle is 132 wide and the icon 59.4, at the
        // peak 147.84 and about 66.5.
        const double d = kReaderCircle * m_scale;
        const QRectF circle(QPointF(width() / 2.0 - d / 2, height() / 2.0 - d / 2), QSizeF(d, d));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        const double icon = d * 0.45;
        ZorvaIcons::paint(painter, QRectF(circle.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                          m_problem ? QStringLiteral("mic_off") : QStringLiteral("mic"), ink);
    }

private:
    bool m_problem = false;
    double m_scale = 1.0;
};

} // namespace

// Builds the widgets first, then the controller, then the view, because refresh() touches all of
// them. A start ayah goes into both m_anchorUq and m_announcedUq: the text opens at once, and the
// opening place is neither saved nor announced as if the reciter had just reached it.
PrayerMushafReaderScreen::PrayerMushafReaderScreen(std::shared_ptr<const PrayerMushafCorpus> corpus,
                                                   PrayerMushafStore& store, PrayerMushafPrefs prefs,
                                                   std::optional<int> startAyahUq, PrayerMushafServices services,
                                                   QWidget* parent)
    : QWidget(parent),
      m_corpus(std::move(corpus)),
      m_store(store),
      m_prefs(std::move(prefs)),
      m_services(std::move(services)),
      m_fontSize(m_prefs.fontSize),
      m_light(m_prefs.light),
      m_anchorUq(startAyahUq),
      m_announcedUq(startAyahUq)
{
    setObjectName(QStringLiteral("prayerMushafReader"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { flush(); });

    const AppLocalizations& l10n = AppLocalizations::of();
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);

    m_choose = readerAction(QStringLiteral("prayerChooseSurah"), l10n.prayerMushafChooseSurah());
    connect(m_choose, &QAbstractButton::clicked, this, [this] { fireAndForget(chooseSurah(), QStringLiteral("[prayer_mushaf] choose")); });
    m_smaller = readerAction(QStringLiteral("prayerSmaller"), l10n.prayerMushafSmaller());
    connect(m_smaller, &QAbstractButton::clicked, this, [this] { stepFont(-kFontStep); });
    m_larger = readerAction(QStringLiteral("prayerLarger"), l10n.prayerMushafLarger());
    connect(m_larger, &QAbstractButton::clicked, this, [this] { stepFont(kFontStep); });
    m_background = readerAction(QStringLiteral("prayerBackground"), QString());
    connect(m_background, &QAbstractButton::clicked, this, [this] { toggleLight(); });
    m_bar = content_ui::pageBar(this, l10n.prayerMushafTitle(), {m_choose, m_smaller, m_larger, m_background});
    screen->addWidget(m_bar);

    m_main = new QStackedWidget;
    screen->addWidget(m_main, 1);

    // The search panel: shown until the reciter is located.
    m_search = new QWidget;
    m_search->setObjectName(QStringLiteral("prayerSearchPanel"));
    auto* panel = new QVBoxLayout(m_search);
    panel->setAlignment(Qt::AlignCenter);
    panel->setSpacing(16);
    auto* circle = new ReaderMicCircle;
    m_circle = circle;
    panel->addWidget(circle, 0, Qt::AlignHCenter);
    m_searchTitle = new ZorvaText(QString(), ZorvaScheme::of(*this).text(ZorvaTextRole::TitleLarge));
    m_searchTitle->setObjectName(QStringLiteral("prayerSearchTitle"));
    m_searchTitle->setAlignment(Qt::AlignHCenter);
    panel->addWidget(m_searchTitle);
    m_searchHint = new ZorvaText(QString(), ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium));
    m_searchHint->setAlignment(Qt::AlignHCenter);
    panel->addWidget(m_searchHint);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* resume = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.prayerMushafResume(), QStringLiteral("mic"));
    resume->setObjectName(QStringLiteral("prayerResume"));
    // The controller is looked up at the click and not captured, since buildController() can
    // replace it while the screen is open.
    connect(resume, &QAbstractButton::clicked, this, [this] { fireAndForget(m_ctrl->start(), QStringLiteral("[prayer_mushaf] start")); });
    m_resume = resume;
    buttons->addWidget(resume);
    auto* choose = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.prayerMushafChooseSurah(), QStringLiteral("list"));
    choose->setObjectName(QStringLiteral("prayerSearchChoose"));
    connect(choose, &QAbstractButton::clicked, this, [this] { fireAndForget(chooseSurah(), QStringLiteral("[prayer_mushaf] choose")); });
    buttons->addWidget(choose);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    m_main->addWidget(m_search);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(1.0);
    m_pulse->setEndValue(kReaderPulseTo);
    m_pulse->setDuration(kPulseMs);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    // The handler reads the controller through problemText(), so the pulse must not run before
    // buildController(); refresh() is what starts it.
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        static_cast<ReaderMicCircle*>(m_circle)->setLook(problemText().has_value(), value.toDouble());
    });
    // Qt emits finished only when an animation reaches its end, not on stop(), so a pulse that
    // refresh() stops does not start itself again.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        // There and back, for as long as the reciter is awaited.
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                  : QAbstractAnimation::Forward);
        m_pulse->start();
    });

    m_position = new ZorvaText(QString(), ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge));
    m_position->setObjectName(QStringLiteral("prayerPosition"));
    m_position->setAlignment(Qt::AlignHCenter);
    m_position->setContentsMargins(kReaderBarPadding, 4, kReaderBarPadding, 4);
    screen->addWidget(m_position);

    m_statusBar = new QWidget;
    m_statusBar->setObjectName(QStringLiteral("prayerStatusBar"));
    m_statusBar->setAttribute(Qt::WA_StyledBackground);
    auto* status = new QHBoxLayout(m_statusBar);
    status->setContentsMargins(kReaderBarPadding * 2, kReaderBarPadding, kReaderBarPadding * 2, kReaderBarPadding);
    m_statusButton = readerAction(QStringLiteral("prayerStatusButton"), QString());
    connect(m_statusButton, &QAbstractButton::clicked, this, [this] { toggleListening(); });
    status->addWidget(m_statusButton);
    m_statusText = new ZorvaText(QString(), ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium));
    m_statusText->setObjectName(QStringLiteral("prayerStatusText"));
    status->addWidget(m_statusText, 1);
    m_download = new PackDownloadButton(QString::fromLatin1(kPrayerSpeechPackId));
    status->addWidget(m_download);
    screen->addWidget(m_statusBar);

    if (m_services.packs)
        connect(m_services.packs, &Observable::changed, this, [this] { onContentChanged(); });
    // The controller counts in words, so the ayah becomes its first word. An ayah the corpus does
    // not know leaves this empty, and the controller starts without a place.
    std::optional<int> startWord;
    if (startAyahUq)
        if (const std::optional<PrayerMushafAyah> ayah = m_corpus->ayahByUq(*startAyahUq))
            startWord = ayah->firstWord;
    buildController(startWord);
    m_shownWatch = new WindowShownWatch(this, this);
    connect(m_shownWatch, &WindowShownWatch::shownChanged, this, &PrayerMushafReaderScreen::applicationShown);
    if (m_services.keepAwake)
        m_services.keepAwake(true);
    // Needs the controller, because the view is given pointers to its focus and highlight.
    if (m_anchorUq)
        showView();
    // Setting the palette can call refresh() through changeEvent(), so this must come after
    // buildController(). It also follows showView(), so that a view made above gets the reader's
    // colours.
    applyPalette();
    refresh();
    fireAndForget(m_ctrl->start(), QStringLiteral("[prayer_mushaf] start"));
}

PrayerMushafReaderScreen::~PrayerMushafReaderScreen()
{
    // Teardown first cuts off whatever could call back: the flag makes late handlers return, the
    // window watch goes, and the controller is disconnected before dispose() so that its last
    // changes do not reach onController().
    m_closed = true;
    delete m_shownWatch;
    disconnect(qApp, nullptr, this, nullptr);
    if (m_ctrl) {
        m_ctrl->disconnect(this);
        m_ctrl->dispose();
    }
    m_saveTimer.stop();
    // A place still waiting for the timer is written now, or the last ayah would be lost on
    // closing.
    flush();
    if (m_services.keepAwake)
        m_services.keepAwake(false);
}

// Makes the controller, with a speech source only if a model is there and a way to make a source
// is given. Otherwise the source is null and the text can still be read by hand. It runs again
// when the speech pack arrives, and the caller must disconnect and dispose of the old controller
// first.
void PrayerMushafReaderScreen::buildController(std::optional<int> startWord)
{
    std::unique_ptr<PrayerSpeechSource> source;
    const std::optional<QString> path = m_services.speech.modelPath ? m_services.speech.modelPath() : std::nullopt;
    if (path && m_services.speech.makeSource)
        source = m_services.speech.makeSource(*path, m_prefs.microphone);
    m_ctrl = std::make_unique<PrayerMushafController>(m_corpus, std::move(source), startWord);
    connect(m_ctrl.get(), &Observable::changed, this, [this] { onController(); });
    // The view holds pointers into the controller that was just replaced, so it needs the new ones
    // before anything draws or scrolls.
    if (m_view)
        m_view->setWords(&m_ctrl->focus(), &m_ctrl->highlight());
}

void PrayerMushafReaderScreen::onController()
{
    if (m_closed)
        return;
    const std::optional<PrayerMushafAyah> ayah = m_ctrl->currentAyah();
    // Compared by ayah, so progress from word to word inside one ayah neither saves nor announces
    // anything.
    if (ayah && ayah->uq != m_announcedUq) {
        m_announcedUq = ayah->uq;
        save(ayah->uq);
        // Screen readers hear the new place as an alert of the position line.
        m_position->setAccessibleName(where(*ayah));
        QAccessibleEvent alert(m_position, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // The first place found, when none was given at the start: this is the moment the search panel
    // gives way to the text.
    if (!m_anchorUq && ayah) {
        m_anchorUq = ayah->uq;
        showView();
    }
    refresh();
}

void PrayerMushafReaderScreen::showView()
{
    // The view is made once and kept. Callers may come here at any time; without an anchor, or
    // with the view already there, nothing happens.
    if (m_view || !m_anchorUq)
        return;
    // When the reader picks a place in the text, the view reports it through this callback, and
    // followFrom() moves the controller there.
    m_view = new PrayerMushafView(m_corpus, *m_anchorUq, &m_ctrl->focus(), &m_ctrl->highlight(), m_fontSize,
                                  [this](const PrayerMushafAyah& ayah, bool announce) { followFrom(ayah, announce); });
    connect(m_view, &PrayerMushafView::clicked, this, [this] { toggleChrome(); });
    m_view->setColors(palette());
    m_main->addWidget(m_view);
    m_main->setCurrentWidget(m_view);
    m_pulse->stop();
}

void PrayerMushafReaderScreen::onContentChanged()
{
    // The signal tells of any change in the packs, so most of the work is skipping: a controller
    // that already has a recogniser is kept, and without a model path there is nothing to build
    // yet.
    if (m_closed || m_ctrl->hasRecognizer() || !m_services.speech.modelPath || !m_services.speech.modelPath())
        return;
    // The pack came while the screen is open: follow on from where the eye was.
    const std::optional<int> focus = m_ctrl->focusWord();
    // Disconnected before dispose(), so that the old controller cannot report to a screen that is
    // about to replace it. The focus word was read above, while the controller was still alive.
    m_ctrl->disconnect(this);
    m_ctrl->dispose();
    buildController(focus);
    refresh();
    fireAndForget(m_ctrl->start(), QStringLiteral("[prayer_mushaf] start"));
}

void PrayerMushafReaderScreen::save(int uq)
{
    // Later places overwrite the waiting one: if ayahs 10, 11 and 12 pass within one interval,
    // there is a single write, of 12.
    m_pendingUq = uq;
    // Not restarted: a place is written at most 3 s after its first unsaved change.
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void PrayerMushafReaderScreen::flush()
{
    if (!m_pendingUq)
        return;
    // Taken out before the write, so that a second flush(), say from the destructor after the
    // window was hidden, does not write the same place twice.
    const int uq = *m_pendingUq;
    m_pendingUq.reset();
    fireAndForget(m_store.saveAyah(uq), QStringLiteral("[prayer_mushaf] could not save"));
}

// Moves the follower to the start of an ayah, whether picked in the text or in the surah list. The
// list passes false for announce, so only a pick reported by the view can show a notice.
void PrayerMushafReaderScreen::followFrom(const PrayerMushafAyah& ayah, bool announce)
{
    m_ctrl->anchorAt(ayah.firstWord);
    // Tested after anchorAt(), whose change may already have led onController() to set the anchor
    // and make the view.
    if (!m_anchorUq) {
        m_anchorUq = ayah.uq;
        showView();
    }
    // Without the follower the page only moves as the reader scrolls: the notice says so.
    if (announce)
        if (NoticeHost* host = NoticeHost::of(this))
            host->showNotice(m_ctrl->hasRecognizer() ? AppLocalizations::of().prayerMushafFollowingFrom()
                                                     : AppLocalizations::of().prayerMushafReadingFromNoFollower());
    refresh();
}

QCoro::Task<> PrayerMushafReaderScreen::chooseSurah()
{
    QPointer<PrayerMushafReaderScreen> self(this);
    const std::optional<PrayerMushafAyah> current = m_ctrl->currentAyah();
    // The picker opens at the current ayah, or at the stored one if the reciter has not been
    // located.
    const std::optional<int> preset = current ? std::optional<int>(current->uq) : m_prefs.ayah;
    const std::optional<int> uq = co_await showPrayerMushafStartPicker(this, m_corpus, preset, m_services.pages);
    // The screen can be closed while the picker is open, so self is tested before any member is
    // read. An empty result means that nothing was chosen, and the place stays.
    if (!self || m_closed || !uq)
        co_return;
    if (const std::optional<PrayerMushafAyah> ayah = m_corpus->ayahByUq(*uq))
        followFrom(*ayah, false);
}

void PrayerMushafReaderScreen::toggleListening()
{
    const PrayerMushafListening state = m_ctrl->listening();
    // Preparing counts as on, so a press while the model loads cancels it. In every other state, a
    // failure included, the press tries to start.
    if (state == PrayerMushafListening::Preparing || state == PrayerMushafListening::Listening)
        fireAndForget(m_ctrl->pause(), QStringLiteral("[prayer_mushaf] pause"));
    else
        fireAndForget(m_ctrl->start(), QStringLiteral("[prayer_mushaf] start"));
}

void PrayerMushafReaderScreen::stepFont(double delta)
{
    const double size = std::clamp(m_fontSize + delta, kPrayerMushafMinFont, kPrayerMushafMaxFont);
    // At either limit the clamp returns the size already in use, and the step ends before it
    // redraws or writes anything.
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    if (m_view)
        m_view->setFontSize(size);
    fireAndForget(m_store.saveFontSize(size), QStringLiteral("[prayer_mushaf] could not save"));
    refresh();
}

void PrayerMushafReaderScreen::toggleLight()
{
    m_light = !m_light;
    // Comes before refresh(), which takes its colours and icon tints from this widget's palette.
    applyPalette();
    fireAndForget(m_store.saveLight(m_light), QStringLiteral("[prayer_mushaf] could not save"));
    refresh();
}

void PrayerMushafReaderScreen::toggleChrome()
{
    m_chromeShown = !m_chromeShown;
    refresh();
}

void PrayerMushafReaderScreen::applicationShown(bool shown)
{
    if (!shown) {
        // A hidden window may not come back before the program ends, so the place is written now
        // and not when the timer runs out.
        m_saveTimer.stop();
        flush();
        const PrayerMushafListening state = m_ctrl->listening();
        if (state == PrayerMushafListening::Preparing || state == PrayerMushafListening::Listening) {
            // Set only if listening was on, so a pause made by the reader is still a pause when
            // the window returns.
            m_resumeOnReturn = true;
            fireAndForget(m_ctrl->pause(), QStringLiteral("[prayer_mushaf] pause"));
        }
        return;
    }
    if (m_resumeOnReturn) {
        m_resumeOnReturn = false;
        fireAndForget(m_ctrl->start(), QStringLiteral("[prayer_mushaf] start"));
    }
}

void PrayerMushafReaderScreen::applyPalette()
{
    // The colours follow the reader's own light or dark choice, not the theme of the rest of the
    // application.
    const QPalette palette = ZorvaEduTheme::themeDataFor(m_light ? ZorvaPalette::Light : ZorvaPalette::Dark).palette();
    setPalette(palette);
    // The application's style sheet has the last word on a scroll area's palette, so
    // the column is given its colours directly.
    if (m_view)
        m_view->setColors(palette);
}

bool PrayerMushafReaderScreen::searchPanelShown() const { return m_main->currentWidget() == m_search; }

// States in which the reciter cannot be followed until something is done. They keep the status bar
// in sight even when a tap has hidden the other bars.
bool PrayerMushafReaderScreen::needsAttention() const
{
    if (!m_ctrl->hasRecognizer())
        return true;
    const PrayerMushafListening state = m_ctrl->listening();
    return state == PrayerMushafListening::Unavailable || state == PrayerMushafListening::NoMicrophone
        || state == PrayerMushafListening::Failed;
}

// Empty while listening is off, preparing or running. A missing recogniser is not reported here by
// itself: refresh() has its own text and a download button for it.
std::optional<QString> PrayerMushafReaderScreen::problemText() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (m_ctrl->listening()) {
    case PrayerMushafListening::Unavailable: return l10n.prayerMushafUnavailable();
    case PrayerMushafListening::NoMicrophone: return l10n.prayerMushafNoMicrophoneForHost();
    case PrayerMushafListening::Failed: return l10n.prayerMushafFailed();
    default: return std::nullopt;
    }
}

QString PrayerMushafReaderScreen::where(const PrayerMushafAyah& ayah) const
{
    const bool arabic = !AppLocalizations::of().isEnglish();
    const QString name = surahNameIn(arabic ? QStringLiteral("ar") : QStringLiteral("en"), ayah.surah);
    return fillIn(AppLocalizations::of().prayerMushafWhere(), {{u"surah", name}, {u"ayah", arabicDigits(ayah.ayah, arabic)}});
}

QString PrayerMushafReaderScreen::statusText() const { return m_statusText->text(); }
QString PrayerMushafReaderScreen::searchTitle() const { return m_searchTitle->text(); }
// isVisible() is also false while the window itself is not shown, so this is empty until the
// screen is on display.
QString PrayerMushafReaderScreen::positionText() const { return m_position->isVisible() ? m_position->text() : QString(); }

// Sets every bar, button and text from the current state, so a caller need not know which of them
// its change affects. It alters neither the controller nor the stored settings, and onController()
// can therefore call it without setting off another round.
void PrayerMushafReaderScreen::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = !l10n.isEnglish();
    const bool recognizer = m_ctrl->hasRecognizer();
    const PrayerMushafListening state = m_ctrl->listening();
    const bool active = state == PrayerMushafListening::Preparing || state == PrayerMushafListening::Listening;
    const std::optional<QString> problem = problemText();

    m_bar->setVisible(m_chromeShown);
    // The bar's title was made in the application's colours, before the reader's own
    // background was put on the screen; it takes the reader's.
    if (auto* title = m_bar->findChild<ZorvaText*>(QStringLiteral("pageTitle")))
        title->setTextStyle(scheme.text(ZorvaTextRole::TitleLarge));
    // So was its back arrow, tinted by a palette that the application's style sheet
    // puts back when the page is pushed on the navigator: it takes a fixed tint.
    if (auto* back = m_bar->findChild<QWidget*>(QStringLiteral("pageBack")))
        if (auto* arrow = back->findChild<ZorvaIconView*>())
            arrow->setColor(scheme.ink);
    // Hidden while the search panel is up, because the panel has a button of its own for the same
    // choice.
    m_choose->setVisible(m_anchorUq.has_value());
    m_smaller->setEnabled(m_fontSize > kPrayerMushafMinFont);
    m_larger->setEnabled(m_fontSize < kPrayerMushafMaxFont);
    for (const auto& [button, icon] : {std::pair{m_choose, QStringLiteral("list")}, std::pair{m_smaller, QStringLiteral("text_decrease")},
                                std::pair{m_larger, QStringLiteral("text_increase")}})
        setReaderIcon(button, icon, scheme.ink);
    setReaderIcon(m_background, m_light ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"), scheme.ink);
    const QString backgroundTip = m_light ? l10n.prayerMushafDarkBackground() : l10n.prayerMushafLightBackground();
    m_background->setToolTip(backgroundTip);
    m_background->setAccessibleName(backgroundTip);

    // Search panel.
    QString title;
    QString hint;
    // A problem comes first, since it explains why nothing is heard. The hint is filled only while
    // the microphone is really listening, and its line is hidden when empty.
    if (problem) {
        title = *problem;
    } else if (state == PrayerMushafListening::Preparing) {
        title = l10n.prayerMushafPreparing();
    } else if (state != PrayerMushafListening::Listening) {
        title = l10n.prayerMushafPaused();
    } else {
        title = m_ctrl->status() == PrayerFollowStatus::Ambiguous ? l10n.prayerMushafRecognising()
                                                                  : l10n.prayerMushafStartReciting();
        hint = l10n.prayerMushafReciteHint();
    }
    ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleLarge);
    if (problem)
        titleStyle.color = scheme.error;
    m_searchTitle->setTextStyle(titleStyle);
    m_searchTitle->setText(title);
    m_searchHint->setText(hint);
    m_searchHint->setVisible(!hint.isEmpty());
    // Offered after a pause, a failure or a missing microphone, where another start can help; not
    // while listening is on, nor when it is unavailable or has no recogniser.
    m_resume->setVisible(recognizer && !active && state != PrayerMushafListening::Unavailable);
    const bool pulse = searchPanelShown() && state == PrayerMushafListening::Listening && !Motion::instance().reduceMotion();
    // Started only if it is not running yet: refresh() is called at each change of the controller,
    // and a restart each time would keep throwing the circle back to its smallest size.
    if (pulse && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->setDirection(QAbstractAnimation::Forward);
        m_pulse->start();
    } else if (!pulse) {
        m_pulse->stop();
        // Puts the circle back to its resting size, or it would stay at whatever scale the pulse
        // had reached, and repaints it in the right colour if a problem has come up.
        static_cast<ReaderMicCircle*>(m_circle)->setLook(problem.has_value(), 1.0);
    }

    // Position bar.
    std::optional<PrayerMushafAyah> shown = m_ctrl->currentAyah();
    // Until the controller knows an ayah, the line shows the anchor, which is where the text was
    // opened.
    if (!shown && m_anchorUq)
        shown = m_corpus->ayahByUq(*m_anchorUq);
    if (m_anchorUq && shown) {
        QString text = where(*shown);
        const int page = m_services.pageOf ? m_services.pageOf(shown->uq) : 0;
        // Pages count from 1; a 0, also used when no page lookup is given, leaves the page out of
        // the line.
        if (page >= 1)
            text += detailJoiner(arabic)
                + fillIn(l10n.prayerMushafPage(), {{u"page", arabicDigits(page, arabic)}});
        ZorvaTextStyle muted = scheme.text(ZorvaTextRole::LabelLarge);
        muted.color = scheme.hint;
        m_position->setTextStyle(muted);
        m_position->setText(text);
        // Replaces the shorter name that onController() set for its alert, so that a screen reader
        // returning to the line also hears the page.
        m_position->setAccessibleName(text);
        m_position->show();
    } else {
        m_position->hide();
    }

    // Status bar.
    m_statusBar->setVisible(m_anchorUq && (m_chromeShown || needsAttention()));
    // A style sheet, not the bar's palette: the application's style sheet restores the
    // palette a widget had when first polished once the page is pushed on the navigator,
    // and the bar's ground fell back to the application's while its text kept the reader's.
    const QColor barGround = scheme.dark ? scheme.surface.lighter(130) : scheme.surface.darker(106);
    // The rule names the bar by its object name, so the button, text and download inside it do not
    // take on the background.
    m_statusBar->setStyleSheet(QStringLiteral("QWidget#prayerStatusBar { background: %1; }").arg(barGround.name()));
    QString text;
    QString icon = QStringLiteral("mic_off");
    QColor tint = scheme.ink;
    bool button = true;
    QString tip = l10n.prayerMushafResume();
    // The defaults above describe a microphone that is off and can be started. With no microphone
    // or after a failure no branch applies, so the button stays enabled for another try and the
    // text comes from the problem below.
    if (!recognizer) {
        text = l10n.prayerMushafNotInstalled();
        button = false;
    } else if (state == PrayerMushafListening::Unavailable) {
        button = false;
    } else if (active) {
        icon = QStringLiteral("mic");
        tint = scheme.primary;
        tip = l10n.prayerMushafPause();
        text = state == PrayerMushafListening::Preparing ? l10n.prayerMushafPreparing() : l10n.prayerMushafListening();
    } else if (state == PrayerMushafListening::Off) {
        text = l10n.prayerMushafPaused();
    }
    // Comes after the branches so that the problem replaces whatever text they chose.
    if (problem)
        text = *problem;
    setReaderIcon(m_statusButton, icon, tint);
    m_statusButton->setEnabled(button);
    m_statusButton->setToolTip(button ? tip : QString());
    // A disabled button has no action to name, so it is read out with the status text, which says
    // why.
    m_statusButton->setAccessibleName(button ? tip : text);
    ZorvaTextStyle statusStyle = scheme.text(ZorvaTextRole::BodyMedium);
    if (problem)
        statusStyle.color = scheme.error;
    m_statusText->setTextStyle(statusStyle);
    m_statusText->setText(text);
    m_download->setVisible(!recognizer);
}

void PrayerMushafReaderScreen::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats, and a held space bar would switch listening on and off many times a
    // second.
    if (event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool primary = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    // Without a recogniser there is nothing to toggle, and the space bar goes on to the default
    // handling at the end.
    if (key == Qt::Key_Space && m_ctrl->hasRecognizer()) {
        toggleListening();
        return;
    }
    // On many keyboards plus is the shifted equals key, so both are accepted and the reader need
    // not hold Shift.
    if (primary && (key == Qt::Key_Equal || key == Qt::Key_Plus)) {
        stepFont(kFontStep);
        return;
    }
    if (primary && key == Qt::Key_Minus) {
        stepFont(-kFontStep);
        return;
    }
    if (key == Qt::Key_Escape) {
        // Taking the route away may delete this screen, so nothing here touches it afterwards.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PrayerMushafReaderScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Icons and text styles hold fixed colours and must be set again for a new palette. The check
    // on m_statusText covers palette changes that arrive while the constructor is still building
    // the widgets.
    if (event->type() == QEvent::PaletteChange && m_statusText)
        refresh();
}

} // namespace zorva
