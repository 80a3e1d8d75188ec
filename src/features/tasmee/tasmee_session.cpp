/*
 * Maps marked words, takes and whole sessions to JSON and back, and works out the percentage a
 * session scores. Reading is strict about what identifies a record and lenient about the rest: a
 * bad mark, take or page is dropped on its own, while a session without a usable id or with a
 * negative word count is refused whole. The score is not stored, since it follows from the marks
 * and the word count.
 */
#include "features/tasmee/tasmee_session.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zorva {

namespace {

// Absent and null read as nothing; any other value as its text.
QString tasmeeTextOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    return jsonTextForm(*found);
}

// None means the key is absent; a value that is present goes to jsonLenientInt, whatever its JSON
// type.
std::optional<qint64> tasmeeIntOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonLenientInt(*found);
}

// Narrows by saturating instead of wrapping: 3000000000 becomes 2147483647.
int tasmeeClampInt(qint64 value) { return int(std::clamp<qint64>(value, INT_MIN, INT_MAX)); }

} // namespace

// fromJson looks up these same keys, and a mark missing "s", "a" or "w" is refused, so renaming
// one loses the marks already stored.
Json TasmeeMarkedWord::toJson() const
{
    Json out = Json::object();
    out["s"] = surah;
    out["a"] = ayah;
    out["w"] = word;
    out["t"] = toStd(text);
    return out;
}

std::optional<TasmeeMarkedWord> TasmeeMarkedWord::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<qint64> s = tasmeeIntOf(value, "s");
    const std::optional<qint64> a = tasmeeIntOf(value, "a");
    const std::optional<qint64> w = tasmeeIntOf(value, "w");
    // The range is checked on the 64-bit values, before they are narrowed to int.
    if (!s || !a || !w || *s < 1 || *a < 1 || *w < 1)
        return std::nullopt;
    return TasmeeMarkedWord{tasmeeClampInt(*s), tasmeeClampInt(*a), tasmeeClampInt(*w), tasmeeTextOf(value, "t")};
}

Json TasmeeTake::toJson() const
{
    Json out = Json::object();
    out["f"] = toStd(file);
    out["at"] = at;
    out["ms"] = ms;
    return out;
}

std::optional<TasmeeTake> TasmeeTake::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    TasmeeTake take;
    take.file = tasmeeTextOf(value, "f");
    // Only the file name is required; a missing time or length reads as 0.
    if (take.file.isEmpty())
        return std::nullopt;
    take.at = tasmeeIntOf(value, "at").value_or(0);
    take.ms = tasmeeIntOf(value, "ms").value_or(0);
    return take;
}

int TasmeeScore::percent(int marks, int words)
{
    // Keeps the division below away from zero.
    if (words < 1)
        return 0;
    // More marks than words count as nothing right, not as a negative score. With 3 marks in 40
    // words, 37 are right, which is 92.5 and rounds to 93.
    const double right = double(std::clamp(words - marks, 0, words));
    // std::round takes halves away from zero.
    return int(std::round(100.0 * right / double(words)));
}

Json TasmeeSession::toJson() const
{
    Json out = Json::object();
    out["id"] = toStd(id);
    out["from"] = from;
    out["to"] = to;
    out["pages"] = Json(pages);
    out["words"] = words;
    Json markList = Json::array();
    for (const TasmeeMarkedWord& mark : marks)
        markList.push_back(mark.toJson());
    out["marks"] = std::move(markList);
    Json takeList = Json::array();
    for (const TasmeeTake& take : takes)
        takeList.push_back(take.toJson());
    out["takes"] = std::move(takeList);
    out["note"] = toStd(note);
    return out;
}

std::optional<TasmeeSession> TasmeeSession::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    TasmeeSession session;
    session.id = tasmeeTextOf(value, "id");
    if (session.id.isEmpty())
        return std::nullopt;
    // A missing count reads as 0 and is accepted; only a negative one refuses the session.
    const qint64 words = tasmeeIntOf(value, "words").value_or(0);
    if (words < 0)
        return std::nullopt;
    session.words = tasmeeClampInt(words);
    session.from = tasmeeIntOf(value, "from").value_or(0);
    session.to = tasmeeIntOf(value, "to").value_or(0);
    if (const auto pages = value.find("pages"); pages != value.end() && pages->is_array()) {
        // Order and repeats are kept, and page numbers below 1 are skipped: 3, 0, 7 gives 3, 7.
        for (const Json& element : *pages) {
            const std::optional<qint64> page = jsonLenientInt(element);
            if (page && *page > 0)
                session.pages.push_back(tasmeeClampInt(*page));
        }
    }
    if (const auto marks = value.find("marks"); marks != value.end() && marks->is_array()) {
        for (const Json& element : *marks) {
            if (std::optional<TasmeeMarkedWord> mark = TasmeeMarkedWord::fromJson(element))
                session.marks.push_back(std::move(*mark));
        }
    }
    if (const auto takes = value.find("takes"); takes != value.end() && takes->is_array()) {
        for (const Json& element : *takes) {
            if (std::optional<TasmeeTake> take = TasmeeTake::fromJson(element))
                session.takes.push_back(std::move(*take));
        }
    }
    session.note = tasmeeTextOf(value, "note");
    return session;
}

QString makeTasmeeSessionId(qint64 microsSinceEpoch)
{
    // Digits past 9 are lowercase letters, so 35 gives "tsz" and 36 gives "ts10".
    return QStringLiteral("ts") + QString::number(microsSinceEpoch, 36);
}

} // namespace zorva
