/*
 * Turns one timeline entry into measured, placed and coloured text boxes, then paints those boxes
 * in a separate step. layoutView picks the empty state, the summary, or the summary with the day's
 * list; the helpers measure with the same fonts they hand on and place boxes through
 * LayoutBuilder, which does all the mirroring. paintView draws the result as it stands. The widget
 * stores its entry, form, moment and scheme and computes the layout afresh for each paint, so a
 * setter needs no layout work of its own.
 */
#include "next_prayer_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace zorva::widget {

namespace {
using namespace view_metrics;

QFont styleFont(qreal pixels, QFont::Weight weight)
{
    // setPixelSize needs a value above zero, hence the floor of 1. Sizes are whole pixels, so 16 *
    // 0.7 = 11.2 becomes 11.
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setWeight(weight);
    return font;
}

qreal wrappedHeight(const QFont& font, qreal width, const QString& text)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// The largest size from `pixels` down to `minScale` of it at which the text takes
// at most `lines` lines of `width`; the smallest when none does (the rest is cut).
QFont shrinkToFit(const QString& text, qreal pixels, QFont::Weight weight, qreal width, int lines, qreal minScale)
{
    // At 16 pixels and a minimum of 0.7 this tries 16, 15, 14, 14, 13 and 12, and ends at 11.
    // Rounding can make two steps the same size.
    for (qreal scale = 1.0; scale > minScale; scale -= 0.05) {
        const QFont font = styleFont(pixels * scale, weight);
        const QFontMetricsF metrics(font);
        // A single line is drawn without wrapping, so its advance decides. Wrapped text is judged
        // by its height, with half a pixel of slack for fractional metrics.
        const bool fits = lines == 1 ? metrics.horizontalAdvance(text) <= width
                                     : wrappedHeight(font, width, text) <= lines * metrics.lineSpacing() + 0.5;
        if (fits)
            return font;
    }
    // Returned without measuring, so callers must cap or elide what may still be too long.
    return styleFont(pixels * minScale, weight);
}

// Lays out in logical coordinates (x from the leading edge) and mirrors at the end.
class LayoutBuilder {
public:
    LayoutBuilder(const QSize& size, bool rtl) : m_width(size.width()), m_rtl(rtl) {}

    void text(const QString& text, const QRectF& logical, const QFont& font, const QColor& colour, bool leading,
              bool wrap)
    {
        // Absolute: the painter's direction would mirror a plain left or right once more.
        int flags = Qt::AlignVCenter | Qt::AlignAbsolute | (leading == !m_rtl ? Qt::AlignLeft : Qt::AlignRight);
        if (wrap)
            flags |= Qt::TextWordWrap;
        m_layout.texts.append({text, mirrored(logical), font, colour, flags});
    }
    void row(const QRectF& logical, bool highlighted) { m_layout.rows.append({mirrored(logical), highlighted}); }
    void divider(const QRectF& logical) { m_layout.divider = mirrored(logical); }
    ViewLayout take() { return std::move(m_layout); }

private:
    QRectF mirrored(const QRectF& logical) const
    {
        if (!m_rtl)
            return logical;
        // The box keeps its width and only its left edge moves: on a width of 364, a box at 16
        // that is 149.5 wide goes to 364 - 16 - 149.5 = 198.5.
        return QRectF(m_width - logical.x() - logical.width(), logical.y(), logical.width(), logical.height());
    }

