#pragma once
// The audio tafsir screen's parts: the collection switch, the download panel, the
// surah list, the parts pane of the long collection with its rows, the streamed
// pane, and the two player bars. Each shows what the screen hands it and calls
// back into the screen or a player; rows and bars follow their player in place.

#include "features/audio_tafsir/audio_tafsir_library.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace zorva {

class AudioTafsirPlayer;
class MukhtasarPlayer;
class ZorvaButton;
class ZorvaIconView;
class ZorvaProgressRing;
class ZorvaSegmented;
class ZorvaText;
enum class MukhtasarStatus;

namespace audio_tafsir_style {
inline constexpr int kSurahListWidth = 300;
inline constexpr int kTileBadge = 34;
inline constexpr int kRowLeading = 40;
inline constexpr int kRowRing = 22;
inline constexpr int kPadding = 16;
inline constexpr int kBarIcon = 28;
inline constexpr int kBarButton = 40;
inline constexpr double kTint = 0.08;
inline constexpr int kMiddleShare = 2;
inline constexpr int kAyatShare = 3;
} // namespace audio_tafsir_style

// The surah's display name, or "Surah n".
QString audioTafsirSurahName(const QWidget* context, int surah);
QString audioTafsirPartsCount(int count, bool arabic);
QString audioTafsirPartLabel(const TafsirTrack& track, bool arabic);
// "Connecting…", the offline or the failure text of a streamed status.
QString mukhtasarStatusError(MukhtasarStatus status);

class AudioTafsirCollectionSwitch : public QWidget {
    Q_OBJECT
public:
    AudioTafsirCollectionSwitch(AudioTafsirCollection selected, std::function<void(AudioTafsirCollection)> onChosen,
                                QWidget* parent = nullptr);
    ZorvaSegmented* segments() const { return m_segments; }
    void setSelected(AudioTafsirCollection selected);

private:
    ZorvaSegmented* m_segments;
};

class AudioTafsirDownloadPanel : public QWidget {
    Q_OBJECT
public:
    explicit AudioTafsirDownloadPanel(QWidget* parent = nullptr);
};

class AudioTafsirSurahTile : public QAbstractButton {
    Q_OBJECT
public:
    AudioTafsirSurahTile(int surah, const QString& subtitle, bool selected, bool playing, QWidget* parent = nullptr);
    int surah() const { return m_surah; }
    bool isSelected() const { return m_selected; }
    bool isPlaying() const { return m_playing; }
    void setMarks(bool selected, bool playing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_surah;
    bool m_selected;
    bool m_playing;
    ZorvaText* m_name;
    ZorvaIconView* m_equalizer;
};

class AudioTafsirSurahList : public QWidget {
    Q_OBJECT
public:
    AudioTafsirSurahList(const QList<int>& surahs, const std::function<QString(int)>& subtitle, int selected,
                         std::optional<int> playing, std::function<void(int)> onSelect, QWidget* parent = nullptr);
    AudioTafsirSurahTile* tile(int surah) const;
    const QList<AudioTafsirSurahTile*>& tiles() const { return m_tiles; }
    void setMarks(int selected, std::optional<int> playing);

private:
    QList<AudioTafsirSurahTile*> m_tiles;
};

class AudioTafsirPartRow : public QAbstractButton {
    Q_OBJECT
public:
    AudioTafsirPartRow(const QString& label, int number, QWidget* parent = nullptr);
    void setState(bool current, bool loading, bool playing, const std::optional<QString>& error = std::nullopt);
    // Nothing can play here: the row says why, offers no retry and takes no click.
    void setUnavailable(const QString& reason);
    bool isCurrent() const { return m_current; }
    QString statusText() const;
    // "refresh", "pause_circle", "play_circle_outline", "cloud_off", or "" while the ring turns.
    QString iconName() const;
    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    bool m_current = false;
    QStackedLayout* m_leading;
    ZorvaProgressRing* m_ring;
    ZorvaIconView* m_icon;
    ZorvaText* m_title;
    ZorvaText* m_status;
};

// The heading of a pane: the surah's name over a title line, the play button, a
// short text and a divider.
class AudioTafsirPaneIntro : public QWidget {
    Q_OBJECT
public:
    AudioTafsirPaneIntro(int surah, const QString& titleLine, const QString& text, std::function<void()> onPlay,
                         QWidget* parent = nullptr);
    ZorvaButton* playButton() const { return m_play; }
    // The play button sits below the titles when they and it do not fit side by side.
    bool playBelow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* m_heading;
    ZorvaText* m_titleLine;
    ZorvaButton* m_play;
};

class AudioTafsirPartsPane : public QWidget {
    Q_OBJECT
public:
    using Play = std::function<void(QList<TafsirTrack> parts, int index)>;
    AudioTafsirPartsPane(int surah, QList<TafsirTrack> parts, AudioTafsirPlayer& player, Play onPlay,
                         QWidget* parent = nullptr);
    int surah() const { return m_surah; }
    const QList<AudioTafsirPartRow*>& rows() const { return m_rows; }
    AudioTafsirPaneIntro* intro() const { return m_intro; }

private:
    void refresh();

