#pragma once
// The finished clip: a portrait preview that plays it on a loop, with play or
// pause and a seek bar under it, and "Save the video", which copies it where the
// user chooses (as often as they like), beside the chosen name first, so that a copy
// that fails leaves the file there whole. The clip in the work area is deleted when
// the dialog closes, unless it was saved where it already is.

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class AudioSeekBar;
class LocalClipPlayer;
class ZorvaButton;
class ZorvaText;

using AyahVideoSavePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString suggested)>;

class AyahVideoResult : public QWidget {
    Q_OBJECT
public:
    AyahVideoResult(QString clip, QString fileName, AyahVideoSavePicker pick, int previewHeight, QWidget* parent = nullptr);
    ~AyahVideoResult() override;

    LocalClipPlayer* player() const { return m_player; }
    // Play or pause, and the position with its seek bar, under the picture.
    ZorvaButton* playPauseButton() const { return m_playPause; }
    AudioSeekBar* seekBar() const { return m_seek; }
    ZorvaButton* saveButton() const { return m_save; }
    ZorvaButton* closeButton() const { return m_close; }
    QString message() const;
    QCoro::Task<> save();

    // The chosen path with ".mp4" added unless it already ends so, in any case.
    static QString withMp4Extension(const QString& path);
    // Set once the clip was saved onto itself.
    bool keptInPlace() const { return *m_keptInPlace; }
    void setKeptInPlaceFlag(std::shared_ptr<bool> flag) { m_keptInPlace = std::move(flag); }

private:
    void followPlaying();

    QString m_clip;
    QString m_fileName;
    AyahVideoSavePicker m_pick;
    LocalClipPlayer* m_player = nullptr;
    ZorvaText* m_message = nullptr;
    ZorvaButton* m_save = nullptr;
    ZorvaButton* m_close = nullptr;
    ZorvaButton* m_playPause = nullptr;
    AudioSeekBar* m_seek = nullptr;
    bool m_saving = false;
    std::shared_ptr<bool> m_keptInPlace = std::make_shared<bool>(false);
};

// Completes once the dialog has closed and the clip is gone.
QCoro::Task<> showAyahVideoResult(QWidget* context, QString clip, QString fileName, AyahVideoSavePicker pick);

} // namespace zorva
