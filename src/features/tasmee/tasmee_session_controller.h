#pragma once
// The running tasmee session on the mushaf: the pages the drill reaches, the
// words the marker marks wrong by clicking them (a second click unmarks), the
// takes of its recorder, and its end: finished into the log with every marked
// word added to the word mistakes, or cancelled with its takes deleted. A
// session still running when the controller goes (the mushaf closes) is saved
// as if finished without a note, never dropped.

#include "features/tasmee/tasmee_recorder.h"
#include "features/tasmee/tasmee_session_store.h"
#include "utils/observable.h"

#include <mushafcore/page_reader_state.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class Clock;
class TasmeeReader;

class TasmeeSessionController : public Observable {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = nullptr;
        // Adds one word to the profile's word mistakes.
        std::function<QCoro::Task<>(mushafcore::WordRef)> markMistake;
        TasmeeRecorderMaker makeRecorder;
        // Told how the save of a session left running at release ended.
        std::function<void(bool saved)> savedOnRelease;
    };

    TasmeeSessionController(TasmeeReader& reader, TasmeeSessionStore store, Services services,
                            QObject* parent = nullptr);
    ~TasmeeSessionController() override;

    bool running() const { return m_sessionId.has_value(); }
    const std::optional<QString>& sessionId() const { return m_sessionId; }
    const std::vector<int>& pages() const { return m_pages; }
    int words() const;
    int markCount() const { return int(m_marks.size()); }
    int score() const;
    std::vector<TasmeeTake> takes() const;
    bool micUnavailable() const;
    TasmeeRecorderState recorderState() const;
    bool hasRecorder() const { return m_recorder != nullptr; }
    // The running session's recorder; null without one.
    const TasmeeRecorder* recorder() const { return m_recorder.get(); }
    bool isMarked(const mushafcore::WordRef& word) const;

    QCoro::Task<> start(int page);
    void addPage(int page);
    // The reader's word-click handler while a session runs.
    void toggleMark(const mushafcore::WordRef& word);
    QCoro::Task<> startTake();
    QCoro::Task<> stopTake();
    QCoro::Task<> playTake(TasmeeTake take);
    QCoro::Task<> stopPlayback();
    // The saved session; none when no session runs.
    QCoro::Task<std::optional<TasmeeSession>> finish(QString note);
    QCoro::Task<> cancel();
    void dispose();

signals:
    // The recorder could not keep a take.
    void takeLost();

private:
    struct Mark {
        mushafcore::WordRef word;
        QString text;
    };

    void notify();
    int countWords(int page) const;
    TasmeeSession draft(const QString& note) const;
    void publishMarks();
    void clearSession();
    std::unique_ptr<TasmeeRecorder> takeRecorder();
    void adoptRecorder(std::unique_ptr<TasmeeRecorder> recorder);

    TasmeeReader& m_reader;
    TasmeeSessionStore m_store;
    Services m_services;
    std::unique_ptr<TasmeeRecorder> m_recorder;
    QMetaObject::Connection m_recorderChanges;
    QMetaObject::Connection m_recorderLosses;
    std::optional<QString> m_sessionId;
    qint64 m_startedAt = 0;
    std::vector<int> m_pages;
    // The words of each of m_pages, as far as the reader could count them yet.
    mutable std::vector<int> m_pageWords;
    std::vector<Mark> m_marks;
    bool m_disposed = false;
    // A finish or a cancel is under way.
    bool m_ending = false;
};

} // namespace zorva
