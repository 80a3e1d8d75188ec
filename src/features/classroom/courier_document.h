#pragma once
// A courier document: a small JSON document signed with the sending computer's
// key, the content of a .zorvaassign or .zorvasubmit file. The signature covers
// the compact JSON text of the header and the payload with its keys in their
// order as written, so a receiver re-encodes what it read and checks that.
// A valid signature says only which key made the document; whom to trust is the
// receiver's decision.

#include "features/classroom/device_identity.h"
#include "utils/json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace zorva {

class Clock;

enum class CourierKind { assignment, submission };

namespace courier_kind {
QString tag(CourierKind kind);
// With the leading dot.
QString extension(CourierKind kind);
// Exact, case-sensitive.
std::optional<CourierKind> fromTag(const QString& tag);
} // namespace courier_kind

enum class CourierRejection { malformed, unsupportedVersion, wrongKind, badSignature, badPayload };

// A file larger than this is refused before it is read: a courier document is a
// few kilobytes of JSON, and nothing outside should make the app read more.
inline constexpr qint64 kMaxCourierFileBytes = 8'388'608;

struct CourierAccepted;
struct CourierRejected;
using CourierParseResult = std::variant<CourierAccepted, CourierRejected>;

struct CourierDocument {
    static constexpr int kFormatVersion = 1;

    CourierKind kind = CourierKind::assignment;
    QString issuerName;
    QString issuerPublicKey;
    qint64 issuedAt = 0;
    Json payload = Json::object();
    // 128 lowercase hex digits of r||s.
    QString signature;

    QString issuerFingerprint() const { return DeviceIdentity::fingerprintOf(issuerPublicKey); }

    // Signed with the identity's key at the clock's current millisecond.
    static CourierDocument issue(const DeviceIdentity& identity, const QString& issuerName, CourierKind kind,
                                 Json payload, const Clock& clock);
    // The compact JSON text of the file.
    QString encode() const;

    // Never throws: every problem is one rejection.
    static CourierParseResult parse(const QString& text, CourierKind expectedKind);

    // The bytes the signature covers.
    static QByteArray signedBytes(CourierKind kind, const QString& issuerName, const QString& issuerPublicKey,
                                  qint64 issuedAt, const Json& payload);

    bool operator==(const CourierDocument&) const = default;
};

struct CourierAccepted {
    CourierDocument document;
};

struct CourierRejected {
    CourierRejection rejection = CourierRejection::malformed;
};

} // namespace zorva
