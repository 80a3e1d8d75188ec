/*
 * Turns decoded JSON answers into plain value records. Record readers fetch fields by key through
 * the read_rules helpers, which check the kind of a value before converting it, so a missing or
 * wrong-kind field becomes a default instead of an error. Larger records are built from smaller
 * readers: a desk reads a profile, a queue of requests and a live request, and a failure inside a
 * nested request passes straight up through its caller. The status words are matched against the
 * same toName() texts that are used for writing them. Nothing is remembered between calls.
 */
#include "content/live/read_teacher_models.h"

#include <cmath>

namespace zorva {

namespace {

// A reference to one lasting object lets ReadRequest::read() choose between this and its argument
// without copying either.
const Json& readEmptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

// The pointer leads into the given object and is good only while that object lives unchanged. A
// key holding JSON null still gives a pointer, to a null value; callers for whom null means absent
// have to test for it themselves.
const Json* readField(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Matching goes through toName(), so reading and writing share one spelling, compared exactly:
// "ringing" is found, "Ringing" gives the fallback. An enumerator left out of the array also reads
// as the fallback, even if toName() has a word for it.
template <typename E, size_t N>
E readEnumByWord(const Json& value, const E (&values)[N], E fallback)
{
    if (!value.is_string())
        return fallback;
    const QString word = fromStd(value.get<std::string>());
    for (E candidate : values)
        if (toName(candidate) == word)
            return candidate;
    return fallback;
}

// Callers here pass text that read_rules::text() has trimmed, so a reason of blanks ends up as no
// reason at all.
std::optional<QString> readNonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString toName(ReadGender gender) { return gender == ReadGender::female ? u"female"_qs : u"male"_qs; }
QString toName(ReadTrack track) { return track == ReadTrack::mutoon ? u"mutoon"_qs : u"quran"_qs; }

QString toName(ReadStatus status)
{
    switch (status) {
    case ReadStatus::pending: return u"pending"_qs;
    case ReadStatus::ringing: return u"ringing"_qs;
    case ReadStatus::accepted: return u"accepted"_qs;
    case ReadStatus::active: return u"active"_qs;
    case ReadStatus::declined: return u"declined"_qs;
    case ReadStatus::cancelled: return u"cancelled"_qs;
    case ReadStatus::ended: return u"ended"_qs;
    }
    // Reached only by a value outside the enumerators. The switch has no default label, which lets
    // a compiler warn when a new status has no word.
    return u"pending"_qs;
}

QString toName(ReadApplicationStatus status)
{
    switch (status) {
    case ReadApplicationStatus::pending: return u"pending"_qs;
    case ReadApplicationStatus::approved: return u"approved"_qs;
    case ReadApplicationStatus::declined: return u"declined"_qs;
    case ReadApplicationStatus::revoked: return u"revoked"_qs;
    }
    return u"pending"_qs;
}

ReadGender readGenderOf(const Json& value)
{
    return value.is_string() && value.get<std::string>() == "female" ? ReadGender::female : ReadGender::male;
}

// Keeps an unknown gender apart from male. Profiles and applications use this reader; requests,
// teachers and nudges use readGenderOf() and settle for male.
std::optional<ReadGender> readGenderMaybe(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string word = value.get<std::string>();
    if (word == "female")
        return ReadGender::female;
    if (word == "male")
        return ReadGender::male;
    return std::nullopt;
}

// An exact match on one word; "Mutoon", "texts" or a number all read as quran.
ReadTrack readTrackOf(const Json& value)
{
    return value.is_string() && value.get<std::string>() == "mutoon" ? ReadTrack::mutoon : ReadTrack::quran;
}

ReadStatus readStatusOf(const Json& value)
{
    // A status added to the enum has to be added here and in toName(), or it will read as pending.
    static constexpr ReadStatus all[] = {ReadStatus::pending,  ReadStatus::ringing,   ReadStatus::accepted,
                                         ReadStatus::active,   ReadStatus::declined,  ReadStatus::cancelled,
                                         ReadStatus::ended};
    return readEnumByWord(value, all, ReadStatus::pending);
}

ReadApplicationStatus readApplicationStatusOf(const Json& value)
{
    static constexpr ReadApplicationStatus all[] = {ReadApplicationStatus::pending, ReadApplicationStatus::approved,
                                                    ReadApplicationStatus::declined, ReadApplicationStatus::revoked};
    return readEnumByWord(value, all, ReadApplicationStatus::pending);
}

namespace read_rules {

// Trimming happens here, so "  r1 " becomes "r1", and a text of blanks cannot be told from a
// missing one.
QString text(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    return value && value->is_string() ? fromStd(value->get<std::string>()).trimmed() : QString();
}

// Cuts the fraction off towards zero: 2.9 gives 2 and -3.5 gives -3, so negative numbers do pass.
// A number written as text counts as missing, and a number that jsonIntegral cannot deliver also
// gives 0.
qint64 whole(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    if (!value || !value->is_number())
        return 0;
    return jsonIntegral<qint64>(*value, JsonWhole::Truncate).value_or(0);
}

// Keeps the fraction, and keeps "no value" apart from 0, which whole() does not.
std::optional<double> real(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// Only the boolean true counts; 1 and "true" read as false.
bool flag(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The number is milliseconds since the epoch. Conversion to local time changes how the moment is
// displayed, not the moment: midnight UTC has hour 3 in Riyadh. A zero is a real time here, not an
// absent one.
std::optional<QDateTime> time(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    const std::optional<qint64> ms = jsonIntegral<qint64>(*value, JsonWhole::Truncate);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

// Returns a copy, so the result stays usable after the answer it came from is gone.
Json object(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    return value && value->is_object() ? *value : Json::object();
}

// Also a copy. Callers loop over the returned temporary directly, which works because a range-for
// keeps it alive until the loop ends.
Json list(const Json& object, const char* key)
{
    const Json* value = readField(object, key);
    return value && value->is_array() ? *value : Json::array();
}

} // namespace read_rules


ReadRequest ReadRequest::read(const Json& value)
{
    // A text or a number is treated as an object without fields, so it ends at the id check below
    // with the same error as a request lacking its id.
    const Json& o = value.is_object() ? value : readEmptyObject();
    ReadRequest request;
    request.id = read_rules::text(o, "id");
    // The id has been trimmed by now, so "  " fails just like a missing one.
    if (request.id.isEmpty())
        throw ReadFormatError("a request without an id");
    // A missing key, a wrong kind and an unknown word all arrive at the same default; the pointer
    // test only covers the missing key. Track and gender follow the same pattern.
    const Json* status = readField(o, "status");
    request.status = status ? readStatusOf(*status) : ReadStatus::pending;
    const Json* track = readField(o, "track");
    request.track = track ? readTrackOf(*track) : ReadTrack::quran;
    const Json* gender = readField(o, "gender");
    request.gender = gender ? readGenderOf(*gender) : ReadGender::male;
    request.studentUid = read_rules::text(o, "studentUid");
    request.studentName = read_rules::text(o, "studentName");
    request.teacherUid = read_rules::text(o, "teacherUid");
    request.teacherName = read_rules::text(o, "teacherName");
    request.position = read_rules::whole(o, "position");
    request.createdAt = read_rules::time(o, "createdAt");
    request.respondedAt = read_rules::time(o, "respondedAt");
    request.activeAt = read_rules::time(o, "activeAt");
    request.endedAt = read_rules::time(o, "endedAt");
    request.durationSeconds = read_rules::whole(o, "durationSeconds");
    // A whole number here: 4.7 becomes 4. The rating in ReadRecord keeps its fraction.
    request.rating = read_rules::whole(o, "rating");
    return request;
}

// Null alone means "no request". Any other value goes to read(), so a bare "r1" throws rather than
// counting as absent.
std::optional<ReadRequest> ReadRequest::maybe(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return read(value);
}

ReadRecord ReadRecord::read(const Json& value)
{
    // Filled by position, so this order must follow the fields of ReadRecord. The first two have
    // the same type, and swapping them would still compile.
    return {read_rules::whole(value, "sessions"), read_rules::whole(value, "ratingCount"), read_rules::real(value, "rating")};
}

ReadProfile ReadProfile::read(const Json& value)
{
    ReadProfile profile;
    profile.name = read_rules::text(value, "name");
    if (const Json* gender = readField(value, "gender"))
        profile.gender = readGenderMaybe(*gender);
    profile.verified = read_rules::flag(value, "verified");
    profile.online = read_rules::flag(value, "online");
    // An entry that is not "mutoon" counts as quran, and the set merges repeats:
    // ["quran","mutoon","fiqh",5] gives two tracks. A missing list gives an empty set.
    for (const Json& track : read_rules::list(value, "tracks"))
        profile.tracks.insert(track.is_string() && track.get<std::string>() == "mutoon" ? ReadTrack::mutoon
                                                                                         : ReadTrack::quran);
    // A missing record or one of the wrong kind, such as [1], gives zero counts and no rating.
    profile.quran = ReadRecord::read(read_rules::object(value, "quran"));
    profile.mutoon = ReadRecord::read(read_rules::object(value, "mutoon"));
    return profile;
}

// A value that is neither null nor an object does not fail, unlike in ReadRequest::maybe(); it
// gives a profile of defaults.
std::optional<ReadProfile> ReadProfile::maybe(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return read(value);
}

ReadTeacher ReadTeacher::read(const Json& value)
{
    ReadTeacher teacher;
    teacher.uid = read_rules::text(value, "uid");
    teacher.name = read_rules::text(value, "name");
    const Json* gender = readField(value, "gender");
    teacher.gender = gender ? readGenderOf(*gender) : ReadGender::male;
    teacher.busy = read_rules::flag(value, "busy");
    teacher.queued = read_rules::whole(value, "queued");
    // The figures lie beside the uid in the teacher's own object, not in a nested one, so the same
    // value is passed on.
    teacher.record = ReadRecord::read(value);
    return teacher;
}

ReadDesk ReadDesk::read(const Json& answer)
{
    ReadDesk desk;
    desk.profile = ReadProfile::read(read_rules::object(answer, "profile"));
    // An element without an id throws out of this loop, and then no desk is returned at all. The
    // order of the list is kept.
    for (const Json& element : read_rules::list(answer, "queue"))
        desk.queue.append(ReadRequest::read(element));
    if (const Json* live = readField(answer, "live"))
        desk.live = ReadRequest::maybe(*live);
    desk.closed = read_rules::flag(answer, "closed");
    desk.desktopOff = read_rules::flag(answer, "desktopOff");
    return desk;
}

// An id is not demanded here: a value that is not an object gives a nudge with empty fields.
ReadNudge ReadNudge::read(const Json& value)
{
    ReadNudge nudge;
    nudge.id = read_rules::text(value, "id");
    nudge.teacherUid = read_rules::text(value, "teacherUid");
    nudge.teacherName = read_rules::text(value, "teacherName");
    const Json* gender = readField(value, "gender");
    nudge.gender = gender ? readGenderOf(*gender) : ReadGender::male;
    return nudge;
}

ReadMine ReadMine::read(const Json& answer)
{
    ReadMine mine;
    if (const Json* request = readField(answer, "request"))
        mine.request = ReadRequest::maybe(*request);
    mine.cooldownUntil = read_rules::time(answer, "cooldownUntil");
    // Without the null test, a null would become a nudge with empty fields instead of no nudge.
    if (const Json* nudge = readField(answer, "nudge"); nudge && !nudge->is_null())
        mine.nudge = ReadNudge::read(*nudge);
    return mine;
}

ReadApplication ReadApplication::read(const Json& value)
{
    ReadApplication application;
    const Json* status = readField(value, "status");
    application.status = status ? readApplicationStatusOf(*status) : ReadApplicationStatus::pending;
    application.name = read_rules::text(value, "name");
    if (const Json* gender = readField(value, "gender"))
        application.gender = readGenderMaybe(*gender);
    const Json* track = readField(value, "track");
    application.track = track ? readTrackOf(*track) : ReadTrack::quran;
    application.declineReason = readNonEmpty(read_rules::text(value, "declineReason"));
    application.createdAt = read_rules::time(value, "createdAt");
    return application;
}

ReadStanding ReadStanding::read(const Json& answer)
{
    ReadStanding standing;
    if (const Json* application = readField(answer, "application"); application && !application->is_null())
        standing.application = ReadApplication::read(*application);
    // The ban depends on its end time. {"reason":"spam"} alone gives no ban, while an end time
    // with a blank reason gives a ban without a reason.
    const Json ban = read_rules::object(answer, "applyBan");
    if (const std::optional<QDateTime> until = read_rules::time(ban, "until"))
        standing.applyBan = ReadApplyBan{*until, readNonEmpty(read_rules::text(ban, "reason"))};
    if (const Json* profile = readField(answer, "profile"))
        standing.profile = ReadProfile::maybe(*profile);
    return standing;
}

std::optional<ReadDonation> ReadDonation::maybe(const Json& donate)
{
    const QUrl url(read_rules::text(donate, "url"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    ReadDonation donation;
    donation.url = url;
    donation.title = readNonEmpty(read_rules::text(donate, "title"));
    const Json progress = read_rules::object(donate, "progress");
    // Empty or missing progress leaves both amounts unset. Once there is any field both are set,
    // so {"target":100.7} gives a target of 100 and 0 collected.
    if (!progress.empty()) {
        donation.target = read_rules::whole(progress, "target");
        donation.collected = read_rules::whole(progress, "collected");
    }
    return donation;
}

ReadConfig ReadConfig::read(const Json& answer)
{
    ReadConfig config;
    // A missing "open" object leaves both tracks closed, since each flag then reads as false.
    const Json open = read_rules::object(answer, "open");
    config.quranOpen = read_rules::flag(open, "quran");
    config.mutoonOpen = read_rules::flag(open, "mutoon");
    config.desktopOff = read_rules::flag(open, "desktopOff");
    config.notice = readNonEmpty(read_rules::text(answer, "notice"));
    if (const Json* donate = readField(answer, "donate"); donate && donate->is_object())
        config.donation = ReadDonation::maybe(*donate);
    return config;
}

} // namespace zorva
