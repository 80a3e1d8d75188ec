/*
 * Keeps a small card at the bottom of its content widget while a listening session runs, with the
 * title, play/pause and stop, and opens the listening screen on a click. Changes of playback,
 * window size, theme, language, concealment or the number of open listening windows end in
 * refresh(), which follows the current controller, decides whether the card shows, fills it and
 * places it. That number is one count for the whole process, so a change reaches every card. The
 * controller may be absent or replaced, so code asks ctrl() each time and checks for null.
 */
#include "features/listening/floating_listening_player.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/listening/listening_screen.h"
#include "features/listening/listening_status.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "mushafcore/ui/tool_widgets.h"
#include "widgets/quran_face_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kFloatingRadius = 16;
constexpr int kFloatingAvatar = 36;
constexpr int kFloatingIcon = 24;

// A static inside the function is built on first use, so the count exists whether a card or a
// listening window asks for it first.
ObservableValue<int>& openListeningWindows()
{
    static ObservableValue<int> count{0};
    return count;
}

} // namespace

// The result can be zero or negative in a very narrow window: a width of exactly 2 * kInset gives
// 0. shown() then refuses the card, so the value needs no clamp here.
int FloatingCardRules::cardWidth(int windowWidth)
{
    return std::min(windowWidth - 2 * kInset, kMaxWidth);
}

// Keeps the decision free of widgets: the caller passes in plain values. One open listening window
// is enough to hide the card.
bool FloatingCardRules::shown(bool listeningSession, int listeningWindows, bool concealed, int cardWidth)
{
    return listeningSession && listeningWindows == 0 && !concealed && cardWidth > 0;
}

// Returns the count from before the call, so 0 means this is the first listening window. Setting
// the value notifies the cards, which then hide.
int FloatingListeningPlayer::listeningWindowOpened()
{
    const int before = openListeningWindows().value();
    openListeningWindows().setValue(before + 1);
    return before;
}

// Returns the count from before the call, so 1 means the last window has closed and the cards may
// return. Each close must match one open, because shown() tests for exactly 0.
int FloatingListeningPlayer::listeningWindowClosed()
{
    const int before = openListeningWindows().value();
    openListeningWindows().setValue(before - 1);
    return before;
}

const ObservableValue<int>& FloatingListeningPlayer::listeningWindows()
{
    return openListeningWindows();
}

// The content widget is the parent, the area the card is placed in and the object whose events it
// filters. As a child of it, the card is deleted along with it.
FloatingListeningPlayer::FloatingListeningPlayer(Services services, QWidget* content)
    : QWidget(content), m_services(std::move(services)), m_content(content)
{
    setObjectName(QStringLiteral("floatingListeningPlayer"));
    setAccessibleName(AppLocalizations::of().listenOpenCard());
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = content_ui::text(QString(), ZorvaTextRole::TitleSmall, std::nullopt, this);
    m_title->setObjectName(QStringLiteral("floatingTitle"));
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_second = content_ui::text(QString(), ZorvaTextRole::BodySmall, std::nullopt, this);
    m_second->setObjectName(QStringLiteral("floatingSecondLine"));
    m_second->setMaxLines(2);
    m_second->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(m_title);
    texts->addWidget(m_second);
    row->addLayout(texts, 1);
    m_playPause = new QToolButton(this);
    m_playPause->setObjectName(QStringLiteral("floatingPlayPause"));
    m_playPause->setIconSize(QSize(kFloatingIcon, kFloatingIcon));
    m_playPause->setAutoRaise(true);
    // Whether to pause or resume is decided from the state at the time of the click, not from the
    // icon shown.
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        mushafcore::AudioCtrl* audio = ctrl();
        if (!audio)
            return;
        if (audio->state().playing.get())
            fireAndForget(audio->pausePlayer(), QStringLiteral("floating pause"));
        else
            fireAndForget(audio->resumeSurah(), QStringLiteral("floating resume"));
    });
    row->addWidget(m_playPause, 0, Qt::AlignVCenter);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("floatingClose"));
    m_close->setIconSize(QSize(20, 20));
    m_close->setAutoRaise(true);
    // Closing ends the session itself. The card is not merely hidden, since the next refresh()
    // would bring it back while the session ran.
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (mushafcore::AudioCtrl* audio = ctrl())
            fireAndForget(audio->stopListening(), QStringLiteral("floating stop"));
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);

    // The card gets no resize event when its parent changes size, so it watches the parent's
    // events instead.
    content->installEventFilter(this);
    // The app's notices rise above the card instead of sliding under it.
    NoticeBar::keepClear(this);
    connect(&openListeningWindows(), &Observable::changed, this, &FloatingListeningPlayer::refresh);
    if (m_services.concealed)
        connect(m_services.concealed, &Observable::changed, this, &FloatingListeningPlayer::onConcealed);
    // Without an explicit hide(), a child widget becomes visible together with its parent. Hidden
    // first, the card appears only once refresh() finds a session to show.
    hide();
    attach();
    refresh();
}

