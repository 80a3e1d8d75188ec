/*
 * Pins down how a ProfileModel is read from JSON, written back, copied and displayed. One sample
 * profile serves the tests that need a complete model, while tables of raw JSON or plain text
 * cover the tolerated, capped and refused inputs. The cases tie the methods to each other: what
 * toJson() writes must come back equal through fromJson(), and copyWith() must carry along the
 * parts of the creation time that createdAt itself cannot hold.
 */
#include "profiles/profile_model.h"
#include "utils/json.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

ProfileModel sample()
{
    // The last time argument is 45 milliseconds, which must be written as ".045"; the one-digit
    // month, day, hour and second likewise show that padding is kept.
    return ProfileModel{"abc", "Maryam", ProfileRole::Teacher, ProfileGender::Female,
                        QDateTime(QDate(2025, 1, 5), QTime(8, 15, 2, 45), Qt::LocalTime)};
}

TEST(ProfileModelTest, JsonFormHasExactlyTheFiveMembersInOrder)
{
    // Compared as text, not as parsed JSON, so the order of the members, the three-digit fraction
    // and the absence of a zone suffix for local time all count.
    EXPECT_EQ(jsonText(sample().toJson()),
              R"({"id":"abc","name":"Maryam","role":"teacher","gender":"female","createdAt":"2025-01-05T08:15:02.045"})");
    EXPECT_EQ(ProfileModel::fromJson(sample().toJson()), sample());
}

TEST(ProfileModelTest, FromJsonTable)
{
    struct Case {
        // A refused row leaves role and gender as {}, since the loop never looks at them when
        // valid is false.
        const char* json;
        bool valid;
        ProfileRole role;
        ProfileGender gender;
    };
    // A role or gender that is missing, unknown or of the wrong type falls back to Student and
    // Male, and a date without a time is accepted. A missing id or name, a numeric id, a date that
    // does not exist such as 30 February, or a document that is no object throws instead.
    const Case cases[] = {
        {R"({"id":"a","name":"n","createdAt":"2025-01-05T08:15:02.045123"})", true, ProfileRole::Student,
         ProfileGender::Male},
        {R"({"id":"a","name":"n","role":"admin","gender":"other","createdAt":"2025-01-05T08:15:02"})", true,
         ProfileRole::Student, ProfileGender::Male},
        {R"({"id":"a","name":"n","role":"teacher","gender":"female","createdAt":"2025-01-05"})", true,
         ProfileRole::Teacher, ProfileGender::Female},
        {R"({"id":"a","name":"n","role":7,"createdAt":"2025-01-05T08:15:02Z"})", true, ProfileRole::Student,
         ProfileGender::Male},
        {R"({"name":"n","createdAt":"2025-01-05T08:15:02"})", false, {}, {}},
        {R"({"id":5,"name":"n","createdAt":"2025-01-05T08:15:02"})", false, {}, {}},
        {R"({"id":"a","createdAt":"2025-01-05T08:15:02"})", false, {}, {}},
        {R"({"id":"a","name":"n","createdAt":"yesterday"})", false, {}, {}},
        {R"({"id":"a","name":"n","createdAt":"2025-02-30T08:15:02"})", false, {}, {}},
        {R"(["a"])", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Json json = Json::parse(c.json);
        if (!c.valid) {
            EXPECT_THROW(ProfileModel::fromJson(json), ProfileFormatError);
            continue;
        }
        const ProfileModel profile = ProfileModel::fromJson(json);
        EXPECT_EQ(profile.role, c.role);
        EXPECT_EQ(profile.gender, c.gender);
    }
}

TEST(ProfileModelTest, NamesAreCappedWithoutSplittingACharacter)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");  // two UTF-16 code units
    // One code unit short of the cap of 28: with the two-unit smile the length is 29, and cutting
    // at 28 would leave half a pair.
    const QString a27(27, u'a');
    struct Case {
        QString name;
        QString capped;
    };
    // The cap counts UTF-16 code units, not characters: 26 letters and the smile make exactly 28
    // and stay whole.
    const Case cases[] = {
        {QString(), QString()},
        {u"Maryam"_qs, u"Maryam"_qs},
        {QString(28, u'a'), QString(28, u'a')},
        {QString(29, u'a'), QString(28, u'a')},
        {QString(26, u'a') + smile, QString(26, u'a') + smile},
        // The pair would straddle the cap: it goes whole.
        {a27 + smile, a27},
        {a27 + smile + u"b"_qs, a27},
        {QString(28, u'a') + smile, QString(28, u'a')},
        {QString(1 << 20, QChar(0x0645)), QString(28, QChar(0x0645))},
    };
    for (const Case& c : cases) {
        // Shortened because the last row's name is 1,048,576 letters long.
        SCOPED_TRACE(c.name.left(40).toStdString());
        EXPECT_EQ(cappedProfileName(c.name), c.capped);
        // Reading applies the same cap, so an overlong stored name is cut rather than refused, and
        // an empty one is accepted.
        Json entry = sample().toJson();
        entry["name"] = toStd(c.name);
        EXPECT_EQ(ProfileModel::fromJson(entry).name, c.capped);
    }
}

