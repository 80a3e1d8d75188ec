/*
 * Covers the reader with a blurred picture of itself and a spinner card while the print manager is
 * busy, and tells of failed switches and removed packs in a short notice. The manager's
 * busyChanged signal leads to sync(), which raises or lifts the veil. A shared pointer names the
 * veil that shows, so a second reader does not put up its own. The notice is a separate label with
 * its own timer and can stay after the veil has gone.
 */
#include "features/mushaf/mushaf_print_veil.h"

#include "l10n/app_localizations.h"
#include "mushafcore/mushaf_print_manager.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace zorva {

namespace {

// The veil that shows now; at most one at a time.
QPointer<MushafPrintVeil>& veilOwner()
{
    // QPointer turns null when its widget is destroyed, so a veil that is gone cannot block the
    // next one.
    static QPointer<MushafPrintVeil> owner;
    return owner;
}

QImage blurredCopy(const QImage& source, double sigma)
{
    if (source.isNull() || sigma <= 0)
        return source;
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(source));
    auto* blur = new QGraphicsBlurEffect;
    // Qt's radius is about two and a half sigmas.
    blur->setBlurRadius(sigma * 2.5);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    // The scene takes over the item, and the item its blur effect, so both are freed with the
    // scene.
    scene.addItem(item);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // The source rectangle is the picture's own, which cuts off the blur that spills past the
    // edges and keeps the size the same.
    scene.render(&painter, QRectF(), QRectF(QPointF(0, 0), QSizeF(source.size())));
    return out;
}

} // namespace

// The notice is a child of the reader and not of the veil, or hiding the veil would hide it too.
MushafPrintVeil::MushafPrintVeil(QWidget* reader, QColor pageBackground, QColor accent, bool darkPage)
    : QWidget(reader)
    , m_reader(reader)
    , m_background(std::move(pageBackground))
    , m_accent(std::move(accent))
    , m_dark(darkPage)
    , m_fade(new ZorvaAnimationController(kFadeMs, this))
    , m_notice(new QLabel(reader))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(AppLocalizations::of().mushafPrintPreparing());
    hide();
    m_notice->hide();
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("background: rgba(30,30,30,220); color: white; border-radius: 10px; padding: 10px 16px;"));
    reader->installEventFilter(this);
    connect(m_fade, &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    connect(&prints, &mushafcore::Mushaf1405::busyChanged, this, &MushafPrintVeil::sync);
    connect(&prints, &mushafcore::Mushaf1405::failed, this, &MushafPrintVeil::onFailure);
    connect(&prints, &mushafcore::Mushaf1405::damagedPackRemoved, this, [this] {
        showNotice(AppLocalizations::of().mushafPrintDamagedRemovedNotice());
        // The notice may have been held back because another veil is showing, so the flag records
        // whether it really appeared.
        m_removalShown = m_notice->isVisible();
    });
    // A switch may have begun before this veil was connected, so the state is asked for once,
    // after the constructor has finished.
    QMetaObject::invokeMethod(this, &MushafPrintVeil::sync, Qt::QueuedConnection);
}

// Gives up the shared pointer and the timer, but leaves the focus alone while the widget is being
// torn down.
MushafPrintVeil::~MushafPrintVeil() { lift(false); }

QString MushafPrintVeil::noticeText() const { return m_notice->isVisible() ? m_notice->text() : QString(); }

QString MushafPrintVeil::cardText() const { return AppLocalizations::of().mushafPrintPreparing(); }

void MushafPrintVeil::sync()
{
    if (mushafcore::Mushaf1405::instance().busy())
        veil();
    else
        lift(true);
}

void MushafPrintVeil::veil()
{
    // Does nothing if this veil is already up or another one is.
    if (m_showing || (veilOwner() && veilOwner() != this))
        return;
    veilOwner() = this;
    m_showing = true;
    // Must be read before setFocus() below moves the focus to the veil.
    m_focusBefore = QApplication::focusWidget();
    setGeometry(m_reader->rect());
    // The reader as it stands, blurred once; the fade-in blends it in.
    hide();
    // grab() also paints child widgets, so the veil has to be hidden at this point or it would
    // appear in its own picture.
    m_sharp = m_reader->grab().toImage();
    m_blurred = blurredCopy(m_sharp, kBlurSigma);
    raise();
    show();
    // The focus is what brings key presses to keyPressEvent(), and a widget must be shown before
    // it can take it.
    setFocus(Qt::OtherFocusReason);
    m_spinTimer = startTimer(40);
    m_fade->reset();
    if (Motion::instance().reduceMotion())
        m_fade->setValue(1);
    else
        m_fade->forward();
}

