#include "widgets/zorva_text.h"

#include "theme/zorva_fonts.h"
#include "widgets/zorva_style.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorva {

namespace {

constexpr double kUnbounded = 1e6;
const QChar kEllipsis(0x2026);

// Where a style's glyphs sit in a line box of its line height: the ascent and
// descent grown by the leading, split evenly or in proportion to them.
struct Extent {
    double ascent = 0;
    double descent = 0;
};

Extent extentOf(const ZorvaTextStyle& style)
{
    const QFontMetricsF metrics(style.font());
    const double a = metrics.ascent();
    const double d = metrics.descent();
    if (!style.height || a + d <= 0)
        return {a, d};
    const double box = style.size * *style.height;
    if (style.evenLeading) {
        const double leading = (box - (a + d)) / 2;
        return {a + leading, d + leading};
    }
    return {a * box / (a + d), d * box / (a + d)};
}

struct Run {
    int start = 0;
    int end = 0;
    ZorvaTextStyle style;
    // The style whose line box the run takes; its own unless it was enlarged.
    std::optional<ZorvaTextStyle> lineStyle;
    const ZorvaTextStyle& boxStyle() const { return lineStyle ? *lineStyle : style; }
};

// ﷺ is one glyph for four words. In left-to-right text it comes from an Arabic
// fallback face at the Latin size, where its detail is too small to read: it is
// drawn about twice as tall as the text's capitals, within the same line box.
const QChar kSalawat(0xFDFA);
constexpr double kSalawatToCapitals = 2.2;
constexpr double kSalawatMaxGrowth = 3;

// The ink height of `text` as drawn in `font`, from whichever faces supply it.
double inkHeight(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    double ink = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            ink = std::max(ink, run.rawFont().boundingRect(glyph).height());
    return ink;
}

ZorvaTextStyle salawatStyle(const ZorvaTextStyle& style)
{
    const QFont font = style.font();
    const double ink = inkHeight(QString(kSalawat), font);
    const double target = inkHeight(QStringLiteral("H"), font) * kSalawatToCapitals;
    if (ink <= 0 || target <= ink)
        return style;
    ZorvaTextStyle grown = style;
    grown.size = style.size * std::min(target / ink, kSalawatMaxGrowth);
    return grown;
}

// Whether the first face of `style` draws `c` itself (not through a fallback face).
bool firstFaceHas(const ZorvaTextStyle& style, char32_t c)
{
    static QHash<QString, QRawFont> faces;
    const QString key = style.family + QLatin1Char('/') + QString::number(style.weight.value_or(400))
                        + (style.italic ? QStringLiteral("i") : QString());
    auto found = faces.find(key);
    if (found == faces.end()) {
        ZorvaTextStyle alone = style;
        alone.fallback.clear();
        QFont font = alone.font();
        font.setStyleStrategy(QFont::NoFontMerging);
        found = faces.insert(key, QRawFont::fromFont(font));
    }
    return found->isValid() && found->supportsCharacter(c);
}

// Letters and marks of transliterated Latin beyond ASCII: Latin letters, modifier
// letters (ʿ ʾ) and the combining accents.
bool isLatinBeyondAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80
           && (c.script() == QChar::Script_Latin || c.category() == QChar::Letter_Modifier
               || (u >= 0x0300 && u <= 0x036F));
}

// A Latin word the first face cannot draw whole: a letter of it beyond ASCII is
// missing there. Words with Arabic letters keep their face.
bool wordNeedsLatinFallback(QStringView word, const ZorvaTextStyle& style)
{
    bool missing = false;
    for (const QChar c : word) {
        if (c.script() == QChar::Script_Arabic)
            return false;
        if (isLatinBeyondAscii(c) && !firstFaceHas(style, c.unicode()))
            missing = true;
    }
    return missing;
}

