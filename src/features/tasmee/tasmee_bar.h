#pragma once
// The floating bar at the foot of the mushaf in tasmee mode: page moves, the
// auto-reveal, the revealed count, hide and reveal, the session button and
// the options; while a session runs, its strip above the buttons. The bar owns
// the drill's reveal controller and the session controller. Also the options
// dialog.

#include "features/tasmee/tasmee_recorder.h"

#include <mushafcore/page_reader_state.h>

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace zorva {

class Clock;
class ProfileManager;
class TasmeeController;
class TasmeeReader;
class TasmeeSessionController;
class TasmeeSessionStrip;
class ZorvaIconView;
class ZorvaSwitch;
class ZorvaChoiceChip;
class ZorvaText;

struct TasmeeBarServices {
    ProfileManager* profiles = nullptr;
    Clock* clock = nullptr;
    std::function<QCoro::Task<>(mushafcore::WordRef)> markMistake;
    // Empty: sessions run without recording.
    TasmeeRecorderMaker makeRecorder;
    std::function<QCoro::Task<>(QWidget* context)> openLog;
};

// A 42-point round button with a tinted icon, filled when asked.
class TasmeeRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 42;
    static constexpr int kIcon = 24;

    TasmeeRoundButton(const QString& icon, const QColor& color, const QString& tooltip, QWidget* parent = nullptr);
    void setIconName(const QString& icon);
    void setFilled(bool filled);
    bool filled() const { return m_filled; }
    QString iconName() const;
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retint();

    QColor m_color;
    bool m_filled = false;
    ZorvaIconView* m_icon = nullptr;
};

class TasmeeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kShadowBlur = 16;
    static constexpr int kShadowDrop = 4;
    static constexpr int kSideInset = 16;

    // The bar takes `reader` over and releases it after its controllers.
    TasmeeBar(std::unique_ptr<TasmeeReader> reader, TasmeeBarServices services, QColor foreground, QColor background,
              QWidget* parent = nullptr);
    ~TasmeeBar() override;

    TasmeeController& controller() const { return *m_controller; }
    TasmeeSessionController& session() const { return *m_session; }
    TasmeeReader& reader() const { return *m_reader; }
    // Null while no session runs.
    TasmeeSessionStrip* strip() const { return m_strip; }
    TasmeeRoundButton* button(const QString& objectName) const;
    QString countText() const;

    QCoro::Task<> startSession();
    QCoro::Task<> finishSession();
    QCoro::Task<> cancelSession();
    QCoro::Task<> openOptions();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void refreshButtons();
    void followPage();

    TasmeeBarServices m_services;
    QColor m_foreground;
    QColor m_background;
    std::unique_ptr<TasmeeReader> m_reader;
    std::unique_ptr<TasmeeController> m_controller;
    std::unique_ptr<TasmeeSessionController> m_session;
    QWidget* m_stripHolder = nullptr;
    TasmeeSessionStrip* m_strip = nullptr;
    QList<TasmeeRoundButton*> m_buttons;
    ZorvaText* m_count = nullptr;
    ZorvaText* m_countCaption = nullptr;
    bool m_rebuildQueued = false;
};

// The options of the drill: reveal or hide everything, the auto-reveal interval,
// the move on to the next page, and the way to the session log.
class TasmeeOptionsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervals[] = {3, 5, 8, 10, 15};

    TasmeeOptionsDialog(TasmeeController& controller, std::function<void()> openLog, QWidget* parent = nullptr);

    QList<ZorvaChoiceChip*> intervalChips() const { return m_chips; }
    ZorvaSwitch* autoNextSwitch() const { return m_switch; }

private:
    void refresh();

    QPointer<TasmeeController> m_controller;
    QList<ZorvaChoiceChip*> m_chips;
    ZorvaSwitch* m_switch = nullptr;
};

} // namespace zorva
