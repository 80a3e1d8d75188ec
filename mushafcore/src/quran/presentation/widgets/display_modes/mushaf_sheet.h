#pragma once
// One page drawn as a single sheet of paper of the printed proportions, centred
// in its box: the look of the default page view.

#include <QString>
#include <QWidget>

namespace mushafcore {

class MushafSheetLeaf : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `page`.
    MushafSheetLeaf(int pageIndex, bool isDark, const QString& languageCode, QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_pageIndex;
    bool m_isDark;
    QString m_languageCode;
    QWidget* m_page;
};

} // namespace mushafcore
