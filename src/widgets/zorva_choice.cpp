/*
 * Paints four kinds of button from the theme's colours: a row of joined segments, a chip that can
 * be chosen, a chip that starts an action, and a switch. labelStyle() decides weight and colour
 * for the first three, and their size hints measure with the style that painting uses. A click on
 * a segment changes nothing by itself: the group puts the check back, emits chosen() and leaves it
 * to its owner to call setSelected(). The choice chip and the switch toggle themselves.
 */
#include "widgets/zorva_choice.h"

#include "theme/zorva_icons.h"
#include "widgets/zorva_style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorva {

namespace {

// Selected text is heavier and can be wider, so whoever measures a label must pass the state it
// will be painted in. Disabled replaces the colour but keeps the weight.
ZorvaTextStyle labelStyle(const QWidget& widget, bool selected)
{
    const ZorvaScheme scheme = ZorvaScheme::of(widget);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelLarge);
    style.weight = selected ? 700 : 500;
    style.color = selected ? scheme.primary : scheme.ink;
    if (!widget.isEnabled())
        style.color = withOpacity(scheme.ink, 0.38);
    return style;
}

// A label with an optional mark (an icon's name) before it, centred in `area`.
void paintLabel(QPainter& painter, const QWidget& widget, const QRectF& area, const QString& text, bool checked,
                const QString& mark, int markSize, int markGap)
{
    // Mark and text are centred as one group. With text 50, mark 18 and gap 8 in an area 100 wide,
    // the group takes 76 and starts at 12: left-to-right has the mark at 12 and the text at 38,
    // right-to-left the text at 12 and the mark at 70.
    const ZorvaTextStyle style = labelStyle(widget, checked);
    const QFont font = style.font();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    const bool withMark = !mark.isEmpty();
    const double width = textWidth + (withMark ? markSize + markGap : 0);
    const bool rtl = widget.layoutDirection() == Qt::RightToLeft;
    double x = area.center().x() - width / 2;
    QRectF markRect, label;
    if (withMark) {
        const double markX = rtl ? x + width - markSize : x;
        markRect = QRectF(markX, area.center().y() - markSize / 2.0, markSize, markSize);
        x = rtl ? x : x + markSize + markGap;
    }
    label = QRectF(x, area.top(), textWidth + 1, area.height());
    if (withMark)
        ZorvaIcons::paint(painter, markRect, mark, style.color);
    painter.setFont(font);
    painter.setPen(style.color);
    // Slack on both sides, since drawText() clips text that does not fit its rectangle and glyphs
    // can reach past their advance.
    painter.drawText(label.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine, text);
}

double labelWidth(const QWidget& widget, const QString& text, bool selected)
{
    return QFontMetricsF(labelStyle(widget, selected).font()).horizontalAdvance(text);
}

