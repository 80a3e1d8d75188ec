// Renders the application's icon, the logo's emblem on a clear ground, as PNG files
// at the icon theme's paths: <folder>/<size>x<size>/apps/zorva-duvirirar.png for
// each size given.

#include "widgets/logo_lockup.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

// Sizes are handled in argument order, so a bad size or a failed write ends the run but leaves the
// icons already written for earlier sizes.
int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    // Qt has already removed the options it recognises, such as -platform, so the positions below
    // count the tool's own arguments.
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: app_icon <folder> <size>...\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        bool number = false;
        const int size = arguments.at(i).toInt(&number);
        if (!number || size < 1 || size > 1024) {
            std::fprintf(stderr, "app_icon: not a size: %s\n", qPrintable(arguments.at(i)));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so the clear ground must be filled in before
        // painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        zorva::LogoLockup::paintEmblem(painter, QRectF(0, 0, size, size), false);
        painter.end();
        // Both markers take the same value: 48 gives 48x48/apps.
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        QSaveFile file(folder.filePath(apps + QStringLiteral("/zorva-duvirirar.png")));
        // The folder must exist before open, which creates a temporary file there; commit then
        // replaces an existing icon only once the whole PNG is written.
        if (!folder.mkpath(apps) || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "app_icon: %s could not be written\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
