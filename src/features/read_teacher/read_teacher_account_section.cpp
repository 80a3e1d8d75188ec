/*
 * Builds the bridge that carries the "readTeacher" section between its local JSON and the
 * account's fields. Name and gender each map to a key of their own, while role has no key: it is
 * put together from gender when the section is read, and only its gender part is taken back when
 * an account value is applied. Gender and role therefore both write the "gender" key, and both
 * accept just "male" or "female" for it.
 */
#include "features/read_teacher/read_teacher_account_section.h"

#include "content/live/account_fields.h"

namespace zorva {
namespace AccountFields {
namespace {

std::optional<std::string> fieldGender(const Json& section)
{
    // A missing key, a value of another type and an unknown word all come back as nullopt, so the
    // callers have one case to handle.
    const auto gender = fieldAt(section, "gender");
    if (gender && (*gender == "male" || *gender == "female"))
        return gender->get<std::string>();
    return std::nullopt;
}

Field genderField()
{
    return Field{u"pref_user_gender_v1"_qs,
                 [](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     if (const auto gender = fieldGender(section))
                         return Json(*gender);
                     return std::nullopt;
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     // Another value leaves the section's gender as it was; it does not clear it.
                     if (incoming == "male" || incoming == "female")
                         section["gender"] = incoming;
                 },
                 {}};
}

Field roleField()
{
    return Field{u"pref_read_teacher_role_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto gender = fieldGender(section);
                     if (!gender)
                         return std::nullopt;
                     const std::string prefix = *gender + "_";
                     // A role the account already holds is kept while it agrees with the gender.
                     // With gender "female", a base of "female_student" returns unchanged, but
                     // "male_student" lacks the prefix "female_" and gives way to the default
                     // "female_student".
                     if (base && base->is_string() && base->get_ref<const std::string&>().starts_with(prefix))
                         return *base;
                     return Json(prefix + "student");
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     if (!incoming.is_string())
                         return;
                     const std::string& role = incoming.get_ref<const std::string&>();
                     // "male_student" is cut at index 4 to "male". Without an underscore find
                     // returns npos and substr keeps the whole string, so a bare "male" is
                     // accepted too.
                     const std::string gender = role.substr(0, role.find('_'));
                     if (gender == "male" || gender == "female")
                         section["gender"] = gender;
                 },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> readTeacherAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"readTeacher"_qs,
        std::vector<Field>{stringField(u"pref_read_teacher_name_v1"_qs, "name"), genderField(), roleField()});
}

} // namespace zorva
