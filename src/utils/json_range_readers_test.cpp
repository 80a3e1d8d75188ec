// Out-of-range numbers through the record readers of stored and received
// documents. Converting such a double to an integer is undefined behaviour,
// which the sanitized build aborts on; every reader goes through jsonIntegral
// (base/json_number.h) and falls back to its own default instead.

#include "features/braem/braem_child.h"
#include "features/calendar_events/calendar_event_store.h"
#include "features/khatmah/khair_daily.h"
#include "features/khatmah/khatmah.h"
#include "features/tasbih/services/tasbih_history.h"
#include "features/tasbih/tasbih_counts.h"
#include "utils/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace zorva {
namespace {

// A document with `number` (its JSON text) in the reader's field.
Json rangeDocument(const std::string& shape, const std::string& number)
{
    std::string text = shape;
    text.replace(text.find('@'), 1, number);
    return parseJson(QByteArray::fromStdString(text));
}

struct RangeReader {
    const char* name;
    std::string shape; // '@' stands for the number
    // What the reader kept for the field; nothing when the record or the field was dropped.
    std::function<std::optional<qint64>(const Json&)> read;
};

const char* const kRangeValues[] = {"1e19", "-1e19", "1e300", "-1e300", "18446744073709551615", "9007199254740993",
                                    "-0.5", "3.7"};

std::optional<qint64> khairEntryField(const Json& document, bool percent)
{
    // The record as read, in its stored shape: {"k": {id: {"p": percent, "at": millis}}}.
    const Json read = KhairDaily::read(document);
    if (!read.at("k").contains("a"))
        return std::nullopt;
    return read.at("k").at("a").at(percent ? "p" : "at").get<qint64>();
}

std::vector<RangeReader> rangeReaders()
{
    return {
        {"khatmah startMillis", R"({"id":"a","startMillis":@})",
         [](const Json& d) -> std::optional<qint64> { return Khatmah::fromJson(d).startMillis; }},
        {"khatmah round start", R"({"start":@,"done":1})",
         [](const Json& d) -> std::optional<qint64> { return KhatmahRound::fromJson(d).start; }},
        {"khatmah archivedRounds", R"({"archivedRounds":@})",
         [](const Json& d) -> std::optional<qint64> { return KhatmahRecord::fromJson(d).archivedRounds; }},
        {"good deeds at", R"({"k":{"a":{"p":50,"at":@}}})",
         [](const Json& d) { return khairEntryField(d, false); }},
        {"good deeds p", R"({"k":{"a":{"p":@,"at":5}}})", [](const Json& d) { return khairEntryField(d, true); }},
        {"tasbih lifetime", R"({"lifetime":@})",
         [](const Json& d) -> std::optional<qint64> { return tasbihLifetimeOf(d); }},
        {"tasbih session taps", R"({"id":"s","k":"x","s":1000,"t":@})",
         [](const Json& d) -> std::optional<qint64> {
             const auto record = TasbihSessionRecord::fromJson(d);
             return record ? std::optional(record->taps) : std::nullopt;
         }},
        {"calendar remindedUntil", R"({"remindedUntil":@})",
         [](const Json& d) -> std::optional<qint64> {
             const auto until = CalendarEventsRecord::fromJson(d).remindedUntil;
             return until ? std::optional(until->toMSecsSinceEpoch()) : std::nullopt;
         }},
        {"braem currentPage", R"({"name":"c","currentPage":@})",
         [](const Json& d) -> std::optional<qint64> { return BraemChild::fromJson(d).currentPage; }},
    };
}

TEST(JsonRangeReadersTest, OutOfRangeNumbersFallBackToEachReadersDefault)
{
    constexpr qint64 big = 9007199254740993LL; // 2^53 + 1, exact only as an integer
    constexpr qint64 capped = 9'000'000'000'000'000;
    // Per reader, what each of kRangeValues reads as, in order.
    const std::map<std::string, std::vector<std::optional<qint64>>> expected = {
        {"khatmah startMillis", {0, 0, 0, 0, 0, big, 0, 3}},
        {"khatmah round start", {0, 0, 0, 0, 0, big, 0, 3}},
        {"khatmah archivedRounds", {0, 0, 0, 0, 0, big, 0, 0}},
        {"good deeds at", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, big, 0, 3}},
        {"good deeds p", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 100, 0, 4}},
        {"tasbih lifetime", {0, 0, 0, 0, 0, big, 0, 0}},
        {"tasbih session taps", {capped, 0, capped, 0, capped, capped, 0, 3}},
        {"calendar remindedUntil",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, big, std::nullopt, std::nullopt}},
        {"braem currentPage", {604, 1, 604, 1, 604, 604, 1, 3}},
    };
    for (const RangeReader& reader : rangeReaders()) {
        const auto& wanted = expected.at(reader.name);
        ASSERT_EQ(wanted.size(), std::size(kRangeValues)) << reader.name;
        for (std::size_t i = 0; i < std::size(kRangeValues); ++i) {
            const Json document = rangeDocument(reader.shape, kRangeValues[i]);
            EXPECT_EQ(reader.read(document), wanted[i]) << reader.name << " of " << kRangeValues[i];
        }
    }
}

// A stored record written by this build, in range, reads back as it was.
TEST(JsonRangeReadersTest, InRangeValuesReadAsWritten)
{
    EXPECT_EQ(Khatmah::fromJson(rangeDocument(R"({"id":"a","startMillis":@})", "1767225600000")).startMillis,
              1767225600000LL);
    EXPECT_EQ(khairEntryField(rangeDocument(R"({"k":{"a":{"p":42,"at":@}}})", "1767225600000"), false),
              1767225600000LL);
    EXPECT_EQ(CalendarEventsRecord::fromJson(rangeDocument(R"({"remindedUntil":@})", "1767225600000"))
                  .remindedUntil->toMSecsSinceEpoch(),
              1767225600000LL);
}

} // namespace
} // namespace zorva
