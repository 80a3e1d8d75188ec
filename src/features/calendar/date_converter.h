#pragma once
// The calendar screen's date converter: one day set by day, month and year in
// one calendar, shown in the other. Every bound and conversion is
// HijriConversion's, so it follows Umm al-Qura and the user's Hijri correction.

#include "features/prayer_times/app_hijri.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

namespace zorva {

class Clock;
class ZorvaText;

struct PickerItem {
    QString label;
    int value = 0;
};

class DateConverter : public QWidget {
    Q_OBJECT
public:
    enum class Field { day, month, year };
    DateConverter(const AppHijri& hijri, Clock& clock, QWidget* parent = nullptr);

    QDate chosenDay() const { return m_date; }
    bool hijriInput() const { return m_hijriInput; }
    // The items the field's picker lists.
    QList<PickerItem> items(Field field) const;
    int currentValue(Field field) const;
    // What picking `value` for `field` does.
    void pick(Field field, int value);
    void swap();
    void goToToday();
    QString resultText() const;
    QString inputValue(Field field) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> openPicker(Field field);
    void setDate(const QDate& date);
    void setGregorian(std::optional<int> day, std::optional<int> month, std::optional<int> year);
    void setHijri(std::optional<int> day, std::optional<int> month, std::optional<int> year);
    void rebuild();
    QDate today() const;

    AppHijri m_hijri;
    bool m_rebuildQueued = false;
    Clock& m_clock;
    QDate m_date;
    bool m_hijriInput = true;
    QWidget* m_body = nullptr;
};

// The list picker: the chosen row's value, or nothing when dismissed.
QCoro::Task<std::optional<int>> pickValue(QWidget* context, QString title, QList<PickerItem> items, int current);

} // namespace zorva
