#pragma once
// Profiles' tool data in memory, for the tests of per-profile stores: the
// active profile and the account-data revision are set by the test, a write
// can be held until a gate opens or made to fail, and account data can be
// written between two writes of the store.

#include "profiles/profile_tool_data.h"
#include "support/gate.h"

#include <QCoroSignal>

#include <map>
#include <stdexcept>

namespace zorva::test {

class FakeToolData : public ProfileToolData {
public:
    std::optional<QString> activeId() const override { return active; }
    int dataRevision() const override { return revision; }

    QCoro::Task<Json> readToolData(QString profileId, QString section) override
    {
        ++reads;
        if (holdReads)
            co_await qCoro(holdReads, &Gate::opened);
        if (failReads)
            throw std::runtime_error("the data file cannot be read");
        co_return stored(profileId, section);
    }

    QCoro::Task<std::optional<Json>> readToolDataAsStored(QString profileId, QString section) override
    {
        ++reads;
        const auto found = sections.find({profileId, section});
        if (found == sections.end())
            co_return std::nullopt;
        std::optional<Json> stored = found->second;
        co_return stored;
    }

    QCoro::Task<> updateToolData(QString profileId, QString section, Transform transform) override
    {
        ++updatesStarted;
        if (hold)
            co_await qCoro(hold, &Gate::opened);
        if (failUpdates > 0) {
            --failUpdates;
            throw std::runtime_error("the disk is full");
        }
        sections[{profileId, section}] = transform(stored(profileId, section));
        ++updates;
    }

    Json stored(const QString& profileId, const QString& section) const
    {
        const auto found = sections.find({profileId, section});
        return found != sections.end() && found->second.is_object() ? found->second : Json::object();
    }

    void switchTo(std::optional<QString> id)
    {
        active = std::move(id);
        notifyChanged();
    }

    // Account sync wrote the section of the active profile.
    void applyAccount(const QString& section, Json value)
    {
        sections[{*active, section}] = std::move(value);
        ++revision;
        notifyChanged();
    }

    std::optional<QString> active = QStringLiteral("p1");
    int revision = 0;
    std::map<std::pair<QString, QString>, Json> sections;
    int reads = 0;
    int updatesStarted = 0;
    int updates = 0;
    int failUpdates = 0;
    bool failReads = false;
    // While set, every write waits for the gate to open.
    Gate* hold = nullptr;
    // While set, every read waits for the gate to open.
    Gate* holdReads = nullptr;
};

} // namespace zorva::test
