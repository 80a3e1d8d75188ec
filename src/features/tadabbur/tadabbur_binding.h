#pragma once
// Start-up step "tadabbur": loads the kept configuration, connects the repository
// to it, fills the reader's tadabbur hooks (the ayah menu's count and opener) and
// attaches the favourites to the profiles.

#include <QCoroTask>

namespace mushafcore {
struct AyahCountLabels;
}

namespace zorva {

class ProfileToolData;

class TadabburBinding {
public:
    static QCoro::Task<> attach(ProfileToolData& profiles);
    // The reader's texts of the row in the interface language, made anew each call.
    static mushafcore::AyahCountLabels labels();
};

} // namespace zorva
