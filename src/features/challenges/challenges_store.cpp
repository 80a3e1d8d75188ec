/*
 * Every change to the active profile's challenges is written as a function from one record to the
 * next and handed to the section store, which runs it. Lists are read straight from the held
 * record, so they need no waiting. Because a change may run on more than one record, whatever must
 * be the same in each run, such as the time or a new id, is fixed before the change is built.
 */
#include "features/challenges/challenges_store.h"

#include "utils/clock.h"

#include <memory>

namespace zorva {

namespace {

// Every challenges store's reads and writes of the section take their turn here.
std::shared_ptr<SerialQueue> challengesWritingChain()
{
    // Made on first use and kept for the life of the program, so a second store gets this same
    // queue.
    static const auto chain = std::make_shared<SerialQueue>();
    return chain;
}

} // namespace

ChallengesStore::ChallengesStore(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QObject* parent)
    : Observable(parent), m_clock(clock), m_female(std::move(female)),
      m_section(*this, profiles, [this] { notifyChanged(); },
                {.section = kSection, .logTag = QStringLiteral("[challenges]"), .chain = challengesWritingChain()})
{
    m_section.start();
}

void ChallengesStore::dispose()
{
    m_section.dispose();
}

std::vector<Challenge> ChallengesStore::challenges() const
{
    std::vector<Challenge> out;
    // Asked again on each call, so a changed answer shows without a new store; an empty function
    // counts as not female.
    const bool female = m_female && m_female();
    for (const Challenge& c : Challenge::builtIns()) {
        if (record().hidden.contains(c.id))
            continue;
        if (c.kind == ChallengeKind::mosque && female)
            continue;
        out.push_back(c);
    }
    out.insert(out.end(), record().customs.begin(), record().customs.end());
    return out;
}

bool ChallengesStore::hasHidden() const
{
    for (const Challenge& c : Challenge::builtIns())
        if (record().hidden.contains(c.id))
            return true;
    return false;
}

QCoro::Task<ChallengeCheckIn> ChallengesStore::toggle(Challenge challenge, int part)
{
    const QDateTime now = m_clock.now();
    const QString id = challenge.id;
    const int count = challenge.partCount();
    // The change runs on the held record and again on the stored one; the stored one's check-in is the answer.
    auto checkIn = std::make_shared<ChallengeCheckIn>(record().toggled(id, part, count, now).first);
    Change mutate = [checkIn, id, part, count, now](const ChallengesRecord& r) {
        auto [result, next] = r.toggled(id, part, count, now);
        *checkIn = result;
        return next;
    };
    // A failed write throws from here, and then no check-in is returned.
    co_await m_section.apply(std::move(mutate));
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
    // A single part is no list of parts: {"a"} ends empty and the challenge is one action.
    if (kept.size() < 2)
        kept.clear();
    // Ids must differ even for two adds in the same millisecond: at 5 ms the first gets 5000 and
    // the second 5001. A clock set back still gives rising ids within this store.
    qint64 micros = m_clock.now().toMSecsSinceEpoch() * 1000;
    if (micros <= m_lastId)
        micros = m_lastId + 1;
    m_lastId = micros;
    const Challenge challenge{u"c_"_qs + QString::number(micros), ChallengeKind::custom, false, trimmed, kept};
    Change mutate = [challenge](const ChallengesRecord& r) { return r.withCustom(challenge); };
    co_await m_section.apply(std::move(mutate));
}

QCoro::Task<> ChallengesStore::remove(Challenge challenge)
{
    const QString id = challenge.id;
    // A built-in is only hidden, so restoreHidden() can bring it back; an own challenge leaves the
    // record together with its progress.
    Change mutate = challenge.builtIn ? Change([id](const ChallengesRecord& r) { return r.withHidden(id); })
                                      : Change([id](const ChallengesRecord& r) { return r.withoutCustom(id); });
    co_await m_section.apply(std::move(mutate));
}

QCoro::Task<> ChallengesStore::restoreHidden()
{
    Change mutate = [](const ChallengesRecord& r) { return r.withNoneHidden(); };
    co_await m_section.apply(std::move(mutate));
}

} // namespace zorva
