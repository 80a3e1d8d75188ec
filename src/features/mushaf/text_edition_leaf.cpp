/*
 * Draws one Quran page as a widget and tells which ayah lies under a point. The constructor
 * prepares the page once: a lined page gets its word widths measured at size 100, a flowing page
 * is cut into blocks. Painting and hit testing then share the same route, first fitting a font
 * size to the body and, on flowing pages, placing the blocks as text documents kept in mutable
 * members, so a click is tested against the layout that is drawn. m_placedValid ties this
 * together: whatever changes the look or the box clears it, and the next paint or hit test
 * rebuilds the placement.
 */
#include "features/mushaf/text_edition_leaf.h"

#include "content/quran_divisions.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/ui/tool_widgets.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

// One flowing block after fitting. The box is in widget coordinates, while the ranges count
// characters from the start of the document, so a point has to be shifted by the box's corner
// before it is looked up.
struct TextEditionLeaf::Placed {
    LeafBlock block;
    QRectF box;
    double size = 0;
    std::shared_ptr<QTextDocument> document; // text blocks only
    // Character ranges of each ayah in the document, for hit tests.
    QList<std::pair<std::pair<int, int>, MushafAyah>> ranges;
};

namespace {

bool leafEnglish() { return AppLocalizations::of().isEnglish(); }

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 faded by
// 0.24 ends at 0.12.
QColor leafFaded(QColor colour, double opacity)
{
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

mushafcore::SurahFrameStyle leafFrameStyle() { return mushafcore::SurahFrameChoice::instance().style(); }

// Width over height, which the spec holds times a hundred: 800 there means eight times as wide as
// tall. Callers divide a width by it to get a height.
double leafFrameAspect() { return mushafcore::SurahFrameStyles::spec(leafFrameStyle()).aspect / 100; }

QFont furnitureFont(double size, int weight)
{
    if (!leafEnglish())
        return mushafcore::tools::familyFont(QStringLiteral("naskh"), size, weight);
    QFont font;
    // Qt refuses a pixel size of zero or less, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Stretches of text and runs of Arabic-Indic digits, in order.
QList<std::pair<QString, bool>> digitRuns(const QString& text)
{
    // "a ١٢ b" gives "a " as text, "١٢" as digits and " b" as text; an empty string gives no runs.
    // Joined again the runs equal the input, and the character ranges in placeFlowing depend on
    // that. Western digits count as text.
    QList<std::pair<QString, bool>> runs;
    for (const QChar c : text) {
        const bool digit = c.unicode() >= 0x0660 && c.unicode() <= 0x0669;
        if (runs.isEmpty() || runs.last().second != digit)
            runs.append({QString(), digit});
        runs.last().first.append(c);
    }
    return runs;
}

// Draws a band of the chosen style, centred across the box's width.
void paintBand(QPainter& painter, const QRectF& box, int surah, const QString& name, const QColor& ink)
{
    const mushafcore::SurahFrameStyle style = leafFrameStyle();
    const mushafcore::SurahFrameGeometry geometry =
        mushafcore::SurahFrameGeometry::fit(style, box.width(), box.height());
    // A box too small for the style yields an empty size, and the band is left out.
    if (geometry.size.isEmpty())
        return;
    const QRectF frame(box.center().x() - geometry.size.width() / 2, box.center().y() - geometry.size.height() / 2,
                       geometry.size.width(), geometry.size.height());
    mushafcore::SurahFrame::paint(painter, frame, style, surah, name, ink);
}

} // namespace

TextEditionLeaf::TextEditionLeaf(MushafTextPage page, MushafTextData data, QString fontFamily, QColor ink,
                                 QColor accent, QWidget* parent)
    : QWidget(parent), m_page(std::move(page)), m_data(std::move(data)), m_fontFamily(std::move(fontFamily)),
      m_ink(ink), m_accent(accent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hand cursor
    // would not appear on hovering.
    setMouseTracking(true);
    m_ayat = m_data.ayatOn(m_page.number);
    if (m_page.isLined()) {
        // Each line gets an entry, surah name lines included, because paintLined finds the widths
        // by the line's index.
        for (const MushafLine& line : m_page.lines) {
            QList<double> widths;
            for (const QString& word : line.words) {
                // A number is measured as its bare digits in the mark font, just as paintLined
                // draws it. If the two choices differed, the words would overlap or drift apart.
                if (const std::optional<QString> digits = text_leaf::ayahNumberDigits(word))
                    widths.append(QFontMetricsF(markFont(100)).horizontalAdvance(*digits));
                else
                    widths.append(QFontMetricsF(textFont(100)).horizontalAdvance(word));
            }
            m_wordWidths.append(widths);
        }
    } else {
        m_blocks = text_leaf::flowingBlocks(m_page, m_data);
    }
    // Passing this as the context ends the connection when the leaf is destroyed. The flowing fit
    // itself needs no reset here, as flowingSize compares the banner's aspect.
    connect(&mushafcore::SurahFrameChoice::instance(), &mushafcore::SurahFrameChoice::changed, this, [this] {
        m_placedValid = false;
        update();
    });
}

// Defined here because destroying m_placed needs the full Placed, which the header only declares.
TextEditionLeaf::~TextEditionLeaf() = default;

void TextEditionLeaf::setHighlight(std::optional<SurahAyah> ayah)
{
    if (ayah == m_highlight)
        return;
    // The highlight is a background inside the placed documents, so they have to be built again
    // even though no text moves.
    m_highlight = ayah;
    m_placedValid = false;
    update();
}

void TextEditionLeaf::setOnAyah(std::function<void(const MushafAyah&)> onAyah)
{
    m_onAyah = std::move(onAyah);
    // The hand cursor may still be showing from the last move; with no callback left it would
    // promise a click that does nothing.
    if (!m_onAyah)
        unsetCursor();
}

void TextEditionLeaf::setColours(QColor ink, QColor accent)
{
    m_ink = ink;
    m_accent = accent;
    // The ink and the highlight colour are written into the documents, so a repaint alone would
    // show the old ones.
    m_placedValid = false;
    update();
}

QRectF TextEditionLeaf::bodyBox() const
{
    using namespace text_leaf;
    // With 18 at each side, 64 above and 56 below, a widget of 420 by 640 leaves 384 by 520. A
    // tiny widget gives zero or negative sides, which bodyFontSize turns away.
    return {kSidePadding, kHeaderHeight, width() - 2 * kSidePadding, height() - kHeaderHeight - kFooterHeight};
}

QFont TextEditionLeaf::textFont(double size) const
{
    QFont font(m_fontFamily);
    // Rounded down, so that a fitted line never comes out wider than it was measured.
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(size))));
    return font;
}

