#pragma once
// The listening screen: the surah reciters, the surahs the chosen reciter can
// play (from an installed pack or over the stream), a tap to start one, and the
// now-playing bar of the running surah session. It owns no audio: the session,
// the reciter selection and the end action live in the recitation controller,
// which the screen reads and calls.

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "mushafcore/quran_models.h"
#include "mushafcore/reader_info.h"

#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace mushafcore {
class AudioCtrl;
class ReciterAvatar;
}

namespace zorva {

class AudioSeekBar;
class ContentRegistry;
class ListeningStatus;
class NowPlayingBar;
class SleepTimerButton;
class ZorvaText;

// Pushes the listening screen ("listening"); `reciter` is a position in the active
// surah reciter list, none for the controller's own surah reciter. Completes when it closes.
QCoro::Task<> openListeningScreen(QWidget* context, std::optional<int> reciter = std::nullopt);

// One surah of the chosen reciter's pane; a tap plays it when it is playable.
class ListeningSurahRow : public QAbstractButton {
    Q_OBJECT
public:
    ListeningSurahRow(int surah, QString name, bool playable, QWidget* parent = nullptr);
    int surah() const { return m_surah; }
    bool playable() const { return m_playable; }
    bool isCurrent() const { return m_current; }
    // The trailing mark's name: "play", "equalizer", "paused", "busy", "lost" or "soon".
    const QString& mark() const { return m_mark; }
    void setState(bool current, const QString& mark, const QString& markTip);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_surah;
    QString m_name;
    bool m_playable;
    bool m_current = false;
    QString m_mark;
};

// A reciter of the list: avatar, name and, when not installed, how it can be had.
class ListeningReciterTile : public QAbstractButton {
    Q_OBJECT
public:
    ListeningReciterTile(const mushafcore::ReaderInfo& reader, bool selected, QString hint, QWidget* parent = nullptr);
    const mushafcore::ReaderInfo& reader() const { return m_reader; }
    bool selected() const { return m_selected; }
    const QString& hint() const { return m_hint; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mushafcore::ReaderInfo m_reader;
    bool m_selected;
    QString m_hint;
    QString m_shownName;
};

class ListeningScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoPaneWidth = 760;
    static constexpr int kReciterColumn = 340;

    // Both panes side by side from this body width on; one at a time below it.
    static bool twoPanes(int bodyWidth) { return bodyWidth >= kTwoPaneWidth; }

    // Rebuilds whenever `registry` changes (a pack installed or removed), when given.
    explicit ListeningScreen(std::optional<int> reciter = std::nullopt, ContentRegistry* registry = nullptr,
                             QWidget* parent = nullptr);
    ~ListeningScreen() override;

    // "loading", "error" or "ready".
    QString view() const { return m_view; }
    int reciter() const { return m_reciter; }
    bool showingSurahs() const { return m_showingSurahs; }
    bool showsBothPanes() const;
    QList<ListeningReciterTile*> reciterTiles() const;
    QList<ListeningSurahRow*> surahRows() const;
    ListeningSurahRow* surahRow(int surah) const;
    // The titles of the reciter list, in order.
    QStringList reciterListTitles() const { return m_titles; }
    // The count line of the pane; empty when it does not show.
    QString countLine() const { return m_countLine; }
    NowPlayingBar* nowPlayingBar() const { return m_bar; }
    SleepTimerButton* sleepTimerButton() const { return m_sleep; }
    QAbstractButton* backToReciters() const { return m_backToReciters; }

    void chooseReciter(const mushafcore::ReaderInfo& entry);
    QCoro::Task<> play(int surah);
    // Reads the surah list again.
    QCoro::Task<> load();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mushafcore::ReaderInfo reader() const;
    void rebuild();
    void rebuildReciters();
    void rebuildPane();
    void refreshRows();
    void layoutPanes();

    QPointer<mushafcore::AudioCtrl> m_ctrl;
    std::unique_ptr<ListeningStatus> m_status;
    bool m_loading = true;
    bool m_error = false;
    std::vector<mushafcore::SurahNamesModel> m_surahs;
    int m_reciter = 0;
    bool m_showingSurahs = false;
    QString m_view;
    QStringList m_titles;
    QString m_countLine;
    bool m_opened = false;

    SleepTimerButton* m_sleep = nullptr;
    QStackedLayout* m_states = nullptr;
    QWidget* m_ready = nullptr;
    QWidget* m_reciterPane = nullptr;
    QVBoxLayout* m_reciterColumn = nullptr;
    QWidget* m_divider = nullptr;
    QWidget* m_surahPane = nullptr;
    QVBoxLayout* m_surahColumn = nullptr;
    QAbstractButton* m_backToReciters = nullptr;
    QList<QPointer<ListeningReciterTile>> m_tiles;
    QList<QPointer<ListeningSurahRow>> m_rows;
    NowPlayingBar* m_bar = nullptr;
};

// The foot of the listening screen while a surah session runs: what plays, the
// stream's health, the position and the transport.
class NowPlayingBar : public QWidget {
    Q_OBJECT
public:
    NowPlayingBar(mushafcore::AudioCtrl& ctrl, ListeningStatus& status, QWidget* parent = nullptr);

    void setSurahs(const std::vector<mushafcore::SurahNamesModel>* surahs);
    QString surahText() const;
    QString reciterText() const;
    // Empty while the stream is healthy.
    QString healthText() const;
    QAbstractButton* retryButton() const;
    QToolButton* endActionButton() const { return m_endAction; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* playPauseButton() const { return m_playPause; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* stopButton() const { return m_stop; }
    AudioSeekBar* seekBar() const { return m_seek; }
    // The glyph each skip button shows: "skip_previous" or "skip_next".
    QString previousGlyph() const { return m_previousGlyph; }
    QString nextGlyph() const { return m_nextGlyph; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    mushafcore::AudioCtrl& m_ctrl;
    const std::vector<mushafcore::SurahNamesModel>* m_surahs = nullptr;
    QWidget* m_avatarHolder = nullptr;
    QPointer<mushafcore::ReciterAvatar> m_avatar;
    QString m_avatarName;
    ZorvaText* m_surah = nullptr;
    ZorvaText* m_reciter = nullptr;
    QWidget* m_health = nullptr;
    QToolButton* m_healthIcon = nullptr;
    ZorvaText* m_healthText = nullptr;
    QAbstractButton* m_retry = nullptr;
    AudioSeekBar* m_seek = nullptr;
    QToolButton* m_endAction = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_playPause = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_stop = nullptr;
    QString m_previousGlyph;
    QString m_nextGlyph;
};

} // namespace zorva
