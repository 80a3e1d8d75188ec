/*
 * Shows the qiyam mushaf as one scrolling view with a toolbar, a speed bar for auto-scroll and a
 * bar for the recitation. Opening starts a load from the store; its result fills the members, and
 * the body is then built from them. Later changes set a member first and then call placeView or
 * refreshView for the view and refreshChrome or refreshRecitation for the bars. The current ayah
 * comes from scrolling or, while something is recited, from the recitation, and reaches the store
 * through a delayed write. Coroutines check after a wait that the screen still exists before they
 * touch it.
 */
#include "features/qiyam/qiyam_mushaf_screen.h"

#include "platform/app_shell.h"
#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/qiyam/qiyam_surah_index.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/display_keep_awake.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "utils/clock.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/qiyam_recitation.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/ui/audio_pill.h"
#include "mushafcore/ui/qiyam_flow_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr int kQiyamIcon = 22;
constexpr int kQiyamBackInset = 16;
constexpr int kQiyamBackBottom = 8;
// The slider runs from 1 to this plus one, so 1 to 100, and a position stands for that many times
// QiyamStore::kMinSpeed.
constexpr int kQiyamSliderSteps = 99;
constexpr int kQiyamRing = 20;
constexpr int kQiyamIntroIcon = 20;
constexpr double kQiyamIntroWidth = 560;
constexpr double kQiyamRakaaWidth = 440;

// The button has no parent until a layout or bar takes it. It shows an icon without text, so the
// tooltip doubles as the name a screen reader speaks.
QToolButton* qiyamAction(const QString& name, const QString& icon, const QString& tooltip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kQiyamIcon, kQiyamIcon));
    button->setIcon(ZorvaIcons::icon(icon, ZorvaScheme::of(*button).ink, kQiyamIcon));
    return button;
}

QString qiyamPaceLabel(QiyamPace pace)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (pace) {
    case QiyamPace::verySlow: return t.qiyamPaceVerySlow();
    case QiyamPace::slow: return t.qiyamPaceSlow();
    case QiyamPace::medium: return t.qiyamPaceMedium();
    case QiyamPace::fast: return t.qiyamPaceFast();
    case QiyamPace::veryFast: return t.qiyamPaceVeryFast();
    }
    // Reached only by a value that is none of the enumerators; the label is then empty.
    return {};
}

// The reading area lays the "back to the recited ayah" button over the view's lower edge.
class QiyamReadingArea : public QWidget {
public:
    using QWidget::QWidget;
    // Both pointers are set from outside and may still be null when the area is first resized, so
    // place() tests each one. Whoever replaces the view has to update the pointer and call place()
    // again.
    QWidget* view = nullptr;
    QWidget* overlay = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

public:
    // Gives the view the full area and centres the button near the lower edge. With an area of 400
    // by 600 and a hint of 500 by 40, the width is cut to 400 - 32 = 368, x becomes 16 and y
    // becomes 600 - 8 - 40 = 552.
    void place()
    {
        if (view)
            view->setGeometry(rect());
        if (overlay) {
            const QSize hint = overlay->sizeHint();
            const int w = std::min(hint.width(), width() - 2 * kQiyamBackInset);
            overlay->setGeometry((width() - w) / 2, height() - kQiyamBackBottom - hint.height(), w, hint.height());
            // A view added after the button would be stacked above it, so the button is raised on
            // each placement.
            overlay->raise();
        }
    }
};

// The rak'ah dialog: play from here, or give the mark its number, or remove it.
class QiyamRakaaWindow : public QWidget {
public:
    // Builds the window around a proposed number. A mark that already exists adds the remove
    // button; its value is not otherwise used here, since the caller already folds it into the
    // proposal.
    QiyamRakaaWindow(std::optional<int> existing, int proposed) : m_n(proposed)
    {
        setObjectName(QStringLiteral("qiyamRakaaWindow"));
        const AppLocalizations& t = AppLocalizations::of();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(12);
        ZorvaText* title = content_ui::text(t.qiyamRakaaTitle(), ZorvaTextRole::TitleLarge);
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        auto* play = new ZorvaButton(ZorvaButton::Kind::Tonal, t.qiyamPlayFromHere(), QStringLiteral("play_arrow"));
        play->setObjectName(QStringLiteral("qiyamRakaaPlay"));
        connect(play, &QAbstractButton::clicked, this, [this] { close(QStringLiteral("play")); });
        column->addWidget(play, 0, Qt::AlignHCenter);
        ZorvaText* hint = content_ui::text(t.qiyamRakaaHint(), ZorvaTextRole::BodySmall);
        hint->setAlignment(Qt::AlignHCenter);
        column->addWidget(hint);
        auto* stepper = new QHBoxLayout;
        stepper->addStretch(1);
        m_minus = qiyamAction(QStringLiteral("qiyamRakaaMinus"), QStringLiteral("remove"), t.qiyamDecrease());
        m_plus = qiyamAction(QStringLiteral("qiyamRakaaPlus"), QStringLiteral("add"), t.qiyamIncrease());
        m_number = new ZorvaText(QString(), tintedTextStyle(ZorvaScheme::of(*this), ZorvaTextRole::DisplaySmall, std::nullopt, true));
        m_number->setObjectName(QStringLiteral("qiyamRakaaNumber"));
        connect(m_minus, &QAbstractButton::clicked, this, [this] { change(-1); });
        connect(m_plus, &QAbstractButton::clicked, this, [this] { change(+1); });
        stepper->addWidget(m_minus);
        stepper->addWidget(m_number);
        stepper->addWidget(m_plus);
        stepper->addStretch(1);
        column->addLayout(stepper);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(content_ui::kButtonGap);
        buttons->addStretch(1);
        if (existing) {
            auto* remove = new ZorvaButton(ZorvaButton::Kind::Outlined, t.qiyamRemoveMark(), QStringLiteral("delete"));
            remove->setObjectName(QStringLiteral("qiyamRakaaRemove"));
            connect(remove, &QAbstractButton::clicked, this, [this] { close(QStringLiteral("remove")); });
            buttons->addWidget(remove);
        }
        auto* mark = new ZorvaButton(ZorvaButton::Kind::Filled, t.qiyamMark(), QStringLiteral("check"));
        mark->setObjectName(QStringLiteral("qiyamRakaaSave"));
        connect(mark, &QAbstractButton::clicked, this, [this] { close(QStringLiteral("save")); });
        buttons->addWidget(mark);
        buttons->addStretch(1);
        column->addLayout(buttons);
        // A step of zero writes the first number and sets both buttons' state through the same
        // path as a click. It must stay after the creation of the two buttons and the number,
        // which change() uses without a null test.
        change(0);
    }

private:
    void change(int delta)
    {
        // The number stays between 1 and kMaxRakaa, which also pulls in a proposal outside that
        // range. At 1 the minus button goes grey, at the maximum the plus button does.
        m_n = std::clamp(m_n + delta, 1, QiyamStore::kMaxRakaa);
        m_number->setText(arabicDigits(m_n, content_ui::languageCode() == u"ar"));
        m_minus->setEnabled(m_n > 1);
        m_plus->setEnabled(m_n < QiyamStore::kMaxRakaa);
    }
    // Ends the dialog with a list of two entries, the choice and the number. The number goes along
    // with "play" and "remove" too, so the reader of the result can expect one fixed shape. This
    // hides QWidget::close, so a plain close() call does not compile inside this class.
    void close(const QString& what)
    {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(QVariantList{what, m_n});
    }

