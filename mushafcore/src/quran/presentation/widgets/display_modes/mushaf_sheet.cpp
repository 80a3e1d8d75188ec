/*
 * Adopts the page widget as a child, so it is deleted with the sheet, and keeps it as large as the
 * sheet.
 */
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

namespace mushafcore {

MushafSheetLeaf::MushafSheetLeaf(int pageIndex, bool isDark, const QString& languageCode, QWidget* page, QWidget* parent)
    : QWidget(parent), m_pageIndex(pageIndex), m_isDark(isDark), m_languageCode(languageCode), m_page(page)
{
    m_page->setParent(this);
}

void MushafSheetLeaf::resizeEvent(QResizeEvent*)
{
    m_page->setGeometry(rect());
}

} // namespace mushafcore
