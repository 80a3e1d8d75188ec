#pragma once
// Reads the sirah from content: the Arabic events file, merged text by text with
// the interface language's overlay and then the English one, and the battle
// accounts (Arabic only). The base file alone decides what exists; an overlay only
// replaces texts. Results are kept for the life of the process, per language.

#include "features/seerah/seerah_models.h"

#include <QCoroTask>
#include <QHash>

#include <memory>

class QWidget;

namespace zorva {

class ContentRoot;

class SeerahService {
public:
    static constexpr const char* kEventsId = "library/seerah_events.json";
    static constexpr const char* kBattlesId = "library/seerah_battles.json";

    static SeerahService& instance();

    // Throws SeerahLoadException when the events file cannot be used.
    QCoro::Task<std::shared_ptr<const SeerahTimeline>> timeline(const ContentRoot& root, QString languageCode);
    // Throws SeerahLoadException when the battles file cannot be used.
    QCoro::Task<std::shared_ptr<const SeerahBattleStories>> battles(const ContentRoot& root);

    // Content ids read so far, in order (tests check which overlays were asked for).
    const QStringList& reads() const { return m_reads; }

private:
    QHash<QString, std::shared_ptr<const SeerahTimeline>> m_timelines;
    std::shared_ptr<const SeerahBattleStories> m_battles;
    QStringList m_reads;
};

// The service handed down to `context` (a test's own), else the process's one.
SeerahService& seerahServiceFor(const QWidget* context);

} // namespace zorva
