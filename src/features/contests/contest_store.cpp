/*
 * Holds the active profile's contest preferences in memory and keeps them in step with that
 * profile's stored section. When the profile or its data revision changes, follow() resets the
 * values to their defaults and starts a new load(), and an epoch counter discards reads begun
 * before the reset. The setters go through write(), which changes memory and notifies at once,
 * then queues a patch that writeNext() merges into storage in turn. identity() and cityLookup()
 * store nothing: they are worked out from the current place on each call.
 */
#include "features/contests/contest_store.h"

#include "base/async.h"
#include "profiles/profile_tool_data.h"
#include "utils/clock.h"
#include "utils/serial_queue.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <climits>
#include <exception>

namespace zorva {

namespace {

// These marks are dropped rather than turned into a dash, so spellings that differ only in their
// apostrophe share one slug: "Ta'if" and "Taif" both give "taif".
bool contestApostrophe(char32_t code)
{
    return code == 0x27 || code == 0x2019 || code == 0x02BC || code == 0x2018 || code == 0x60;
}

QString contestWithoutApostrophes(const QString& text)
{
    QString out;
    for (const char32_t code : text.toUcs4())
        if (!contestApostrophe(code))
            out.append(QString::fromUcs4(&code, 1));
    return out;
}

// Completes at once, so that functions which are not coroutines themselves can return a task when
// there is nothing to write.
QCoro::Task<> contestDoneTask()
{
    co_return;
}

} // namespace

// "St. John's" loses its apostrophe and becomes "st. johns". The dot adds a dash, the space after
// it adds none because the slug already ends in one, and the result is "st-johns". Letters outside
// a-z count as separators, so a name written wholly in another script gives no slug.
std::optional<QString> contestCitySlug(const QString& cityName)
{
    const QString lower = contestWithoutApostrophes(cityName).toLower();
    QString slug;
    for (const char32_t code : lower.toUcs4()) {
        if ((code >= U'a' && code <= U'z') || (code >= U'0' && code <= U'9'))
            slug.append(QChar(char16_t(code)));
        else if (!slug.isEmpty() && !slug.endsWith(QLatin1Char('-')))
            slug.append(QLatin1Char('-'));
    }
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    if (slug.isEmpty())
        return std::nullopt;
    return slug.left(48);
}

// The profile id and revision are recorded before follow() is connected, so a change signal that
// alters neither is ignored. The profiles and clock are held by reference and must outlive the
// store.
ContestStore::ContestStore(ProfileToolData& profiles, const Clock& clock, PlaceSource place, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_place(std::move(place)),
      m_profileId(profiles.activeId()), m_revision(profiles.dataRevision())
{
    connect(&m_profiles, &Observable::changed, this, &ContestStore::follow);
    fireAndForget(load(), QStringLiteral("[contest] prefs"));
}

ContestStore::~ContestStore() = default;

// Later setter calls do nothing and a read still under way is dropped, but patches already queued
// are still written.
void ContestStore::dispose()
{
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

QMap<QString, int> ContestStore::cleanBadges(const Json& value)
{
    QMap<QString, int> badges;
    if (!value.is_object())
        return badges;
    for (auto badge = value.begin(); badge != value.end(); ++badge) {
        if (!badge->is_number_integer())
            continue;
        // Unsigned values are capped before the cast, because one beyond the signed 64-bit range
        // could turn negative and be dropped as such. A count of 5000000000 is kept as 2147483647,
        // while 0 and -3 are left out.
        const qint64 count = badge->is_number_unsigned() ? qint64(std::min<std::uint64_t>(
                                                               badge->get<std::uint64_t>(), INT_MAX))
                                                         : badge->get<qint64>();
        if (count > 0)
            badges.insert(fromStd(badge.key()), int(std::min<qint64>(count, INT_MAX)));
    }
    return badges;
}

QCoro::Task<> ContestStore::load()
{
    if (!m_profileId)
        co_return;
    QPointer<ContestStore> self(this);
    const QString profileId = *m_profileId;
    const int epoch = m_loadEpoch;
    Json section;
    try {
        section = co_await m_profiles.readToolData(profileId, kSection);
    } catch (const std::exception& error) {
        if (self)
            qDebug().noquote() << "[contest] prefs unread:" << error.what();
        co_return;
    }
    // During the await the store may have been destroyed or disposed, or moved to another profile
    // or revision. In each case the section read is stale and must not overwrite the present
    // values.
    if (!self || m_disposed || epoch != m_loadEpoch || m_profileId != profileId)
        co_return;
    const auto showMe = section.find("showMe");
    // Only a stored boolean false hides the player; a missing key or a value of another type
    // counts as true.
    m_showMe = !(showMe != section.end() && showMe->is_boolean() && !showMe->get<bool>());
    const auto played = section.find("playedClosesAt");
    m_playedClosesAt = played != section.end() && played->is_number_integer()
                           ? std::optional<QDateTime>(
                                 QDateTime::fromMSecsSinceEpoch(played->get<qint64>(), Qt::UTC))
                           : std::nullopt;
    m_badges = cleanBadges(section.value("badges", Json()));
    notifyChanged();
}

void ContestStore::follow()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    if (id == m_profileId && revision == m_revision)
        return;
    m_profileId = id;
    m_revision = revision;
    // The epoch must rise before load() is called below, since load() captures it to recognise its
    // own result. Listeners are notified of the defaults first, so the previous profile's values
    // don't linger during the read.
    ++m_loadEpoch;
    m_showMe = true;
    m_playedClosesAt.reset();
    m_badges.clear();
    notifyChanged();
    fireAndForget(load(), QStringLiteral("[contest] prefs"));
}

QCoro::Task<> ContestStore::write(std::function<void()> change, Json patch)
{
    if (!m_profileId || m_disposed)
        return contestDoneTask();
    change();
    notifyChanged();
    // The profile id is stored with the patch, so a write that waits its turn while the user
    // switches profile still reaches the profile it was made for.
    m_pending.push_back({*m_profileId, std::move(patch)});
    return writeNext();
}

QCoro::Task<> ContestStore::writeNext()
{
    // One write at a time, in the order asked, each over its own keys only; a
    // failed one still lets the next run. Turns and patches are both first come,
    // first served, so each turn takes the oldest patch.
    const QPointer<ContestStore> self(this);
    co_await m_writes.turn();
    // No structured binding here: GCC mishandles them inside coroutines.
    const QString profileId = m_pending.front().first;
    const Json patch = m_pending.front().second;
    m_pending.pop_front();
    std::exception_ptr failure;
    try {
        // A named transform: a temporary argument of a coroutine call inside a
        // coroutine is destroyed too early by GCC.
        ProfileToolData::Transform transform = [patch](Json current) {
            if (!current.is_object())
                current = Json::object();
            // Only the patch's keys are replaced, so writing "badges" leaves "showMe" and
            // "playedClosesAt" as stored.
            for (auto key = patch.begin(); key != patch.end(); ++key)
                current[key.key()] = key.value();
            return current;
        };
        co_await m_profiles.updateToolData(profileId, kSection, std::move(transform));
    } catch (...) {
        // The error is held back until the queue has been released; rethrowing here would skip the
        // release and block the writes behind it.
        failure = std::current_exception();
    }
    // The store goes with the root, its queue with it: nothing is left to hand on.
    if (self)
        m_writes.release();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> ContestStore::setShowMe(bool value)
{
    Json patch = Json::object();
    patch["showMe"] = value;
    return write([this, value] { m_showMe = value; }, std::move(patch));
}

QCoro::Task<> ContestStore::markPlayed(std::optional<QDateTime> closesAt)
{
    // Converted to UTC so that memory holds the same form load() produces from the stored
    // milliseconds.
    const QDateTime at = closesAt.value_or(ContestWeek::closeAfter(m_clock.now())).toUTC();
    Json patch = Json::object();
    patch["playedClosesAt"] = at.toMSecsSinceEpoch();
    return write([this, at] { m_playedClosesAt = at; }, std::move(patch));
}

QCoro::Task<> ContestStore::rememberBadges(QMap<QString, int> badges)
{
    // The counts pass through the same cleaning as a stored section, so the comparison is with
    // what a reload would give. With {a: 0, b: 2} given and {b: 2} held, nothing is written or
    // notified.
    Json given = Json::object();
    for (auto badge = badges.constBegin(); badge != badges.constEnd(); ++badge)
        given[toStd(badge.key())] = badge.value();
    const QMap<QString, int> cleaned = cleanBadges(given);
    if (cleaned == m_badges)
        return contestDoneTask();
    Json stored = Json::object();
    for (auto badge = cleaned.constBegin(); badge != cleaned.constEnd(); ++badge)
        stored[toStd(badge.key())] = badge.value();
    Json patch = Json::object();
    patch["badges"] = stored;
    return write([this, cleaned] { m_badges = cleaned; }, std::move(patch));
}

ContestIdentity ContestStore::identity(const QString& languageCode, std::optional<QString> name) const
{
    ContestIdentity identity;
    identity.name = std::move(name);
    identity.hidden = !m_showMe;
    const std::optional<PrayerPlace> place = m_place ? m_place() : std::nullopt;
    if (!place)
        return identity;
    // The anchors demand exactly two letters, so "us" passes as "US" after upper-casing while
    // "USA" leaves the country unset. Without a country there is no city key either, though the
    // label is still filled in.
    static const QRegularExpression twoLetters(QStringLiteral("\\A[A-Z]{2}\\z"));
    const QString country = place->country.toUpper();
    if (twoLetters.match(country).hasMatch())
        identity.countryCode = country;
    const std::optional<QString> slug = contestCitySlug(place->name);
    // Country "US" and the name "St. John's" give "us/st-johns".
    if (identity.countryCode && slug)
        identity.cityKey = identity.countryCode->toLower() + QLatin1Char('/') + *slug;
    identity.cityLabel = place->displayName(languageCode);
    return identity;
}

std::optional<Json> ContestStore::cityLookup() const
{
    const std::optional<PrayerPlace> place = m_place ? m_place() : std::nullopt;
    if (!place)
        return std::nullopt;
    // Only the country code and city key are used from this identity, so it needs no player name.
    const ContestIdentity mine = identity(place->localizedLanguage.value_or(QStringLiteral("en")), std::nullopt);
    QStringList labels;
    const auto add = [&labels](const QString& label) {
        if (!labels.contains(label))
            labels.append(label);
    };
    if (place->localizedName)
        add(*place->localizedName);
    add(place->name);
    // Adds a spelling only when the name holds an apostrophe: "Ta'if" yields the labels "Ta'if"
    // and "Taif", while "Cairo" is listed once.
    add(contestWithoutApostrophes(place->name));
    Json names = Json::array();
    for (const QString& label : labels)
        names.push_back(toStd(label));
    return Json{{"countryCode", mine.countryCode ? Json(toStd(*mine.countryCode)) : Json(nullptr)},
                {"labels", names},
                {"fallback", mine.cityKey ? Json(toStd(*mine.cityKey)) : Json(nullptr)}};
}

} // namespace zorva
