#pragma once
// The look of the word information sheet and of its word audio buttons.

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace mushafcore {

struct WordInfoBottomSheetStyle {
    QColor backgroundColor;
    QFont titleFont;
    QColor titleColor;
    QFont tabLabelFont;
    QColor selectedTabBackground;
    QColor tabRowTint;
    QColor selectedTabTextColor;
    QColor unselectedTabTextColor;
    QFont bodyFont;
    QColor bodyColor;
    QColor cardBackground;
    QColor cardShadow;
    qreal cardShadowBlur = 8;
    // Shades 50, 100, 200 ... 900.
    std::array<QColor, 10> gold;
    QColor accentColor;
    QColor textColor;

    QString title;
    QString meaningTab;
    QString recitationsTab;
    QString tasreefTab;
    QString eerabTab;
    QString tajweedTab;
    QString notInstalledText;
    QString noDataText;
    QString loadErrorText;
    QString playWordLabel;
    QString playAyahWordsLabel;

    // `primary`: the application theme's primary colour.
    static WordInfoBottomSheetStyle defaults(bool isDark, const QColor& primary = QColor(0xFF907339u));
};

} // namespace mushafcore
