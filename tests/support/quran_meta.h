#pragma once

#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// npm quran-meta's Hafs tables, which the application never reads: an
// independent reference for our own Quran tables, read through node.
namespace test {

struct QuranMetaRun {
    QByteArray output; // what the script printed
    QString error;     // empty when it ran
};

// Runs `body` as a node module in which `m` is quran-meta's Hafs module.
inline QuranMetaRun runQuranMeta(const QByteArray& body)
{
    const QString package = QDir(buildDir()).filePath(QStringLiteral("npm/node_modules/quran-meta/dist/hafs.js"));
    if (!QFileInfo::exists(package))
        return {{}, QStringLiteral("run scripts/setup-npm.sh: ") + package};
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        return {{}, QStringLiteral("node is needed for this check")};
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("quran_meta.mjs"));
    QFile file(script);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return {{}, QStringLiteral("cannot write the script")};
    file.write("import { pathToFileURL } from 'node:url';\n"
               "const m = await import(pathToFileURL(process.argv[2]).href);\n");
    file.write(body);
    file.close();
    QProcess process;
    process.start(node, {script, package});
    if (!process.waitForFinished(60000))
        return {{}, QStringLiteral("node did not finish")};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {{}, QString::fromUtf8(process.readAllStandardError())};
    return {process.readAllStandardOutput(), {}};
}

} // namespace test
