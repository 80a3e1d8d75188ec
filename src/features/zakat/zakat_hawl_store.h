#pragma once
// The date of the last zakat payment, kept in the active profile's "zakat"
// tool data as "lastPaid": "YYYY-MM-DD". Every store in the process writes
// behind one chain, and a read waits for the writes asked for before it.

#include "utils/json.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>

#include <optional>

namespace zorva {

class ProfileToolData;

class ZakatHawlStore {
public:
    static inline const QString kSection = QStringLiteral("zakat");

    explicit ZakatHawlStore(ProfileToolData& profiles) : m_profiles(profiles) {}

    QCoro::Task<std::optional<QDate>> lastPaid();
    // Without an active profile nothing is stored and nothing is reported.
    QCoro::Task<> setLastPaid(QDateTime date);
    // A date that exists, stored as four or more year digits, two month and two day digits.
    static std::optional<QDate> parse(const Json& value);

private:
    ProfileToolData& m_profiles;
};

} // namespace zorva
