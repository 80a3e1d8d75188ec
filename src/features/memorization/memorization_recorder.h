#pragma once
// The learner's own recitation for one memorization plan: one M4A file in the
// profile's asset folder, named after the plan ("<plan id>.m4a"), recorded from
// the microphone, played back, and deleted. A new recording replaces the old one
// only once it has finished. Listeners are told after every change, and nobody
// after dispose(). The memorization screen owns one for the open plan.

#include "platform/voice_take_audio.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace zorva {

using MemorizationRecordingState = VoiceTakeState;

class MemorizationRecorder : public Observable {
    Q_OBJECT
public:
    // The asset folder of a profile; throws as the profile manager does before its load.
    using AssetFolder = std::function<QString(const QString& profileId)>;

    // `planId` must be a safe plan id (isSafePlanId).
    MemorizationRecorder(QString planId, QString profileId, AssetFolder assetFolder, VoiceTakeDevices devices = {},
                         QObject* parent = nullptr);
    ~MemorizationRecorder() override;

    const QString& planId() const { return m_planId; }
    const QString& profileId() const { return m_profileId; }
    MemorizationRecordingState state() const { return m_audio->state(); }
    bool hasRecording() const { return m_hasRecording; }
    // The sound taken by the running recording so far.
    qint64 recordedMs() const;
    VoiceTakeAudio& audio() const { return *m_audio; }

    // Reads whether the plan's file exists, then notifies.
    void init();
    QCoro::Task<bool> hasMicPermission();
    // False when not idle, without the microphone, or when the recording did not start.
    QCoro::Task<bool> startRecording();
    QCoro::Task<> stopRecording();
    QCoro::Task<> play();
    QCoro::Task<> stopPlayback();
    QCoro::Task<> deleteRecording();
    // Lets go of the microphone (a running recording is finished and kept) and the
    // player; no notice follows.
    void dispose();
    bool disposed() const { return m_disposed; }

    // The plan's recording file.
    QString file() const;

private:
    void notify();
    bool fileExists() const;

    QString m_planId;
    QString m_profileId;
    AssetFolder m_assetFolder;
    std::unique_ptr<VoiceTakeAudio> m_audio;
    bool m_hasRecording = false;
    bool m_busy = false;
    bool m_disposed = false;
};

// Makes the recorder of a plan of a profile; empty: the dashboard records nothing.
using MemorizationRecorderMaker =
    std::function<std::unique_ptr<MemorizationRecorder>(const QString& planId, const QString& profileId)>;

} // namespace zorva
