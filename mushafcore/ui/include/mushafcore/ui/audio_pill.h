#pragma once
// The reader's compact recitation control: idle, a play button and the reciter;
// once recitation starts, the reciter, the surah and ayah being recited, the
// transport row (repeat settings, previous, play or pause, next, speed) and a
// progress line. It keeps no recitation state: it shows the process's
// recitation controller and calls it. Also the audio settings sheet it opens.

#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

class QHBoxLayout;
class QVariantAnimation;
class QVBoxLayout;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class AudioProgressLine;

class AudioPill : public QWidget {
    Q_OBJECT
public:
    // The pill grows into its expanded form, or shrinks back, over this time.
    static constexpr int kFormChangeMs = 220;

    AudioPill(bool isDark, QString languageCode, QWidget* parent = nullptr);

    bool expanded() const { return m_expanded; }
    // The expanded form shows.
    bool showsExpanded() const;

    // What the play button does: start from the page in view, or pause,
    // resume or restart (the reader's Space key).
    void togglePlayPause();
    void startFromCurrentPage();
    void cycleSpeed();
    void dismiss();
    void openSettings();
    void openReciters();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* collapsed();
    QWidget* expandedForm();
    QWidget* reciterButton(bool compact);
    QWidget* transport();
    QString recitationLabel() const;
    void playFromCurrentAyah(std::optional<std::chrono::microseconds> startPosition = std::nullopt);
    void setExpanded(bool expanded);
    // From the old form's size to the new form's, anchored where the pill starts.
    void animateFormChange(const QSize& from);
    // What the idle form shows; none while the pill is expanded.
    struct IdleLook {
        QString reciter;
        bool playable = false;
        bool operator==(const IdleLook&) const = default;
    };
    std::optional<IdleLook> idleLook() const;

    bool m_dark;
    QString m_language;
    bool m_expanded = false;
    bool m_rebuildQueued = false;
    QVBoxLayout* m_root = nullptr;
    QWidget* m_body = nullptr;
    QVariantAnimation* m_resize = nullptr;
    std::optional<IdleLook> m_idleLook;
};

// Opens the audio settings sheet over `context`'s window; `pageless` leaves out the page repeat.
zorva::ZorvaDialog* showQuranAudioSettings(QWidget* context, bool isDark, const QString& languageCode,
                                          bool pageless = false);
// Opens the ayah reciter picker over `context`'s window; choosing a reciter stores it as
// the ayah reciter. Null without a window.
zorva::ZorvaDialog* showAyahReciters(QWidget* context, bool isDark, const QString& languageCode);

} // namespace mushafcore
