#pragma once
// One mushaf page of the reader: the glyph page, framed with its header and
// footer, or bare when a leaf of the book look supplies those.

#include "quran/presentation/widgets/reader_view_args.h"

#include <QWidget>

namespace mushafcore {

class PageViewBuild : public QWidget {
    Q_OBJECT
public:
    PageViewBuild(const ReaderViewArgs& args, int pageIndex, bool bookLeaf = false, QWidget* parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    bool bookLeaf() const { return m_bookLeaf; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReaderViewArgs m_args;
    int m_pageIndex;
    bool m_bookLeaf;
};

} // namespace mushafcore
