/*
 * Passes attention requests and notifications to the app shell, awaiting the first step before the
 * second, and reads the window's in-front state from it without waiting.
 */
#include "platform/window_attention.h"

#include "platform/app_shell.h"

namespace zorva {

QCoro::Task<> WindowAttention::summon(QString title, QString body)
{
    co_await m_shell.invokeMac(QStringLiteral("requestAttention"));
    co_await m_shell.notify(title, body);
}

QCoro::Task<> WindowAttention::dismiss()
{
    co_await m_shell.invokeMac(QStringLiteral("cancelAttention"));
    co_await m_shell.clearNotification();
}

std::optional<bool> WindowAttention::isInFront() const
{
    return m_shell.windowInFront();
}

} // namespace zorva