// The runs of `part` in `style`, each Latin word that the style's face cannot draw
// whole a run in the Latin fallback face (in the style's line box), so that no
// word mixes two faces.
void appendPlainRuns(QString& laidText, QList<Run>& runs, const QString& part, const ZorvaTextStyle& style)
{
    const int base = int(laidText.size());
    laidText += part;
    if (style.family.isEmpty() || std::none_of(part.begin(), part.end(), isLatinBeyondAscii)) {
        runs.append(Run{base, base + int(part.size()), style, std::nullopt});
        return;
    }
    ZorvaTextStyle latin = style;
    latin.family = QString::fromLatin1(ZorvaFonts::kLatinWordFallback);
    latin.fallback = QStringList{style.family} + style.fallback;
    int runStart = 0;
    qsizetype i = 0;
    while (i < part.size()) {
        if (part.at(i).isSpace() || part.at(i).isPunct()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < part.size() && !part.at(end).isSpace() && !part.at(end).isPunct())
            ++end;
        if (wordNeedsLatinFallback(QStringView(part).mid(i, end - i), style)) {
            if (i > runStart)
                runs.append(Run{base + runStart, base + int(i), style, std::nullopt});
            runs.append(Run{base + int(i), base + int(end), latin, style});
            runStart = int(end);
        }
        i = end;
    }
    if (runStart < part.size())
        runs.append(Run{base + runStart, base + int(part.size()), style, std::nullopt});
}

// The runs of `text` in `style`, each ﷺ of left-to-right text a run of its own.
void appendRuns(QString& laidText, QList<Run>& runs, const QString& text, const ZorvaTextStyle& style,
                Qt::LayoutDirection direction)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype sign = direction == Qt::LeftToRight ? text.indexOf(kSalawat, from) : -1;
        const qsizetype end = sign < 0 ? text.size() : sign;
        if (end > from) {
            // A text layout breaks only at a line separator: a newline would be
            // drawn as nothing and the two lines would run together.
            QString part = text.mid(from, end - from);
            part.replace(QLatin1Char('\n'), QChar::LineSeparator);
            appendPlainRuns(laidText, runs, part, style);
        }
        if (sign < 0)
            break;
        runs.append(Run{int(laidText.size()), int(laidText.size() + 1), salawatStyle(style), style});
        laidText += kSalawat;
        from = sign + 1;
    }
}

} // namespace

void paintZorvaTextLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                        const ZorvaTextStyle& style, Qt::LayoutDirection direction)
{
    QString laid;
    QList<Run> runs;
    QString plain = text;
    plain.replace(QLatin1Char('\n'), QLatin1Char(' '));
    appendPlainRuns(laid, runs, plain, style);
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : runs) {
        QTextCharFormat format;
        format.setFont(run.style.font(), QTextCharFormat::FontPropertiesAll);
        formats.append({run.start, run.end - run.start, format});
    }
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask);
    // The first `keep` characters, and an ellipsis after them when they are not all.
    auto layOut = [&](QTextLayout& layout, int keep) {
        QString shown = laid.left(keep);
        QList<QTextLayout::FormatRange> kept;
        for (const QTextLayout::FormatRange& range : std::as_const(formats))
            if (range.start < keep)
                kept.append({range.start, std::min(range.length, keep - range.start), range.format});
        if (keep < laid.size())
            shown += QChar(0x2026);
        layout.setText(shown);
        layout.setFont(style.font());
        layout.setFormats(kept);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(rect.width());
        layout.endLayout();
        return line.naturalTextWidth();
    };
    QTextLayout layout;
    int keep = int(laid.size());
    // A name is a few words: taking a character at a time off the end is cheap enough.
    while (layOut(layout, keep) > rect.width() && keep > 0) {
        --keep;
        while (keep > 0 && (laid.at(keep - 1).isSpace() || laid.at(keep - 1).isHighSurrogate()))
            --keep;
    }
    const double lineHeight = layout.lineCount() > 0 ? layout.lineAt(0).height() : 0;
    layout.draw(&painter, QPointF(rect.left(), rect.top() + (rect.height() - lineHeight) / 2));
}

