#include "app/widget_prayer_feed.h"

#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "utils/async.h"
#include "utils/file_system_error.h"
#include "utils/atomic_file.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QDir>
#include <QTimeZone>
#include <QPointer>

namespace zorva {

Json widgetFeedDocument(const QString& appPath, const AppLocalizations& l10n, const QString& languageCode,
                        const QList<WidgetFeedDay>& days)
{
    Json doc = Json::object();
    doc["version"] = 1;
    doc["language"] = toStd(languageCode);
    doc["rtl"] = languageCode == u"ar";
    doc["app"] = toStd(appPath);
    Json strings = Json::object();
    strings["title"] = toStd(l10n.widgetFeedTitle());
    strings["next"] = toStd(l10n.widgetFeedNext());
    strings["left"] = toStd(l10n.widgetFeedLeft());
    strings["open"] = toStd(l10n.widgetFeedOpen());
    doc["strings"] = std::move(strings);
    Json dayList = Json::array();
    for (const WidgetFeedDay& day : days) {
        Json times = Json::array();
        for (const WidgetFeedTime& t : day.times) {
            Json time = Json::object();
            time["name"] = toStd(t.name);
            time["full"] = toStd(t.full);
            time["time"] = toStd(t.time);
            time["at"] = t.at;
            time["prayer"] = t.prayer;
            times.push_back(std::move(time));
        }
        Json d = Json::object();
        d["date"] = toStd(day.date.toString(QStringLiteral("yyyy-MM-dd")));
        d["times"] = std::move(times);
        dayList.push_back(std::move(d));
    }
    doc["days"] = std::move(dayList);
    return doc;
}

WidgetPrayerFeed::WidgetPrayerFeed(AppShell& shell, Clock& clock, FeedSource source, QObject* parent)
    : QObject(parent), m_shell(shell), m_clock(clock), m_source(std::move(source))
{
}

WidgetPrayerFeed::~WidgetPrayerFeed() = default;

void WidgetPrayerFeed::schedule()
{
    fireAndForget(debounce(++m_debounceTicket), QStringLiteral("[widget]"));
}

QCoro::Task<> WidgetPrayerFeed::debounce(int ticket)
{
    QPointer<WidgetPrayerFeed> self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(kDebounceMs));
    if (!self || self->m_debounceTicket != ticket)
        co_return;
    if (self->m_writing) {
        // One write at a time: the newest text is written after the current one.
        self->m_writeAgain = true;
        co_return;
    }
    co_await self->write();
}

QCoro::Task<> WidgetPrayerFeed::daily(std::chrono::milliseconds delay, int ticket)
{
    QPointer<WidgetPrayerFeed> self(this);
    co_await m_clock.sleep(delay);
    if (self && self->m_dailyTicket == ticket)
        self->schedule();
}

QCoro::Task<> WidgetPrayerFeed::lookUpFolder()
{
    QPointer<WidgetPrayerFeed> self(this);
    const QVariant answer = co_await m_shell.invokeMac(QStringLiteral("widgetFeedFolder"));
    if (!self)
        co_return;
    const QString group = answer.typeId() == QMetaType::QString ? answer.toString() : QString();
    if (group.isEmpty())
        self->m_folder.emplace();
    else
        self->m_folder.emplace(QDir(group).filePath(QStringLiteral("Widgets")));
}

QCoro::Task<> WidgetPrayerFeed::write()
{
    QPointer<WidgetPrayerFeed> self(this);
    m_writing = true;
    do {
        m_writeAgain = false;
        const QDateTime now = m_clock.now();
        const QDateTime nextMidnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
        fireAndForget(daily(std::chrono::milliseconds(now.msecsTo(nextMidnight) + 60'000), ++m_dailyTicket),
                      QStringLiteral("[widget]"));

        const QString text = jsonText(m_source(now));
        if (text == m_lastText)
            continue;
        if (!m_folder) {
            co_await lookUpFolder();
            if (!self || !m_folder)
                co_return;
        }
        const std::optional<QString> dir = *m_folder;
        if (!dir)
            continue;
        bool written = false;
        try {
            if (!QDir().mkpath(*dir))
                throw FileSystemError(*dir, QStringLiteral("the folder could not be created"));
            writeFileAtomic(QDir(*dir).filePath(QStringLiteral("prayer.json")), text.toUtf8());
            written = true;
        } catch (const std::exception& e) {
            logLine(QStringLiteral("[widget] the prayer feed could not be written: ") + QString::fromUtf8(e.what()));
        }
        if (written) {
            m_lastText = text;
            fireAndForget(m_shell.call(QStringLiteral("reloadWidgets")), QStringLiteral("[widget]"));
        }
        emit writeFinished(written);
    } while (self && m_writeAgain);
    if (self)
        m_writing = false;
}

} // namespace zorva