// One part of a ZorvaSegmented. Its parent has to be the group, whose rectangle gives the rounded
// clip. icon and checkMark are plain fields: setting them neither repaints nor updates the size,
// so the group calls restyle() afterwards.
class Segment : public QAbstractButton {
public:
    Segment(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setCheckable(true);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // An icon of its own goes before the label whether selected or not; the check
    // mark, when the group draws one, goes in its place on the selected segment.
    QString icon;
    bool checkMark = true;

    // With checkMark off, a selected segment keeps its own icon.
    QString mark() const { return isChecked() && checkMark ? QStringLiteral("check") : icon; }

    QSize sizeHint() const override
    {
        // As wide as the label with its mark, whichever state it is in.
        const double text = std::max(labelWidth(*this, this->text(), true), labelWidth(*this, this->text(), false));
        // Room for the mark is kept even when none is painted, so choosing another segment does
        // not move its neighbours.
        const bool marked = checkMark || !icon.isEmpty();
        return QSize(int(std::ceil(text)) + (marked ? ZorvaSegmented::kCheckSize + ZorvaSegmented::kCheckGap : 0) +
                         2 * ZorvaSegmented::kPaddingH,
                     ZorvaSegmented::kHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        // The fill stays inside the group's stadium.
        const QRectF group = QRectF(parentWidget()->rect()).adjusted(1, 1, -1, -1);
        QPainterPath stadium;
        stadium.addRoundedRect(group, group.height() / 2, group.height() / 2);
        // The shape is in the group's coordinates and the painter in the segment's: for a segment
        // at (81, 1) it moves by (-81, -1).
        painter.setClipPath(stadium.translated(-QPointF(pos())));
        if (isChecked())
            painter.fillRect(rect(), withOpacity(scheme.primary, ZorvaSegmented::kSelectedOpacity));
        else if (underMouse())
            painter.fillRect(rect(), scheme.hoverOverlay);
        if (hasFocus())
            painter.fillRect(rect(), scheme.focusOverlay);
        paintLabel(painter, *this, QRectF(rect()), text(), isChecked(), mark(), ZorvaSegmented::kCheckSize,
                   ZorvaSegmented::kCheckGap);
    }
};

} // namespace

ZorvaSegmented::ZorvaSegmented(const QStringList& labels, int selected, QWidget* parent)
    : ZorvaThemedWidget(parent), m_selected(selected)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // These margins and the spacing stay free of segments, which would otherwise paint over the
    // outline and dividers of the group.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    for (int i = 0; i < labels.size(); ++i) {
        auto* segment = new Segment(labels[i], this);
        segment->setChecked(i == selected);
        // A checkable button has already toggled itself when clicked() comes, so the handler
        // restores the check from m_selected before it reports. Clicking the selected segment
        // emits nothing.
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // The owner decides: the segment shows the selection it is given.
            m_segments[i]->setChecked(i == m_selected);
            if (i != m_selected)
                emit chosen(i);
        });
        row->addWidget(segment);
        m_segments.append(segment);
    }
    restyle();
}

// Does not emit chosen(), so an owner can call it from its handler for that signal without a loop.
// An index outside the list leaves every segment unchecked.
void ZorvaSegmented::setSelected(int index)
{
    m_selected = index;
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(i == index);
}

void ZorvaSegmented::setCheckMark(bool shown)
{
    for (QAbstractButton* segment : std::as_const(m_segments))
        static_cast<Segment*>(segment)->checkMark = shown;
    restyle();
}

void ZorvaSegmented::setIcons(const QStringList& icons)
{
    // value(i) is empty past the end of the list, so a short list clears the icons of the
    // remaining segments.
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<Segment*>(m_segments[i])->icon = icons.value(i);
    restyle();
}

bool ZorvaSegmented::checkMark() const
{
    // setCheckMark() gives all segments the same flag, so the first speaks for the group; with no
    // segments the answer is true.
    return m_segments.isEmpty() || static_cast<Segment*>(m_segments.first())->checkMark;
}

void ZorvaSegmented::setLabels(const QStringList& labels)
{
    // Labels are replaced in place: extra ones are ignored, and segments past the end of a short
    // list keep theirs.
    for (int i = 0; i < m_segments.size() && i < labels.size(); ++i)
        m_segments[i]->setText(labels[i]);
    updateGeometry();
}

void ZorvaSegmented::restyle()
{
    // Two more than a segment, for the margin of 1 above and below.
    setFixedHeight(kHeight + 2);
    for (QAbstractButton* segment : std::as_const(m_segments))
        segment->updateGeometry();
    update();
}

void ZorvaSegmented::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = outline.height() / 2;
    painter.setPen(QPen(scheme.divider, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, radius, radius);
    for (int i = 1; i < m_segments.size(); ++i) {
        const QRect segment = m_segments[i]->geometry();
        // Each divider runs through the middle of the free pixel before its segment.
        // Left-to-right, a segment starting at 81 has the gap at 80, so x is 80.5. Right-to-left
        // the gap is on its other side, and QRect::right() is the last pixel inside, so 79 gives
        // 80.5 as well.
        const double x = layoutDirection() == Qt::RightToLeft ? segment.right() + 1.5 : segment.left() - 0.5;
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }
}

// --- chip ---

