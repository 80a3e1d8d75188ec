/*
 * Holds the active profile's marked cards in memory and mirrors them to that profile's tool data.
 * attach binds the profiles and reads the set; later change signals reach onProfiles, which clears
 * the set and starts a new read when the profile or its data revision differs. toggle changes the
 * set first and saves afterwards. Reads and saves share one queue, so they do not overlap, and
 * after waiting the code checks that the object and the profile are still the ones it started
 * with.
 */
#include "features/tadabbur/tadabbur_favorites.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_tool_data.h"

#include <QStringList>

#include <algorithm>

namespace zorva {

namespace {

// A QSet has no defined order; sorting makes equal sets produce equal arrays.
QStringList tadabburSortedKeys(const QSet<QString>& keys)
{
    QStringList sorted(keys.cbegin(), keys.cend());
    // Ascending text order: "10:1" before "2:1".
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
    return sorted;
}

} // namespace

TadabburFavorites::~TadabburFavorites() = default;

TadabburFavorites& TadabburFavorites::instance()
{
    static TadabburFavorites favorites;
    return favorites;
}

std::optional<TadabburFavorites::Key> TadabburFavorites::parse(const QString& key)
{
    const QStringList parts = key.split(u':');
    // "7" gives one part and "2:1:3" three. ":" gives two empty parts and fails in toInt instead.
    if (parts.size() != 2)
        return std::nullopt;
    bool surahOk = false;
    bool idOk = false;
    const int surah = parts[0].toInt(&surahOk, 10);
    const int id = parts[1].toInt(&idOk, 10);
    // Only the surah has a range; the id may be any int, even a negative one, so "114:-3" is
    // valid.
    if (!surahOk || !idOk || surah < 1 || surah > 114)
        return std::nullopt;
    return Key{id, surah};
}

QSet<QString> TadabburFavorites::decode(const Json& section)
{
    QSet<QString> keys;
    if (!section.is_object())
        return keys;
    const auto found = section.find(kKey);
    if (found == section.end() || !found->is_array())
        return keys;
    for (const Json& element : *found) {
        if (!element.is_string())
            continue;
        const QString key = QString::fromStdString(element.get<std::string>());
        // Invalid keys are skipped without an error. As toggle writes back what decode returned,
        // its next save also removes them from the stored array.
        if (parse(key))
            keys.insert(key);
    }
    return keys;
}

Json TadabburFavorites::encode(const QSet<QString>& keys, Json section)
{
    // Other members of an object survive, since only kKey is replaced below; a section of another
    // type is replaced by a new object.
    if (!section.is_object())
        section = Json::object();
    Json list = Json::array();
    for (const QString& key : tadabburSortedKeys(keys))
        list.push_back(key.toStdString());
    section[kKey] = std::move(list);
    return section;
}

QCoro::Task<> TadabburFavorites::attach(ProfileToolData& profiles)
{
    // Without this, a second attach would leave the earlier profiles' signals calling onProfiles.
    if (m_profiles)
        disconnect(m_profiles, nullptr, this, nullptr);
    m_profiles = &profiles;
    connect(&profiles, &Observable::changed, this, &TadabburFavorites::onProfiles);
    // These two values are what onProfiles compares against, so they are taken before the read
    // starts.
    m_profileId = profiles.activeId();
    m_revision = profiles.dataRevision();
    co_await reload();
}

QCoro::Task<> TadabburFavorites::reload()
{
    QPointer<ProfileToolData> profiles = m_profiles;
    const std::optional<QString> profileId = m_profileId;
    QPointer<TadabburFavorites> self(this);
    // The job may wait in the queue, so it works on copies: it reads the profile that was active
    // when the read was asked for.
    std::function<QCoro::Task<QSet<QString>>()> read = [profiles, profileId]() -> QCoro::Task<QSet<QString>> {
        if (!profiles || !profileId)
            co_return QSet<QString>();
        const Json section = co_await profiles->readToolData(*profileId, kSection);
        co_return decode(section);
    };
    QSet<QString> keys;
    QString failure;
    try {
        keys = co_await m_chain.run<QSet<QString>>(std::move(read));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        logLine(QStringLiteral("[tadabbur] favourites unreadable: ") + failure);
        co_return;
    }
    // The profile changed during the read. These keys belong to the former one, and onProfiles has
    // already asked for a new read.
    if (m_profileId != profileId)
        co_return;
    m_keys = std::move(keys);
    notifyChanged();
}

void TadabburFavorites::onProfiles()
{
    if (!m_profiles)
        return;
    const std::optional<QString> profileId = m_profiles->activeId();
    const int revision = m_profiles->dataRevision();
    if (profileId == m_profileId && revision == m_revision)
        return;
    m_profileId = profileId;
    m_revision = revision;
    // Cleared before the read, so the former profile's hearts are not shown while it runs.
    m_keys.clear();
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[tadabbur] favourites"));
}

QCoro::Task<> TadabburFavorites::toggle(TadabburEntry entry)
{
    QPointer<ProfileToolData> profiles = m_profiles;
    const std::optional<QString> profileId = m_profileId;
    if (!profiles || !profileId)
        co_return;
    const QString key = entry.key();
    const QSet<QString> before = m_keys;
    // The direction is fixed now, not when the save runs: two quick toggles of one card queue an
    // add and then a remove.
    const bool add = !before.contains(key);
    QSet<QString> after = before;
    if (add)
        after.insert(key);
    else
        after.remove(key);
    m_keys = after;
    notifyChanged();
    QPointer<TadabburFavorites> self(this);
    std::function<QCoro::Task<>()> save = [profiles, profileId, key, add]() -> QCoro::Task<> {
        // Thrown so that the catch below treats it like any failed save and the change is undone.
        if (!profiles)
            throw std::runtime_error("the profiles are gone");
        // The change is applied to what is stored, not to the set in memory.
        ProfileToolData::Transform update = [key, add](Json section) {
            // The stored set can hold more than memory, which is empty while a read is pending.
            // With "2:1" and "4:4" stored, adding "3:9" then writes all three.
            QSet<QString> stored = decode(section);
            if (add)
                stored.insert(key);
            else
                stored.remove(key);
            return encode(stored, std::move(section));
        };
        co_await profiles->updateToolData(*profileId, kSection, std::move(update));
    };
    QString failure;
    try {
        co_await m_chain.run<void>(std::move(save));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Success needs no more work, as the set was changed before the save; without the object there
    // is nothing to undo.
    if (failure.isEmpty() || !self)
        co_return;
    logLine(QStringLiteral("[tadabbur] favourite not saved: ") + failure);
    // Undone only when nothing changed the set since.
    if (m_profileId == profileId && m_keys == after) {
        m_keys = before;
        notifyChanged();
    }
}

} // namespace zorva
