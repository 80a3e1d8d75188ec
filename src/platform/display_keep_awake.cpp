/*
 * Asks the host to hold or release the display, pairing the two messages by a token from a
 * process-wide counter. The stored token is also the held state, which is what makes repeated
 * calls do nothing.
 */
#include "platform/display_keep_awake.h"

#include "base/async.h"
#include "platform/app_shell.h"

#include <atomic>

namespace zorva {

namespace {
std::atomic<qint64> g_lastToken{0};
} // namespace

DisplayKeepAwake::DisplayKeepAwake(AppShell& shell, QString reason) : m_shell(shell), m_reason(std::move(reason)) {}

DisplayKeepAwake::~DisplayKeepAwake()
{
    release();
}

void DisplayKeepAwake::hold()
{
    if (m_token)
        return;
    m_token = ++g_lastToken;
    fireAndForget(m_shell.call(QStringLiteral("holdDisplay"),
                               QVariantMap{{QStringLiteral("token"), *m_token}, {QStringLiteral("reason"), m_reason}}),
                  QStringLiteral("app shell: holdDisplay"));
}

void DisplayKeepAwake::release()
{
    if (!m_token)
        return;
    // Copied out first, because reset() empties the optional and the message still needs the
    // number.
    const qint64 token = *m_token;
    m_token.reset();
    fireAndForget(m_shell.call(QStringLiteral("releaseDisplay"), QVariantMap{{QStringLiteral("token"), token}}),
                  QStringLiteral("app shell: releaseDisplay"));
}

} // namespace zorva
