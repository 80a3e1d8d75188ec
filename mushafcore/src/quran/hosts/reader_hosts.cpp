/*
 * Reports whether optional reader features are plugged in by testing static function slots, and
 * asks an open reader to rebuild the pages around the current one when notes change.
 */
#include "mushafcore/reader_hosts.h"

#include "mushafcore/quran_ctrl.h"

namespace mushafcore {

bool AyahNotesHost::present() { return openWindow && openScreen && countNotes && labels; }

int AyahNotesHost::count(int ayahUq) { return present() ? countNotes(ayahUq) : 0; }

void AyahNotesHost::changed() { changedOn(QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr); }

void AyahNotesHost::changedOn(ReaderCore* reader)
{
    // Comes before the early return, so the revision moves even without an open reader.
    ++s_revision;
    if (!reader || reader->isClosed())
        return;
    const int page = reader->currentPage();
    const QString prefix = QStringLiteral("selection_page_");
    reader->update({prefix + QString::number(page - 1), prefix + QString::number(page),
                    prefix + QString::number(page + 1)});
}

bool TadabburHost::available()
{
    if (!cachedCount || !open || !labels)
        return false;
    if (!enabled)
        return true;
    // Only an explicit false hides the feature; an empty answer counts as available.
    return enabled() != std::optional<bool>(false);
}

void WaqfImamsHost::clear()
{
    countFor = nullptr;
    open = nullptr;
    labels = nullptr;
}

} // namespace mushafcore