    qreal m_width;
    bool m_rtl;
    ViewLayout m_layout;
};

void layOutEmpty(LayoutBuilder& out, const PrayerEntry& entry, const QRectF& area, const WidgetColours& colours)
{
    const QFont headline = styleFont(kHeadline, QFont::DemiBold);
    const QFont caption = styleFont(kCaption, QFont::Normal);
    const qreal titleHeight = wrappedHeight(headline, area.width(), entry.strings.title);
    out.text(entry.strings.title, QRectF(area.x(), area.y(), area.width(), titleHeight), headline, colours.brand,
             true, true);
    // The prompt takes as many lines as it needs.
    const qreal promptTop = area.y() + titleHeight + kEmptySpacing;
    out.text(entry.strings.open,
             QRectF(area.x(), promptTop, area.width(), wrappedHeight(caption, area.width(), entry.strings.open)),
             caption, colours.secondary, true, true);
}

// Fonts and heights are settled first, because the four texts are centred as one block; then y
// walks down it. Each step adds the height just used, which keeps the boxes from overlapping.
void layOutSummary(LayoutBuilder& out, const PrayerFeed::Time& next, const QString& heading, const QRectF& area,
                   Instant now, const QString& language, const WidgetColours& colours)
{
    const qreal width = area.width();
    const QFont caption = styleFont(kCaption, QFont::Normal);
    const QFont name = shrinkToFit(next.full, kTitle3, QFont::Bold, width, kNameLines, kNameMinScale);
    const QString countdown = countdownText(next.at, now, language);
    const QFont timer = shrinkToFit(countdown, kTitle2, QFont::DemiBold, width, 1, kCountdownMinScale);

    const qreal headingHeight = wrappedHeight(caption, width, heading);
    // Even at the smallest font a name may wrap to more than two lines. The cap keeps its box to
    // two, so the countdown below is not pushed down.
    const qreal nameHeight
        = std::min(wrappedHeight(name, width, next.full), kNameLines * QFontMetricsF(name).lineSpacing());
    const qreal timerHeight = QFontMetricsF(timer).height();
    const qreal timeHeight = wrappedHeight(caption, width, next.time);
    const qreal total = headingHeight + nameHeight + timerHeight + timeHeight + 3 * kSummarySpacing;
    // A block taller than the area starts at its top instead of above it, and the excess runs out
    // below.
    qreal y = area.y() + std::max<qreal>(0, (area.height() - total) / 2);

    out.text(heading, QRectF(area.x(), y, width, headingHeight), caption, colours.secondary, true, true);
    y += headingHeight + kSummarySpacing;
    out.text(next.full, QRectF(area.x(), y, width, nameHeight), name, colours.brand, true, true);
    y += nameHeight + kSummarySpacing;
    // The font stops shrinking at 22 * 0.6, rounded to 13 pixels; a countdown that is still too
    // wide loses its end to an ellipsis.
    const QString shown = QFontMetricsF(timer).elidedText(countdown, Qt::ElideRight, width);
    out.text(shown, QRectF(area.x(), y, width, timerHeight), timer, colours.digit, true, false);
    y += timerHeight + kSummarySpacing;
    out.text(next.time, QRectF(area.x(), y, width, timeHeight), caption, colours.secondary, true, true);
}

void layOutDay(LayoutBuilder& out, const QList<PrayerFeed::Time>& times, const PrayerFeed::Time& next,
               const QRectF& area, const WidgetColours& colours)
{
    const QFont plain = styleFont(kCaption, QFont::Normal);
    const QFont bold = styleFont(kCaption, QFont::Bold);
    // Bold and plain may differ in height. The larger serves all rows, so the spacing is the same
    // whichever row is highlighted.
    const qreal rowHeight = std::max(QFontMetricsF(plain).height(), QFontMetricsF(bold).height());
    const qreal total = times.size() * rowHeight + std::max<qsizetype>(0, times.size() - 1) * kRowSpacing;
    qreal y = area.y() + std::max<qreal>(0, (area.height() - total) / 2);
    for (const PrayerFeed::Time& time : times) {
        // Every row at the next prayer's instant is the next row.
        const bool highlighted = time.at == next.at;
        const QFont& font = highlighted ? bold : plain;
        const QColor& colour = highlighted ? colours.brand : colours.primary;
        const QFontMetricsF metrics(font);
        const QRectF row(area.x(), y, area.width(), rowHeight);
        out.row(row, highlighted);
        // The clock time keeps its width; the name gives way, on one line.
        const qreal timeWidth = std::min(metrics.horizontalAdvance(time.time), area.width());
        const qreal nameWidth = std::max<qreal>(0, area.width() - timeWidth - kRowGap);
        out.text(metrics.elidedText(time.name, Qt::ElideRight, nameWidth), QRectF(area.x(), y, nameWidth, rowHeight),
                 font, colour, true, false);
        out.text(time.time, QRectF(area.right() - timeWidth, y, timeWidth, rowHeight), font, colour, false, false);
        y += rowHeight + kRowSpacing;
    }
}
} // namespace

// The values follow the member order of WidgetColours, and reordering the members would swap
// colours without a compile error. The divider is translucent and blends with the background
// painted before it.
WidgetColours WidgetColours::forScheme(bool dark)
{
    if (dark) {
        return {QColor(0x16, 0x21, 0x1d), QColor(0x7c, 0xd0, 0xab), QColor(0xe9, 0xc2, 0x6b),
                QColor(0xf1, 0xf2, 0xf0), QColor(0xa3, 0xab, 0xa7), QColor(255, 255, 255, 40)};
    }
    return {QColor(0xfb, 0xf8, 0xf1), QColor(0x0f, 0x4d, 0x3c), QColor(0x9a, 0x6a, 0x12),
            QColor(0x1d, 0x1f, 0x1e), QColor(0x6a, 0x6f, 0x6c), QColor(0, 0, 0, 31)};
}

QSize widgetSize(WidgetForm form)
{
    return form == WidgetForm::medium ? kMediumSize : kSmallSize;
}