TEST(ProfileModelTest, CreatedAtKeepsMillisecondsAndReadsZonesAsLocalTime)
{
    const Json local = Json::parse(R"({"id":"a","name":"n","createdAt":"2025-01-05T08:15:02.045123"})");
    EXPECT_EQ(ProfileModel::fromJson(local).createdAt,
              QDateTime(QDate(2025, 1, 5), QTime(8, 15, 2, 45), Qt::LocalTime));
    const Json utc = Json::parse(R"({"id":"a","name":"n","createdAt":"2025-01-05T08:15:02.5Z"})");
    // Instants are compared because the local clock reading depends on the zone of the machine
    // running the test. The fraction .5 means 500 milliseconds, not 5.
    EXPECT_EQ(ProfileModel::fromJson(utc).createdAt.toMSecsSinceEpoch(),
              QDateTime(QDate(2025, 1, 5), QTime(8, 15, 2, 500), Qt::UTC).toMSecsSinceEpoch());
    const Json offset = Json::parse(R"({"id":"a","name":"n","createdAt":"2025-01-05T08:15:02+03:00"})");
    // 08:15:02 at three hours ahead of UTC is 05:15:02 UTC.
    EXPECT_EQ(ProfileModel::fromJson(offset).createdAt.toMSecsSinceEpoch(),
              QDateTime(QDate(2025, 1, 5), QTime(5, 15, 2), Qt::UTC).toMSecsSinceEpoch());
}

// QDateTime stops at milliseconds; the microseconds a document carries come back
// out unchanged, and zero microseconds are not written.
TEST(ProfileModelTest, CreatedAtKeepsMicrosecondsWhenNotZero)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2025-01-05T08:15:02.045123", "2025-01-05T08:15:02.045123"},
        {"2025-01-05T08:15:02.000001", "2025-01-05T08:15:02.000001"},
        {"2025-01-05T08:15:02.045000", "2025-01-05T08:15:02.045"},
        {"2025-01-05T08:15:02.045", "2025-01-05T08:15:02.045"},
        {"2025-01-05T08:15:02.0451", "2025-01-05T08:15:02.045100"},
        {"2025-01-05T08:15:02.123456789", "2025-01-05T08:15:02.123456"},
        {"2025-01-05T08:15:02", "2025-01-05T08:15:02.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const ProfileModel profile = ProfileModel::fromJson(Json{{"id", "a"}, {"name", "n"}, {"createdAt", c.in}});
        EXPECT_EQ(profile.toJson()["createdAt"], c.out);
        // A copy that took over only createdAt would lose the microseconds here.
        EXPECT_EQ(profile.copyWith(QString("m")).toJson()["createdAt"], c.out);
        EXPECT_EQ(ProfileModel::fromJson(profile.toJson()), profile);
    }
}

TEST(ProfileModelTest, CopyWithKeepsIdRoleAndCreationTime)
{
    const ProfileModel renamed = sample().copyWith(QString("Amina"));
    EXPECT_EQ(renamed.name, "Amina");
    EXPECT_EQ(renamed.gender, ProfileGender::Female);
    // An argument that is nullopt or left out keeps the old value.
    const ProfileModel changed = sample().copyWith(std::nullopt, ProfileGender::Male);
    EXPECT_EQ(changed.name, "Maryam");
    EXPECT_EQ(changed.gender, ProfileGender::Male);
    EXPECT_EQ(changed.id, "abc");
    EXPECT_EQ(changed.role, ProfileRole::Teacher);
    EXPECT_EQ(changed.createdAt, sample().createdAt);
}

TEST(ProfileModelTest, AvatarAndDisplayName)
{
    EXPECT_EQ(sample().avatarAsset(), "assets/icons/roles/female_teacher.png");
    ProfileModel first = sample();
    // The stored constant stands for a name that is translated when shown.
    first.name = kFirstProfileName;
    const AppLocalizationsEn english;
    const AppLocalizationsAr arabic;
    EXPECT_EQ(ProfileDisplayName::displayName(first, english), "First profile");
    EXPECT_EQ(ProfileDisplayName::displayName(first, arabic), "الملف الأول");
    // The same words as an ordinary name are not that constant, so they stay as they are in Arabic
    // too.
    first.name = "First profile";
    EXPECT_EQ(ProfileDisplayName::displayName(first, english), "First profile");
    EXPECT_EQ(ProfileDisplayName::displayName(first, arabic), "First profile");
}

} // namespace
} // namespace zorva
