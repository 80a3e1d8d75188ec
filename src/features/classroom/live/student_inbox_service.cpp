/*
 * Keeps a local copy of a lesson's messages and notices by repeatedly asking the teacher's
 * computer for what follows the last ids received. Timer ticks and finished sends both go through
 * poll(), which lets one request run at a time and can repeat it; pollOnce() merges the reply,
 * moves the ids forward and notifies observers. Each coroutine watches the service through a
 * QPointer, because it can be deleted during a wait, and touches no member afterwards without
 * checking it.
 */
#include "features/classroom/live/student_inbox_service.h"

#include "base/async.h"
#include "features/classroom/live/live_classroom_client.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

StudentInboxService::StudentInboxService(LiveClassroomClient& client, QString studentId, QString senderName,
                                         QObject* parent)
    : Observable(parent), m_client(client), m_studentId(std::move(studentId)), m_senderName(std::move(senderName))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { fireAndForget(poll(), u"lesson chat: poll"_qs); });
}

StudentInboxService::~StudentInboxService() { m_timer.stop(); }

QCoro::Task<> StudentInboxService::start()
{
    QPointer<StudentInboxService> self(this);
    QCoro::Task<> first = poll();
    co_await std::move(first);
    if (self)
        m_timer.start();
}

QCoro::Task<> StudentInboxService::poll()
{
    if (m_polling)
        co_return;
    QPointer<StudentInboxService> self(this);
    m_polling = true;
    do {
        // Cleared before the request goes out, so a send() that finishes during the wait can set
        // it again and earn another round.
        m_pollAgain = false;
        try {
            QCoro::Task<> polling = pollOnce();
            co_await std::move(polling);
        } catch (...) {
            // An unexpected reply changes nothing; the next poll asks again.
            if (self)
                m_polling = false;
            // The flag is released before rethrowing; left set, it would make each later poll
            // return at once.
            throw;
        }
        if (!self)
            co_return;
    } while (m_pollAgain);
    m_polling = false;
}

QCoro::Task<> StudentInboxService::pollOnce()
{
    QPointer<StudentInboxService> self(this);
    try {
        QCoro::Task<ClassroomInbox> asking = m_client.inbox(m_lastMessageId, m_lastNoticeId, m_studentId);
        const ClassroomInbox inbox = co_await std::move(asking);
        if (!self)
            co_return;
        // Appending relies on the reply holding just what follows the ids sent with the request.
        m_messages.insert(m_messages.end(), inbox.messages.begin(), inbox.messages.end());
        m_notices.insert(m_notices.end(), inbox.notices.begin(), inbox.notices.end());
        // A lesson's worth at most: the oldest go first.
        if (m_messages.size() > size_t(classroom_limits::kMaxMessages))
            m_messages.erase(m_messages.begin(), m_messages.end() - classroom_limits::kMaxMessages);
        // With three notices over the limit, the three at the front are erased and the newest
        // stay.
        if (m_notices.size() > size_t(classroom_limits::kMaxNotices))
            m_notices.erase(m_notices.begin(), m_notices.end() - classroom_limits::kMaxNotices);
        // Never lowered: a teacher whose ids started again sends nothing old twice.
        m_lastMessageId = std::max(m_lastMessageId, inbox.lastMessageId);
        m_lastNoticeId = std::max(m_lastNoticeId, inbox.lastNoticeId);
        m_connected = true;
        m_error.reset();
    } catch (const ClassroomLanException& failure) {
        if (!self)
            co_return;
        // The ids and lists stay as they were, so the next poll asks again from the same place.
        m_error = failure.message();
    }
    notifyChanged();
}

QCoro::Task<> StudentInboxService::send(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return;
    QPointer<StudentInboxService> self(this);
    try {
        QCoro::Task<> sending = m_client.sendMessage(m_senderName, m_studentId, trimmed);
        co_await std::move(sending);
    } catch (const ClassroomLanException& failure) {
        if (!self)
            co_return;
        m_error = failure.message();
        notifyChanged();
        co_return;
    }
    if (!self)
        co_return;
    m_error.reset();
    // A poll still waiting was asked before this message: one more follows it.
    if (m_polling) {
        // Calling poll() here would return immediately, so the running one is told to go round
        // again.
        m_pollAgain = true;
        notifyChanged();
        co_return;
    }
    QCoro::Task<> polling = poll();
    co_await std::move(polling);
}

std::vector<ClassroomNotice> StudentInboxService::notices() const
{
    // Sorts a copy, leaving m_notices in arrival order for the trimming in pollOnce(). Notices
    // with equal times keep that order: times 10, 20, 20 come out as 20, 20, 10 with the earlier
    // arrival first.
    std::vector<ClassroomNotice> out = m_notices;
    std::stable_sort(out.begin(), out.end(), [](const ClassroomNotice& a, const ClassroomNotice& b) { return a.at > b.at; });
    return out;
}

} // namespace zorva
