#pragma once
// The small dialogs around bookmarks: the label a bookmark is given (after it
// is placed, or when renamed from the bookmarks tab), the question whether the
// newest bookmark of a colour gives way to a new one, and the one-time hint on
// how a mark is lifted.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mushafcore {

class BookmarksCtrl;
struct BookmarkModel;

// Most user-perceived characters a label may hold.
inline constexpr int kBookmarkLabelMaxClusters = 40;

// Saves the field's text through `renameBookmark` (a blank text removes the
// label); Skip, Cancel, the close button or a click outside change nothing.
// `done` runs once the dialog has closed.
void showBookmarkLabelDialog(QWidget* context, BookmarksCtrl& bookmarks, const BookmarkModel& bookmark,
                             bool isRename, const QString& languageCode, std::function<void()> done = {},
                             bool isDark = false);
// true: remove `existing`; false: keep it; none: dismissed, place nothing.
void askReplaceBookmark(QWidget* context, const BookmarkModel& existing, const QString& colourName,
                        const QString& languageCode, std::function<void(std::optional<bool>)> done,
                        bool isDark = false);
// Shown once per installation; the flag is set before it shows.
void maybeShowBookmarkHint(QWidget* context, const QString& languageCode, bool isDark = false);

// The label window's title, and the replace window's title and question.
QString bookmarkLabelTitle(const QString& languageCode, bool isRename);
QString bookmarkReplaceTitle(const QString& languageCode);
QString bookmarkReplaceQuestion(const QString& languageCode, const QString& colourName);

} // namespace mushafcore
