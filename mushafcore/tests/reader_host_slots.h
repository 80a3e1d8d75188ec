#pragma once
// Empties every feature slot of the reader, as in a reader run without the application.

#include "mushafcore/reader_hosts.h"

namespace mushafcore::test {

inline void emptyReaderHostSlots()
{
    AyahNotesHost::openWindow = nullptr;
    AyahNotesHost::openScreen = nullptr;
    AyahNotesHost::countNotes = nullptr;
    AyahNotesHost::labels = nullptr;
    TadabburHost::enabled = nullptr;
    TadabburHost::cachedCount = nullptr;
    TadabburHost::open = nullptr;
    TadabburHost::labels = nullptr;
    MutashabihatHost::countFor = nullptr;
    MutashabihatHost::open = nullptr;
    MutashabihatHost::labels = nullptr;
    WaqfImamsHost::clear();
    AyahVideoHost::open = nullptr;
    AyahVideoHost::label = nullptr;
}

} // namespace mushafcore::test
