#pragma once
// The night-prayer screen's hold on the reader's ayah recitation: it starts the
// continuous recitation at an ayah, pauses and resumes it, steps ayah by ayah,
// and can make it pause itself at the end of a chosen ayah (a rak'ah's end) and
// then call the screen back. It publishes what the screen's recitation bar
// shows; the playing itself stays the recitation controller's.

#include "mushafcore/media_backend.h"
#include "mushafcore/reader_value.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace mushafcore {

class AudioCtrl;
class SurahState;

class QiyamRecitation : public QObject {
    Q_OBJECT
public:
    // The process's recitation controller unless a test gives one.
    using Controller = std::function<AudioCtrl*()>;
    explicit QiyamRecitation(Controller controller = {}, QObject* parent = nullptr);
    ~QiyamRecitation() override;
    static QiyamRecitation& instance();

    // The controller's current ayah while this driver follows the recitation.
    ReaderValue<std::optional<int>> recitingAyah;
    ReaderValue<bool> playing{false};
    ReaderValue<bool> preparing{false};
    // Moves by one whenever the ayah reciter changes while attached.
    ReaderValue<int> readerRevision{0};

    // Follows the controller; `onRakaaEnd` is told the ayah each self-pause stopped after.
    void attach(std::function<void(int ayahUQ)> onRakaaEnd);
    // Playback goes on; only the self-pause and its callback go.
    void detach();

    // Continuous recitation from `ayah` (at `at` into it); ignored while ayahs are prepared.
    QCoro::Task<> start(int ayah, std::optional<Micros> at = std::nullopt);
    QCoro::Task<> pause();
    // Goes on from where the paused ayah recitation stopped, if it did.
    QCoro::Task<> resume();
    QCoro::Task<> next() { return step(+1); }
    QCoro::Task<> previous() { return step(-1); }

    // The recitation pauses at this ayah's end, once; none clears it.
    void setPauseAfter(std::optional<int> ayahUQ);
    std::optional<int> pausedAt() const;
    // The selected ayah reciter's stored (Arabic) name, "" outside the list.
    QString readerName() const;

private:
    AudioCtrl* controller() const;
    SurahState* state() const;
    void publish();
    QCoro::Task<> step(int delta);

    // Optional; empty: the process's recitation controller.
    Controller m_controller;
    // The controller the watches are on, so detach never reaches a gone one.
    QPointer<AudioCtrl> m_attached;
    QList<QMetaObject::Connection> m_watchers;
    bool m_driving = false;
};

} // namespace mushafcore