struct ZorvaText::Laid {
    int width = -1;
    QString text;
    QList<Run> runs;
    std::unique_ptr<QTextLayout> body;
    int bodyLines = 0;
    // The cut last line, ending in an ellipsis.
    std::unique_ptr<QTextLayout> last;
    double height = 0;
    bool cut = false;
};

ZorvaText::ZorvaText(const QString& text, const ZorvaTextStyle& style, QWidget* parent)
    : QWidget(parent), m_spans{ZorvaTextSpan{text, std::nullopt}}, m_style(style), m_seen(QApplication::palette())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

ZorvaText::~ZorvaText() = default;

QString ZorvaText::text() const
{
    QString text;
    for (const ZorvaTextSpan& span : m_spans)
        text += span.text;
    return text;
}

void ZorvaText::setText(const QString& text)
{
    setSpans({ZorvaTextSpan{text, std::nullopt}});
}

void ZorvaText::setSpans(const QList<ZorvaTextSpan>& spans)
{
    // Colours given now are the current theme's, even while the switch to it is
    // still on its way to this widget: they are not moved again when it arrives.
    m_seen = QApplication::palette();
    if (spans == m_spans)
        return;
    // One line in the paragraph's own style is one line high at any width: a new
    // text as wide and as tall as the old leaves the layout around it nothing to do
    // (a countdown's digits each second would relayout its whole card).
    const auto ownStyle = [](const QList<ZorvaTextSpan>& list) {
        return std::all_of(list.begin(), list.end(), [](const ZorvaTextSpan& span) { return !span.style; });
    };
    const std::optional<QSize> before = m_maxLines == 1 && m_naturalWidth >= 0 && ownStyle(m_spans) && ownStyle(spans)
        ? std::optional(sizeHint())
        : std::nullopt;
    m_spans = spans;
    // Drawn by hand, so readers get the text through its name.
    setAccessibleName(text());
    if (before) {
        forgetLayout();
        if (sizeHint() == *before) {
            update();
            return;
        }
    }
    invalidate();
}

void ZorvaText::setTextStyle(const ZorvaTextStyle& style)
{
    m_seen = QApplication::palette();
    if (style == m_style)
        return;
    m_style = style;
    invalidate();
}

void ZorvaText::setMaxLines(int lines)
{
    if (lines == m_maxLines)
        return;
    m_maxLines = std::max(0, lines);
    invalidate();
}

void ZorvaText::setOverflow(ZorvaTextOverflow overflow)
{
    if (overflow == m_overflow)
        return;
    m_overflow = overflow;
    invalidate();
}

void ZorvaText::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    invalidate();
}

void ZorvaText::setStrikeOut(bool strike)
{
    if (strike == m_strikeOut)
        return;
    m_strikeOut = strike;
    invalidate();
}

void ZorvaText::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    invalidate();
}

Qt::LayoutDirection ZorvaText::direction() const
{
    return m_direction.value_or(layoutDirection());
}

void ZorvaText::forgetLayout()
{
    m_laid.reset();
    m_heights.clear();
    m_naturalWidth = -1;
    m_naturalLines.clear();
    m_naturalFrom = -1;
}

void ZorvaText::invalidate()
{
    forgetLayout();
    updateGeometry();
    update();
}

void ZorvaText::changeEvent(QEvent* event)
{
    const bool paletteEvent =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (paletteEvent && QApplication::palette() != m_seen) {
        const QPalette now = QApplication::palette();
        m_style.color = followTheme(m_style.color, m_seen, now);
        for (ZorvaTextSpan& span : m_spans)
            if (span.style)
                span.style->color = followTheme(span.style->color, m_seen, now);
        m_seen = now;
    }
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::PaletteChange)
        invalidate();
    QWidget::changeEvent(event);
}

