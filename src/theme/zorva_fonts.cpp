/*
 * Loads the packaged TTF files into Qt's font database and maps family names that have no file of
 * their own to faces that do. It needs a running QGuiApplication, and its record of folders and
 * families lasts for the whole process.
 */
#include "theme/zorva_fonts.h"
#include "utils/build_info.h"

#include "base/log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QSet>

namespace zorva {

namespace {
// Whole-font packages: one file per weight covering Arabic and Latin together.
const char* const kFontPackages[] = {"zain", "almarai", "reem-kufi", "cairo"};
} // namespace

QString ZorvaFonts::defaultNpmDir()
{
    return QString::fromUtf8(buildinfo::npmDir());
}

// A fixed list of names, not a result of registration: Amiri and the Thmanyah pair appear though
// no file is loaded for them here.
QStringList ZorvaFonts::packagedFamilies()
{
    return {QStringLiteral("Zain"),        QStringLiteral("Almarai"),
            QStringLiteral("Reem Kufi"),   QStringLiteral("Cairo"),
            QStringLiteral("Amiri"),       QString::fromLatin1(kThmanyahDisplay),
            QString::fromLatin1(kThmanyahText)};
}

QStringList ZorvaFonts::registerPackaged(const QString& npmDir)
{
    static QSet<QString> registeredDirs;
    static QStringList families;
    // A repeated folder yields the families gathered from every folder so far, not just its own.
    if (registeredDirs.contains(npmDir))
        return families;
    // Noted before loading, so a folder without fonts is searched and logged only once.
    registeredDirs.insert(npmDir);

    int files = 0;
    const QString ownDigits = QString::fromUtf8(buildinfo::packagedAssetsDir()) + QStringLiteral("/fonts/interface/");
    for (const char* package : kFontPackages) {
        const QString folder = npmDir + QStringLiteral("/node_modules/@expo-google-fonts/") + QLatin1String(package);
        QDirIterator it(folder, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString file = it.next();
            // Set-up's copy of a font whose Arabic-Indic digits would otherwise look Western.
            const QString copy = ownDigits + QLatin1String(package) + QLatin1Char('/') + it.fileName();
            if (QFileInfo::exists(copy))
                file = copy;
            const int id = QFontDatabase::addApplicationFont(file);
            // A file Qt cannot load gives -1 and is skipped; the others still register.
            if (id < 0)
                continue;
            ++files;
            // Several weight files report the same family, which is listed once.
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                if (!families.contains(family))
                    families.append(family);
        }
    }
    if (files == 0)
        logLine(QStringLiteral("fonts: no packaged font files under ") + npmDir);
    // Substitutions apply only when the requested family is not found, so an installed Thmanyah
    // would still be used.
    for (const char* name : {kThmanyahDisplay, kThmanyahText})
        QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(kThmanyahStandIn));
    QFont::insertSubstitution(QString::fromLatin1(kTajawal), QString::fromLatin1(kTajawalStandIn));
    // Unmapped, no face answers to the reader's name and its menus and windows
    // would be set in whatever the system offers instead.
    QFont::insertSubstitution(QString::fromLatin1(kReaderInterfaceFamily), QString::fromLatin1(kReaderInterfaceFace));
    return families;
}

} // namespace zorva
