/*
 * Turns auto-scroll stop conditions into names and integer indexes into conditions, with "manual"
 * as the name when no other case returns.
 */
#include "mushafcore/auto_scroll_state.h"

namespace mushafcore {

QString toName(AutoScrollStopCondition condition)
{
    switch (condition) {
    case AutoScrollStopCondition::nextHizb: return QStringLiteral("nextHizb");
    case AutoScrollStopCondition::nextJuz: return QStringLiteral("nextJuz");
    case AutoScrollStopCondition::pageCount: return QStringLiteral("pageCount");
    case AutoScrollStopCondition::manual: break;
    }
    return QStringLiteral("manual");
}

std::optional<AutoScrollStopCondition> stopConditionFromIndex(int index)
{
    // The cast itself checks nothing; this test refuses -1 and 4.
    if (index < 0 || index > 3)
        return std::nullopt;
    return static_cast<AutoScrollStopCondition>(index);
}

} // namespace mushafcore
