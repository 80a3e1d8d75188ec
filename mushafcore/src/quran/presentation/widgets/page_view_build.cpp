#include "quran/presentation/widgets/page_view_build.h"

#include <QPainter>

namespace mushafcore {

PageViewBuild::PageViewBuild(const ReaderViewArgs& args, int pageIndex, bool bookLeaf, QWidget* parent)
    : QWidget(parent), m_args(args), m_pageIndex(pageIndex), m_bookLeaf(bookLeaf)
{
}

void PageViewBuild::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_args.textColor);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_pageIndex + 1));
}

} // namespace mushafcore
