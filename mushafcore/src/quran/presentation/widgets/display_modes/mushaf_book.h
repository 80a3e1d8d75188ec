#pragma once
// One page of the open book: a leaf against the spine, resting on its stack of
// read or unread leaves.

#include <QString>
#include <QWidget>

namespace mushafcore {

class MushafBookLeaf : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`. An even index is a right-hand page.
    MushafBookLeaf(int pageIndex, bool fillsWindow, bool isDark, const QString& languageCode, QWidget* page,
                   QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_pageIndex;
    bool m_fillsWindow;
    bool m_isDark;
    QString m_languageCode;
    QWidget* m_page;
};

} // namespace mushafcore