    int m_n;
    QAbstractButton* m_minus = nullptr;
    QAbstractButton* m_plus = nullptr;
    ZorvaText* m_number = nullptr;
};

// Shows the window and turns its result back into a pair. A dialog that ends without a result, or
// with something other than the two entries, gives nullopt, which editRakaa treats as no choice
// made.
QCoro::Task<std::optional<std::pair<QString, int>>> qiyamRakaaDialog(QWidget* context, std::optional<int> existing,
                                                                     int proposed)
{
    ZorvaDialogOptions options;
    options.maxWidth = kQiyamRakaaWidth;
    ZorvaDialog::Builder builder = [existing, proposed](ZorvaDialog&) -> QWidget* {
        return new QiyamRakaaWindow(existing, proposed);
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    const QVariantList choice = result->toList();
    if (choice.size() != 2)
        co_return std::nullopt;
    co_return std::make_pair(choice[0].toString(), choice[1].toInt());
}

QWidget* qiyamIntroRow(const QString& icon, const QString& title, const QString& text)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* picture = new QLabel;
    picture->setPixmap(ZorvaIcons::pixmap(icon, ZorvaScheme::of(*row).primary, kQiyamIntroIcon));
    line->addWidget(picture, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* heading = new ZorvaText(title, tintedTextStyle(ZorvaScheme::of(*row), ZorvaTextRole::TitleSmall, std::nullopt, true));
    words->addWidget(heading);
    ZorvaText* body = content_ui::text(text, ZorvaTextRole::BodySmall);
    words->addWidget(body);
    line->addLayout(words, 1);
    return row;
}

QWidget* qiyamIntroWindow()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("qiyamIntro"));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    column->addWidget(content_ui::text(t.qiyamIntroTitle(), ZorvaTextRole::TitleLarge));
    column->addWidget(qiyamIntroRow(QStringLiteral("headphones"), t.qiyamIntroRecitation(), t.qiyamIntroRecitationText()));
    column->addWidget(qiyamIntroRow(QStringLiteral("play_arrow"), t.qiyamIntroAutoScroll(), t.qiyamIntroAutoScrollText()));
    column->addWidget(qiyamIntroRow(QStringLiteral("ads_click"), t.qiyamIntroClick(), t.qiyamIntroClickText()));
    column->addWidget(qiyamIntroRow(QStringLiteral("mouse"), t.qiyamIntroRightClick(), t.qiyamIntroRightClickText()));
    auto* gotIt = new ZorvaButton(ZorvaButton::Kind::Filled, t.qiyamIntroGotIt());
    gotIt->setObjectName(QStringLiteral("qiyamIntroGotIt"));
    // The window finds its dialog at click time, because it is built before it can be sure of
    // having one around it.
    QObject::connect(gotIt, &QAbstractButton::clicked, window, [window] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(window))
            dialog->done(true);
    });
    column->addWidget(gotIt, 0, Qt::AlignRight);
    return window;
}

} // namespace

// Returns a copy in which the unset services are filled with the program's own, while services the
// caller supplied are kept. The order matters: ctrl is settled before pageOf, so the default page
// lookup uses a supplied ctrl as well.
QiyamMushafServices QiyamMushafServices::resolved() const
{
    QiyamMushafServices s = *this;
    if (!s.profiles)
        s.profiles = &ProfileManager::instance();
    if (!s.ctrl)
        s.ctrl = &mushafcore::QuranCtrl::instance();
    if (!s.recitation)
        s.recitation = &mushafcore::QiyamRecitation::instance();
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.pageOf) {
        mushafcore::QuranCtrl* ctrl = s.ctrl;
        s.pageOf = [ctrl](int uq) {
            try {
                return ctrl->getAyahByUq(uq).page();
            } catch (const std::exception&) {
                // Page 0 stands for "not known"; pageLine() shows nothing for a page below 1.
                return 0;
            }
        };
    }
    if (!s.keepAwake) {
        // std::function needs a callable that can be copied, so the copies share one hold through
        // the shared pointer, and a release through one copy ends the hold taken through another.
        auto hold = std::make_shared<DisplayKeepAwake>(AppShell::instance(),
                                                       QString::fromLatin1(DisplayKeepAwake::kQiyamMushafReason));
        s.keepAwake = [hold](bool on) { on ? hold->hold() : hold->release(); };
    }
    if (!s.pickSurah)
        s.pickSurah = [](QWidget* context, int current) { return showQiyamSurahIndex(context, current); };
    if (!s.editMark)
        s.editMark = qiyamRakaaDialog;
    return s;
}

