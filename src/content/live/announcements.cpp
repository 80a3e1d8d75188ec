/*
 * Fetches announcements through the live gateway, keeps the last good list and the seen mark in
 * the settings store, and decides when an automatic check may connect. load() restores the kept
 * state and should come before the checks, since a kept list is what lets them connect in a new
 * run. check() goes on to read() when the wait has passed; read() lets simultaneous callers share
 * one fetch(), which alone talks to the gateway and replaces the list. Failures change only the
 * waiting time, so the old list stays on show.
 */
#include "content/live/announcements.h"

#include "base/async.h"
#include "services/settings_store.h"
#include "utils/clock.h"
#include "utils/completion.h"

#include <QDebug>

#include <algorithm>

namespace zorva {

namespace {

const QString kAnnouncementsPrefix = QStringLiteral("announcements: ");

// Serves both the gateway's answer and the kept copy. An entry that fromJson refuses is skipped
// without losing its neighbours, and the order of the rest is kept.
QList<Announcement> announcementsFrom(const Json& list)
{
    QList<Announcement> items;
    if (!list.is_array())
        return items;
    for (const Json& entry : list) {
        if (auto item = Announcements::fromJson(entry))
            items << *item;
    }
    return items;
}

} // namespace

Announcements::Announcements(LiveGateway gateway, Clock& clock, SettingsStore& settings, QObject* parent)
    : AnnouncementsSource(parent), m_gateway(std::move(gateway)), m_clock(clock), m_settings(settings)
{
}

std::optional<Announcement> Announcements::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = jsonString(value, "id");
    const auto createdAt = jsonInt(value, "createdAt");
    // Without an id or a positive time an entry is dropped, so createdAt 0 or -5 never reaches the
    // list; a missing title or body only becomes empty text.
    if (!id || id->isEmpty() || !createdAt || *createdAt <= 0)
        return std::nullopt;
    Announcement item;
    item.id = *id;
    item.title = jsonString(value, "title").value_or(QString());
    item.body = jsonString(value, "body").value_or(QString());
    const QString type = jsonString(value, "type").value_or(QString());
    // An unknown or missing type, such as "other", is shown as info instead of costing the entry.
    item.type = type == u"update"_qs ? AnnouncementType::update
                                     : (type == u"issue"_qs ? AnnouncementType::issue : AnnouncementType::info);
    // Local time changes only how the moment reads: toJson gets the same milliseconds back, 3000
    // for 3000.
    item.createdAt = QDateTime::fromMSecsSinceEpoch(*createdAt).toLocalTime();
    return item;
}

Json Announcements::toJson(const Announcement& item)
{
    // Indexed by the enum's value, so the order must follow AnnouncementType: update 0, issue 1,
    // info 2.
    static const char* const typeNames[] = {"update", "issue", "info"};
    Json value = Json::object();
    value["id"] = toStd(item.id);
    value["title"] = toStd(item.title);
    value["body"] = toStd(item.body);
    value["type"] = typeNames[int(item.type)];
    value["createdAt"] = item.createdAt.toMSecsSinceEpoch();
    return value;
}

QCoro::Task<> Announcements::load()
{
    co_await m_settings.ensureLoaded();
    bool ok = false;
    // A mark that is missing or not a number, such as "soon", counts as 0, which leaves every held
    // item unread.
    const qint64 seen = m_settings.readString(kSeenKey).value_or(QString()).toLongLong(&ok);
    m_seen = ok ? seen : 0;
    // The presence of a kept list, even "[]" or an unreadable one, shows that a fetch succeeded
    // before. m_lastAttempt stays empty, so the first check of this run connects at once.
    if (const auto kept = m_settings.readString(kItemsKey)) {
        m_asked = true;
        QString error;
        if (const auto list = tryParseJson(kept->toUtf8(), &error))
            m_items = announcementsFrom(*list);
        else
            qDebug().noquote() << kAnnouncementsPrefix + u"the saved list is unreadable: "_qs + error;
    }
    if (!m_disposed)
        notifyChanged();
}

int Announcements::unreadCount() const
{
    // Strictly later than the mark: with the mark at 3000 an item from 3000 is read.
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [&](const Announcement& item) { return item.createdAt.toMSecsSinceEpoch() > m_seen; }));
}

std::chrono::milliseconds Announcements::checkWait() const
{
    std::chrono::milliseconds wait = kCheckInterval;
    // Half an hour doubles per failure: one gives 1 hour, five give 16, six would give 32 and are
    // cut to 24. Stopping at the cap also keeps a long row of failures from overflowing.
    for (int failure = 0; failure < m_failures && wait < kLongestWait; ++failure)
        wait *= 2;
    return std::min<std::chrono::milliseconds>(wait, kLongestWait);
}

QCoro::Task<> Announcements::check()
{
    if (!m_asked)
        co_return;
    if (m_lastAttempt && m_lastAttempt->msecsTo(m_clock.now()) < checkWait().count())
        co_return;
    // The outcome is not passed on; a failure shows only in the longer wait before the next check.
    co_await read();
}

