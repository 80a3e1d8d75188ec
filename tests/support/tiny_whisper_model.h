#pragma once
// The tiny random-weight speech model that tools/tiny_whisper_model.py writes, made
// once per test process into a folder of its own. The engine loads and runs it like a
// real model; its text means nothing.

#include "support/test_paths.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zorva::test {

// The model's path, or empty when the script failed (the caller's assertion says so).
inline QString tinyWhisperModel()
{
    static QTemporaryDir folder;
    static const QString made = [] {
        const QString out = folder.filePath(QStringLiteral("tiny-whisper.bin"));
        QProcess python;
        python.setProcessChannelMode(QProcess::ForwardedChannels);
        python.start(QStringLiteral("python3"),
                     {::test::sourceDir() + QStringLiteral("/tools/tiny_whisper_model.py"), out});
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return QString();
        return out;
    }();
    return made;
}

} // namespace zorva::test
