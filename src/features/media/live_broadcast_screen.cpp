/*
 * Plays a channel's live stream in a 16:9 stage and offers the channel's browser page when there
 * is no server or the stream fails. Button, Space key, channel selector and notice buttons lead to
 * connectChannel or to the player's stop, and the player's changed signal then brings control back
 * to refresh. The player holds the status, while the screen adds only the current channel. From
 * these two, refresh updates the labels, swaps the video widget and rebuilds the notice, and it
 * ends with place, which positions the stage's children by hand because no layout manages them.
 */
#include "features/media/live_broadcast_screen.h"

#include "base/async.h"
#include "content/stream/stream_hosts.h"
#include "features/content_status/content_ui.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "features/listening/sleep_timer_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// The channels' live pages, for watching in the browser when the stream cannot play here.
const char* const kYoutubePages[] = {
    "https://www.youtube.com/results?search_query=Makkah+live",
    "https://www.youtube.com/results?search_query=Madinah+live",
};

// The black stage of the picture, its corners rounded.
class LivePictureArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Painting without a pen leaves no outline around the rounded stage.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(rect()), live::kPictureRadius, live::kPictureRadius);
    }
};

// The red "LIVE" box.
class LiveBadgeBox : public QWidget {
public:
    explicit LiveBadgeBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("liveBadge"));
        // Clicks on the badge pass through to what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return AppLocalizations::of().liveBadge(); }
    QFont badgeFont() const
    {
        ZorvaTextStyle style = ZorvaScheme(palette()).text(ZorvaTextRole::LabelSmall);
        style.weight = 800;
        return style.font();
    }
    QSize sizeHint() const override
    {
        // Measures with the same font that paintEvent draws with, so the text fits the box. The
        // badge is in no layout: place reads this size and applies it.
        const QFontMetrics metrics(badgeFont());
        return {metrics.horizontalAdvance(text()) + 2 * video_card::kBadgePadH,
                metrics.height() + 2 * video_card::kBadgePadV};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(video_card::kLiveRed);
        painter.drawRoundedRect(QRectF(rect()), video_card::kBadgeRadius, video_card::kBadgeRadius);
        painter.setPen(Qt::white);
        painter.setFont(badgeFont());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// Builds the addresses from the host settings on each call. An empty playlist list is the sign,
// read by hasServer and connectChannel, that there is no broadcast server.
LiveChannelAddresses liveChannelAddresses(LiveChannel channel)
{
    const bool makkah = channel == LiveChannel::makkah;
    const QString name = makkah ? QStringLiteral("makkah") : QStringLiteral("madinah");
    LiveChannelAddresses addresses;
    // Set before the early return below, so the browser page is available even without a server.
    // The index follows the order of kYoutubePages.
    addresses.youtubePage = QUrl(QString::fromLatin1(kYoutubePages[makkah ? 0 : 1]));
    const BroadcastHosts& hosts = BroadcastHosts::current();
    if (hosts.live.isEmpty())
        return addresses;
    // The paths are appended without a separator, so the configured base has to end with a slash.
    addresses.broadcasterPlayer = QUrl(hosts.live + QStringLiteral("player/") + name);
    const QString playlist = QStringLiteral("hls/") + name + QStringLiteral("/index.m3u8");
    addresses.playlists.append(QUrl(hosts.live + playlist));
    // The backup follows the main server in the list and is reached only when a main server is
    // named.
    if (!hosts.liveBackup.isEmpty())
        addresses.playlists.append(QUrl(hosts.liveBackup + playlist));
    return addresses;
}

QString liveChannelTitle(LiveChannel channel)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return channel == LiveChannel::makkah ? l10n.liveMakkahTitle() : l10n.liveMadinahTitle();
}

QString liveChannelSubtitle(LiveChannel channel)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return channel == LiveChannel::makkah ? l10n.liveMakkahSubtitle() : l10n.liveMadinahSubtitle();
}

double liveContentWidth(double width, double height)
{
    // The height left for the picture sets its greatest width: a height of 618 leaves 450, which
    // allows 800. At a width of 1000 the insets leave 952, so the result is 800. The inner max
    // keeps the upper bound from going negative, which std::clamp needs because its lower bound is
    // 0.
    const double fitting = std::max(0.0, height - live::kControlsHeight) * 16.0 / 9.0;
    return std::clamp(width - 2.0 * live::kInset, 0.0, fitting);
}

