/*
 * Turns stitched clips and their ayah rows into JSON and back, and words the failures of
 * stitching. Reading goes through intAt and stringAt, so a missing key, a wrong type or a number
 * out of range yields nothing instead of a half-filled value. One bad row rejects the whole clip.
 */
#include "mushafcore/stitched_clip.h"

#include <limits>

namespace mushafcore {

namespace {

using Json = nlohmann::ordered_json;

std::optional<qint64> intAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    // Unsigned numbers count as integers too. One above the signed maximum, such as
    // 9223372036854775808, would turn negative in the conversion below, so it is refused first.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return found->get<qint64>();
}

std::optional<QString> stringAt(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

bool fitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Gives "StitchException(empty)" without a message and "StitchException(empty: text)" with one;
// what() and toString() both use it, so they agree.
QString messageText(StitchFailure failure, const std::optional<QString>& message)
{
    QString text = QStringLiteral("StitchException(") + toName(failure);
    if (message)
        text += QStringLiteral(": ") + *message;
    return text + QLatin1Char(')');
}

} // namespace

QString StitchedAyah::toString() const
{
    return QStringLiteral("StitchedAyah(%1, %2..%3 ms)").arg(uq).arg(startMs()).arg(endMs());
}

nlohmann::ordered_json StitchedAyah::toJson() const
{
    return Json{{"uq", uq}, {"s", s}, {"e", e}, {"r", r}};
}

std::optional<StitchedAyah> StitchedAyah::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto uq = intAt(json, "uq");
    const auto s = intAt(json, "s");
    const auto e = intAt(json, "e");
    const auto r = intAt(json, "r");
    // The range checks must come before the casts to int below, which would cut larger values. s
    // and e stay 64-bit; s = e is accepted, e below s is not, and r must be positive.
    if (!uq || !s || !e || !r || !fitsInt(*uq) || !fitsInt(*r) || *r <= 0 || *e < *s)
        return std::nullopt;
    return StitchedAyah{int(*uq), *s, *e, int(*r)};
}

nlohmann::ordered_json StitchedClip::toJson() const
{
    Json rows = Json::array();
    for (const StitchedAyah& ayah : ayat)
        rows.push_back(ayah.toJson());
    return Json{{"path", path.toStdString()}, {"rate", rate}, {"ch", ch}, {"fp", fp.toStdString()}, {"ayat", rows}};
}

std::optional<StitchedClip> StitchedClip::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto path = stringAt(json, "path");
    const auto fp = stringAt(json, "fp");
    const auto rate = intAt(json, "rate");
    const auto ch = intAt(json, "ch");
    const auto rows = json.find("ayat");
    // An empty "ayat" array is refused as well, so a clip without rows can be written by toJson
    // but not read back.
    if (!path || !fp || !rate || !ch || !fitsInt(*rate) || !fitsInt(*ch) || rows == json.end() || !rows->is_array()
        || rows->empty())
        return std::nullopt;
    StitchedClip clip{*path, {}, int(*rate), int(*ch), *fp};
    for (const Json& row : *rows) {
        const std::optional<StitchedAyah> ayah = StitchedAyah::fromJson(row);
        if (!ayah)
            return std::nullopt;
        clip.ayat.append(*ayah);
    }
    return clip;
}

QString toName(StitchFailure failure)
{
    switch (failure) {
    case StitchFailure::empty: return QStringLiteral("empty");
    case StitchFailure::unreadable: return QStringLiteral("unreadable");
    case StitchFailure::mismatched: return QStringLiteral("mismatched");
    case StitchFailure::writeFailed: return QStringLiteral("writeFailed");
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new one is left out.
    return {};
}

// The base class is initialised first, so the text is built before message is moved into
// m_message.
StitchException::StitchException(StitchFailure failure, std::optional<QString> message)
    : std::runtime_error(messageText(failure, message).toStdString()), m_failure(failure),
      m_message(std::move(message))
{
}

QString StitchException::toString() const
{
    return messageText(m_failure, m_message);
}

} // namespace mushafcore
