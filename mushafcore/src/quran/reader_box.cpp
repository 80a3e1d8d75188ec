#include "quran/reader_box.h"

namespace mushafcore {

namespace {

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

void ReaderBox::setCurrent(ReaderBox* box) { currentBox() = box; }

std::optional<nlohmann::ordered_json> MemoryReaderBox::get(const QString& key) const
{
    const std::string name = key.toStdString();
    if (!m_values.contains(name))
        return std::nullopt;
    return m_values.at(name);
}

void MemoryReaderBox::put(const QString& key, nlohmann::ordered_json value) { m_values[key.toStdString()] = std::move(value); }

} // namespace mushafcore
