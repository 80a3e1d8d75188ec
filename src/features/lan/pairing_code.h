#pragma once
// The six-digit code a publishing session or a live classroom shows on the
// teacher's screen, and the guard that keeps a peer from walking through the
// million codes: the check costs the same whatever the guess, and an address
// that keeps guessing wrong is made to wait, longer each time.

#include <QHash>
#include <QString>

namespace zorva {

class Clock;

class PairingCode {
public:
    static constexpr int kLength = 6;
    // Six digits from the secure random source, each unbiased.
    static QString generate();
    // Exact text equality in time that does not depend on where the texts differ.
    static bool matches(const QString& given, const QString& code);
};

class PairingGuard {
public:
    // Wrong codes an address may send before its first wait.
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstLockMs = 30'000;
    static constexpr qint64 kLongestLockMs = 3'600'000;

    explicit PairingGuard(const Clock& clock) : m_clock(clock) {}

    // Milliseconds the address must still wait; 0 when it may try.
    qint64 waitFor(const QString& address) const;
    // A wrong code: past the free attempts, each one locks the address for twice
    // as long as the last lock.
    void noteWrong(const QString& address);
    // A right code forgets the address's failures.
    void noteRight(const QString& address) { m_addresses.remove(address); }
    void clear() { m_addresses.clear(); }

private:
    struct Record {
        int wrong = 0;
        qint64 lockedUntilMs = 0;
    };
    const Clock& m_clock;
    QHash<QString, Record> m_addresses;
};

} // namespace zorva
