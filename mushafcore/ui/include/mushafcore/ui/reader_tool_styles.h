#pragma once
// The looks of the reader's index tab, search tab and surah information window.
// Each record is immutable once built; the application may place its own above
// the reader, and the components fall back to these defaults.

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace mushafcore {

struct IndexTabStyle {
    QColor textColor;
    QColor accentColor;
    QColor badgeColor;
    qreal tabBarHeight = 35;
    qreal tabBarRadius = 12;
    qreal indicatorRadius = 10;
    QMarginsF indicatorPadding{4, 4, 4, 4};
    QColor selectedLabelColor;
    QColor unselectedLabelColor;
    QFont labelStyle;
    QFont unselectedLabelStyle;
    qreal tabBarAlpha = 0.06;
    QString surahsLabel;
    QString juzLabel;
    QString pagesLabel;
    qreal gridSpacing = 8;
    qreal cardAlpha = 0.1;

    // `primary`: the application theme's primary colour.
    static IndexTabStyle defaults(bool isDark, const QColor& primary);
};

struct SearchTabStyle {
    QColor textColor;
    QColor accentColor;
    QString hintText;
    QFont hintStyle;
    QColor hintColor;
    QColor typedTextColor;
    qreal borderRadius = 10;
    qreal fillAlpha = 0.1;
    QMarginsF contentPadding{12, 12, 12, 12};
    QString searchIcon; // a Material icon name
    qreal iconAlpha = 0.6;
    QColor dividerColor;
    qreal dividerThickness = 1;
    qreal secondaryTextAlpha = 0.8;
    QMarginsF tilePadding{8, 0, 8, 0};

    static SearchTabStyle defaults(bool isDark, const QColor& primary);
};

struct SurahInfoStyle {
    QColor backgroundColor;
    QColor nameColor;
    QColor numberColor;
    QColor labelColor;
    QColor textColor;
    QColor badgeTint;
    QColor frameColor;
    QColor selectedTabColor;
    qreal maxWidth = 0;
    qreal maxHeight = 0;

    // `window`: the size of the window the information opens over.
    static SurahInfoStyle defaults(bool isDark, const QColor& primary, QSizeF window);
};

} // namespace mushafcore
