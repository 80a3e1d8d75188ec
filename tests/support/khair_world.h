#pragma once
// What the race-group tests stand on: the two accounts' world with the khair
// model, both accounts known to its directory, and the Rovez identities behind
// the same "eduContest" function, as the gateway serves them: op "khair" goes to
// the race model, every other op to the room server's.

#include "support/challenge_functions.h"
#include "support/khair_functions.h"
#include "support/two_account_world.h"

namespace zorva::test {

class KhairWorld : public TwoAccountWorld {
public:
    KhairWorld()
    {
        khair.addPerson({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina")});
        khair.addPerson({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal")});
        rovez.addProfile({kAmina, QStringLiteral("k-amina"), QStringLiteral("Amina"), QStringLiteral("amina"),
                          QByteArray("\x89PNG-amina"), false});
        rovez.addProfile({kBilal, QStringLiteral("k-bilal"), QStringLiteral("Bilal"), QStringLiteral("bilal"),
                          QByteArray("\x89PNG-bilal"), false});
        world.server.addFunction(QStringLiteral("eduContest"),
                                 [this](const LiveGatewayServer::Call& call, std::optional<QString> uid) {
                                     if (jsonString(call.data, "op") == u"khair")
                                         return khair.answer(call, uid);
                                     return rovez.answer(call, uid);
                                 });
    }
    ~KhairWorld() { release(); }

    KhairFunctions khair{world.server};
    ChallengeFunctions rovez{world.server, [this] { return world.clock.nowMs(); }};
};

} // namespace zorva::test
