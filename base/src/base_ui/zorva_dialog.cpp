#include "base_ui/zorva_dialog.h"

#include "base_ui/shown_in_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace zorva {

namespace {

bool isClear(const std::optional<QColor>& colour)
{
    return colour && colour->rgba() == 0x00000000u;
}

// The rounded sheet the content draws on; the content leaves its corners alone.
class Surface : public QWidget {
public:
    Surface(std::optional<QColor> colour, QWidget* parent) : QWidget(parent), m_colour(std::move(colour)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (isClear(m_colour))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), ZorvaDialog::kRadius, ZorvaDialog::kRadius);
        // Asked for at paint time, so the surface follows a change of palette.
        painter.fillPath(shape, m_colour.value_or(palette().color(QPalette::Active, QPalette::Base)));
    }
    // Clicks on the surface never reach the barrier.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    std::optional<QColor> m_colour;
};

// Tells of the user's keys, clicks and wheel turns on a widget or inside it, as
// they come and again once they are handled (a key whose handling took long
// counts from when its work was done), and of the paints of what lies inside it.
class InputWatch : public QObject {
public:
    InputWatch(QWidget* within, std::function<void()> input, std::function<void()> painted)
        : QObject(within), m_within(within), m_input(std::move(input)), m_painted(std::move(painted))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            if (inside(watched)) {
                m_input();
                QMetaObject::invokeMethod(this, [this] { m_input(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::Paint:
            if (watched != m_within && inside(watched))
                m_painted();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inside(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && (widget == m_within || m_within->isAncestorOf(widget));
    }

    QWidget* m_within;
    std::function<void()> m_input;
    std::function<void()> m_painted;
};

QCoro::Task<std::optional<QVariant>> awaitOutcome(std::shared_ptr<ZorvaDialogOutcome> outcome)
{
    if (!outcome->isSettled())
        co_await qCoro(outcome.get(), &ZorvaDialogOutcome::settled);
    co_return outcome->value();
}

} // namespace

ZorvaDialog::ZorvaDialog(QWidget* window, const ZorvaDialogOptions& options)
    : QWidget(window), m_options(options), m_surface(new Surface(options.surfaceColor, this)),
      m_outcome(std::make_shared<ZorvaDialogOutcome>())
{
    setObjectName(QStringLiteral("zorvaDialog"));
    setFocusPolicy(Qt::StrongFocus);
    m_surface->setObjectName(QStringLiteral("zorvaDialogSurface"));
    if (!options.semanticLabel.isEmpty())
        setAccessibleName(options.semanticLabel);
    auto* layout = new QVBoxLayout(m_surface);
    layout->setContentsMargins(0, 0, 0, 0);
    window->installEventFilter(this);
    // Painted from its picture of the window beneath, the dialog covers the
    // window: Qt then paints nothing under it for the dialog's own changes.
    if (options.stillBeneath) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_beneathRecheck = new QTimer(this);
        m_beneathRecheck->setInterval(kBeneathRecheckMs);
        connect(m_beneathRecheck, &QTimer::timeout, this, &ZorvaDialog::recheckBeneath);
        m_beneathRecheck->start();
        // Whatever asks to be painted in the window asks its top level.
        if (!window->isWindow())
            window->window()->installEventFilter(this);
        // The content painting (a caret, a list) in a repaint is the dialog's own
        // part in it: that repaint may or may not have been asked for beneath.
        new InputWatch(this, [this] { m_sinceOwnInput.start(); }, [this] { m_paintedInPass = true; });
    }
    setGeometry(window->rect());
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (m_closed)
            return;
        const auto onTop = [this] {
            const QList<ZorvaDialog*> open = openOver(this->window());
            return !open.isEmpty() && open.last() == this;
        };
        if (!now) {
            // The focused control went away (content that builds itself again deletes it), which leaves
            // the keys with nobody and Escape with the window beneath. Once the loop is back, the top
            // dialog takes them again, unless its window merely lost the activation.
            QTimer::singleShot(0, this, [this, onTop] {
                if (!m_closed && !QApplication::focusWidget() && this->window()->isActiveWindow() && onTop())
                    focusInside();
            });
            return;
        }
        // Keyboard focus stays inside the top dialog while it is open.
        if (now->window() != this->window() || now == this || isAncestorOf(now))
            return;
        if (onTop())
            focusInside();
    });
}

ZorvaDialog::~ZorvaDialog()
{
    // QObject would only disconnect after ~QWidget, whose deletion of the content
    // moves the focus and would call the handler on a half-destroyed dialog.
    disconnect(m_focusWatch);
    finish(std::nullopt, true);
}