std::chrono::milliseconds Announcements::untilNextCheck() const
{
    if (!m_asked || !m_lastAttempt)
        return kCheckInterval;
    // 1799 seconds after a success this leaves 1 second; an overdue check gives 0, never a
    // negative wait.
    const qint64 left = checkWait().count() - m_lastAttempt->msecsTo(m_clock.now());
    return std::chrono::milliseconds(std::max<qint64>(0, left));
}

QCoro::Task<std::optional<AnnouncementsFailure>> Announcements::read()
{
    // The local pointer keeps the shared record alive after the fetch's owner has cleared
    // m_inFlight.
    if (const std::shared_ptr<Fetch> running = m_inFlight) {
        co_await waitFor(running->done);
        if (running->error)
            std::rethrow_exception(running->error);
        const std::optional<AnnouncementsFailure> shared = running->outcome;
        co_return shared;
    }
    const auto current = std::make_shared<Fetch>();
    current->done = std::make_shared<Completion>();
    // Set before the first suspension, so a second caller finds this fetch instead of starting its
    // own.
    m_inFlight = current;
    try {
        current->outcome = co_await fetch();
    } catch (...) {
        // Held back for now: the slot must be freed and the waiting callers woken before the error
        // is thrown on.
        current->error = std::current_exception();
    }
    // Cleared before completing, so a woken caller that reads again starts a new fetch and does
    // not join the finished one.
    if (m_inFlight == current)
        m_inFlight.reset();
    current->done->complete();
    if (current->error)
        std::rethrow_exception(current->error);
    const std::optional<AnnouncementsFailure> outcome = current->outcome;
    co_return outcome;
}

QCoro::Task<std::optional<AnnouncementsFailure>> Announcements::fetch()
{
    Json answer;
    try {
        QCoro::Task<Json> call = m_gateway.call(kFunction);
        answer = co_await std::move(call);
    } catch (const LiveOffline& error) {
        qDebug().noquote() << kAnnouncementsPrefix + u"offline: "_qs + QString::fromUtf8(error.what());
        m_lastAttempt = m_clock.now();
        ++m_failures;
        co_return AnnouncementsFailure::offline;
    } catch (const LiveGatewayException& error) {
        qDebug().noquote() << kAnnouncementsPrefix + u"not read: "_qs + QString::fromUtf8(error.what());
        m_lastAttempt = m_clock.now();
        ++m_failures;
        co_return AnnouncementsFailure::unavailable;
    }
    // An answer without a list still counts as a success and empties both the held list and the
    // kept copy.
    QList<Announcement> items = announcementsFrom(answer.is_object() ? answer.value("items", Json()) : Json());
    std::stable_sort(items.begin(), items.end(),
                     [](const Announcement& a, const Announcement& b) { return a.createdAt > b.createdAt; });
    // The success is recorded before the copy is saved, so a failed write reaches the callers as
    // an error but does not lengthen the wait.
    m_lastFetch = m_clock.now();
    m_lastAttempt = m_lastFetch;
    m_failures = 0;
    m_asked = true;
    // Disposed while the call was running: the answer is neither shown nor saved.
    if (m_disposed)
        co_return std::nullopt;
    m_items = items;
    notifyChanged();
    Json kept = Json::array();
    for (const Announcement& item : std::as_const(m_items))
        kept.push_back(toJson(item));
    co_await m_settings.writeString(kItemsKey, jsonText(kept));
    co_return std::nullopt;
}

void Announcements::markAllSeen()
{
    // The mark only moves forward: from 0, items at 3000 and 1000 bring it to 3000. With nothing
    // newer there is no notification and no write.
    qint64 mark = m_seen;
    for (const Announcement& item : std::as_const(m_items))
        mark = std::max(mark, item.createdAt.toMSecsSinceEpoch());
    if (mark == m_seen || m_disposed)
        return;
    m_seen = mark;
    notifyChanged();
    fireAndForget(m_settings.writeString(kSeenKey, QString::number(mark)), kAnnouncementsPrefix + u"seen"_qs);
}

// Cancels nothing: a running fetch still finishes for its callers but no longer publishes its
// list.
void Announcements::dispose() { m_disposed = true; }

namespace {
AnnouncementsSource* installedAnnouncementsSource = nullptr;
} // namespace

void AnnouncementsSource::installApp(AnnouncementsSource* source)
{
    installedAnnouncementsSource = source;
}

AnnouncementsSource& AnnouncementsSource::app()
{
    if (installedAnnouncementsSource)
        return *installedAnnouncementsSource;
    // Built on the first call that finds no installed source, so installing one beforehand avoids
    // creating the live store.
    static Announcements live(LiveGateway(LiveGateway::defaultAddress(), std::chrono::seconds(15)), Clock::system(),
                              SettingsStore::instance());
    return live;
}

QCoro::Task<> EmptyAnnouncements::load()
{
    co_return;
}

QCoro::Task<std::optional<AnnouncementsFailure>> EmptyAnnouncements::read()
{
    co_return std::nullopt;
}

QCoro::Task<> EmptyAnnouncements::check()
{
    co_return;
}

} // namespace zorva
