/*
 * Turns trees of styled spans into coloured and sized runs, sets them in an ArabicProse widget,
 * and builds the quote box and block view from that. Each tree is walked depth first, a child
 * starting from the style its parent ended up with, and the caller's base style fills whatever the
 * spans leave unset. The plain text is read by a second walk in the same order, so both follow the
 * same reading order. The painted widgets keep only a few values from construction and redraw from
 * them.
 */
#include "quran/presentation/widgets/tafsir/tafsir_prose.h"

#include "base_ui/zorva_dialog.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_icons.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace mushafcore {

namespace {

constexpr int kQuoteBarWidth = 4;
constexpr qreal kQuoteBoxRadius = 10;

void addTafsirRuns(const StyledSpan& span, const TextStyle& inherited, const TafsirTextStyle& base,
                   std::vector<ProseRun>& out)
{
    // The merged style, not the span's own, is passed down, so a child without a style looks like
    // its parent.
    const TextStyle style = span.style ? inherited.merged(*span.style) : inherited;
    // A span without text adds no run, but its children are still visited. Its own text comes
    // before theirs.
    if (span.text && !span.text->isEmpty()) {
        ProseRun run;
        run.text = *span.text;
        run.font = base.font;
        // Keeps what follows the last slash: "fonts/hafs" gives "hafs", and a name without a slash
        // stays whole.
        if (style.family)
            run.font.setFamily(qlFontFamily(style.family->section(u'/', -1)));
        // QFont refuses pixel sizes of zero or less, so 0.3, which rounds to 0, becomes 1, while
        // 17.6 becomes 18.
        if (style.fontSize)
            run.font.setPixelSize(std::max(1, int(std::lround(*style.fontSize))));
        if (style.weight)
            run.font.setWeight(QFont::Weight(std::clamp(*style.weight, 100, 900)));
        run.color = style.color.value_or(base.color);
        out.push_back(std::move(run));
    }
    for (const StyledSpan& child : span.children)
        addTafsirRuns(child, style, base, out);
}

void collectTafsirText(const StyledSpan& span, QString& out)
{
    if (span.text)
        out += *span.text;
    for (const StyledSpan& child : span.children)
        collectTafsirText(child, out);
}

} // namespace

std::vector<ProseRun> tafsirProseRuns(const std::vector<StyledSpan>& spans, const TafsirTextStyle& base)
{
    std::vector<ProseRun> runs;
    // Each top-level span starts from an empty style, so nothing set on one leaks into the next.
    for (const StyledSpan& span : spans)
        addTafsirRuns(span, TextStyle{}, base, runs);
    return runs;
}

ArabicProse* tafsirProse(const std::vector<StyledSpan>& spans, const TafsirTextStyle& base, Qt::LayoutDirection direction,
                         QWidget* parent, bool justify)
{
    ArabicProse::Options options;
    options.font = base.font;
    options.color = base.color;
    options.direction = direction;
    options.paragraphSpacing = 14;
    // lineHeight is a multiple of the font size: 1.9 at 20 pixels gives 38. The font must be sized
    // in pixels, since pixelSize() is -1 for one sized in points. At zero or below, the default
    // spacing of Options stays.
    if (base.lineHeight > 0)
        options.lineSpacing = base.lineHeight * base.font.pixelSize();
    options.neverStretched = {ArabicProse::kProphetName};
    options.justify = justify;
    return new ArabicProse(tafsirProseRuns(spans, base), options, parent);
}

