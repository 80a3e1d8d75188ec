/*
 * Makes the page widget a child of the leaf, which then deletes it, and stretches it over the
 * leaf's whole area whenever the leaf is resized.
 */
#include "quran/presentation/widgets/display_modes/mushaf_book.h"

namespace mushafcore {

MushafBookLeaf::MushafBookLeaf(int pageIndex, bool fillsWindow, bool isDark, const QString& languageCode, QWidget* page,
                               QWidget* parent)
    : QWidget(parent), m_pageIndex(pageIndex), m_fillsWindow(fillsWindow), m_isDark(isDark),
      m_languageCode(languageCode), m_page(page)
{
    m_page->setParent(this);
}

void MushafBookLeaf::resizeEvent(QResizeEvent*)
{
    m_page->setGeometry(rect());
}

} // namespace mushafcore
