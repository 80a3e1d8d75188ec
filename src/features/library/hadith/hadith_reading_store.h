#pragma once
// The active profile's place in each hadith collection and its saved hadiths,
// kept in the profile's "hadith" section. The reader moves the place at every
// step, so places are written after 2 s of quiet (and when the reader closes, the
// profile changes or the application quits), each to the profile it was read in.
// Saving shows at once and is written from what is stored at that moment; a
// failed write puts the list back.

#include "features/library/hadith/hadith_service.h"
#include "utils/clock_timer.h"
#include "utils/json.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace zorva {

class AppExitTasks;
class Clock;
class ProfileToolData;
class SerialQueue;

class HadithReadingStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("hadith");
    static constexpr std::chrono::milliseconds kQuiet{2000};

    HadithReadingStore(AppExitTasks& exitTasks, Clock& clock, QObject* parent = nullptr);
    ~HadithReadingStore() override;

    static HadithReadingStore& instance();

    // Binds the store to the profiles once; the first load of the section.
    QCoro::Task<> attach(ProfileToolData& profiles);
    // The hadith shown becomes its collection's place; written after the quiet period.
    void setLastRead(const Hadith& hadith);
    // Writes the places still pending; a failed write is logged, never thrown.
    QCoro::Task<> flush();
    // The hadith's saved state after the call; the state before when it could not be written.
    QCoro::Task<bool> toggleSaved(Hadith hadith);
    bool isSaved(const Hadith& hadith) const { return m_saved.contains(hadith.key()); }

    const std::map<HadithBook, qint64>& lastRead() const { return m_lastRead; }
    // Most recently saved first.
    const QStringList& saved() const { return m_saved; }
    bool hasPendingPlaces() const { return m_pending.has_value(); }

    // The section's two members as the store takes them up.
    static std::map<HadithBook, qint64> decodeLastRead(const Json& section);
    static QStringList decodeSaved(const Json& section);

private:
    struct PendingPlaces {
        QString profileId;
        std::map<HadithBook, qint64> places;
    };

    void onProfiles();
    QCoro::Task<> reload();
    QCoro::Task<> settled();
    void setSaved(QStringList saved);

    AppExitTasks& m_exitTasks;
    Clock& m_clock;
    QPointer<ProfileToolData> m_profiles;
    std::optional<QString> m_profileId;
    int m_generation = 0;
    std::map<HadithBook, qint64> m_lastRead;
    QStringList m_saved;
    // Bumped at every change of the saved list, so a failed write knows whether its list still shows.
    quint64 m_savedVersion = 0;
    std::optional<PendingPlaces> m_pending;
    ClockTimer m_flushTimer;
    std::shared_ptr<SerialQueue> m_chain;
};

} // namespace zorva
