/*
 * Keeps one current key-value box of JSON values and offers typed reads on top of it. current()
 * gives the box set by setCurrent, or a shared empty one, so callers need no null check. The typed
 * reads return nullopt both for a missing key and for a value of the wrong type.
 */
#include "mushafcore/reader_box.h"

#include "base/json_number.h"

#include <cmath>

namespace mushafcore {

namespace {

// Reads find nothing and writes are dropped, so a value put before a real box is set is lost.
class EmptyReaderBox final : public ReaderBox {
public:
    std::optional<nlohmann::ordered_json> get(const QString&) const override { return std::nullopt; }
    void put(const QString&, nlohmann::ordered_json) override {}
};

ReaderBox*& currentBox()
{
    static ReaderBox* box = nullptr;
    return box;
}

} // namespace

ReaderBox& ReaderBox::current()
{
    static EmptyReaderBox empty;
    ReaderBox* box = currentBox();
    return box ? *box : empty;
}

// Only the pointer is kept, so the caller must keep the box alive until another is set. Null
// brings back the empty box.
void ReaderBox::setCurrent(ReaderBox* box) { currentBox() = box; }

std::optional<nlohmann::ordered_json> MemoryReaderBox::get(const QString& key) const
{
    const std::string name = key.toStdString();
    if (!m_values.contains(name))
        return std::nullopt;
    return m_values.at(name);
}

void MemoryReaderBox::put(const QString& key, nlohmann::ordered_json value) { m_values[key.toStdString()] = std::move(value); }

std::optional<bool> readerBoxBool(const char* key)
{
    const auto stored = ReaderBox::current().get(QLatin1String(key));
    if (!stored || !stored->is_boolean())
        return std::nullopt;
    return stored->get<bool>();
}

std::optional<int> readerBoxInt(const char* key)
{
    const auto stored = ReaderBox::current().get(QLatin1String(key));
    if (!stored)
        return std::nullopt;
    return zorva::jsonIntegral<int>(*stored);
}

std::optional<double> readerBoxDouble(const char* key)
{
    const auto stored = ReaderBox::current().get(QLatin1String(key));
    // Integers are numbers too, so a stored 3 reads as 3.0.
    if (!stored || !stored->is_number())
        return std::nullopt;
    const double value = stored->get<double>();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::vector<int>> readerBoxIntList(const char* key)
{
    const auto stored = ReaderBox::current().get(QLatin1String(key));
    if (!stored || !stored->is_array())
        return std::nullopt;
    std::vector<int> values;
    for (const auto& element : *stored) {
        const std::optional<int> value = zorva::jsonIntegral<int>(element);
        // All or nothing: one element that is not an int rejects the list, so positions never
        // shift. An empty list gives an empty vector, not nullopt.
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

} // namespace mushafcore
