#pragma once
// The six-digit code a publishing session or a live classroom shows on the
// teacher's screen, and the guard that keeps peers from walking through the
// million codes: the check costs the same whatever the guess, an address that
// keeps guessing wrong is made to wait, longer each time, and once wrong codes
// pile up across the whole server every address that has not yet given the
// right code takes its turn. An address's first code is checked at once, for
// as many addresses as a session's budget allows, so a student typing the code
// on a new computer gets in while a guesser runs. Past that, addresses that
// already sent a wrong code share one turn; an address that sent none has a
// turn of its own kind, shared only with other such addresses and used up only
// by a wrong code. A guesser with more fresh addresses than the budget uses it
// up, and new students then wait for the newcomers' turn again.

#include <QByteArray>
#include <QHash>
#include <QSet>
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
    // Wrong codes an address may send; the one after waits.
    static constexpr int kFreeAttempts = 5;
    static constexpr qint64 kFirstLockMs = 30'000;
    static constexpr qint64 kLongestLockMs = 3'600'000;
    // Server-wide: wrong codes count up one each and drain one every kLeakMs;
    // past kServerFreeAttempts, addresses that never gave the right code wait,
    // but for the first code of each of kFirstTryBudget addresses a session:
    // those with a wrong code on record share one check every kServerStepMs,
    // those without share one every kNewcomerStepMs, and only a wrong code uses a
    // turn. In four hours that is at most 41 + 5,000 + 14,400/6 + 14,400/10 + 2
    // = 8,883 wrong codes checked (0.89 % of the codes), however many addresses
    // guess.
    static constexpr int kServerFreeAttempts = 40;
    static constexpr qint64 kLeakMs = 6'000;
    static constexpr qint64 kServerStepMs = 6'000;
    static constexpr qint64 kNewcomerStepMs = 10'000;
    // Addresses whose first code, when wrong, is checked without a turn.
    static constexpr int kFirstTryBudget = 5'000;
    // Addresses remembered; past it, the oldest records that hold no wait are
    // dropped, and the server-wide limit still covers the rest.
    static constexpr int kMaxAddresses = 1024;

    explicit PairingGuard(const Clock& clock) : m_clock(clock) {}

    // Milliseconds the address must still wait; 0 when it may try.
    qint64 waitFor(const QString& address) const;
    // A wrong code: from the last free attempt on, each one locks the address for
    // twice as long as the last lock; past the server's free attempts, every
    // address that never paired waits its turn.
    void noteWrong(const QString& address);
    // A right code forgets the address's failures and lets it past the server-wide wait.
    void noteRight(const QString& address);
    void clear();

    // True from the wrong code that started the server-wide wait until it drained.
    bool isSlowed() const;
    // Wrong codes seen since the last clear.
    qint64 wrongCount() const { return m_wrongTotal; }
    int addressesTracked() const { return int(m_addresses.size()); }

private:
    struct Record {
        int wrong = 0;
        qint64 lockedUntilMs = 0;
        qint64 lastMs = 0;
    };
    double levelAt(qint64 nowMs) const;
    bool firstTryOpen(const QString& address) const;
    void makeRoom();

    const Clock& m_clock;
    QHash<QString, Record> m_addresses;
    QSet<QString> m_paired;
    // Addresses whose first code was wrong, up to kFirstTryBudget.
    QSet<QString> m_firstTried;
    double m_level = 0;
    qint64 m_levelMs = 0;
    qint64 m_serverNextMs = 0;
    qint64 m_newcomerNextMs = 0;
    qint64 m_wrongTotal = 0;
};

// What a peer that got 429 tells its user: that too many codes were tried, and
// when to try again, from the answer's "retry-after" seconds.
QString pairingLockoutMessage(const QByteArray& retryAfter);

} // namespace zorva
