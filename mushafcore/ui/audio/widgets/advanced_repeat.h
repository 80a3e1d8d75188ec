#pragma once
// The range repeat: its control on the audio settings sheet, the sheet that
// picks a surah, a range of its ayahs and a count, and the number field that
// sheet types and steps its numbers in.

#include "audio/widgets/audio_widgets.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace mushafcore {

// A label over a rounded box: minus, the number, plus. Typing reports a number
// within the bounds at once; anything else is put right when the field loses
// focus or Enter is pressed. Arrows and the wheel (while focused) step it.
class RepeatNumberField : public QWidget {
    Q_OBJECT
public:
    RepeatNumberField(QString label, int value, int minimum, int maximum, QColor accent, QColor text,
                      QString languageCode, std::function<void(int)> onChanged, std::function<void()> onSubmit = {},
                      QWidget* parent = nullptr);
    // The owner's new value and bounds: a focused field keeps the user's text while its value stays.
    void setValueAndBounds(int value, int minimum, int maximum);
    int value() const { return m_value; }
    QLineEdit* edit() const { return m_edit; }
    void step(int delta);
    void commit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int clamped(int value) const { return std::clamp(value, m_min, std::max(m_min, m_max)); }
    void setText(int value);
    void onTyped(const QString& text);
    void applyBounds();

    int m_value;
    int m_min;
    int m_max;
    std::function<void(int)> m_onChanged;
    std::function<void()> m_onSubmit;
    QLineEdit* m_edit = nullptr;
};

// The "Range" control: opens the advanced repeat sheet; in the accent with a badge while a range repeats.
class AyahAdvancedRepeatWidget : public QAbstractButton {
    Q_OBJECT
public:
    AyahAdvancedRepeatWidget(const AyahAudioStyle& style, QString languageCode, bool isDark, QWidget* parent = nullptr);
    bool isOn() const;
    QString badge() const;
    QSize sizeHint() const override { return {64, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openSheet();
    AyahAudioStyle m_style;
    QString m_language;
    bool m_dark;
    QByteArray m_svg;
};

// Opens the advanced repeat sheet for the surahs on the reader's current page; null when it has none.
zorva::ZorvaDialog* showAdvancedRepeatSheet(QWidget* context, const AyahAudioStyle& style, const QString& languageCode,
                                           bool isDark);

} // namespace mushafcore
