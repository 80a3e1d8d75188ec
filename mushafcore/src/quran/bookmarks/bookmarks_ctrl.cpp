#include "quran/bookmarks/bookmarks_ctrl.h"

#include "quran/presentation/controllers/quran/reader_selection.h"
#include "quran/quran_repository.h"

#include <QPointer>

#include <QRegularExpression>

#include <algorithm>

namespace mushafcore {

BookmarksCtrl::BookmarksCtrl(QObject* parent) : QObject(parent) {}

BookmarksCtrl& BookmarksCtrl::instance()
{
    static BookmarksCtrl* ctrl = [] {
        auto* made = new BookmarksCtrl();
        made->initBookmarks(false);
        return made;
    }();
    return *ctrl;
}

void BookmarksCtrl::initBookmarks(bool fromAccount, const Groups& byColour)
{
    m_groups.clear();
    if (fromAccount) {
        m_groups = byColour;
    } else {
        for (const BookmarkModel& bookmark : QuranRepository().getBookmarks())
            add(bookmark);
        if (m_groups.empty())
            for (quint32 colour : kColors)
                m_groups.push_back({colour, {}});
    }
    save();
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
    if (uniqueNumber <= 0)
        return std::nullopt;
    for (const auto& group : m_groups)
        for (const BookmarkModel& bookmark : group.second)
            if (bookmark.ayahId == uniqueNumber)
                return bookmark;
    return std::nullopt;
}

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
                                           std::optional<int> replaceId, const QString& surahName)
{
    // Ids grow with age even past the bookmarks this one replaces.
    const int id = nextId();
    const std::optional<BookmarkModel> previous = takeFromAyah(uniqueNumber);
    if (replaceId)
        takeById(*replaceId);
    BookmarkModel made;
    made.id = id;
    made.ayahId = uniqueNumber;
    made.ayahNumber = numberInSurah;
    made.page = page;
    made.color = colour;
    made.name = surahName;
    if (previous)
        made.label = previous->label;
    add(made);
    save();
    return made;
}

void BookmarksCtrl::placeBookmarks(const std::vector<AyahModel>& ayahs, quint32 colour,
                                   std::optional<int> replaceId,
                                   const std::function<QString(const AyahModel&)>& surahNameOf)
{
    int id = nextId();
    if (replaceId)
        takeById(*replaceId);
    for (const AyahModel& ayah : ayahs) {
        const std::optional<BookmarkModel> previous = takeFromAyah(ayah.number);
        BookmarkModel made;
        made.id = id++;
        made.ayahId = ayah.number;
        made.ayahNumber = ayah.numberInSurah;
        made.page = ayah.page();
        made.color = colour;
        made.name = surahNameOf ? surahNameOf(ayah) : ayah.surahArabicName;
        if (previous)
            made.label = previous->label;
        add(made);
    }
    save();
}

void BookmarksCtrl::attach(ReaderSelection& selection)
{
    QPointer<BookmarksCtrl> self(this);
    selection.setPlaceBookmarks([self](const std::vector<AyahModel>& ayahs, quint32 colour,
                                       std::optional<int> replaceId,
                                       const std::function<QString(const AyahModel&)>& surahNameOf) {
        if (self)
            self->placeBookmarks(ayahs, colour, replaceId, surahNameOf);
    });
}

void BookmarksCtrl::removeBookmark(int id)
{
    takeById(id);
    save();
}

void BookmarksCtrl::setLabel(int id, const QString& label)
{
    const QString clean = normalizedLabel(label);
    for (auto& group : m_groups)
        for (BookmarkModel& bookmark : group.second)
            if (bookmark.id == id)
                bookmark.label = clean.isEmpty() ? std::nullopt : std::optional<QString>(clean);
    save();
}

QString BookmarksCtrl::normalizedLabel(const QString& label)
{
    static const QRegularExpression runs(QStringLiteral("\\s+"));
    QString clean = label.trimmed();
    clean.replace(runs, QStringLiteral(" "));
    return clean.left(40).trimmed();
}

std::optional<BookmarkModel> BookmarksCtrl::takeFromAyah(int uniqueNumber)
{
    const std::optional<BookmarkModel> found = bookmarkOnAyah(uniqueNumber);
    if (found)
        takeById(found->id);
    return found;
}

void BookmarksCtrl::takeById(int id)
{
    for (auto& group : m_groups)
        std::erase_if(group.second, [id](const BookmarkModel& b) { return b.id == id; });
}

void BookmarksCtrl::add(const BookmarkModel& bookmark)
{
    auto group = std::find_if(m_groups.begin(), m_groups.end(),
                              [&bookmark](const auto& g) { return g.first == bookmark.color; });
    if (group == m_groups.end())
        group = m_groups.insert(m_groups.end(), {bookmark.color, {}});
    group->second.push_back(bookmark);
}

int BookmarksCtrl::nextId() const
{
    int largest = 0;
    for (const auto& group : m_groups)
        for (const BookmarkModel& bookmark : group.second)
            largest = std::max(largest, bookmark.id);
    return largest + 1;
}

void BookmarksCtrl::save()
{
    QuranRepository().saveBookmarks(all());
    emit changed();
}

} // namespace mushafcore
