/*
 * Turns each page's packed font into seven recoloured families, registers them with
 * ColourFontRegistry and drops them again as the reader moves on. Bytes come from a disk cache, or
 * from the packaged asset when the cached copy is missing or damaged; loadSinglePage then repairs
 * frame layers and registers the variants. ensurePagesLoaded loads at once, prepareAround one page
 * per timer step, and setShownPage evicts what is far away and no longer asked for. Ayah-number
 * marks get tinted and hidden families by the same palette rewriting. All of it shares one
 * FontsState, and the active pack print bypasses the page bookkeeping.
 */
#include "mushafcore/quran_fonts_service.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/gzip.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "quran/colour_font_registry.h"
#include "quran/colr_frame_layers.h"
#include "quran/cpal_palette.h"
#include "quran/reader_directories.h"
#include "quran/reader_log.h"
#include "mushafcore/tajweed_rules_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <span>

namespace mushafcore {

namespace {

// The shipped tajweed tints, keyed by RGB, with the darker ones a light page draws.
const QMap<quint32, QColor>& lightPageTajweedColours()
{
    static const QMap<quint32, QColor> byRgb = [] {
        QMap<quint32, QColor> map;
        // The mask drops the alpha byte, so a shipped 0xFF112233 is keyed as 0x112233.
        for (const TajweedFontRecolour& recolour : tajweedLightPageRecolours())
            map.insert(recolour.shipped & 0xFFFFFFu, QColor::fromRgba(recolour.onLightPage));
        return map;
    }();
    return byRgb;
}

const QString kFontsLog = QStringLiteral("QuranFontsService");

void fontsLog(const QString& line) { readerLog(kFontsLog, QStringLiteral("QuranFontsService: ") + line); }

// One instance serves the whole process and has no lock, so calls must stay on one thread. Pages
// here are numbered from 1, while the family functions take an index from 0.
struct FontsState {
    QSet<int> loaded;
    // The pages asked for since the shown page last changed.
    QSet<int> askedSinceTurn;
    // 0 until a page has been shown; the distance tests in prepareAround and releasePage are
    // skipped then.
    int shownPage = 0;
    // A window centred on the shown page, half to each side: with 5 and page 50 shown, 5 / 2 = 2
    // keeps 48 to 52.
    int kept = QuranFontsService::kKeptPages;
    // Pages stay here until resetForTests, so a page that could not be loaded is not tried again
    // at each drawing.
    QSet<int> failed;
    QSet<QString> tintedReady;
    // Holds every tint attempted, ready or not; one found here but not in tintedReady has failed.
    QSet<QString> tintedTried;
    // Unset means not yet tried; false means tried without success.
    std::optional<bool> hiddenAyahNumber;
    bool cacheOpened = false;
    std::optional<QString> cacheFolder;
    // The pages prepareAround still has to load, and its latest call.
    std::deque<int> waiting;
    // Numbers the calls of prepareAround, so that a timer step of an older call can tell it has
    // been overtaken.
    quint64 prepareCall = 0;
};

// Far above any page font; a cached file past it is no page font.
constexpr qint64 kCachedFontCap = qint64(64) << 20;

FontsState& fontsState()
{
    static FontsState state;
    return state;
}

// Index 0 with suffix "d" gives "page1d".
QString pageFamily(int pageIndex, const char* suffix)
{
    return QStringLiteral("page") + QString::number(pageIndex + 1) + QLatin1String(suffix);
}

void deleteQuietly(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        fontsLog(QStringLiteral("could not delete ") + path + QStringLiteral(": removal refused"));
}

// A failed write is only logged: the caller already holds the bytes, and the cached copy can be
// made again next time.
void writeAtomically(const QString& path, const QByteArray& bytes)
{
    try {
        // The ".tmp" name is what the cache folder clears when it opens.
        zorva::AtomicFile file(path, path + QStringLiteral(".tmp"));
        file.write(bytes);
        file.commit();
    } catch (const zorva::FileSystemError& error) {
        fontsLog(QStringLiteral("cache write failed for ") + path + QStringLiteral(": ") + error.reason());
    }
}

// A failed unzip becomes an empty array and meets the same check as other bytes. Damage is both
// reported and thrown, so no caller receives bytes that failed it.
QByteArray assetBytes(int page)
{
    const QByteArray bytes =
        zorva::gunzip(PackagedAssets::read(QuranFontsService::assetPath(page))).value_or(QByteArray());
    if (!FontFileCheck::isIntact(bytes)) {
        const DamagedPageFont damaged(QStringLiteral("1421"), page, QStringLiteral("asset"));
        QuranFontsService::reportDamaged(damaged);
        throw damaged;
    }
    return bytes;
}

// t = 0 gives a and t = 1 gives b, alpha included. From 200 to 100 at 0.45 a channel becomes 200 -
// 45 = 155.
QColor lerpColour(const QColor& a, const QColor& b, double t)
{
    const auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), mix(a.alpha(), b.alpha()));
}

} // namespace

