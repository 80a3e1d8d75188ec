#include "features/lan/pairing_code.h"

#include "utils/clock.h"
#include "utils/crypto.h"

#include <algorithm>

namespace zorva {

QString PairingCode::generate()
{
    QString code;
    while (code.size() < kLength) {
        const auto byte = static_cast<unsigned char>(crypto::randomBytes(1).at(0));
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

qint64 PairingGuard::waitFor(const QString& address) const
{
    const auto found = m_addresses.constFind(address);
    if (found == m_addresses.constEnd())
        return 0;
    return std::max<qint64>(0, found->lockedUntilMs - m_clock.nowMs());
}

void PairingGuard::noteWrong(const QString& address)
{
    Record& record = m_addresses[address];
    ++record.wrong;
    const int over = record.wrong - kFreeAttempts;
    if (over <= 0)
        return;
    const int doublings = std::min(over - 1, 20);
    const qint64 lockMs = std::min(kLongestLockMs, kFirstLockMs << doublings);
    record.lockedUntilMs = m_clock.nowMs() + lockMs;
}

} // namespace zorva
