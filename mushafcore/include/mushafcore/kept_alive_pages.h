#pragma once
// Which built pages a paged view keeps alive. Pages near the shown one always
// stay; of the others only the most recently shown few, so a long reading
// session holds a bounded number of typeset pages instead of every page visited.

#include <list>
#include <vector>

namespace mushafcore {

class KeptAlivePages {
public:
    // At least the shown page and `radius` pages on each side are kept.
    explicit KeptAlivePages(int capacity = 16, int radius = 2);

    // Notes the page now shown (0-based) and the pages around it that the view
    // builds; gives the pages to release now, least recently shown first.
    std::vector<int> show(int pageIndex);
    bool keeps(int pageIndex) const;
    int size() const { return static_cast<int>(m_recent.size()); }
    int capacity() const { return m_capacity; }
    void clear() { m_recent.clear(); }

private:
    void touch(int pageIndex);

    int m_capacity;
    int m_radius;
    std::list<int> m_recent; // most recent first
};

} // namespace mushafcore