LiveBroadcastScreen::LiveBroadcastScreen(LiveChannel channel, QWidget* parent)
    : QWidget(parent), m_channel(channel)
{
    setObjectName(QStringLiteral("liveBroadcastScreen"));
    // The page itself takes the keyboard focus, and its buttons and selector refuse it. Space
    // therefore reaches keyPressEvent instead of pressing whichever control was used last.
    setFocusPolicy(Qt::StrongFocus);
    StreamPlayerOptions options;
    options.withVideo = true;
    m_player = std::make_unique<MediaStreamPlayer>(std::move(options));
    const AppLocalizations& l10n = AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.liveTitle(), {new SleepTimerButton(std::nullopt, this)}));

    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(live::kInset, live::kInset, live::kInset, live::kInset);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("liveContent"));
    holderColumn->addWidget(m_content, 0, Qt::AlignHCenter | Qt::AlignTop);
    holderColumn->addStretch(1);
    m_scroll = new ZorvaScrollArea(holder);
    column->addWidget(m_scroll, 1);

    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(live::kGap);
    m_picture = new LivePictureArea;
    m_picture->setObjectName(QStringLiteral("livePicture"));
    // A child of the picture but outside any layout, so that it can lie over the video.
    m_badge = new LiveBadgeBox(m_picture);
    content->addWidget(m_picture);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(live::kGap);
    m_toggle = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QStringLiteral("play_arrow"));
    m_toggle->setObjectName(QStringLiteral("liveToggle"));
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QAbstractButton::clicked, this, &LiveBroadcastScreen::toggle);
    controls->addWidget(m_toggle, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    const ZorvaScheme scheme(palette());
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
    title.weight = 700;
    m_title = new ZorvaText(QString(), title);
    m_title->setObjectName(QStringLiteral("liveChannelTitle"));
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodySmall);
    hint.color = scheme.hint;
    m_subtitle = new ZorvaText(QString(), hint);
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    controls->addLayout(lines, 1);
    content->addLayout(controls);

    QStringList labels;
    // Selector positions serve as channel numbers in both directions: int(m_channel) selects a
    // segment, and a chosen index reads kLiveChannels. The array must keep the order of the enum's
    // values.
    for (LiveChannel each : kLiveChannels)
        labels.append(liveChannelSubtitle(each));
    m_selector = new ZorvaSegmented(labels, int(m_channel));
    m_selector->setObjectName(QStringLiteral("liveChannels"));
    m_selector->setCheckMark(false);
    m_selector->setFocusPolicy(Qt::NoFocus);
    connect(m_selector, &ZorvaSegmented::chosen, this, [this](int index) { choose(kLiveChannels[index]); });
    content->addWidget(m_selector);

    // Runs only after the widgets exist, since refresh touches nearly all of them. Listening
    // before connecting lets the page follow the connection's first status change.
    connect(m_player.get(), &Observable::changed, this, &LiveBroadcastScreen::refresh);
    refresh();
    // The broadcast starts without a press.
    connectChannel();
}

LiveBroadcastScreen::~LiveBroadcastScreen()
{
    // Comes first so that a status change during disposal cannot call refresh on a page being torn
    // down.
    disconnect(m_player.get(), nullptr, this, nullptr);
    // The video output belongs to the player's engine, not to this page.
    if (m_video)
        m_video->setParent(nullptr);
    m_player->dispose();
}

bool LiveBroadcastScreen::hasServer() const { return !liveChannelAddresses(m_channel).playlists.isEmpty(); }

// Paused counts as active, so toggle stops a paused stream instead of connecting again. Offline
// and failed do not count, so there the same button retries.
bool LiveBroadcastScreen::active() const
{
    const StreamStatus status = m_player->status();
    return status == StreamStatus::connecting || status == StreamStatus::playing || status == StreamStatus::paused;
}

void LiveBroadcastScreen::connectChannel()
{
    const LiveChannelAddresses addresses = liveChannelAddresses(m_channel);
    // A build that names no broadcast server asks nothing of the network.
    if (addresses.playlists.isEmpty())
        return;
    fireAndForget(m_player->connect(addresses.playlists, addresses.broadcasterPlayer), QStringLiteral("[live] connect"));
}

void LiveBroadcastScreen::toggle()
{
    if (active())
        fireAndForget(m_player->stop(), QStringLiteral("[live] stop"));
    else
        connectChannel();
}

// Choosing the current channel does nothing while its stream is active, but starts it again when
// it is stopped or has failed.
void LiveBroadcastScreen::choose(LiveChannel channel)
{
    if (channel == m_channel && active())
        return;
    m_channel = channel;
    // Shows the new channel's names right away. Without a server connectChannel returns early, and
    // no status change would follow to update them.
    refresh();
    connectChannel();
}

