/*
 * Maps the controller's last result and loading flag to a view state, and keeps one content widget
 * on screen that matches it. Every change signal from the controller leads to refresh(), which
 * either leaves the built list alone and updates only the banner's retry, or replaces the whole
 * content. A retry from the banner or a message calls the controller's load(), whose signals lead
 * back to refresh(). The controller's generation number separates a reload still running from a
 * newly stored result.
 */
#include "features/media/feed_state_view.h"

#include "base/async.h"
#include "features/media/feed_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace zorva {

// The order of the tests matters: the failure kinds are reached only when no load runs, because a
// reload after a failure has already gone back to the progress ring. A kept copy without items,
// while a reload runs, gives the empty kind with the banner and no retry.
FeedViewState feedViewState(const std::optional<FeedLoad>& last, bool loading, bool hasItems)
{
    // Holds before the first load has started as well, so the screen opens on the ring and not on
    // an empty message.
    if (!last)
        return {FeedViewKind::progress, false, false};
    const bool withList = std::holds_alternative<FeedFresh>(*last) || std::holds_alternative<FeedCached>(*last);
    // A reload over a list keeps the list on screen.
    if (loading && !withList)
        return {FeedViewKind::progress, false, false};
    const bool retry = !loading;
    if (std::holds_alternative<FeedUnavailable>(*last))
        return {FeedViewKind::unavailable, false, retry};
    if (std::holds_alternative<FeedOffline>(*last))
        return {FeedViewKind::offline, false, retry};
    // Trying again cannot bring a server the build does not name.
    if (std::holds_alternative<FeedNoServer>(*last))
        return {FeedViewKind::noServer, false, false};
    const bool notice = std::holds_alternative<FeedCached>(*last);
    return {hasItems ? FeedViewKind::list : FeedViewKind::empty, notice, retry};
}

// The date and the time both come from the converted instant, so the day can differ from the UTC
// one: 22:30 UTC seen at UTC+3 reads 1:30 AM on the next day.
QString feedKeptWhen(const QDateTime& generatedAt, const AppLocalizations& l10n)
{
    const QDateTime local = generatedAt.toLocalTime();
    if (l10n.isEnglish()) {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        return english.toString(local.date(), QStringLiteral("MMM d, yyyy")) + u' ' +
               english.toString(local.time(), QStringLiteral("h:mm AP"));
    }
    const QLocale arabic(QLocale::Arabic, QLocale::SaudiArabia);
    return arabic.toString(local.date(), QStringLiteral("d MMMM yyyy")) + u' ' +
           arabic.toString(local.time(), QStringLiteral("h:mm AP"));
}

// --- the kept-copy banner ---

KeptCopyNotice::KeptCopyNotice(const FeedCached& cached, std::function<void()> onRetry, QWidget* parent)
    : ZorvaThemedWidget(parent)
{
    setObjectName(QStringLiteral("keptCopyNotice"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    // The bottom margin is empty space under the frame, inside the widget; paintEvent() leaves the
    // same strip unpainted.
    outer->setContentsMargins(0, 0, 0, kBelow);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kGap);
    m_icon = new ZorvaIconView(cached.offline ? QStringLiteral("wifi_off") : QStringLiteral("history"), kIconSize);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    const QString when = feedKeptWhen(cached.snapshot.generatedAt, l10n);
    m_text = new ZorvaText(fillIn(cached.offline ? l10n.mediaFeedKeptOffline() : l10n.mediaFeedKeptStale(),
                                  {{u"when", when}}));
    m_text->setObjectName(QStringLiteral("keptCopyText"));
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_retry = new ZorvaButton(ZorvaButton::Kind::Text, l10n.mediaFeedTryAgain());
    m_retry->setObjectName(QStringLiteral("keptCopyRetry"));
    // Reads m_onRetry at the time of the click, so setOnRetry() can swap the action without
    // connecting again.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    outer->addLayout(row);
    // Has to follow the creation of the button, which it enables or disables; restyle() likewise
    // needs the icon and the text.
    setOnRetry(std::move(onRetry));
    restyle();
}

// An empty function disables the button, and a later one enables it again.
void KeptCopyNotice::setOnRetry(std::function<void()> onRetry)
{
    m_onRetry = std::move(onRetry);
    m_retry->setEnabled(bool(m_onRetry));
}

void KeptCopyNotice::restyle()
{
    const ZorvaScheme scheme(palette());
    m_icon->setColor(ZorvaEduTheme::amberOn(palette()));
    m_text->setTextStyle(scheme.text(ZorvaTextRole::BodyMedium));
    update();
}

void KeptCopyNotice::paintEvent(QPaintEvent*)
{
    const QColor amber = ZorvaEduTheme::amberOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(amber, kBorderOpacity), 1));
    painter.setBrush(withOpacity(amber, kFillOpacity));
    // The half pixel inset centres the 1 px border on whole pixels. In a widget 80 px high the
    // frame ends at 63.5, above the 16 px strip.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kBelow), kRadius, kRadius);
}

