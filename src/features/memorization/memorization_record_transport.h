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
#include <optional>

namespace mushafcore {
class MediaBackend;
}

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

// A row of transport buttons under a dashboard step, redrawn whole when what it
// follows changes and again for a new language or palette.
class MemTransportRow : public QWidget {
    Q_OBJECT
public:
    // Between the buttons and the tile's outline.
    static constexpr int kInset = 12;

    QList<MemTransportButton*> buttons() const { return m_buttons; }
    MemTransportButton* button(const QString& objectName) const;

protected:
    explicit MemTransportRow(const QString& objectName, QWidget* parent = nullptr);
    void changeEvent(QEvent* event) override;
    virtual void rebuild() = 0;
    void clearButtons();
    // Without an action the button is disabled.
    void addButton(const QString& objectName, const QString& icon, const QString& label, const QColor& color,
                   std::function<void()> action);

private:
    QList<MemTransportButton*> m_buttons;
};

class MemRecordTransport : public MemTransportRow {
    Q_OBJECT
public:
    // `run` carries each action out and tells the user when it fails.
    using Runner = std::function<void(QCoro::Task<> action, const QString& what)>;

    MemRecordTransport(MemorizationRecorder& recorder, QColor planColor, Runner run, QWidget* parent = nullptr);

private:
    void rebuild() override;
    QCoro::Task<> startRecording();

    QPointer<MemorizationRecorder> m_recorder;
    QColor m_planColor;
    Runner m_run;
};

// The listen controls under the dashboard's listen step: Stop always, Pause while
// the player plays and Resume while it does not, following its playing flag.
class MemListenTransport : public MemTransportRow {
    Q_OBJECT
public:
    using PlayerOf = std::function<mushafcore::MediaBackend*()>;
    MemListenTransport(PlayerOf player, QColor planColor, std::function<void()> stop, QWidget* parent = nullptr);
    // Follows the player the recitation controller has now: a controller put in place
    // since the controls were built brings a player of its own.
    void followPlayer();

private:
    void rebuild() override;

    PlayerOf m_playerOf;
    QPointer<mushafcore::MediaBackend> m_player;
    QMetaObject::Connection m_follow;
    QColor m_planColor;
    std::function<void()> m_stop;
    std::optional<bool> m_shownPlaying;
};

} // namespace zorva
