#pragma once
// The colours of the bookmarks tab of the reader's tools sheet.

#include <QColor>

namespace mushafcore {

template <class Style> class StyleHolder;

struct BookmarksTabStyle {
    QColor textColor;       // group titles, ayah numbers, labels, an unlabelled surah name
    QColor secondaryColor;  // counts, the detail line, a labelled surah name, the rename button
    QColor deleteColor;     // the remove button
    QColor emptyIconColor;
    QColor emptyTextColor;

    // `error`: the application theme's error colour; invalid takes the standard
    // one for the light or dark look.
    static BookmarksTabStyle defaults(bool isDark, const QColor& error = QColor());
    bool operator==(const BookmarksTabStyle&) const = default;
};

// Placed above the reader (core/widgets/style_holder.h); the tab takes the nearest.
using BookmarksTabTheme = StyleHolder<BookmarksTabStyle>;

} // namespace mushafcore
