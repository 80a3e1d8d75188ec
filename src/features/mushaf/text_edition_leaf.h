#pragma once
// One page of a text edition drawn from its data in the edition's font: a lined
// page line for line as printed, a flowing page as centred running text fitted
// to the box; the juz and surah above, the hizb, sajdah mark and page below.

#include "features/mushaf/mushaf_text_data.h"
#include "features/mushaf/text_edition_layout.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace zorva {

class TextEditionLeaf : public QWidget {
    Q_OBJECT
public:
    TextEditionLeaf(MushafTextPage page, MushafTextData data, QString fontFamily, QColor ink, QColor accent,
                    QWidget* parent = nullptr);
    ~TextEditionLeaf() override;

    const MushafTextPage& page() const { return m_page; }
    // The ayah being recited; flowing pages only show it.
    void setHighlight(std::optional<SurahAyah> ayah);
    const std::optional<SurahAyah>& highlight() const { return m_highlight; }
    // A right click on an ayah of a flowing page; none: right clicks do nothing.
    void setOnAyah(std::function<void(const MushafAyah&)> onAyah);
    void setColours(QColor ink, QColor accent);

    // The body's font size in the current size; none when the leaf is empty.
    std::optional<double> bodyFontSize() const;
    const QList<LeafBlock>& blocks() const { return m_blocks; }
    // The ayah of a flowing page under a point of the widget.
    std::optional<MushafAyah> ayahAt(const QPointF& point) const;
    // The header's and footer's texts, as shown.
    QString juzLabel() const;
    QString hizbLabel() const;
    bool showsSajdah() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed;

    QRectF bodyBox() const;
    QFont textFont(double size) const;
    QFont markFont(double size) const;
    std::unique_ptr<QTextDocument> blockDocument(const LeafBlock& block, double size, double width, bool live) const;
    double flowingHeight(double size, double width) const;
    std::optional<double> flowingSize() const;
    void placeFlowing() const;
    void paintLined(QPainter& painter, const QRectF& body, double size) const;
    void paintFurniture(QPainter& painter) const;

    MushafTextPage m_page;
    MushafTextData m_data;
    QString m_fontFamily;
    QColor m_ink;
    QColor m_accent;
    std::optional<SurahAyah> m_highlight;
    std::function<void(const MushafAyah&)> m_onAyah;

    QList<SurahAyah> m_ayat;
    QList<QList<double>> m_wordWidths; // lined pages: each line's words at size 100
    QList<LeafBlock> m_blocks;         // flowing pages

    // The last flowing fit, by body size and banner ratio.
    mutable QSizeF m_fittedBox;
    mutable double m_fittedAspect = 0;
    mutable double m_fittedSize = 0;
    // The flowing blocks as drawn, rebuilt with the size and the highlight.
    mutable std::vector<Placed> m_placed;
    mutable bool m_placedValid = false;
};

} // namespace zorva