    int m_surah;
    QList<TafsirTrack> m_parts;
    AudioTafsirPlayer& m_player;
    AudioTafsirPaneIntro* m_intro;
    QList<AudioTafsirPartRow*> m_rows;
};

class AudioTafsirMukhtasarPane : public QWidget {
    Q_OBJECT
public:
    AudioTafsirMukhtasarPane(int surah, MukhtasarPlayer& player, std::function<void()> onPlay,
                             QWidget* parent = nullptr);
    int surah() const { return m_surah; }
    AudioTafsirPaneIntro* intro() const { return m_intro; }
    AudioTafsirPartRow* row() const { return m_row; }

private:
    void refresh();

    int m_surah;
    MukhtasarPlayer& m_player;
    AudioTafsirPaneIntro* m_intro;
    AudioTafsirPartRow* m_row;
};

// The common look of both bars: title, subtitle, an optional seek bar, buttons.
class AudioTafsirPlayerBar : public QWidget {
    Q_OBJECT
public:
    explicit AudioTafsirPlayerBar(QWidget* parent = nullptr);
    ZorvaText* title() const { return m_title; }
    ZorvaText* subtitle() const { return m_subtitle; }
    // Previous, play or pause, next, stop.
    QToolButton* button(int index) const { return m_buttons.value(index); }
    QWidget* seekBar() const { return m_seek; }

protected:
    // What previous, play or pause, next and stop do.
    void setActions(const QList<std::function<QCoro::Task<>()>>& actions);
    void setTexts(const QString& title, const QString& subtitle, bool error);
    void setSeekBar(QWidget* seek);
    // The icons of previous and next follow the reading direction.
    void setButtons(const QStringList& tips, const QList<bool>& enabled, bool playing);
    void paintEvent(QPaintEvent* event) override;
    QList<QToolButton*> m_buttons;

private:
    ZorvaText* m_title;
    ZorvaText* m_subtitle;
    QVBoxLayout* m_seekHolder;
    QWidget* m_seek = nullptr;
};

class AudioTafsirNowPlayingBar : public AudioTafsirPlayerBar {
    Q_OBJECT
public:
    explicit AudioTafsirNowPlayingBar(AudioTafsirPlayer& player, QWidget* parent = nullptr);
    void refresh();

private:
    AudioTafsirPlayer& m_player;
    const void* m_seekFor = nullptr;
};

class AudioTafsirMukhtasarBar : public AudioTafsirPlayerBar {
    Q_OBJECT
public:
    explicit AudioTafsirMukhtasarBar(MukhtasarPlayer& player, QWidget* parent = nullptr);
    void refresh();

private:
    MukhtasarPlayer& m_player;
};

} // namespace zorva
