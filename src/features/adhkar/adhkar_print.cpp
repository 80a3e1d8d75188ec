/*
 * Lays a list of dhikrs out on A4 pages, paints those pages and packs them into a PDF of pictures.
 * The document's constructor works in a fixed order: heading and brand first, because their
 * heights bound the content band, then the paragraphs of each dhikr, whose heights go to the
 * paginator as blocks. The paginator handles no text and returns slices that name paragraphs by
 * index, so the paragraph list and the page list belong together. Painting later reads both
 * without changing them, and the renderer paints one page at a time into an image.
 */
#include "features/adhkar/adhkar_print.h"

#include "base/detail_joiner.h"
#include "features/adhkar/adhkar_widgets.h"
#include "theme/zorva_edu_theme.h"
#include "utils/raster_pdf.h"
#include "widgets/quran_quoted_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <stdexcept>

namespace zorva {

using namespace adhkar_print;

namespace {

// Paragraphs are laid out at twice their size, so that every size of the print
// styles (10.5 among them) is a whole pixel size of the font.
constexpr double kLayoutScale = 2;

QFont printFont(const ZorvaTextStyle& style, bool italic = false)
{
    QFont font = style.font();
    // Qt refuses a pixel size of zero or less, hence the floor of 1; a size of 10.5 comes out as
    // 21.
    font.setPixelSize(std::max(1, int(std::lround(style.size * kLayoutScale))));
    // Hinting would fit the glyphs to the pixel grid of the layout size, and widths measured here
    // would not hold once paint scales the text.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setItalic(italic);
    return font;
}

// The style's height is a multiple of its size, so 10.5 with 1.6 gives 16.8 points. Without one,
// the font's own line spacing is measured at the layout scale and divided back to points.
double lineHeightOf(const ZorvaTextStyle& style, const QFont& font)
{
    if (style.height)
        return style.size * *style.height;
    return QFontMetricsF(font).lineSpacing() / kLayoutScale;
}

ZorvaTextStyle printStyle(const QString& family, QRgb color, double size, std::optional<int> weight = std::nullopt,
                          std::optional<double> height = std::nullopt)
{
    ZorvaTextStyle style;
    style.family = family;
    style.color = QColor::fromRgb(color);
    style.size = size;
    style.weight = weight;
    style.height = height;
    return style;
}

} // namespace

AdhkarPrintStyle AdhkarPrintStyle::standard(Qt::LayoutDirection direction)
{
    QString body = QStringLiteral("Zain");
    if (ZorvaEduTheme::isArabicUi() && ZorvaEduTheme::uiFont() != AppFont::Zain)
        body = ZorvaEduTheme::uiFont() == AppFont::Thmanyah ? QStringLiteral("Thmanyah Serif Text")
                                                           : QStringLiteral("Almarai");
    const QString display = ZorvaEduTheme::displayFamily();
    AdhkarPrintStyle style;
    // The direction is just stored: the fonts follow the interface's language and font setting,
    // not the direction passed in.
    style.direction = direction;
    style.heading = printStyle(display, 0x49331D, 18, 800);
    style.label = printStyle(display, 0xA4682A, 13, 700);
    style.arabic = ZorvaEduTheme::quranStyle(QColor::fromRgb(0x49331D), 17);
    style.ayahMark = QColor::fromRgb(0xC9A24B);
    style.transliteration = printStyle(body, 0xA4682A, 11, std::nullopt, 1.5);
    style.translation = printStyle(body, 0x49331D, 11, std::nullopt, 1.6);
    style.note = printStyle(body, 0x49331D, 10.5, std::nullopt, 1.6);
    style.meta = printStyle(body, 0x805939, 10, std::nullopt, 1.5);
    style.footer = printStyle(body, 0x805939, 9);
    style.page = Qt::white;
    style.rule = QColor::fromRgb(0xC9A24B);
    return style;
}

// --- paragraph ---

AdhkarPrintParagraph::AdhkarPrintParagraph(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style,
                                           const Options& options)
    : m_options(options)
{
    // layOut places formats by offset into this joined text, so it must hold the spans' texts in
    // order with nothing between them.
    QString text;
    for (const ZorvaTextSpan& span : spans)
        text += span.text;
    layOut(text, spans, style);
    if (m_options.maxLines > 0 && m_lineHeights.size() > m_options.maxLines) {
        // Keep the lines that fit and end the last with an ellipsis; the cut
        // paragraphs (headings, footers) are of one style.
        const QTextLine last = m_layout->lineAt(m_options.maxLines - 1);
        // Everything from the last kept line onwards becomes one string to be elided. The line is
        // a handle into the current layout, so its start is read before layOut replaces that
        // layout.
        const QString rest = text.mid(last.textStart());
        const QFontMetricsF metrics(printFont(style));
        // Simplified white space can make the rest fit, and then elidedText adds no ellipsis. The
        // width of one is held back so that it can still be appended below.
        const QString cut = text.left(last.textStart())
                            + metrics.elidedText(rest.simplified(), Qt::ElideRight,
                                                 m_options.width * kLayoutScale - metrics.horizontalAdvance(u'…'));
        const QString ended = cut.endsWith(u'…') ? cut : cut + u'…';
        layOut(ended, {{ended, std::nullopt}}, style);
    }
    if (m_options.shrinkWrap) {
        // The widest line sets the new width, rounded up to a hundredth of a point (83.214 gives
        // 83.22) so that rounding does not force another wrap.
        double natural = 0;
        for (int i = 0; i < m_layout->lineCount(); ++i)
            natural = std::max(natural, m_layout->lineAt(i).naturalTextWidth() / kLayoutScale);
        m_options.width = std::min(m_options.width, std::ceil(natural * 100) / 100);
        const QString laid = m_layout->text();
        // Lines were aligned within the old width, so the text is laid out again in the new one.
        // The single span has no style of its own, so differing span styles are lost here.
        layOut(laid, {{laid, std::nullopt}}, style);
    }
}

// Defined here because the header only forward-declares QTextLayout, and unique_ptr needs the
// complete type to delete it.
AdhkarPrintParagraph::~AdhkarPrintParagraph() = default;

QString AdhkarPrintParagraph::text() const
{
    return m_layout ? m_layout->text() : QString();
}

// Expects the text to be the spans' texts joined in order. The constructor may call this up to
// three times, and each call replaces the layout, the line lists and the size.
void AdhkarPrintParagraph::layOut(const QString& text, const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style)
{
    struct Run {
        int start;
        int end;
        double lineHeight;
    };
    QList<QTextLayout::FormatRange> formats;
    QList<Run> runs;
    int at = 0;
    for (const ZorvaTextSpan& span : spans) {
        ZorvaTextStyle own = span.style.value_or(style);
        // A span style without a height takes the paragraph's multiple, which then applies to the
        // span's own size.
        if (!own.height)
            own.height = style.height;
        const QFont font = printFont(own, m_options.italic);
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(own.color.isValid() ? own.color : style.color);
        formats.append({at, int(span.text.size()), format});
        runs.append({at, at + int(span.text.size()), lineHeightOf(own, font)});
        at += int(span.text.size());
    }
    m_layout = std::make_unique<QTextLayout>(text, printFont(style, m_options.italic));
    QTextOption option;
    option.setTextDirection(m_options.direction);
    // A paragraph's start side is its direction's, whatever the script of its text.
    Qt::Alignment alignment = m_options.alignment;
    // AlignLeading has the same value as AlignLeft in Qt, so a caller passing AlignLeft is turned
    // to the right in a right-to-left paragraph too. Centred text passes unchanged.
    if (alignment & Qt::AlignLeading)
        alignment = m_options.direction == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft;
    option.setAlignment(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_lineHeights.clear();
    m_lineTops.clear();
    // Used for a line that overlaps no run. Empty text gives such a line, as its run goes from 0
    // to 0.
    const double fallback = lineHeightOf(style, printFont(style));
    double y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(m_options.width * kLayoutScale);
        const int start = line.textStart();
        const int end = start + line.textLength();
        double height = 0;
        // Ranges are half-open: a run starting at 10 does not touch a line covering 0 to 10. The
        // tallest run on the line sets its height.
        for (const Run& run : runs)
            if (run.start < end && run.end > start)
                height = std::max(height, run.lineHeight);
        if (height <= 0)
            height = fallback;
        // The glyphs stand in the middle of their line's height.
        const double glyphs = line.height() / kLayoutScale;
        // With y at 16.8, a height of 16.8 and glyphs 14 high, the line goes to 18.2 points, or
        // 36.4 in layout units. Glyphs taller than the height spill equally above and below.
        line.setPosition(QPointF(0, (y + (height - glyphs) / 2) * kLayoutScale));
        m_lineTops.append(y);
        m_lineHeights.append(height);
        y += height;
    }
    m_layout->endLayout();
    m_height = y;
    m_width = m_options.width;
}

void AdhkarPrintParagraph::paint(QPainter& painter, QPointF topLeft) const
{
    painter.save();
    painter.translate(topLeft);
    // Layout units are half a point, so this scale brings them back to points, on top of whatever
    // scale the painter already has.
    painter.scale(1 / kLayoutScale, 1 / kLayoutScale);
    m_layout->draw(&painter, QPointF(0, 0));
    painter.restore();
}

// --- pagination ---

AdhkarPaginator::AdhkarPaginator(double contentTop, double contentHeight) : m_top(contentTop), m_height(contentHeight)
{
    // The first page exists from the start, so the other methods can use the last page unchecked,
    // and a document without dhikrs still has one page.
    newPage();
}

void AdhkarPaginator::newPage()
{
    m_pages.append(Page{});
    m_used = 0;
}

void AdhkarPaginator::addDhikr(const QList<Block>& blocks)
{
    if (blocks.isEmpty())
        return;
    // Gaps count between blocks but not before the first: heights 20, 30 and 12 with gaps 6, 6 and
    // 8 make 76.
    double total = 0;
    for (int i = 0; i < blocks.size(); ++i)
        total += blocks[i].height + (i > 0 ? blocks[i].gap : 0);
    if (m_used != 0) {
        // A dhikr that fits on one page is kept whole, moving to a new page if it and the
        // separator do not fit here. With 500 per page and 300 used, a dhikr of 200 needs 224.6
        // and moves.
        const double remaining = m_height - m_used;
        // A dhikr taller than a page starts after the separator rather than
        // leaving the rest of this page empty.
        if (total + kSeparatorRoom <= remaining || (total > m_height && remaining > kSeparatorRoom)) {
            m_pages.last().separators.append(m_top + m_used + kSeparatorGap);
            m_used += kSeparatorRoom;
        } else {
            newPage();
        }
    }
    // The first block's gap is dropped because the separator or the top of the page already sets
    // it off.
    for (int i = 0; i < blocks.size(); ++i)
        lay(blocks[i], i == 0 ? 0 : blocks[i].gap);
}

void AdhkarPaginator::lay(const Block& block, double gap)
{
    if (m_used == 0)
        gap = 0;
    // A block that fits goes here, one too tall for a page is split by lines, and any other moves
    // whole to the next page, where it needs no gap.
    if (block.height + gap <= m_height - m_used) {
        m_used += gap;
        place(block, 0, block.height);
    } else if (block.height > m_height || m_used == 0) {
        carryOver(block, gap);
    } else {
        newPage();
        place(block, 0, block.height);
    }
}

void AdhkarPaginator::carryOver(const Block& block, double gap)
{
    QList<double> bottoms;
    double sum = 0;
    for (double line : block.lineHeights)
        bottoms.append(sum += line);
    if (bottoms.isEmpty())
        return;
    // The last bottom is set to the block's height, so the slices together reach its end even when
    // the line heights add up to slightly less.
    bottoms.last() = block.height;
    qsizetype s = 0;
    double t = 0;
    // s is the first line not yet placed and t is its top within the block. A block of seven lines
    // of 100, starting with 375.4 left of 500, gives a slice of three lines and then one of four.
    while (s < bottoms.size()) {
        const double available = m_height - m_used - gap;
        qsizetype e = s;
        while (e < bottoms.size() && bottoms[e] - t <= available)
            ++e;
        // No line fits. On a used page the loop retries on a fresh one without the gap; on a fresh
        // page it takes one line regardless, which keeps the loop from running forever.
        if (e == s) {
            if (m_used != 0) {
                newPage();
                gap = 0;
                continue;
            }
            // A line taller than a page stands alone and overflows it.
            e = s + 1;
        }
        m_used += gap;
        place(block, t, bottoms[e - 1] - t);
        // No page is opened after the last slice, so the next block can follow below it.
        if (e < bottoms.size())
            newPage();
        t = bottoms[e - 1];
        s = e;
        gap = 0;
    }
}

void AdhkarPaginator::place(const Block& block, double offset, double height)
{
    // The top is a position on the page, while the offset is how far into the paragraph the slice
    // begins. Nothing is checked here; the callers decide what fits.
    m_pages.last().slices.append(Slice{block.paragraph, m_top + m_used, offset, height});
    m_used += height;
}

// --- document ---

AdhkarPrintDocument::AdhkarPrintDocument(QString title, QList<Dhikr> dhikrs, AdhkarPrintLabels labels,
                                         AdhkarPrintStyle style, bool withTranslations)
    : m_title(std::move(title)), m_labels(std::move(labels)), m_style(std::move(style))
{
    AdhkarPrintParagraph::Options heading{m_style.direction, Qt::AlignHCenter, kContentWidth, false, 2};
    m_heading = std::make_unique<AdhkarPrintParagraph>(QList<ZorvaTextSpan>{{m_title, std::nullopt}}, m_style.heading,
                                                       heading);
    AdhkarPrintParagraph::Options brand{m_style.direction, Qt::AlignLeading, kContentWidth / 2, true, 1};
    m_brand = std::make_unique<AdhkarPrintParagraph>(QList<ZorvaTextSpan>{{m_labels.brand, std::nullopt}},
                                                     m_style.footer, brand);
    // With a heading 28 high the content starts at 40 + 28 + 8 + 0.6 + 16 = 92.6. A brand 12 high
    // ends it at 807.89 - 12 - 16.6 = 779.29.
    m_contentTop = kHeadingTop + m_heading->height() + kRuleGap + kRule + kAfterHeading;
    m_contentBottom = kFooterBottom - m_brand->height() - kRuleGap - kRule - kRuleGap;
    AdhkarPaginator paginator(m_contentTop, m_contentBottom - m_contentTop);
    for (const Dhikr& dhikr : dhikrs)
        paginator.addDhikr(blocksOf(dhikr, withTranslations));
    m_pages = paginator.pages();
}

AdhkarPrintDocument::~AdhkarPrintDocument() = default;

// Afterwards the page count is 0, and heading, brand and paragraph must not be called, since they
// dereference what was released.
void AdhkarPrintDocument::dispose()
{
    m_paragraphs.clear();
    m_heading.reset();
    m_brand.reset();
    m_pages.clear();
}

int AdhkarPrintDocument::addParagraph(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style,
                                      const AdhkarPrintParagraph::Options& options)
{
    m_paragraphs.push_back(std::make_unique<AdhkarPrintParagraph>(spans, style, options));
    return int(m_paragraphs.size()) - 1;
}

QList<ZorvaTextSpan> AdhkarPrintDocument::prose(const QString& text, const ZorvaTextStyle& style) const
{
    // The quoted style takes the colour of the surrounding text, and its size differs from that
    // text by a fixed step.
    ZorvaTextStyle quoted = ZorvaEduTheme::quranStyle(style.color.isValid() ? style.color : QColor::fromRgb(0x49331D),
                                                      style.size + QuranQuotedText::kSizeStep);
    quoted.height = style.height;
    return QuranQuotedText::spans(text, quoted);
}

QList<AdhkarPaginator::Block> AdhkarPrintDocument::blocksOf(const Dhikr& dhikr, bool withTranslations)
{
    QList<AdhkarPaginator::Block> blocks;
    const Qt::LayoutDirection direction = m_style.direction;
    // Lays a paragraph out at once and records its index with its measured height and line
    // heights, which are all the paginator works from.
    auto add = [&](const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style, Qt::LayoutDirection textDirection,
                   double gap, Qt::Alignment alignment = Qt::AlignHCenter, bool italic = false) {
        const int index = addParagraph(spans, style, {textDirection, alignment, kContentWidth, false, 0, italic});
        const AdhkarPrintParagraph& laid = *m_paragraphs[index];
        blocks.append({index, gap, laid.height(), laid.lineHeights()});
    };
    auto plain = [](const QString& text) { return QList<ZorvaTextSpan>{{text, std::nullopt}}; };

    if (dhikr.label)
        add(plain(*dhikr.label), m_style.label, direction, 0, Qt::AlignLeading);
    // Quran parts take precedence: when there are any, the dhikr's plain text is not printed. Both
    // run right to left whatever the document's direction.
    if (!dhikr.quran.isEmpty()) {
        ZorvaTextStyle mark = m_style.arabic;
        mark.color = m_style.ayahMark;
        for (const QList<DhikrQuranPart>& row : DhikrQuranPart::rowsOf(dhikr.quran))
            add(quranSpansOf(row, mark), m_style.arabic, Qt::RightToLeft, 6);
    } else {
        add(plain(dhikr.text), m_style.arabic, Qt::RightToLeft, 6);
    }
    if (withTranslations) {
        if (dhikr.transliteration)
            add(plain(*dhikr.transliteration), m_style.transliteration, Qt::LeftToRight, 6, Qt::AlignHCenter, true);
        if (dhikr.translation)
            add(prose(*dhikr.translation, m_style.translation), m_style.translation, direction, 6);
    }
    if (dhikr.labelFajrMaghrib)
        add(prose(*dhikr.labelFajrMaghrib, m_style.note), m_style.note, direction, 6);
    if (dhikr.note)
        add(prose(*dhikr.note, m_style.note), m_style.note, direction, 6);
    QStringList meta;
    // Calling an empty std::function throws, so the label function is tested first. An empty
    // result adds nothing, and without a source either there is no meta line.
    if (m_labels.sayTimes)
        if (const QString times = m_labels.sayTimes(dhikr.repeat); !times.isEmpty())
            meta.append(times);
    if (dhikr.source)
        meta.append(*dhikr.source);
    if (!meta.isEmpty())
        add(plain(direction == Qt::RightToLeft ? joinDetails(meta, true) : meta.join(QStringLiteral("   \u00B7   "))), m_style.meta,
            direction, 8);
    return blocks;
}

void AdhkarPrintDocument::paintPage(QPainter& painter, int index) const
{
    const AdhkarPaginator::Page& page = m_pages[index];
    QColor faint = m_style.rule;
    faint.setAlphaF(kFaintRule);
    // The background covers the whole page, so it has to be painted before anything else.
    painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), m_style.page);
    m_heading->paint(painter, QPointF(kLeft, kHeadingTop));
    painter.fillRect(QRectF(kLeft, kHeadingTop + m_heading->height() + kRuleGap, kContentWidth, kRule), m_style.rule);
    for (const AdhkarPaginator::Slice& slice : page.slices) {
        painter.save();
        // The clip is set before the shift, so it stays in page coordinates. For a slice at top
        // 100 with offset 300 the paragraph is drawn from -200, which brings its line at 300 to
        // 100 and hides the lines belonging to other pages.
        painter.setClipRect(QRectF(kLeft, slice.top, kContentWidth, slice.height));
        painter.translate(0, -slice.offset);
        m_paragraphs[slice.paragraph]->paint(painter, QPointF(kLeft, slice.top));
        painter.restore();
    }
    for (double y : page.separators)
        painter.fillRect(QRectF(kSeparatorLeft, y, kSeparatorRight - kSeparatorLeft, kRule), faint);
    const double footerTop = kFooterBottom - m_brand->height();
    painter.fillRect(QRectF(kLeft, footerTop - kRuleGap - kRule, kContentWidth, kRule), faint);
    // The label needs the final page count, so it is laid out at painting time. Like the brand it
    // gets at most half the content width, so the two cannot overlap.
    const QString label = m_labels.pageLabel ? m_labels.pageLabel(index + 1, pageCount()) : QString();
    const AdhkarPrintParagraph pageLabel({{label, std::nullopt}}, m_style.footer,
                                         {m_style.direction, Qt::AlignLeading, kContentWidth / 2, true, 1});
    if (m_style.direction == Qt::RightToLeft) {
        m_brand->paint(painter, QPointF(kRight - m_brand->width(), footerTop));
        pageLabel.paint(painter, QPointF(kLeft, footerTop));
    } else {
        m_brand->paint(painter, QPointF(kLeft, footerTop));
        pageLabel.paint(painter, QPointF(kRight - pageLabel.width(), footerTop));
    }
}

// The coroutine holds a reference, so the document must stay alive and undisposed until the task
// has finished.
QCoro::Task<QByteArray> renderAdhkarPdf(const AdhkarPrintDocument& document)
{
    std::vector<RasterPdfPage> pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        QByteArray rgba;
        {
            // This block ends before the co_await, so the image, about 15.5 MB, is released before
            // the page is handed on.
            QImage image(kRasterWidth, kRasterHeight, QImage::Format_RGBA8888);
            if (!image.isNull()) {
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                painter.scale(kRasterWidth / kPageWidth, kRasterHeight / kPageHeight);
                document.paintPage(painter, i);
                // The painter must finish before the pixels are read. At four bytes a pixel the
                // rows have no padding, so the image can be copied as one run of bytes.
                painter.end();
                rgba = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            }
        }
        // The bytes stay empty when the image could not be allocated. Page numbers in the message
        // count from 1.
        if (rgba.isEmpty())
            throw std::logic_error("page " + std::to_string(i + 1) + " could not be read back");
        pages.push_back(co_await RasterPdfPage::fromRgba(std::move(rgba), kRasterWidth, kRasterHeight));
    }
    co_return RasterPdf::build(pages, document.title());
}

} // namespace zorva