// The number is padded to three digits: page 7 gives QCF4007_COLOR-Regular.ttf.gz.
QString QuranFontsService::assetPath(int page)
{
    return QStringLiteral("packages/mushafcore/assets/fonts/quran_fonts_qfc4/QCF4%1_COLOR-Regular.ttf.gz")
        .arg(page, 3, 10, QChar(u'0'));
}

std::optional<QString> QuranFontsService::cacheFolder()
{
    FontsState& state = fontsState();
    if (state.cacheOpened)
        return state.cacheFolder;
    // Set before the attempt, so a failure is remembered too: later calls return no folder at
    // once, and baseBytes works from the assets alone.
    state.cacheOpened = true;
    try {
        const QString folder = ReaderDirectories::folder(QStringLiteral("quran_fonts_cache"));
        // What an interrupted write left behind.
        QDirIterator leftovers(folder, {QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        while (leftovers.hasNext())
            deleteQuietly(leftovers.next());
        state.cacheFolder = folder;
    } catch (const std::exception& error) {
        fontsLog(QStringLiteral("failed to create cache dir: ") + QString::fromUtf8(error.what()));
    }
    return state.cacheFolder;
}

// An intact cached copy is returned as it is. A damaged one, or something that is not a plain
// file, is deleted and written anew from the asset; a missing one goes straight to the asset.
QByteArray QuranFontsService::baseBytes(int page)
{
    const std::optional<QString> folder = cacheFolder();
    if (!folder)
        return assetBytes(page);
    const QString cached = QDir(*folder).filePath(QStringLiteral("page%1.ttf").arg(page));
    // A pipe, a link or anything but a file of the cache's own is never read (a
    // pipe would hold the page for ever): it gives way to a copy of the asset.
    zorva::StoredRead stored;
    try {
        stored = zorva::readStoredFile(cached, kCachedFontCap);
    } catch (const zorva::FileSystemError&) {
        // Unreadable: taken for a damaged copy below.
        stored.kind = zorva::StoredRead::Kind::Bytes;
    }
    if (stored.kind == zorva::StoredRead::Kind::Bytes) {
        if (FontFileCheck::isIntact(stored.bytes))
            return stored.bytes;
        reportDamaged(DamagedPageFont(QStringLiteral("1421"), page, QStringLiteral("cache")));
        deleteQuietly(cached);
    } else if (stored.kind != zorva::StoredRead::Kind::Missing) {
        fontsLog(QStringLiteral("cached page %1 is no file of its own, made again").arg(page));
        deleteQuietly(cached);
    }
    // assetBytes throws on damage, so what reaches the cache has passed the check. The bytes are
    // returned even when the write fails.
    const QByteArray bytes = assetBytes(page);
    writeAtomically(cached, bytes);
    return bytes;
}

// Falls back to the shipped bytes when the font has no layers to parse or the repair throws; a
// half-made repair is dropped because base is returned, not the edited copy.
QByteArray QuranFontsService::restoreSolidFrameLayers(const QByteArray& base)
{
    std::optional<ColrFrameLayers> layers = ColrFrameLayers::parse(base);
    if (!layers)
        return base;
    try {
        layers->restoreSolidFrameLayers();
    } catch (const std::exception& error) {
        fontsLog(QStringLiteral("frame layers left as shipped: ") + QString::fromUtf8(error.what()));
        return base;
    }
    return layers->bytes();
}

// A page ends up in loaded only after all seven families are registered; an exception on the way
// is logged and puts it in failed instead.
void QuranFontsService::loadSinglePage(int page)
{
    FontsState& state = fontsState();
    try {
        const QByteArray restored = restoreSolidFrameLayers(baseBytes(page));
        const int index = page - 1;
        // The registry may run a rewrite long after this function has returned, so it must not
        // capture locals by reference.
        struct Variant {
            QString family;
            std::function<void(QByteArray&)> rewrite;
        };
        // The plain family must stay first: it is registered at once and named as the base of the
        // other six. unloadPage lists the same seven families, so a new variant has to be added
        // there as well.
        const Variant variants[] = {
            {getFontFamily(index),
             [](QByteArray& f) {
                 CpalPalette::clearAnnotationFrames(f);
                 CpalPalette::replaceColours(f, lightPageTajweedColours());
             }},
            {getDarkFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalBaseColor(f); }},
            {getNoTajweedFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFF000000u)); }},
            {getNoTajweedDarkFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFFFFFFFFu)); }},
            {getRedFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFFFF0000u)); }},
            {getHiddenFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0, 0, 0, 0)); }},
            {getCorrectFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFF1B8A4Bu)); }},
        };
        // The first is made now, to learn whether the font reads at all; the other
        // colours, which differ from it in their palettes alone, when a drawing
        // first asks for them: most pages are drawn in one or two of the seven.
        // The set-up's page fonts give every glyph its own advance.
        ColourFontRegistry& registry = ColourFontRegistry::instance();
        // Works on a copy, because the on-demand variants below start from the unchanged restored
        // bytes.
        QByteArray first = restored;
        variants[0].rewrite(first);
        if (!registry.registerFont(variants[0].family, first, QString(), true))
            throw std::runtime_error(("the text engine refused " + variants[0].family).toStdString());
        for (const Variant& variant : std::span(variants).subspan(1))
            registry.registerOnDemand(variant.family, restored, variant.rewrite, variants[0].family, true);
        state.loaded.insert(page);
    } catch (const std::exception& error) {
        state.failed.insert(page);
        fontsLog(QStringLiteral("failed to load font page %1: ").arg(page) + QString::fromUtf8(error.what()));
    }
}