QFont TextEditionLeaf::markFont(double size) const
{
    // Looked up once and kept for all leaves; a font that cannot be found falls back to a Naskh
    // family by name.
    static const QString family =
        mushafcore::ShapingFonts::familyOf(QStringLiteral("packages/mushafcore/assets/fonts/ayahNumber.ttf"))
            .value_or(QStringLiteral("Noto Naskh Arabic"));
    QFont font(family);
    // Numbers are set a fifth larger than the text: 120 pixels at size 100, 24 at size 20.
    font.setPixelSize(std::max(1, static_cast<int>(std::floor(size * 1.2))));
    return font;
}

// Lays out one text block at a given size and width, both for measuring and for drawing. Both uses
// must go through here, or the height that was fitted would not be the height that is drawn. A
// band has no document; callers handle it themselves.
std::unique_ptr<QTextDocument> TextEditionLeaf::blockDocument(const LeafBlock& block, double size, double width,
                                                              bool live) const
{
    auto document = std::make_unique<QTextDocument>();
    // A document has a margin by default, which would add to the measured height and push the text
    // off its box.
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(false);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    document->setTextWidth(width);

    QTextCursor cursor(document.get());
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignHCenter);
    paragraph.setLayoutDirection(Qt::RightToLeft);
    // The line height is fixed at twice the size whatever the font's own metrics say, so three
    // lines at size 20 are 120 tall. Lined pages use the same height per line.
    paragraph.setLineHeight(2 * size, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(paragraph);

    QTextCharFormat plain;
    plain.setFont(textFont(size));
    plain.setForeground(m_ink);
    QTextCharFormat mark;
    mark.setFont(markFont(size));
    mark.setForeground(m_ink);

    // Splits the text by font and inserts every piece unchanged, so a text takes as many document
    // positions as it has characters.
    const auto write = [&](const QString& text, std::optional<QColor> background) {
        for (const auto& [piece, digits] : digitRuns(text)) {
            QTextCharFormat format = digits ? mark : plain;
            if (background)
                format.setBackground(*background);
            cursor.insertText(piece, format);
        }
    };
    if (block.kind == LeafBlockKind::basmala) {
        write(block.text, std::nullopt);
        return document;
    }
    for (qsizetype i = 0; i < block.ayat.size(); ++i) {
        const MushafAyah& ayah = block.ayat[i];
        // The single space is counted again in placeFlowing; changing the separator here means
        // changing the position step there. It is written plain, so the highlight covers just the
        // ayah's own characters.
        if (i > 0)
            cursor.insertText(QStringLiteral(" "), plain);
        // Measuring passes live as false and skips the highlight, which has no effect on the
        // height.
        const bool lit = live && m_highlight && m_highlight->surah == ayah.surah && m_highlight->ayah == ayah.ayah;
        write(ayah.text, lit ? std::optional<QColor>(leafFaded(m_accent, 0.24)) : std::nullopt);
    }
    return document;
}