// Needs services whose profiles pointer is set, since the store is built on it at once;
// openQiyamMushaf passes resolved() ones. The start ayah is remembered so that retry() can repeat
// the same opening. Recitation and the keep-awake hook may be absent and are tested before use.
QiyamMushafScreen::QiyamMushafScreen(QiyamMushafServices services, std::optional<int> startAyahUq, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_store(std::make_unique<QiyamStore>(*m_services.profiles)),
      m_startInput(startAyahUq)
{
    setObjectName(QStringLiteral("qiyamMushafScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_indexButton = qiyamAction(QStringLiteral("qiyamIndex"), QStringLiteral("list"), t.qiyamIndex());
    connect(m_indexButton, &QAbstractButton::clicked, this,
            [this] { fireAndForget(openIndex(), QStringLiteral("[qiyam] index")); });
    m_autoButton = qiyamAction(QStringLiteral("qiyamAutoScroll"), QStringLiteral("play_circle"), t.qiyamStartAutoScroll());
    connect(m_autoButton, &QAbstractButton::clicked, this, &QiyamMushafScreen::toggleAutoScroll);
    m_smaller = qiyamAction(QStringLiteral("qiyamSmaller"), QStringLiteral("text_decrease"), t.qiyamSmallerText());
    connect(m_smaller, &QAbstractButton::clicked, this, [this] { step(-kFontStep); });
    m_larger = qiyamAction(QStringLiteral("qiyamLarger"), QStringLiteral("text_increase"), t.qiyamLargerText());
    connect(m_larger, &QAbstractButton::clicked, this, [this] { step(+kFontStep); });
    m_more = qiyamAction(QStringLiteral("qiyamMore"), QStringLiteral("more_vert"), t.qiyamMoreOptions());
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_menu = new QMenu(m_more);
    m_menu->setObjectName(QStringLiteral("qiyamMenu"));
    m_more->setMenu(m_menu);
    // The menu is filled anew each time it is about to open, so its entries follow the marks and
    // the stop setting of that moment.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { optionsMenu(); });
    column->addWidget(content_ui::pageBar(this, t.qiyamMushafTitle(),
                                          {m_indexButton, m_autoButton, m_smaller, m_larger, m_more}));
    m_page = content_ui::text(QString(), ZorvaTextRole::LabelMedium);
    m_page->setObjectName(QStringLiteral("qiyamPageLine"));
    m_page->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_page);
    m_body = new ZorvaBodySlot;
    column->addWidget(m_body, 1);
    refreshChrome();
    showBody();

    if (m_services.recitation) {
        // The recitation holds this callback until detach(), so it goes through a QPointer and
        // does nothing once the screen is gone.
        m_services.recitation->attach([self = QPointer<QiyamMushafScreen>(this)](int ayah) {
            if (self)
                self->onRakaaEnd(ayah);
        });
        mushafcore::QiyamRecitation* r = m_services.recitation;
        // These connections are kept in a list so that the destructor can cut them before it
        // starts to take the screen apart. A new ayah goes to onRecited, which moves the place;
        // the other values only repaint the bar.
        m_recitationWatch.append(connect(&r->recitingAyah, &mushafcore::ReaderValueBase::changed, this,
                                         &QiyamMushafScreen::onRecited));
        for (mushafcore::ReaderValueBase* value :
             std::initializer_list<mushafcore::ReaderValueBase*>{&r->playing, &r->preparing, &r->readerRevision})
            m_recitationWatch.append(
                connect(value, &mushafcore::ReaderValueBase::changed, this, &QiyamMushafScreen::refreshRecitation));
    }
    // Leaving the program may be the last chance to save, so a waiting place is written then
    // without waiting for the timer.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            applicationLeft();
    });
    if (m_services.keepAwake)
        m_services.keepAwake(true);
    // The load comes last because it uses what is set up above: its result rebuilds the body and
    // arms the stop on the attached recitation.
    fireAndForget(load(m_startInput), QStringLiteral("[qiyam] open"));
}

// The order counts. The closing flag and the disconnects come first, so a value change or rak'ah
// end raised during detach() does not run the screen's handlers. The timer is then cancelled and
// the pending place handed to the store, so the last ayah reached is not lost with the delay.
QiyamMushafScreen::~QiyamMushafScreen()
{
    m_closing = true;
    for (const QMetaObject::Connection& watch : std::as_const(m_recitationWatch))
        disconnect(watch);
    if (m_services.recitation)
        m_services.recitation->detach();
    cancelPlaceTimer();
    flush();
    if (m_services.keepAwake)
        m_services.keepAwake(false);
}

// Empty when there is no recitation service or when it has no current ayah. Much of the screen
// uses this to tell whether the recitation or the reader's scrolling decides the place.
std::optional<int> QiyamMushafScreen::recitedAyah() const
{
    return m_services.recitation ? m_services.recitation->recitingAyah.get() : std::nullopt;
}

// Opens the screen's record. The coroutine can outlive the screen, so it holds a QPointer and
// tests it after each wait before it uses a member.
QCoro::Task<> QiyamMushafScreen::load(std::optional<int> startAyahUq)
{
    QPointer<QiyamMushafScreen> self(this);
    QiyamStore& store = *m_store;
    QiyamRecord record;
    try {
        // A requested ayah is recorded before the read, so opening at an ayah and opening at the
        // saved place share the same path below. With no request the saved place is left as it is.
        if (startAyahUq) {
            QCoro::Task<> recording = store.recordAyah(*startAyahUq);
            co_await std::move(recording);
            if (!self)
                co_return;
        }
        QCoro::Task<QiyamRecord> reading = store.read();
        record = co_await std::move(reading);
    } catch (...) {
        // Logging needs no screen, so it happens in either case; the failed body with its retry
        // button is shown only if the screen still exists.
        logLine(QStringLiteral("[qiyam] open failed: ") + errorText(std::current_exception()));
        if (self) {
            m_state = QStringLiteral("failed");
            showBody();
        }
        co_return;
    }
    if (!self)
        co_return;
    // A recitation that is already under way wins over the saved place, so the view opens at the
    // ayah being heard.
    m_current = recitedAyah().value_or(record.ayah);
    m_start = m_current;
    m_fontSize = record.fontSize;
    m_speed = record.scrollSpeed;
    m_marks = record.rakaat;
    m_stopAtRakaa = record.stopAtRakaa;
    m_state = QStringLiteral("ready");
    // Has to follow the marks and the stop setting, from which it works out the ayah to pause
    // after.
    armRakaaStop();
    showBody();
    if (!record.introSeen)
        QTimer::singleShot(0, this, [this] { showIntro(true); });
}

// Runs the load again with the original start ayah, showing the loading body meanwhile.
void QiyamMushafScreen::retry()
{
    m_state = QStringLiteral("pending");
    showBody();
    fireAndForget(load(m_startInput), QStringLiteral("[qiyam] open"));
}

