#pragma once
// The small card that keeps a running whole-surah session in reach once the
// listening screen is closed: it floats over the application's content in the
// bottom corner on the reading-start side, shows the surah and reciter, play or
// pause and a close button, and opens the listening screen on a tap. It hides
// while a listening screen is open and ends the session when the window is
// concealed into the background.

#include "utils/observable.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;

namespace mushafcore {
class AudioCtrl;
class ReciterAvatar;
}

namespace zorva {

class ListeningStatus;
class ZorvaNavigator;
class ZorvaText;

// When the card shows and how wide it is, apart from any widget.
struct FloatingCardRules {
    static constexpr int kInset = 24;
    static constexpr int kMaxWidth = 380;
    // The window's width less both insets, at most 380; zero or less means no card.
    static int cardWidth(int windowWidth);
    static bool shown(bool listeningSession, int listeningWindows, bool concealed, int cardWidth);
};

class FloatingListeningPlayer : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // The recitation controller (the process's when empty).
        std::function<mushafcore::AudioCtrl*()> controller;
        // True while the window is concealed into the background; none: never.
        const ObservableValue<bool>* concealed = nullptr;
        // Where the card opens the listening screen; none: a tap does nothing.
        std::function<ZorvaNavigator*()> navigator;
    };

    // Floats over `content`, following its size.
    FloatingListeningPlayer(Services services, QWidget* content);
    ~FloatingListeningPlayer() override;

    // The listening screens count themselves in and out; each returns the count before the change.
    static int listeningWindowOpened();
    static int listeningWindowClosed();
    static const ObservableValue<int>& listeningWindows();

    bool cardShown() const { return isVisible(); }
    QString titleText() const;
    // Empty when the second line does not show.
    QString secondLineText() const;
    QToolButton* playPauseButton() const { return m_playPause; }
    QToolButton* closeButton() const { return m_close; }
    // The card's tap.
    void open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    mushafcore::AudioCtrl* ctrl() const;
    void attach();
    void onConcealed();
    void refresh();
    void place();

    Services m_services;
    QPointer<QWidget> m_content;
    QPointer<mushafcore::AudioCtrl> m_ctrl;
    std::unique_ptr<ListeningStatus> m_status;
    QList<QMetaObject::Connection> m_playerWatch;
    mushafcore::ReciterAvatar* m_avatar = nullptr;
    QString m_avatarName;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_second = nullptr;
    QToolButton* m_playPause = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace zorva
