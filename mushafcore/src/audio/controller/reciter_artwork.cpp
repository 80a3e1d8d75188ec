/*
 * Finds a reciter's picture by name, trying the exact name before its base name, so a qualified
 * name can have a picture of its own or share one. imageFor() asks the published overrides first
 * and then the packaged table, and returns nothing if neither knows the name.
 */
#include "mushafcore/reciter_artwork.h"

#include "audio/constants/reciter_catalogue_data.h"
#include "mushafcore/reciter_names.h"

namespace mushafcore {

namespace {

const QHash<QString, QUrl>& artworkUriCache()
{
    static const QHash<QString, QUrl> cache;
    return cache;
}

} // namespace

// The table is shared by the whole process and returned for writing; what a caller inserts stays
// until it is removed.
QHash<QString, ReciterImage>& ReciterArtwork::overrides()
{
    static QHash<QString, ReciterImage> table;
    return table;
}

std::optional<QString> ReciterArtwork::idFor(const QString& name)
{
    const QHash<QString, QString>& table = reciter_data::artworkIds();
    if (const auto found = table.constFind(name); found != table.cend())
        return *found;
    if (const auto found = table.constFind(ReciterNames::baseName(name)); found != table.cend())
        return *found;
    return std::nullopt;
}

std::optional<QString> ReciterArtwork::assetFor(const QString& name)
{
    const std::optional<QString> id = idFor(name);
    if (!id)
        return std::nullopt;
    // The id salim_nasiri becomes assets/images/reciters/salim_nasiri.png. Only the path is built;
    // whether the file exists is not checked.
    return QString::fromLatin1(kAssetFolder) + *id + QStringLiteral(".png");
}

std::optional<ReciterImage> ReciterArtwork::imageFor(const QString& name)
{
    if (const auto found = overrides().constFind(name); found != overrides().cend())
        return *found;
    // The base name's override comes before the packaged table, so it also replaces a picture that
    // the qualified name has in a row of its own.
    if (const auto found = overrides().constFind(ReciterNames::baseName(name)); found != overrides().cend())
        return *found;
    // A packaged picture carries a path and no loader.
    if (const std::optional<QString> asset = assetFor(name))
        return ReciterImage{*asset, {}};
    return std::nullopt;
}

std::optional<QUrl> ReciterArtwork::uriFor(const QString& name)
{
    const std::optional<QString> id = idFor(name);
    if (!id)
        return std::nullopt;
    const auto found = artworkUriCache().constFind(*id);
    if (found == artworkUriCache().cend())
        return std::nullopt;
    return *found;
}

} // namespace mushafcore