// Outside the pack print nothing is awaited, so the pages are loaded on the calling thread before
// the call returns.
QCoro::Task<> QuranFontsService::ensurePagesLoaded(int centre, int radius)
{
    if (Mushaf1405::instance().isActive()) {
        co_await Mushaf1405::instance().ensureFontsLoaded(centre, radius);
        co_return;
    }
    cacheFolder();
    // Both ends are clamped separately: centre 2 with radius 5 loads 1 to 7, and centre 700 with
    // radius 2 loads page 604 alone.
    const int from = std::clamp(centre - radius, 1, 604);
    const int to = std::clamp(centre + radius, 1, 604);
    FontsState& state = fontsState();
    for (int page = from; page <= to; ++page) {
        if (!state.loaded.contains(page) && !state.failed.contains(page))
            loadSinglePage(page);
        // Marked even when already loaded, which keeps the page through the next setShownPage.
        state.askedSinceTurn.insert(page);
    }
}

// Queues the neighbours only, not the centre, and loads one per timer step so that other events
// are handled in between. The latest call replaces whatever an earlier one still had waiting.
void QuranFontsService::prepareAround(int centre, int radius)
{
    // The lambda takes the numbers as parameters rather than captures: parameters are copied into
    // the coroutine's frame, while captures would be gone with the temporary lambda at the first
    // suspension.
    if (Mushaf1405::instance().isActive()) {
        // The pack print loads its fonts without holding the event loop.
        [](int centre, int radius) -> QCoro::Task<> { co_await Mushaf1405::instance().ensureFontsLoaded(centre, radius); }(
            centre, radius);
        return;
    }
    FontsState& state = fontsState();
    // A page far from the one shown (a view the reader left behind) needs no neighbours.
    if (state.shownPage > 0 && std::abs(centre - state.shownPage) > radius)
        return;
    state.waiting.clear();
    // Nearest first, the following page before the preceding one: centre 3 with radius 3 queues 4,
    // 2, 5, 1, 6, and page 0 is skipped.
    for (int distance = 1; distance <= radius; ++distance)
        for (const int page : {centre + distance, centre - distance})
            if (page >= 1 && page <= 604)
                state.waiting.push_back(page);
    const quint64 call = ++state.prepareCall;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The step refers to itself weakly, as a strong reference would form a cycle and never be
    // freed. Each pending timer holds the strong one, so the step lives just as long as a timer
    // does.
    std::shared_ptr<std::function<void()>> step = std::make_shared<std::function<void()>>();
    *step = [call, app, weak = std::weak_ptr<std::function<void()>>(step)] {
        FontsState& state = fontsState();
        if (call != state.prepareCall || state.waiting.empty())
            return;
        // Taken off the queue before loading, so a page that fails cannot hold up the rest.
        const int page = state.waiting.front();
        state.waiting.pop_front();
        if (!state.loaded.contains(page) && !state.failed.contains(page))
            loadSinglePage(page);
        state.askedSinceTurn.insert(page);
        if (!state.waiting.empty())
            if (const auto next = weak.lock())
                QTimer::singleShot(0, app, [next] { (*next)(); });
    };
    QTimer::singleShot(0, app, [step] { (*step)(); });
}

