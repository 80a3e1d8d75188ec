/*
 * Lists recorded readings from a feed and plays one at a time, with a bar for the one playing or
 * paused. The feed's items are parsed by Reading::fromJson(), sorted, and made into rows by
 * buildList(), which the feed view calls through a callback. A tap on a row, the bar's button and
 * Space all end in ReadingsScreen::toggle(), which pauses, resumes, stops or connects the shared
 * player. The player's change signal then runs refresh(), which sets the rows' statuses and shows
 * or hides the bar.
 */
#include "features/media/readings_screen.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/listening/audio_seek_bar.h"
#include "features/media/feed_state_view.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

// A recording: a prayer alert or the sleep timer pauses it, to go on from there.
StreamPlayerOptions readingsPlayerOptions()
{
    StreamPlayerOptions options;
    options.resumable = true;
    return options;
}

} // namespace

std::optional<Reading> Reading::fromJson(const Json& item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> id = feed::text(item, "id");
    const std::optional<QString> title = feed::text(item, "title");
    const std::optional<QUrl> audio = feed::https(item, "audioUrl");
    // Id, title and an https audio address are required; an item lacking one gives no reading. The
    // reciter and the fallback may be missing.
    if (!id || !title || !audio)
        return std::nullopt;
    Reading reading;
    reading.id = *id;
    reading.order = feed::integer(item, "order");
    reading.title = *title;
    reading.reciter = feed::text(item, "reciter");
    reading.sources.append(*audio);
    // Appended after the main address, so sources holds one or two entries with the main one
    // first. An unusable fallback is left out and the reading is kept.
    if (const std::optional<QUrl> fallback = feed::https(item, "fallbackUrl"))
        reading.sources.append(*fallback);
    return reading;
}

std::vector<Reading> sortedReadings(const std::vector<Reading>& items)
{
    std::vector<Reading> sorted = items;
    // Highest order first, and the stable sort keeps equal ones as the feed had them: A with 1, B
    // with 3 and C with 3 come out as B, C, A.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Reading& a, const Reading& b) { return a.order > b.order; });
    return sorted;
}

// --- one reading ---

ReadingRow::ReadingRow(Reading reading, std::function<void()> onTap, QWidget* parent)
    : StreamStatusRow(parent), m_reading(std::move(reading))
{
    setObjectName(QStringLiteral("readingRow"));
    // A row that took the focus would also take Space, which the screen handles for the current
    // reading.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_reading.title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kGap);
    m_button = new ZorvaButton(ZorvaButton::Kind::Tonal, QString(), QStringLiteral("play_arrow"));
    m_button->setObjectName(QStringLiteral("readingButton"));
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addStretch(1);
    m_title = new ZorvaText(m_reading.title);
    m_title->setObjectName(QStringLiteral("readingTitle"));
    m_title->setMaxLines(2);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_second = new ZorvaText;
    m_second->setObjectName(QStringLiteral("readingState"));
    for (ZorvaText* text : {m_title, m_second}) {
        // Clicks on the text fall through to the row, so the whole row can be pressed.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(text);
    }
    lines->addStretch(1);
    row->addLayout(lines, 1);
    connect(this, &QAbstractButton::clicked, this, onTap);
    connect(m_button, &QAbstractButton::clicked, this, onTap);
    // Needs the button and both texts, so it runs after they are made.
    restyle();
}

void ReadingRow::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    QString second;
    // The second line names the reciter unless there is something to report: connecting, offline
    // and failed replace the name until the status changes again.
    switch (m_status) {
    case StreamStatus::connecting: second = l10n.liveConnecting(); break;
    case StreamStatus::offline: second = l10n.liveOffline(); break;
    case StreamStatus::failed: second = l10n.readingsFailed(); break;
    case StreamStatus::idle:
    case StreamStatus::playing:
    case StreamStatus::paused: second = m_reading.reciter.value_or(QString()); break;
    }
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleSmall);
    title.weight = 700;
    m_title->setTextStyle(title);
    ZorvaTextStyle secondStyle = scheme.text(ZorvaTextRole::BodySmall);
    secondStyle.color = isError(m_status) ? accent() : scheme.hint;
    m_second->setTextStyle(secondStyle);
    m_second->setText(second);
    // A reading without a reciter hides the line, and the stretches then centre the title alone.
    m_second->setVisible(!second.isEmpty());
    // The icon tells what a press will do, so these cases must match ReadingsScreen::toggle():
    // playing pauses, connecting stops, an error connects anew. Paused and idle keep the play
    // arrow.
    QString icon = QStringLiteral("play_arrow");
    QString tip = l10n.livePlay();
    if (m_status == StreamStatus::playing) {
        icon = QStringLiteral("pause");
        tip = l10n.readingsPause();
    } else if (m_status == StreamStatus::connecting) {
        icon = QStringLiteral("stop");
        tip = l10n.liveStop();
    } else if (isError(m_status)) {
        icon = QStringLiteral("refresh");
        tip = l10n.mediaFeedTryAgain();
    }
    m_button->setIconName(icon);
    m_button->setToolTip(tip);
    m_button->setAccessibleName(tip);
    update();
}

