#pragma once
// Plugs the ayah notes into the reader: fills the four slots of its notes host
// and attaches the store to the profiles.

#include <QCoroTask>

namespace mushafcore {
struct AyahNotesLabels;
}

namespace zorva {

class ProfileToolData;

class AyahNotesBinding {
public:
    // Completes once the first read of the notes has finished, read or not.
    static QCoro::Task<> attach(ProfileToolData& profiles);
    // The reader's texts of the notes in the interface language, made anew each call.
    static mushafcore::AyahNotesLabels labels();
};

} // namespace zorva
