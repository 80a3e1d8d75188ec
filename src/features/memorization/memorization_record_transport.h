#pragma once
// The record controls under the dashboard's record step: by the plan's recorder
// state, Stop (while playing or recording), or Record with Listen and Delete
// recording beside it once a recording exists. It follows the recorder itself and
// redraws its buttons on every change; a recording that cannot start says so in
// the window's notice with the desktop's microphone text.

#include <QAbstractButton>
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zorva {

class MemorizationRecorder;
class ZorvaIconView;
class ZorvaText;

// A 22-point icon above a small label on a rounded tinted ground; disabled
// (drawn in the disabled colour) without an action.
class MemTransportButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kIconSize = 22;
    static constexpr int kRadius = 12;
    static constexpr double kGround = 0.12;

    MemTransportButton(const QString& icon, const QString& label, const QColor& color, bool hasAction,
                       QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    QString label() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retint();

    QColor m_color;
    ZorvaIconView* m_icon;
    ZorvaText* m_label;
};

class MemRecordTransport : public QWidget {
    Q_OBJECT
public:
    // Between the buttons and the tile's outline.
    static constexpr int kInset = 12;

    // `run` carries each action out and tells the user when it fails.
    using Runner = std::function<void(QCoro::Task<> action, const QString& what)>;

    MemRecordTransport(MemorizationRecorder& recorder, QColor planColor, Runner run, QWidget* parent = nullptr);

    QList<MemTransportButton*> buttons() const { return m_buttons; }
    MemTransportButton* button(const QString& objectName) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QCoro::Task<> startRecording();

    QPointer<MemorizationRecorder> m_recorder;
    QColor m_planColor;
    Runner m_run;
    QList<MemTransportButton*> m_buttons;
};

} // namespace zorva
