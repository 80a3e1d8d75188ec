#pragma once
// One page drawn as a single sheet of paper of the printed proportions, centred
// in its box: the look of the default page view.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace mushafcore {

class LeafFace;

class MushafSheetLeaf : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`. `chrome`: the top and bottom edges the host's bars
    // cover when they show, which the sheet keeps clear of.
    MushafSheetLeaf(int pageIndex, bool isDark, const QString& languageCode, QWidget* page, QWidget* parent = nullptr,
                    QMarginsF chrome = {});

    QWidget* page() const { return m_page; }
    // The page's face (its head, text and foot), placed on the sheet.
    QWidget* face() const;

    // Above 1 the sheet is drawn larger than its fit to `viewport`, in a leaf as
    // tall as MushafSheetGeometry::contentHeight gives, which its holder scrolls.
    void setZoom(double zoom, QSizeF viewport);
    double zoom() const { return m_zoom; }
    QMarginsF chrome() const { return m_chrome; }

    static double heightIn(QSizeF size, double dpr, QMarginsF chrome = {});
    // The sheet centred in `size` between the chrome; the turning page's rectangle.
    static QRectF rectIn(QSizeF size, double dpr, QMarginsF chrome = {});

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    QSizeF viewport() const { return m_zoom > 1 ? m_viewport : QSizeF(size()); }

    int m_pageIndex;
    bool m_isDark;
    QString m_languageCode;
    QWidget* m_page;
    LeafFace* m_face;
    QMarginsF m_chrome;
    double m_zoom = 1.0;
    QSizeF m_viewport;
};

} // namespace mushafcore
