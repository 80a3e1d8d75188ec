#pragma once
// The reader package's content source over the content root, and its view of
// the reader's key-value box: the two bridges start-up puts into the reader's
// slots so that the reader reads packs and keeps its state through the App.

#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"

namespace zorva {

class ContentRoot;
class KeyValueBox;

class QuranContentAdapter final : public mushafcore::QuranContentSource {
public:
    explicit QuranContentAdapter(const ContentRoot& root) : m_root(root) {}

    bool providesPrefix(const QString& prefix) const override;
    bool has(const QString& id) const override;
    // Only content in a local file has one; packaged content gives nothing.
    std::optional<QString> locate(const QString& id) const override;
    QCoro::Task<std::optional<QByteArray>> read(QString id) const override;

private:
    const ContentRoot& m_root;
};

class ReaderBoxAdapter final : public mushafcore::ReaderBox {
public:
    explicit ReaderBoxAdapter(KeyValueBox& box) : m_box(box) {}

    std::optional<nlohmann::ordered_json> get(const QString& key) const override;
    // The write is not awaited; a failed write is logged.
    void put(const QString& key, nlohmann::ordered_json value) override;

private:
    KeyValueBox& m_box;
};

} // namespace zorva