FloatingListeningPlayer::~FloatingListeningPlayer()
{
    if (m_status)
        m_status->dispose();
}

// A controller function given through the services wins over the process-wide instance. Either way
// the result can be null, which the callers check.
mushafcore::AudioCtrl* FloatingListeningPlayer::ctrl() const
{
    return m_services.controller ? m_services.controller() : mushafcore::AudioCtrl::instance();
}

// The controller is made by the reader's start-up and can be replaced; the card
// follows whichever one is current when it looks.
void FloatingListeningPlayer::attach()
{
    mushafcore::AudioCtrl* audio = ctrl();
    // refresh() calls this every time, so it returns early when nothing has changed: either the
    // same controller is already watched, or there was none before and there still is none.
    if (audio == m_ctrl && (audio == nullptr || m_status))
        return;
    // The watch on the old player is cut by hand, because that player may live on after the change
    // and would keep refreshing the card.
    for (const QMetaObject::Connection& watch : std::as_const(m_playerWatch))
        disconnect(watch);
    m_playerWatch.clear();
    if (m_status)
        m_status->dispose();
    m_status.reset();
    m_ctrl = audio;
    if (!audio)
        return;
    // The status is built over the state of one controller, so a change of controller needs a new
    // one.
    m_status = std::make_unique<ListeningStatus>(audio->state());
    connect(m_status.get(), &Observable::changed, this, &FloatingListeningPlayer::refresh);
    m_playerWatch.append(connect(&audio->player(), &mushafcore::MediaBackend::processingStateChanged, this,
                                 &FloatingListeningPlayer::refresh));
}

void FloatingListeningPlayer::onConcealed()
{
    // Coming out of concealment only redraws the card; a session that was stopped is not started
    // again.
    if (!m_services.concealed || !m_services.concealed->value()) {
        refresh();
        return;
    }
    // A concealed application never keeps a whole-surah session running.
    if (mushafcore::AudioCtrl* audio = ctrl(); audio && audio->state().surahMode)
        fireAndForget(audio->stopListening(), QStringLiteral("floating conceal"));
    // stopListening() is not awaited. This call hides the card at once, since concealment alone
    // makes shown() false.
    refresh();
}

QString FloatingListeningPlayer::titleText() const
{
    return m_title->text();
}

QString FloatingListeningPlayer::secondLineText() const
{
    // isVisibleTo tells whether the line would show if the card did, so a hidden card still
    // reports its text. The cast is needed because the function takes a non-const widget.
    return m_second->isVisibleTo(const_cast<FloatingListeningPlayer*>(this)) ? m_second->text() : QString();
}

void FloatingListeningPlayer::refresh()
{
    attach();
    mushafcore::AudioCtrl* audio = ctrl();
    // Without a content widget the width is 0, which hides the card through the same rule as a
    // window that is too narrow.
    const int width = m_content ? FloatingCardRules::cardWidth(m_content->width()) : 0;
    const bool concealed = m_services.concealed && m_services.concealed->value();
    const bool visible = audio && FloatingCardRules::shown(audio->hasListeningSession(), openListeningWindows().value(),
                                                        concealed, width);
    if (!visible) {
        hide();
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = content_ui::english();
    const QString language = content_ui::languageCode();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const mushafcore::SurahState& state = audio->state();

    const QList<mushafcore::ReaderInfo> readers = mushafcore::ReadersConstants::activeSurah();
    const int readerIndex = state.surahReaderIndex.get();
    // An index outside the list gives an empty name instead of a read past its end.
    const QString readerName = readerIndex >= 0 && readerIndex < readers.size() ? readers.at(readerIndex).name : QString();
    const QString readerDisplay = mushafcore::ReciterNames::display(readerName, language);
    // Stays null when no record has the number being listened to; the title then shows the reciter
    // instead.
    const mushafcore::SurahNamesModel* surah = nullptr;
    for (const mushafcore::SurahNamesModel& record : mushafcore::QuranCtrl::instance().surahNames.get())
        if (record.number == audio->listeningSurahNumber()) {
            surah = &record;
            break;
        }

    // The avatar is made again only for another reciter or after changeEvent() has cleared it, not
    // on every refresh. It goes in at index 0, ahead of the texts.
    if (m_avatarName != readerName || !m_avatar) {
        if (m_avatar)
            m_avatar->deleteLater();
        m_avatarName = readerName;
        m_avatar = new mushafcore::ReciterAvatar(readerName, scheme.primary, kFloatingAvatar, this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_avatar, 0, Qt::AlignVCenter);
    }
    ZorvaTextStyle titleStyle = m_title->textStyle();
    titleStyle.weight = 700;
    // Three cases: a surah in Arabic shows its Arabic name in the Quran face, a surah in English
    // shows its English name, and without a surah the reciter's name is shown.
    if (surah && !english) {
        m_title->setTextStyle(inQuranFace(titleStyle));
        m_title->setText(surah->name);
    } else {
        // The style is taken from the label as it stands, so it may still carry the Quran face
        // from an earlier refresh. Family and leading are put back to their normal values, or a
        // switch from Arabic to English would keep the old face.
        titleStyle.family.clear();
        titleStyle.evenLeading = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall).evenLeading;
        m_title->setTextStyle(titleStyle);
        m_title->setText(surah ? surah->englishName : readerDisplay);
    }

    const mushafcore::SurahStreamHealth health = state.surahStreamHealth.get();
    ZorvaTextStyle secondStyle = m_second->textStyle();
    QString second;
    // Trouble with the stream takes the place of the reciter's name. With a healthy stream and no
    // surah the line stays empty, because the title already names the reciter.
    switch (health) {
    case mushafcore::SurahStreamHealth::lost:
        second = l10n.listenStreamLost();
        secondStyle.color = scheme.error;
        break;
    case mushafcore::SurahStreamHealth::reconnecting:
        second = l10n.listenStreamReconnecting();
        secondStyle.color = scheme.hint;
        break;
    case mushafcore::SurahStreamHealth::ok:
        if (surah)
            second = readerDisplay;
        secondStyle.color = scheme.hint;
        break;
    }
    m_second->setTextStyle(secondStyle);
    m_second->setText(second);
    // A hidden line takes no room in the layout. This has to happen before place(), which derives
    // the card's height from the size hint.
    m_second->setVisible(!second.isEmpty());

    const bool playing = state.playing.get();
    // The icon shows what a click will do, not the present state: "pause" while playing. It is
    // drawn again each time because its colour comes from the current scheme.
    m_playPause->setIcon(ZorvaIcons::icon(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"),
                                          scheme.onPrimary, kFloatingIcon));
    m_playPause->setAccessibleName(playing ? l10n.listenPause() : l10n.listenPlay());
    m_playPause->setToolTip(m_playPause->accessibleName());
    m_playPause->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 18px; padding: 6px; }")
                                   .arg(scheme.primary.name()));
    m_close->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20));
    m_close->setAccessibleName(l10n.listenStop());
    m_close->setToolTip(l10n.listenStop());
    // Placing comes after the texts are set, since their lines decide the height. raise() then
    // puts the card above its siblings.
    place();
    show();
    raise();
}

