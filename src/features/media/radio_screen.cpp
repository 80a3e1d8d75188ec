/*
 * Builds the radio screen's station rows and runs their live streams through a single player. A
 * tap or Space goes to RadioScreen::toggle() and on to RadioController::toggle(), which stops the
 * station or connects the player to its address. Status travels back the other way: the player's
 * change signal is passed on by the controller, and refresh() then asks statusOf() for each row.
 * With no radio server configured, the screen shows a message instead of rows.
 */
#include "features/media/radio_screen.h"

#include "base/async.h"
#include "content/stream/stream_hosts.h"
#include "features/content_status/content_ui.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "features/listening/sleep_timer_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {


QUrl radioStationAddress(RadioStation station)
{
    // Indexed by the enum's value, so the entries must keep the order of RadioStation: kwQuran has
    // value 5 and takes the sixth entry, "kw-quran".
    static const char* const kStations[] = {
        "sa-quran", "sa-general", "sa-tarteel", "sa-tafsir", "sa-morning-adhkar", "kw-quran", "ae-sharjah", "ae-abu-dhabi",
    };
    const QString& server = BroadcastHosts::current().radio;
    if (server.isEmpty())
        return {};
    // The name is joined on with nothing between, so the server text has to end with its own
    // separator.
    return QUrl(server + QString::fromLatin1(kStations[int(station)]));
}

QString radioStationTitle(RadioStation station)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Both parts start from a default and a switch replaces the exceptions: kwQuran keeps the
    // Quran channel and changes the place, saTafsir changes the channel and keeps Saudi. A new
    // station missing from both switches would read as the Saudi Quran channel.
    QString channel = l10n.radioChannelQuran();
    switch (station) {
    case RadioStation::saGeneral: channel = l10n.radioChannelGeneral(); break;
    case RadioStation::saTarteel: channel = l10n.radioChannelTarteel(); break;
    case RadioStation::saTafsir: channel = l10n.radioChannelTafsir(); break;
    case RadioStation::saMorningAdhkar: channel = l10n.radioChannelMorningAdhkar(); break;
    default: break;
    }
    QString place = l10n.radioPlaceSaudi();
    switch (station) {
    case RadioStation::kwQuran: place = l10n.radioPlaceKuwait(); break;
    case RadioStation::aeSharjah: place = l10n.radioPlaceSharjah(); break;
    case RadioStation::aeAbuDhabi: place = l10n.radioPlaceAbuDhabi(); break;
    default: break;
    }
    return channel + QStringLiteral(" | ") + place;
}

// --- controller ---

RadioController::RadioController(QObject* parent)
    : Observable(parent), m_player(std::make_unique<MediaStreamPlayer>())
{
    // Passes the player's changes on as the controller's own, so a screen listens to the
    // controller alone.
    connect(m_player.get(), &Observable::changed, this, &RadioController::notifyChanged);
}

RadioController::~RadioController()
{
    dispose();
}

StreamStatus RadioController::statusOf(RadioStation station) const
{
    // Before the first station is chosen m_current is empty and equals no station, so every row
    // gets idle.
    return m_current == station ? m_player->status() : StreamStatus::idle;
}

QCoro::Task<> RadioController::toggle(RadioStation station)
{
    if (m_disposed)
        co_return;
    // Only a second press on the current station stops it; a press on another one goes on to
    // connect that one on the same player. Stopping leaves m_current set, which lets Space start
    // the same station again.
    if (m_current == station && StreamStatusRow::isActive(m_player->status())) {
        QCoro::Task<> stopping = m_player->stop();
        co_await std::move(stopping);
        co_return;
    }
    const QUrl address = radioStationAddress(station);
    // A build that names no radio server asks nothing of the network.
    if (address.isEmpty())
        co_return;
    // Set and announced before connecting, so that the previous station's row falls back to idle
    // and the statuses that follow land on the new one.
    m_current = station;
    notifyChanged();
    const QList<QUrl> addresses{address};
    QCoro::Task<> connecting = m_player->connect(addresses);
    co_await std::move(connecting);
}

void RadioController::dispose()
{
    if (m_disposed)
        return;
    // Set first, so a repeated call returns at once and a later toggle() does nothing. The signal
    // is cut before the player is disposed, so a change it reports while shutting down is not
    // passed on.
    m_disposed = true;
    disconnect(m_player.get(), nullptr, this, nullptr);
    m_player->dispose();
}

// --- one station ---

RadioStationRow::RadioStationRow(RadioStation station, std::function<void()> onTap, QWidget* parent)
    : StreamStatusRow(parent), m_station(station)
{
    setObjectName(QStringLiteral("radioStation"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kGap);
    m_icon = new ZorvaIconView(QStringLiteral("radio"), kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    // The stretches above and below keep the title centred while the state line is hidden, and the
    // pair centred once it shows.
    lines->addStretch(1);
    m_title = new ZorvaText(radioStationTitle(station));
    m_title->setObjectName(QStringLiteral("radioStationTitle"));
    m_state = new ZorvaText;
    m_state->setObjectName(QStringLiteral("radioStationState"));
    m_state->hide();
    for (QWidget* text : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_state)}) {
        // Lets clicks on the text through to the row, which is itself the button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(text);
    }
    lines->addStretch(1);
    row->addLayout(lines, 1);
    m_button = new ZorvaButton(ZorvaButton::Kind::Tonal, QString(), QStringLiteral("play_arrow"));
    m_button->setObjectName(QStringLiteral("radioStationButton"));
    // Without focus the button cannot take Space for itself, and the key reaches the screen's
    // keyPressEvent().
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    setAccessibleName(radioStationTitle(station));
    // The row and its button share one handler. A click on the button is taken by the button and
    // does not reach the row as well, so one press toggles once.
    connect(this, &QAbstractButton::clicked, this, onTap);
    connect(m_button, &QAbstractButton::clicked, this, onTap);
    // Comes last because restyle() writes to the icon, both texts and the button.
    restyle();
}