// Swaps the whole body according to the state; a state other than "pending" and "failed" builds
// the reading page.
void QiyamMushafScreen::showBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    // These pointers lead into the body about to be replaced. Clearing them first lets the refresh
    // methods skip parts that do not exist in the new body, and the cleared identity makes
    // placeView build a new view.
    m_view = nullptr;
    m_viewIdentity.reset();
    m_readingArea = nullptr;
    m_backToRecited = nullptr;
    m_speedBar = nullptr;
    m_slider = nullptr;
    m_paceLabel = nullptr;
    m_recitationBar = nullptr;
    m_play = m_previous = m_next = nullptr;
    m_preparingRing = nullptr;
    m_readerName = m_status = nullptr;
    m_readerBlock = nullptr;
    if (m_state == u"pending") {
        m_body->setBody(zorvaLoadingBody());
    } else if (m_state == u"failed") {
        auto* failed = new QWidget;
        failed->setObjectName(QStringLiteral("qiyamFailed"));
        auto* centre = new QVBoxLayout(failed);
        centre->addStretch(1);
        ZorvaText* text = content_ui::text(t.qiyamOpenFailed(), ZorvaTextRole::BodyLarge);
        text->setAlignment(Qt::AlignHCenter);
        centre->addWidget(text);
        auto* again = new ZorvaButton(ZorvaButton::Kind::Outlined, t.qiyamTryAgain());
        again->setObjectName(QStringLiteral("qiyamRetry"));
        // Queued because retry() replaces the body that holds this very button; the click is
        // finished before that happens.
        connect(again, &QAbstractButton::clicked, this, &QiyamMushafScreen::retry, Qt::QueuedConnection);
        centre->addWidget(again, 0, Qt::AlignHCenter);
        centre->addStretch(1);
        m_body->setBody(failed);
    } else {
        buildReady();
    }
    refreshChrome();
}

// Builds the reading page from members that load() has filled, then adds the view and brings the
// texts and buttons up to date. The view is not made here but in placeView(), which later replaces
// it without rebuilding the bars around it.
void QiyamMushafScreen::buildReady()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* ready = new QWidget;
    auto* column = new QVBoxLayout(ready);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* area = new QiyamReadingArea;
    area->setObjectName(QStringLiteral("qiyamReadingArea"));
    m_readingArea = area;
    auto* back = new ZorvaButton(ZorvaButton::Kind::Tonal, t.qiyamBackToRecited(), QStringLiteral("my_location"), area);
    back->setObjectName(QStringLiteral("qiyamBackToRecited"));
    // Following is switched on again and handed to the running view, which does not have to be
    // replaced for this. refreshChrome then hides the button.
    connect(back, &QAbstractButton::clicked, this, [this] {
        m_following = true;
        refreshView();
        refreshChrome();
    });
    area->overlay = back;
    m_backToRecited = back;
    column->addWidget(area, 1);

    // The speed bar, shown while auto-scroll is on.
    m_speedBar = new QWidget;
    m_speedBar->setObjectName(QStringLiteral("qiyamSpeedBar"));
    m_speedBar->setAutoFillBackground(true);
    auto* speedRow = new QHBoxLayout(m_speedBar);
    speedRow->setContentsMargins(8, 4, 8, 4);
    auto* stop = qiyamAction(QStringLiteral("qiyamStopAutoScroll"), QStringLiteral("stop"), t.qiyamStopAutoScroll());
    stop->setIcon(ZorvaIcons::icon(QStringLiteral("stop"), ZorvaScheme::of(*this).primary, kQiyamIcon));
    connect(stop, &QAbstractButton::clicked, this, &QiyamMushafScreen::toggleAutoScroll);
    speedRow->addWidget(stop);
    speedRow->addWidget(content_ui::text(t.qiyamSpeed(), ZorvaTextRole::LabelLarge));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("qiyamSpeedSlider"));
    m_slider->setRange(1, kQiyamSliderSteps + 1);
    // Set before the connection below, so showing the loaded speed does not count as a change and
    // is not saved again. A speed of 30 times the minimum puts the slider at 30.
    m_slider->setValue(static_cast<int>(std::lround(m_speed / QiyamStore::kMinSpeed)));
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) { setSpeed(v * QiyamStore::kMinSpeed); });
    speedRow->addWidget(m_slider, 3);
    m_paceLabel = content_ui::text(QString(), ZorvaTextRole::LabelSmall);
    m_paceLabel->setObjectName(QStringLiteral("qiyamPace"));
    m_paceLabel->setAlignment(Qt::AlignCenter);
    speedRow->addWidget(m_paceLabel, 1);
    column->addWidget(m_speedBar);

    // Without a recitation service the bar is not built and its pointers stay null, which
    // refreshRecitation tests before it uses them.
    if (m_services.recitation) {
        m_recitationBar = new QWidget;
        m_recitationBar->setObjectName(QStringLiteral("qiyamRecitationBar"));
        m_recitationBar->setAutoFillBackground(true);
        auto* row = new QHBoxLayout(m_recitationBar);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(8);
        m_play = qiyamAction(QStringLiteral("qiyamPlay"), QStringLiteral("play_arrow"), t.qiyamPlay());
        connect(m_play, &QAbstractButton::clicked, this, [this] {
            // One button serves both ways, so the state is read at click time rather than taken
            // from the icon shown.
            if (m_services.recitation && m_services.recitation->playing.get())
                fireAndForget(m_services.recitation->pause(), QStringLiteral("[qiyam] pause"));
            else
                fireAndForget(play(), QStringLiteral("[qiyam] play"));
        });
        row->addWidget(m_play);
        auto* ring = new ZorvaProgressRing(kQiyamRing);
        ring->setAccessibleName(t.qiyamPreparing());
        m_preparingRing = ring;
        row->addWidget(ring);
        // The name and status are one button: it opens the reciter picker.
        auto* blockButton = new ZorvaInkWell(8);
        blockButton->setObjectName(QStringLiteral("qiyamReciterBlock"));
        blockButton->setToolTip(t.qiyamChangeReciter());
        blockButton->setAccessibleDescription(t.qiyamChangeReciter());
        connect(blockButton, &QAbstractButton::clicked, this, [this] {
            mushafcore::showAyahReciters(this, ZorvaScheme::of(*this).dark, content_ui::languageCode());
        });
        m_readerBlock = blockButton;
        auto* block = new QVBoxLayout(blockButton);
        block->setContentsMargins(4, 2, 4, 2);
        block->setSpacing(0);
        m_readerName = new ZorvaText(QString(), tintedTextStyle(ZorvaScheme::of(*this), ZorvaTextRole::TitleSmall, std::nullopt, true));
        m_readerName->setObjectName(QStringLiteral("qiyamReaderName"));
        m_readerName->setMaxLines(1);
        m_status = content_ui::text(QString(), ZorvaTextRole::BodySmall);
        m_status->setObjectName(QStringLiteral("qiyamRecitedLine"));
        m_status->setMaxLines(1);
        // The two texts lie on top of the button; letting the mouse through makes a click on them
        // count as a click on the button.
        m_readerName->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
        block->addWidget(m_readerName);
        block->addWidget(m_status);
        row->addWidget(blockButton, 1);
        // In a right-to-left layout the row is mirrored, so "previous" sits to the right of
        // "next". The icons are swapped so that the arrows point outward, while the names and
        // actions stay the same.
        const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        m_previous = qiyamAction(QStringLiteral("qiyamPrevious"), rtl ? QStringLiteral("skip_next") : QStringLiteral("skip_previous"),
                                 t.qiyamPreviousAyah());
        connect(m_previous, &QAbstractButton::clicked, this,
                [this] { fireAndForget(m_services.recitation->previous(), QStringLiteral("[qiyam] previous")); });
        m_next = qiyamAction(QStringLiteral("qiyamNext"), rtl ? QStringLiteral("skip_previous") : QStringLiteral("skip_next"),
                             t.qiyamNextAyah());
        connect(m_next, &QAbstractButton::clicked, this,
                [this] { fireAndForget(m_services.recitation->next(), QStringLiteral("[qiyam] next")); });
        auto* settings = qiyamAction(QStringLiteral("qiyamListeningSettings"), QStringLiteral("tune"), t.qiyamListeningSettings());
        connect(settings, &QAbstractButton::clicked, this, [this] {
            mushafcore::showQuranAudioSettings(this, ZorvaScheme::of(*this).dark, content_ui::languageCode(), true);
        });
        row->addWidget(m_previous);
        row->addWidget(m_next);
        row->addWidget(settings);
        column->addWidget(m_recitationBar);
    }
    m_body->setBody(ready);
    // The view is added once the page is in the body, and the bar is refreshed last, because its
    // texts are still empty until then.
    placeView();
    refreshRecitation();
}

