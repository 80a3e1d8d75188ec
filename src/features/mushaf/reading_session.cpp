#include "features/mushaf/reading_session.h"

#include "utils/arabic_digits.h"

namespace zorva {

KhatmahWirdNotice KhatmahWirdNotice::of(const std::vector<int>& portionEndPages)
{
    KhatmahWirdNotice notice;
    for (size_t i = 0; i < portionEndPages.size(); ++i)
        notice.endPages.insert(portionEndPages[i], static_cast<int>(i) + 1);
    notice.count = static_cast<int>(portionEndPages.size());
    return notice;
}

std::optional<int> KhatmahWirdNotice::numberEndingOn(int page) const
{
    const auto found = endPages.constFind(page);
    if (found == endPages.constEnd())
        return std::nullopt;
    return *found;
}

QString KhatmahWirdNotice::textFor(int number, int count, bool english, bool arabic)
{
    if (number >= count)
        return english ? u"You completed a full Khatmah — may Allah accept it."_qs : u"أتممت ختمةً كاملة، تقبّل الله منك"_qs;
    const QString n = arabicDigits(number, arabic);
    const QString total = arabicDigits(count, arabic);
    return english ? u"Portion %1 of %2 done"_qs.arg(n, total) : u"أتممتَ الورد %1 من %2"_qs.arg(n, total);
}

} // namespace zorva
