/*
 * Text and flags live in two separate maps that a test can fill or inspect directly. Every change
 * checks its keys first and throws for a marked one, so a failed change leaves the maps and the
 * write count as they were; reads skip the check.
 */
#pragma once
// Prayer settings storage in memory, whose writes can be made to fail.

#include "features/prayer_times/prayer_settings.h"

#include <QMap>
#include <QSet>

#include <stdexcept>

namespace zorva::test {

class FakePrayerStorage : public PrayerSettingsStorage {
public:
    QMap<QString, QString> values;
    QMap<QString, bool> bools;
    QSet<QString> failingKeys; // writes and removals of these keys throw
    // Counts successful changes, not keys: a removeAll of three keys adds 1, and so does removing
    // an absent key.
    int writes = 0;

    QCoro::Task<> ensureLoaded() override { co_return; }
    std::optional<QString> readString(const QString& key) const override
    {
        const auto it = values.constFind(key);
        return it == values.constEnd() ? std::nullopt : std::optional(*it);
    }
    QCoro::Task<> writeString(QString key, QString value) override
    {
        check(key);
        ++writes;
        values.insert(key, value);
        co_return;
    }
    std::optional<bool> readBool(const QString& key) const override
    {
        const auto it = bools.constFind(key);
        return it == bools.constEnd() ? std::nullopt : std::optional(*it);
    }
    QCoro::Task<> writeBool(QString key, bool value) override
    {
        check(key);
        ++writes;
        bools.insert(key, value);
        co_return;
    }
    bool has(const QString& key) const override { return values.contains(key) || bools.contains(key); }
    QCoro::Task<> remove(QString key) override
    {
        check(key);
        ++writes;
        values.remove(key);
        bools.remove(key);
        co_return;
    }
    QCoro::Task<> removeAll(QStringList keys) override
    {
        // A separate pass, so that one failing key keeps them all: with a and b given and b
        // failing, a stays too.
        for (const QString& key : keys)
            check(key);
        ++writes;
        for (const QString& key : keys) {
            values.remove(key);
            bools.remove(key);
        }
        co_return;
    }

private:
    void check(const QString& key) const
    {
        // The callers are coroutines, so the exception surfaces where their task is awaited, not
        // at the call.
        if (failingKeys.contains(key))
            throw std::runtime_error("the settings file could not be written");
    }
};

} // namespace zorva::test
