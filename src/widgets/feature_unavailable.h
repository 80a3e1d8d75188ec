#pragma once
// The notice for a feature whose screens this version does not have.

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

// Tells the user, in the interface language, that the feature titled `title` is
// not available in this version; ends when the notice is closed.
QCoro::Task<void> showFeatureUnavailable(QWidget* context, QString title);

} // namespace zorva
