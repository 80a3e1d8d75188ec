#include "quran/presentation/widgets/ayah_note_dot.h"

#include "mushafcore/reader_hosts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace mushafcore {

namespace {
constexpr qreal kRingShare = 0.18;
} // namespace

AyahNoteDot::AyahNoteDot(int ayahUq, int count, const QColor& fill, const QColor& ring, qreal size, QWidget* parent)
    : QWidget(parent), m_uq(ayahUq), m_count(count), m_fill(fill), m_ring(ring), m_size(size)
{
    setObjectName(QStringLiteral("ayahNoteDot"));
    const int side = qCeil(2 * size);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    if (AyahNotesHost::labels) {
        const AyahNotesLabels labels = AyahNotesHost::labels(this);
        const QString label = labels.ayahMark ? labels.ayahMark(count) : QString();
        setToolTip(label);
        setAccessibleName(label);
    }
}

AyahNoteDot* AyahNoteDot::over(int ayahUq, QWidget* mark, const QColor& fill, int count, const QColor& ring, qreal size)
{
    if (count < 1 || !mark)
        return nullptr;
    auto* dot = new AyahNoteDot(ayahUq, count, fill, ring, size, mark);
    // The stack reads right to left, so its end corner is the left one.
    dot->move(0, 0);
    dot->raise();
    dot->show();
    return dot;
}

void AyahNoteDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = kRingShare * m_size;
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_size / 2;
    painter.setBrush(m_fill);
    painter.setPen(QPen(m_ring, ring));
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
}

void AyahNoteDot::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (AyahNotesHost::openWindow)
        AyahNotesHost::openWindow(this, m_uq);
}

} // namespace mushafcore
