/*
 * Turns the server's JSON into contest records and works out which week is open, which one has
 * results and which comes next. The member readers at the top share one lookup and one number
 * conversion, so a missing member, a wrong type and an oversized number are treated alike
 * throughout the record readers. The record readers build on them and return nothing where a
 * record would be meaningless, such as a question without choices. ContestStage::at then combines
 * the calendar's weeks with the records read here, trusting an open server record before the
 * calendar.
 */
#include "content/live/contest_models.h"


#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

namespace contest_read {

namespace {

// Gives a pointer into the caller's object, not a copy, so it must not outlive that object. Null
// stands for both a missing key and a value that is not an object.
const Json* contestMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Cuts fractions toward zero, so 2.9 gives 2 and -2.9 gives -2. Unsigned values above the signed
// 64-bit maximum are capped there, because a plain cast would turn them negative.
std::optional<qint64> contestTruncated(const Json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    if (value->is_number_integer())
        return value->is_number_unsigned()
                   ? qint64(std::min<std::uint64_t>(value->get<std::uint64_t>(),
                                                    std::uint64_t(std::numeric_limits<qint64>::max())))
                   : value->get<qint64>();
    const double number = std::trunc(value->get<double>());
    // The limit lies just below 2^53, where a double still holds whole numbers exactly, and it
    // keeps the cast below in range. The finite test is needed for NaN, which would pass the
    // comparison.
    if (!std::isfinite(number) || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// Clamps before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a negative
// number.
int contestClampInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// The fallback covers a missing or non-numeric member and a floating-point number beyond the
// conversion limit. A whole number too large for int is clamped and does not take the fallback.
int integer(const Json& object, const char* key, int fallback)
{
    const std::optional<qint64> value = contestTruncated(contestMember(object, key));
    return value ? contestClampInt(*value) : fallback;
}

std::optional<int> optionalInteger(const Json& object, const char* key)
{
    const std::optional<qint64> value = contestTruncated(contestMember(object, key));
    if (!value)
        return std::nullopt;
    return contestClampInt(*value);
}

// Skips the int clamp, since a count of milliseconds passes the int range after about 24 days.
std::optional<qint64> wideInteger(const Json& object, const char* key)
{
    return contestTruncated(contestMember(object, key));
}

// An empty string counts as no text here, while textOrEmpty folds missing, mistyped and empty text
// into one empty string. The type test must come first, because get_ref throws on a mismatch.
std::optional<QString> textOrNone(const Json& object, const char* key)
{
    const Json* value = contestMember(object, key);
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return fromStd(value->get<std::string>());
}

QString textOrEmpty(const Json& object, const char* key)
{
    const Json* value = contestMember(object, key);
    return value && value->is_string() ? fromStd(value->get<std::string>()) : QString();
}

// True needs a real JSON true: the number 1 and the string "true" both read as false. Use
// boolean() where a missing value must differ from false.
bool flag(const Json& object, const char* key)
{
    const Json* value = contestMember(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<bool> boolean(const Json& object, const char* key)
{
    const Json* value = contestMember(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

// Reads milliseconds since the epoch as a UTC time. Zero is a valid instant, so absence is shown
// by the empty optional.
std::optional<QDateTime> instant(const Json& object, const char* key)
{
    const std::optional<qint64> ms = contestTruncated(contestMember(object, key));
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

// Elements that are not strings are skipped and leave no gap, so ["a", 5, "b"] gives two texts and
// "b" moves to index 1.
QStringList texts(const Json& object, const char* key)
{
    QStringList out;
    const Json* value = contestMember(object, key);
    if (value && value->is_array())
        for (const Json& element : *value)
            if (element.is_string())
                out.append(fromStd(element.get<std::string>()));
    return out;
}

// Copies the elements, so the list stays valid without the source. Callers can rely on each
// element being an object, which the value() and find() calls in the record readers need.
QList<Json> objects(const Json& object, const char* key)
{
    QList<Json> out;
    const Json* value = contestMember(object, key);
    if (value && value->is_array())
        for (const Json& element : *value)
            if (element.is_object())
                out.append(element);
    return out;
}

} // namespace contest_read

namespace {

using namespace contest_read;

bool contestIsPlace(int place)
{
    return place >= 1 && place <= 3;
}

// The number is truncated before the range test: 3.9 counts as place 3, while 0.5 becomes 0 and
// gives none.
std::optional<int> contestPlaceOf(const Json& object, const char* key)
{
    const std::optional<int> place = optionalInteger(object, key);
    return place && contestIsPlace(*place) ? place : std::nullopt;
}

// None becomes an explicit JSON null, so the key is still present in the request.
Json contestOptionalText(const std::optional<QString>& text)
{
    return text ? Json(toStd(*text)) : Json(nullptr);
}

} // namespace

// The match is exact and case-sensitive, and a value that is not a string falls through to the
// same default.
ContestAsk contestAskFromWire(const Json& value)
{
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "whichSurah")
            return ContestAsk::whichSurah;
        if (text == "completeAyah")
            return ContestAsk::completeAyah;
        if (text == "whichJuz")
            return ContestAsk::whichJuz;
    }
    return ContestAsk::text;
}

// Sets its five keys on the given object and leaves other members in place. An empty cityLabel is
// sent as an empty string, unlike the three optional texts, which become null.
void ContestIdentity::writeTo(Json& request) const
{
    request["name"] = contestOptionalText(name);
    request["countryCode"] = contestOptionalText(countryCode);
    request["cityKey"] = contestOptionalText(cityKey);
    request["cityLabel"] = toStd(cityLabel);
    request["hidden"] = hidden;
}

std::optional<ContestQuestion> ContestQuestion::read(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ContestQuestion question;
    // Choices are read first because they decide whether there is a question at all. A list
    // holding no strings counts as empty.
    question.choices = texts(value, "choices");
    if (question.choices.isEmpty())
        return std::nullopt;
    question.position = integer(value, "position", 0);
    question.total = integer(value, "total", 0);
    question.ask = contestAskFromWire(value.value("mode", Json()));
    // A value outside the range is pulled to the nearest end: 7 becomes 3 and 0 becomes 1.
    question.difficulty = std::clamp(integer(value, "difficulty", 1), 1, 3);
    question.points = integer(value, "points", 1);
    question.timeLimitSec = integer(value, "timeLimitSec", 30);
    question.prompt = textOrEmpty(value, "prompt");
    return question;
}

ContestProgress ContestProgress::read(const Json& value)
{
    // A non-object is replaced by an empty object, because value() below throws on other types.
    // The record then comes out with its defaults.
    const Json object = value.is_object() ? value : Json::object();
    ContestProgress progress;
    progress.weekId = textOrEmpty(object, "weekId");
    // Anything but "active" means finished, including a missing status, so an unreadable answer
    // does not look like a running contest.
    progress.finished = textOrEmpty(object, "status") != QLatin1String("active");
    progress.total = integer(object, "total", 0);
    progress.score = integer(object, "score", 0);
    progress.maxScore = integer(object, "maxScore", 0);
    progress.correctCount = integer(object, "correctCount", 0);
    progress.durationMs = wideInteger(object, "durationMs").value_or(0);
    progress.question = ContestQuestion::read(object.value("question", Json()));
    progress.remainingMs = wideInteger(object, "remainingMs");
    progress.nextInMs = wideInteger(object, "nextInMs");
    progress.correct = boolean(object, "correct");
    progress.timedOut = boolean(object, "timedOut");
    progress.correctChoice = textOrNone(object, "correctChoice");
    return progress;
}

// The id comes from the caller, since it is the key under which the record was found and not part
// of the body.
std::optional<ContestMeta> ContestMeta::read(const QString& id, const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ContestMeta meta;
    meta.id = id;
    meta.number = integer(value, "number", 1);
    meta.maxScore = integer(value, "maxScore", 0);
    meta.closed = textOrEmpty(value, "status") == QLatin1String("closed");
    meta.opensAt = instant(value, "opensAt");
    meta.closesAt = instant(value, "closesAt");
    meta.prizeDrawn = flag(value, "prizeDrawn");
    meta.prizeEligible = integer(value, "prizeEligible", 0);
    for (const Json& element : objects(value, "prizeWinners")) {
        const std::optional<int> place = contestPlaceOf(element, "place");
        if (!place)
            continue;
        // The braces fill the members in declaration order. Name and country code have the same
        // type, so swapping them would still compile.
        meta.prizeWinners.append({*place, textOrNone(element, "name"), textOrNone(element, "countryCode"),
                                  textOrEmpty(element, "cityLabel")});
    }
    return meta;
}

// A prize without a place from 1 to 3 is treated as no prize, whatever its other members say.
std::optional<ContestMyPrize> ContestMyPrize::read(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<int> place = contestPlaceOf(value, "place");
    if (!place)
        return std::nullopt;
    return ContestMyPrize{*place, textOrNone(value, "phone"), flag(value, "delivered"), flag(value, "expired")};
}

std::optional<ContestEntry> ContestEntry::read(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ContestEntry entry;
    // Needs the exact word "finished", so a missing status reads as unfinished, the reverse of
    // ContestProgress.
    entry.finished = textOrEmpty(value, "status") == QLatin1String("finished");
    entry.closed = flag(value, "closed");
    entry.score = integer(value, "score", 0);
    entry.worldRank = optionalInteger(value, "worldRank");
    entry.worldTotal = optionalInteger(value, "worldTotal");
    entry.cityRank = optionalInteger(value, "cityRank");
    entry.cityTotal = optionalInteger(value, "cityTotal");
    entry.cityKey = textOrNone(value, "cityKey");
    entry.prize = ContestMyPrize::read(value.value("prize", Json()));
    for (const Json& element : objects(value, "answers"))
        entry.answers.append({integer(element, "k", -1), optionalInteger(element, "c"), flag(element, "ok")});
    return entry;
}

// Expects an object, because value() throws on other types; the list from objects() guarantees
// that. A question without choices is kept here, unlike in ContestQuestion::read.
ContestReviewQuestion ContestReviewQuestion::read(const Json& value)
{
    ContestReviewQuestion question;
    question.ask = contestAskFromWire(value.value("mode", Json()));
    question.difficulty = std::clamp(integer(value, "difficulty", 1), 1, 3);
    question.prompt = textOrEmpty(value, "prompt");
    question.choices = texts(value, "choices");
    question.correctIndex = integer(value, "correctIndex", 0);
    question.source = textOrNone(value, "source");
    return question;
}

std::optional<ContestBoard> ContestBoard::read(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    // The board's own scope picks the rank member for its rows: "city" reads cityRank, and a
    // missing or different scope reads worldRank. A row without that member gets rank 0.
    const char* rankKey = textOrEmpty(value, "scope") == QLatin1String("city") ? "cityRank" : "worldRank";
    ContestBoard board;
    board.participants = integer(value, "participants", 0);
    for (const Json& element : objects(value, "entries")) {
        ContestBoardRow row;
        row.uid = textOrEmpty(element, "uid");
        row.name = textOrNone(element, "name");
        row.countryCode = textOrNone(element, "countryCode");
        row.cityLabel = textOrEmpty(element, "cityLabel");
        row.score = integer(element, "score", 0);
        row.durationMs = wideInteger(element, "durationMs").value_or(0);
        row.rank = integer(element, rankKey, 0);
        row.prize = contestPlaceOf(element, "prize");
        board.entries.append(std::move(row));
    }
    return board;
}

std::optional<ContestProfile> ContestProfile::read(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ContestProfile profile;
    const auto blocked = value.find("nameBlocked");
    const bool nameBlocked = blocked != value.end() && blocked->is_boolean() && blocked->get<bool>();
    // A blocked name reads as no name even when the server sends the text along.
    profile.name = nameBlocked ? std::nullopt : textOrNone(value, "name");
    profile.cityLabel = textOrEmpty(value, "cityLabel");
    profile.countryCode = textOrNone(value, "countryCode");
    profile.contests = integer(value, "contests", 0);
    profile.bestStreak = integer(value, "bestStreak", 0);
    profile.bestScore = integer(value, "bestScore", 0);
    profile.bestWorldRank = optionalInteger(value, "bestWorldRank");
    const auto badges = value.find("badges");
    if (badges != value.end() && badges->is_object())
        for (auto badge = badges->begin(); badge != badges->end(); ++badge) {
            const std::optional<qint64> count = contestTruncated(&*badge);
            if (count && *count > 0)
                profile.badges.insert(fromStd(badge.key()), contestClampInt(*count));
        }
    for (const Json& element : objects(value, "recent"))
        profile.recent.append({integer(element, "number", 1), integer(element, "score", 0),
                               integer(element, "maxScore", 0), optionalInteger(element, "worldRank"),
                               optionalInteger(element, "cityRank"), textOrEmpty(element, "cityLabel"),
                               texts(element, "badges")});
    for (const Json& element : objects(value, "prizes")) {
        const Json* place = contestMember(element, "place");
        const Json* number = contestMember(element, "number");
        // Both members must be numbers, otherwise the defaults used below would invent a place or
        // a contest number. An oversized place falls back to 0, which the range check then drops.
        if (!place || !place->is_number() || !number || !number->is_number())
            continue;
        const int placeValue = integer(element, "place", 0);
        if (!contestIsPlace(placeValue))
            continue;
        profile.prizes.append({placeValue, integer(element, "number", 1)});
    }
    return profile;
}

QList<ContestWeek> ContestStage::slotsAt(const QDateTime& instant)
{
    const ContestWeek first = ContestWeek::of(instant);
    const ContestWeek second = first.next();
    return {first, second, second.next()};
}

// Both sides must agree: the week's hours must cover the instant and the record must not be
// closed. Without a record the hours alone decide.
bool ContestStage::isOpenAt(const ContestWeek& week, const std::optional<ContestMeta>& meta,
                            const QDateTime& instant)
{
    return week.isOpenAt(instant) && !(meta && meta->closed);
}

bool ContestStage::isOpen(const QDateTime& instant) const
{
    return openWeek && isOpenAt(*openWeek, openMeta, instant);
}

// Works in three steps: look for a server record that is open now, else fall back on the calendar,
// then pick the week whose results to show. The results step runs even when a week is open.
ContestStage ContestStage::at(const QDateTime& instant, const Metas& metas)
{
    const QList<ContestWeek> slotWeeks = slotsAt(instant);
    // Refers into slotWeeks, so that list must stay unchanged while this reference is in use.
    const ContestWeek& calendar = slotWeeks.first();
    const auto metaOf = [&metas](const ContestWeek& week) -> std::optional<ContestMeta> {
        return metas.value(week.key(), std::nullopt);
    };
    const ContestWeek previous = calendar.previous();
    ContestStage stage(previous, calendar.next());

    // The first slot in calendar order whose record is open at this instant wins. That may be a
    // later slot, if the server's times put it at the current moment.
    for (const ContestWeek& slot : slotWeeks) {
        const std::optional<ContestMeta> meta = metaOf(slot);
        if (!meta)
            continue;
        const ContestWeek served = slot.within(meta->opensAt, meta->closesAt);
        if (!meta->closed && served.isOpenAt(instant)) {
            stage.openWeek = served;
            stage.openMeta = meta;
            break;
        }
    }
    // Reached only when no record is open now. The first slot without a record is opened with the
    // current calendar week's hours, as its own hours may lie in the future. For example, if the
    // first slot's record closed before this week began and the second has no record, the second
    // opens now.
    if (!stage.openWeek && calendar.isOpenAt(instant)) {
        for (const ContestWeek& slot : slotWeeks) {
            const std::optional<ContestMeta> meta = metaOf(slot);
            if (!meta) {
                stage.openWeek = slot.within(calendar.opensAt(), calendar.closesAt());
                break;
            }
            // A week the server closed before this calendar week began is history,
            // not a reason to keep the contest shut.
            if (meta->closed && (!meta->closesAt || *meta->closesAt <= calendar.opensAt()))
                continue;
            // A record that is not closed, or that closed after this calendar week began, ends the
            // search with nothing open. Otherwise a contest closed early would at once be replaced
            // by the next slot.
            break;
        }
    }

    // Starting value, paired with the results week set in the constructor. It stands when no
    // candidate below is closed, and may be none.
    stage.resultsMeta = metaOf(previous);
    std::optional<QDateTime> latest;
    QList<ContestWeek> candidates{previous};
    candidates.append(slotWeeks);
    // The closed week with the latest closing time supplies the results, using the calendar's
    // closing time where the record has none. If the previous week closed three days ago and the
    // current slot an hour ago, the current slot wins. On a tie the earlier candidate stays.
    for (const ContestWeek& candidate : candidates) {
        const std::optional<ContestMeta> meta = metaOf(candidate);
        if (!meta || !meta->closed)
            continue;
        const QDateTime closes = meta->closesAt.value_or(candidate.closesAt());
        if (!latest || closes > *latest) {
            latest = closes;
            stage.resultsWeek = candidate;
            stage.resultsMeta = meta;
        }
    }
    return stage;
}

} // namespace zorva
