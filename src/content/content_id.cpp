/*
 * Decides whether a slash-separated id is well formed, whether it lies under a prefix, and where
 * it sits below a base folder. The three functions keep no state, and neither isUnder nor pathIn
 * calls isValid.
 */
#include "content/content_id.h"

#include <QDir>

namespace zorva {

namespace {
bool isSegmentChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-';
}
} // namespace

bool ContentId::isValid(const QString& id)
{
    if (id.isEmpty() || id.size() > kMaxLength)
        return false;
    if (id.startsWith(u'/') || id.endsWith(u'/'))
        return false;
    if (id.contains(u'\\') || id.contains(u':'))
        return false;
    const QStringList segments = id.split(u'/');
    if (segments.size() > kMaxSegments)
        return false;
    for (const QString& segment : segments) {
        // Catches doubled slashes: "a//b" splits into "a", "" and "b".
        if (segment.isEmpty() || segment.size() > kMaxSegmentLength)
            return false;
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        for (QChar c : segment) {
            if (!isSegmentChar(c))
                return false;
        }
    }
    return true;
}

bool ContentId::isUnder(const QString& id, const QString& prefix)
{
    if (prefix.isEmpty())
        return false;
    if (id == prefix)
        return true;
    // The slash test keeps matches on whole segments: "quran/a" is under "quran", but "quranx" is
    // not, since its character at index 5 is x.
    return id.size() > prefix.size() && id.startsWith(prefix) && id[prefix.size()] == u'/';
}

QString ContentId::pathIn(const QString& baseFolder, const QString& id)
{
    return QDir(baseFolder).filePath(id);
}

} // namespace zorva
