/*
 * Shows one short notice at a time near the bottom of the bar's parent, above widgets registered
 * to be kept clear. The show methods go through present(), which fills the row, shows and places
 * it, and starts or stops the countdown; the timer, the close button and the action button end in
 * hideCurrentNotice(). Registered widgets and living bars are held in two static lists, so a bar
 * watches a widget whichever of the two came first. When such a widget or the parent moves,
 * resizes, appears or hides, the notice is placed again.
 */
#include "widgets/notice_bar.h"

#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace zorva {

namespace {
constexpr int kCloseIcon = 18;
constexpr int kLeadIcon = 20;

// Weak pointers: a destroyed widget leaves a null entry, which readers skip and keepClear() clears
// out.
QList<QPointer<QWidget>>& keptClear()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

// Plain pointers, so the destructor has to take its bar out, or keepClear() would install a
// destroyed bar as an event filter.
QList<NoticeBar*>& liveBars()
{
    static QList<NoticeBar*> bars;
    return bars;
}
} // namespace

NoticeBar::NoticeBar(QWidget* parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_label(new QLabel(this)), m_action(new QToolButton(this)), m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("noticeBar"));
    setAttribute(Qt::WA_StyledBackground);
    // Inverted colours, like a snack bar, so it stands out from any screen.
    setStyleSheet(QStringLiteral("#noticeBar { background: palette(window-text); border-radius: 8px; }"
                                 "#noticeBar QLabel { color: palette(window); }"
                                 "#noticeBar QToolButton#noticeAction { color: palette(window); font-weight: bold;"
                                 " border: none; padding: 4px 8px; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_icon->setObjectName(QStringLiteral("noticeIcon"));
    m_icon->setFixedSize(kLeadIcon, kLeadIcon);
    m_icon->hide();
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    m_action->setObjectName(QStringLiteral("noticeAction"));
    m_action->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->hide();
    connect(m_action, &QToolButton::clicked, this, [this] {
        // Taken first: hiding the notice lets go of it.
        const std::function<void()> run = std::exchange(m_run, {});
        // Hidden before the action runs, so that a notice the action itself shows is not taken
        // away again.
        hideCurrentNotice();
        if (run)
            run();
    });
    layout->addWidget(m_action, 0, Qt::AlignVCenter);
    m_close->setObjectName(QStringLiteral("noticeClose"));
    m_close->setAutoRaise(true);
    m_close->setIconSize(QSize(kCloseIcon, kCloseIcon));
    m_close->hide();
    connect(m_close, &QToolButton::clicked, this, &NoticeBar::hideCurrentNotice);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    m_dismiss.setSingleShot(true);
    m_dismiss.setInterval(kDurationMs);
    connect(&m_dismiss, &QTimer::timeout, this, &NoticeBar::hideCurrentNotice);
    if (parent)
        parent->installEventFilter(this);
    for (const QPointer<QWidget>& widget : std::as_const(keptClear()))
        if (widget)
            widget->installEventFilter(this);
    liveBars().append(this);
    hide();
}

NoticeBar::~NoticeBar()
{
    liveBars().removeOne(this);
}

void NoticeBar::showNotice(const QString& text)
{
    present(text, false);
}

void NoticeBar::showIconNotice(const QString& icon, const QColor& tint, const QString& text)
{
    present(text, false, std::nullopt, Icon{icon, tint});
}

void NoticeBar::showClosableNotice(const QString& text)
{
    present(text, true);
}

void NoticeBar::showActionNotice(const QString& text, NoticeAction action)
{
    // Closable as well: with an action no countdown runs, so the user needs a way to turn it down.
    present(text, true, std::move(action));
}

// Sets the whole row anew, so nothing of an earlier notice stays when one replaces another without
// a hide in between. A notice with an action stops a countdown still running from the one before;
// others start it afresh, closable or not.
void NoticeBar::present(const QString& text, bool closable, std::optional<NoticeAction> action,
                        std::optional<Icon> icon)
{
    m_label->setText(text);
    m_icon->setPixmap(icon ? ZorvaIcons::pixmap(icon->name, icon->tint, kLeadIcon, ZorvaIconStyle::Rounded,
                                                devicePixelRatioF())
                           : QPixmap());
    m_icon->setVisible(icon.has_value());
    m_run = action ? std::move(action->run) : std::function<void()>();
    m_action->setText(action ? action->label : QString());
    m_action->setVisible(action.has_value());
    if (closable) {
        const AppLocalizations& l10n = AppLocalizations::of();
        // In the text's colour: the style sheet has turned the bar's own window colour into its background.
        m_label->ensurePolished();
        m_close->setIcon(
            ZorvaIcons::icon(QStringLiteral("close"), m_label->palette().color(QPalette::WindowText), kCloseIcon));
        m_close->setToolTip(l10n.commonClose());
        m_close->setAccessibleName(l10n.commonClose());
    }
    m_close->setVisible(closable);
    // Showing also polishes the bar, so place() measures with the style sheet's padding and fonts
    // applied.
    QWidget::show();
    place();
    raise();
    // A notice that offers something waits for the user.
    if (action)
        m_dismiss.stop();
    else
        m_dismiss.start();
}

void NoticeBar::hideCurrentNotice()
{
    m_dismiss.stop();
    m_label->clear();
    m_icon->clear();
    m_icon->hide();
    m_run = {};
    m_action->hide();
    hide();
}

bool NoticeBar::isShowingNotice() const
{
    // Asks whether the bar itself was hidden, not whether it can be seen: a notice in a hidden
    // window still counts.
    return !isHidden();
}

QString NoticeBar::currentText() const
{
    return isHidden() ? QString() : m_label->text();
}

void NoticeBar::keepClear(QWidget* widget)
{
    if (!widget || keptClear().contains(widget))
        return;
    keptClear().removeAll(nullptr);
    keptClear().append(widget);
    for (NoticeBar* bar : std::as_const(liveBars()))
        widget->installEventFilter(bar);
}

// Starts centred at the bottom and from there only moves up. With a margin of 10, say, a notice of
// 200 by 40 in an area of 400 by 300 starts at y 250; a widget in its way with its top at 240
// lifts it to 240 - 10 - 40 = 190.
QRect NoticeBar::placement(const QRect& area, QSize size, const QList<QRect>& keepClear)
{
    QRect notice(area.x() + (area.width() - size.width()) / 2, area.y() + area.height() - kMargin - size.height(),
                 size.width(), size.height());
    // A rise can bring the notice onto a widget higher up: look again until none is overlapped.
    for (qsizetype pass = 0; pass <= keepClear.size(); ++pass) {
        bool raised = false;
        for (const QRect& widget : keepClear) {
            // The notice is stretched down by the margin for the test, so a widget closer than
            // that below it counts as overlapped. A hit lifts it clear of that widget for good, so
            // one pass per widget and a last one to confirm are enough.
            if (!widget.isEmpty() && notice.adjusted(0, 0, 0, kMargin).intersects(widget)) {
                notice.moveTop(widget.top() - kMargin - notice.height());
                raised = true;
            }
        }
        if (!raised)
            break;
    }
    return notice;
}

void NoticeBar::place()
{
    QWidget* area = parentWidget();
    if (!area)
        return;
    const int width = std::max(0, std::min(kMaxWidth, area->width() - 2 * kMargin));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    QList<QRect> clear;
    for (const QPointer<QWidget>& widget : std::as_const(keptClear())) {
        // The list serves the bars of all windows; only widgets visible in this bar's own window
        // can be in its way.
        if (!widget || widget == this || !widget->isVisible() || widget->window() != window())
            continue;
        // Measured through the screen: such a widget need not lie under the bar's parent.
        clear.append(QRect(area->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size()));
    }
    setGeometry(placement(area->rect(), QSize(width, height), clear));
}

bool NoticeBar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new text or font changes the height the bar needs.
    if (event->type() == QEvent::LayoutRequest && isShowingNotice())
        place();
    return handled;
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        if (isShowingNotice() &&
            (watched == parentWidget() || std::any_of(keptClear().cbegin(), keptClear().cend(), [watched](const auto& w) {
                 return w.data() == watched;
             })))
            place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorva
