/*
 * Makes signed courier documents, turns them into JSON text and reads them back. issue() and
 * parse() both get the bytes to sign or verify from signedBytes(), so the two sides agree only
 * while they share it. encode() writes the same fields plus the signature. parse() goes from cheap
 * checks to the costly one and stops at the first failure, with the signature last.
 */
#include "features/classroom/courier_document.h"

#include "content/pack_signature.h"
#include "utils/clock.h"

namespace zorva {

namespace {

// Lengths in hex characters, two per byte: 65 bytes of key and 64 of signature.
constexpr int kCourierKeyHexLength = 130;
constexpr int kCourierSignatureHexLength = 128;

// Either letter case passes, and so does an empty string, so the caller checks the length too.
bool courierIsHex(const QString& text)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

// A missing field reads as an empty string, which the checks in parse() then turn down where the
// field matters.
QString courierText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? QString() : jsonTextForm(*found);
}

} // namespace

// The tag is part of the signed bytes; changing one would make files already issued unreadable.
QString courier_kind::tag(CourierKind kind)
{
    return kind == CourierKind::assignment ? QStringLiteral("zorvaAssignment") : QStringLiteral("zorvaSubmission");
}

// The dot is included here, while classroomFilter adds its own.
QString courier_kind::extension(CourierKind kind)
{
    return kind == CourierKind::assignment ? QStringLiteral(".zorvaassign") : QStringLiteral(".zorvasubmit");
}

std::optional<CourierKind> courier_kind::fromTag(const QString& text)
{
    // Compares with tag() itself, exactly and by case. A new kind must be added to this list to be
    // recognised.
    for (CourierKind kind : {CourierKind::assignment, CourierKind::submission}) {
        if (tag(kind) == text)
            return kind;
    }
    return std::nullopt;
}

// The signature stays out, since it is computed from these bytes. Renaming, adding or dropping a
// field invalidates earlier signatures.
QByteArray CourierDocument::signedBytes(CourierKind kind, const QString& issuerName, const QString& issuerPublicKey,
                                        qint64 issuedAt, const Json& payload)
{
    // nlohmann's compact form is exactly the escaping both sides agree on: only
    // the quote, the backslash and control characters are escaped, "/" and
    // non-ASCII characters stand as they are, \u00xx in lowercase.
    const Json header{{"formatVersion", kFormatVersion},
                      {"kind", courier_kind::tag(kind)},
                      {"issuerName", issuerName},
                      {"issuerPublicKey", issuerPublicKey},
                      {"issuedAt", issuedAt},
                      {"payload", payload}};
    return jsonBytes(header);
}

CourierDocument CourierDocument::issue(const DeviceIdentity& identity, const QString& issuerName, CourierKind kind,
                                       Json payload, const Clock& clock)
{
    CourierDocument document;
    document.kind = kind;
    document.issuerName = issuerName;
    document.issuerPublicKey = identity.publicKey;
    document.issuedAt = clock.now().toMSecsSinceEpoch();
    document.payload = std::move(payload);
    // Signs the document's own payload, because the parameter has been moved from.
    const QByteArray bytes =
        signedBytes(kind, issuerName, document.issuerPublicKey, document.issuedAt, document.payload);
    document.signature = QString::fromLatin1(PackSignature::sign(bytes, identity.privateKey).toHex());
    return document;
}

// Does not sign again: a field changed after issue() is written with the old signature, and
// parse() then refuses it.
QString CourierDocument::encode() const
{
    const Json object{{"formatVersion", kFormatVersion}, {"kind", courier_kind::tag(kind)},
                      {"issuerName", issuerName},        {"issuerPublicKey", issuerPublicKey},
                      {"issuedAt", issuedAt},            {"payload", payload},
                      {"signature", signature}};
    return jsonText(object);
}

CourierParseResult CourierDocument::parse(const QString& text, CourierKind expectedKind)
{
    const std::optional<Json> value = tryParseJson(text.toUtf8());
    if (!value || !value->is_object())
        return CourierRejected{CourierRejection::malformed};
    const Json& object = *value;
    const auto version = object.find("formatVersion");
    // The unsigned case is compared as unsigned, because 18446744073709551615 read as qint64 would
    // become -1 and pass as an old version. A version such as 1.0 is no integer and is refused.
    if (version == object.end() || !version->is_number_integer() ||
        (version->is_number_unsigned() ? version->get<quint64>() > quint64(kFormatVersion)
                                       : version->get<qint64>() > kFormatVersion))
        return CourierRejected{CourierRejection::unsupportedVersion};
    const std::optional<CourierKind> kind = courier_kind::fromTag(courierText(object, "kind"));
    if (!kind)
        return CourierRejected{CourierRejection::malformed};
    // A tag that is known but not expected gets its own reason, for instance a submission opened
    // where an assignment belongs.
    if (*kind != expectedKind)
        return CourierRejected{CourierRejection::wrongKind};

    CourierDocument document;
    document.kind = *kind;
    document.issuerName = courierText(object, "issuerName");
    document.issuerPublicKey = courierText(object, "issuerPublicKey");
    document.signature = courierText(object, "signature");
    const auto issuedAt = object.find("issuedAt");
    const auto payload = object.find("payload");
    // Only the outer shape is checked: the payload must be an object, but its contents are left to
    // the caller. The hex test matters because fromHex() skips invalid characters instead of
    // failing.
    if (document.issuerPublicKey.size() != kCourierKeyHexLength || issuedAt == object.end() ||
        !issuedAt->is_number_integer() || payload == object.end() || !payload->is_object() ||
        document.signature.size() != kCourierSignatureHexLength || !courierIsHex(document.signature))
        return CourierRejected{CourierRejection::malformed};
    const std::optional<qint64> issued = jsonLenientInt(*issuedAt);
    if (!issued)
        return CourierRejected{CourierRejection::malformed};
    document.issuedAt = *issued;
    document.payload = *payload;

    // Rebuilt from the parsed values, not cut from the text, so spacing in the file does not
    // matter. Unknown top-level fields are neither covered nor kept.
    const QByteArray bytes =
        signedBytes(document.kind, document.issuerName, document.issuerPublicKey, document.issuedAt, document.payload);
    const QByteArray signature = QByteArray::fromHex(document.signature.toLatin1());
    // The key comes from the document itself, so success shows that its holder signed these
    // contents, not who the holder is.
    if (!PackSignature::verify(bytes, signature, document.issuerPublicKey))
        return CourierRejected{CourierRejection::badSignature};
    return CourierAccepted{std::move(document)};
}

} // namespace zorva
