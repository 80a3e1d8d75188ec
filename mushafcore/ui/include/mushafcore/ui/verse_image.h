#pragma once
// The verse image dialog, for the application's features that share an ayah as a picture.

#include "mushafcore/reader_selection.h"

#include <QString>

#include <vector>

class QWidget;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

// Opens the dialog over the top-level window of `context`; null when it is gone.
zorva::ZorvaDialog* showVerseImageDialog(QWidget* context, const std::vector<VerseShareEntry>& entries,
                                         const QString& note = QString());

} // namespace mushafcore
