#pragma once
// The pieces every card of the reader settings window is made of, also used by
// other subsystems' settings cards.

#include "base_ui/zorva_card.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

namespace mushafcore {

// The label text of all cards: 15 px, bold, in the language's UI font.
QFont settingsLabelFont(const QString& languageCode);
// An icon tinted in `colour`, `size` px square.
QPixmap settingsIcon(const QString& materialName, const QColor& colour, int size, qreal ratio = 2);

// A rounded frame around one control, faintly tinted in the accent.
class SettingsCard : public zorva::ZorvaCard {
    Q_OBJECT
public:
    SettingsCard(const QColor& accent, QWidget* child, QWidget* parent = nullptr);
};

// An icon and a label that wraps.
class SettingsHeading : public QWidget {
    Q_OBJECT
public:
    SettingsHeading(const QString& icon, const QString& label, const QColor& accent, const QColor& textColour,
                    const QString& languageCode, QWidget* parent = nullptr);
};

// A switch: white thumb, the track in the accent when on.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSwitch(const QColor& accent, const QColor& textColour, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {44, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    QColor m_text;
};

// Icon, title over subtitle, and a switch at the end. The switch reports the
// value the user asks for; the owner of the value sets it back.
class SettingsSwitchRow : public zorva::ZorvaCard {
    Q_OBJECT
public:
    SettingsSwitchRow(const QString& icon, const QString& title, const QString& subtitle, const QColor& accent,
                      const QColor& textColour, const QString& languageCode, std::function<void(bool)> onChange,
                      QWidget* parent = nullptr);
    SettingsSwitch* toggle() const { return m_switch; }
    void setValue(bool on);
    bool value() const;
    // The whole row taps (with the inverse of the value) instead of the switch alone.
    void setRowTaps(bool taps);

private:
    SettingsSwitch* m_switch;
    std::function<void(bool)> m_onChange;
};

} // namespace mushafcore
