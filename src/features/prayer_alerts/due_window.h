#pragma once
// The due test the alert and reminder schedulers share. An item is due when its
// moment passed since the previous check; it is handled at most once, also across
// sleep, clock changes and re-planned days, because handled keys are remembered
// for a while; one found later than the late limit is marked handled and dropped.

#include <QDateTime>
#include <QHash>
#include <QString>

namespace zorva {

class DueWindow {
public:
    enum class Verdict { upcoming, seen, due, late };

    DueWindow(QDateTime start, qint64 lateLimitMs, qint64 memoryMs)
        : m_checkedUntil(std::move(start)), m_lateLimitMs(lateLimitMs), m_memoryMs(memoryMs)
    {
    }

    // Opens a check at `now`: a clock set back is followed (remembered keys keep
    // repeats away) and keys older than the memory are forgotten.
    void begin(const QDateTime& now)
    {
        m_now = now;
        if (now < m_checkedUntil)
            m_checkedUntil = now;
        for (auto it = m_handled.begin(); it != m_handled.end();) {
            if (it.value().msecsTo(now) > m_memoryMs)
                it = m_handled.erase(it);
            else
                ++it;
        }
    }

    Verdict judge(const QString& key, const QDateTime& at)
    {
        if (m_now < at)
            return Verdict::upcoming;
        if (!(m_checkedUntil < at) || m_handled.contains(key))
            return Verdict::seen;
        m_handled.insert(key, at);
        return at.msecsTo(m_now) <= m_lateLimitMs ? Verdict::due : Verdict::late;
    }

    // Closes the check: the next one looks only at moments after this one.
    void end() { m_checkedUntil = m_now; }

private:
    QDateTime m_checkedUntil;
    QDateTime m_now;
    qint64 m_lateLimitMs;
    qint64 m_memoryMs;
    QHash<QString, QDateTime> m_handled;
};

} // namespace zorva