void RadioStationRow::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    const QColor tint = accent();
    QString state;
    switch (m_status) {
    case StreamStatus::connecting: state = l10n.liveConnecting(); break;
    case StreamStatus::playing:
    case StreamStatus::paused: state = l10n.radioNowPlaying(); break;
    case StreamStatus::offline: state = l10n.liveOffline(); break;
    case StreamStatus::failed: state = l10n.radioFailed(); break;
    case StreamStatus::idle: break;
    }
    // An error outranks the rest, and only playing shows the equalizer; connecting, paused and
    // idle keep the radio icon.
    m_icon->setName(isError(m_status) ? QStringLiteral("wifi_off")
                    : m_status == StreamStatus::playing ? QStringLiteral("equalizer")
                                                        : QStringLiteral("radio"));
    m_icon->setColor(tint);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleSmall);
    title.weight = 700;
    m_title->setTextStyle(title);
    ZorvaTextStyle second = scheme.text(ZorvaTextRole::BodySmall);
    second.color = isError(m_status) ? tint : scheme.hint;
    m_state->setTextStyle(second);
    m_state->setText(state);
    m_state->setVisible(!state.isEmpty());
    if (StreamStatusRow::isActive(m_status)) {
        m_button->setIconName(QStringLiteral("stop"));
        // Space acts on the current station, and no other row is given an active status, so the
        // key is named only here.
        m_button->setToolTip(l10n.liveStop() + QStringLiteral("  (") + l10n.liveSpaceKey() + QStringLiteral(")"));
    } else if (isError(m_status)) {
        m_button->setIconName(QStringLiteral("refresh"));
        m_button->setToolTip(l10n.mediaFeedTryAgain());
    } else {
        m_button->setIconName(QStringLiteral("play_arrow"));
        m_button->setToolTip(l10n.livePlay());
    }
    // The button has an icon and no text, so the tooltip also serves as its name for screen
    // readers.
    m_button->setAccessibleName(m_button->toolTip());
    update();
}

// --- screen ---

RadioScreen::RadioScreen(QWidget* parent) : QWidget(parent), m_controller(std::make_unique<RadioController>())
{
    setObjectName(QStringLiteral("radioScreen"));
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.radioTitle(), {new SleepTimerButton(std::nullopt, this)}));
    // A missing server leaves all stations without an address, so testing one is enough. Returning
    // here leaves m_rows empty, which is what keyPressEvent() checks.
    if (radioStationAddress(RadioStation::saQuran).isEmpty()) {
        // Nothing here can play, and trying again cannot bring a server the build does not name.
        auto* message = new ZorvaMessage(QStringLiteral("cloud_off"), l10n.radioNoServer());
        message->setObjectName(QStringLiteral("radioNoServer"));
        column->addWidget(message, 1);
        return;
    }
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(24, 24, 24, 24);
    list->setSpacing(8);
    for (RadioStation station : kRadioStations) {
        auto* row = new RadioStationRow(station, [this, station] { toggle(station); });
        row->setFocusPolicy(Qt::NoFocus);
        m_rows.append(row);
        list->addWidget(row);
    }
    list->addSpacing(16);
    list->addWidget(mediaFooterNote(l10n.radioNeedsInternet(), palette()));
    list->addStretch(1);
    column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)), 1);
    // Connected once the rows exist; the direct call then gives them their first status without
    // waiting for a change.
    connect(m_controller.get(), &Observable::changed, this, &RadioScreen::refresh);
    refresh();
}

RadioScreen::~RadioScreen()
{
    // Disconnected first, so that disposing the controller cannot call refresh() on a screen being
    // destroyed.
    disconnect(m_controller.get(), nullptr, this, nullptr);
    // The radio never plays on after its screen closed.
    m_controller->dispose();
}

void RadioScreen::toggle(RadioStation station)
{
    fireAndForget(m_controller->toggle(station), QStringLiteral("[radio] toggle"));
}

void RadioScreen::refresh()
{
    for (RadioStationRow* row : std::as_const(m_rows))
        row->setStatus(m_controller->statusOf(row->station()));
}

void RadioScreen::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is ignored, as holding Space would otherwise start and stop the station over and
    // over. Without rows the key goes on to the base class.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && !m_rows.isEmpty()) {
        // The last chosen station, even after it was stopped; saQuran when none was chosen yet.
        toggle(m_controller->current().value_or(RadioStation::saQuran));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RadioScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The screen itself takes the focus, so Space works without a click first.
    setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> openRadio(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Checked before the screen is made, so nothing is left without an owner when there is no
    // navigator.
    if (!navigator)
        co_return;
    auto* screen = new RadioScreen;
    co_await navigator->pushAndWait(screen, QStringLiteral("radio"));
}

} // namespace zorva