// Leaves the failed set alone. A page dropped here can be loaded again later, usually from the
// cache.
void QuranFontsService::unloadPage(int page)
{
    FontsState& state = fontsState();
    const int index = page - 1;
    for (const QString& family : {getFontFamily(index), getDarkFontFamily(index), getNoTajweedFontFamily(index),
                                  getNoTajweedDarkFontFamily(index), getRedFontFamily(index),
                                  getHiddenFontFamily(index), getCorrectFontFamily(index)})
        ColourFontRegistry::instance().unregisterFont(family);
    state.loaded.remove(page);
}

// Refuses pages inside the kept window: with 5 kept and page 50 shown, 48 stays and 47 goes.
// Unlike setShownPage it does not look at askedSinceTurn.
void QuranFontsService::releasePage(int page)
{
    if (Mushaf1405::instance().isActive())
        return;
    FontsState& state = fontsState();
    if (!state.loaded.contains(page) || (state.shownPage > 0 && std::abs(page - state.shownPage) <= state.kept / 2))
        return;
    unloadPage(page);
}

// At least 1, which keeps just the shown page. Nothing is unloaded here; the new size counts from
// the next release or page turn.
void QuranFontsService::setKeptPages(int pages) { fontsState().kept = std::max(1, pages); }

int QuranFontsService::loadedPageCount() { return static_cast<int>(fontsState().loaded.size()); }

