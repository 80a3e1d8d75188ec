#pragma once
// One call of a cloud function on behalf of the account a sync channel follows.

#include "content/live/live_gateway.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>

namespace zorva {

class ZorvaAccountSession;

// Fails with ZorvaSignedOut unless the session holds the account `uid` both before
// and after its id token is fetched, so an answer never lands on the wrong
// account; a first "UNAUTHENTICATED" refusal is repeated once with a renewed token.
QCoro::Task<Json> callAsAccount(ZorvaAccountSession* session, QString uid, QString function, Json data,
                                qint64 maxAnswerBytes = LiveGateway::kDefaultAnswerCap);

// The call of a feature service for whoever the session holds: with its id token,
// once more with a renewed token after a first "UNAUTHENTICATED" refusal, and a
// second such refusal signs the session out and ends in ZorvaSignedOut. Every other
// failure is the gateway's own (LiveOffline, LiveUnavailable, LiveRefused).
QCoro::Task<Json> callSignedIn(QPointer<ZorvaAccountSession> session, QString function, Json data,
                               std::chrono::milliseconds timeout, qint64 maxAnswerBytes);

} // namespace zorva
