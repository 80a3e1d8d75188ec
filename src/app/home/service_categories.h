#pragma once
// The home screen's service categories: fixed, ordered lists of feature ids under
// a title, an icon and a picture, and their pairing with the features listed now.

#include "app/home/app_feature.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zorva {

struct ServiceCategory {
    QString id;          // also the key of the title (dailyAppCategory) and of the picture
    QString icon;        // rounded Material icon name
    QStringList featureIds;

    QString image() const { return QStringLiteral("assets/images/categories/") + id + QStringLiteral(".jpg"); }
};

// The fifteen categories in home order.
const std::vector<ServiceCategory>& serviceCategories();

struct ResolvedCategory {
    const ServiceCategory* category = nullptr;
    std::vector<AppFeature> features; // never empty
};

// The categories that have at least one of the given features, each with its
// features in the category's order, in home order.
std::vector<ResolvedCategory> resolveCategories(const std::vector<AppFeature>& features);

} // namespace zorva