// --- the view ---

FeedStateView::FeedStateView(FeedControllerBase& controller, QString emptyMessage, Builder builder, QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_emptyMessage(std::move(emptyMessage)), m_builder(std::move(builder))
{
    setObjectName(QStringLiteral("feedStateView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&controller, &Observable::changed, this, &FeedStateView::refresh);
    // Builds the first content at once, without waiting for a signal.
    refresh();
}

// The view does not own the controller, so the QPointer is checked first. A call while a load runs
// does no harm, as load() then returns immediately.
void FeedStateView::retry()
{
    if (m_controller)
        fireAndForget(m_controller->load(), QStringLiteral("[media] feed load"));
}

// Reads m_state.retry, so refresh() must store the new state before it calls this.
QWidget* FeedStateView::buildMessage(const QString& icon, const QString& text)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (!m_state.retry)
        return new ZorvaMessage(icon, text);
    return new ZorvaMessage(icon, text, l10n.mediaFeedTryAgain(), [this] { retry(); });
}

// Only the list kind can be kept across a reload. At generation 3 the start of a reload still
// finds 3 and keeps the list; the stored result makes it 4 and the list is built anew. The empty
// message is rebuilt at both moments.
void FeedStateView::refresh()
{
    if (!m_controller)
        return;
    const FeedViewState state = feedViewState(m_controller->last(), m_controller->loading(), m_controller->hasItems());
    // Null while a load runs, which disables the banner's button.
    const std::function<void()> onRetry = state.retry ? std::function<void()>([this] { retry(); }) : nullptr;
    // A reload of the list on screen only changes whether the banner's retry is offered.
    if (m_content && state.kind == FeedViewKind::list && m_state.kind == FeedViewKind::list &&
        m_generation == m_controller->generation()) {
        // Leaving early keeps the built list widget and whatever state it holds.
        m_state = state;
        if (m_notice)
            m_notice->setOnRetry(onRetry);
        return;
    }
    m_state = state;
    m_generation = m_controller->generation();
    if (m_content) {
        // The old content may be the sender of the click that led here.
        m_content->hide();
        // Deletion waits for the event loop so that the click handler can return first; hide()
        // takes the old content off the screen meanwhile.
        m_content->deleteLater();
        m_content = nullptr;
    }
    m_notice = nullptr;
    KeptCopyNotice* notice = nullptr;
    // state.notice is set only for a FeedCached result, so last() holds a value here.
    if (state.notice)
        if (const auto* cached = std::get_if<FeedCached>(&*m_controller->last()))
            notice = new KeptCopyNotice(*cached, onRetry);
    // Created without a parent: the content built below has to take the banner in. The QPointer
    // turns null once the banner is deleted with that content.
    m_notice = notice;
    const AppLocalizations& l10n = AppLocalizations::of();
    QWidget* content = nullptr;
    switch (state.kind) {
    case FeedViewKind::progress: {
        content = new QWidget;
        auto* centre = new QVBoxLayout(content);
        centre->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
        content->setObjectName(QStringLiteral("feedProgress"));
        break;
    }
    case FeedViewKind::unavailable:
        content = buildMessage(QStringLiteral("cloud_off"), l10n.mediaFeedUnavailable());
        content->setObjectName(QStringLiteral("feedUnavailable"));
        break;
    case FeedViewKind::offline:
        content = buildMessage(QStringLiteral("wifi_off"), l10n.mediaFeedOffline());
        content->setObjectName(QStringLiteral("feedOffline"));
        break;
    case FeedViewKind::noServer:
        content = buildMessage(QStringLiteral("cloud_off"), l10n.mediaFeedNoServer());
        content->setObjectName(QStringLiteral("feedNoServer"));
        break;
    case FeedViewKind::empty: {
        content = new QWidget;
        content->setObjectName(QStringLiteral("feedEmpty"));
        auto* column = new QVBoxLayout(content);
        // The empty view lays out the banner itself, so it adds the side and top margins; without
        // a banner the message uses the full area.
        column->setContentsMargins(notice ? 24 : 0, notice ? 24 : 0, notice ? 24 : 0, 0);
        column->setSpacing(0);
        if (notice)
            column->addWidget(notice);
        // The stretch gives the message all the height left under the banner.
        column->addWidget(buildMessage(QStringLiteral("inbox"), m_emptyMessage), 1);
        break;
    }
    case FeedViewKind::list:
        // The builder gets null when there is no banner. It must place a given banner in the
        // widget it returns, and that widget must not be null, as it goes into the layout below.
        content = m_builder(notice);
        break;
    }
    m_content = content;
    // Adding it to the column makes this view its parent, and so its owner.
    layout()->addWidget(content);
}

} // namespace zorva
