#pragma once
// The counter's colours, read from the palette in force where they are drawn,
// and the small helpers its screens share: texts in a role, numbers in the
// interface's digits.

#include "theme/zorva_theme_data.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace zorva {

class ZorvaText;

struct TasbihInks {
    QColor primary;
    QColor gold;
    QColor text;
    QColor hint;
    QColor divider;
    static TasbihInks of(const QWidget& widget);
};

namespace tasbih_ui {

bool arabic();
// The number in Arabic-Indic digits in the Arabic interface, ASCII otherwise.
QString digits(qint64 n);
// The text with its digits shaped for the Arabic interface.
QString shaped(const QString& text);
ZorvaText* text(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                QWidget* parent = nullptr);

} // namespace tasbih_ui
} // namespace zorva