// --- the bar ---

ReadingsNowPlayingBar::ReadingsNowPlayingBar(MediaStreamPlayer& player, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("readingsBar"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(16);
    m_toggle = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QStringLiteral("pause"));
    m_toggle->setObjectName(QStringLiteral("readingsBarToggle"));
    // Keeps Space with the screen, whose handler does the same as this button while a reading is
    // current.
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QAbstractButton::clicked, this, onToggle);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    const ZorvaScheme scheme(palette());
    ZorvaTextStyle bold = scheme.text(ZorvaTextRole::TitleSmall);
    bold.weight = 700;
    m_title = new ZorvaText(QString(), bold);
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    lines->addWidget(m_title);
    m_seek = new AudioSeekBar(l10n.readingsPosition(), player);
    lines->addWidget(m_seek);
    row->addLayout(lines, 1);
    auto* column = new QVBoxLayout(this);
    // The one-pixel top margin keeps the content off the divider that paintEvent() draws along the
    // top edge.
    column->setContentsMargins(0, 1, 0, 0);
    column->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
    // The bar follows the player directly; the screen only sets its title and decides whether it
    // is visible.
    connect(&player, &Observable::changed, this, &ReadingsNowPlayingBar::refresh);
    refresh();
}

void ReadingsNowPlayingBar::setReading(const Reading& reading)
{
    m_title->setText(reading.title);
}

void ReadingsNowPlayingBar::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The screen shows the bar only while playing or paused, so the play arrow here means going on
    // from the pause.
    const bool playing = m_player.status() == StreamStatus::playing;
    m_toggle->setIconName(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"));
    const QString tip = (playing ? l10n.readingsPause() : l10n.livePlay()) + QStringLiteral("  (") + l10n.liveSpaceKey() +
                        QStringLiteral(")");
    m_toggle->setToolTip(tip);
    m_toggle->setAccessibleName(tip);
}

void ReadingsNowPlayingBar::paintEvent(QPaintEvent*)
{
    // A raised panel: the surface with a soft shade along its top edge.
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    // Painted from the bottom up: the surface, then a shade fading from 0.4 (dark) or 0.12 (light)
    // to nothing over 6 pixels, then the divider, which would be dimmed if the shade came after
    // it.
    painter.fillRect(rect(), scheme.surface);
    QLinearGradient shade(0, 0, 0, 6);
    shade.setColorAt(0, withOpacity(Qt::black, scheme.dark ? 0.4 : 0.12));
    shade.setColorAt(1, withOpacity(Qt::black, 0));
    painter.fillRect(QRect(0, 0, width(), 6), shade);
    painter.setPen(scheme.divider);
    painter.drawLine(0, 0, width(), 0);
}

// --- the screen ---

ReadingsScreen::ReadingsScreen(FeedClient& client, QWidget* parent)
    : QWidget(parent),
      m_player(std::make_unique<MediaStreamPlayer>(readingsPlayerOptions())),
      m_feed(std::make_unique<FeedController<Reading>>(FeedName::readings, client))
{
    setObjectName(QStringLiteral("readingsScreen"));
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.readingsTitle()));
    // The view calls back for the list, so buildList() may run many times, each time with fresh
    // rows.
    m_view = new FeedStateView(*m_feed, l10n.readingsEmpty(), [this](KeptCopyNotice* notice) { return buildList(notice); });
    column->addWidget(m_view, 1);
    m_bar = new ReadingsNowPlayingBar(*m_player, [this] {
        // There is nothing to toggle until a reading has been chosen.
        if (m_current)
            fireAndForget(toggle(*m_current), QStringLiteral("[readings] bar"));
    });
    column->addWidget(m_bar);
    connect(m_player.get(), &Observable::changed, this, &ReadingsScreen::refresh);
    // Hides the bar at the start, as no reading is current yet.
    refresh();
    // Loading starts last: a list built from its result calls refresh(), which needs m_bar.
    fireAndForget(m_feed->load(), QStringLiteral("[readings] load"));
}

