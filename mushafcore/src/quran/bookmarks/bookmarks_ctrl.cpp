/*
 * Edits the colour groups in memory and saves the whole list through QuranRepository. The private
 * drop and add change only m_groups; the public methods that use them end in commit, which saves,
 * rebuilds the ayah id list and emits changed, in that order. Because a save writes the full list,
 * a controller constructed directly needs initBookmarks(false) before its first edit, or that edit
 * would replace what is stored; instance() does this itself.
 */
#include "mushafcore/bookmarks_ctrl.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_selection.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace mushafcore {

// An empty nowMs selects the system clock; tests pass their own to control the ids.
BookmarksCtrl::BookmarksCtrl(QObject* parent, Clock nowMs)
    : QObject(parent), m_now(nowMs ? std::move(nowMs) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

BookmarksCtrl& BookmarksCtrl::instance()
{
    static BookmarksCtrl* ctrl = [] {
        auto* made = new BookmarksCtrl();
        made->initBookmarks(false);
        return made;
    }();
    return *ctrl;
}

// With replace the groups are taken as given, even empty ones or none at all. byColour must not be
// this controller's own groups(), as m_groups is emptied before it is copied.
void BookmarksCtrl::initBookmarks(bool replace, const Groups& byColour)
{
    // Load mode starts afresh too, so a second load never doubles the list.
    m_groups.clear();
    if (replace) {
        m_groups = byColour;
    } else {
        for (const BookmarkModel& bookmark : QuranRepository().getBookmarks()) {
            // A group is made when its colour first turns up, so stored yellow, red, yellow
            // becomes yellow (two bookmarks), then red, and is saved back in that order.
            auto group = std::find_if(m_groups.begin(), m_groups.end(),
                                      [&bookmark](const auto& g) { return g.first == bookmark.color; });
            if (group == m_groups.end())
                group = m_groups.insert(m_groups.end(), {bookmark.color, {}});
            group->second.push_back(bookmark);
        }
        // Only a load that finds no bookmarks seeds the three colours; a list holding only green
        // ones gives a single group.
        if (m_groups.empty())
            for (quint32 colour : kColors)
                m_groups.push_back({colour, {}});
    }
    store();
    rebuildCache();
    emit changed();
}

std::vector<BookmarkModel> BookmarksCtrl::all() const
{
    std::vector<BookmarkModel> out;
    for (const auto& group : m_groups)
        out.insert(out.end(), group.second.begin(), group.second.end());
    return out;
}

std::optional<BookmarkModel> BookmarksCtrl::bookmarkOnAyah(int uniqueNumber) const
{
    // A bookmark loaded without its ayah (-1) belongs to no real ayah.
    if (uniqueNumber <= 0)
        return std::nullopt;
    for (const auto& group : m_groups)
        for (const BookmarkModel& bookmark : group.second)
            if (bookmark.ayahId == uniqueNumber)
                return bookmark;
    return std::nullopt;
}

// Compares ids rather than list positions, since nextId makes ids grow with time.
std::optional<BookmarkModel> BookmarksCtrl::latestOfColor(quint32 colour, const std::set<int>& ayahs) const
{
    std::optional<BookmarkModel> latest;
    for (const auto& group : m_groups) {
        if (group.first != colour)
            continue;
        for (const BookmarkModel& bookmark : group.second)
            if (!ayahs.contains(bookmark.ayahId) && (!latest || bookmark.id > latest->id))
                latest = bookmark;
    }
    return latest;
}

BookmarkModel BookmarksCtrl::placeBookmark(int uniqueNumber, int numberInSurah, quint32 colour, int page,
                                           std::optional<qint64> replaceId, const QString& surahName)
{
    // Copied before anything is dropped: the label is needed after the old bookmark is gone. The
    // label of replaceId is not carried over, unless that bookmark sat on this same ayah.
    const std::optional<BookmarkModel> previous = bookmarkOnAyah(uniqueNumber);
    if (previous)
        drop(previous->id);
    if (replaceId)
        drop(*replaceId);
    const BookmarkModel made = add(uniqueNumber, numberInSurah, colour,
                                   previous ? previous->label : std::nullopt, page, surahName);
    commit();
    return made;
}

// Saves and signals once for the whole selection. replaceId is dropped before the loop looks for
// earlier bookmarks, so its label is lost even when it sat on one of the ayahs, unlike in
// placeBookmark.
void BookmarksCtrl::placeBookmarks(const std::vector<AyahModel>& ayahs, quint32 colour,
                                   std::optional<qint64> replaceId,
                                   const std::function<QString(const AyahModel&)>& surahNameOf)
{
    if (replaceId)
        drop(*replaceId);
    for (const AyahModel& ayah : ayahs) {
        const std::optional<BookmarkModel> previous = bookmarkOnAyah(ayah.number);
        if (previous)
            drop(previous->id);
        add(ayah.number, ayah.numberInSurah, colour, previous ? previous->label : std::nullopt,
            Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage),
            surahNameOf ? surahNameOf(ayah) : ayah.surahArabicName);
    }
    commit();
}

