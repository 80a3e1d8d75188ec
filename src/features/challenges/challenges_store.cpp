#include "features/challenges/challenges_store.h"

#include "profiles/profile_tool_data.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "utils/serial_queue.h"

#include <QPointer>

#include <memory>

namespace zorva {

namespace {

// Every challenges store's reads and writes of the section take their turn here.
SerialQueue& challengesWritingChain()
{
    static SerialQueue chain;
    return chain;
}

} // namespace

ChallengesStore::ChallengesStore(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_female(std::move(female))
{
    connect(&m_profiles, &Observable::changed, this, &ChallengesStore::onProfiles);
    m_profileId = m_profiles.activeId();
    m_revision = m_profiles.dataRevision();
    fireAndForget(reload(), QStringLiteral("[challenges] load"));
}

ChallengesStore::~ChallengesStore() { m_disposed = true; }

void ChallengesStore::dispose()
{
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

std::vector<Challenge> ChallengesStore::challenges() const
{
    std::vector<Challenge> out;
    const bool female = m_female && m_female();
    for (const Challenge& c : Challenge::builtIns()) {
        if (m_record.hidden.contains(c.id))
            continue;
        if (c.kind == ChallengeKind::mosque && female)
            continue;
        out.push_back(c);
    }
    out.insert(out.end(), m_record.customs.begin(), m_record.customs.end());
    return out;
}

bool ChallengesStore::hasHidden() const
{
    for (const Challenge& c : Challenge::builtIns())
        if (m_record.hidden.contains(c.id))
            return true;
    return false;
}

void ChallengesStore::onProfiles()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    if (id == m_profileId && revision == m_revision)
        return;
    m_profileId = id;
    m_revision = revision;
    m_record = ChallengesRecord();
    ++m_version;
    m_loaded = false;
    m_failed = false;
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[challenges] load"));
}

QCoro::Task<> ChallengesStore::reload()
{
    QPointer<ChallengesStore> self(this);
    const std::optional<QString> id = m_profileId;
    if (m_failed) {
        m_failed = false;
        notifyChanged();
    }
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<ChallengesRecord>()> read = [&profiles, id]() -> QCoro::Task<ChallengesRecord> {
        if (!id)
            co_return ChallengesRecord();
        const Json section = co_await profiles.readToolData(*id, kSection);
        co_return ChallengesRecord::fromJson(section);
    };
    std::optional<ChallengesRecord> result;
    std::exception_ptr failure;
    try {
        result = co_await challengesWritingChain().run<ChallengesRecord>(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("[challenges] load failed: ") + errorText(failure));
    if (!self || m_disposed || m_profileId != id)
        co_return;
    if (failure) {
        m_failed = true;
    } else {
        m_record = std::move(*result);
        ++m_version;
        m_loaded = true;
    }
    notifyChanged();
}

QCoro::Task<> ChallengesStore::apply(Change change)
{
    if (!m_profileId || !m_loaded)
        co_return;
    QPointer<ChallengesStore> self(this);
    const QString id = *m_profileId;
    const ChallengesRecord before = m_record;
    m_record = change(before);
    const quint64 made = ++m_version;
    notifyChanged();
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<>()> write = [&profiles, id, change]() -> QCoro::Task<> {
        ProfileToolData::Transform transform = [change](Json stored) {
            return change(ChallengesRecord::fromJson(stored)).toJson();
        };
        co_await profiles.updateToolData(id, kSection, std::move(transform));
    };
    std::exception_ptr failure;
    try {
        co_await challengesWritingChain().run<void>(std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && !m_disposed && m_profileId == id && m_version == made) {
        m_record = before;
        ++m_version;
        notifyChanged();
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ChallengeCheckIn> ChallengesStore::toggle(Challenge challenge, int part)
{
    const QDateTime now = m_clock.now();
    const QString id = challenge.id;
    const int count = challenge.partCount();
    // The change runs on the held record and again on the stored one; the stored one's check-in is the answer.
    auto checkIn = std::make_shared<ChallengeCheckIn>(m_record.toggled(id, part, count, now).first);
    Change mutate = [checkIn, id, part, count, now](const ChallengesRecord& r) {
        auto [result, next] = r.toggled(id, part, count, now);
        *checkIn = result;
        return next;
    };
    co_await apply(std::move(mutate));
    co_return *checkIn;
}

QCoro::Task<> ChallengesStore::addCustom(QString title, QStringList parts)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return;
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    if (kept.size() < 2)
        kept.clear();
    qint64 micros = m_clock.now().toMSecsSinceEpoch() * 1000;
    if (micros <= m_lastId)
        micros = m_lastId + 1;
    m_lastId = micros;
    const Challenge challenge{u"c_"_qs + QString::number(micros), ChallengeKind::custom, false, trimmed, kept};
    Change mutate = [challenge](const ChallengesRecord& r) { return r.withCustom(challenge); };
    co_await apply(std::move(mutate));
}

QCoro::Task<> ChallengesStore::remove(Challenge challenge)
{
    const QString id = challenge.id;
    Change mutate = challenge.builtIn ? Change([id](const ChallengesRecord& r) { return r.withHidden(id); })
                                      : Change([id](const ChallengesRecord& r) { return r.withoutCustom(id); });
    co_await apply(std::move(mutate));
}

QCoro::Task<> ChallengesStore::restoreHidden()
{
    Change mutate = [](const ChallengesRecord& r) { return r.withNoneHidden(); };
    co_await apply(std::move(mutate));
}

} // namespace zorva
