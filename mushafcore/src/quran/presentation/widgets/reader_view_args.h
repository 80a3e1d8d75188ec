#pragma once
// What the reader screen hands every page view it builds.

#include <QColor>
#include <QString>

#include <functional>

namespace mushafcore {

class QuranCtrl;

struct ReaderViewArgs {
    QuranCtrl* ctrl = nullptr;
    bool isDark = false;
    QString languageCode = QStringLiteral("ar");
    // Told the 0-based index of each page that becomes current.
    std::function<void(int pageIndex)> onPageChanged;
    // A tap on a page (the screen toggles its chrome).
    std::function<void()> onPageTapped;
    QColor textColor;
    QColor ayahNumberColor;
};

} // namespace mushafcore
