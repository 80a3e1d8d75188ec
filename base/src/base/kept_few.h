#pragma once
// The last few values made from their keys, for a costly result that a few callers
// ask for again and again (a shadow blurred for a shape, drawn at every repaint).
// The one used longest ago goes first when a new one comes.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace zorva {

template <typename Key, typename Value, std::size_t Count>
class KeptFew {
    static_assert(Count > 0);

public:
    // The value kept for `key`, or the one `make()` gives, kept from now on.
    template <typename Make>
    const Value& get(const Key& key, Make&& make)
    {
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [&key](const auto& kept) { return kept.first == key; });
        if (found != m_kept.end()) {
            std::rotate(found, found + 1, m_kept.end());
        } else {
            if (m_kept.size() >= Count)
                m_kept.erase(m_kept.begin());
            m_kept.emplace_back(key, std::forward<Make>(make)());
        }
        return m_kept.back().second;
    }

    // Whether a value for `key` is kept; asking does not count as a use.
    bool contains(const Key& key) const
    {
        return std::any_of(m_kept.begin(), m_kept.end(), [&key](const auto& kept) { return kept.first == key; });
    }

    std::size_t size() const { return m_kept.size(); }

private:
    // The one used last at the back.
    std::vector<std::pair<Key, Value>> m_kept;
};

} // namespace zorva
