/*
 * Keeps the prayer choices in memory over a key-value storage. Loading waits for the storage, then
 * replaces the fields one after another from their stored texts. A setter turns its value into
 * text, waits for the write, updates its field and ends in one shared step that raises the
 * revision and tells the listeners. Activating a timetable takes two writes, so it also undoes the
 * first when the second fails. A thin adapter passes the storage calls on to the settings store.
 */
#include "features/prayer_times/prayer_settings.h"
#include "utils/json.h"

#include "base/log.h"
#include "services/settings_store.h"

#include <algorithm>
#include <exception>

namespace zorva {

using prayercalc::AsrMadhab;
using prayercalc::PrayerCalcMethod;

// Plain forwarding functions: the store's own tasks are returned as they are.
QCoro::Task<> SettingsStorePrayerStorage::ensureLoaded()
{
    return m_store.ensureLoaded();
}

std::optional<QString> SettingsStorePrayerStorage::readString(const QString& key) const
{
    return m_store.readString(key);
}

QCoro::Task<> SettingsStorePrayerStorage::writeString(QString key, QString value)
{
    return m_store.writeString(std::move(key), std::move(value));
}

std::optional<bool> SettingsStorePrayerStorage::readBool(const QString& key) const
{
    // readBool answers its fallback for any non-boolean, so two fallbacks tell absent from stored.
    const bool asFalse = m_store.readBool(key, false);
    const bool asTrue = m_store.readBool(key, true);
    // With nothing stored the two answers are false and true, so they differ; a stored true
    // answers true twice.
    return asFalse == asTrue ? std::optional(asFalse) : std::nullopt;
}

QCoro::Task<> SettingsStorePrayerStorage::writeBool(QString key, bool value)
{
    return m_store.writeBool(std::move(key), value);
}

bool SettingsStorePrayerStorage::has(const QString& key) const
{
    return m_store.has(key);
}

QCoro::Task<> SettingsStorePrayerStorage::remove(QString key)
{
    return m_store.remove(std::move(key));
}

QCoro::Task<> SettingsStorePrayerStorage::removeAll(QStringList keys)
{
    return m_store.removeAll(std::move(keys));
}

PrayerSettings& PrayerSettings::instance()
{
    // Built before the settings that refer to it, and so destroyed after them.
    static SettingsStorePrayerStorage storage(SettingsStore::instance());
    static PrayerSettings settings(storage);
    return settings;
}

PrayerSettings::PrayerSettings(PrayerSettingsStorage& storage, QObject* parent)
    : Observable(parent), m_storage(storage)
{
}

QCoro::Task<> PrayerSettings::load(bool notify)
{
    // The reads below are plain calls that do not wait, so the storage has to be loaded before the
    // first of them.
    co_await m_storage.ensureLoaded();

    // Cleared first, so a missing, malformed or refused place leaves none instead of the one held
    // before.
    m_place.reset();
    if (const auto text = m_storage.readString(kPlaceKey)) {
        if (const auto json = tryParseJson(text->toUtf8()))
            m_place = PrayerPlace::fromJson(*json);
    }

    const auto method = m_storage.readString(kMethodKey);
    m_method = method ? prayercalc::prayerCalcMethodFromName(*method) : std::nullopt;

    const auto madhab = m_storage.readString(kMadhabKey);
    m_madhab = (madhab ? prayercalc::asrMadhabFromName(*madhab) : std::nullopt).value_or(AsrMadhab::shafi);

    bool isNumber = false;
    const int offset = m_storage.readString(kHijriOffsetKey).value_or(QString()).toInt(&isNumber);
    // A number out of range is pulled to the nearest limit, 7 to 2, while a text that is no number
    // gives 0.
    m_hijriOffset = isNumber ? std::clamp(offset, -2, 2) : 0;

    m_timetable.reset();
    if (const auto text = m_storage.readString(kTimetableKey)) {
        m_timetable = PrayerTimetable::decode(*text);
        if (!m_timetable)
            logLine(QStringLiteral("[prayer] the stored timetable is unreadable; computing"));
    }

    // Read independently of the timetable: the source can be the timetable while none is held.
    m_timesSource = parsePrayerTimesSource(m_storage.readString(kTimesSourceKey));

    if (notify)
        changedNow();
}

QCoro::Task<> PrayerSettings::setPlace(PrayerPlace place)
{
    // There is no check for an equal place here, so setting the same one writes and notifies
    // again.
    QString text = jsonText(place.toJson());
    co_await m_storage.writeString(kPlaceKey, std::move(text));
    m_place = std::move(place);
    changedNow();
}

QCoro::Task<> PrayerSettings::setMethod(std::optional<PrayerCalcMethod> method)
{
    if (method == m_method)
        co_return;
    // Kept in a local: GCC 12 mishandles temporaries inside a co_await expression.
    QString name;
    if (method)
        name = prayercalc::toName(*method);
    // Clearing the method keeps the key and writes an empty text to it.
    co_await m_storage.writeString(kMethodKey, std::move(name));
    m_method = method;
    changedNow();
}

QCoro::Task<> PrayerSettings::setMadhab(AsrMadhab madhab)
{
    if (madhab == m_madhab)
        co_return;
    QString name = prayercalc::toName(madhab);
    co_await m_storage.writeString(kMadhabKey, std::move(name));
    m_madhab = madhab;
    changedNow();
}

QCoro::Task<> PrayerSettings::setHijriOffset(int days)
{
    // Clamped before the comparison, so -3 while -2 is held counts as no change.
    const int offset = std::clamp(days, -2, 2);
    if (offset == m_hijriOffset)
        co_return;
    QString text = QString::number(offset);
    co_await m_storage.writeString(kHijriOffsetKey, std::move(text));
    m_hijriOffset = offset;
    changedNow();
}

QCoro::Task<> PrayerSettings::setSource(PrayerTimesSource source)
{
    if (source == m_timesSource || (source == PrayerTimesSource::timetable && !m_timetable))
        co_return;
    QString name = toName(source);
    co_await m_storage.writeString(kTimesSourceKey, std::move(name));
    m_timesSource = source;
    changedNow();
}

QCoro::Task<> PrayerSettings::activateTimetable(PrayerTimetable timetable)
{
    // Read before the first write replaces it; it is needed if the second write fails.
    const std::optional<QString> previous = m_storage.readString(kTimetableKey);
    QString text = timetable.encode();
    co_await m_storage.writeString(kTimetableKey, std::move(text));
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and the undo has to wait for the storage.
    std::exception_ptr failure;
    try {
        QString name = toName(PrayerTimesSource::timetable);
        co_await m_storage.writeString(kTimesSourceKey, std::move(name));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Put the stored timetable back as it was, so disk still matches memory.
        if (previous)
            co_await m_storage.writeString(kTimetableKey, *previous);
        else
            co_await m_storage.remove(kTimetableKey);
        std::rethrow_exception(failure);
    }
    m_timetable = std::move(timetable);
    m_timesSource = PrayerTimesSource::timetable;
    changedNow();
}

QCoro::Task<> PrayerSettings::removeTimetable()
{
    QStringList keys;
    keys << kTimetableKey << kTimesSourceKey;
    // Both keys go in one call; with no source stored, the next load falls back to computed times.
    co_await m_storage.removeAll(std::move(keys));
    m_timetable.reset();
    m_timesSource = PrayerTimesSource::computed;
    changedNow();
}

void PrayerSettings::changedNow()
{
    // Raised before the listeners are told, so one that reads the revision while being notified
    // sees the new number.
    ++m_revision;
    notifyChanged();
}

} // namespace zorva
