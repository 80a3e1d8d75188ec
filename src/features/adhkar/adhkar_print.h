#pragma once
// The printed adhkar: a list of dhikrs laid out once on A4 pages (lengths in PDF
// points), split between pages at line boundaries, painted page by page and
// rasterised into a PDF whose pages are pictures.

#include "features/adhkar/adhkar_set.h"
#include "theme/zorva_text_style.h"
#include "widgets/zorva_text.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace zorva {

namespace adhkar_print {
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kLeft = 46;
constexpr double kRight = 549.28;
constexpr double kContentWidth = kRight - kLeft;
constexpr double kHeadingTop = 40;
constexpr double kRuleGap = 8;
constexpr double kRule = 0.6;
constexpr double kAfterHeading = 16;
constexpr double kFooterBottom = 807.89; // 34 above the page's bottom edge
constexpr double kSeparatorGap = 12;
constexpr double kSeparatorRoom = kSeparatorGap + kRule + kSeparatorGap;
constexpr double kSeparatorLeft = 171.82;
constexpr double kSeparatorRight = 423.46;
constexpr double kFaintRule = 0.55;
constexpr int kRasterWidth = 1654;  // A4 at 200 dots per inch
constexpr int kRasterHeight = 2339;
} // namespace adhkar_print

struct AdhkarPrintStyle {
    Qt::LayoutDirection direction = Qt::LeftToRight;
    ZorvaTextStyle heading;
    ZorvaTextStyle label;
    ZorvaTextStyle arabic;
    QColor ayahMark;
    ZorvaTextStyle transliteration;
    ZorvaTextStyle translation;
    ZorvaTextStyle note;
    ZorvaTextStyle meta;
    ZorvaTextStyle footer;
    QColor page;
    QColor rule;

    static AdhkarPrintStyle standard(Qt::LayoutDirection direction);
};

struct AdhkarPrintLabels {
    QString brand;
    std::function<QString(int page, int count)> pageLabel;
    // Empty for a count that needs no label.
    std::function<QString(int count)> sayTimes;
};

// One laid-out paragraph: runs in their styles, wrapped at a width, its lines
// stacked at each style's line height.
class AdhkarPrintParagraph {
public:
    struct Options {
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::Alignment alignment = Qt::AlignHCenter;
        double width = adhkar_print::kContentWidth;
        // Lay out no wider than the text needs (the brand and page label).
        bool shrinkWrap = false;
        int maxLines = 0; // 0: no limit; the last kept line ends with "…"
        bool italic = false;
    };

    AdhkarPrintParagraph(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style, const Options& options);
    ~AdhkarPrintParagraph();

    double width() const { return m_width; }
    double height() const { return m_height; }
    // The height of each line, in order; their sum is the paragraph's height.
    const QList<double>& lineHeights() const { return m_lineHeights; }
    QString text() const;
    void paint(QPainter& painter, QPointF topLeft) const;

private:
    void layOut(const QString& text, const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style);

    Options m_options;
    std::unique_ptr<QTextLayout> m_layout;
    QList<double> m_lineHeights;
    QList<double> m_lineTops;
    double m_width = 0;
    double m_height = 0;
};

// The distribution of blocks over pages, on heights alone.
class AdhkarPaginator {
public:
    struct Block {
        int paragraph = 0; // what the slice shows, for the caller
        double gap = 0;
        double height = 0;
        QList<double> lineHeights;
    };
    struct Slice {
        int paragraph = 0;
        double top = 0;
        double offset = 0;
        double height = 0;
        bool operator==(const Slice&) const = default;
    };
    struct Page {
        QList<Slice> slices;
        QList<double> separators;
    };

    AdhkarPaginator(double contentTop, double contentHeight);
    // One dhikr's blocks; a dhikr without blocks takes no room.
    void addDhikr(const QList<Block>& blocks);
    const QList<Page>& pages() const { return m_pages; }

private:
    void lay(const Block& block, double gap);
    void carryOver(const Block& block, double gap);
    void place(const Block& block, double offset, double height);
    void newPage();

    double m_top;
    double m_height;
    double m_used = 0;
    QList<Page> m_pages;
};

class AdhkarPrintDocument {
public:
    AdhkarPrintDocument(QString title, QList<Dhikr> dhikrs, AdhkarPrintLabels labels, AdhkarPrintStyle style,
                        bool withTranslations);
    ~AdhkarPrintDocument();

    const QString& title() const { return m_title; }
    int pageCount() const { return int(m_pages.size()); }
    const QList<AdhkarPaginator::Page>& pages() const { return m_pages; }
    double contentTop() const { return m_contentTop; }
    double contentBottom() const { return m_contentBottom; }
    // Every paragraph laid out for the dhikrs, in order; slices name them by index.
    const AdhkarPrintParagraph& paragraph(int index) const { return *m_paragraphs[index]; }
    const AdhkarPrintParagraph& heading() const { return *m_heading; }
    const AdhkarPrintParagraph& brand() const { return *m_brand; }
    const AdhkarPrintStyle& style() const { return m_style; }

    void paintPage(QPainter& painter, int index) const;
    // Releases every laid-out paragraph; the document is not used afterwards.
    void dispose();

private:
    QList<AdhkarPaginator::Block> blocksOf(const Dhikr& dhikr, bool withTranslations);
    int addParagraph(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style,
                     const AdhkarPrintParagraph::Options& options);
    QList<ZorvaTextSpan> prose(const QString& text, const ZorvaTextStyle& style) const;

    QString m_title;
    AdhkarPrintLabels m_labels;
    AdhkarPrintStyle m_style;
    std::unique_ptr<AdhkarPrintParagraph> m_heading;
    std::unique_ptr<AdhkarPrintParagraph> m_brand;
    std::vector<std::unique_ptr<AdhkarPrintParagraph>> m_paragraphs;
    QList<AdhkarPaginator::Page> m_pages;
    double m_contentTop = 0;
    double m_contentBottom = 0;
};

// The document's pages as a PDF, rasterised one page at a time. Throws
// std::logic_error when a page's pixels do not come back.
QCoro::Task<QByteArray> renderAdhkarPdf(const AdhkarPrintDocument& document);

} // namespace zorva