const ZorvaText::Laid& ZorvaText::laidOut(int width) const
{
    if (m_laid && m_laid->width == width)
        return *m_laid;
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    ++m_layoutsMade;

    ZorvaTextStyle base = m_style;
    if (!base.color.isValid())
        base.color = palette().color(QPalette::WindowText);
    for (const ZorvaTextSpan& span : m_spans) {
        if (span.text.isEmpty())
            continue;
        ZorvaTextStyle style = span.style.value_or(base);
        if (!style.height)
            style.height = base.height;
        if (!style.color.isValid())
            style.color = base.color;
        appendRuns(laid->text, laid->runs, span.text, style, direction());
    }
    auto formatOf = [this](const ZorvaTextStyle& style) {
        QTextCharFormat format;
        format.setFont(style.font(), QTextCharFormat::FontPropertiesAll);
        format.setForeground(style.color);
        format.setFontStrikeOut(m_strikeOut);
        return format;
    };
    // The runs of text [from, to) shifted to start at 0.
    auto formatsFor = [&](int from, int to) {
        QList<QTextLayout::FormatRange> formats;
        for (const Run& run : laid->runs) {
            const int start = std::max(run.start, from);
            const int end = std::min(run.end, to);
            if (start < end)
                formats.append({start - from, end - start, formatOf(run.style)});
        }
        return formats;
    };
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction());
    // QTextLayout aligns visually: leading and trailing are resolved here.
    option.setAlignment(QStyle::visualAlignment(direction(), m_alignment) & Qt::AlignHorizontal_Mask);
    const double lineWidth = width < 0 ? kUnbounded : std::max(1, width);

    // The line box of the text [from, to): the largest ascent and descent of the runs in it.
    auto extentFor = [&](int from, int to) {
        Extent line;
        bool any = false;
        for (const Run& run : laid->runs) {
            if (run.start >= to || run.end <= from)
                continue;
            const Extent e = extentOf(run.boxStyle());
            line.ascent = std::max(line.ascent, e.ascent);
            line.descent = std::max(line.descent, e.descent);
            any = true;
        }
        return any ? line : extentOf(base);
    };

    laid->body = std::make_unique<QTextLayout>(laid->text, base.font());
    laid->body->setTextOption(option);
    laid->body->setFormats(formatsFor(0, int(laid->text.size())));
    laid->body->beginLayout();
    double y = 0;
    int lines = 0;
    int cutAt = -1;
    for (;;) {
        QTextLine line = laid->body->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        if (m_maxLines > 0 && lines == m_maxLines) {
            // More text than lines: the text is cut after the last shown line.
            laid->cut = true;
            break;
        }
        const Extent e = extentFor(line.textStart(), line.textStart() + std::max(1, line.textLength()));
        line.setPosition(QPointF(0, y + e.ascent - line.ascent()));
        y += e.ascent + e.descent;
        ++lines;
        cutAt = line.textStart();
    }
    laid->body->endLayout();
    laid->bodyLines = lines;
    if (lines == 0)
        y = extentOf(base).ascent + extentOf(base).descent;

    if (laid->cut && m_overflow == ZorvaTextOverflow::Ellipsis && cutAt >= 0) {
        // The last shown line gives way to the rest of the text, cut to fit with an ellipsis.
        const QTextLine shown = laid->body->lineAt(lines - 1);
        QString rest = laid->text.mid(cutAt);
        for (QChar& c : rest)
            if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = QLatin1Char(' ');
        const QFontMetricsF metrics(base.font());
        const QString elided = metrics.elidedText(rest, Qt::ElideRight, lineWidth);
        int keep = elided.endsWith(kEllipsis) ? int(elided.size()) - 1 : shown.textLength();
        keep = std::clamp(keep, 0, int(rest.size()));
        for (;;) {
            auto last = std::make_unique<QTextLayout>(rest.left(keep) + kEllipsis, base.font());
            last->setTextOption(option);
            QList<QTextLayout::FormatRange> formats = formatsFor(cutAt, cutAt + keep);
            const int ellipsisRun = keep > 0 ? cutAt + keep - 1 : cutAt;
            for (const Run& run : laid->runs)
                if (run.start <= ellipsisRun && ellipsisRun < run.end)
                    formats.append({keep, 1, formatOf(run.style)});
            last->setFormats(formats);
            last->beginLayout();
            QTextLine line = last->createLine();
            line.setLineWidth(lineWidth);
            const bool fits = line.textLength() >= keep + 1 && line.naturalTextWidth() <= lineWidth;
            last->endLayout();
            if (fits || keep == 0) {
                last->lineAt(0).setPosition(shown.position());
                laid->last = std::move(last);
                break;
            }
            --keep;
        }
    }
    laid->height = y;
    m_laid = std::move(laid);
    return *m_laid;
}