double TextEditionLeaf::flowingHeight(double size, double width) const
{
    // Text is inset by half the size on both sides, so it has width - size to itself. With nothing
    // left, an infinite height makes the search treat the size as too large.
    if (width - size <= 0)
        return std::numeric_limits<double>::infinity();
    double height = 0;
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        const LeafBlock& block = m_blocks[i];
        if (i > 0)
            height += text_leaf::flowingGap(m_blocks[i - 1].kind, block.kind, size);
        // A band spans the full width unless that would make it taller than 2.6 times the size: at
        // width 384, aspect 8 and size 15 it is min(48, 39) = 39. placeFlowing repeats this
        // formula and must stay equal to it.
        if (block.kind == LeafBlockKind::band)
            height += std::min(width / leafFrameAspect(), 2.6 * size);
        else
            height += blockDocument(block, size, width - size, false)->size().height();
    }
    return height;
}

std::optional<double> TextEditionLeaf::flowingSize() const
{
    if (m_blocks.isEmpty())
        return std::nullopt;
    const QRectF body = bodyBox();
    const double aspect = leafFrameAspect();
    // Font, page and blocks are fixed for the leaf's lifetime, so body size and aspect are enough
    // to identify a fit. This spares laying out the text blocks again for each step of the search
    // on every paint and mouse move.
    if (body.size() == m_fittedBox && aspect == m_fittedAspect)
        return m_fittedSize;
    m_fittedSize = text_leaf::bisectFlowingSize(
        [this, &body](double size) { return flowingHeight(size, body.width()); }, body.height());
    m_fittedBox = body.size();
    m_fittedAspect = aspect;
    // The placed documents were built at the old size, so they go stale with a new fit.
    m_placedValid = false;
    return m_fittedSize;
}

std::optional<double> TextEditionLeaf::bodyFontSize() const
{
    const QRectF body = bodyBox();
    // A body without area has no size, whatever the page holds. This also keeps such boxes out of
    // both fitting routines.
    if (body.width() <= 0 || body.height() <= 0)
        return std::nullopt;
    if (m_page.isLined())
        return text_leaf::linedFontSize(body.width(), body.height(), m_wordWidths);
    return flowingSize();
}

