#pragma once
// One tool-data section of the active profile, held in memory for the store that
// owns it. It follows the active profile and the account-data revision, loads the
// section behind a chain of reads and writes, shows a change at once and then
// writes it behind the same chain by applying the change again to the section as
// stored at that moment, so whatever account sync put there meanwhile survives.
// A failed write puts the held record back unless something else changed it
// since, and fails the caller. The owner keeps its own names for what it offers
// and tells its listeners through the notice it hands in.

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_tool_data.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorva {

template <typename Record>
class ProfileSectionStore {
public:
    using Change = std::function<Record(const Record&)>;
    using Decode = std::function<Record(const Json&)>;
    using Encode = std::function<Json(const Record&)>;
    // Reads what a load keeps for a profile, in its turn on the chain.
    using Read = std::function<QCoro::Task<Record>(QString profileId)>;

    struct Options {
        QString section = {};
        // Begins the store's log lines, as "[khatmah]".
        QString logTag = {};
        // Shared by every store that writes the same section; a store of its own kind gets its own.
        std::shared_ptr<SerialQueue> chain = {};
        // Record::fromJson and Record::toJson when left empty; a record whose
        // encoding takes more than itself is given its encoding at each write.
        Decode decode = {};
        Encode encode = {};
        // Clears what the owner keeps beside the record when the profile changes.
        std::function<void()> reset = {};
        // How the owner loads after the profile changed; the plain load when empty.
        std::function<QCoro::Task<>()> reload = {};
    };

    ProfileSectionStore(QObject& owner, ProfileToolData& profiles, std::function<void()> notify, Options options)
        : m_owner(owner), m_profiles(profiles), m_notify(std::move(notify)), m_options(std::move(options))
    {
        if (!m_options.chain)
            m_options.chain = std::make_shared<SerialQueue>();
        if (!m_options.decode)
            m_options.decode = [](const Json& value) { return Record::fromJson(value); };
        if constexpr (requires(const Record& record) { record.toJson(); }) {
            if (!m_options.encode)
                m_options.encode = [](const Record& record) { return record.toJson(); };
        }
    }
    ProfileSectionStore(const ProfileSectionStore&) = delete;
    ProfileSectionStore& operator=(const ProfileSectionStore&) = delete;

    // Called once the owner is whole: the first load may finish before this returns.
    void start()
    {
        m_following = QObject::connect(&m_profiles, &Observable::changed, &m_owner, [this] { follow(); });
        m_profileId = m_profiles.activeId();
        m_revision = m_profiles.dataRevision();
        fireAndForget(reloadTask(), m_options.logTag + QStringLiteral(" load"));
    }

    // The store follows nothing after this, and no late load or failed write touches it.
    void dispose()
    {
        m_disposed = true;
        QObject::disconnect(m_following);
    }

    const QString& section() const { return m_options.section; }
    const Record& record() const { return m_record; }
    // Bumped at every change of the held record.
    quint64 version() const { return m_version; }
    const std::optional<QString>& profileId() const { return m_profileId; }
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool disposed() const { return m_disposed; }
    // The store still holds the section of this profile.
    bool holds(const std::optional<QString>& profileId) const { return !m_disposed && m_profileId == profileId; }

    // Replaces the held record without a notice or a write, for an owner that
    // writes through write() and tells its listeners itself.
    void hold(Record record)
    {
        m_record = std::move(record);
        ++m_version;
    }

    // A load that failed is being tried again.
    void clearFailure()
    {
        if (!m_loadFailed)
            return;
        m_loadFailed = false;
        m_notify();
    }

    QCoro::Task<> reload() { return load({}, {}); }

    // Loads the active profile's section through `read` (the plain read and decode
    // when empty); `accepted` runs when what was read is kept, before the notice.
    QCoro::Task<> load(Read read, std::function<void()> accepted)
    {
        QPointer<QObject> alive(&m_owner);
        const std::optional<QString> id = m_profileId;
        clearFailure();
        ProfileToolData& profiles = m_profiles;
        const QString section = m_options.section;
        const Decode decode = m_options.decode;
        std::function<QCoro::Task<Record>()> body = [&profiles, id, section, read, decode]() -> QCoro::Task<Record> {
            if (!id)
                co_return Record();
            if (read) {
                Record got = co_await read(*id);
                co_return got;
            }
            const Json stored = co_await profiles.readToolData(*id, section);
            co_return decode(stored);
        };
        const std::shared_ptr<SerialQueue> chain = m_options.chain;
        const QString tag = m_options.logTag;
        std::optional<Record> result;
        std::exception_ptr failure;
        try {
            result = co_await chain->run<Record>(std::move(body));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            logLine(tag + QStringLiteral(" load failed: ") + errorText(failure));
        if (!alive || !holds(id))
            co_return;
        if (failure) {
            m_loadFailed = true;
        } else {
            hold(std::move(*result));
            m_loaded = true;
            if (accepted)
                accepted();
        }
        m_notify();
    }

    // Shows the change at once and writes it; `encode` stands in for the usual one
    // for this write. Nothing happens before the section is loaded.
    QCoro::Task<> apply(Change change, Encode encode = {})
    {
        if (!m_profileId || !m_loaded)
            co_return;
        QPointer<QObject> alive(&m_owner);
        const QString id = *m_profileId;
        const Record before = m_record;
        hold(change(before));
        const quint64 made = m_version;
        m_notify();
        std::exception_ptr failure;
        try {
            co_await write(id, change, std::move(encode));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            co_return;
        if (alive && holds(id) && m_version == made) {
            hold(before);
            m_notify();
        }
        std::rethrow_exception(failure);
    }

    // Applies the change to the section as stored when its turn comes, and fails
    // when the write fails; the held record is the caller's to keep or put back.
    QCoro::Task<> write(QString profileId, Change change, Encode encode = {})
    {
        ProfileToolData& profiles = m_profiles;
        const QString section = m_options.section;
        const Decode decode = m_options.decode;
        if (!encode)
            encode = m_options.encode;
        Q_ASSERT(encode);
        std::function<QCoro::Task<>()> body = [&profiles, profileId, section, change, decode, encode]() -> QCoro::Task<> {
            ProfileToolData::Transform transform = [change, decode, encode](Json stored) {
                return encode(change(decode(stored)));
            };
            co_await profiles.updateToolData(profileId, section, std::move(transform));
        };
        const std::shared_ptr<SerialQueue> chain = m_options.chain;
        co_await chain->run<void>(std::move(body));
    }

private:
    void follow()
    {
        if (m_disposed)
            return;
        const std::optional<QString> id = m_profiles.activeId();
        const int revision = m_profiles.dataRevision();
        if (id == m_profileId && revision == m_revision)
            return;
        m_profileId = id;
        m_revision = revision;
        hold(Record());
        m_loaded = false;
        m_loadFailed = false;
        if (m_options.reset)
            m_options.reset();
        m_notify();
        fireAndForget(reloadTask(), m_options.logTag + QStringLiteral(" load"));
    }

    QCoro::Task<> reloadTask() { return m_options.reload ? m_options.reload() : reload(); }

    QObject& m_owner;
    ProfileToolData& m_profiles;
    std::function<void()> m_notify;
    Options m_options;
    QMetaObject::Connection m_following;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    Record m_record;
    quint64 m_version = 0;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_disposed = false;
};

} // namespace zorva
