#pragma once
// The speed panel of a paused auto-scroll, at the centre of its parent's left
// edge: stop, a vertical speed slider in minutes per juz, the value, resume.

#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;

namespace mushafcore {

class AutoScrollCtrl;
class DesktopTappable;

class _AutoScrollIconButton : public QAbstractButton {
    Q_OBJECT
public:
    _AutoScrollIconButton(const QColor& colour, const QString& label, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

class AutoScrollSpeedSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 65;
    static constexpr int kSliderHeight = 150;

    // `ctrl` null: the process's auto-scroll controller.
    AutoScrollSpeedSlider(bool isDark, AutoScrollStyle style, const QString& languageCode,
                          AutoScrollCtrl* ctrl = nullptr, QWidget* parent = nullptr);

    // The slider runs from the slowest speed at its top to the fastest at its bottom.
    static int sliderValueFor(int minutesPerJuz) { return 92 - minutesPerJuz; }
    static int minutesFor(double sliderValue);
    // What assistive technology reads for a slider value.
    static QString spokenValue(const QString& languageCode, double sliderValue);

    QSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_value; }
    QAbstractButton* stopButton() const { return m_stop; }
    DesktopTappable* resumeButton() const { return m_resume; }
    const AutoScrollStyle& effectiveStyle() const { return m_effective; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void syncFromState();
    void applyStyle();
    void placeInParent();

    AutoScrollCtrl& m_ctrl;
    bool m_isDark;
    QString m_languageCode;
    AutoScrollStyle m_given;
    AutoScrollStyle m_effective;
    QPointer<AutoScrollTheme> m_theme;
    _AutoScrollIconButton* m_stop = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    DesktopTappable* m_resume = nullptr;
};

} // namespace mushafcore
