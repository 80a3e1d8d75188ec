#pragma once
// One entry of the home screen's feature registry.

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace zorva {

// Opens a feature from the screen that shows its tile; the task ends when the
// feature's screen is closed again.
using FeatureOpener = std::function<QCoro::Task<void>(QWidget* context)>;

struct AppFeature {
    QString id;
    // Exactly one of the two is set: a picture under "assets/icons/features/", or a
    // rounded Material icon name.
    QString iconAsset;
    QString icon;
    QString title;
    QString subtitle;
    QString openLabel;
    FeatureOpener open;
};

} // namespace zorva
