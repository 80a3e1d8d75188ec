#pragma once
// The arithmetic of the reader's views: what one position of the page gallery
// shows in each layout, where a turn goes, and the "back to my page" record.
// In the two-page layout view i shows pages 2i+1 and 2i+2 (the last view of an
// odd count has a blank left leaf); otherwise view i shows page i+1.

#include "features/zorva_library/library_reader_store.h"

#include <optional>

namespace zorva {

inline int libraryViewIndex(int page, LibraryReadMode mode)
{
    return mode == LibraryReadMode::spread ? (page - 1) / 2 : page - 1;
}

inline int libraryViewCount(int pageCount, LibraryReadMode mode)
{
    return mode == LibraryReadMode::spread ? (pageCount + 1) / 2 : pageCount;
}

// The first page that view `view` shows.
inline int libraryFirstPageOfView(int view, LibraryReadMode mode)
{
    return mode == LibraryReadMode::spread ? 2 * view + 1 : view + 1;
}

// The page a turn by `step` views aims at, before clamping to the book.
inline int libraryTurnTarget(int page, int step, LibraryReadMode mode)
{
    return mode == LibraryReadMode::spread ? ((page - 1) / 2) * 2 + 2 * step + 1 : page + step;
}

// Where the reader was before a jump to a highlight, kept until the reader
// leaves the view it jumped to. Several jumps in a row keep the first page left.
class LibraryReturnPoint {
public:
    std::optional<int> page() const { return m_page; }
    std::optional<int> target() const { return m_target; }

    void jump(int from, int to, LibraryReadMode mode)
    {
        if (m_page)
            from = *m_page;
        if (libraryViewIndex(from, mode) == libraryViewIndex(to, mode)) {
            m_page.reset();
            m_target.reset();
            return;
        }
        m_page = from;
        m_target = to;
    }
    // True when the record was cleared because `page` left the target's view.
    bool follow(int page, LibraryReadMode mode)
    {
        if (!m_page || !m_target || libraryViewIndex(page, mode) == libraryViewIndex(*m_target, mode))
            return false;
        m_page.reset();
        m_target.reset();
        return true;
    }
    std::optional<int> takeBack()
    {
        const auto page = m_page;
        m_page.reset();
        m_target.reset();
        return page;
    }

private:
    std::optional<int> m_page;
    std::optional<int> m_target;
};

} // namespace zorva
