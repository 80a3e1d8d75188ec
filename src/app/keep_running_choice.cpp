/*
 * Caches the stored choice as true, false or nothing, and notifies only when a reread gives a
 * different value.
 */
#include "app/keep_running_choice.h"

namespace zorva {

namespace {
// Matches the exact lower-case words; absent or other text, such as "True", counts as never
// chosen.
std::optional<bool> parse(const std::optional<QString>& text)
{
    if (text == QStringLiteral("true"))
        return true;
    if (text == QStringLiteral("false"))
        return false;
    return std::nullopt;
}
} // namespace

KeepRunningChoice::KeepRunningChoice(ReadString readString, QObject* parent)
    : Observable(parent), m_readString(std::move(readString)), m_value(parse(m_readString(kKey)))
{
}

void KeepRunningChoice::refresh()
{
    const std::optional<bool> value = parse(m_readString(kKey));
    if (value == m_value)
        return;
    m_value = value;
    notifyChanged();
}

} // namespace zorva
