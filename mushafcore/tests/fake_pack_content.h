#pragma once
// Installed pack content in memory, for the tests of prints read from packs.

#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/testing/quran_fixture.h"

#include <QCoroSignal>
#include <QHash>
#include <QSet>

#include <stdexcept>

namespace mushafcore::test {

// Installed pack content in memory; reads of gated ids wait for release().
class FakePackContent : public QObject, public QuranContentSource {
    Q_OBJECT
public:
    QHash<QString, QByteArray> files;
    QSet<QString> prefixes;
    QSet<QString> gated;
    QHash<QString, int> reads;
    // A read of this id throws, as a broken pack folder would.
    QString failing;

    bool providesPrefix(const QString& prefix) const override { return prefixes.contains(prefix); }
    bool has(const QString& id) const override { return files.contains(id); }
    std::optional<QString> locate(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> read(QString id) const override
    {
        auto* self = const_cast<FakePackContent*>(this);
        ++self->reads[id];
        if (!failing.isEmpty() && id == failing)
            throw std::runtime_error("the pack folder cannot be read");
        if (gated.contains(id))
            co_await qCoro(self, &FakePackContent::released);
        // Copied into a named local first: this GCC destroys a temporary in a
        // co_return expression twice, dropping a reference the hash still owns.
        std::optional<QByteArray> found;
        if (files.contains(id))
            found = files.value(id);
        co_return found;
    }

    void install(const MushafFontArchive& archive, const QList<int>& fontPages, const QByteArray& font)
    {
        prefixes.insert(archive.path);
        files.insert(archive.layoutId(), QByteArray::fromStdString(test::packLayoutJson().dump()));
        for (const int page : fontPages)
            files.insert(archive.fontId(page), font);
    }
    void uninstall(const MushafFontArchive& archive)
    {
        prefixes.remove(archive.path);
        files.removeIf([&archive](const auto& entry) { return entry.key().startsWith(archive.path + u'/'); });
    }

signals:
    void released();
};

} // namespace mushafcore::test