void FloatingListeningPlayer::place()
{
    if (!m_content)
        return;
    const int width = FloatingCardRules::cardWidth(m_content->width());
    const int height = std::max(64, sizeHint().height());
    const QRect leftToRight(FloatingCardRules::kInset, m_content->height() - FloatingCardRules::kInset - height, width,
                            height);
    // The reading-start side: left in left-to-right layouts, right in right-to-left ones.
    setGeometry(QStyle::visualRect(m_content->layoutDirection(), m_content->rect(), leftToRight));
}

bool FloatingListeningPlayer::eventFilter(QObject* watched, QEvent* event)
{
    // The width, the place and even whether the card fits depend on the content's size and
    // direction, so the whole refresh() runs rather than place() alone.
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        refresh();
    // A new child is stacked above the older ones and would cover the card, so the card is raised
    // again. Passing the event on below leaves the content's own handling as it was.
    if (watched == m_content && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

void FloatingListeningPlayer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Change events can arrive while the constructor is still running. m_close is the last widget
    // it makes, so once that is set the labels and buttons that refresh() touches exist.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && m_close) {
        // The avatar and the icons carry the old palette's colours until they are made again.
        // Later: the palette may be changing under a walk over every widget.
        if (m_avatar)
            m_avatar->deleteLater();
        // With the pointer cleared, refresh() builds a new avatar although the reciter is the
        // same.
        m_avatar = nullptr;
        setAccessibleName(AppLocalizations::of().listenOpenCard());
        refresh();
    }
}

void FloatingListeningPlayer::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
    // A soft shadow stands in for the raised surface's elevation.
    for (int i = 3; i >= 1; --i) {
        // The three faint fills are shifted down by 3, 2 and 1 pixels and overlap, so the shadow
        // is darkest next to the card and fades downwards.
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, i), kFloatingRadius, kFloatingRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, 18));
    }
    QPainterPath path;
    path.addRoundedRect(card, kFloatingRadius, kFloatingRadius);
    painter.fillPath(path, scheme.surface);
    painter.setPen(QPen(scheme.divider, 1));
    painter.drawPath(path);
}

void FloatingListeningPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    // The release goes to the widget that was pressed even when the pointer has left it. The test
    // of the position lets a user drag off the card to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

// Does nothing without a navigator or a controller. The current reciter index goes along to the
// listening screen.
void FloatingListeningPlayer::open()
{
    ZorvaNavigator* navigator = m_services.navigator ? m_services.navigator() : nullptr;
    mushafcore::AudioCtrl* audio = ctrl();
    if (!navigator || !audio)
        return;
    fireAndForget(openListeningScreen(navigator, int(audio->state().surahReaderIndex.get())),
                  QStringLiteral("floating open"));
}

} // namespace zorva
