#pragma once
// Reads the sirah from content: the Arabic events file, merged text by text with
// the interface language's overlay and then the English one, and the battle
// accounts (Arabic only). The base file alone decides what exists; an overlay only
// replaces texts. Results are kept for the life of the process, per language.

#include "features/seerah/seerah_models.h"

#include <QCoroTask>
#include <QDebug>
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

// The loaded value, or none after a SeerahLoadException, which is logged: the
// screens show their own failure and never the service's message.
template <typename T>
QCoro::Task<std::shared_ptr<const T>> seerahLoaded(QCoro::Task<std::shared_ptr<const T>> loading)
{
    try {
        std::shared_ptr<const T> value = co_await std::move(loading);
        co_return value;
    } catch (const SeerahLoadException& error) {
        qDebug().noquote() << QStringLiteral("seerah: ") + error.message();
    }
    co_return std::shared_ptr<const T>();
}

// The service handed down to `context` (a test's own), else the process's one.
SeerahService& seerahServiceFor(const QWidget* context);

} // namespace zorva