// Makes a view with just what it needs to open: the place, the size and the colours. Callbacks,
// marks and scrolling follow through refreshView(), which placeView() calls right after.
mushafcore::QuranQiyamView* QiyamMushafScreen::makeView()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    mushafcore::QuranQiyamView::Params params;
    params.startAyah = m_current;
    params.fontSize = m_fontSize;
    params.textColor = scheme.ink;
    params.isDark = scheme.dark;
    auto* view = new mushafcore::QuranQiyamView(mushafcore::QiyamSource::of(*m_services.ctrl), params);
    view->setObjectName(QStringLiteral("qiyamView"));
    view->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    return view;
}

// A new view opens at the current ayah whenever the text size or the generation
// moves; every other change reaches the running view in place.
void QiyamMushafScreen::placeView()
{
    auto* area = static_cast<QiyamReadingArea*>(m_readingArea);
    // No reading area exists while the loading or failed body is shown, so a call made then does
    // nothing.
    if (!area)
        return;
    const std::pair<double, int> identity{m_fontSize, m_generation};
    // The pair tells whether the running view still fits. Going from size 30 and generation 2 to
    // size 32, or to generation 3, makes a new view; a change of speed leaves the pair alone and
    // keeps the old one. Raising the generation is thus the way to force a jump while the size
    // stays the same.
    if (!m_view || m_viewIdentity != identity) {
        if (m_view)
            m_view->deleteLater();
        m_view = makeView();
        m_view->setParent(area);
        area->view = m_view;
        m_viewIdentity = identity;
        // Qt hides a widget when it gets a new parent, so it has to be shown explicitly.
        m_view->show();
        // Placing gives the new view its geometry and lifts the button above it, which no resize
        // event would do at this point.
        area->place();
        emit viewReady();
    }
    refreshView();
}

// Sends the running view a full set of parameters built from the members. Nothing is sent as a
// difference, so a caller has to set the member first, and a parameter left out here would fall
// back to its default on the next refresh.
void QiyamMushafScreen::refreshView()
{
    if (!m_view)
        return;
    QPointer<QiyamMushafScreen> self(this);
    // Wraps a callback so that it runs only while the screen exists; the view is deleted later and
    // could otherwise call into a destroyed screen.
    auto guard = [self](auto call) {
        return [self, call](auto... args) {
            if (self)
                call(*self, args...);
        };
    };
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    mushafcore::QuranQiyamView::Params params;
    params.startAyah = m_current;
    params.fontSize = m_fontSize;
    params.textColor = scheme.ink;
    params.isDark = scheme.dark;
    params.onAyahChanged = guard([](QiyamMushafScreen& s, int ayah) { s.onAyahChanged(ayah); });
    params.autoScroll = m_autoScroll;
    params.scrollSpeed = m_speed;
    params.onReachedEnd = guard([](QiyamMushafScreen& s) { s.onReachedEnd(); });
    params.rakaaMarks = QiyamStore::asMap(m_marks);
    params.onEditRakaa = guard([](QiyamMushafScreen& s, int ayah) {
        fireAndForget(s.editRakaa(ayah), QStringLiteral("[qiyam] rakaa"));
    });
    // With nothing recited this is empty, and the view then gets no recited ayah even if following
    // is still on.
    params.recitingAyah = recitedAyah();
    params.followRecitation = m_following;
    params.onUserScroll = guard([](QiyamMushafScreen& s) { s.onUserScroll(); });
    params.onRecitationOutOfReach = guard([](QiyamMushafScreen& s, int ayah) { s.onOutOfReach(ayah); });
    m_view->setParams(std::move(params));
}

// Empty until the screen is ready and when the page is not known; refreshChrome hides the line in
// that case.
QString QiyamMushafScreen::pageLine() const
{
    const int page = m_services.pageOf ? m_services.pageOf(m_current) : 0;
    if (page < 1 || m_state != u"ready")
        return {};
    return fillIn(AppLocalizations::of().qiyamPageLine(), {{u"n", content_ui::number(page)}});
}

QString QiyamMushafScreen::statusLine() const
{
    return m_status ? m_status->text() : QString();
}

