/*
 * Maps one section of the active profile's tool data to typed preferences and back. Reading goes
 * straight to the profile data and through a tolerant parser, while a save wraps an edit of its
 * own keys and passes it to a serial queue. Keys that a save does not name stay in the section, so
 * saving the font size keeps the ayah. The profile data is held by reference and has to outlive
 * both the store and its queued writes.
 */
#include "features/prayer_mushaf/services/prayer_mushaf_store.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_tool_data.h"
#include "utils/serial_queue.h"

#include <algorithm>

namespace zorva {

namespace {

const QString kPrayerMushafSection = QStringLiteral("prayer_mushaf");

QString prayerPrefsText(const Json& section, const char* key)
{
    const auto found = section.find(key);
    if (found == section.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

PrayerMushafPrefs PrayerMushafPrefs::withMicrophone(std::optional<SpeechMicrophone> other) const
{
    PrayerMushafPrefs copy = *this;
    copy.microphone = std::move(other);
    return copy;
}

PrayerMushafPrefs PrayerMushafPrefs::fromJson(const Json& section)
{
    PrayerMushafPrefs prefs;
    if (!section.is_object())
        return prefs;
    const auto ayah = section.find("ayah");
    if (ayah != section.end() && ayah->is_number_integer()) {
        // Read as long long so the range check sees the stored number: 4294967297 narrowed to int
        // first would pass as ayah 1.
        const long long uq = ayah->get<long long>();
        if (uq >= 1 && uq <= kPrayerMushafLastUq)
            prefs.ayah = int(uq);
    }
    const auto size = section.find("fontSize");
    // Unlike the ayah, a size out of range is pulled to the nearer end: 10 reads as 28 and 200 as
    // 80. The default of 44 stays only for a missing or non-numeric value.
    if (size != section.end() && size->is_number())
        prefs.fontSize = std::clamp(size->get<double>(), kPrayerMushafMinFont, kPrayerMushafMaxFont);
    const auto light = section.find("light");
    prefs.light = light != section.end() && light->is_boolean() && light->get<bool>();
    const QString id = prayerPrefsText(section, "micId");
    if (!id.isEmpty()) {
        // The id alone decides whether a microphone is set; a missing or empty label is replaced
        // by the id.
        const QString label = prayerPrefsText(section, "micLabel");
        prefs.microphone = SpeechMicrophone{id, label.isEmpty() ? id : label};
    }
    return prefs;
}

PrayerMushafStore::PrayerMushafStore(ProfileToolData& profiles)
    : m_profiles(profiles), m_chain(std::make_shared<SerialQueue>())
{
}

PrayerMushafStore::~PrayerMushafStore() = default;

QCoro::Task<PrayerMushafPrefs> PrayerMushafStore::load()
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return PrayerMushafPrefs{};
    const Json section = co_await m_profiles.readToolData(*id, kPrayerMushafSection);
    co_return PrayerMushafPrefs::fromJson(section);
}

QCoro::Task<> PrayerMushafStore::update(std::function<void(Json&)> change)
{
    // The body may run after the store is gone, so it captures this reference and not the store.
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<>()> body = [&profiles, change]() -> QCoro::Task<> {
        // Looked up when the queue reaches the write: a save still waiting during a profile switch
        // goes to the newly active profile.
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return;
        // Named, not a temporary of the co_await expression, which GCC frees twice.
        ProfileToolData::Transform transform = [change](Json current) {
            // Setting a key on an array or a number would throw, so such a section is replaced by
            // an empty object.
            if (!current.is_object())
                current = Json::object();
            change(current);
            return current;
        };
        co_await profiles.updateToolData(*id, kPrayerMushafSection, std::move(transform));
    };
    // The chain outlives the store for a write still queued when a screen closes.
    const std::shared_ptr<SerialQueue> chain = m_chain;
    co_await chain->run<void>(std::move(body));
}

QCoro::Task<> PrayerMushafStore::saveAyah(int uq)
{
    // 0 or 6237 leaves the stored ayah as it was, and the returned task is already complete.
    if (uq < 1 || uq > kPrayerMushafLastUq)
        return []() -> QCoro::Task<> { co_return; }();
    return update([uq](Json& section) { section["ayah"] = uq; });
}

QCoro::Task<> PrayerMushafStore::saveFontSize(double size)
{
    const double clamped = std::clamp(size, kPrayerMushafMinFont, kPrayerMushafMaxFont);
    return update([clamped](Json& section) { section["fontSize"] = clamped; });
}

QCoro::Task<> PrayerMushafStore::saveLight(bool light)
{
    return update([light](Json& section) { section["light"] = light; });
}

QCoro::Task<> PrayerMushafStore::saveMicrophone(std::optional<SpeechMicrophone> microphone)
{
    return update([microphone](Json& section) {
        // Both keys go: fromJson takes a missing id as no choice, and a label without an id means
        // nothing.
        if (!microphone) {
            section.erase("micId");
            section.erase("micLabel");
            return;
        }
        section["micId"] = microphone->id.toStdString();
        section["micLabel"] = microphone->label.toStdString();
    });
}

QCoro::Task<std::optional<SpeechMicrophone>> chosenPrayerMicrophone(ProfileToolData& profiles, QString area)
{
    std::optional<SpeechMicrophone> microphone;
    try {
        PrayerMushafStore store(profiles);
        QCoro::Task<PrayerMushafPrefs> loading = store.load();
        const PrayerMushafPrefs prefs = co_await std::move(loading);
        microphone = prefs.microphone;
    } catch (...) {
        logLine(area + QStringLiteral(" the chosen microphone could not be read: ") + errorText(std::current_exception()));
    }
    co_return microphone;
}

} // namespace zorva
