#include "mushafcore/ui/style_holder.h"

namespace mushafcore {

namespace {
// The object name carries the record kind; prefixed so that it cannot meet the
// names the rest of the reader gives its children.
QString holderName(const char* kind)
{
    return QStringLiteral("zorva-style:") + QLatin1String(kind);
}
} // namespace

StyleHolderBase::StyleHolderBase(QWidget* host, const char* kind)
    : QObject(host)
{
    setObjectName(holderName(kind));
}

StyleHolderBase* StyleHolderBase::on(const QWidget* host, const char* kind)
{
    if (!host)
        return nullptr;
    return host->findChild<StyleHolderBase*>(holderName(kind), Qt::FindDirectChildrenOnly);
}

StyleHolderBase* StyleHolderBase::nearest(const QWidget* context, const char* kind)
{
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (StyleHolderBase* holder = on(w, kind))
            return holder;
    }
    return nullptr;
}

} // namespace mushafcore
