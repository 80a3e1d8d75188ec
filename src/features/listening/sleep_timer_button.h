#pragma once
// The face of the application's sleep timer: the moon button of the listening
// screens' title bars, with the minutes left in a badge, and the window where the
// user types a number of minutes or cancels the running timer. The timer itself
// is the process's SleepTimer; it outlives both.

#include "widgets/zorva_live_region.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace zorva {

class SleepTimer;
class ZorvaButton;
class ZorvaDialog;
class ZorvaText;

// The minutes the window takes: 1 to 999, typed with ASCII, Arabic-Indic or
// Extended Arabic-Indic digits; nothing for anything else.
std::optional<int> sleepMinutesFrom(QStringView typed);
// A character the minutes field lets the user type.
bool isSleepMinutesDigit(QChar c);
// "5:00", "12:07", "1:30:00": minutes without a leading zero under an hour.
QString formatSleepTimerClock(std::chrono::milliseconds duration, bool arabic);
// The badge's minutes: whole seconds rounded up to the minute (61 s is 2, 60 s is 1).
int sleepMinutesLeft(std::chrono::milliseconds remaining);

// Opens the sleep timer window over the window of `context`; completes when it closes.
QCoro::Task<> showSleepTimer(QWidget* context, SleepTimer* timer = nullptr);

class SleepTimerButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 24;
    static constexpr int kBadgeHeight = 16;

    // No colour: the title bar's ink.
    explicit SleepTimerButton(std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr,
                              SleepTimer* timer = nullptr);

    // The badge's text; empty while the timer does not run.
    const QString& badge() const { return m_badge; }
    bool showsRunning() const { return !m_badge.isEmpty(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    SleepTimer& m_timer;
    std::optional<QColor> m_colour;
    QString m_badge;
};

class SleepTimerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    // `messengerContext`: where the confirmation notice shows once the window is gone.
    SleepTimerWindow(SleepTimer& timer, QPointer<QWidget> messengerContext, ZorvaDialog& dialog,
                     QWidget* parent = nullptr);

    QLineEdit* minutesField() const { return m_field; }
    // The error under the field; empty when none shows.
    QString errorText() const;
    bool showsRunning() const;
    QString stopsInText() const;
    ZorvaButton* startButton() const { return m_start; }
    ZorvaButton* cancelTimerButton() const { return m_cancelTimer; }
    // "Stops in …" is read out as it changes.
    const ZorvaLiveRegion& stopsInRegion() const { return m_stopsInRegion; }

private:
    void refresh();
    void start();
    void cancel();
    void confirm(const QString& text);

    SleepTimer& m_timer;
    QPointer<QWidget> m_messengerContext;
    ZorvaDialog& m_dialog;
    QStackedLayout* m_bodies = nullptr;
    QLineEdit* m_field = nullptr;
    ZorvaText* m_error = nullptr;
    ZorvaText* m_stopsIn = nullptr;
    ZorvaLiveRegion m_stopsInRegion;
    ZorvaButton* m_start = nullptr;
    ZorvaButton* m_cancelTimer = nullptr;
};

} // namespace zorva
