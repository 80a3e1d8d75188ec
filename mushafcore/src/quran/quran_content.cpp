/*
 * Keeps one process-wide pointer to the content source and falls back to an empty source, whose
 * reads yield nothing, while none is set. The pointer is not owned: clear it before its source is
 * destroyed.
 */
#include "mushafcore/quran_content.h"

namespace mushafcore {

namespace {

EmptyQuranContentSource& emptySource()
{
    static EmptyQuranContentSource empty;
    return empty;
}

QuranContentSource*& activeSource()
{
    static QuranContentSource* active = nullptr;
    return active;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> EmptyQuranContentSource::read(QString) const
{
    co_return std::nullopt;
}

QuranContentSource& QuranContent::source()
{
    QuranContentSource* active = activeSource();
    return active ? *active : emptySource();
}

void QuranContent::setSource(QuranContentSource* source) { activeSource() = source; }

bool QuranContent::hasRealSource() { return activeSource() != nullptr; }

} // namespace mushafcore