// Brings the toolbar, page line and speed bar in line with the members. It can run in any state:
// the toolbar exists from the constructor on, and the parts of the body are tested for null.
void QiyamMushafScreen::refreshChrome()
{
    m_page->setText(pageLine());
    m_page->setVisible(!m_page->text().isEmpty());
    const bool ready = m_state == u"ready";
    m_indexButton->setEnabled(ready);
    // The start button and the speed bar take turns, since the bar has its own stop button.
    m_autoButton->setVisible(!m_autoScroll);
    m_autoButton->setEnabled(ready);
    // At the smallest or largest size the matching button is disabled, as step() would change
    // nothing there.
    m_smaller->setEnabled(ready && m_fontSize > QiyamStore::kMinFont);
    m_larger->setEnabled(ready && m_fontSize < QiyamStore::kMaxFont);
    if (m_speedBar)
        m_speedBar->setVisible(m_autoScroll);
    if (m_paceLabel)
        m_paceLabel->setText(qiyamPaceLabel(QiyamStore::paceOf(m_speed)));
    if (m_slider) {
        m_slider->setToolTip(qiyamPaceLabel(QiyamStore::paceOf(m_speed)));
        m_slider->setAccessibleName(AppLocalizations::of().qiyamSpeed());
    }
    if (m_backToRecited) {
        // Shown only when there is a recited ayah to go back to and the view has stopped following
        // it. The area is placed again because its layout does not manage the button.
        m_backToRecited->setVisible(recitedAyah().has_value() && !m_following);
        if (auto* area = static_cast<QiyamReadingArea*>(m_readingArea))
            area->place();
    }
}

// Updates the toolbar first and then the recitation bar, so it is enough to call this one when the
// recitation changes. Without a bar it stops after the toolbar.
void QiyamMushafScreen::refreshRecitation()
{
    refreshChrome();
    if (!m_recitationBar || !m_services.recitation)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    mushafcore::QiyamRecitation& r = *m_services.recitation;
    const bool preparing = r.preparing.get();
    const bool playing = r.playing.get();
    // The ring takes the play button's place while the audio is being prepared, and the two steps
    // are disabled for that time.
    m_preparingRing->setVisible(preparing);
    m_play->setVisible(!preparing);
    const QColor ink = ZorvaScheme::of(*this).primary;
    m_play->setIcon(ZorvaIcons::icon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), ink, kQiyamIcon));
    m_play->setToolTip(playing ? t.qiyamPause() : t.qiyamPlay());
    m_play->setAccessibleName(m_play->toolTip());
    m_previous->setEnabled(!preparing);
    m_next->setEnabled(!preparing);
    // The reciter's name as the rest of the program shows it: in English letters in English.
    const QString readerName = mushafcore::ReciterNames::display(r.readerName(), content_ui::languageCode());
    m_readerName->setText(readerName);
    m_readerBlock->setAccessibleName(readerName);
    QString status;
    // Preparing outranks the ayah, so the line says so even when an ayah is already set. The ayah
    // is looked up only in the last case, where there is one.
    const std::optional<int> recited = r.recitingAyah.get();
    if (preparing) {
        status = t.qiyamPreparing();
    } else if (!recited) {
        status = t.qiyamPressPlay();
    } else {
        const bool arabic = content_ui::languageCode() == u"ar";
        const mushafcore::AyahModel ayah = m_services.ctrl->getAyahByUq(*recited);
        // The Arabic name is shown without its vowel marks; other languages get the English name.
        const QString surah = arabic ? ArabicText::stripDiacritics(ayah.surahArabicName) : ayah.surahEnglishName;
        status = fillIn(t.qiyamRecitedLine(), {{u"surah", surah}, {u"n", arabicDigits(ayah.numberInSurah, arabic)}});
    }
    m_status->setText(status);
}

QMenu* QiyamMushafScreen::optionsMenu()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Clearing removes the entries of the last opening, so they do not pile up. The two entries
    // about marks are left out when there are none to stop at or clear.
    m_menu->clear();
    if (!m_marks.empty()) {
        QAction* stop = m_menu->addAction(t.qiyamStopAtRakaa());
        stop->setObjectName(QStringLiteral("qiyamStopAtRakaa"));
        stop->setCheckable(true);
        stop->setChecked(m_stopAtRakaa);
        // Turns the member around instead of reading the entry's check mark, which was set from
        // that same member when the menu was filled.
        connect(stop, &QAction::triggered, this, [this] { setStopAtRakaa(!m_stopAtRakaa); });
        QAction* clear = m_menu->addAction(ZorvaIcons::icon(QStringLiteral("layers_clear"), ZorvaScheme::of(*this).ink, 20),
                                           t.qiyamClearRakaat());
        clear->setObjectName(QStringLiteral("qiyamClearRakaat"));
        connect(clear, &QAction::triggered, this,
                [this] { fireAndForget(clearRakaat(), QStringLiteral("[qiyam] clear rakaat")); });
    }
    QAction* how = m_menu->addAction(ZorvaIcons::icon(QStringLiteral("help"), ZorvaScheme::of(*this).ink, 20),
                                     t.qiyamHowItWorks());
    how->setObjectName(QStringLiteral("qiyamHowItWorks"));
    connect(how, &QAction::triggered, this, [this] { showIntro(false); });
    return m_menu;
}

// Takes the ayah the view reports while scrolling. During a recitation the report is ignored,
// because onRecited sets the place then and the view may be showing another part of the text.
void QiyamMushafScreen::onAyahChanged(int ayah)
{
    if (recitedAyah())
        return;
    m_current = ayah;
    m_pendingPlace = ayah;
    startPlaceTimer();
    refreshChrome();
}

// A running timer is left to finish rather than started again, so steady scrolling cannot put the
// write off for ever. If ayahs 10, 11 and 12 arrive within one delay, there is one write, for 12.
void QiyamMushafScreen::startPlaceTimer()
{
    if (m_placeRunning)
        return;
    m_placeRunning = true;
    fireAndForget(placeTimer(++m_placeSerial), QStringLiteral("[qiyam] place timer"));
}

