#pragma once
// The built-in print's 604 per-page colour glyph fonts made usable: decompressed
// once per installation through a disk cache, checked, their solid frame layers
// repaired, and registered under seven family names, one per colour variant
// (tajweed light and dark, plain light and dark, red for wrong words, hidden,
// green for correct words). With a pack print active the page questions go to
// the print manager, whose fonts have one variant per page.

#include "mushafcore/font_file_check.h"

#include <QByteArray>
#include <QColor>
#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace mushafcore {

class QuranFontsService {
public:
    static QString assetPath(int page);

    // Every page from centre - radius to centre + radius (kept within 1..604) has
    // loaded or failed. A failed page is not tried again in this run.
    static QCoro::Task<> ensurePagesLoaded(int centre, int radius);
    // The pages within `radius` of a page just met, nearest first, one an event-loop
    // turn so that the page shown is drawn and answers in between. A later call
    // takes the place of the pages still waiting; one far from the page shown does nothing.
    static constexpr int kPreparedRadius = 10;
    static void prepareAround(int centre, int radius = kPreparedRadius);
    static bool isPageReady(int page);
    static bool hasPageFailed(int page);
    // When the reader shows another page, the fonts of the pages further than
    // kKeptPages / 2 from it that nobody asked for since the last change are
    // unregistered (all seven families); a page asked for again registers them
    // again. Before a page is shown nothing is let go.
    static constexpr int kKeptPages = 24;
    static void setShownPage(int page);
    // How many are kept from now on (the benchmarks that time frames, not font
    // loads, keep every page).
    static void setKeptPages(int pages);
    static int loadedPageCount();
    // Lets go of a page loaded for a look that wants it no more (the search's pages
    // made ready ahead of a key), unless the reader keeps it near the page shown.
    static void releasePage(int page);
    // Unregisters every page's fonts (the reader has closed).
    static void releasePages();

    // By 0-based page index.
    static QString getFontFamily(int pageIndex);
    static QString getDarkFontFamily(int pageIndex);
    static QString getNoTajweedFontFamily(int pageIndex);
    static QString getNoTajweedDarkFontFamily(int pageIndex);
    static QString getRedFontFamily(int pageIndex);
    static QString getHiddenFontFamily(int pageIndex);
    static QString getCorrectFontFamily(int pageIndex);
    // The family a page is drawn in: the pack print's when one is active.
    static QString fontPath(int pageIndex, bool tajweed, bool isDark);
    static QString redFontPath(int pageIndex);

    static void reportDamaged(const DamagedPageFont& damaged);

    static inline const QString kAyahNumberAsset = QStringLiteral("packages/mushafcore/assets/fonts/ayahNumber.ttf");
    static inline const QString kAyahNumberFamily = QStringLiteral("ayahNumber");
    static inline const QString kHiddenAyahNumberFamily = QStringLiteral("ayahNumberH");

    // The ayah-number mark family in these colours: registered on first ask. The
    // plain "ayahNumber" family (its own colours) when the font's palette cannot
    // take them or the font cannot be read.
    static QString ayahNumberFamilyFor(const QColor& mark, const QColor& text, const QColor& background);
    // How many tinted families exist; drawing code keys its caches on it.
    static int ayahNumberTintRevision();
    // "ayahNumberH", every colour transparent; false when the palette could not be cleared.
    static bool ensureHiddenAyahNumberLoaded();

    // The tinted ayah-number family's name and palette for a colour triple.
    static QString ayahNumberTintedName(const QColor& mark, const QColor& text, const QColor& background);
    static QMap<int, QColor> ayahNumberMarkColours(const QColor& mark, const QColor& text, const QColor& background);

    // The decompressed, checked bytes of a page, before repair or recolouring
    // (the disk cache when it is intact, else the asset). Throws DamagedPageFont.
    static QByteArray baseBytes(int page);
    // A copy with the solid frame layers re-pointed at black.
    static QByteArray restoreSolidFrameLayers(const QByteArray& base);

    // Tests: forget this run's pages and cache folder.
    static void resetForTests();

private:
    static void loadSinglePage(int page);
    static void unloadPage(int page);
    static std::optional<QString> cacheFolder();
};

} // namespace mushafcore
