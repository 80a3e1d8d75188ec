#pragma once
// A running tasmee session inside the tasmee bar: the live score, the marked
// words and the takes as chips; recording and listening while a microphone is
// there; finish and discard; and a one-line hint. It reads everything from
// the session controller and is rebuilt by the bar on every change.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace zorva {

class TasmeeSessionController;
class ZorvaText;

// A figure with an icon, in a tinted pill.
class TasmeeChip : public QWidget {
    Q_OBJECT
public:
    TasmeeChip(const QColor& color, const QString& icon, const QString& text, bool strong, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_strong;
    ZorvaText* m_text = nullptr;
};

// A pill-shaped button with an icon and a label.
class TasmeeAction : public QAbstractButton {
    Q_OBJECT
public:
    TasmeeAction(const QColor& color, const QString& icon, const QString& label, bool filled, QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    bool filled() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_filled;
};

class TasmeeSessionStrip : public QWidget {
    Q_OBJECT
public:
    TasmeeSessionStrip(TasmeeSessionController& session, const QColor& color, std::function<void()> onFinish,
                       std::function<void()> onCancel, QWidget* parent = nullptr);

    // The chips' texts and the actions' labels, in display order.
    QStringList chipTexts() const;
    QList<TasmeeAction*> actions() const { return m_actions; }
    TasmeeAction* action(const QString& objectName) const;
    QString hint() const;

private:
    QList<TasmeeChip*> m_chips;
    QList<TasmeeAction*> m_actions;
    ZorvaText* m_hint = nullptr;
};

} // namespace zorva
