// The last payment date in the "zakat" tool data: what counts as a stored date,
// the other members kept, writes in call order, and no profile.

#include "features/zakat/zakat_hawl_store.h"

#include "support/fake_tool_data.h"
#include "support/gate.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(ZakatHawlStoreTest, OnlyExistingZeroPaddedDatesAreStoredDates)
{
    struct ZakatDateRow {
        Json value;
        std::optional<QDate> date;
    };
    // 2028 is a leap year, so its 29 February exists, while 30 February does not. The bare number
    // fails because it is not a string, and the last row because its digits are not ASCII.
    const ZakatDateRow rows[] = {
        {"2026-12-15", QDate(2026, 12, 15)}, {"2028-02-29", QDate(2028, 2, 29)}, {"2026-02-30", std::nullopt},
        {"2026-2-5", std::nullopt},          {"2026-12-15T00:00", std::nullopt},  {" 2026-12-15", std::nullopt},
        {20261215, std::nullopt},            {Json(), std::nullopt},              {"٢٠٢٦-١٢-١٥", std::nullopt},
    };
    for (const ZakatDateRow& row : rows)
        EXPECT_EQ(ZakatHawlStore::parse(row.value), row.date) << row.value.dump();
}

TEST(ZakatHawlStoreTest, WritesRunInOrderAndReadsWaitForThem)
{
    test::FakeToolData data;
    data.sections[{"p1", "zakat"}] = Json::parse(R"({"other": [1], "lastPaid": "2020-01-01"})");
    ZakatHawlStore store(data);
    ZakatHawlStore another(data);
    EXPECT_EQ(test::wait(store.lastPaid()), QDate(2020, 1, 1));

    // Both writes and the read are asked for before the gate opens, through two stores on the same
    // data. The read must then give the second date, which shows that the queue belongs to the
    // process and not to one store.
    test::Gate gate;
    data.hold = &gate;
    QCoro::Task<> first = store.setLastPaid(QDateTime(QDate(2026, 12, 15), QTime(23, 59)));
    QCoro::Task<> second = another.setLastPaid(QDateTime(QDate(2027, 1, 3), QTime(8, 0)));
    QCoro::Task<std::optional<QDate>> read = another.lastPaid();
    data.hold = nullptr;
    gate.open();
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(test::wait(std::move(read)), QDate(2027, 1, 3));
    EXPECT_EQ(data.stored("p1", "zakat"), Json::parse(R"({"other": [1], "lastPaid": "2027-01-03"})"));

    // The failure reaches the caller that awaited the write, and the queue goes on: the next read
    // still gives the date stored before.
    data.failUpdates = 1;
    EXPECT_THROW(test::wait(store.setLastPaid(QDateTime(QDate(2028, 5, 6), QTime()))), std::runtime_error);
    EXPECT_EQ(test::wait(store.lastPaid()), QDate(2027, 1, 3));

    data.active.reset();
    EXPECT_EQ(test::wait(store.lastPaid()), std::nullopt);
    // An unchanged count shows that no update was started, not merely that its result was lost.
    const int started = data.updatesStarted;
    test::wait(store.setLastPaid(QDateTime(QDate(2028, 5, 6), QTime())));
    EXPECT_EQ(data.updatesStarted, started);
}

} // namespace
} // namespace zorva