// A sleep under way is not stopped, so the serial tells a stale one apart. If timer 4 is cancelled
// the serial becomes 5 and the next timer gets 6; when 4 wakes it finds a different serial and
// leaves the place alone.
QCoro::Task<> QiyamMushafScreen::placeTimer(int serial)
{
    QPointer<QiyamMushafScreen> self(this);
    QCoro::Task<> sleeping = m_services.clock->sleep(kPlaceDelay);
    co_await std::move(sleeping);
    if (!self || serial != m_placeSerial || !m_placeRunning)
        co_return;
    m_placeRunning = false;
    flush();
}

// Stops the timer without dropping the pending place. Callers follow it with flush(), which writes
// that place at once.
void QiyamMushafScreen::cancelPlaceTimer()
{
    m_placeRunning = false;
    ++m_placeSerial;
}

// Writes the pending ayah, if there is one. It is taken out before the write starts, so a second
// flush does not write the same ayah again.
void QiyamMushafScreen::flush()
{
    if (!m_pendingPlace)
        return;
    const int ayah = *m_pendingPlace;
    m_pendingPlace.reset();
    keep(m_store->recordAyah(ayah), QStringLiteral("place"));
}

void QiyamMushafScreen::applicationLeft()
{
    cancelPlaceTimer();
    flush();
}

// Runs a save in the background and logs a failure; the value on the screen stays as the reader
// set it. The task and label are parameters of the inner coroutine, so they live in its frame
// after this method has returned, and it uses nothing of the screen.
void QiyamMushafScreen::keep(QCoro::Task<> write, const QString& label)
{
    fireAndForget(
        [](QCoro::Task<> pending, QString what) -> QCoro::Task<> {
            try {
                co_await std::move(pending);
            } catch (...) {
                logLine(QStringLiteral("[qiyam] ") + what + QStringLiteral(" not saved: ") +
                        errorText(std::current_exception()));
            }
        }(std::move(write), label),
        QStringLiteral("[qiyam] ") + label);
}

// Replaces the notice on show instead of queueing behind it. The signal is sent even when there is
// no host to show the text.
void QiyamMushafScreen::say(const QString& text)
{
    if (NoticeHost* host = NoticeHost::of(this)) {
        host->hideCurrentNotice();
        host->showNotice(text);
    }
    emit said(text);
}

// A step that the clamp cancels, such as plus at the largest size, returns early and neither
// rebuilds the view nor saves. Otherwise the new size no longer matches the view's identity, so
// placeView opens a new view at the current ayah.
void QiyamMushafScreen::step(double delta)
{
    const double size = std::clamp(m_fontSize + delta, QiyamStore::kMinFont, QiyamStore::kMaxFont);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    placeView();
    refreshChrome();
    keep(m_store->recordFontSize(size), QStringLiteral("font size"));
}

void QiyamMushafScreen::toggleAutoScroll()
{
    const bool on = !m_autoScroll;
    // Auto-scroll and playback would both move the text, so starting one stops the other; play()
    // does the reverse.
    if (on && m_services.recitation && m_services.recitation->playing.get())
        fireAndForget(m_services.recitation->pause(), QStringLiteral("[qiyam] pause"));
    m_autoScroll = on;
    refreshView();
    refreshChrome();
}

// Clamps first and compares afterwards, so a value beyond the limit is not saved again once the
// limit is reached.
void QiyamMushafScreen::setSpeed(double speed)
{
    const double kept = std::clamp(speed, QiyamStore::kMinSpeed, QiyamStore::kMaxSpeed);
    if (kept == m_speed)
        return;
    m_speed = kept;
    if (m_slider) {
        // Moving the slider would send its signal and come back in here. A speed of 7.4 times the
        // minimum puts it at 7, and the signal would then replace the speed with 7 times the
        // minimum.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(static_cast<int>(std::lround(m_speed / QiyamStore::kMinSpeed)));
    }
    refreshView();
    refreshChrome();
    keep(m_store->recordScrollSpeed(kept), QStringLiteral("speed"));
}

// The view reports the end of the text; switching auto-scroll off here also brings the start
// button back in place of the speed bar.
void QiyamMushafScreen::onReachedEnd()
{
    m_autoScroll = false;
    refreshView();
    refreshChrome();
    say(AppLocalizations::of().qiyamReachedEnd());
}

// Lets the reader pick a surah and opens its beginning. Dismissing the picker, or a pick that
// resolves to no ayah, leaves the place and the pending write untouched.
QCoro::Task<> QiyamMushafScreen::openIndex()
{
    if (m_state != u"ready")
        co_return;
    QPointer<QiyamMushafScreen> self(this);
    const int surah = m_services.ctrl->getAyahByUq(m_current).surahNumber;
    QCoro::Task<std::optional<int>> picking = m_services.pickSurah(this, std::max(1, surah));
    const std::optional<int> picked = co_await std::move(picking);
    if (!picked || !self)
        co_return;
    const int ayah = m_services.ctrl->resolveAyahUq(1, *picked);
    if (ayah <= 0)
        co_return;
    // The pick replaces a scrolled place that is still waiting and is written at once. Cancelling
    // the timer first means the next scroll starts a full delay of its own.
    cancelPlaceTimer();
    m_pendingPlace = ayah;
    flush();
    m_current = ayah;
    // The text size has not changed, so without a new generation placeView would keep the old view
    // where it is.
    ++m_generation;
    placeView();
    refreshChrome();
}

// Starts or continues the recitation from the best known point. Auto-scroll is switched off first
// and following is switched on, so the view moves with the recited ayah.
QCoro::Task<> QiyamMushafScreen::play(std::optional<int> from)
{
    if (!m_services.recitation)
        co_return;
    mushafcore::QiyamRecitation& r = *m_services.recitation;
    if (m_autoScroll) {
        m_autoScroll = false;
        refreshView();
    }
    m_following = true;
    refreshView();
    refreshChrome();
    // The end of the last rak'ah is used up by this start, so a later play does not jump back to
    // it.
    const std::optional<int> ended = m_endedRakaa;
    m_endedRakaa.reset();
    // The first case that fits wins: a given ayah, the ayah after an ended rak'ah, the paused one,
    // then the one on screen. After a rak'ah that ended at 142 playback starts at 143. If it ended
    // at the last ayah there is no next one, so the later cases decide.
    QCoro::Task<> starting = from                                            ? r.start(*from)
                             : ended && *ended < QiyamStore::kLastAyah ? r.start(*ended + 1)
                             : r.pausedAt()                            ? r.resume()
                                                                       : r.start(m_current);
    co_await std::move(starting);
}