ZorvaDialog* ZorvaDialog::open(QWidget* context, const Builder& builder, const ZorvaDialogOptions& options)
{
    QWidget* window = context ? shownInWindow(context) : QApplication::activeWindow();
    if (!window)
        throw std::logic_error("a dialog needs a window to show over");
    auto dialog = std::unique_ptr<ZorvaDialog>(new ZorvaDialog(window, options));
    // What the content looks up (the root's values, the navigator) is found from
    // the widget that opened it, not only from the bare window.
    setOpenedFrom(dialog.get(), context);
    dialog->m_focusBefore = QApplication::focusWidget();
    // A builder that throws leaves nothing behind.
    QWidget* content = builder(*dialog);
    if (!content)
        throw std::logic_error("the dialog builder made no content");
    dialog->m_content = content;
    dialog->m_surface->layout()->addWidget(content);
    content->installEventFilter(dialog.get());
    dialog->m_surface->installEventFilter(dialog.get());
    dialog->layoutSurface();
    dialog->show();
    dialog->raise();
    dialog->focusInside();
    ZorvaDialogCover::instance().announce(window);
    // From here on the window owns it.
    return dialog.release();
}

ZorvaDialog* ZorvaDialog::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = shownIn(w))
        if (auto* dialog = qobject_cast<ZorvaDialog*>(const_cast<QWidget*>(w)))
            return dialog;
    return nullptr;
}

QList<ZorvaDialog*> ZorvaDialog::openOver(const QWidget* window)
{
    QList<ZorvaDialog*> dialogs;
    if (!window)
        return dialogs;
    // Children are kept in stacking order, the top one last.
    for (QObject* child : window->children())
        if (auto* dialog = qobject_cast<ZorvaDialog*>(child); dialog && !dialog->isClosed())
            dialogs.append(dialog);
    return dialogs;
}

QSize ZorvaDialog::contentLimits(const QSize& window, const ZorvaDialogOptions& options)
{
    const double width = std::min(options.maxWidth, double(window.width() - 2 * kInsetH));
    const double wanted = options.maxHeight ? *options.maxHeight : options.maxHeightFactor * window.height();
    const double height = std::min(wanted, double(window.height() - 2 * kInsetV));
    return QSize(std::max(0, int(std::floor(width))), std::max(0, int(std::floor(height))));
}

void ZorvaDialog::layoutSurface()
{
    if (!m_content)
        return;
    // Style sheets change fonts and spacing when they are applied: measure after that.
    m_content->ensurePolished();
    const QSize limits = contentLimits(size(), m_options);
    const QSizePolicy policy = m_content->sizePolicy();
    const QSize hint =
        m_content->sizeHint().expandedTo(m_content->minimumSizeHint()).expandedTo(m_content->minimumSize());
    int w = limits.width();
    if (!(policy.horizontalPolicy() & QSizePolicy::ExpandFlag))
        w = std::clamp(hint.width(), std::min(m_options.minWidth, limits.width()), limits.width());
    int h = limits.height();
    if (!(policy.verticalPolicy() & QSizePolicy::ExpandFlag)) {
        const int wanted = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : hint.height();
        h = std::clamp(wanted, 0, limits.height());
    }
    const QRect surface((width() - w) / 2, (height() - h) / 2, w, h);
    // The barrier and the shadow depend on the surface's place alone; a layout
    // request that leaves it where it was must not paint the window under it again.
    if (surface == m_surface->geometry())
        return;
    m_surface->setGeometry(surface);
    update();
}

void ZorvaDialog::setInitialFocus(QWidget* widget)
{
    m_initialFocus = widget;
    if (isVisible())
        focusInside();
}

void ZorvaDialog::focusInside()
{
    if (m_initialFocus && isAncestorOf(m_initialFocus) && m_initialFocus->isVisible()) {
        m_initialFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog itself takes the focus: Escape works, and Tab goes into the content.
    setFocus(Qt::OtherFocusReason);
}

void ZorvaDialog::done(const QVariant& result)
{
    finish(result, false);
}

void ZorvaDialog::dismiss()
{
    finish(std::nullopt, false);
}

void ZorvaDialog::finish(std::optional<QVariant> result, bool destroying)
{
    if (m_closed)
        return;
    m_closed = true;
    m_outcome->m_value = std::move(result);
    ZorvaDialogCover::instance().announce(parentWidget());
    // Waiters resume from the event loop, never inside a click handler or a destructor.
    QMetaObject::invokeMethod(
        m_outcome.get(),
        [outcome = m_outcome] {
            outcome->m_settled = true;
            emit outcome->settled();
        },
        Qt::QueuedConnection);
    if (destroying)
        return;
    hide();
    if (m_beneathRecheck)
        m_beneathRecheck->stop();
    m_beneath = QPixmap();
    // Deleting a child makes Qt paint again the area it covered, shown or not: a
    // dialog covers the whole window, which hiding it has just painted. Given up
    // here, the area is not painted a second time when deleteLater comes.
    setGeometry(QRect());
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    emit closed();
    deleteLater();
}

QCoro::Task<std::optional<QVariant>> ZorvaDialog::result() const
{
    return awaitOutcome(m_outcome);
}

void ZorvaDialog::takeBeneath()
{
    QWidget* window = parentWidget();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(window->palette().color(QPalette::Window));
    {
        QPainter painter(&picture);
        window->render(&painter, QPoint(), QRegion(rect()), QWidget::DrawWindowBackground);
        // The window's children in stacking order, up to this dialog: the ones
        // above it (a dialog over this one, a notice) paint themselves over it.
        for (QObject* child : window->children()) {
            if (child == this)
                break;
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isWindow() || widget->isHidden())
                continue;
            widget->render(&painter, widget->pos(), QRegion(), QWidget::DrawChildren);
        }
        painter.fillRect(rect(), kBarrierColor);
    }
    m_beneath = std::move(picture);
    m_beneathStale = false;
    m_beneathAsked = false;
    m_beneathMaybeAsked = false;
    m_sinceTaken.start();
}

