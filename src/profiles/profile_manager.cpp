#include "profiles/profile_manager.h"

#include "profiles/profile_json_texts.h"
#include "profiles/profile_store.h"
#include "utils/clock.h"

namespace zorva {

namespace {

const std::string kSections = "_sections";

// The valid stamps of a data file: only integer entries count.
Json validStamps(const Json& data)
{
    Json stamps = Json::object();
    auto found = data.find(kSections);
    if (found == data.end() || !found->is_object())
        return stamps;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (it->is_number_integer())
            stamps[it.key()] = *it;
    }
    return stamps;
}

std::optional<qint64> stampOf(const Json& stamps, const std::string& section)
{
    auto it = stamps.find(section);
    if (it == stamps.end())
        return std::nullopt;
    return it->get<qint64>();
}

void setStamp(Json& data, const std::string& section, qint64 time)
{
    Json stamps = validStamps(data);
    stamps[section] = time;
    data[kSections] = std::move(stamps);
}

Json sectionOf(const Json& data, const std::string& section)
{
    auto it = data.find(section);
    return it != data.end() && it->is_object() ? *it : Json::object();
}

} // namespace

ProfileManager::ProfileManager(Clock& clock, QObject* parent) : Observable(parent), m_clock(clock)
{
    qRegisterMetaType<SectionWriteEvent>();
    qRegisterMetaType<ProfileDataLoss>();
}

ProfileManager::~ProfileManager() = default;

ProfileManager& ProfileManager::instance()
{
    static ProfileManager manager(Clock::system());
    return manager;
}

ProfileStore& ProfileManager::store() const
{
    if (!m_store)
        throw ProfileStateError();
    return *m_store;
}

int ProfileManager::indexOf(const QString& id) const
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles[i].id == id)
            return i;
    }
    return -1;
}

std::optional<ProfileModel> ProfileManager::activeProfile() const
{
    const int index = m_activeId ? indexOf(*m_activeId) : -1;
    if (index < 0)
        return std::nullopt;
    return m_profiles[index];
}

QString ProfileManager::assetDirFor(const QString& profileId) const
{
    return store().assetDir(profileId);
}

QCoro::Task<> ProfileManager::writeIndex()
{
    return store().writeIndex(m_profiles, m_activeId);
}

QCoro::Task<> ProfileManager::load(ProfileStore* given)
{
    ProfileStore& chosen = given ? *given : ProfileStore::open();
    chosen.setLossListener([this](const ProfileDataLoss& loss) { recordLoss(loss); });
    // Nothing has written the profiles yet in this process.
    co_await chosen.removeLeftovers();
    // A failed read ends here: nothing is replaced by a new first profile.
    const ProfileIndex index = co_await chosen.readIndex();
    m_store = &chosen;
    m_profiles = index.profiles;
    m_activeId = index.activeId;
    if (m_profiles.isEmpty()) {
        ProfileModel first{chosen.newProfileId(), kFirstProfileName, ProfileRole::Student, ProfileGender::Male,
                           m_clock.now().toLocalTime()};
        m_profiles.append(first);
        m_activeId = first.id;
        co_await writeIndex();
    }
    notifyChanged();
}

QCoro::Task<ProfileModel> ProfileManager::createProfile(QString name, ProfileRole role, ProfileGender gender)
{
    ProfileModel profile{store().newProfileId(), name, role, gender, m_clock.now().toLocalTime()};
    m_profiles.append(profile);
    co_await writeIndex();
    notifyChanged();
    co_return profile;
}

QCoro::Task<> ProfileManager::renameProfile(QString id, QString name)
{
    const QString trimmed = name.trimmed();
    const int index = indexOf(id);
    if (!m_store || index < 0 || trimmed.isEmpty())
        co_return;
    m_profiles[index] = m_profiles[index].copyWith(trimmed);
    co_await writeIndex();
    notifyChanged();
}

QCoro::Task<> ProfileManager::setGender(QString id, ProfileGender gender)
{
    const int index = indexOf(id);
    if (!m_store || index < 0 || m_profiles[index].gender == gender)
        co_return;
    m_profiles[index] = m_profiles[index].copyWith(std::nullopt, gender);
    co_await writeIndex();
    notifyChanged();
}

QCoro::Task<> ProfileManager::switchActiveProfile(QString id)
{
    if (!m_store || m_activeId == id || indexOf(id) < 0)
        co_return;
    m_activeId = id;
    co_await writeIndex();
    notifyChanged();
}

std::function<QCoro::Task<>()> ProfileManager::filesDeletion(QString profileId)
{
    return [this, profileId]() -> QCoro::Task<> { co_await store().deleteProfileFiles(profileId); };
}

QCoro::Task<bool> ProfileManager::deleteProfile(QString id)
{
    const int index = indexOf(id);
    if (!m_store || m_profiles.size() < 2 || index < 0)
        co_return false;
    m_profiles.removeAt(index);
    co_await m_writeChain.run<void>(filesDeletion(id));
    if (m_activeId == id)
        m_activeId = m_profiles.first().id;
    co_await writeIndex();
    // Once more, so that the backup lists the profiles as they are now: a backup
    // restored after damage to the index must not bring the deleted profile
    // back, with no data, and make it active again.
    co_await writeIndex();
    notifyChanged();
    co_return true;
}

void ProfileManager::recordLoss(const ProfileDataLoss& loss)
{
    m_losses.append(loss);
    emit dataLost(loss);
}

std::function<QCoro::Task<>()> ProfileManager::textSetAside(QString profileId, QString section, QString key,
                                                            bool holdsTexts, QString replacement)
{
    return [this, profileId, section, key, holdsTexts, replacement]() -> QCoro::Task<> {
        Json data = co_await store().readData(profileId);
        const std::string name = toStd(section);
        auto found = data.find(name);
        if (found == data.end() || !found->is_object())
            co_return;
        auto field = found->find(toStd(key));
        if (field == found->end() || !refusedJsonText(*field, holdsTexts))
            co_return;
        const QByteArray text = QByteArray::fromStdString(field->get<std::string>());
        // Kept first: the section gives the text up only once a copy of it is on disk.
        QCoro::Task<QString> keeping = store().setAsideText(profileId, section, key, text);
        co_await std::move(keeping);
        *field = toStd(replacement);
        setStamp(data, name, m_clock.nowMs());
        co_await store().writeData(profileId, data);
        emit sectionWrites(SectionWriteEvent{false, profileId, section});
    };
}

QCoro::Task<> ProfileManager::setAsideJsonText(QString profileId, QString section, QString key, bool holdsTexts,
                                               QString replacement)
{
    store();
    co_await m_writeChain.run<void>(textSetAside(profileId, section, key, holdsTexts, replacement));
}

} // namespace zorva
