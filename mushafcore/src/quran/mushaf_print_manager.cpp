#include "quran/mushaf_print_manager.h"

#include <algorithm>

namespace mushafcore {

Mushaf1405& Mushaf1405::instance()
{
    static Mushaf1405* manager = new Mushaf1405;
    return *manager;
}

const MushafFontArchive* Mushaf1405::activeArchive() const
{
    const MushafFontArchive* archive = MushafFontArchive::of(m_activePrint);
    if (!archive || !m_layout || m_layoutArchive != archive)
        return nullptr;
    return archive;
}

int Mushaf1405::pageOf(int ayah, int fallbackPage) const
{
    if (!activeArchive())
        return fallbackPage;
    const std::vector<int>& pages = m_layout->ayahPages;
    if (ayah < 1 || ayah > static_cast<int>(pages.size()))
        return fallbackPage;
    return pages[ayah - 1];
}

double Mushaf1405::lineEm(int page) const
{
    if (!activeArchive() || page < 1 || page > static_cast<int>(m_lineEm.size()))
        return kBuiltInLineEm;
    return m_lineEm[page - 1];
}

std::optional<QPointF> Mushaf1405::markCentre(int ayah) const
{
    if (!activeArchive() || !m_layout->markCentres)
        return std::nullopt;
    const std::vector<QPointF>& centres = *m_layout->markCentres;
    if (ayah < 1 || ayah > static_cast<int>(centres.size()))
        return std::nullopt;
    return centres[ayah - 1];
}

QSet<int> Mushaf1405::hizbMarkWords() const
{
    const MushafFontArchive* archive = activeArchive();
    return archive ? archive->hizbMarkWords : QSet<int>();
}

double Mushaf1405::wordGapEm() const
{
    const MushafFontArchive* archive = activeArchive();
    return archive ? archive->wordGapEm : 0.0;
}

std::shared_ptr<const QpcV4AssetsStore> Mushaf1405::store() const
{
    return activeArchive() ? m_layout->store : nullptr;
}

QString Mushaf1405::fontFamily(int page) const
{
    const MushafFontArchive* archive = activeArchive();
    return (archive ? *archive : MushafFontArchive::madinah1405()).fontFamily(page);
}

std::vector<int> Mushaf1405::pagesAround(int centre, int radius)
{
    const int middle = std::clamp(centre, 1, 604);
    std::vector<int> pages{middle};
    for (int i = 1; i <= radius; ++i) {
        if (middle + i <= 604)
            pages.push_back(middle + i);
        if (middle - i >= 1)
            pages.push_back(middle - i);
    }
    return pages;
}

void Mushaf1405::hold(const MushafFontArchive* archive, const PreparedLayout& prepared)
{
    m_layout = prepared.layout;
    m_layoutArchive = archive;
    m_lineEm = prepared.lineEm;
}

void Mushaf1405::holdNothing()
{
    m_layout.reset();
    m_layoutArchive = nullptr;
    m_lineEm.clear();
}

void Mushaf1405::resetForTests()
{
    m_activePrint = MushafPrint::madinah1441;
    holdNothing();
}

} // namespace mushafcore
