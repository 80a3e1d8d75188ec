#pragma once
// The picture of a reciter, by Arabic name: a picture published with the
// reciters feed wins; otherwise a packaged picture chosen through the artwork
// table (a qualified name without its own row takes its base name's); otherwise none.

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace mushafcore {

// Where a reciter's picture comes from: a packaged picture by its asset path
// within the reader package, or a loader (the feed's thumbnail), which gives a
// null image or throws when the picture cannot be had.
struct ReciterImage {
    QString assetPath;
    std::function<QCoro::Task<QImage>()> load;
};

class ReciterArtwork {
public:
    static constexpr const char* kAssetFolder = "assets/images/reciters/";

    // The artwork id of the name, else of its base name; none when neither has a row.
    static std::optional<QString> idFor(const QString& name);
    // "assets/images/reciters/<id>.png".
    static std::optional<QString> assetFor(const QString& name);
    static std::optional<ReciterImage> imageFor(const QString& name);
    // The artwork address the media session may show. Nothing fills this cache
    // here, so the media session's items go without a reciter picture.
    static std::optional<QUrl> uriFor(const QString& name);

    // Arabic name -> published picture; replaced whole when the reciters feed is applied.
    static QHash<QString, ReciterImage>& overrides();
};

} // namespace mushafcore
