#pragma once
// The month grid of the app's date dialogs: Qt's calendar in the theme's
// colours, the locale's week, no week numbers, and the chosen day on its own cell.

#include <QDate>
#include <QLocale>

class QCalendarWidget;
class QWidget;

namespace zorva {

QCalendarWidget* zorvaDatePicker(const QLocale& locale, QDate first, QDate last, QDate selected,
                                 QWidget* parent = nullptr);

} // namespace zorva