void TextEditionLeaf::placeFlowing() const
{
    if (m_placedValid)
        return;
    // Fitting first: a new fit marks the placement stale.
    const std::optional<double> fitted = bodyFontSize();
    m_placed.clear();
    // Set after the fit, since flowingSize may just have cleared it. It is also set when there is
    // nothing to place, so an empty result is kept until something invalidates it.
    m_placedValid = true;
    if (!fitted || m_page.isLined())
        return;
    const double size = *fitted;
    const QRectF body = bodyBox();
    std::vector<Placed> placed;
    double total = 0;
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        const LeafBlock& block = m_blocks[i];
        if (i > 0)
            total += text_leaf::flowingGap(m_blocks[i - 1].kind, block.kind, size);
        Placed item;
        item.block = block;
        item.size = size;
        double height = 0;
        if (block.kind == LeafBlockKind::band) {
            height = std::min(body.width() / leafFrameAspect(), 2.6 * size);
            // Boxes are stacked from zero first, because the top of the column is known only once
            // the total height is.
            item.box = QRectF(body.left(), total, body.width(), height);
        } else {
            item.document = blockDocument(block, size, body.width() - size, true);
            height = item.document->size().height();
            item.box = QRectF(body.left() + size / 2, total, body.width() - size, height);
            // Follows the characters that blockDocument writes. Texts of 10 and 7 characters get
            // the ranges 0 to 10 and 11 to 18, the end excluded; position 10 is the space and
            // belongs to neither.
            int position = 0;
            for (qsizetype a = 0; a < block.ayat.size(); ++a) {
                if (a > 0)
                    position += 1;
                const int length = static_cast<int>(block.ayat[a].text.size());
                if (block.kind == LeafBlockKind::ayat)
                    item.ranges.append({{position, position + length}, block.ayat[a]});
                position += length;
            }
        }
        total += height;
        placed.push_back(std::move(item));
    }
    // The column is centred in the body.
    const double top = body.top() + (body.height() - total) / 2;
    for (Placed& item : placed)
        item.box.translate(0, top);
    m_placed = std::move(placed);
}

std::optional<MushafAyah> TextEditionLeaf::ayahAt(const QPointF& point) const
{
    if (m_page.isLined())
        return std::nullopt;
    // Places the blocks if needed, so a hit test also works before the first paint.
    placeFlowing();
    for (const Placed& item : m_placed) {
        if (!item.document || !item.box.contains(point))
            continue;
        // The document counts from its own corner, hence the shift. An exact hit gives -1 beside
        // the glyphs, so the blank ends of a line select no ayah.
        const int position =
            item.document->documentLayout()->hitTest(point - item.box.topLeft(), Qt::ExactHit);
        if (position < 0)
            return std::nullopt;
        // A basmala has no ranges and falls through to no ayah, as does the space between two
        // ayat.
        for (const auto& [range, ayah] : item.ranges) {
            if (position >= range.first && position < range.second)
                return ayah;
        }
    }
    return std::nullopt;
}

QString TextEditionLeaf::juzLabel() const
{
    if (m_ayat.isEmpty())
        return {};
    // The first ayah decides, so a page on which a new juz begins further down still shows the
    // earlier one. hizbLabel works the same way.
    const SurahAyah& first = m_ayat.first();
    return fillIn(AppLocalizations::of().textLeafJuz(),
                  {{u"number", shapeArabicDigits(QString::number(juzAt(first.surah, first.ayah)))}});
}

QString TextEditionLeaf::hizbLabel() const
{
    if (m_ayat.isEmpty())
        return {};
    const int hizb = text_leaf::hizbOf(m_ayat.first());
    // Zero means that the ayah lies before the first quarter start; the label stays empty rather
    // than showing a hizb 0.
    if (hizb == 0)
        return {};
    return fillIn(AppLocalizations::of().textLeafHizb(), {{u"number", shapeArabicDigits(QString::number(hizb))}});
}

bool TextEditionLeaf::showsSajdah() const
{
    return std::any_of(m_ayat.begin(), m_ayat.end(),
                       [](const SurahAyah& ayah) { return isSajdaAyah(ayah.surah, ayah.ayah); });
}