void LiveBroadcastScreen::openYoutube()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    fireAndForget(BrowserLink::open(this, liveChannelAddresses(m_channel).youtubePage.toString(), l10n.mediaBrowserFailed(),
                                    l10n.liveOpenFailedTitle()),
                  QStringLiteral("[live] youtube"));
}

void LiveBroadcastScreen::keyPressEvent(QKeyEvent* event)
{
    // Ignoring auto-repeat keeps a held Space key from starting and stopping the stream over and
    // over.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        toggle();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LiveBroadcastScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Brings the focus to the page each time it is shown, so Space works without a click first.
    setFocus(Qt::OtherFocusReason);
    place();
}

void LiveBroadcastScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

QString LiveBroadcastScreen::noticeText() const
{
    // Tests isHidden and not isVisible, so the text can be read even while the page itself is not
    // on screen.
    if (!m_notice || m_notice->isHidden())
        return {};
    auto* text = m_notice->findChild<ZorvaText*>(QStringLiteral("liveNoticeText"));
    return text ? text->text() : QString();
}

// Can be called at any time after construction: refresh calls it when the notice or video may have
// changed, and the show and resize events when the space may have.
void LiveBroadcastScreen::place()
{
    const QSize available = m_scroll->size();
    // Rounds down so the picture does not exceed the computed width. The height follows from the
    // whole number: a width of 800 gives 450.
    const int w = int(std::floor(liveContentWidth(available.width(), available.height())));
    m_content->setFixedWidth(w);
    m_picture->setFixedSize(w, int(std::lround(w * 9.0 / 16.0)));
    const QSize badge = m_badge->sizeHint();
    // Mirrors the corner for right-to-left layouts: the badge sits at the top left in English and
    // at the top right in Arabic.
    m_badge->setGeometry(QStyle::visualRect(layoutDirection(), m_picture->rect(),
                                            QRect(QPoint(live::kBadgeEdge, live::kBadgeEdge), badge)));
    if (m_notice)
        m_notice->setGeometry(m_picture->rect());
    if (m_video) {
        m_video->setGeometry(m_picture->rect());
        // The picture keeps the stage's rounded corners.
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(m_picture->rect()), live::kPictureRadius, live::kPictureRadius);
        // The video is a separate widget that would cover the stage's painted corners, so it is
        // clipped to the same rounded shape.
        m_video->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
    // The notice and the video fill the whole stage, and one added later lies on top, so the badge
    // is lifted above them again.
    m_badge->raise();
}

