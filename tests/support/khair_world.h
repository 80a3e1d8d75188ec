#pragma once
// What the race-group tests stand on: the two accounts' world with the khair
// model, both accounts known to its directory.

#include "support/khair_functions.h"
#include "support/two_account_world.h"

namespace zorva::test {

class KhairWorld : public TwoAccountWorld {
public:
    KhairWorld()
    {
        khair.addPerson({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina")});
        khair.addPerson({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal")});
    }
    ~KhairWorld() { release(); }

    KhairFunctions khair{world.server};
};

} // namespace zorva::test
