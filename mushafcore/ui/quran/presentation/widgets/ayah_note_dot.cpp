/*
 * Puts a small round button on an ayah mark and opens that ayah's notes on a click. over() makes
 * it a child of the mark, so Qt deletes both together. AyahNotesHost supplies the hooks: labels is
 * read once at construction, so a changed count needs a new dot, while openWindow is looked up at
 * each click.
 */
#include "quran/presentation/widgets/ayah_note_dot.h"

#include "base/async.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/word_spans.h"

#include <QPainter>

namespace mushafcore {

AyahNoteDot::AyahNoteDot(int ayahUq, int count, const QColor& fill, const QColor& ring, qreal size, QWidget* parent)
    : QAbstractButton(parent), m_uq(ayahUq), m_count(count), m_fill(fill), m_ring(ring), m_size(size)
{
    setObjectName(QStringLiteral("ayahNoteDot"));
    // Rounds up to whole pixels: size 7.5 gives 15, size 7.2 gives 15 too.
    const int side = qCeil(2 * size);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    if (AyahNotesHost::labels) {
        const AyahNotesLabels labels = AyahNotesHost::labels(this);
        const QString label = labels.ayahMark ? labels.ayahMark(count) : QString();
        setToolTip(label);
        setAccessibleName(label);
    }
    connect(this, &QAbstractButton::clicked, this, &AyahNoteDot::open);
}

AyahNoteDot* AyahNoteDot::over(int ayahUq, QWidget* mark, const QColor& fill, int count, const QColor& ring, qreal size)
{
    if (count < 1 || !mark)
        return nullptr;
    auto* dot = new AyahNoteDot(ayahUq, count, fill, ring, size, mark);
    // The stack reads right to left, so its end corner is the left one.
    dot->move(0, 0);
    dot->raise();
    // A child added to an already visible parent stays hidden until shown.
    dot->show();
    return dot;
}

void AyahNoteDot::setPaintsDot(bool paints)
{
    m_paintsDot = paints;
    update();
}

void AyahNoteDot::paintEvent(QPaintEvent*)
{
    if (!m_paintsDot)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ring = kNoteDotRing * m_size;
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_size / 2;
    painter.setBrush(m_fill);
    painter.setPen(QPen(m_ring, ring));
    // The pen straddles the outline, so half its width comes off the radius to keep the outer edge
    // at m_size.
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);
}

void AyahNoteDot::open()
{
    // Without the hook, a click does nothing.
    if (AyahNotesHost::openWindow)
        zorva::fireAndForget(AyahNotesHost::openWindow(this, m_uq), QStringLiteral("ayah notes: open from the dot"));
}

} // namespace mushafcore