void QiyamMushafScreen::onRecited()
{
    const std::optional<int> recited = recitedAyah();
    // When the recitation has no ayah any more, the current ayah stays at the last one recited, so
    // reading goes on from there.
    if (recited) {
        m_current = *recited;
        m_pendingPlace = *recited;
        startPlaceTimer();
        // The end of a rak'ah depends on the ayah being recited, so the stop is worked out again
        // as the recitation moves on.
        armRakaaStop();
    }
    refreshView();
    refreshRecitation();
}

// Scrolling by hand lets go of the recited ayah, and the button to return to it appears. The test
// for following keeps further scroll reports from refreshing again.
void QiyamMushafScreen::onUserScroll()
{
    if (recitedAyah() && m_following) {
        m_following = false;
        refreshView();
        refreshChrome();
    }
}

// The running view cannot get to this ayah, so a new one is opened there by raising the
// generation.
void QiyamMushafScreen::onOutOfReach(int ayah)
{
    m_current = ayah;
    ++m_generation;
    placeView();
    refreshChrome();
}

// Tells the recitation after which ayah to pause. It must be called after a change to the marks,
// the setting or the recited ayah. With the setting off or nothing recited it passes nullopt,
// which replaces a stop set earlier.
void QiyamMushafScreen::armRakaaStop()
{
    if (!m_services.recitation)
        return;
    const std::optional<int> recited = recitedAyah();
    m_services.recitation->setPauseAfter(m_stopAtRakaa && recited ? QiyamStore::rakaaEndFor(m_marks, *recited)
                                                                  : std::nullopt);
}

void QiyamMushafScreen::onRakaaEnd(int ayah)
{
    if (m_closing)
        return;
    // Remembered so that the next play() without an ayah goes on with the one after it.
    m_endedRakaa = ayah;
    say(AppLocalizations::of().qiyamRakaaEnded());
}

// Asks what to do with an ayah's mark and carries it out. The dialog may stay open for long, so
// the screen is tested again before the choice is used.
QCoro::Task<> QiyamMushafScreen::editRakaa(int ayah)
{
    QPointer<QiyamMushafScreen> self(this);
    std::optional<int> existing;
    for (const auto& [at, rakaa] : m_marks)
        if (at == ayah)
            existing = rakaa;
    // An ayah that is already marked offers its own number; a new mark offers the next one worked
    // out from the marks.
    const int proposed = existing.value_or(QiyamStore::nextRakaaFor(m_marks));
    QCoro::Task<std::optional<std::pair<QString, int>>> asking = m_services.editMark(this, existing, proposed);
    const std::optional<std::pair<QString, int>> choice = co_await std::move(asking);
    if (!choice || !self)
        co_return;
    // Playing leaves the marks alone. The ayah is passed on explicitly, so it takes precedence
    // over a paused place or an ended rak'ah.
    if (choice->first == u"play") {
        QCoro::Task<> playing = play(ayah);
        co_await std::move(playing);
        co_return;
    }
    // A choice that is neither "play" nor "remove" is saved as a mark with the number chosen.
    const bool remove = choice->first == u"remove";
    const int number = choice->second;
    QiyamMarks marks;
    try {
        QCoro::Task<QiyamMarks> writing = m_store->setRakaa(ayah, remove ? std::nullopt : std::optional<int>(number));
        marks = co_await std::move(writing);
    } catch (...) {
        logLine(QStringLiteral("[qiyam] rakaa not saved: ") + errorText(std::current_exception()));
        // A failed write ends here, so the marks shown remain the ones from before and no notice
        // claims a change.
        co_return;
    }
    if (!self)
        co_return;
    // The store returns the full set after the write, and that replaces the local one. The stop
    // comes next because it is worked out from the new marks.
    m_marks = std::move(marks);
    armRakaaStop();
    refreshView();
    const AppLocalizations& t = AppLocalizations::of();
    say(remove ? t.qiyamMarkRemoved()
               : fillIn(t.qiyamMarkedAs(), {{u"n", arabicDigits(number, content_ui::languageCode() == u"ar")}}));
}

// Takes effect at once, also for a recitation under way; the save follows in the background.
void QiyamMushafScreen::setStopAtRakaa(bool on)
{
    m_stopAtRakaa = on;
    armRakaaStop();
    keep(m_store->setStopAtRakaa(on), QStringLiteral("stop at rakaa"));
}

// The marks on screen are cleared only after the store has done so, so a failure leaves them
// visible. Arming the stop again then removes a pause that belonged to a cleared mark.
QCoro::Task<> QiyamMushafScreen::clearRakaat()
{
    QPointer<QiyamMushafScreen> self(this);
    try {
        QCoro::Task<> clearing = m_store->clearRakaat();
        co_await std::move(clearing);
    } catch (...) {
        logLine(QStringLiteral("[qiyam] rakaat not cleared: ") + errorText(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    m_marks.clear();
    armRakaaStop();
    refreshView();
    say(AppLocalizations::of().qiyamRakaatCleared());
}

// Shows the explanation, and with markSeen records it as seen once the dialog is closed, however
// it was closed. The menu passes false, as reopening the text there has nothing to record. The
// screen goes in as a QPointer parameter because it may be gone by the time the dialog ends.
void QiyamMushafScreen::showIntro(bool markSeen)
{
    QPointer<QiyamMushafScreen> self(this);
    fireAndForget(
        [](QPointer<QiyamMushafScreen> screen, bool seen) -> QCoro::Task<> {
            if (!screen)
                co_return;
            ZorvaDialogOptions options;
            options.maxWidth = kQiyamIntroWidth;
            ZorvaDialog::Builder builder = [](ZorvaDialog&) -> QWidget* { return qiyamIntroWindow(); };
            QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(screen, builder, options);
            co_await std::move(showing);
            if (seen && screen)
                screen->keep(screen->m_store->markIntroSeen(), QStringLiteral("intro"));
        }(self, markSeen),
        QStringLiteral("[qiyam] intro"));
}

// Opens the screen in the navigator around the given widget and finishes when the navigator's wait
// does. The navigator is looked up first, so without one no screen is created that nobody would
// own.
QCoro::Task<> openQiyamMushaf(QWidget* context, std::optional<int> startAyahUq)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new QiyamMushafScreen(QiyamMushafServices().resolved(), startAyahUq);
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("qiyam"));
    co_await std::move(shown);
}

} // namespace zorva
