#pragma once
// One call of a cloud function on behalf of the account a sync channel follows.

#include "content/live/live_gateway.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace zorva {

class ZorvaAccountSession;

// Fails with ZorvaSignedOut unless the session holds the account `uid` both before
// and after its id token is fetched, so an answer never lands on the wrong
// account; a first "UNAUTHENTICATED" refusal is repeated once with a renewed token.
QCoro::Task<Json> callAsAccount(ZorvaAccountSession* session, QString uid, QString function, Json data,
                                qint64 maxAnswerBytes = LiveGateway::kDefaultAnswerCap);

// One call of a community service with the session's id token: the held token,
// then once more with a renewed one; a second "UNAUTHENTICATED" refusal signs the
// session out and throws ZorvaSignedOut, as does a session that is gone. Other
// gateway failures pass unchanged. `timeout` defaults to the session's own.
QCoro::Task<Json> callSignedIn(QPointer<ZorvaAccountSession> session, QString function, Json data,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(0),
                               qint64 maxAnswerBytes = LiveGateway::kDefaultAnswerCap);

// How a community service turns the gateway's failures into its own. Each entry
// throws the service's exception; an empty entry, or one that returns, lets the
// gateway's own failure pass unchanged.
struct LiveFailureMap {
    std::function<void()> signedOut;
    std::function<void()> offline;
    std::function<void()> unavailable;
    std::function<void(const LiveRefused&)> refused;
};

// Rethrows `failure` through `map` (see LiveFailureMap).
[[noreturn]] void rethrowMapped(const std::exception_ptr& failure, const LiveFailureMap& map);

// callSignedIn, its failures turned by `map` into the service's own.
QCoro::Task<Json> callSignedInMapped(QPointer<ZorvaAccountSession> session, QString function, Json data,
                                     LiveFailureMap map,
                                     std::chrono::milliseconds timeout = std::chrono::milliseconds(0),
                                     qint64 maxAnswerBytes = LiveGateway::kDefaultAnswerCap);

// The uid of the session's signed-in account, if any.
std::optional<QString> signedInUid(const QPointer<ZorvaAccountSession>& session);

// A six-character code of the community services' alphabet (A to Z without I, L
// and O; 2 to 9) in typed or pasted text, upper-cased; of a pasted link, what
// follows its last "/". Nothing for anything else.
std::optional<QString> communityCodeIn(const QString& text);

// The "reason" text of a refusal's details, or "".
QString refusalReason(const LiveRefused& refused);

} // namespace zorva
