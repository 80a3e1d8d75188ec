/*
 * Remembers which recitation was loaded when the hold began and ends the hold once, by resume() or
 * keepPaused(). Both pass through settle(), which answers true only on its first call and only if
 * the player did not start in the meantime. The remembered values are then compared with the
 * controller's present state, and on a difference nothing is done, so a recitation chosen during
 * the hold is left alone.
 */
#include "mushafcore/recitation_hold.h"

#include "mushafcore/audio_ctrl.h"
#include "audio/stitch/continuous_ayah_engine.h"

namespace mushafcore {

RecitationHold::RecitationHold(AudioCtrl& controller) : m_controller(&controller)
{
    const SurahState& state = controller.state();
    m_wasSurahMode = state.surahMode;
    m_surahNumber = controller.listeningSurahNumber();
    m_heldReaderIndex = state.surahReaderIndex.get();
    m_heldEngine = state.continuousEngine;
    // Kept apart from the weak pointer because an engine that has since died and one that never
    // existed both lock to null.
    m_heldNoEngine = !state.continuousEngine;
    m_heldSource = controller.sourceSerial();
    // Playback that started and stopped again within the hold would not show in the state
    // afterwards, so the signal itself is recorded.
    m_playingWatch = QObject::connect(&controller.player(), &MediaBackend::playingChanged, &controller,
                                      [this](bool playing) {
                                          if (playing)
                                              m_playedWhileHeld = true;
                                      });
}

// The connection belongs to the controller but its lambda uses this object, so it must be cut
// before the object goes.
RecitationHold::~RecitationHold() { QObject::disconnect(m_playingWatch); }

bool RecitationHold::settle()
{
    if (m_settled)
        return false;
    // Set before the answer is known: even a hold that turns out to be void is used up.
    m_settled = true;
    QObject::disconnect(m_playingWatch);
    return !m_playedWhileHeld;
}

bool RecitationHold::stillSameSurah() const
{
    const SurahState& state = m_controller->state();
    return state.surahMode && !state.playing.get() && m_controller->listeningSurahNumber() == m_surahNumber &&
           state.surahReaderIndex.get() == m_heldReaderIndex && m_controller->hasListeningSession();
}

bool RecitationHold::stillSameAyahRecitation() const
{
    const SurahState& state = m_controller->state();
    MediaBackend& player = m_controller->player();
    // A held engine must still be the same living object. The current engine is tested for null
    // first, so an expired hold cannot match a missing engine.
    const bool sameEngine =
        m_heldNoEngine ? !state.continuousEngine : state.continuousEngine && state.continuousEngine == m_heldEngine.lock();
    // Continuing relies on the source already in the player, so it has to be ready or buffering.
    const ProcessingState processing = player.processingState();
    return !state.surahMode && !state.playing.get() && !player.playing() && sameEngine &&
           m_controller->sourceSerial() == m_heldSource &&
           (processing == ProcessingState::ready || processing == ProcessingState::buffering);
}

QCoro::Task<> RecitationHold::resume()
{
    if (!settle() || !m_controller)
        co_return;
    if (m_wasSurahMode) {
        if (stillSameSurah())
            co_await m_controller->resumeSurah();
        // A surah that no longer matches ends here and does not fall through to the ayah path.
        co_return;
    }
    if (!stillSameAyahRecitation())
        co_return;
    SurahState& state = m_controller->state();
    // An ayah recitation continues in place, without reloading, so its paused timeline is
    // discarded and the state is set to playing before the player starts.
    state.pausedTimeline.reset();
    if (state.continuousEngine)
        state.continuousEngine->forgetHighlight();
    state.playing.set(true);
    m_controller->player().play();
}

QCoro::Task<> RecitationHold::keepPaused()
{
    // A held surah needs no further pause, but the hold is settled all the same and a later
    // resume() does nothing.
    if (!settle() || !m_controller || m_wasSurahMode || !stillSameAyahRecitation())
        co_return;
    co_await m_controller->pausePlayer();
}

} // namespace mushafcore
