#pragma once
// What the calendar's screens share: the interface language as they read it,
// dates written in it, and the few widgets they all build from.

#include "theme/zorva_theme_data.h"
#include "widgets/zorva_style.h"

#include <QDate>
#include <QString>

#include <functional>

class QBoxLayout;
class QEvent;
class QObject;
class QToolButton;
class QWidget;

namespace zorva {

class ZorvaText;

namespace calendar_ui {

inline constexpr int kPanelRadius = 16;

// "ar" or "en", from the catalogue in effect.
QString language();
bool arabic();
// The text with Arabic-Indic digits in an Arabic interface.
QString shaped(const QString& text);
QString number(int value);
// "EEEE d MMMM y" in the interface language.
QString gregorianLong(const QDate& date);
// Full Gregorian month name and weekday name in the interface language.
QString gregorianMonthName(int month);
QString weekdayName(const QDate& date);
// "<day> <month> <year> AH" with the Hijri month's long name.
QString hijriFull(int day, int month, int year);

ZorvaText* text(const QString& value, ZorvaTextRole role, const QColor& color, QWidget* parent = nullptr);
QToolButton* iconButton(const QString& icon, const QString& tooltip, const QColor& tint, QWidget* parent = nullptr);
// After a change of language, theme or direction, runs `rebuild` on the next turn
// of the event loop (a new theme repaints every widget first); several changes in
// one turn make one rebuild.
void rebuildAfterChange(QEvent* event, QObject* context, bool& queued, const std::function<void()>& rebuild);
// A back button, the title and room for actions at the end side.
QBoxLayout* screenBar(QWidget* screen, const QString& title, const char* backName);

// A rounded panel that paints its fill and border; its content goes in its layout.
class Panel : public QWidget {
public:
    using Colors = std::function<std::pair<QColor, QColor>(const ZorvaScheme&)>; // fill, border
    explicit Panel(Colors colors, double borderWidth = 1, QWidget* parent = nullptr);
    void setColors(Colors colors, double borderWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colors m_colors;
    double m_border;
};

} // namespace calendar_ui

} // namespace zorva