ZorvaChoiceChip::ZorvaChoiceChip(const QString& label, bool selected, QWidget* parent) : QAbstractButton(parent)
{
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The check mark and the heavier text make the hint depend on the state, so the layout has to
    // ask for it again.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize ZorvaChoiceChip::sizeHint() const
{
    const double text = labelWidth(*this, this->text(), isChecked());
    const int check = isChecked() ? kCheckSize + kCheckGap : 0;
    return QSize(int(std::ceil(text)) + check + 2 * kPaddingH, kHeight);
}

void ZorvaChoiceChip::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        updateGeometry();
}

void ZorvaChoiceChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The outline shows only while unselected; the fill takes its place.
    painter.setPen(QPen(isChecked() ? Qt::transparent : scheme.divider, 1));
    QColor fill = isChecked() ? withOpacity(scheme.primary, ZorvaSegmented::kSelectedOpacity) : QColor(Qt::transparent);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kRadius, kRadius);
    if (underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hasFocus() ? scheme.focusOverlay : scheme.hoverOverlay);
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    paintLabel(painter, *this, QRectF(rect()), text(), isChecked(), isChecked() ? QStringLiteral("check") : QString(),
               kCheckSize, kCheckGap);
}

// --- action chip ---

ZorvaActionChip::ZorvaActionChip(const QString& icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    // Not checkable, so a click leaves no state behind and the label is measured and painted in
    // the unselected style.
    setText(label);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZorvaActionChip::sizeHint() const
{
    const double text = labelWidth(*this, this->text(), false);
    // paintEvent() places the label with the same sum, so the two have to change together.
    const int start = m_icon.isEmpty() ? kPaddingH : kIconPadding + kIconSize + kIconGap;
    return QSize(start + int(std::ceil(text)) + kPaddingH, kHeight);
}

void ZorvaActionChip::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
}

void ZorvaActionChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(scheme.divider, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, kRadius, kRadius);
    if (isDown() || underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? scheme.splashOverlay : hasFocus() ? scheme.focusOverlay : scheme.hoverOverlay);
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    // Logical places from the start edge, mirrored in right-to-left layouts.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto placed = [this, rtl](const QRectF& logical) {
        // In a chip 100 wide, a mark from 8 to 26 lands at 74 to 92.
        return rtl ? QRectF(width() - logical.right(), logical.top(), logical.width(), logical.height()) : logical;
    };
    double x = kPaddingH;
    if (!m_icon.isEmpty()) {
        const QRectF mark(kIconPadding, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        ZorvaIcons::paint(painter, placed(mark), m_icon, isEnabled() ? scheme.primary : withOpacity(scheme.ink, 0.38));
        x = kIconPadding + kIconSize + kIconGap;
    }
    const ZorvaTextStyle style = labelStyle(*this, false);
    painter.setFont(style.font());
    painter.setPen(style.color);
    // Held at 0 for a chip too narrow for its paddings.
    const QRectF label = placed(QRectF(x, 0, std::max(0.0, width() - x - kPaddingH), height()));
    painter.drawText(label.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// --- switch ---

ZorvaSwitch::ZorvaSwitch(bool on, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZorvaSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Inset by 1 so the 2 wide outline of the off state stays inside the widget.
    const QRectF track = QRectF(0, 0, kWidth, kHeight).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    painter.setPen(on ? Qt::NoPen : QPen(scheme.hint, 2));
    painter.setBrush(on ? scheme.primary : scheme.surface);
    painter.drawRoundedRect(track, radius, radius);
    // The thumb sits at the end side when on.
    const bool atEnd = on != (layoutDirection() == Qt::RightToLeft);
    const double thumb = on ? 24 : 16;
    // atEnd stands for the right-hand side: on in left-to-right, off in right-to-left. The thumb
    // shares its centre with the track's round end, so both thumb sizes sit evenly in it.
    const double cx = atEnd ? track.right() - radius : track.left() + radius;
    if (underMouse() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hasFocus() ? scheme.focusOverlay : scheme.hoverOverlay);
        // Painted before the thumb, which it would otherwise cover.
        painter.drawEllipse(QPointF(cx, track.center().y()), 20, 20);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? scheme.onPrimary : scheme.hint);
    painter.drawEllipse(QPointF(cx, track.center().y()), thumb / 2, thumb / 2);
}

} // namespace zorva
