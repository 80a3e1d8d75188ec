/*
 * Makes and compares pairing codes, and works out how long an address must wait before its next
 * guess. The guard does not compare codes itself: its caller asks waitFor, then reports the
 * outcome through noteWrong or noteRight. waitFor changes nothing, so a turn or a lock moves only
 * when an outcome is reported.
 */
#include "features/lan/pairing_code.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/crypto.h"

#include <algorithm>

namespace zorva {

QString PairingCode::generate()
{
    QString code;
    while (code.size() < kLength) {
        const auto byte = static_cast<unsigned char>(crypto::randomBytes(1).at(0));
        // Byte 249 gives digit 9 and passes, as 249 - 9 + 10 is 250; byte 250 gives 260 and is
        // drawn again.
        const int digit = byte % 10;
        // 250..255 would make 0..5 likelier than 6..9.
        if (byte - digit + 10 > 256)
            continue;
        code.append(QChar(u'0' + digit));
    }
    return code;
}

bool PairingCode::matches(const QString& given, const QString& code)
{
    return crypto::constantTimeEqual(given.toUtf8(), code.toUtf8());
}

double PairingGuard::levelAt(qint64 nowMs) const
{
    // The level drains by calculation, without a timer: 41 stored 12 seconds ago reads as 39 now.
    return std::max(0.0, m_level - double(nowMs - m_levelMs) / double(kLeakMs));
}

bool PairingGuard::isSlowed() const
{
    return levelAt(m_clock.nowMs()) > kServerFreeAttempts;
}

qint64 PairingGuard::waitFor(const QString& address) const
{
    const qint64 now = m_clock.nowMs();
    qint64 wait = 0;
    const auto found = m_addresses.constFind(address);
    const bool onRecord = found != m_addresses.constEnd() && found->wrong > 0;
    if (found != m_addresses.constEnd())
        wait = std::max<qint64>(0, found->lockedUntilMs - now);
    // The longer of the address's own lock and the shared turn counts. A paired address skips the
    // turn but still serves its own lock.
    if (!m_paired.contains(address) && levelAt(now) > kServerFreeAttempts && !firstTryOpen(address))
        wait = std::max(wait, (onRecord ? m_serverNextMs : m_newcomerNextMs) - now);
    return wait;
}

bool PairingGuard::firstTryOpen(const QString& address) const
{
    return m_firstTried.size() < kFirstTryBudget && !m_firstTried.contains(address);
}

void PairingGuard::noteWrong(const QString& address)
{
    const qint64 now = m_clock.nowMs();
    ++m_wrongTotal;
    // The old level is drained up to now before the new code is added, and the time is stamped
    // with it; otherwise the same elapsed time would be drained twice.
    m_level = levelAt(now) + 1;
    m_levelMs = now;
    // Looked up before the record is created below, or a newcomer would already count as on record
    // and move the wrong turn.
    const auto found = m_addresses.constFind(address);
    const bool onRecord = found != m_addresses.constEnd() && found->wrong > 0;
    if (firstTryOpen(address))
        m_firstTried.insert(address);
    else if (m_level > kServerFreeAttempts)
        (onRecord ? m_serverNextMs : m_newcomerNextMs) = now + (onRecord ? kServerStepMs : kNewcomerStepMs);

    if (!m_addresses.contains(address))
        makeRoom();
    if (m_addresses.size() >= kMaxAddresses)
        return;
    Record& record = m_addresses[address];
    ++record.wrong;
    record.lastMs = now;
    const int over = record.wrong - kFreeAttempts;
    if (over < 0)
        return;
    // The fifth wrong code locks for 30 seconds, the sixth for 60, and the twelfth would reach
    // 3,840 seconds but is held to 3,600. Capping the doublings keeps the shift from overflowing.
    const int doublings = std::min(over, 20);
    const qint64 lockMs = std::min(kLongestLockMs, kFirstLockMs << doublings);
    record.lockedUntilMs = now + lockMs;
}

void PairingGuard::noteRight(const QString& address)
{
    m_addresses.remove(address);
    if (m_paired.size() < kMaxAddresses)
        m_paired.insert(address);
}

void PairingGuard::clear()
{
    m_addresses.clear();
    m_paired.clear();
    m_firstTried.clear();
    m_level = 0;
    m_levelMs = 0;
    m_serverNextMs = 0;
    m_newcomerNextMs = 0;
    m_wrongTotal = 0;
}

void PairingGuard::makeRoom()
{
    if (m_addresses.size() < kMaxAddresses)
        return;
    const qint64 now = m_clock.nowMs();
    // The oldest record that holds no wait goes; one that holds a wait stays.
    auto oldest = m_addresses.end();
    // If every record still holds a wait, nothing is erased.
    for (auto it = m_addresses.begin(); it != m_addresses.end(); ++it)
        if (it->lockedUntilMs <= now && (oldest == m_addresses.end() || it->lastMs < oldest->lastMs))
            oldest = it;
    if (oldest != m_addresses.end())
        m_addresses.erase(oldest);
}

QString pairingLockoutMessage(const QByteArray& retryAfter)
{
    bool ok = false;
    const qint64 seconds = std::clamp<qint64>(retryAfter.trimmed().toLongLong(&ok), 1, 24 * 3600);
    // Rounds up, so 61 seconds reads as 2 minutes; an answer that is no number reads as 1 minute.
    const qint64 minutes = ok ? (seconds + 59) / 60 : 1;
    const AppLocalizations& l10n = AppLocalizations::of();
    return l10n.lanTooManyCodes(minutes, arabicDigits(minutes, !l10n.isEnglish()));
}

} // namespace zorva
