#pragma once
// The words and colours of the page header and footer (juz, sajda and hizb marks).

#include "mushafcore/reader_texts.h"
#include "mushafcore/ui/style_holder_fwd.h"

#include <QColor>
#include <QString>

#include <memory>

namespace mushafcore {

struct TopBottomQuranStyle {
    QString juzLabel = ql::pageJuzWord(QStringLiteral("ar"));
    QString sajdaLabel = ql::pageSajdaWord(QStringLiteral("ar"));
    QString hizbLabel = ql::pageHizbWord(QStringLiteral("ar"));
    QColor juzColor{0xFF77554B};
    QColor sajdaColor{0xFF77554B};
    QColor hizbColor{0xFF77554B};
    QColor surahNameColor{0xFF77554B};
    QColor pageNumberColor{0xFF77554B};

    // One shared default object: placing it again is no change, so the reader's
    // pages are never told to rebuild for it.
    static std::shared_ptr<const TopBottomQuranStyle> sharedDefault();
};

using TopBottomTheme = StyleHolder<TopBottomQuranStyle>;

} // namespace mushafcore
