#pragma once
// The start-up steps that failed, in the order they failed. Only ever appended to.

#include <QList>
#include <QString>

namespace zorva {

struct StartupFailure {
    QString step;
    QString error;
    bool operator==(const StartupFailure&) const = default;
};

class StartupReport {
public:
    static StartupReport& instance();

    void record(const QString& step, const QString& error) { m_failures.append({step, error}); }
    QList<StartupFailure> failures() const { return m_failures; }
    bool isHealthy() const { return m_failures.isEmpty(); }

private:
    QList<StartupFailure> m_failures;
};

} // namespace zorva
