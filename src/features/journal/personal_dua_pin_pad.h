#pragma once
// The four-digit passcode pad: an on-screen keypad that also takes the keyboard
// (top-row digits by position under any layout, the numeric keypad, typed
// Arabic-Indic digits). It hands a full code to its owner's check and shows the
// text that comes back; while the owner reports a wait it refuses input and
// counts down.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace zorva {

class ZorvaText;

class PersonalDuaPinPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLength = 4;
    static constexpr int kDot = 16;
    static constexpr int kDotGap = 8;
    static constexpr int kKey = 60;
    // Fixed, so large text settings never push a digit out of its key.
    static constexpr int kDigitPixels = 24;
    static constexpr int kShakeMs = 420;
    static constexpr int kDotFillMs = 120;
    static constexpr int kStatusHeight = 44;
    static constexpr int kMaxWidth = 420;

    // None accepts the code; a text is shown as the error.
    using Submit = std::function<QCoro::Task<std::optional<QString>>(QString code)>;
    using Wait = std::function<std::chrono::milliseconds()>;

    PersonalDuaPinPad(const QString& title, Submit onSubmit, Wait waitRemaining, QWidget* footer,
                      QWidget* parent = nullptr);
    ~PersonalDuaPinPad() override;

    const QString& digits() const { return m_digits; }
    bool isBusy() const { return m_busy; }
    bool isClosed() const;
    QString statusText() const;
    QToolButton* key(const QString& name) const; // "0".."9", "confirm", "delete"

    // The wait as the pad shows it: minutes, a colon and two digits of seconds.
    static QString clockText(std::chrono::milliseconds wait, bool arabic);

    void press(int digit);
    void deleteLast();
    void submit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::chrono::milliseconds waitNow() const;
    std::optional<int> digitOf(const QKeyEvent* event) const;
    QCoro::Task<> runSubmit();
    void watchWait();
    void refresh();

    Submit m_onSubmit;
    Wait m_wait;
    QString m_digits;
    bool m_busy = false;
    std::optional<QString> m_error;
    QWidget* m_dots;
    ZorvaText* m_status;
    QHash<QString, QToolButton*> m_keys;
    QTimer* m_waitTimer;
    QVariantAnimation* m_shake;
    double m_shakeOffset = 0;
};

// A passcode dialog: closes with the code once `validate` (when given) accepts
// it, or with nothing on Cancel or dismissal.
QCoro::Task<std::optional<QString>> askPersonalDuaPin(
    QWidget* context, QString title,
    std::function<QCoro::Task<std::optional<QString>>(QString code)> validate = nullptr,
    PersonalDuaPinPad::Wait waitRemaining = nullptr);

} // namespace zorva
