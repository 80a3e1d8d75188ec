#pragma once
// The prayer mushaf's preferences in the active profile's tool data ("prayer_mushaf"):
// the last ayah followed, the font size, the light background and the chosen
// microphone. Voice search reads the microphone from here too.

#include "features/prayer_mushaf/services/whisper_speech_source.h"
#include "utils/json.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class ProfileToolData;
class SerialQueue;

constexpr double kPrayerMushafMinFont = 28.0;
constexpr double kPrayerMushafMaxFont = 80.0;
constexpr double kPrayerMushafDefaultFont = 44.0;
constexpr int kPrayerMushafLastUq = 6236;

struct PrayerMushafPrefs {
    std::optional<int> ayah;
    double fontSize = kPrayerMushafDefaultFont;
    bool light = false;
    // None: the system's default input.
    std::optional<SpeechMicrophone> microphone;

    PrayerMushafPrefs withMicrophone(std::optional<SpeechMicrophone> other) const;
    // Wrong types and values out of range read as the defaults.
    static PrayerMushafPrefs fromJson(const Json& section);
    bool operator==(const PrayerMushafPrefs&) const = default;
};

class PrayerMushafStore {
public:
    explicit PrayerMushafStore(ProfileToolData& profiles);
    ~PrayerMushafStore();
    PrayerMushafStore(const PrayerMushafStore&) = delete;
    PrayerMushafStore& operator=(const PrayerMushafStore&) = delete;

    // The defaults without an active profile; does not wait for pending writes.
    QCoro::Task<PrayerMushafPrefs> load();
    // Each write runs after the store's earlier ones, on the section as then stored,
    // and fails with its own error. Without an active profile nothing is written.
    QCoro::Task<> saveAyah(int uq);
    QCoro::Task<> saveFontSize(double size);
    QCoro::Task<> saveLight(bool light);
    QCoro::Task<> saveMicrophone(std::optional<SpeechMicrophone> microphone);

private:
    QCoro::Task<> update(std::function<void(Json&)> change);

    ProfileToolData& m_profiles;
    std::shared_ptr<SerialQueue> m_chain;
};

// The microphone chosen in the prayer mushaf's settings, which voice search and
// the ayah video's own voice record from too; none for the system's default. A
// read that fails is logged ("<area> the chosen microphone could not be read: "
// and the error) and gives the default.
QCoro::Task<std::optional<SpeechMicrophone>> chosenPrayerMicrophone(ProfileToolData& profiles, QString area);

} // namespace zorva
