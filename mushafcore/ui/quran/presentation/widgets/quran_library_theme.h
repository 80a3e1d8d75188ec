#pragma once
// One style record of every reader component, placed together on the reader
// screen so that every component below it finds its record through its holder.

#include <QString>

#include <memory>

class QWidget;

namespace mushafcore {

struct AutoScrollStyle;
struct AyahMenuStyle;
struct BookmarksTabStyle;
struct DisplayModeBarStyle;
struct IndexTabStyle;
struct SearchTabStyle;
struct SurahInfoStyle;
struct WordInfoBottomSheetStyle;
struct QuranTopBarStyle;
struct SnackBarStyle;
struct TafsirThemeData;
struct TajweedMenuStyle;
struct TopBottomQuranStyle;

struct QuranLibraryTheme {
    std::shared_ptr<const SnackBarStyle> snackBar;
    std::shared_ptr<const AyahMenuStyle> ayahMenu;
    std::shared_ptr<const IndexTabStyle> indexTab;
    std::shared_ptr<const QuranTopBarStyle> topBar;
    std::shared_ptr<const TajweedMenuStyle> tajweedMenu;
    std::shared_ptr<const SearchTabStyle> searchTab;
    std::shared_ptr<const SurahInfoStyle> surahInfo;
    // Always placed; one without a style leaves the tafsir views their defaults.
    std::shared_ptr<const TafsirThemeData> tafsir;
    std::shared_ptr<const BookmarksTabStyle> bookmarksTab;
    std::shared_ptr<const TopBottomQuranStyle> topBottom;
    // The download manager's record comes with the recitation audio.
    std::shared_ptr<const DisplayModeBarStyle> displayModeBar;
    // The inline and side tafsir records come with the tafsir.
    std::shared_ptr<const WordInfoBottomSheetStyle> wordInfoSheet;
    std::shared_ptr<const AutoScrollStyle> autoScroll;

    // Every record's defaults for the dark flag and language; `context` gives the
    // window size and the application theme's primary colour.
    static QuranLibraryTheme defaults(const QWidget* context, bool isDark, const QString& languageCode);
    // Places each record on `host`; records left empty are not placed (an
    // existing placement of that kind is removed).
    void place(QWidget* host) const;
};

} // namespace mushafcore