void BookmarksCtrl::attach(ReaderSelection& selection)
{
    // The selection may outlive this controller; the QPointer then reads null and the callback
    // does nothing.
    QPointer<BookmarksCtrl> self(this);
    selection.setPlaceBookmarks([self](const std::vector<AyahModel>& ayahs, quint32 colour,
                                       std::optional<qint64> replaceId,
                                       const std::function<QString(const AyahModel&)>& surahNameOf) {
        if (self)
            self->placeBookmarks(ayahs, colour, replaceId, surahNameOf);
    });
}

void BookmarksCtrl::removeBookmark(qint64 id)
{
    drop(id);
    commit();
}

void BookmarksCtrl::renameBookmark(qint64 id, const QString& label)
{
    for (auto& group : m_groups) {
        auto found = std::find_if(group.second.begin(), group.second.end(),
                                  [id](const BookmarkModel& b) { return b.id == id; });
        if (found == group.second.end())
            continue;
        *found = found->withLabel(label);
        // No cache rebuild here: a label changes no ayah id. An unknown id leaves the loop without
        // a save or a signal.
        store();
        emit changed();
        return;
    }
}

// A group left empty stays, which keeps the colour order stable. The caller must commit.
void BookmarksCtrl::drop(qint64 id)
{
    for (auto& group : m_groups)
        std::erase_if(group.second, [id](const BookmarkModel& b) { return b.id == id; });
}

// The caller drops any bookmark already on the ayah first; nothing here checks for one.
BookmarkModel BookmarksCtrl::add(int ayahId, int ayahNumber, quint32 colour, const std::optional<QString>& label,
                                 int page, const QString& name)
{
    BookmarkModel made;
    made.id = nextId();
    made.ayahId = ayahId;
    made.ayahNumber = ayahNumber;
    made.page = page;
    made.color = colour;
    made.name = name;
    made.label = BookmarkModel::normalizeLabel(label);
    auto group = std::find_if(m_groups.begin(), m_groups.end(), [colour](const auto& g) { return g.first == colour; });
    if (group == m_groups.end())
        group = m_groups.insert(m_groups.end(), {colour, {}});
    group->second.push_back(made);
    return made;
}

qint64 BookmarksCtrl::nextId()
{
    // The clock in milliseconds, but always past every id given out or stored,
    // including ids made on another device whose clock runs ahead.
    const qint64 now = m_now();
    // With the clock and m_lastId both at 5000 the candidate is 5001; a stored id of 9000 lifts it
    // to 9001. The candidate only rises, so one pass over the bookmarks is enough.
    qint64 candidate = now > m_lastId ? now : m_lastId + 1;
    for (const auto& group : m_groups)
        for (const BookmarkModel& bookmark : group.second)
            if (bookmark.id >= candidate)
                candidate = bookmark.id + 1;
    m_lastId = candidate;
    return candidate;
}

void BookmarksCtrl::rebuildCache()
{
    m_ayahIds.clear();
    for (const auto& group : m_groups)
        for (const BookmarkModel& bookmark : group.second)
            m_ayahIds.push_back(bookmark.ayahId);
}

void BookmarksCtrl::store() const { QuranRepository().saveBookmarks(all()); }

// The signal goes last, so a listener finds the saved list and the id cache already up to date.
void BookmarksCtrl::commit()
{
    store();
    rebuildCache();
    emit changed();
}

} // namespace mushafcore
