#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// Folders of the checkout and the build tree, as CTest hands them to every test
// binary. They come from the environment, not from compile flags, so that test
// objects are the same in any clone and the compiler cache serves them all.
namespace test {

inline QString requiredFolder(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty()) {
        std::fprintf(stderr, "%s is not set (CTest sets it; run the tests through ctest)\n", variable);
        std::abort();
    }
    return value;
}

// The project's source root.
inline QString sourceDir() { return requiredFolder("ZORVA_TEST_SOURCE_DIR"); }
// The top of the build tree.
inline QString buildDir() { return requiredFolder("ZORVA_TEST_BUILD_DIR"); }
// Where a screen test leaves a picture for a person to look at: <build>/screenshots/<name>.
inline QString screenshotPath(const QString& name)
{
    const QString folder = buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}
// The folder for a test's set of pictures: the one ZORVA_SHOTS names, else
// <build>/screenshots/<name>. The pictures are drawn and saved on every run.
inline QString shotsFolder(const QString& name)
{
    const QString named = qEnvironmentVariable("ZORVA_SHOTS");
    const QString folder = named.isEmpty() ? screenshotPath(name) : named;
    QDir().mkpath(folder);
    return folder;
}

} // namespace test
