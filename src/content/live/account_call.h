#pragma once
// One call of a cloud function on behalf of the account a sync channel follows.

#include "content/live/live_gateway.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QString>

namespace zorva {

class ZorvaAccountSession;

// Fails with ZorvaSignedOut unless the session holds the account `uid` both before
// and after its id token is fetched, so an answer never lands on the wrong
// account; a first "UNAUTHENTICATED" refusal is repeated once with a renewed token.
QCoro::Task<Json> callAsAccount(ZorvaAccountSession* session, QString uid, QString function, Json data,
                                qint64 maxAnswerBytes = LiveGateway::kDefaultAnswerCap);

} // namespace zorva
