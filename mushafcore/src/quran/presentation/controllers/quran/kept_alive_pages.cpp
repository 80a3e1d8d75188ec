/*
 * Orders page indexes by how recently they were shown or neighboured, and hands back those pushed
 * out when another page is shown.
 */
#include "mushafcore/kept_alive_pages.h"

#include "mushafcore/quran_getters.h"

#include <algorithm>
#include <cstdlib>

namespace mushafcore {

// The capacity is raised until the shown page and its neighbours fit: radius 2 needs 5, so a
// capacity of 3 becomes 5.
KeptAlivePages::KeptAlivePages(int capacity, int radius)
    : m_capacity(std::max(capacity, 2 * std::max(radius, 0) + 1)), m_radius(std::max(radius, 0))
{
}

void KeptAlivePages::touch(int pageIndex)
{
    m_recent.remove(pageIndex);
    m_recent.push_front(pageIndex);
}

std::vector<int> KeptAlivePages::show(int pageIndex)
{
    // The farther neighbours first, so the shown page ends up the most recent.
    for (int distance = m_radius; distance >= 1; --distance) {
        for (const int neighbour : {pageIndex + distance, pageIndex - distance}) {
            if (neighbour >= 0 && neighbour < kQuranPageCount)
                touch(neighbour);
        }
    }
    touch(pageIndex);
    std::vector<int> released;
    // Goes from the oldest entry forward; erase returns the entry after the removed one, so the
    // next step back skips nothing.
    for (auto it = m_recent.end(); static_cast<int>(m_recent.size()) > m_capacity && it != m_recent.begin();) {
        --it;
        if (std::abs(*it - pageIndex) <= m_radius)
            continue;
        released.push_back(*it);
        it = m_recent.erase(it);
    }
    return released;
}

bool KeptAlivePages::keeps(int pageIndex) const
{
    return std::find(m_recent.begin(), m_recent.end(), pageIndex) != m_recent.end();
}

} // namespace mushafcore
