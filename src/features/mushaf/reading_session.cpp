/*
 * Turns a plan's portion end pages into a lookup from page to portion number, answers which
 * portion a reached page closes, and words the toast from that number and the total.
 */
#include "features/mushaf/reading_session.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

namespace zorva {

KhatmahWirdNotice KhatmahWirdNotice::of(const std::vector<int>& portionEndPages)
{
    KhatmahWirdNotice notice;
    for (size_t i = 0; i < portionEndPages.size(); ++i)
        notice.endPages.insert(portionEndPages[i], static_cast<int>(i) + 1);
    // Counts portions, not distinct pages: ends 5, 9, 9 leave two entries, 5 -> 1 and 9 -> 3, and
    // the last one still equals the count of 3.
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
        return AppLocalizations::forLanguage(english).readingSessionKhatmahDone();
    const QString n = arabicDigits(number, arabic);
    const QString total = arabicDigits(count, arabic);
    return fillIn(AppLocalizations::forLanguage(english).readingSessionPortionDone(), {{u"number", n}, {u"total", total}});
}

} // namespace zorva
