#pragma once
// One page drawn as a single sheet of paper of the printed proportions, centred
// in its box: the look of the default page view.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace mushafcore {

class LeafFace;

class MushafSheetLeaf : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`.
    MushafSheetLeaf(int pageIndex, bool isDark, const QString& languageCode, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }

    static double heightIn(QSizeF size, double dpr);
    // The sheet centred in `size`; the turning page's rectangle.
    static QRectF rectIn(QSizeF size, double dpr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    int m_pageIndex;
    bool m_isDark;
    QString m_languageCode;
    QWidget* m_page;
    LeafFace* m_face;
};

} // namespace mushafcore
