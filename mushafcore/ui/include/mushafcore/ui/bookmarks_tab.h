#pragma once
// The bookmarks tab of the reader's tools sheet: the bookmarks grouped by
// colour, each group collapsible, each bookmark a card that opens its page,
// with rename and remove buttons. It follows the bookmarks controller.

#include "mushafcore/ui/bookmarks_tab_style.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <set>

class QVBoxLayout;

namespace mushafcore {

class BookmarksCtrl;
struct BookmarkModel;

class BookmarksTab : public QWidget {
    Q_OBJECT
public:
    // `bookmarks` null: the reader's own controller. The style is the nearest
    // BookmarksTabTheme above `parent`, else the defaults for `isDark`.
    BookmarksTab(const QString& languageCode, bool isDark, QWidget* parent = nullptr,
                 BookmarksCtrl* bookmarks = nullptr);

    // Where a bookmark's card leads; by default the reader jumps to its page and
    // logs a page it cannot open.
    void setJump(std::function<void(const BookmarkModel&)> jump) { m_jump = std::move(jump); }
    // The bookmark's page in the print active now; by default the reader's.
    void setPageOf(std::function<int(const BookmarkModel&)> pageOf) { m_pageOf = std::move(pageOf); }

    bool isExpanded(quint32 colour) const { return m_expanded.contains(colour); }
    void setExpanded(quint32 colour, bool expanded);

    // The title of a colour's group; unknown colours are titled as green.
    static QString groupTitle(quint32 colour, const QString& languageCode);

signals:
    // A card was clicked: the sheet holding the tab closes, then the page opens.
    void closeRequested();

private:
    void scheduleRebuild();
    void rebuild();
    QWidget* groupWidget(quint32 colour, const std::vector<BookmarkModel>& list, QWidget* parent);
    QWidget* card(quint32 colour, const BookmarkModel& bookmark, QWidget* parent);
    QWidget* emptyState(QWidget* parent);
    void open(const BookmarkModel& bookmark);

    QString m_lang;
    bool m_dark = false;
    BookmarksCtrl* m_bookmarks = nullptr;
    BookmarksTabStyle m_style;
    std::set<quint32> m_expanded;
    std::function<void(const BookmarkModel&)> m_jump;
    std::function<int(const BookmarkModel&)> m_pageOf;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    bool m_rebuildPending = false;
};

} // namespace mushafcore
