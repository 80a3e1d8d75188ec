/*
 * Recognises an application bundle by checking the names of the folders above an executable, and
 * wraps text in shell quotes.
 */
#include "platform/mac_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zorva {

std::optional<QString> MacBundle::containing(const QString& executablePath)
{
    const QFileInfo executable(QDir::cleanPath(executablePath));
    const QFileInfo macOs(executable.path());
    if (macOs.fileName() != QLatin1String("MacOS"))
        return std::nullopt;
    const QFileInfo contents(macOs.path());
    if (contents.fileName() != QLatin1String("Contents"))
        return std::nullopt;
    const QString bundle = contents.path();
    // The comparison is case-sensitive, so a folder named Z.App is not taken for a bundle.
    if (!QFileInfo(bundle).fileName().endsWith(QLatin1String(".app")))
        return std::nullopt;
    return bundle;
}

std::optional<QString> MacBundle::current()
{
    const QString path = QCoreApplication::applicationFilePath();
    // Symbolic links are followed first, so a link outside the bundle still leads into it; the
    // result is empty when the file does not exist.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return containing(resolved.isEmpty() ? path : resolved);
}

QString MacBundle::shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace zorva
