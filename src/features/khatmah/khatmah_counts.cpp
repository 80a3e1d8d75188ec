#include "features/khatmah/khatmah_counts.h"

#include "profiles/profile_manager.h"

#include <cmath>

namespace zorva {

namespace {

enum class Accepts { Text, Number, Boolean, Array, Any };

struct KeyType {
    const char* key;
    Accepts accepts;
};

constexpr KeyType kKhatmahKeys[] = {
    {"id", Accepts::Text},          {"name", Accepts::Text},         {"targetDays", Accepts::Number},
    {"startMillis", Accepts::Number}, {"currentPage", Accepts::Number}, {"todayKey", Accepts::Text},
    {"dayStartPage", Accepts::Number}, {"done", Accepts::Boolean},    {"startPage", Accepts::Number},
    {"reminderMinutes", Accepts::Number}, {"plan", Accepts::Any},    {"surahs", Accepts::Array},
    {"ayahUq", Accepts::Number},    {"completions", Accepts::Number}, {"openedMillis", Accepts::Number},
    {"unit", Accepts::Any},         {"doneMillis", Accepts::Number}, {"rounds", Accepts::Array},
};

bool accepted(const Json& value, Accepts accepts)
{
    switch (accepts) {
    case Accepts::Text: return value.is_string();
    case Accepts::Number: return value.is_number();
    case Accepts::Boolean: return value.is_boolean();
    case Accepts::Array: return value.is_array();
    case Accepts::Any: return true;
    }
    return false;
}

void checkTypes(const Json& khatmah)
{
    for (const KeyType& key : kKhatmahKeys) {
        const auto it = khatmah.find(key.key);
        if (it != khatmah.end() && !it->is_null() && !accepted(*it, key.accepts))
            throw KhatmahFormatError(std::string("khatmah \"") + key.key + "\" has the wrong type");
    }
    if (const auto rounds = khatmah.find("rounds"); rounds != khatmah.end() && rounds->is_array())
        for (const Json& round : *rounds)
            if (round.is_object())
                for (const char* key : {"start", "done"})
                    if (const auto it = round.find(key); it != round.end() && !it->is_null() && !it->is_number())
                        throw KhatmahFormatError(std::string("khatmah round \"") + key + "\" has the wrong type");
}

} // namespace

qint64 khatmahCompletedCount(const Json& section)
{
    qint64 count = 0;
    if (section.is_object()) {
        if (const auto archived = section.find("archivedRounds");
            archived != section.end() && archived->is_number_integer() && archived->get<qint64>() >= 1)
            count += archived->get<qint64>();
        if (const auto khatmahs = section.find("khatmahs"); khatmahs != section.end() && khatmahs->is_array())
            for (const Json& khatmah : *khatmahs) {
                if (!khatmah.is_object())
                    continue;
                checkTypes(khatmah);
                if (const auto completions = khatmah.find("completions");
                    completions != khatmah.end() && completions->is_number())
                    count += std::max<qint64>(0, qint64(std::trunc(completions->get<double>())));
                if (const auto done = khatmah.find("done"); done != khatmah.end() && done->is_boolean() && done->get<bool>())
                    count += 1;
            }
    }
    return count;
}

QCoro::Task<qint64> khatmahsCompletedOf(ProfileManager& manager, QString profileId)
{
    const Json section = co_await manager.readToolData(std::move(profileId), QStringLiteral("khatmahs"));
    co_return khatmahCompletedCount(section);
}

} // namespace zorva
