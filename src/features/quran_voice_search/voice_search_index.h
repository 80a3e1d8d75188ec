#pragma once
// The one voice-search index of the process: built once per run in a worker from the
// plain-spelling Quran text, shared by every search, dropped when the application
// goes into the background (the next search builds it again). Searches run in
// short-lived workers over the immutable matcher.

#include "features/quran_voice_search/ayah_voice_matcher.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class VoiceSearchIndex {
public:
    using Matcher = std::shared_ptr<const AyahVoiceMatcher>;
    // The build entries in Quran order; throws when the text cannot be read.
    using EntrySource = std::function<QCoro::Task<std::vector<VoiceSearchEntry>>()>;

    // An empty source: the reader controller's text.
    explicit VoiceSearchIndex(EntrySource entries = {});
    static VoiceSearchIndex& instance();

    // The kept matcher, else the build under way, else a new build; callers share it.
    QCoro::Task<Matcher> load();
    // Best first, at most 20; a failed build fails it.
    QCoro::Task<std::vector<VoiceSearchHit>> search(QString heard);
    // Forgets the matcher and any build; a build that was under way still answers its callers.
    void release();

    bool isReady() const { return m_matcher != nullptr; }
    bool isBuilding() const { return m_pending.has_value(); }
    int generation() const { return m_generation; }

private:
    QCoro::Task<> build(int generation, std::shared_ptr<QPromise<Matcher>> promise);

    EntrySource m_entries;
    Matcher m_matcher;
    std::optional<QFuture<Matcher>> m_pending;
    int m_generation = 0;
};

// The reader controller's surahs and ayahs, each ayah's plain-spelling text.
QCoro::Task<std::vector<VoiceSearchEntry>> voiceSearchEntriesFromReader();

} // namespace zorva
