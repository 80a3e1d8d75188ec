#pragma once
// What the prayer mushaf needs of a speech source: start and stop capturing, and one
// stream of transcripts. The desktop's is WhisperSpeechSource; tests and scripted
// users feed transcripts of their own through the same face.

#include "features/prayer_mushaf/services/recitation_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

namespace zorva {

class PrayerSpeechSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Throws PrayerRecognizerUnavailableException or PrayerMicUnavailableException
    // (whisper_speech_source.h) when capturing cannot begin.
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    // Stops and lets go of everything; the source is not used after.
    virtual QCoro::Task<> dispose() = 0;

signals:
    void transcript(const RecitationTranscript& transcript);
    // A recogniser failure while capturing; the owner decides what follows.
    void failed(const QString& error);
    // The stream ended (dispose).
    void ended();
};

} // namespace zorva
