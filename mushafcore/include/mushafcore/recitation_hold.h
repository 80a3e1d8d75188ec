#pragma once
// A recitation paused for a prayer alert. After the alert it either resumes what
// was held, when the listener changed nothing meanwhile, or leaves it paused as
// an ordinary pause. Only the first of resume() and keepPaused() counts.

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace mushafcore {

class AudioCtrl;
class ContinuousAyahEngine;

class RecitationHold {
public:
    ~RecitationHold();
    RecitationHold(const RecitationHold&) = delete;
    RecitationHold& operator=(const RecitationHold&) = delete;

    QCoro::Task<> resume();
    QCoro::Task<> keepPaused();

    // The player started while the hold was open: the listener took over.
    bool playedWhileHeld() const { return m_playedWhileHeld; }
    bool settled() const { return m_settled; }
    bool wasSurahMode() const { return m_wasSurahMode; }

private:
    friend class AudioCtrl;
    explicit RecitationHold(AudioCtrl& controller);

    bool settle();
    bool stillSameSurah() const;
    bool stillSameAyahRecitation() const;

    QPointer<AudioCtrl> m_controller;
    bool m_wasSurahMode = false;
    int m_surahNumber = 0;
    int m_heldReaderIndex = 0;
    std::weak_ptr<ContinuousAyahEngine> m_heldEngine;
    bool m_heldNoEngine = true;
    quint64 m_heldSource = 0;
    QMetaObject::Connection m_playingWatch;
    bool m_playedWhileHeld = false;
    bool m_settled = false;
};

} // namespace mushafcore