ReadingsScreen::~ReadingsScreen()
{
    // Disconnected before the player is disposed, so a last status change cannot run refresh()
    // during destruction.
    disconnect(m_player.get(), nullptr, this, nullptr);
    // The sound stops with the screen.
    m_player->dispose();
    m_feed->dispose();
}

QList<ReadingRow*> ReadingsScreen::rows() const
{
    QList<ReadingRow*> shown;
    // The rows are held by QPointer, which turns null when a row is deleted along with a replaced
    // list; those are skipped.
    for (const QPointer<ReadingRow>& row : m_rows)
        if (row)
            shown.append(row);
    return shown;
}

QWidget* ReadingsScreen::buildList(KeptCopyNotice* notice)
{
    // Forgets the previous list's rows, which may still exist at this point and would otherwise go
    // on being counted by rows().
    m_rows.clear();
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(24, 24, 24, 24);
    list->setSpacing(8);
    if (notice)
        list->addWidget(notice);
    for (const Reading& reading : sortedReadings(m_feed->items())) {
        // The handler keeps its own copy of the reading, because the sorted list it comes from is
        // gone after the loop.
        auto* row = new ReadingRow(reading, [this, reading] {
            fireAndForget(toggle(reading), QStringLiteral("[readings] toggle"));
        });
        m_rows.append(row);
        list->addWidget(row);
    }
    list->addStretch(1);
    // The new rows take the player's status now; otherwise a list rebuilt during playback would
    // show the playing reading as idle until the next change.
    refresh();
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body));
}

// The reading is taken by value because the coroutine outlives the call: the row that started it
// may be deleted by a rebuild while it waits, and callers pass *m_current, which is assigned
// below.
QCoro::Task<> ReadingsScreen::toggle(Reading reading)
{
    // Compared by id, since a reloaded feed makes new Reading objects for the same recordings.
    if (m_current && m_current->id == reading.id) {
        switch (m_player->status()) {
        case StreamStatus::playing: m_player->pause(); co_return;
        case StreamStatus::paused: {
            QCoro::Task<> resuming = m_player->resume();
            co_await std::move(resuming);
            co_return;
        }
        case StreamStatus::connecting: {
            QCoro::Task<> stopping = m_player->stop();
            co_await std::move(stopping);
            co_return;
        }
        // Idle, offline and failed fall through and connect again from the start, which is how the
        // try-again button works.
        default: break;
        }
    }
    // Set before connecting, so the statuses reported from here on go to this reading's row and
    // the bar already has its title.
    m_current = reading;
    m_bar->setReading(reading);
    refresh();
    QCoro::Task<> connecting = m_player->connect(reading.sources);
    co_await std::move(connecting);
}

void ReadingsScreen::refresh()
{
    const StreamStatus status = m_player->status();
    // One player serves the whole list, so only the current reading's row gets its status. With
    // "b" current and paused, row "b" shows paused and the others idle.
    for (ReadingRow* row : rows())
        row->setStatus(m_current && row->reading().id == m_current->id ? status : StreamStatus::idle);
    // While connecting or after an error the bar stays hidden, and the row alone shows the state.
    m_bar->setVisible(m_current && (status == StreamStatus::playing || status == StreamStatus::paused));
}

void ReadingsScreen::keyPressEvent(QKeyEvent* event)
{
    // Space does nothing here before a first reading is chosen. Auto-repeat is left out so that a
    // held key does not flip between pause and play.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_current) {
        fireAndForget(toggle(*m_current), QStringLiteral("[readings] space"));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReadingsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Takes the focus on showing, so that keyPressEvent() gets Space right away.
    setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> openReadings(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Without a navigator there is nobody to hand the screen to, so none is made and no feed is
    // loaded.
    if (!navigator)
        co_return;
    auto* screen = new ReadingsScreen(FeedClient::instance());
    co_await navigator->pushAndWait(screen, QStringLiteral("readings"));
}

} // namespace zorva
