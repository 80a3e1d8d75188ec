#pragma once
// The user's bookmarks, grouped by colour and kept in the reader's box. An ayah
// carries at most one bookmark, of any colour; placing another on it replaces
// it and carries its label over. Every change is written at once through the
// reader repository, which also reports it to the application's account hook.

#include "mushafcore/quran_models.h"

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
    // Yellow, red and green, the order of the menu's swatches and of a first start's groups.
    static constexpr quint32 kYellow = 0xAAFFD354u;
    static constexpr quint32 kRed = 0xAAF36077u;
    static constexpr quint32 kGreen = 0xAA00CD00u;
    static constexpr quint32 kColors[3] = {kYellow, kRed, kGreen};

    // Colour groups in the order the colours were first added; a group stays when it empties.
    using Groups = std::vector<std::pair<quint32, std::vector<BookmarkModel>>>;
    // Milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    explicit BookmarksCtrl(QObject* parent = nullptr, Clock nowMs = {});
    // Made and loaded from the reader's box on first use.
    static BookmarksCtrl& instance();

    // false: loads the stored bookmarks (yellow, red and green empty groups when
    // none); true: takes `byColour` (an account's copy). Both store the result.
    void initBookmarks(bool replace, const Groups& byColour = {});
    const Groups& groups() const { return m_groups; }
    // Every bookmark, groups in order, each in its own order: the stored order.
    std::vector<BookmarkModel> all() const;
    // The ayahs that the pages tint.
    const std::vector<int>& bookmarkedAyahIds() const { return m_ayahIds; }

    std::optional<BookmarkModel> bookmarkOnAyah(int uniqueNumber) const;
    // The newest bookmark of this colour on an ayah outside `ayahs`.
    std::optional<BookmarkModel> latestOfColor(quint32 colour, const std::set<int>& ayahs) const;

    BookmarkModel placeBookmark(int uniqueNumber, int numberInSurah, quint32 colour, int page,
                                std::optional<qint64> replaceId, const QString& surahName);
    // Each ayah's page is its page in the active print.
    void placeBookmarks(const std::vector<AyahModel>& ayahs, quint32 colour, std::optional<qint64> replaceId,
                        const std::function<QString(const AyahModel&)>& surahNameOf);
    void removeBookmark(qint64 id);
    // A blank label removes it; an unknown id changes nothing.
    void renameBookmark(qint64 id, const QString& label);

    // Makes this the controller that bookmarks the reader's selection.
    void attach(ReaderSelection& selection);

signals:
    // The list or a label changed; the tab and the pages listen.
    void changed();

private:
    void drop(qint64 id);
    BookmarkModel add(int ayahId, int ayahNumber, quint32 colour, const std::optional<QString>& label, int page,
                      const QString& name);
    qint64 nextId();
    void rebuildCache();
    void store() const;
    void commit();

    Clock m_now;
    Groups m_groups;
    std::vector<int> m_ayahIds;
    qint64 m_lastId = 0;
};

} // namespace mushafcore
