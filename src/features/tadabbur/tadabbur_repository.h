#pragma once
// The data side of the tadabbur reflections: the configuration kept in the
// settings store, the sealed vault of every surah read once, and the repository
// that answers a surah's cards from memory, from the vault or from the service.

#include "content/live/tadabbur_service.h"
#include "features/tadabbur/tadabbur_entry.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class DataProtection;
class SettingsStore;

// A surah number outside 1 to 114.
class TadabburArgumentError : public std::invalid_argument {
public:
    explicit TadabburArgumentError(int surah);
    QString name() const { return QStringLiteral("surah"); }
    int value() const { return m_value; }

private:
    int m_value;
};

class TadabburConfig : public Observable {
    Q_OBJECT
public:
    static inline const QString kSettingsKey = QStringLiteral("tadabbur.config");

    explicit TadabburConfig(SettingsStore& settings, QObject* parent = nullptr);
    static TadabburConfig& instance();

    bool enabled() const { return m_value.enabled; }
    const QString& version() const { return m_value.version; }
    const QMap<int, QList<int>>& counts() const { return m_value.counts; }
    std::optional<QList<int>> countsFor(int surah) const;

    // Run when the feature turns off (the repository's clear).
    void setClearHook(std::function<QCoro::Task<>()> hook) { m_clearHook = std::move(hook); }

    // Adopts the kept configuration, if any; notifies nobody.
    void load();
    // Adopts, notifies, keeps, and clears the cards when the feature turns off.
    QCoro::Task<> apply(TadabburConfigValue value);
    // The feature turned off, counts and version kept.
    QCoro::Task<> withdrawn();

    // The kept text's reading rules; nothing for text that is not a JSON object.
    static std::optional<TadabburConfigValue> readKept(const QString& text, QString* error = nullptr);
    static QString keptText(const TadabburConfigValue& value);

private:
    SettingsStore& m_settings;
    TadabburConfigValue m_value;
    std::function<QCoro::Task<>()> m_clearHook;
};

// One sealed file per surah ("<n>.bin") in a folder of its own, shared by every
// profile and account on the computer.
class TadabburVault {
public:
    using Folder = std::function<QString()>;

    TadabburVault(Folder folder, const DataProtection& protection);
    // "tadabbur" in the application data folder.
    static QString defaultFolder();

    QString fileOf(int surah) const;
    // The opened JSON text, or nothing (no file, no key, a blob that does not open).
    QCoro::Task<std::optional<QString>> read(int surah) const;
    // Never fails: a failure is logged.
    QCoro::Task<> write(int surah, QString json) const;
    QCoro::Task<> wipe() const;

private:
    Folder m_folder;
    const DataProtection& m_protection;
};

class TadabburRepository {
public:
    TadabburRepository(TadabburConfig& config, TadabburVault vault);
    static TadabburRepository& instance();
    // Drops the process's cards in memory if its repository was ever made; making it
    // needs the data-protection service, which a release must not start.
    static void releaseShared();

    // The surah's cards; with `online`, a copy that is not current may be
    // refreshed from the service. Throws TadabburArgumentError or TadabburException.
    QCoro::Task<TadabburSurahPtr> surah(int surah, TadabburService* online = nullptr);
    // How many cards cover the ayah, from memory or the vault only; nothing for a
    // surah never read or while the feature is off.
    QCoro::Task<std::optional<int>> cachedCount(int surah, int ayah);
    // Forgets the memory copies and wipes the vault.
    QCoro::Task<> clear();
    // Forgets the memory copies; the vault stays.
    void release() { m_cache.clear(); }
    // Makes clear() the configuration's clear hook.
    void install();

    const TadabburVault& vault() const { return m_vault; }

private:
    struct Outcome {
        TadabburSurahPtr surah;
        std::exception_ptr failure;
    };
    bool current(const TadabburSurah& copy) const;
    QCoro::Task<TadabburSurahPtr> load(int surah, TadabburService* service);
    QCoro::Task<Outcome> loadShared(int surah, TadabburService* service);

    TadabburConfig& m_config;
    TadabburVault m_vault;
    QHash<int, TadabburSurahPtr> m_cache;
    QHash<int, QFuture<Outcome>> m_pending;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zorva