void MushafPrintVeil::lift(bool restoreFocus)
{
    // sync() calls this whenever the manager is not busy, so a veil that is already down must be
    // left as it is.
    if (!m_showing)
        return;
    m_showing = false;
    if (veilOwner() == this)
        veilOwner() = nullptr;
    if (m_spinTimer)
        killTimer(m_spinTimer);
    m_spinTimer = 0;
    hide();
    m_blurred = QImage();
    m_sharp = QImage();
    // The focus goes back only to a widget that is still visible and accepts it.
    if (restoreFocus && m_focusBefore && m_focusBefore->isVisible() && m_focusBefore->focusPolicy() != Qt::NoFocus)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void MushafPrintVeil::onFailure()
{
    // A removal may be told before the failure that caused it.
    if (!m_removalShown)
        showNotice(AppLocalizations::of().mushafPrintUnreadable());
}

void MushafPrintVeil::showNotice(const QString& text)
{
    if (veilOwner() && veilOwner() != this)
        return;
    m_notice->setText(text);
    // The width is the reader's less 32, held between 120 and 360: a reader 300 wide gives 268,
    // one 800 wide gives 360, and one 100 wide gives 120.
    const int width = std::min(360, m_reader->width() - 32);
    m_notice->setFixedWidth(std::max(120, width));
    m_notice->adjustSize();
    m_notice->move((m_reader->width() - m_notice->width()) / 2, m_reader->height() - m_notice->height() - 32);
    m_notice->raise();
    m_notice->show();
    // The old timer is stopped so that it cannot hide the new text early.
    if (m_noticeTimer)
        killTimer(m_noticeTimer);
    m_noticeTimer = startTimer(kNoticeMs);
}

void MushafPrintVeil::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_noticeTimer) {
        // Qt's timers repeat until killed, and the notice needs just one tick.
        killTimer(m_noticeTimer);
        m_noticeTimer = 0;
        m_notice->hide();
        // From here on a failure shows its own text again.
        m_removalShown = false;
    } else if (event->timerId() == m_spinTimer) {
        // Twelve degrees every 40 ms make a full turn in 30 ticks, or 1.2 seconds.
        m_spinAngle = (m_spinAngle + 12) % 360;
        update();
    }
}

bool MushafPrintVeil::eventFilter(QObject* watched, QEvent* event)
{
    // Only the geometry follows the reader. The pictures are not taken again; paintEvent()
    // stretches them to the new size.
    if (watched == m_reader && event->type() == QEvent::Resize && m_showing)
        setGeometry(m_reader->rect());
    return QWidget::eventFilter(watched, event);
}

// Every key is taken, so the reader's shortcuts do nothing while the veil shows.
void MushafPrintVeil::keyPressEvent(QKeyEvent* event) { event->accept(); }

// An ignored press would pass on to the parent, which is the reader.
void MushafPrintVeil::mousePressEvent(QMouseEvent* event) { event->accept(); }

void MushafPrintVeil::paintEvent(QPaintEvent*)
{
    const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_fade->value());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sharp picture is drawn in full and the blurred one over it with opacity t, so at 0 the
    // reader looks unchanged and at 1 only the blur shows.
    painter.drawImage(rect(), m_sharp);
    painter.setOpacity(t);
    painter.drawImage(rect(), m_blurred);
    QColor tint = m_background;
    // The fade is already in the tint's alpha, so the painter's opacity goes back to 1 first.
    // Otherwise t would count twice, and halfway through the tint would have a quarter of its
    // strength instead of half.
    tint.setAlphaF(kTintOpacity * t);
    painter.setOpacity(1);
    painter.fillRect(rect(), tint);

    // The card: glass of the light or dark page, a spinner and the text.
    painter.setOpacity(t);
    const int cardWidth = std::min(kCardMaxWidth, width() - 32);
    const QRectF card((width() - cardWidth) / 2.0, height() / 2.0 - 60, cardWidth, 120);
    QPainterPath shape;
    shape.addRoundedRect(card, 18, 18);
    painter.fillPath(shape, m_dark ? QColor(40, 40, 40, 215) : QColor(255, 255, 255, 215));
    painter.setPen(QPen(m_dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 25), 1));
    painter.drawPath(shape);
    const QRectF spinner(card.center().x() - 16, card.top() + 22, 32, 32);
    painter.setPen(QPen(m_accent, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counterclockwise. The negative start makes the
    // spinner turn clockwise, and 270 degrees leave a quarter of the ring open.
    painter.drawArc(spinner, -m_spinAngle * 16, 270 * 16);
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_dark ? QColor(245, 245, 245) : QColor(30, 30, 30));
    painter.drawText(QRectF(card.left() + 28, spinner.bottom() + 14, card.width() - 56, 30), Qt::AlignCenter, cardText());
}

} // namespace zorva
