/*
 * Adapts the reader controller to the TasmeeReader interface. Calls go straight through to the
 * controller or its overlays, and nothing is cached here, so answers reflect the controller's
 * state at that moment. The controller is held by reference and must outlive this object.
 */
#include "features/tasmee/tasmee_reader.h"

#include <mushafcore/quran_ctrl.h>
#include <mushafcore/reader_overlays.h>

namespace zorva {

QuranTasmeeReader::QuranTasmeeReader(mushafcore::QuranCtrl& ctrl, QObject* parent) : TasmeeReader(parent), m_ctrl(ctrl)
{
    // Signal is chained to signal, so listeners of revealTick need not know the overlays.
    connect(&m_ctrl.overlays(), &mushafcore::ReaderOverlays::tasmeeRevisionChanged, this, &TasmeeReader::revealTick);
}

int QuranTasmeeReader::currentPage() const { return m_ctrl.currentPage(); }
int QuranTasmeeReader::revealCount() const { return m_ctrl.overlays().tasmeeRevealed(); }
int QuranTasmeeReader::pageAyahCount() const { return m_ctrl.overlays().tasmeePageAyahCount(); }
bool QuranTasmeeReader::pageFullyRevealed() const { return m_ctrl.overlays().tasmeePageFullyRevealed(); }
void QuranTasmeeReader::revealNext() { m_ctrl.overlays().tasmeeRevealNext(); }
void QuranTasmeeReader::hideLast() { m_ctrl.overlays().tasmeeHideLast(); }
void QuranTasmeeReader::hideAll() { m_ctrl.overlays().tasmeeHideAll(); }
void QuranTasmeeReader::revealAll() { m_ctrl.overlays().tasmeeRevealAll(); }

void QuranTasmeeReader::turnTo(int page)
{
    // The controller counts pages from 0 and the overlays from 1: turnTo(5) jumps to index 4, then
    // reports page 5.
    m_ctrl.jumpToPage(page - 1);
    m_ctrl.overlays().tasmeeOnPageChanged(page);
}

int QuranTasmeeReader::pageWordCount(int page) { return m_ctrl.overlays().pageWordCount(page); }

QCoro::Task<> QuranTasmeeReader::layOut(int page)
{
    // The page index is 0-based here too, so page 1 is prewarmed as 0.
    QCoro::Task<> building = m_ctrl.prewarmQpcV4Pages(page - 1);
    co_await std::move(building);
}

std::optional<QString> QuranTasmeeReader::plainWordText(const mushafcore::WordRef& word)
{
    return m_ctrl.overlays().plainWordText(word);
}

void QuranTasmeeReader::setSessionMarkedWords(const QSet<mushafcore::WordRef>& words)
{
    m_ctrl.overlays().setSessionMarkedWords(words);
}

void QuranTasmeeReader::setSessionWordTap(WordTap tap) { m_ctrl.overlays().setSessionWordTap(std::move(tap)); }

} // namespace zorva
