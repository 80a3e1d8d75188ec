/*
 * Lets the recitation code read and move the Quran page view through QuranCtrl. Text, pages and
 * page numbers are passed straight through, while selection and control changes are ignored once
 * that controller is closed. In the other direction, the constructor gives QuranCtrl a way to ask
 * whether a recitation is playing.
 */
#include "mushafcore/recitation_reader.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_selection.h"

#include <cmath>

namespace mushafcore {

// The default loads nothing and only reports whether surahs are already there.
QCoro::Task<bool> RecitationReader::ensureQuranLoaded() { co_return !surahs().empty(); }

QuranCtrlRecitationReader::QuranCtrlRecitationReader(QuranCtrl& ctrl) : m_ctrl(ctrl)
{
    // The process's recitation, whichever is installed when the page is tapped.
    ctrl.neighbours().recitationPlaying = [] {
        const AudioCtrl* audio = AudioCtrl::instance();
        return audio && audio->state().playing.get();
    };
}

QCoro::Task<bool> QuranCtrlRecitationReader::ensureQuranLoaded()
{
    if (!m_ctrl.surahs().empty())
        co_return true;
    QCoro::Task<bool> loading = m_ctrl.ensureCoreDataLoaded();
    const bool loaded = co_await std::move(loading);
    // Success is not taken at its word: a load that leaves the surah list empty still counts as
    // failed.
    co_return loaded && !m_ctrl.surahs().empty();
}

const std::vector<SurahModel>& QuranCtrlRecitationReader::surahs() const { return m_ctrl.surahs(); }

const std::vector<std::vector<AyahModel>>& QuranCtrlRecitationReader::pages() const { return m_ctrl.state().pages; }

ReaderValue<int>& QuranCtrlRecitationReader::currentPage() { return m_ctrl.state().currentPage; }

void QuranCtrlRecitationReader::setReciting(bool on)
{
    if (!m_ctrl.isClosed())
        m_ctrl.selection().setReciting(on);
}

void QuranCtrlRecitationReader::selectAyah(int uq, bool forceAddition)
{
    if (!m_ctrl.isClosed())
        m_ctrl.selection().toggleAyahSelection(uq, forceAddition);
}

void QuranCtrlRecitationReader::turnTo(int page)
{
    std::shared_ptr<IPageController> pages = m_ctrl.quranPagesController();
    // Without an attached page view there is nothing to turn, and the request is dropped.
    if (!pages || !pages->attached())
        return;
    // Pages are numbered from 1 but leafIndexOf() takes an index from 0, so page 5 is looked up as
    // 4.
    const int leaf = m_ctrl.leafIndexOf(page - 1);
    // The position is fractional while a page slides. For leaf 10, 10.004 counts as already there;
    // 7.4 rounds to 7, three away, and slides; 6.4 rounds to 6, four away, and jumps. An unknown
    // position also jumps.
    const std::optional<double> current = pages->page();
    if (current && std::abs(*current - leaf) < 0.01)
        return;
    // A near page slides into view; a far one would scroll through every page between.
    if (current && std::abs(std::lround(*current) - leaf) <= 3)
        pages->animateToPage(leaf, QEasingCurve::InOutCubic, std::chrono::milliseconds(600));
    else
        pages->jumpToPage(leaf);
}

void QuranCtrlRecitationReader::showControls()
{
    if (!m_ctrl.isClosed())
        m_ctrl.isShowControl.set(true);
}

int QuranCtrlRecitationReader::shownPage() { return m_ctrl.shownPageNumber(); }

int QuranCtrlRecitationReader::leafIndexOf(int pageIndex) const { return m_ctrl.leafIndexOf(pageIndex); }

} // namespace mushafcore
