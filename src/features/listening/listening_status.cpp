/*
 * Joins four change signals of the recitation state into one notifyChanged call, and keeps the
 * connections so that dispose, which the destructor also runs, can cut them.
 */
#include "features/listening/listening_status.h"

#include "mushafcore/surah_state.h"

namespace zorva {

ListeningStatus::ListeningStatus(mushafcore::SurahState& state, QObject* parent) : Observable(parent)
{
    const auto notify = [this] { notifyChanged(); };
    m_workers = {
        connect(&state.selectedSurahIndex, &mushafcore::ReaderValueBase::changed, this, notify),
        connect(&state.surahReaderIndex, &mushafcore::ReaderValueBase::changed, this, notify),
        connect(&state.playing, &mushafcore::ReaderValueBase::changed, this, notify),
        connect(&state.surahStreamHealth, &mushafcore::ReaderValueBase::changed, this, notify),
    };
}

ListeningStatus::~ListeningStatus()
{
    dispose();
}

void ListeningStatus::dispose()
{
    for (const QMetaObject::Connection& worker : std::as_const(m_workers))
        if (worker)
            disconnect(worker);
    // Emptied so that a second call, such as the destructor's after an explicit dispose, finds
    // nothing left to disconnect.
    m_workers.clear();
}

} // namespace zorva
