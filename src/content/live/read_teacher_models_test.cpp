// The readers of the read-to-a-teacher records: what each kind of bad value
// falls back to, and the one value that fails a whole answer (a request
// without an id).
#include "content/live/read_teacher_models.h"

#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

Json readModelJson(const char* text) { return parseJson(QByteArray(text)); }

// Sends one document per row through the word readers, covering known words, wrong case, wrong
// kinds and unknown words.
TEST(ReadTeacherModelsTest, WireWordsFallBackToTheirDefaults)
{
    struct Case {
        const char* json;
        ReadStatus status;
        ReadTrack track;
        ReadGender genderOf;
        std::optional<ReadGender> genderMaybe;
    };
    // The "FEMALE" and "male" rows show how the two gender readers differ: readGenderOf() gives
    // male for both, while readGenderMaybe() gives nothing for the first and male for the second.
    const Case cases[] = {
        {R"({"s":"ringing","t":"mutoon","g":"female"})", ReadStatus::ringing, ReadTrack::mutoon, ReadGender::female,
         ReadGender::female},
        {R"({"s":"Ringing","t":"Mutoon","g":"FEMALE"})", ReadStatus::pending, ReadTrack::quran, ReadGender::male,
         std::nullopt},
        {R"({"s":3,"t":null,"g":"male"})", ReadStatus::pending, ReadTrack::quran, ReadGender::male, ReadGender::male},
        {R"({"s":"ended","t":"texts","g":true})", ReadStatus::ended, ReadTrack::quran, ReadGender::male, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each row carries all three keys. The object is const, so looking up a key cannot add a
        // missing one.
        const Json o = readModelJson(c.json);
        EXPECT_EQ(readStatusOf(o["s"]), c.status) << c.json;
        EXPECT_EQ(readTrackOf(o["t"]), c.track) << c.json;
        EXPECT_EQ(readGenderOf(o["g"]), c.genderOf) << c.json;
        EXPECT_EQ(readGenderMaybe(o["g"]), c.genderMaybe) << c.json;
    }
    EXPECT_EQ(readApplicationStatusOf(Json("revoked")), ReadApplicationStatus::revoked);
    // An unknown word ends at pending, the fallback given to the shared lookup.
    EXPECT_EQ(readApplicationStatusOf(Json("withdrawn")), ReadApplicationStatus::pending);
}

TEST(ReadTeacherModelsTest, ARequestReadsEachRuleAndNeedsAnId)
{
    // Fixes the local zone until the end of the test; without it the hour checked below would
    // depend on the machine.
    test::ScopedTimeZone riyadh("Asia/Riyadh");
    // The adjacent raw strings join into one document. "respondedAt" is text and "teacherUid" a
    // number, so both fall back, while the fractions in the other numbers exercise truncation.
    const ReadRequest request = ReadRequest::read(readModelJson(
        R"({"id":"  r1 ","status":"active","track":"mutoon","gender":"female","studentName":"  S ",)"
        R"("position":2.9,"createdAt":1767225600000.9,"respondedAt":"1767225600000","rating":4.7,)"
        R"("durationSeconds":-3.5,"teacherUid":7})"));
    EXPECT_EQ(request.id, u"r1"_qs);
    EXPECT_EQ(request.status, ReadStatus::active);
    EXPECT_EQ(request.track, ReadTrack::mutoon);
    EXPECT_EQ(request.gender, ReadGender::female);
    EXPECT_EQ(request.studentName, u"S"_qs);
    EXPECT_EQ(request.teacherUid, QString());
    EXPECT_EQ(request.position, 2);
    EXPECT_EQ(request.rating, 4) << "a fractional rating in a request is truncated";
    // Truncation goes towards zero, so -3.5 becomes -3, where rounding down would give -4.
    EXPECT_EQ(request.durationSeconds, -3);
    ASSERT_TRUE(request.createdAt);
    EXPECT_EQ(request.createdAt->toMSecsSinceEpoch(), 1767225600000) << "the fraction of a millisecond goes";
    EXPECT_EQ(request.createdAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(request.createdAt->time().hour(), 3) << "midnight UTC is 03:00 in Riyadh";
    EXPECT_FALSE(request.respondedAt) << "a time written as text is no time";

    // Four ways to the same error: a blank id, a missing id, and two values that are not objects.
    for (const char* bad : {R"({"id":"  "})", R"({"status":"pending"})", R"("r1")", R"(7)"}) {
        // Catching by hand allows the message to be compared. If read() returns, ADD_FAILURE
        // records it; an exception of another type is not caught here and fails the test.
        try {
            ReadRequest::read(readModelJson(bad));
            ADD_FAILURE() << bad << " was read";
        } catch (const ReadFormatError& error) {
            EXPECT_STREQ(error.what(), "a request without an id") << bad;
        }
    }
    // Null is the one value that means "no request"; the next line shows that a bare text is not
    // excused.
    EXPECT_FALSE(ReadRequest::maybe(Json(nullptr)));
    EXPECT_THROW(ReadRequest::maybe(Json("r1")), ReadFormatError) << "a present value that is not an object";
}

TEST(ReadTeacherModelsTest, ProfilesTeachersAndRecords)
{
    // Mixes usable and unusable fields: "Male" has the wrong case, "verified" is text, two of the
    // tracks are unknown and "mutoon" is a list where an object belongs.
    const ReadProfile profile = ReadProfile::read(readModelJson(
        R"({"name":"T","gender":"Male","verified":"true","online":true,"tracks":["quran","mutoon","fiqh",5],)"
        R"("quran":{"sessions":3,"ratingCount":2,"rating":4.5},"mutoon":[1]})"));
    EXPECT_EQ(profile.gender, std::nullopt);
    EXPECT_FALSE(profile.verified) << "only the boolean true is true";
    EXPECT_TRUE(profile.online);
    // The four entries shrink to two, because "fiqh" and 5 read as quran, which the set already
    // holds.
    EXPECT_EQ(profile.tracks, (std::set<ReadTrack>{ReadTrack::quran, ReadTrack::mutoon}));
    EXPECT_EQ(profile.quran, (ReadRecord{3, 2, 4.5}));
    EXPECT_EQ(profile.mutoon, ReadRecord{});

    // The record's fields stand beside the uid. "ratingCount" is left out and so expected as 0,
    // and "busy" is the number 1, which is not a boolean.
    const ReadTeacher teacher = ReadTeacher::read(
        readModelJson(R"({"uid":"t1","name":"N","gender":"female","busy":1,"queued":2,"sessions":9,"rating":4.25})"));
    EXPECT_EQ(teacher.gender, ReadGender::female);
    EXPECT_FALSE(teacher.busy);
    EXPECT_EQ(teacher.record, (ReadRecord{9, 0, 4.25})) << "a record keeps the fraction of its rating";
    // A teacher has no required field, so a bare text gives the default teacher where a request
    // would throw.
    EXPECT_EQ(ReadTeacher::read(Json("x")), ReadTeacher{});
}

TEST(ReadTeacherModelsTest, DeskMineStandingAndConfig)
{
    EXPECT_THROW(ReadDesk::read(readModelJson(R"({"queue":[{"id":"a"},{"status":"pending"}]})")), ReadFormatError)
        << "one queue element without an id fails the whole desk";
    // A null profile does not harm the rest of the desk, and "desktopOff" is missing, so it reads
    // as false.
    const ReadDesk desk =
        ReadDesk::read(readModelJson(R"({"profile":null,"queue":[{"id":"a"},{"id":"b"}],"live":{"id":"c"},"closed":true})"));
    ASSERT_EQ(desk.queue.size(), 2);
    EXPECT_EQ(desk.queue[1].id, u"b"_qs);
    EXPECT_EQ(desk.live->id, u"c"_qs);
    EXPECT_TRUE(desk.closed);
    EXPECT_FALSE(desk.desktopOff);

    // "request" and "nudge" treat null as absent, but the text "x" is present and therefore gives
    // a nudge of defaults.
    const ReadMine mine = ReadMine::read(readModelJson(R"({"request":null,"cooldownUntil":5000,"nudge":"x"})"));
    EXPECT_FALSE(mine.request);
    EXPECT_EQ(mine.cooldownUntil->toMSecsSinceEpoch(), 5000);
    EXPECT_EQ(mine.nudge, ReadNudge{}) << "a nudge that is not an object has empty fields";
    EXPECT_FALSE(ReadMine::read(readModelJson(R"({"nudge":null})")).nudge);

    struct BanCase {
        const char* json;
        bool ban;
        std::optional<QString> reason;
    };
    // Only rows with a numeric "until" under an object expect a ban; the list [9000] is no object
    // and counts as empty.
    const BanCase bans[] = {
        {R"({"applyBan":{"reason":"spam"}})", false, std::nullopt},
        {R"({"applyBan":{"until":9000,"reason":"   "}})", true, std::nullopt},
        {R"({"applyBan":{"until":9000,"reason":" spam "}})", true, u"spam"_qs},
        {R"({"applyBan":[9000]})", false, std::nullopt},
    };
    for (const BanCase& c : bans) {
        const ReadStanding standing = ReadStanding::read(readModelJson(c.json));
        EXPECT_EQ(standing.applyBan.has_value(), c.ban) << c.json;
        // The reason is compared only where a ban was read, so in the other rows that column has
        // no effect.
        if (standing.applyBan) {
            EXPECT_EQ(standing.applyBan->reason, c.reason) << c.json;
        }
    }
    // The number 5 is not null, so an application is present with its default fields, while the
    // null profile stays absent.
    const ReadStanding standing = ReadStanding::read(readModelJson(R"({"application":5,"profile":null})"));
    EXPECT_EQ(standing.application, ReadApplication{}) << "a value that is not an object: default fields";
    EXPECT_FALSE(standing.profile);
    EXPECT_EQ(ReadApplication::read(readModelJson(R"({"declineReason":"  "})")).declineReason, std::nullopt);

    struct DonationCase {
        const char* json;
        bool card;
        std::optional<qint64> target;
        std::optional<qint64> collected;
    };
    // Covers the address and the progress separately. Plain http and a missing host give no
    // donation. Empty or missing progress leaves both amounts unset, and a target alone brings 0
    // collected with it.
    const DonationCase donations[] = {
        {R"({"donate":{"url":"http://give.example/x","progress":{"target":5}}})", false, {}, {}},
        {R"({"donate":{"url":"https:///x"}})", false, {}, {}},
        {R"({"donate":{"url":"https://give.example/x","progress":{}}})", true, std::nullopt, std::nullopt},
        {R"({"donate":{"url":"https://give.example/x","progress":{"target":100.7}}})", true, 100, 0},
        {R"({"donate":{"url":"https://give.example/x"}})", true, std::nullopt, std::nullopt},
    };
    for (const DonationCase& c : donations) {
        const ReadConfig config = ReadConfig::read(readModelJson(c.json));
        // ASSERT ends the test at the first row that disagrees, before the amounts of that row are
        // looked at.
        ASSERT_EQ(config.donation.has_value(), c.card) << c.json;
        if (config.donation) {
            EXPECT_EQ(config.donation->target, c.target) << c.json;
            EXPECT_EQ(config.donation->collected, c.collected) << c.json;
        }
    }
    // "yes" is text and so not open, and a notice of one blank is trimmed away to no notice.
    const ReadConfig config =
        ReadConfig::read(readModelJson(R"({"open":{"quran":true,"mutoon":"yes","desktopOff":true},"notice":" "})"));
    EXPECT_TRUE(config.quranOpen);
    EXPECT_FALSE(config.mutoonOpen);
    EXPECT_TRUE(config.desktopOff);
    EXPECT_EQ(config.notice, std::nullopt);
}

} // namespace
} // namespace zorva