// With 5 kept, moving from page 10 to 50 drops a loaded page 12, unless it was asked for since the
// turn to 10; then it stays until a later move finds it unasked.
void QuranFontsService::setShownPage(int page)
{
    FontsState& state = fontsState();
    if (page == state.shownPage)
        return;
    // Only when the reader moves on, so that views far apart never take each
    // other's fonts in turn: a page still asked for since the last move stays.
    const int near = state.kept / 2;
    // Collected first, because unloadPage removes from the set being walked.
    std::vector<int> far;
    for (const int loaded : std::as_const(state.loaded)) {
        if (std::abs(loaded - page) > near && !state.askedSinceTurn.contains(loaded))
            far.push_back(loaded);
    }
    for (const int loaded : far)
        unloadPage(loaded);
    // Cleared only after the sweep that reads it, so that asking counts anew from this turn.
    state.askedSinceTurn.clear();
    state.shownPage = page;
}

void QuranFontsService::releasePages()
{
    // A copy, since unloadPage changes the original while the loop runs.
    const QSet<int> loaded = fontsState().loaded;
    for (const int page : loaded)
        unloadPage(page);
}

bool QuranFontsService::isPageReady(int page)
{
    if (Mushaf1405::instance().isActive())
        return Mushaf1405::instance().isFontReady(page);
    return fontsState().loaded.contains(page);
}

bool QuranFontsService::hasPageFailed(int page) { return fontsState().failed.contains(page); }

// The suffixes must stay distinct, as registering, unloading and drawing all meet through these
// names: index 0 is "page1" here and "page1nr" in red.
QString QuranFontsService::getFontFamily(int pageIndex) { return pageFamily(pageIndex, ""); }
QString QuranFontsService::getDarkFontFamily(int pageIndex) { return pageFamily(pageIndex, "d"); }
QString QuranFontsService::getNoTajweedFontFamily(int pageIndex) { return pageFamily(pageIndex, "n"); }
QString QuranFontsService::getNoTajweedDarkFontFamily(int pageIndex) { return pageFamily(pageIndex, "nd"); }
QString QuranFontsService::getRedFontFamily(int pageIndex) { return pageFamily(pageIndex, "nr"); }
QString QuranFontsService::getHiddenFontFamily(int pageIndex) { return pageFamily(pageIndex, "h"); }
QString QuranFontsService::getCorrectFontFamily(int pageIndex) { return pageFamily(pageIndex, "g"); }

// Returns a font family name, not a file path. The pack print has one family per page, so tajweed
// and isDark make no difference there.
QString QuranFontsService::fontPath(int pageIndex, bool tajweed, bool isDark)
{
    if (Mushaf1405::instance().isActive())
        return Mushaf1405::instance().fontFamily(pageIndex + 1);
    if (tajweed)
        return isDark ? getDarkFontFamily(pageIndex) : getFontFamily(pageIndex);
    return isDark ? getNoTajweedDarkFontFamily(pageIndex) : getNoTajweedFontFamily(pageIndex);
}

QString QuranFontsService::redFontPath(int pageIndex)
{
    if (Mushaf1405::instance().isActive())
        return Mushaf1405::instance().fontFamily(pageIndex + 1);
    return getRedFontFamily(pageIndex);
}

void QuranFontsService::reportDamaged(const DamagedPageFont& damaged) { fontsLog(damaged.text()); }

// Doubles as the key of the tint sets, so it must change with each colour. Each is written as
// eight ARGB digits, opaque red being ffff0000; the fixed width keeps the joined parts from
// running into one another.
QString QuranFontsService::ayahNumberTintedName(const QColor& mark, const QColor& text, const QColor& background)
{
    const auto hex = [](const QColor& c) { return QStringLiteral("%1").arg(c.rgba(), 8, 16, QChar(u'0')); };
    return QStringLiteral("ayahNumberT") + hex(mark) + hex(background) + hex(text);
}

// Keys are palette entries, values their new colours. For a channel with mark 200, text 0 and
// background 255, entries 0 and 13 become 80, entry 10 stays 200, entry 11 becomes 225 and entry
// 12, which starts from the background, 248.
QMap<int, QColor> QuranFontsService::ayahNumberMarkColours(const QColor& mark, const QColor& text, const QColor& background)
{
    return {{0, lerpColour(mark, text, 0.6)},
            {10, mark},
            {11, lerpColour(mark, background, 0.45)},
            {12, lerpColour(background, mark, 0.12)},
            {13, lerpColour(mark, text, 0.6)}};
}

