#pragma once
// The face of a leaf: header strip, the page inside the chosen frame, footer
// strip, inside the leaf's margins. Shared by the book's leaves and the sheet.

#include <QMargins>
#include <QString>
#include <QWidget>

namespace mushafcore {

// A header or footer strip laid out at its design height and scaled to fit.
class LeafFurniture : public QWidget {
    Q_OBJECT
public:
    LeafFurniture(bool header, int pageIndex, const QString& languageCode, double designHeight, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_header;
    int m_pageIndex;
    QString m_languageCode;
    double m_designHeight;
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
