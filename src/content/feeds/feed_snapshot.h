#pragma once
// The makers' published feeds as the media screens read them: which feeds exist,
// the snapshot envelope every feed document shares, the small value readers that
// item readers use, and the four results a load can end in.

#include "utils/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace zorva {

// Each feed is one document on the content server, "feeds/<wire name>.json".
enum class FeedName {
    lectures,
    readings,
    haramainLessons,
    haramainImams,
    manabir,
    donation,
    sounds,
    reciters,
    backgrounds,
    schoolCalendar,
};

QString feedWireName(FeedName name);

// A thumbnail is a lesson's own video (its video id) or a picture published on the
// content server (32 lowercase hexadecimal digits).
bool isThumbnailName(const QString& text);

// A document that cannot be accepted as a snapshot of its feed.
class FeedFormatError : public std::runtime_error {
public:
    explicit FeedFormatError(const QString& message)
        : std::runtime_error(("FeedFormatError: " + message).toStdString()), message(message) {}
    QString message;
};

// One accepted snapshot. Items are the JSON objects of the document's "items", in
// feed order; each screen reads them with its own item reader and drops those
// that do not read.
struct FeedSnapshot {
    QDateTime generatedAt; // UTC
    std::vector<Json> items;
};

// Reads a snapshot of `name`; throws FeedFormatError.
FeedSnapshot parseFeedSnapshot(FeedName name, const QByteArray& bytes);

struct FeedFresh {
    FeedSnapshot snapshot;
};
// The copy kept on disk; `offline` when the fetch failed for want of a connection.
struct FeedCached {
    FeedSnapshot snapshot;
    bool offline = false;
};
struct FeedOffline {};
struct FeedUnavailable {};
// The build names no content server and nothing was kept: no connection would help.
struct FeedNoServer {};
using FeedLoad = std::variant<FeedFresh, FeedCached, FeedOffline, FeedUnavailable, FeedNoServer>;

// The snapshot a result carries, or null.
const FeedSnapshot* snapshotOf(const FeedLoad& load);

namespace feed {

// A JSON string that is not blank, trimmed.
std::optional<QString> text(const Json& object, const char* key);
// A JSON number truncated toward zero; anything else is 0.
qint64 integer(const Json& object, const char* key);
// An ISO 8601 date or date-time (local time without a zone), in UTC.
std::optional<QDateTime> date(const Json& value);
std::optional<QDateTime> date(const Json& object, const char* key);
// A trimmed text that is an https address with a host.
std::optional<QUrl> https(const Json& object, const char* key);
// Eleven characters of A-Z, a-z, 0-9, "_" and "-".
bool isVideoId(const QString& text);
std::optional<QString> videoId(const Json& object, const char* key);
// True only for JSON true.
bool flag(const Json& object, const char* key);

// The watch page of a video id.
QUrl youtubeVideo(const QString& id);

} // namespace feed

} // namespace zorva
