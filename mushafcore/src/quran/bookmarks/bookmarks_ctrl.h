#pragma once
// The user's bookmarks, grouped by colour and kept in the reader's box. An ayah
// carries at most one bookmark, of any colour; placing another on it replaces
// it and carries its label over.

#include "quran/quran_models.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace mushafcore {

class ReaderSelection;

class BookmarksCtrl : public QObject {
    Q_OBJECT
public:
    // Yellow, red and green, the order of the menu's swatches.
    static constexpr quint32 kColors[3] = {0xAAFFD354u, 0xAAF36077u, 0xAA00CD00u};

    using Groups = std::vector<std::pair<quint32, std::vector<BookmarkModel>>>;

    explicit BookmarksCtrl(QObject* parent = nullptr);
    // Made and loaded from the reader's box on first use.
    static BookmarksCtrl& instance();

    // false: loads the stored bookmarks (the three colour groups when none);
    // true: takes `byColour`. Both store the result.
    void initBookmarks(bool fromAccount, const Groups& byColour = {});
    const Groups& groups() const { return m_groups; }
    std::vector<BookmarkModel> all() const;

    std::optional<BookmarkModel> bookmarkOnAyah(int uniqueNumber) const;
    // The newest bookmark of this colour on an ayah outside `ayahs`.
    std::optional<BookmarkModel> latestOfColor(quint32 colour, const std::set<int>& ayahs) const;

    BookmarkModel placeBookmark(int uniqueNumber, int numberInSurah, quint32 colour, int page,
                                std::optional<int> replaceId, const QString& surahName);
    void placeBookmarks(const std::vector<AyahModel>& ayahs, quint32 colour, std::optional<int> replaceId,
                        const std::function<QString(const AyahModel&)>& surahNameOf);
    void removeBookmark(int id);
    // A label given (trimmed, white space folded, at most 40 characters) or cleared.
    void setLabel(int id, const QString& label);

    // Makes this the controller that bookmarks the reader's selection.
    void attach(ReaderSelection& selection);

    static QString normalizedLabel(const QString& label);

signals:
    void changed();

private:
    // Removes and returns the bookmark on the ayah, if any.
    std::optional<BookmarkModel> takeFromAyah(int uniqueNumber);
    void takeById(int id);
    void add(const BookmarkModel& bookmark);
    int nextId() const;
    void save();

    Groups m_groups;
};

} // namespace mushafcore
