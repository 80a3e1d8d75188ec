#pragma once
// Collects the debug lines printed while it lives, so tests can check log lines.

#include <QStringList>

namespace zorva::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The lines that start with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();
};

} // namespace zorva::test