void ZorvaDialog::closeRepaintPass()
{
    if (!m_inRepaintPass)
        return;
    m_inRepaintPass = false;
    // Qt leaves out what lies under the dialog, so nothing beneath paints: a
    // repaint the dialog and its content had no part in was asked for by
    // something beneath.
    if (m_paintedInPass)
        m_beneathMaybeAsked = true;
    else
        m_beneathAsked = true;
}

void ZorvaDialog::beneathChanged()
{
    if (!m_options.stillBeneath || m_closed)
        return;
    m_beneathStale = true;
    if (m_beneathRecheck && !m_beneathRecheck->isActive())
        m_beneathRecheck->start();
    update();
}

void ZorvaDialog::recheckBeneath()
{
    // Never while the dialog is busy with its own frames: those are what the
    // picture is for.
    if (m_closed || !isVisible() || m_beneathStale || m_beneath.isNull()
        || (m_sinceOwnFrame.isValid() && m_sinceOwnFrame.elapsed() < kBeneathRestMs)
        || (m_sinceOwnInput.isValid() && m_sinceOwnInput.elapsed() < kBeneathInputRestMs))
        return;
    // Taking the picture paints the whole window: only when something may have
    // changed in it.
    if (!m_beneathAsked && !(m_beneathMaybeAsked && m_sinceTaken.elapsed() >= kBeneathSharedMs))
        return;
    const QPixmap before = m_beneath;
    takeBeneath();
    if (m_beneath.toImage() != before.toImage()) {
        update();
        // What changed may still be changing: looked at again once the dialog rests.
        m_beneathAsked = true;
    } else if (m_options.beneathSettles)
        m_beneathRecheck->stop();
}

void ZorvaDialog::paintEvent(QPaintEvent*)
{
    if (m_options.stillBeneath) {
        if (m_beneathStale || m_beneath.isNull())
            takeBeneath();
        m_sinceOwnFrame.start();
        m_paintedInPass = true;
    }
    QPainter painter(this);
    if (m_options.stillBeneath)
        painter.drawPixmap(0, 0, m_beneath);
    else
        painter.fillRect(rect(), kBarrierColor);
    if (isClear(m_options.surfaceColor))
        return;
    // A soft shadow under the surface, as of a raised sheet.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF surface(m_surface->geometry());
    for (int i = 8; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawRoundedRect(surface.adjusted(-i, -i + 3, i, i + 3), kRadius + i, kRadius + i);
    }
}

void ZorvaDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_options.barrierDismissible && !m_surface->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ZorvaDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_options.escapeDismissible.value_or(m_options.barrierDismissible))
            dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZorvaDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != event->oldSize())
        beneathChanged();
    layoutSurface();
}

void ZorvaDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
    case QEvent::LayoutDirectionChange:
        beneathChanged();
        // The screens beneath may answer the change a turn of the event loop
        // later (a rebuild queued from their own handler): take it again then.
        QMetaObject::invokeMethod(this, &ZorvaDialog::beneathChanged, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

bool ZorvaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && m_options.stillBeneath && !m_closed && parentWidget()
        && watched == parentWidget()->window() && !m_inRepaintPass) {
        m_inRepaintPass = true;
        m_paintedInPass = false;
        // Run once the repaint this asks for is done.
        QMetaObject::invokeMethod(this, &ZorvaDialog::closeRepaintPass, Qt::QueuedConnection);
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_closed)
        setGeometry(parentWidget()->rect());
    // The content asks for another size: the surface follows.
    if ((watched == m_content || watched == m_surface) && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &ZorvaDialog::layoutSurface, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

ZorvaDialogCover& ZorvaDialogCover::instance()
{
    static ZorvaDialogCover cover;
    return cover;
}

bool ZorvaDialogCover::covers(const QWidget* widget)
{
    if (!widget)
        return false;
    // The real window: a widget on a scaled stage is a top-level of its own.
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(shownInWindow(widget));
    if (open.isEmpty())
        return false;
    const ZorvaDialog* own = ZorvaDialog::of(widget);
    return !own || own != open.last();
}

void ZorvaDialogCover::announce(QWidget* window)
{
    // Queued: a dialog closes inside click handlers and destructors, where the
    // window beneath must not be asked about its dialogs yet.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QWidget>(window)] {
            if (window)
                emit changed(window);
        },
        Qt::QueuedConnection);
}

QCoro::Task<std::optional<QVariant>> showZorvaDialog(QWidget* context, ZorvaDialog::Builder builder,
                                                     ZorvaDialogOptions options)
{
    return ZorvaDialog::open(context, builder, options)->result();
}

} // namespace zorva
