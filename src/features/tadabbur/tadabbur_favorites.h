#pragma once
// The tadabbur cards that each local profile marked with the heart, kept as
// "surah:id" keys in the profile's tool-data section "tadabbur" under
// "favorites", sorted as texts. The set follows the active profile and the
// account data that sync brings to it.

#include "features/tadabbur/tadabbur_entry.h"
#include "utils/observable.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

namespace zorva {

class ProfileToolData;

class TadabburFavorites : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("tadabbur");
    static constexpr const char* kKey = "favorites";

    struct Key {
        int id = 0;
        int surah = 0;
        bool operator==(const Key&) const = default;
    };

    using Observable::Observable;
    ~TadabburFavorites() override;
    static TadabburFavorites& instance();

    // Follows the profiles from now on; completes when the active profile's set is read.
    QCoro::Task<> attach(ProfileToolData& profiles);

    bool contains(const TadabburEntry& entry) const { return m_keys.contains(entry.key()); }
    const QSet<QString>& keys() const { return m_keys; }
    // Shows the change at once and stores it for the profile; nothing without one.
    QCoro::Task<> toggle(TadabburEntry entry);

    // A valid key: two integers around one colon, the surah 1 to 114.
    static std::optional<Key> parse(const QString& key);
    static QSet<QString> decode(const Json& section);
    static Json encode(const QSet<QString>& keys, Json section);

private:
    QCoro::Task<> reload();
    void onProfiles();

    QPointer<ProfileToolData> m_profiles;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    QSet<QString> m_keys;
    // Reads and saves, one after the other in the order they were asked for.
    SerialQueue m_chain;
};

} // namespace zorva