namespace {

// Also registers the plain family the first time, since the tinted and hidden fonts name it as
// their base. The bytes returned are the caller's to recolour.
std::optional<QByteArray> ayahNumberBytes()
{
    try {
        const QByteArray bytes = PackagedAssets::read(QuranFontsService::kAyahNumberAsset);
        if (!ColourFontRegistry::instance().contains(QuranFontsService::kAyahNumberFamily))
            ColourFontRegistry::instance().registerFont(QuranFontsService::kAyahNumberFamily, bytes);
        return bytes;
    } catch (const std::exception& error) {
        return std::nullopt;
    }
}

} // namespace

// Gives a name in every case: the tinted family once it is registered, otherwise the plain one,
// whose marks keep their own colours.
QString QuranFontsService::ayahNumberFamilyFor(const QColor& mark, const QColor& text, const QColor& background)
{
    FontsState& state = fontsState();
    const QString name = ayahNumberTintedName(mark, text, background);
    if (state.tintedReady.contains(name))
        return name;
    if (state.tintedTried.contains(name))
        return kAyahNumberFamily;
    // Noted before the work starts, so a tint that fails is attempted and logged once, not at each
    // drawing.
    state.tintedTried.insert(name);
    std::optional<QByteArray> bytes = ayahNumberBytes();
    if (!bytes) {
        fontsLog(QStringLiteral("tinted ayah-number font failed: ") + kAyahNumberAsset + QStringLiteral(" unreadable"));
        return kAyahNumberFamily;
    }
    if (!CpalPalette::setCpalEntries(*bytes, ayahNumberMarkColours(mark, text, background))) {
        fontsLog(QStringLiteral("ayah-number CPAL untouched — mark keeps its own colours"));
        return kAyahNumberFamily;
    }
    // Only the palette differs from the plain marks: the tint shares their engine and
    // outlines instead of reading the font into one of its own.
    if (!ColourFontRegistry::instance().registerFont(name, *bytes, kAyahNumberFamily)) {
        fontsLog(QStringLiteral("tinted ayah-number font failed: the font could not be registered"));
        return kAyahNumberFamily;
    }
    state.tintedReady.insert(name);
    return name;
}

// Grows by one with each new tint and is unmoved by failures, so a changed value means another
// tinted family is ready.
int QuranFontsService::ayahNumberTintRevision() { return static_cast<int>(fontsState().tintedReady.size()); }

bool QuranFontsService::ensureHiddenAyahNumberLoaded()
{
    FontsState& state = fontsState();
    if (state.hiddenAyahNumber)
        return *state.hiddenAyahNumber;
    // Stored ahead of the attempt, so that the early returns below leave a remembered failure.
    state.hiddenAyahNumber = false;
    std::optional<QByteArray> bytes = ayahNumberBytes();
    if (!bytes) {
        fontsLog(QStringLiteral("hidden ayah-number font failed: ") + kAyahNumberAsset + QStringLiteral(" unreadable"));
        return false;
    }
    // Kept for comparison: if the recolouring changed nothing, the marks would still be visible
    // under the hidden family's name, so it is not registered.
    const QByteArray original = *bytes;
    CpalPalette::modifyCpalAllColors(*bytes, QColor(0, 0, 0, 0));
    if (*bytes == original) {
        fontsLog(QStringLiteral("ayah-number CPAL untouched — mark stays off"));
        return false;
    }
    state.hiddenAyahNumber = ColourFontRegistry::instance().registerFont(kHiddenAyahNumberFamily, *bytes, kAyahNumberFamily);
    return *state.hiddenAyahNumber;
}

// Clears the bookkeeping only; families already in ColourFontRegistry stay registered.
void QuranFontsService::resetForTests()
{
    fontsState() = FontsState{};
}

} // namespace mushafcore
