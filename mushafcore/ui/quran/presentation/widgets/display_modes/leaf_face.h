#pragma once
// The face of a leaf: header strip, the page inside the chosen frame, footer
// strip, inside the leaf's margins. Shared by the book's leaves and the sheet.

#include <QMargins>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

namespace mushafcore {

class QuranGetters;

// A header or footer strip laid out at its design height and scaled to fit.
class LeafFurniture : public QWidget {
    Q_OBJECT
public:
    LeafFurniture(bool header, int pageIndex, const QString& languageCode, double designHeight, QWidget* parent);
    // Whether a picture of the strip is held (made by its first paint while shown).
    bool holdsPicture() const { return !m_picture.isNull(); }
    // The height of the strip's row, which its design height is scaled to; the widget
    // may be taller, to give the glyphs that reach below the row their room.
    void setRowHeight(double rowHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintStrip(QPainter& painter, const QuranGetters& model) const;

    bool m_header;
    int m_pageIndex;
    QString m_languageCode;
    double m_designHeight;
    double m_rowHeight = 0;
    // The strip as painted: it changes only with the model, the print or the size, and
    // is drawn again under every frame of a page turn's leaf.
    QPixmap m_picture;
    std::weak_ptr<const QuranGetters> m_pictureModel;
    int m_picturePages = -1;
};

class LeafFace : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`.
    LeafFace(int pageIndex, const QString& languageCode, QWidget* page, QWidget* parent);
    // `h` is the leaf's page height; `insets` its margins.
    void place(double h, double dpr, QMarginsF insets);
    QWidget* page() const { return m_page; }
    QRectF textRect() const { return m_text; }
    // The strips of the running head and of the foot with the page number.
    QWidget* headStrip() const { return m_header; }
    QWidget* footStrip() const { return m_footer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    int m_pageIndex;
    QWidget* m_page;
    LeafFurniture* m_header;
    LeafFurniture* m_footer;
    double m_h = 0;
    double m_dpr = 1;
    QMarginsF m_insets;
    QRectF m_text;
};

} // namespace mushafcore