int ZorvaText::lineCountAt(int width) const
{
    return laidOut(width).bodyLines;
}

bool ZorvaText::isCutAt(int width) const
{
    return laidOut(width).cut;
}

QStringList ZorvaText::shownLinesAt(int width) const
{
    const Laid& laid = laidOut(width);
    QStringList lines;
    for (int i = 0; i < laid.bodyLines; ++i) {
        const QTextLine line = laid.body->lineAt(i);
        lines.append(laid.text.mid(line.textStart(), line.textLength()));
    }
    if (laid.last && !lines.isEmpty())
        lines.last() = laid.last->text();
    return lines;
}

int ZorvaText::heightForWidth(int width) const
{
    const auto cached = m_heights.constFind(width);
    if (cached != m_heights.constEnd())
        return *cached;
    // Once a width breaks the text into the unbounded layout's own lines, every wider
    // one does too (a line that fits goes on fitting), so their height is known. The
    // layouts around a text ask at their own natural widths, each a margin wider than
    // the last, and a long text shaped anew for each took most of a list's first frame.
    if (m_naturalFrom >= 0 && width >= m_naturalFrom)
        return m_naturalHeight;
    const Laid& laid = laidOut(width);
    const int height = int(std::ceil(laid.height - 0.01));
    m_heights.insert(width, height);
    if (m_naturalWidth >= 0 && width >= 0 && laid.body->lineCount() == m_naturalLines.size()) {
        bool same = true;
        for (int i = 0; same && i < laid.body->lineCount(); ++i) {
            const QTextLine line = laid.body->lineAt(i);
            same = std::pair(line.textStart(), line.textLength()) == m_naturalLines[i];
        }
        if (same && height == m_naturalHeight && (m_naturalFrom < 0 || width < m_naturalFrom))
            m_naturalFrom = width;
    }
    return height;
}

QSize ZorvaText::sizeHint() const
{
    if (m_naturalWidth < 0) {
        const Laid& laid = laidOut(-1);
        double widest = 0;
        for (int i = 0; i < laid.body->lineCount(); ++i)
            widest = std::max(widest, laid.body->lineAt(i).naturalTextWidth());
        m_naturalHeight = int(std::ceil(laid.height - 0.01));
        m_naturalLines.clear();
        for (int i = 0; i < laid.body->lineCount(); ++i)
            m_naturalLines.append({laid.body->lineAt(i).textStart(), laid.body->lineAt(i).textLength()});
        m_naturalWidth = widest;
    }
    const int width = int(std::ceil(m_naturalWidth));
    return QSize(width, heightForWidth(width));
}

QSize ZorvaText::minimumSizeHint() const
{
    // Narrower than the text is fine: it wraps, or is cut.
    return QSize(0, heightForWidth(sizeHint().width()));
}

void ZorvaText::paintEvent(QPaintEvent*)
{
    const Laid& laid = laidOut(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int shown = laid.last ? laid.bodyLines - 1 : laid.bodyLines;
    for (int i = 0; i < shown; ++i)
        laid.body->lineAt(i).draw(&painter, QPointF(0, 0));
    if (laid.last)
        laid.last->lineAt(0).draw(&painter, QPointF(0, 0));
}

} // namespace zorva
