/*
 * Sets styled text in paragraphs and fills their full lines by inserting tatweel between letters.
 * The constructors cut the runs at line breaks into trimmed paragraphs, each keeping the formats
 * that cover its text. layoutLines breaks those paragraphs at a given width and stretches the
 * lines. The height, the test-readable lines and the painting all take their lines from it, so
 * they agree for the same width. No lines are stored: each call lays the text out afresh.
 */
#include "mushafcore/ui/arabic_prose.h"

#include "core/utils/kashida.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace mushafcore {

namespace {

constexpr QChar kProseTatweel(0x0640);

// An invalid colour leaves the foreground unset, and such text is then drawn with the pen that
// paintEvent sets from the options.
QTextCharFormat proseFormat(const ProseRun& run)
{
    QTextCharFormat format;
    format.setFont(run.font);
    if (run.color.isValid())
        format.setForeground(run.color);
    return format;
}

// The runs' text between two line breaks, with the formats that cover it.
struct ProsePiece {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// `from`..`to` of the piece, formats cut to it and moved to start at 0.
ProsePiece prosePieceSlice(const ProsePiece& piece, int from, int to)
{
    // A range from 2 to 8 cut to the slice 4 to 10 covers 4 to 8, and becomes start 0, length 4.
    // Ranges that merely touch the slice have no length left and are dropped.
    ProsePiece out;
    out.text = piece.text.mid(from, to - from);
    for (const QTextLayout::FormatRange& range : piece.formats) {
        const int start = std::max(range.start, from);
        const int end = std::min(range.start + range.length, to);
        if (end > start)
            out.formats.append({start - from, end - start, range.format});
    }
    return out;
}

// Cuts through prosePieceSlice so that the formats shift with the text. For blank text the first
// loop runs up to the end, and the result is empty with no formats.
ProsePiece prosePieceTrimmed(const ProsePiece& piece)
{
    int from = 0;
    int to = int(piece.text.size());
    while (from < to && piece.text.at(from).isSpace())
        ++from;
    while (to > from && piece.text.at(to - 1).isSpace())
        --to;
    return prosePieceSlice(piece, from, to);
}

} // namespace

// Plain text is a single run in the options' own font and colour. The options are copied here, not
// moved, because the same expression still reads them to build that run.
ArabicProse::ArabicProse(const QString& text, Options options, QWidget* parent)
    : ArabicProse(std::vector<ProseRun>{{text, options.font, options.color}}, options, parent)
{
}

ArabicProse::ArabicProse(const std::vector<ProseRun>& runs, Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    ProsePiece current;
    // Blank paragraphs are dropped, but the piece is reset either way: format offsets count from
    // the start of the paragraph.
    const auto close = [this, &current] {
        ProsePiece trimmed = prosePieceTrimmed(current);
        if (!trimmed.text.isEmpty()) {
            m_paragraphs << trimmed.text;
            m_styled.push_back({trimmed.text, trimmed.formats});
        }
        current = {};
    };
    for (const ProseRun& run : runs) {
        const QTextCharFormat format = proseFormat(run);
        const QStringList pieces = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            // A break lies before each piece but the first, so a run without a break carries on
            // the paragraph of the run before it. The runs "ab\ncd" and "ef" give the paragraphs
            // "ab" and "cdef".
            if (i > 0)
                close();
            if (pieces[i].isEmpty())
                continue;
            // The range must be added before the text grows, since its start is the length so far.
            current.formats.append({int(current.text.size()), int(pieces[i].size()), format});
            current.text += pieces[i];
        }
    }
    // The last paragraph has no break after it that would close it.
    close();
    setLayoutDirection(m_options.direction);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Follows the constructor's rule for plain text without building a widget: cut at line breaks,
// trim, drop what is blank.
QStringList ArabicProse::paragraphsOf(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// Measures on one unwrapped line with the line's own formats, so joined letter shapes and mixed
// fonts count as they will be drawn.
qreal ArabicProse::naturalWidth(const Styled& line) const
{
    QTextLayout layout(line.text, m_options.font);
    layout.setFormats(line.formats);
    QTextOption option;
    option.setTextDirection(m_options.direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine one = layout.createLine();
    qreal width = 0;
    if (one.isValid()) {
        // Setting the width is what lays the line out, so it must come before the natural width is
        // read. The huge value only keeps it from being a limit.
        one.setLineWidth(1e6);
        width = one.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

// Shares whole tatweels out in turn over the allowed places. With 30 pixels to fill and a tatweel
// 8 wide there are 3, and two places get 2 and 1. A line that has no place, or is already full,
// comes back unchanged.
ArabicProse::Styled ArabicProse::justified(const Styled& line, qreal width) const
{
    const std::vector<int> places = kashidaSlots(line.text, m_options.neverStretched);
    const qreal natural = naturalWidth(line);
    // Measured in the options' font even where a run uses another, so the count is an estimate.
    // The last loop takes back any excess, while a shortfall stays.
    const qreal each = QFontMetricsF(m_options.font).horizontalAdvance(kProseTatweel);
    if (places.empty() || natural >= width || each <= 0)
        return line;
    const int total = int((width - natural) / each);
    std::vector<int> counts(places.size(), 0);
    for (int n = 0; n < total; ++n)
        ++counts[size_t(n) % places.size()];
    Styled out = line;
    // From the end, so earlier indexes stay valid; a tatweel takes the format of
    // the letter it lengthens.
    for (size_t k = places.size(); k-- > 0;) {
        const int at = places[k];
        const int n = counts[k];
        if (n == 0)
            continue;
        out.text.insert(at, QString(n, kProseTatweel));
        // With 2 tatweels inserted at 3, the ranges 0 to 3 and 3 to 7 become 0 to 5 and 5 to 9:
        // the one ending there grows, the one starting there moves.
        for (QTextLayout::FormatRange& range : out.formats) {
            if (range.start >= at)
                range.start += n;
            else if (range.start + range.length >= at)
                range.length += n;
        }
    }
    // Shaping may make joins wider than a lone tatweel: give back until it fits.
    while (naturalWidth(out) > width && out.text.contains(kProseTatweel)) {
        const int at = int(out.text.lastIndexOf(kProseTatweel));
        out.text.remove(at, 1);
        // Here the position is a character and not a gap, hence the strict comparisons. Removing
        // index 4 turns 0 to 5 and 5 to 9 into 0 to 4 and 4 to 8.
        for (QTextLayout::FormatRange& range : out.formats) {
            if (range.start > at)
                --range.start;
            else if (range.start + range.length > at)
                --range.length;
        }
    }
    return out;
}

std::vector<std::vector<ArabicProse::Styled>> ArabicProse::layoutLines(qreal width) const
{
    std::vector<std::vector<Styled>> out;
    for (const Styled& paragraph : m_styled) {
        QTextLayout layout(paragraph.text, m_options.font);
        layout.setFormats(paragraph.formats);
        QTextOption option;
        option.setTextDirection(m_options.direction);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        std::vector<Styled> lines;
        const ProsePiece whole{paragraph.text, paragraph.formats};
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so its start and length can be read
            // only after this.
            line.setLineWidth(width);
            // Trimming drops the space at the break, which would otherwise count towards the width
            // when the line is stretched.
            const ProsePiece piece =
                prosePieceTrimmed(prosePieceSlice(whole, line.textStart(), line.textStart() + line.textLength()));
            lines.push_back({piece.text, piece.formats});
        }
        layout.endLayout();
        // Every line but the paragraph's last is filled to the width.
        if (m_options.justify)
            for (size_t i = 0; i + 1 < lines.size(); ++i)
                lines[i] = justified(lines[i], width);
        out.push_back(std::move(lines));
    }
    return out;
}

std::vector<QStringList> ArabicProse::linesAt(qreal width) const
{
    std::vector<QStringList> out;
    for (const std::vector<Styled>& paragraph : layoutLines(width)) {
        QStringList lines;
        for (const Styled& line : paragraph)
            lines << line.text;
        out.push_back(lines);
    }
    return out;
}

qreal ArabicProse::lineHeight() const
{
    return m_options.lineSpacing > 0 ? m_options.lineSpacing : QFontMetricsF(m_options.font).lineSpacing();
}

// Spacing goes between paragraphs, not before the first. Two one-line paragraphs at a line height
// of 34.2 and a spacing of 14 make 82.4, rounded up to 83 so that no part of a pixel is lost.
int ArabicProse::heightForWidth(int width) const
{
    if (m_styled.empty())
        return 0;
    const qreal lineHeight = this->lineHeight();
    qreal height = 0;
    const std::vector<std::vector<Styled>> all = layoutLines(width);
    for (size_t p = 0; p < all.size(); ++p)
        height += (p ? m_options.paragraphSpacing : 0) + qreal(all[p].size()) * lineHeight;
    return int(std::ceil(height));
}

QSize ArabicProse::sizeHint() const
{
    if (m_styled.empty())
        return {0, 0};
    // The floor of 200 keeps a widget that is still very narrow from asking for the height of many
    // short lines.
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

QSize ArabicProse::minimumSizeHint() const { return m_styled.empty() ? QSize(0, 0) : QSize(50, 0); }

void ArabicProse::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_options.color);
    const qreal lineHeight = this->lineHeight();
    qreal y = 0;
    const std::vector<std::vector<Styled>> all = layoutLines(width());
    QTextOption option;
    option.setTextDirection(m_options.direction);
    // The lines are already broken and stretched, and must not wrap a second time.
    option.setWrapMode(QTextOption::NoWrap);
    // The side follows the reading direction, so a short last line starts at the edge where
    // reading begins.
    option.setAlignment(Qt::AlignAbsolute | (m_options.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    for (size_t p = 0; p < all.size(); ++p) {
        if (p)
            y += m_options.paragraphSpacing;
        for (const Styled& styled : all[p]) {
            QTextLayout layout(styled.text, m_options.font);
            layout.setFormats(styled.formats);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            if (line.isValid()) {
                line.setLineWidth(width());
                line.setPosition(QPointF(0, (lineHeight - line.height()) / 2));
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(0, y));
            y += lineHeight;
        }
    }
}

} // namespace mushafcore
