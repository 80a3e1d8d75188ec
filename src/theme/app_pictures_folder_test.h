#pragma once
// Points the picture loader at another assets folder for a test.

#include "theme/app_pictures.h"

namespace zorva {

struct AppPicturesTestAccess {
    // Forgets every picture kept; an empty folder returns to the packaged one.
    static void setAssetsDir(const QString& dir)
    {
        AppPictures::assetsDirOverride() = dir;
        AppPictures::kept().clear();
    }
};

} // namespace zorva