void TextEditionLeaf::paintLined(QPainter& painter, const QRectF& body, double size) const
{
    const int lineCount = static_cast<int>(m_page.lines.size());
    const int bandLines = static_cast<int>(std::count_if(m_page.lines.begin(), m_page.lines.end(), [](const MushafLine& l) {
        return l.kind == MushafLineKind::surahName;
    }));
    const double bandHeight = text_leaf::linedBandHeight(body.height(), lineCount, bandLines, size);
    double used = 0;
    for (const MushafLine& line : m_page.lines)
        used += line.kind == MushafLineKind::surahName ? bandHeight : 2 * size;
    // What is left over is spread above, between and below the lines, so there is one gap more
    // than there are lines: 15 spare over 15 lines makes 15 / 16 = 0.9375. If the lines use more
    // than the body, the gap is zero, not negative.
    const double gap = std::max(0.0, (body.height() - used) / (lineCount + 1));

    const QFont text = textFont(size);
    const QFont mark = markFont(size);
    const QFontMetricsF textMetrics(text);
    const QFontMetricsF markMetrics(mark);
    const QList<int> opening = m_data.surahsOpeningOn(m_page.number);
    qsizetype taken = 0;
    double y = body.top() + gap;
    for (qsizetype index = 0; index < m_page.lines.size(); ++index) {
        const MushafLine& line = m_page.lines[index];
        if (line.kind == MushafLineKind::surahName) {
            // The nth name line takes the nth surah opening on this page. When there are more name
            // lines than surahs, the rest get 0 and keep their printed text.
            const int surah = taken < opening.size() ? opening[taken++] : 0;
            paintBand(painter, QRectF(body.left(), y, body.width(), bandHeight), surah, line.words.join(u' '), m_ink);
            y += bandHeight + gap;
            continue;
        }
        const QList<double>& widths = m_wordWidths[index];
        double rowWidth = 0;
        // Widths were measured at size 100, so 45 becomes 45 * 19.5 / 100 = 8.775 at size 19.5.
        for (const double w : widths)
            rowWidth += w * size / 100;
        // The count is signed, so a line without words gives -1 and is raised to 0 gaps.
        rowWidth += text_leaf::kWordGap * size * std::max<qsizetype>(0, widths.size() - 1);
        // Starts at the right edge of the centred row and walks left. Each word's advance is
        // subtracted before drawing because drawText takes the left end.
        double x = body.center().x() + rowWidth / 2;
        for (qsizetype w = 0; w < line.words.size(); ++w) {
            const double advance = widths[w] * size / 100;
            x -= advance;
            const std::optional<QString> digits = text_leaf::ayahNumberDigits(line.words[w]);
            const QFontMetricsF& metrics = digits ? markMetrics : textMetrics;
            // Centres ascent plus descent in the line's height: at size 20 with ascent 22 and
            // descent 8, (40 - 30) / 2 + 22 puts the baseline 27 below y. Text and mark fonts
            // differ in metrics, so each word works out its own.
            const double baseline = y + (2 * size - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
            painter.setFont(digits ? mark : text);
            painter.setPen(m_ink);
            painter.drawText(QPointF(x, baseline), digits.value_or(line.words[w]));
            x -= text_leaf::kWordGap * size;
        }
        y += 2 * size + gap;
    }
}

void TextEditionLeaf::paintFurniture(QPainter& painter) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double w = width();
    const double side = text_leaf::kSidePadding;
    const QColor inkFaded = leafFaded(m_ink, 0.75);

    // Header: the juz at the start, the surah's calligraphic name at the end.
    const QRectF header(side, 6, w - 2 * side, text_leaf::kHeaderHeight - 6);
    const double half = header.width() / 2;
    const QRectF startHalf = rtl ? QRectF(header.left() + half, header.top(), half, 24)
                                 : QRectF(header.left(), header.top(), half, 24);
    const QRectF endHalf = rtl ? QRectF(header.left(), header.top(), half, 30)
                               : QRectF(header.left() + half, header.top(), half, 30);
    const QFont furniture = furnitureFont(12, 600);
    painter.setFont(furniture);
    painter.setPen(inkFaded);
    // The side is already chosen from the layout direction. Without AlignAbsolute Qt could mirror
    // left and right once more and undo it.
    const Qt::Alignment startAlign = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const Qt::Alignment endAlign = Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight);
    painter.drawText(startHalf, startAlign,
                     QFontMetricsF(furniture).elidedText(juzLabel(), Qt::ElideRight, startHalf.width()));
    const int surah = m_data.surahAt(m_page.number);
    if (surah > 0) {
        if (const std::optional<QFont> nameFont = mushafcore::tools::surahNameFont(19)) {
            const QString glyphs = mushafcore::tools::surahNameGlyphs(surah);
            const double natural = QFontMetricsF(*nameFont).horizontalAdvance(glyphs);
            QFont fitted = *nameFont;
            // A name too wide for its half is scaled down: 240 wide in a half of 192 turns 19 into
            // 15.2, cut to 15 so that it does not come out wider.
            if (natural > endHalf.width() && natural > 0)
                fitted.setPixelSize(std::max(1, static_cast<int>(19 * endHalf.width() / natural)));
            painter.setFont(fitted);
            painter.drawText(endHalf, endAlign, glyphs);
        }
    }

    // Footer: hizb at the start, sajdah at the end, the page stamp in the centre.
    const double bottom = height() - 8;
    const double rowTop = bottom - 3 - 22;
    const QString hizb = hizbLabel();
    const QFont ornament = mushafcore::tools::familyFont(QStringLiteral("naskh"), 14, 400);
    const auto edgeItem = [&](const QString& glyph, const QFont& glyphFont, const QString& label, const QColor& colour,
                              bool atStart) {
        const QFontMetricsF glyphMetrics(glyphFont);
        const QFontMetricsF labelMetrics(furniture);
        const double glyphWidth = glyphMetrics.horizontalAdvance(glyph);
        const double labelWidth = labelMetrics.horizontalAdvance(label);
        // True for the start item in a right-to-left layout and for the end item in a
        // left-to-right one; both sit at the right edge.
        const bool right = atStart == rtl;
        // Reading order from the edge inwards: the glyph, a gap of 4, the label.
        const double glyphX = right ? w - side - glyphWidth : side;
        const double labelX = right ? glyphX - 4 - labelWidth : glyphX + glyphWidth + 4;
        painter.setPen(leafFaded(colour, 0.75));
        painter.setFont(glyphFont);
        // The rectangle is one unit wider than measured, so rounding cannot clip the last glyph.
        painter.drawText(QRectF(glyphX, rowTop, glyphWidth + 1, 22), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
                         glyph);
        painter.setFont(furniture);
        painter.drawText(QRectF(labelX, rowTop, labelWidth + 1, 22), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
                         label);
    };
    if (!m_ayat.isEmpty())
        edgeItem(QStringLiteral("۞"), ornament, hizb, m_ink, true);
    if (showsSajdah()) {
        const QFont sajdah = mushafcore::tools::familyFont(QStringLiteral("naskh"), 15, 400);
        edgeItem(QStringLiteral("۩"), sajdah, AppLocalizations::of().textLeafSajdah(),
                 m_accent, false);
    }

    QFont stampFont = furnitureFont(13, 700);
    const QString stamp = shapeArabicDigits(QString::number(m_page.number));
    const QFontMetricsF stampMetrics(stampFont);
    const QSizeF pill(stampMetrics.horizontalAdvance(stamp) + 32, stampMetrics.height() + 6);
    const QRectF pillBox(w / 2 - pill.width() / 2, bottom - pill.height(), pill.width(), pill.height());
    painter.setPen(QPen(leafFaded(m_accent, 0.7), 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the outline stays inside the pill's box. Half the
    // height as radius makes the ends round.
    painter.drawRoundedRect(pillBox.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
    painter.setFont(stampFont);
    painter.setPen(m_accent);
    painter.drawText(pillBox, Qt::AlignCenter, stamp);
}

void TextEditionLeaf::paintEvent(QPaintEvent*)
{
    const QRectF body = bodyBox();
    const std::optional<double> size = bodyFontSize();
    // A leaf without a body size paints nothing, not even the header and footer.
    if (!size)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_page.isLined()) {
        paintLined(painter, body, *size);
    } else {
        placeFlowing();
        for (const Placed& item : m_placed) {
            if (item.block.kind == LeafBlockKind::band) {
                paintBand(painter, QRectF(item.box.left(), item.box.top(), item.box.width(), item.box.height()),
                          item.block.surah, item.block.text, m_ink);
                continue;
            }
            // Each document draws from its own origin; without the restore the shifts of
            // successive blocks would add up.
            painter.save();
            painter.translate(item.box.topLeft());
            item.document->drawContents(&painter);
            painter.restore();
        }
    }
    paintFurniture(painter);
}

void TextEditionLeaf::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_onAyah) {
        if (const std::optional<MushafAyah> ayah = ayahAt(event->position())) {
            // Returning here keeps the click from the base class, which would ignore it and pass
            // it on to the parent. Clicks that hit no ayah still go that way.
            event->accept();
            m_onAyah(*ayah);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TextEditionLeaf::mouseMoveEvent(QMouseEvent* event)
{
    // Lined pages yield no ayah, so they keep the normal cursor even with a callback set.
    if (m_onAyah && ayahAt(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TextEditionLeaf::resizeEvent(QResizeEvent* event)
{
    // placeFlowing returns early while the flag is set, before it looks at the box, so a hit test
    // ahead of the next paint would otherwise use the old layout.
    m_placedValid = false;
    QWidget::resizeEvent(event);
}

} // namespace zorva
