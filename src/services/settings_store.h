#pragma once
// The application's small key-value settings, over the user's preferences file
// "settings.json" in the application data folder (see preferences_file.h).
//
// Logical keys are dotted ("app.locale", "prayer.method"). Values are exactly a
// string, a boolean or a double: integers are kept as decimal text, enumerations
// by member name and structures as JSON text.
//
// Account scoping: the keys of the bound set are stored per account scope under
// "accountSettings.<base64url of the scope id, with padding>.<key>", so one
// computer keeps separate values per signed-in account ("user:<uid>") or guest
// profile ("guest:<profile id>"). Every other key is stored under itself.
//
// Two notices: machineWrites(key) after an unscoped key was written or removed,
// and the account write hook, awaited after a scoped key was written or removed.

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class Clock;
class PreferencesFile;

// A value that is neither a string, a boolean, a double nor absent.
class PreferenceArgumentError : public std::invalid_argument {
public:
    PreferenceArgumentError(const QString& physicalKey, const QVariant& value);
    QString name() const { return m_name; }
    QVariant value() const { return m_value; }

private:
    QString m_name;
    QVariant m_value;
};

// The preferences file could not be written.
class PreferenceStateError : public std::runtime_error {
public:
    explicit PreferenceStateError(const QString& physicalKey);
};

// The settings file was damaged and no good copy of it was left, so every setting
// is back to its default. Raised by the start-up step that loads the settings, so
// the user learns of it.
class SettingsLostError : public std::runtime_error {
public:
    SettingsLostError();
};

class SettingsStore : public QObject {
    Q_OBJECT
public:
    using AccountWriteHook = std::function<QCoro::Task<>(const QString& scopeId, const QString& key)>;

    static inline const QString kFileName = QStringLiteral("settings.json");

    // Keeps its file in `folder`; `clock` only names a set-aside damaged file.
    SettingsStore(QString folder, Clock& clock, QObject* parent = nullptr);
    ~SettingsStore() override;

    // The process-wide store in the application data folder.
    static SettingsStore& instance();

    // Reads the preferences once; later calls return at once. A damaged file is
    // set aside and its last good copy restored (see preferences_file.h).
    QCoro::Task<> ensureLoaded();
    bool isLoaded() const { return m_preferences != nullptr; }
    // The load found the file damaged and no good copy: every setting is at its default.
    bool lostOnLoad() const;

    // Reads use the bound scope; before load they answer nothing, the fallback or false.
    std::optional<QString> readString(const QString& key) const;
    bool readBool(const QString& key, bool fallback = false) const;
    std::optional<double> readDouble(const QString& key) const;
    bool has(const QString& key) const;

    QCoro::Task<> writeString(QString key, QString value);
    QCoro::Task<> writeBool(QString key, bool value);
    QCoro::Task<> writeDouble(QString key, double value);
    // The shared write: the value's own type decides how it is stored; an invalid
    // QVariant removes the key; any type but QString, bool and double is refused.
    QCoro::Task<> writeValue(QString key, QVariant value);
    QCoro::Task<> remove(QString key);
    // Removes the keys in order; unscoped ones are not announced on machineWrites.
    QCoro::Task<> removeAll(QStringList keys);

    // The raw stored values of `keys` under `scopeId`'s physical keys; absent keys
    // are left out.
    QVariantMap accountValues(const QSet<QString>& keys, const std::optional<QString>& scopeId) const;
    // The local half of a three-way merge: a key whose stored value still equals
    // base[key] (both absent counts as equal) takes incoming[key] (absent removes
    // it). No notices.
    QCoro::Task<> applyAccountValues(QSet<QString> keys, std::optional<QString> scopeId, QVariantMap incoming,
                                     QVariantMap base);
    // True when the key is stored unscoped or under any account scope.
    bool storedInAnyScope(const QString& key) const;

    void bindAccountSettings(const QSet<QString>& keys, const std::optional<QString>& scopeId);
    int accountRevision() const { return m_accountRevision; }
    std::optional<QString> boundScopeId() const { return m_scopeId; }

    void setAccountWriteHook(AccountWriteHook hook) { m_accountWriteHook = std::move(hook); }
    bool hasAccountWriteHook() const { return bool(m_accountWriteHook); }

    // Where a logical key is stored: the scoped form when a scope id is given and
    // the key is in the bound set, else the key itself.
    QString physicalKey(const QString& key, const std::optional<QString>& scopeId) const;
    // "accountSettings." + base64url(UTF-8 of scopeId, with "=" padding) + "." + key.
    static QString scopedKey(const QString& scopeId, const QString& key);

signals:
    // A logical key written or removed without a scope.
    void machineWrites(const QString& key);

private:
    std::optional<QString> scopeOf(const QString& key) const;
    QVariant stored(const QString& physical) const;
    void save(const QString& physical, const QVariant& value);

    QString m_folder;
    Clock& m_clock;
    std::unique_ptr<PreferencesFile> m_preferences;
    QSet<QString> m_scopedKeys;
    std::optional<QString> m_scopeId;
    int m_accountRevision = 0;
    AccountWriteHook m_accountWriteHook;
};

} // namespace zorva