QString countdownText(Instant target, Instant now, const QString& language)
{
    // Instants are in milliseconds. A target 500 ms ahead rounds up to 1 and reads 0:01; one 3400
    // ms past rounds down to 3 and reads 0:03.
    const Instant difference = target - now;
    // Counting down shows the seconds still to go; counting up those gone by.
    const qint64 seconds = difference >= 0 ? qint64(std::ceil(difference / 1000)) : qint64(std::floor(-difference / 1000));
    const qint64 hours = seconds / 3600;
    const int minutes = int(seconds % 3600 / 60);
    const int secs = int(seconds % 60);
    const QString ascii = hours > 0 ? QString::asprintf("%lld:%02d:%02d", hours, minutes, secs)
                                    : QString::asprintf("%d:%02d", minutes, secs);
    // "ar" alone asks for Arabic-Indic digits; any other code keeps its locale's own.
    QChar zero = QLatin1Char('0');
    if (language == u"ar") {
        zero = QChar(0x0660);
    } else {
        // zeroDigit returns a string because some scripts' digits need two UTF-16 units. Those
        // cannot replace one QChar, so the ASCII digits stay.
        const QString localeZero = QLocale(language).zeroDigit();
        if (localeZero.size() == 1)
            zero = localeZero.at(0);
    }
    QString text = ascii;
    for (QChar& c : text) {
        // The ten digits follow one another from the zero, so 5 with a zero of U+0660 becomes
        // U+0665. The colons are left alone.
        if (c.isDigit())
            c = QChar(zero.unicode() + (c.unicode() - u'0'));
    }
    return text;
}

ViewLayout layoutView(const PrayerEntry& entry, WidgetForm form, const QSize& size, Instant now,
                      const WidgetColours& colours)
{
    LayoutBuilder out(size, entry.rtl);
    const QRectF content = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const std::optional<PrayerFeed::Time>& next = entry.moment.next;
    if (!next) {
        layOutEmpty(out, entry, content, colours);
    } else if (form == WidgetForm::small) {
        layOutSummary(out, *next, entry.strings.next, content, now, entry.language, colours);
    } else {
        // The summary and the list share what the divider leaves.
        const qreal half = (content.width() - 2 * kMediumSpacing - 1) / 2;
        // On the 364-pixel form the content is 332 wide, and 332 - 32 - 1 leaves halves of 149.5:
        // the summary runs from 16 to 165.5, the divider from 181.5 to 182.5 and the list from
        // 198.5 to 348.
        const QRectF summary(content.x(), content.y(), half, content.height());
        const QRectF divider(summary.right() + kMediumSpacing, content.y(), 1, content.height());
        const QRectF list(divider.right() + kMediumSpacing, content.y(), half, content.height());
        layOutSummary(out, *next, entry.strings.next, summary, now, entry.language, colours);
        out.divider(divider);
        layOutDay(out, entry.moment.day, *next, list, colours);
    }
    return out.take();
}

// size and rtl must be those the layout was made with. The rows are not painted themselves: a
// highlighted row shows through the bold font and brand colour of its texts.
void paintView(QPainter& painter, const ViewLayout& layout, const QSize& size, const WidgetColours& colours,
               bool rtl)
{
    painter.fillRect(QRect(QPoint(0, 0), size), colours.background);
    // Sets the base direction for mixed text; the sides are already fixed by the absolute
    // alignment flags.
    painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (layout.divider)
        painter.fillRect(*layout.divider, colours.divider);
    for (const ViewLayout::Text& text : layout.texts) {
        painter.setFont(text.font);
        painter.setPen(text.colour);
        painter.drawText(text.rect, text.flags, text.text);
    }
}

NextPrayerView::NextPrayerView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(widgetSize(m_form));
}

void NextPrayerView::setEntry(const PrayerEntry& entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    setLayoutDirection(entry.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

void NextPrayerView::setForm(WidgetForm form)
{
    m_form = form;
    // The size must follow the form, since currentLayout lays out into size().
    setFixedSize(widgetSize(form));
    update();
}

// The view has no timer of its own: the countdown moves on when a caller passes a later moment.
// Until the first call the moment is 0.
void NextPrayerView::setNow(Instant now)
{
    m_now = now;
    update();
}

void NextPrayerView::setDark(bool dark)
{
    m_dark = dark;
    update();
}

ViewLayout NextPrayerView::currentLayout() const
{
    return layoutView(m_entry, m_form, size(), m_now, WidgetColours::forScheme(m_dark));
}

void NextPrayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintView(painter, currentLayout(), size(), WidgetColours::forScheme(m_dark), m_entry.rtl);
}

} // namespace zorva::widget