QString tafsirShownText(const std::vector<StyledSpan>& spans)
{
    // Joined before it is split, because one line can run across several spans. "a  b\n\n c" comes
    // out as "a b\nc".
    QString all;
    for (const StyledSpan& span : spans)
        collectTafsirText(span, all);
    QStringList lines;
    for (const QString& line : all.split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines.join(u'\n');
}

QLabel* markedContentLabel(const StyledSpan& span, const QFont& font, qreal lineHeight, QWidget* parent, bool justify)
{
    auto* content = new QLabel(parent);
    content->setTextFormat(Qt::RichText);
    // The span's HTML is appended after both arg() calls, so a "%1" inside the text is not taken
    // for a placeholder. A lineHeight of 1.9 is written as 190%.
    content->setText(QStringLiteral("<div dir=\"rtl\" align=\"%1\" style=\"line-height:%2%;\">")
                         .arg(justify ? QStringLiteral("justify") : QStringLiteral("right"))
                         .arg(qRound(lineHeight * 100))
                     + styledSpanHtml(span) + QStringLiteral("</div>"));
    content->setWordWrap(true);
    content->setLayoutDirection(Qt::RightToLeft);
    // In a right-to-left widget Qt mirrors AlignRight to the left. AlignAbsolute stops that.
    content->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    content->setFont(font);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return content;
}

TafsirQuoteBox::TafsirQuoteBox(const std::vector<StyledSpan>& quote, bool isDark, double fontSize, QWidget* parent)
    : QWidget(parent), m_isDark(isDark)
{
    setObjectName(QStringLiteral("tafsir_quote"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    // The right margin also makes room for the bar: 12 + 4 = 16, which leaves the text 12 clear of
    // it.
    column->setContentsMargins(12, 10, 12 + kQuoteBarWidth, 10);
    TafsirTextStyle base;
    base.font = QFont(qlFontFamily(QStringLiteral("hafs")));
    base.font.setPixelSize(std::max(1, int(std::lround(1.06 * fontSize))));
    base.color = quoteColour(isDark);
    base.lineHeight = 1.9;
    // Aligned to the start: a quote keeps its own line breaks and natural width.
    column->addWidget(tafsirProse(quote, base, Qt::RightToLeft, this, false));
}

void TafsirQuoteBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = quoteColour(m_isDark);
    tint.setAlphaF(m_isDark ? 0.16f : 0.07f);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kQuoteBoxRadius, kQuoteBoxRadius);
    painter.fillPath(box, tint);
    QColor bar = quoteColour(m_isDark);
    bar.setAlphaF(0.7f);
    // The start side of a right-to-left box is its right edge.
    painter.save();
    // The clip cuts the bar's square corners to the rounded box. restore() then drops the clip.
    painter.setClipPath(box);
    painter.fillRect(QRectF(width() - kQuoteBarWidth, 0, kQuoteBarWidth, height()), bar);
    painter.restore();
}

TafsirCloseButton::TafsirCloseButton(const QColor& colour, const QString& tooltip, int side, const QString& name,
                                     QWidget* parent)
    : QAbstractButton(parent), m_colour(colour), m_svg(ReaderIcons::svg(QString(), QStringLiteral("close")))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setObjectName(name);
    // The dialog is looked up on the click, not at construction, when the button may not be inside
    // one yet. With no dialog around it, a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(this))
            dialog->dismiss();
    });
}

void TafsirCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
        QColor hover = m_colour;
        hover.setAlphaF(0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawEllipse(rect());
    }
    // A 20 pixel square in the middle: a 34 pixel button puts it at 7, 7.
    const QRectF box((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20);
    if (!m_svg.isEmpty()) {
        ReaderIcons::paintTinted(painter, box, m_svg, m_colour);
        return;
    }
    // Without the icon set: the cross drawn by hand.
    painter.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
    // Both strokes stay 4 inside the square. With the square at 7, 7, this one runs from 11, 11 to
    // 23, 23.
    painter.drawLine(box.topLeft() + QPointF(4, 4), box.bottomRight() - QPointF(4, 4));
    painter.drawLine(box.topRight() + QPointF(-4, 4), box.bottomLeft() + QPointF(4, -4));
}

TafsirBlockView::TafsirBlockView(const TafsirBlock& block, const TafsirStyle& style, double fontSize, bool isDark,
                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tafsir_block"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // An empty part gets no widget, so the column spacing appears only when both quote and body
    // are there.
    if (!block.quote.empty())
        column->addWidget(new TafsirQuoteBox(block.quote, isDark, fontSize, this));
    if (!block.body.empty())
        column->addWidget(tafsirProse(block.body, tafsirBodyTextStyle(style, fontSize), Qt::RightToLeft, this));
}

} // namespace mushafcore
