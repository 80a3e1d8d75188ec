#pragma once
// Reading a helper program's output line by line while the test's own servers
// keep answering it.

#include <QByteArray>
#include <QProcess>
#include <QTest>

namespace zorva::test {

// The next line the program prints, read while the loop runs; a note in its place
// when none comes within a minute or the program ends first.
inline QByteArray nextLineOf(QProcess& program)
{
    if (!QTest::qWaitFor([&] { return program.canReadLine() || program.state() == QProcess::NotRunning; }, 60000))
        return "(no line within a minute)";
    return program.canReadLine() ? program.readLine().trimmed() : QByteArray("(ended without a line)");
}

} // namespace zorva::test
