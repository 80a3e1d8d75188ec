#pragma once
// The one slot through which the reader package reads what installed content
// packs supply. Until the application installs its own source, the empty source
// answers that nothing is there.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace mushafcore {

class QuranContentSource {
public:
    virtual ~QuranContentSource() = default;
    virtual bool providesPrefix(const QString& prefix) const = 0;
    virtual bool has(const QString& id) const = 0;
    // A local file holding the content, when it is a file.
    virtual std::optional<QString> locate(const QString& id) const = 0;
    virtual QCoro::Task<std::optional<QByteArray>> read(QString id) const = 0;
};

class EmptyQuranContentSource final : public QuranContentSource {
public:
    bool providesPrefix(const QString&) const override { return false; }
    bool has(const QString&) const override { return false; }
    std::optional<QString> locate(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> read(QString id) const override;
};

class QuranContent {
public:
    // Never null: the empty source until setSource is called.
    static QuranContentSource& source();
    // The source must outlive every reader of the slot; nullptr restores the empty source.
    static void setSource(QuranContentSource* source);
    static bool hasRealSource();
};

} // namespace mushafcore
