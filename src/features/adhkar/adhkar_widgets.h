#pragma once
// The parts of the adhkar deck: its icon buttons, the progress strip, the counter
// and one dhikr card. Each is rebuilt from the deck's state; none keeps data.

#include "features/adhkar/adhkar_set.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tween.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QGraphicsOpacityEffect;

namespace zorva {

// The runs of one row of Quran parts: each text, then the ayah-end sign and the
// number in Arabic-Indic digits in `markStyle`, or a space after a plain line or a
// hidden number.
QList<ZorvaTextSpan> quranSpansOf(const QList<DhikrQuranPart>& row, const ZorvaTextStyle& markStyle);

// The words that justified dhikr text never stretches with kashida: the Prophet's name.
QStringList dhikrUnstretchedWords();

// A dhikr's own text is set loose, with its diacritics clear of the next line.
inline constexpr double kDhikrLineHeight = 1.9;

class DhikrJournal;
class ZorvaButton;
class ZorvaIconView;
class ZorvaText;

// A round icon button on a tonal ground that never takes the keyboard focus, so
// that Space and the arrows always reach the deck.
class DeckIconButton : public QAbstractButton {
    Q_OBJECT
public:
    DeckIconButton(const QString& icon, const QString& tooltip, int size, std::optional<QColor> tint = std::nullopt,
                   bool tonal = true, QWidget* parent = nullptr);
    void setIcon(const QString& icon, const QString& tooltip);
    QString iconName() const;
    // Arrows that point the way of reading.
    void setMirroredInRightToLeft(bool mirrored);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ZorvaIconView* m_icon;
    int m_size;
    bool m_tonal;
    std::optional<QColor> m_tint;
};

class AdhkarProgressStrip : public QWidget {
    Q_OBJECT
public:
    explicit AdhkarProgressStrip(QWidget* parent = nullptr);
    struct State {
        int current = 0;
        int done = 0;
        int total = 0;
        bool canRestart = false;
        bool playingAll = false;
        bool offerPlayAll = false;
        bool offerDownload = false;
    };
    void setState(const State& state);
    const State& state() const { return m_state; }

    ZorvaText* positionText() const { return m_position; }
    ZorvaText* doneText() const { return m_doneText; }
    ZorvaButton* playAllButton() const { return m_playAll; }
    ZorvaButton* restartButton() const { return m_restart; }
    QWidget* downloadButton() const { return m_download; }

signals:
    void restartPressed();
    void playAllPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    State m_state;
    ZorvaText* m_position;
    QWidget* m_bar;
    ZorvaText* m_doneText;
    QWidget* m_download = nullptr;
    ZorvaButton* m_playAll;
    ZorvaButton* m_restart;
};

// The counter of one card: the target phrase, then what is left, then "Done".
class AdhkarCounter : public QWidget {
    Q_OBJECT
public:
    AdhkarCounter(int target, int count, std::function<void()> onCount, QWidget* parent = nullptr);
    // The button, absent when done.
    ZorvaButton* button() const { return m_button; }
    QString label() const;
    static QString labelFor(int target, int count, bool arabic);

private:
    ZorvaButton* m_button = nullptr;
    ZorvaText* m_done = nullptr;
};

class DhikrCard : public QWidget {
    Q_OBJECT
public:
    struct Props {
        Dhikr dhikr;
        int count = 0;
        std::function<void()> onCount; // absent: the counter is disabled
        std::function<void()> onListen; // absent: no listen button
        std::function<QString()> listenState; // "idle", "loading", "paused" or "playing"
        std::optional<QString> position;     // list rows only
        bool current = false;
        bool listRow = false;
        DhikrJournal* journal = nullptr;
        // The opacity the row this card replaces showed: a change from it fades.
        std::optional<double> shownBefore;
    };
    explicit DhikrCard(Props props, QWidget* parent = nullptr);

    const Props& props() const { return m_props; }
    bool done() const { return m_props.count >= m_props.dhikr.repeat; }
    AdhkarCounter* counter() const { return m_counter; }
    DeckIconButton* listenButton() const { return m_listen; }
    QWidget* journalToggle() const { return m_journal; }
    // The texts shown, in order, for tests and screen readers.
    QStringList shownTexts() const;
    double shownOpacity() const;
    // The player's state changed: only the listen button follows it.
    void refreshListen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildControls();
    void refreshJournal();

    Props m_props;
    AdhkarCounter* m_counter = nullptr;
    DeckIconButton* m_listen = nullptr;
    QWidget* m_listenLoading = nullptr;
    DeckIconButton* m_journal = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    std::unique_ptr<ZorvaTween<double>> m_opacity;
};

} // namespace zorva
