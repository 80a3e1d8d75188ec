/*
 * Builds the bridge that carries quiz fields between phone preference keys and the "quiz" section.
 * The streaks, points and last date are plain fields; the scope needs its own two functions,
 * because the section holds it as a number (0 for amma, -1 for all, else a juz) and the phone as
 * text. Phone text that maps to no such number is kept in phoneScope and tied, through
 * phoneScopeFor, to the scope held at that moment.
 */
#include "features/quiz/quiz_account_section.h"

#include "content/live/account_fields.h"

#include <QRegularExpression>

namespace zorva {
namespace AccountFields {
namespace {

std::optional<qint64> fieldDesktopScope(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString scope = fromStd(value.get<std::string>());
    if (scope == u"amma"_qs)
        return 0;
    if (scope == u"all"_qs)
        return -1;
    // The \z anchor matches only at the very end, where $ would also let a trailing newline
    // through. Two digits at most keep toInt() in range; "07" gives 7, while "0" and "31" fail the
    // range check below.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,2}\\z"));
    if (!decimal.match(scope).hasMatch())
        return std::nullopt;
    const int number = scope.toInt();
    if (number < 1 || number > 30)
        return std::nullopt;
    return number;
}

Field quizScopeField()
{
    return Field{u"pref_quran_quiz_scope_v2"_qs,
                 [](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto scope = fieldAt(section, "scope");
                     if (!scope)
                         return std::nullopt;
                     const auto current = jsonIntegral<qint64>(*scope);
                     if (!current)
                         return std::nullopt;
                     const auto phone = fieldAt(section, "phoneScope");
                     const auto phoneFor = fieldAt(section, "phoneScopeFor");
                     // The kept phone text goes out only while the scope is still the one it was
                     // stored against. Once the scope moves, say from 0 to 5, "5" is sent instead.
                     if (phone && phone->is_string() && phoneFor && jsonIntegral<qint64>(*phoneFor) == current)
                         return *phone;
                     if (*current == 0)
                         return Json("amma");
                     if (*current == -1)
                         return Json("all");
                     return Json(std::to_string(*current));
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     if (const auto scope = fieldDesktopScope(incoming)) {
                         section["scope"] = *scope;
                         // Left in place, an old pair tied to this same number would win over the
                         // new scope.
                         fieldErase(section, "phoneScope");
                         fieldErase(section, "phoneScopeFor");
                         return;
                     }
                     if (!incoming.is_string() || incoming.get_ref<const std::string&>().empty())
                         return;
                     section["phoneScope"] = incoming;
                     const auto current = jsonIntegral<qint64>(fieldAt(section, "scope").value_or(Json(nullptr)));
                     section["phoneScopeFor"] = current.value_or(0);
                 },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> quizAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"quiz"_qs, std::vector<Field>{intField(u"pref_quran_quiz_best_streak_v1"_qs, "bestStreak"),
                                       intField(u"pref_quran_quiz_points_v1"_qs, "points"),
                                       intField(u"pref_quran_quiz_daily_streak_v1"_qs, "dailyStreak"),
                                       stringField(u"pref_quran_quiz_daily_last_date_v1"_qs, "dailyLastDate"),
                                       quizScopeField()});
}

} // namespace zorva
