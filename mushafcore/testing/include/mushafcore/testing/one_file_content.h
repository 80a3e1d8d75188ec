#pragma once
// The reader's content with one file in it: a content id that resolves to a
// local path, and nothing else (no prefix provided, nothing to read).

#include "mushafcore/quran_content.h"

namespace mushafcore::testing {

class OneFileContent final : public QuranContentSource {
public:
    QString id;
    QString path;

    bool providesPrefix(const QString&) const override { return false; }
    bool has(const QString& wanted) const override { return wanted == id; }
    std::optional<QString> locate(const QString& wanted) const override
    {
        return wanted == id ? std::optional<QString>(path) : std::nullopt;
    }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

} // namespace mushafcore::testing
