#pragma once
// The pieces the call screen draws on its dark ground: the round buttons with a
// label under them, the translucent pills, the pulse of rings around an avatar,
// white text at an opacity, and the window that picks an audio device.

#include "content/live/call_engine.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QLinearGradient>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;

namespace zorva {

class ZorvaAnimationController;
class ZorvaText;
struct ZorvaTextStyle;

namespace readcall {
inline const QColor kGround{0x23, 0x1E, 0x1A};
inline const QColor kFemaleTone{0x8C, 0x25, 0x60};
inline const QColor kMaleTone{0x15, 0x47, 0x7F};
inline const QColor kGreen{0x4C, 0xD0, 0x8C};
inline const QColor kDotGreen{0x1E, 0x9E, 0x63};
inline const QColor kRed{0xF0, 0x71, 0x67};
inline const QColor kDeepRed{0xC0, 0x39, 0x2B};
inline const QColor kEndTop{0xF2, 0x6B, 0x66};
inline const QColor kAmber{0xD7, 0x9A, 0x4E};
inline const QColor kFemaleButton{0xE8, 0x7B, 0xB0};
inline const QColor kMaleButton{0x3E, 0xA6, 0xE0};
constexpr int kMaxWidth = 560;
constexpr int kPadding = 24;
constexpr int kDisc = 62;
constexpr int kEndDisc = 70;
constexpr int kPulseInset = 30;
constexpr int kPulsePeriodMs = 2200;
constexpr double kDeviceWindowWidth = 440;
} // namespace readcall

// Text in white at `opacity` over the call's dark ground.
ZorvaText* readOnDark(const QString& text, const ZorvaTextStyle& base, double opacity = 1.0, bool bold = false);

// A button of the call screen. Space never presses it: on the call screen Space
// is the mute key, and a Space meant for the microphone must not end a call or
// close the end view. Enter presses it.
class ReadCallButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// A round button with its label under it; circle and label are one target.
class ReadDisc : public ReadCallButton {
    Q_OBJECT
public:
    struct Look {
        QString icon;
        QString label;
        QString tooltip;
        std::optional<QColor> fill;
        QColor ink = Qt::white;
        std::optional<QLinearGradient> gradient;
        int diameter = readcall::kDisc;
    };
    explicit ReadDisc(Look look, QWidget* parent = nullptr);
    // The end-of-call disc: red gradient, larger circle.
    static ReadDisc* end(const QString& label);

    void setActive(bool active);
    bool active() const { return m_active; }
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    void setIconName(const QString& icon);
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relabel();
    Look m_look;
    bool m_active = false;
    bool m_busy = false;
    int m_busyAngle = 0;
};

// A full-width button filled with one colour, with white text.
class ReadWideButton : public ReadCallButton {
    Q_OBJECT
public:
    ReadWideButton(const QString& text, QColor fill, QWidget* parent = nullptr);
    QColor fill() const { return m_fill; }
    QSize sizeHint() const override { return QSize(200, 50); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

// A translucent rounded box holding a row, as wide as its content.
class ReadPill : public QWidget {
    Q_OBJECT
public:
    explicit ReadPill(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};

// Two rings growing out of the child and fading, half a period apart; still
// when motion is reduced.
class ReadPulse : public QWidget {
    Q_OBJECT
public:
    ReadPulse(QColor color, QWidget* child, QWidget* parent = nullptr);
    ~ReadPulse() override;
    double beat() const;
    bool beating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    ZorvaAnimationController& beatController();
    QColor m_color;
    std::unique_ptr<ZorvaAnimationController> m_beat;
};

// The device picked, or none for Cancel, Escape or a click outside.
QCoro::Task<std::optional<CallDevice>> pickReadCallDevice(QWidget* context, QString title, QList<CallDevice> devices);

} // namespace zorva
