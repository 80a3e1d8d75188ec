/*
 * Moves the day of the last zakat payment between a day text in the local section and a number of
 * milliseconds in the account's copy. One field carries both directions as two lambdas, and a
 * bridge named "zakat" holds that single field. Both directions compare and store whole local
 * days, so the time of day is not kept in the local section.
 */
#include "features/zakat/zakat_account_section.h"

#include "content/live/account_fields.h"
#include "utils/day_key.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zorva {
namespace AccountFields {
namespace {

std::optional<QDate> fieldIsoDay(const QString& value)
{
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (date.isValid())
        return date;
    const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (time.isValid())
        return time.toLocalTime().date();
    return std::nullopt;
}

// Milliseconds the local calendar can show: ±100,000 years of them.
constexpr qint64 kFieldMillisBound = 3'155'760'000'000'000LL;

// Gives none for a value that is not a whole number or lies beyond the bound on either side. The
// bound is tested before the date is built, so a huge number never reaches the calendar
// conversion.
std::optional<QDate> fieldLocalDayOf(const Json& millis)
{
    const auto whole = fieldWhole(millis);
    if (!whole || *whole > kFieldMillisBound || *whole < -kFieldMillisBound)
        return std::nullopt;
    const QDate date = QDateTime::fromMSecsSinceEpoch(*whole).toLocalTime().date();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

Field paidDayField()
{
    // Captured by value in both lambdas, because they are called after this function has returned.
    const std::string local = "lastPaid";
    return Field{u"pref_zakat_last_paid_millis"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_string())
                         return std::nullopt;
                     const auto day = fieldIsoDay(fromStd(value->get<std::string>()));
                     if (!day)
                         return std::nullopt;
                     // When the last known account value falls on the same local day, it is
                     // returned unchanged. A base of 14:30 on 10 March with a local 10 March stays
                     // 14:30; turning it into midnight would look like a new payment date.
                     if (base && base->is_number()) {
                         if (const auto baseDay = fieldLocalDayOf(*base); baseDay && *baseDay == *day)
                             return *base;
                     }
                     return Json(QDateTime(*day, QTime(0, 0)).toMSecsSinceEpoch());
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     // An incoming null, or anything else that is not a number, removes the local
                     // day.
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     // A time no calendar shows is damage: the local day stays.
                     if (const auto day = fieldLocalDayOf(incoming))
                         section[local] = toStd(dayKey(*day));
                 },
                 {}};
}

} // namespace
} // namespace AccountFields

std::unique_ptr<SectionBridge> zakatAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"zakat"_qs, std::vector<Field>{paidDayField()});
}

} // namespace zorva