// Brings the whole page in line with the player's status and the current channel. It may run
// repeatedly with nothing changed, at the cost of a rebuilt notice.
void LiveBroadcastScreen::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const StreamStatus status = m_player->status();
    const bool on = active();
    m_toggle->setIconName(on ? QStringLiteral("stop") : QStringLiteral("play_arrow"));
    m_toggle->setToolTip((on ? l10n.liveStop() : l10n.livePlay()) + QStringLiteral("  (") + l10n.liveSpaceKey() +
                         QStringLiteral(")"));
    m_toggle->setAccessibleName(on ? l10n.liveStop() : l10n.livePlay());
    // Only the button is disabled here. Space still calls toggle, where connectChannel returns
    // without doing anything if there is no server.
    m_toggle->setEnabled(hasServer());
    m_title->setText(liveChannelTitle(m_channel));
    m_subtitle->setText(liveChannelSubtitle(m_channel));
    m_selector->setSelected(int(m_channel));

    if (m_notice) {
        m_notice->hide();
        // Deletion waits for the event loop, because a press on one of the notice's own buttons
        // can lead back here while its click is still being handled.
        m_notice->deleteLater();
        m_notice = nullptr;
    }
    const bool showing = status == StreamStatus::playing || status == StreamStatus::paused;
    m_badge->setVisible(showing);
    // The player is asked for its video only while there is a picture to show. Null also drops the
    // widget used before.
    QWidget* video = showing ? m_player->video() : nullptr;
    // m_video is a QPointer, so it reads as null if the player has already deleted the widget. A
    // widget that is still alive is detached, not deleted, because the player's engine owns it.
    if (m_video && m_video != video) {
        m_video->hide();
        m_video->setParent(nullptr);
    }
    m_video = video;
    if (video) {
        video->setParent(m_picture);
        video->setAccessibleName(l10n.liveLabelPrefix() + liveChannelTitle(m_channel));
        // Qt hides a widget when it gets a new parent, so it has to be shown again.
        video->show();
    }
    if (!showing) {
        // Each status only fills in icon, text and buttons, and the shared code below the switch
        // turns them into widgets.
        struct Button {
            ZorvaButton::Kind kind;
            QString text;
            QString icon;
            std::function<void()> action;
        };
        QString icon;
        QString text;
        QList<Button> buttons;
        // Reads m_channel when pressed, so it connects whichever channel is current by then.
        const auto retry = [this] { connectChannel(); };
        switch (status) {
        case StreamStatus::connecting:
            text = l10n.liveConnecting();
            break;
        case StreamStatus::offline:
            icon = QStringLiteral("wifi_off");
            text = l10n.liveOffline();
            buttons.append({ZorvaButton::Kind::Tonal, l10n.mediaFeedTryAgain(), QString(), retry});
            break;
        case StreamStatus::failed:
            icon = QStringLiteral("live_tv");
            text = l10n.liveFailed();
            buttons.append({ZorvaButton::Kind::Tonal, l10n.mediaFeedTryAgain(), QString(), retry});
            buttons.append({ZorvaButton::Kind::Filled, l10n.liveWatchOnYoutube(), QStringLiteral("open_in_new"),
                            [this] { openYoutube(); }});
            break;
        // Takes in the statuses not named above, such as idle before the first connection. Without
        // a server the page rests here, because connectChannel leaves the player untouched.
        default:
            if (!hasServer()) {
                // No retry: trying again cannot bring a server the build does not name.
                icon = QStringLiteral("cloud_off");
                text = l10n.liveNoServer();
                buttons.append({ZorvaButton::Kind::Filled, l10n.liveWatchOnYoutube(), QStringLiteral("open_in_new"),
                                [this] { openYoutube(); }});
                break;
            }
            icon = QStringLiteral("live_tv");
            text = liveChannelTitle(m_channel);
            buttons.append({ZorvaButton::Kind::Filled, l10n.livePlay(), QStringLiteral("play_arrow"), retry});
            break;
        }
        auto* notice = new QWidget(m_picture);
        notice->setObjectName(QStringLiteral("liveNotice"));
        auto* column = new QVBoxLayout(notice);
        column->setContentsMargins(live::kInset, live::kInset, live::kInset, live::kInset);
        column->setSpacing(live::kNoticeGap);
        column->addStretch(1);
        // An empty icon means connecting, the one case above that sets none, and a spinner takes
        // its place.
        if (icon.isEmpty()) {
            auto* spinner = new ZorvaProgressRing(live::kNoticeIcon);
            spinner->setObjectName(QStringLiteral("liveSpinner"));
            QPalette white = spinner->palette();
            // White is set by hand because the stage is black whatever the theme's palette says.
            white.setColor(QPalette::Highlight, Qt::white);
            white.setColor(QPalette::WindowText, Qt::white);
            spinner->setPalette(white);
            column->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* view = new ZorvaIconView(icon, live::kNoticeIcon);
            view->setObjectName(QStringLiteral("liveNoticeIcon"));
            view->setColor(Qt::white);
            column->addWidget(view, 0, Qt::AlignHCenter);
        }
        ZorvaTextStyle style = ZorvaScheme(palette()).text(ZorvaTextRole::BodyLarge);
        style.color = Qt::white;
        style.height = 1.6;
        auto* label = new ZorvaText(text, style);
        label->setObjectName(QStringLiteral("liveNoticeText"));
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        if (!buttons.isEmpty()) {
            auto* row = new QHBoxLayout;
            row->setSpacing(live::kButtonGap);
            row->addStretch(1);
            for (const Button& button : std::as_const(buttons)) {
                auto* widget = new ZorvaButton(button.kind, button.text, button.icon);
                widget->setFocusPolicy(Qt::NoFocus);
                // Each button carries its own action, and the page as context ends the connection
                // if the page goes first.
                connect(widget, &QAbstractButton::clicked, this, button.action);
                row->addWidget(widget);
            }
            row->addStretch(1);
            column->addLayout(row);
        }
        column->addStretch(1);
        m_notice = notice;
        notice->show();
    }
    // The new notice and video have no position until this call gives them the stage's rectangle
    // and puts the badge back on top.
    place();
}

// Without a navigator no screen is created, and so no stream starts. Creating the screen already
// begins the connection, before the navigator shows it.
QCoro::Task<> openLiveBroadcast(QWidget* context, LiveChannel channel)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LiveBroadcastScreen(channel);
    co_await navigator->pushAndWait(screen, QStringLiteral("live-broadcast"));
}

} // namespace zorva
