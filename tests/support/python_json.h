#pragma once
// Expected JSON texts written by Python rather than by our serializer: each
// expression is a Python literal (True, None, 1.0 ...) evaluated by python3 and
// printed with json.dumps(value, separators=(',', ':'), ensure_ascii=False), the
// compact form the sync documents are compared in. `t(x)` inside an expression
// is that same compact text, for JSON held as a string value; `ms(zone, y, m, d,
// h, mi)` the milliseconds since the epoch of a wall-clock time in an IANA zone.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace zorva::test {

// One compact JSON text per expression, in order. Throws when python3 is
// missing or an expression does not evaluate.
inline QStringList pythonCompactJson(const QStringList& expressions)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        throw std::runtime_error("python3 is needed for the reference JSON texts");
    static const QString script = QStringLiteral(
        "import sys, json\n"
        "from datetime import datetime\n"
        "from zoneinfo import ZoneInfo\n"
        "def ms(zone, *parts):\n"
        "    return int(datetime(*parts, tzinfo=ZoneInfo(zone)).timestamp() * 1000)\n"
        "def t(x):\n"
        "    return json.dumps(x, separators=(',', ':'), ensure_ascii=False)\n"
        "for line in sys.stdin.read().split('\\x1e'):\n"
        "    if line.strip():\n"
        "        print(t(eval(line)))\n");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    process.setProcessEnvironment(environment);
    process.start(python, {QStringLiteral("-c"), script});
    process.write(expressions.join(QChar(0x1e)).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error("python3 refused an expression: " + process.readAllStandardError().toStdString());
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != expressions.size())
        throw std::runtime_error("python3 printed a different number of texts");
    return lines;
}

} // namespace zorva::test
