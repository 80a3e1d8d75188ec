#pragma once
// The pictures packaged with the application, found by their asset path
// ("assets/images/sky/fajr.webp"). A file in the assets folder wins; for the
// pictures the application does not ship yet, a stand-in is drawn here at the
// picture's own size. An unknown path gives a null image, which every caller
// replaces with its plain fill.

#include <QImage>
#include <QSize>
#include <QString>

namespace zorva {

class AppPictures {
public:
    // The packaged picture, decoded once and kept for the life of the process.
    static QImage picture(const QString& assetPath);
    // The picture at the least size that still covers `box` (never larger than its
    // own), decoded for the caller and not kept: for large pictures a screen shows
    // at a fraction of their size. A picture already kept is scaled from there.
    static QImage covering(const QString& assetPath, const QSize& box);
    // True when `assetPath` is answered by a drawn stand-in rather than a file.
    static bool isStandIn(const QString& assetPath);
    // The folder holding the packaged asset files (the "assets" folder of the source tree).
    static QString assetsDir();
    // The file of a packaged asset ("assets/legal/terms.json"); empty for a path
    // that is not one.
    static QString assetFile(const QString& assetPath);
    // Points the loader at another assets folder and forgets every picture it
    // kept; an empty folder returns to the packaged one. For tests.
    static void setAssetsDirForTesting(const QString& dir);
};

} // namespace zorva
