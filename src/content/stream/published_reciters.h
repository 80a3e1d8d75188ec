#pragma once
// What the stream sources and the reciter bindings ask of the reciters feed:
// whether it publishes a reciter, which surahs it has, the shelf entry made from
// it, and a refresh. The feed's store fills these slots; while they are empty
// the feed publishes no reciter and a refresh does nothing.

#include "content/stream/reciter_shelf.h"

#include <functional>
#include <optional>

namespace zorva {

class PublishedReciters {
public:
    static PublishedReciters& app();

    std::function<bool(const QString& id)> knows;
    // Asked only of a reciter the feed knows.
    std::function<bool(const QString& id, int surah)> hasSurah;
    std::function<std::optional<ShelfReciter>(ShelfKind kind, const QString& id)> shelfReciterOf;
    std::function<void()> refresh;

    bool publishes(const QString& id) const { return knows && knows(id); }
    bool publishesSurah(const QString& id, int surah) const { return hasSurah && hasSurah(id, surah); }
    std::optional<ShelfReciter> shelfEntry(ShelfKind kind, const QString& id) const
    {
        return shelfReciterOf ? shelfReciterOf(kind, id) : std::nullopt;
    }
    void requestRefresh() const
    {
        if (refresh)
            refresh();
    }
};

inline PublishedReciters& PublishedReciters::app()
{
    static PublishedReciters reciters;
    return reciters;
}

} // namespace zorva
