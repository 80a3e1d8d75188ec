/*
 * A function-local static holds the one locator that setLocator() writes and of() reads, so a
 * change takes effect at the next lookup.
 */
#include "widgets/notice_host.h"

#include <QWidget>

namespace zorva {

namespace {
NoticeHost::Locator& locator()
{
    static NoticeHost::Locator installed;
    return installed;
}
} // namespace

NoticeHost* NoticeHost::of(const QWidget* context)
{
    if (!context)
        return nullptr;
    if (locator())
        if (NoticeHost* host = locator()(context))
            return host;
    // A cross-cast, since NoticeHost is not itself a QWidget.
    for (QWidget* w = const_cast<QWidget*>(context); w; w = w->parentWidget())
        if (auto* host = dynamic_cast<NoticeHost*>(w))
            return host;
    return nullptr;
}

void NoticeHost::setLocator(Locator installed)
{
    locator() = std::move(installed);
}

} // namespace zorva
