#pragma once
// What the online challenge tests stand on: the two accounts' world with the room
// server, both accounts' Rovez identities set up. The room server's clock runs
// `serverAheadMs` ahead of the clients' fake clock.

#include "support/challenge_functions.h"
#include "support/two_account_world.h"

namespace zorva::test {

class ChallengeWorld : public TwoAccountWorld {
public:
    ChallengeWorld()
    {
        rooms.addProfile({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina"),
                          QByteArray("\x89PNG-amina"), false});
        rooms.addProfile({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal"),
                          QByteArray("\x89PNG-bilal"), false});
    }
    ~ChallengeWorld() { release(); }

    qint64 serverAheadMs = 0;
    ChallengeFunctions rooms{world.server, [this] { return world.clock.nowMs() + serverAheadMs; }};
};

} // namespace zorva::test
