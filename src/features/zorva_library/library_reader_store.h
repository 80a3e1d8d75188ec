#pragma once
// What the book reader remembers of one book part (page, bookmarks, page notes,
// comfort settings, pen and highlighter marks), kept in the active profile's
// "zorvaLibrary" section under the part key ("<book id>/<part key>"). Account
// sync reads and writes the "page" and "notes" of each entry, so those two keep
// exactly this form. The read mode is never stored: a book opens on two pages.

#include "utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace zorva {

class ProfileToolData;

enum class LibraryReadMode { spread, single, vertical };
enum class LibraryMarkTool { highlighter = 0, pen = 1 };

struct LibraryPageStroke {
    static constexpr int kMaxNameLength = 80;

    LibraryMarkTool tool = LibraryMarkTool::pen;
    quint32 color = 0;      // ARGB
    QList<QPointF> points;  // normalised to the page: 0..1 left to right, top to bottom
    std::optional<QString> name;

    bool operator==(const LibraryPageStroke&) const = default;

    static std::optional<LibraryPageStroke> fromJson(const Json& value);
    Json toJson() const;
    LibraryPageStroke named(const std::optional<QString>& text) const;
    // Trimmed, cut to 80 characters and trimmed again; nothing when blank.
    static std::optional<QString> cleanName(const std::optional<QString>& text);
};

// A page's strokes are shared, never edited in place: an edit makes a new list,
// so a painter still holding the old one draws a consistent picture, and the
// naming flow can find "this very stroke" by its address.
using LibraryStrokeRef = std::shared_ptr<const LibraryPageStroke>;
using LibraryMarks = std::map<int, QList<LibraryStrokeRef>>;

struct LibraryReaderState {
    static constexpr double kMaxDim = 0.75;

    int page = 1;
    QList<int> bookmarks; // ascending
    std::map<int, QString> notes;
    LibraryReadMode mode = LibraryReadMode::spread;
    double dim = 0.0;
    double warmth = 0.0;
    LibraryMarks marks; // pages without strokes have no entry

    // The entry as stored: page, bookmarks, notes, dim, warmth, marks.
    Json toJson() const;
    // Anything malformed is dropped piece by piece; nothing usable gives the default state.
    static LibraryReaderState fromJson(const Json& entry);
};

class LibraryReaderStore {
public:
    static inline const QString kSection = QStringLiteral("zorvaLibrary");

    explicit LibraryReaderStore(ProfileToolData& profiles);

    // The default state without an active profile; a failure of the profile store is passed on.
    QCoro::Task<LibraryReaderState> read(QString bookKey);
    // Sets this book's member only; nothing without an active profile.
    QCoro::Task<> write(QString bookKey, LibraryReaderState state);

private:
    ProfileToolData& m_profiles;
};

} // namespace zorva
