#pragma once
// Puts the process in another time zone for as long as it lives, and back after.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace zorva::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_zone(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_zone;
};

} // namespace zorva::test
