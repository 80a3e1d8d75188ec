/*
 * Moves the reader between the built-in print and the pack prints, and answers page, width and
 * font questions for the one on screen. A switch loads the layout, then the fonts around the
 * reader's page, and only then holds the layout and shows the print, so no half-ready pack
 * appears. Switches can overtake each other: m_switchSerial marks the newest switch and
 * m_warmGeneration the newest background warm-up, and older ones stop when they see a changed
 * number. Concurrent requests for one layout or font share a single read.
 */
#include "mushafcore/mushaf_print_manager.h"

#include "base/shared_task.h"
#include "mushafcore/font_file_check.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_box.h"
#include "quran/colour_font_registry.h"
#include "quran/reader_log.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace mushafcore {

namespace {

const QString kPrintLog = QStringLiteral("Mushaf1405");

QCoro::Task<> timerDelay(int milliseconds)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

// The layout parse and widening, in a worker; errors come back as text.
struct WorkerLayout {
    std::optional<PreparedLayout> prepared;
    QString error;
};

WorkerLayout prepareInWorker(const MushafFontArchive* archive, QByteArray bytes)
{
    try {
        return {prepareMushafLayout(*archive, bytes), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

} // namespace

Mushaf1405& Mushaf1405::instance()
{
    static Mushaf1405* manager = new Mushaf1405;
    return *manager;
}

// A pack print is active only when it is chosen, a layout is held and that layout belongs to the
// same archive. After a switch from 1421 to the built-in print the layout stays held, yet this
// returns null. Archives are compared by address, so each print must keep one archive object.
const MushafFontArchive* Mushaf1405::activeArchive() const
{
    const MushafFontArchive* archive = MushafFontArchive::of(m_activePrint);
    if (!archive || !m_layout || m_layoutArchive != archive)
        return nullptr;
    return archive;
}

// Ayahs count from 1 and the list from 0, so ayah 11 reads pages[10]; ayah 0 or one past the end
// gives the caller's own page.
int Mushaf1405::pageOf(int ayah, int fallbackPage) const
{
    if (!activeArchive())
        return fallbackPage;
    const std::vector<int>& pages = m_layout->ayahPages;
    if (ayah < 1 || ayah > static_cast<int>(pages.size()))
        return fallbackPage;
    return pages[ayah - 1];
}

// glyphScale divides by this value, so a page outside the held widths, such as 0, gets the
// built-in width and hence a scale of 1.
double Mushaf1405::lineEm(int page) const
{
    if (!activeArchive() || page < 1 || page > static_cast<int>(m_lineEm.size()))
        return kBuiltInLineEm;
    return m_lineEm[page - 1];
}

std::optional<QPointF> Mushaf1405::markCentre(int ayah) const
{
    if (!activeArchive() || !m_layout->markCentres)
        return std::nullopt;
    const std::vector<QPointF>& centres = *m_layout->markCentres;
    if (ayah < 1 || ayah > static_cast<int>(centres.size()))
        return std::nullopt;
    return centres[ayah - 1];
}

QSet<int> Mushaf1405::hizbMarkWords() const
{
    const MushafFontArchive* archive = activeArchive();
    return archive ? archive->hizbMarkWords : QSet<int>();
}

double Mushaf1405::wordGapEm() const
{
    const MushafFontArchive* archive = activeArchive();
    return archive ? archive->wordGapEm : 0.0;
}

std::shared_ptr<const QpcV4AssetsStore> Mushaf1405::store() const
{
    return activeArchive() ? m_layout->store : nullptr;
}

// With no pack active it still names a family, that of the 1405 archive, so a name says nothing
// about readiness; isFontReady decides that.
QString Mushaf1405::fontFamily(int page) const
{
    const MushafFontArchive* archive = activeArchive();
    return (archive ? *archive : MushafFontArchive::madinah1405()).fontFamily(page);
}

bool Mushaf1405::isFontReady(int page) const
{
    const MushafFontArchive* archive = activeArchive();
    return archive && m_loadedFamilies.contains(archive->fontFamily(page));
}

// Leaves out neighbours outside 1 to 604 instead of clamping them, so no page appears twice. A
// radius of 604 reaches every page from any centre.
std::vector<int> Mushaf1405::pagesAround(int centre, int radius)
{
    const int middle = std::clamp(centre, 1, 604);
    std::vector<int> pages{middle};
    for (int i = 1; i <= radius; ++i) {
        if (middle + i <= 604)
            pages.push_back(middle + i);
        if (middle - i >= 1)
            pages.push_back(middle - i);
    }
    return pages;
}

// Callers that ask for the same family while it is being read await one shared future, so the file
// is read and registered once. The archive is used after suspension and must outlive the task.
QCoro::Task<FontLoad> Mushaf1405::loadFont(const MushafFontArchive& archive, int page)
{
    const QString family = archive.fontFamily(page);
    if (m_loadedFamilies.contains(family))
        co_return FontLoad::ready;
    QFuture<FontLoad> pending = m_fontLoads.value(family);
    if (!m_fontLoads.contains(family)) {
        pending = zorva::shareTask(readFont(&archive, page));
        m_fontLoads.insert(family, pending);
    }
    const FontLoad result = co_await pending;
    // Only success is remembered: the next request after a failure reads again.
    m_fontLoads.remove(family);
    co_return result;
}

QCoro::Task<FontLoad> Mushaf1405::readFont(const MushafFontArchive* archive, int page)
{
    const QString family = archive->fontFamily(page);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await QuranContent::source().read(archive->fontId(page));
    } catch (const std::exception& error) {
        readerLog(kPrintLog, QStringLiteral("mushaf pack: font ") + family + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
        co_return FontLoad::failed;
    }
    if (!bytes)
        co_return FontLoad::missing;
    if (!FontFileCheck::isIntact(*bytes))
        co_return FontLoad::damaged;
    if (!ColourFontRegistry::instance().registerFont(family, *bytes)) {
        readerLog(kPrintLog, QStringLiteral("mushaf pack: font ") + family + QStringLiteral(" failed: the font could not be registered"));
        co_return FontLoad::failed;
    }
    // Recorded only after registration, since loadFont and isFontReady take this entry to mean
    // that the family can be used.
    m_loadedFamilies.insert(family);
    co_return FontLoad::ready;
}

// The archive is fixed at the start; if the print changes during a wait, discardDamaged notices
// and leaves the new print alone.
QCoro::Task<> Mushaf1405::ensureFontsLoaded(int centre, int radius)
{
    const MushafFontArchive* archive = activeArchive();
    if (!archive)
        co_return;
    for (const int page : pagesAround(centre, radius)) {
        const FontLoad result = co_await loadFont(*archive, page);
        if (result == FontLoad::missing)
            contentChanged();
        else if (result == FontLoad::damaged)
            discardDamaged(*archive, page);
    }
}

void Mushaf1405::discardDamaged(const MushafFontArchive& archive, int page)
{
    if (activeArchive() != &archive)
        return;
    reportDamaged(archive, page);
    fallBack(archive, true);
}

void Mushaf1405::reportDamaged(const MushafFontArchive& archive, int page)
{
    QuranFontsService::reportDamaged(DamagedPageFont(MushafPrintNames::storageName(archive.print), page, QStringLiteral("pack")));
}

// Returns the reader to the built-in print, also when the failed switch started from another pack.
// The failing archive and the one on screen can therefore differ: the first is dropped if damaged,
// the second has its frames released.
void Mushaf1405::fallBack(const MushafFontArchive& archive, bool damaged)
{
    const MushafFontArchive* previous = m_shown;
    persist(MushafPrint::madinah1441);
    show(MushafPrint::madinah1441);
    if (previous)
        release(*previous);
    if (damaged) {
        drop(archive);
        if (m_hooks.removeDamaged)
            m_hooks.removeDamaged(archive);
    }
    ++m_failures;
    emit failed();
}

// Forgetting the families matters as much as the layout: loadFont returns at once for a listed
// family, so a replaced pack would otherwise not have its fonts read again.
void Mushaf1405::drop(const MushafFontArchive& archive)
{
    if (m_layoutArchive == &archive)
        holdNothing();
    m_loadedFamilies.removeIf([&archive](const QString& family) { return family.startsWith(archive.familyPrefix); });
}

void Mushaf1405::release(const MushafFontArchive& archive)
{
    if (m_hooks.releaseFrames)
        m_hooks.releaseFrames(archive);
}

void Mushaf1405::adopt(const MushafFontArchive& archive)
{
    if (m_hooks.adoptFrames)
        m_hooks.adoptFrames(archive);
    if (m_hooks.followPackPrint)
        m_hooks.followPackPrint();
}

// Tracks two changes apart. m_pagesRevision rises when the chosen print differs; m_revision rises,
// and the hook runs, only when the active archive differs. Moving from the built-in print to a
// held 1421 does both, so activePrintChanged is emitted twice.
void Mushaf1405::show(MushafPrint print)
{
    const bool printChanged = m_activePrint != print;
    m_activePrint = print;
    if (printChanged)
        ++m_pagesRevision;
    if (printChanged)
        emit activePrintChanged();
    const MushafFontArchive* archive = activeArchive();
    if (archive == m_shown)
        return;
    m_shown = archive;
    ++m_revision;
    ++m_warmGeneration;
    if (m_hooks.printChanged)
        m_hooks.printChanged();
    emit activePrintChanged();
}

void Mushaf1405::persist(MushafPrint print)
{
    try {
        ReaderBox::current().put(QString::fromLatin1(StorageConstants::kMushafPrint), MushafPrintNames::storageName(print).toStdString());
    } catch (const std::exception& error) {
        readerLog(kPrintLog, QStringLiteral("mushaf print not saved: ") + QString::fromUtf8(error.what()));
    }
}

void Mushaf1405::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void Mushaf1405::setInstalled(const MushafFontArchive& archive, bool installed)
{
    if (m_installed.value(int(archive.print)) == installed)
        return;
    m_installed.insert(int(archive.print), installed);
    emit installedChanged();
}

// Rechecks each archive against the content source. A chosen print whose pack has vanished goes
// back to the built-in one quietly: fallBack is not used, so failed() is not emitted and no
// failure is counted.
void Mushaf1405::contentChanged()
{
    for (const MushafFontArchive* archive : MushafFontArchive::all()) {
        const bool installed = QuranContent::source().providesPrefix(archive->path);
        setInstalled(*archive, installed);
        if (installed)
            continue;
        // Read before show(), after which the archive would no longer be active and its frames
        // would not be released.
        const MushafFontArchive* wasActive = activeArchive();
        if (m_activePrint == archive->print) {
            persist(MushafPrint::madinah1441);
            show(MushafPrint::madinah1441);
        }
        if (wasActive == archive)
            release(*archive);
        if (m_layoutArchive == archive)
            holdNothing();
        drop(*archive);
    }
}

void Mushaf1405::hold(const MushafFontArchive* archive, const PreparedLayout& prepared)
{
    m_layout = prepared.layout;
    m_layoutArchive = archive;
    m_lineEm = prepared.lineEm;
    ++m_pagesRevision;
}

void Mushaf1405::holdNothing()
{
    m_layout.reset();
    m_layoutArchive = nullptr;
    m_lineEm.clear();
    ++m_pagesRevision;
}

// A layout kept from an earlier switch is returned without a read. Otherwise concurrent callers
// share one read per print, as loadFont does per family.
QCoro::Task<std::optional<PreparedLayout>> Mushaf1405::loadLayout(const MushafFontArchive& archive)
{
    if (m_layoutArchive == &archive && m_layout && !m_lineEm.empty())
        co_return PreparedLayout{m_layout, m_lineEm};
    const int key = int(archive.print);
    QFuture<std::optional<PreparedLayout>> pending = m_layoutLoads.value(key);
    if (!m_layoutLoads.contains(key)) {
        pending = zorva::shareTask(readLayout(archive));
        m_layoutLoads.insert(key, pending);
    }
    std::optional<PreparedLayout> prepared = co_await pending;
    m_layoutLoads.remove(key);
    co_return prepared;
}

// Gives an empty result both for an absent layout and for an unreadable one; only the second is
// logged. switchTo tells them apart by asking whether the source still provides the pack.
QCoro::Task<std::optional<PreparedLayout>> Mushaf1405::readLayout(const MushafFontArchive& archive)
{
    const MushafFontArchive* target = &archive;
    QString error;
    try {
        const std::optional<QByteArray> bytes = co_await QuranContent::source().read(target->layoutId());
        if (!bytes)
            co_return std::nullopt;
        WorkerLayout result = co_await QtConcurrent::run(prepareInWorker, target, *bytes);
        if (result.prepared) {
            setInstalled(*target, true);
            co_return result.prepared;
        }
        error = result.error;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    readerLog(kPrintLog, QStringLiteral("mushaf pack: ") + target->path + QStringLiteral(" layout unreadable: ") + error);
    co_return std::nullopt;
}

int Mushaf1405::readerPage() const
{
    const std::optional<int> page = m_hooks.readerPage ? m_hooks.readerPage() : std::nullopt;
    return page ? std::clamp(*page, 1, 604) : 1;
}

// The hook counts pages from 0, so page 1 is passed as 0. Its errors are logged and do not undo
// the switch.
QCoro::Task<> Mushaf1405::settleReader()
{
    if (!m_hooks.prewarmPages)
        co_return;
    try {
        co_await m_hooks.prewarmPages(readerPage() - 1);
    } catch (const std::exception& error) {
        readerLog(kPrintLog, QStringLiteral("mushaf print: pages not laid out: ") + QString::fromUtf8(error.what()));
    }
}

// Reads up to five pages, nearest first, and stops at the first damaged or failed font, naming its
// page for the report. A missing font does not stop it, so a pack with only some pages can still
// be shown.
QCoro::Task<std::pair<int, FontLoad>> Mushaf1405::loadAround(const MushafFontArchive& archive, int page)
{
    for (const int p : pagesAround(page, 2)) {
        const FontLoad result = co_await loadFont(archive, p);
        if (result == FontLoad::damaged || result == FontLoad::failed)
            co_return std::make_pair(p, result);
    }
    co_return std::make_pair(page, FontLoad::ready);
}

QCoro::Task<bool> Mushaf1405::select(MushafPrint print) { return switchTo(print, true); }

QCoro::Task<bool> Mushaf1405::switchTo(MushafPrint print, bool byUser)
{
    // Taken before the first wait: it overtakes any switch still waiting, whose later checks then
    // see another number.
    const int serial = ++m_switchSerial;
    const auto superseded = [this, serial] { return m_switchSerial != serial; };
    const MushafFontArchive* archive = MushafFontArchive::of(print);
    // Also true when both are null, that is, the built-in print chosen while it is on screen. A
    // switch overtaken above no longer clears the busy flag, so it is cleared here.
    if (archive == m_shown) {
        persist(print);
        show(print);
        setBusy(false);
        co_return true;
    }
    setBusy(true);
    bool shown = false;
    try {
        std::optional<PreparedLayout> prepared;
        bool goOn = true;
        if (archive) {
            prepared = co_await loadLayout(*archive);
            if (superseded())
                co_return false;
            if (!prepared) {
                goOn = false;
                // The pack is present but its layout cannot be used, so it is treated as damaged.
                // If the pack is absent, a user's choice changes nothing, while a start-up restore
                // gives up the stored choice.
                if (QuranContent::source().providesPrefix(archive->path)) {
                    fallBack(*archive, true);
                    co_await settleReader();
                } else if (!byUser) {
                    persist(MushafPrint::madinah1441);
                }
            }
        }
        if (goOn && archive) {
            const auto [page, result] = co_await loadAround(*archive, readerPage());
            if (superseded())
                co_return false;
            if (result != FontLoad::ready) {
                goOn = false;
                if (result == FontLoad::damaged)
                    reportDamaged(*archive, page);
                fallBack(*archive, result == FontLoad::damaged);
                co_await settleReader();
            } else {
                // Must come before show(), which finds the archive active only when its layout is
                // held. No wait lies between the two, so no other task resumes in the
                // half-switched state.
                hold(archive, *prepared);
            }
        }
        if (goOn) {
            const MushafFontArchive* previous = m_shown;
            persist(print);
            show(print);
            if (previous)
                release(*previous);
            if (archive && byUser)
                adopt(*archive);
            co_await settleReader();
            if (!superseded()) {
                if (const MushafFontArchive* active = activeArchive()) {
                    // Not awaited: the rest of the print's fonts come in the background.
                    warmRemaining(active, readerPage());
                }
                shown = true;
            }
        }
    } catch (...) {
        // Only the newest switch owns the busy flag; an overtaken one would otherwise lower it
        // while its successor is still working.
        if (!superseded())
            setBusy(false);
        throw;
    }
    if (!superseded())
        setBusy(false);
    co_return shown;
}

// Works outward from the reader's page through the fonts not yet loaded and stops at the first
// that is not ready, so for a reader on page 1 a pack holding pages 1 to 5 ends the run at page 6.
QCoro::Task<> Mushaf1405::warmRemaining(const MushafFontArchive* archive, int page)
{
    const int generation = ++m_warmGeneration;
    std::vector<int> pending;
    for (const int p : pagesAround(page, 604)) {
        if (!m_loadedFamilies.contains(archive->fontFamily(p)))
            pending.push_back(p);
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        // Pauses before fonts 0, 6, 12 and so on, so even the first read waits and the reads do
        // not follow each other without a break.
        if (i % 6 == 0) {
            QCoro::Task<> pause = m_hooks.delay ? m_hooks.delay(200) : timerDelay(200);
            co_await std::move(pause);
        }
        if (m_warmGeneration != generation || activeArchive() != archive)
            co_return;
        if (co_await loadFont(*archive, pending[i]) != FontLoad::ready)
            co_return;
    }
}

void Mushaf1405::load()
{
    for (const MushafFontArchive* archive : MushafFontArchive::all())
        setInstalled(*archive, QuranContent::source().providesPrefix(archive->path));
    std::optional<QString> stored;
    if (const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(QString::fromLatin1(StorageConstants::kMushafPrint));
        value && value->is_string())
        stored = QString::fromStdString(value->get<std::string>());
    const std::optional<MushafPrint> print = MushafPrintNames::fromStorage(stored);
    if (print && *print != MushafPrint::madinah1441) {
        // Not awaited: start-up goes on while the print is prepared.
        switchTo(*print, false);
    }
}

// Sets members directly, without the print, busy or installed signals, and raises both counters so
// that tasks left over from an earlier test stop at their next check.
void Mushaf1405::resetForTests()
{
    m_hooks = Hooks{};
    m_activePrint = MushafPrint::madinah1441;
    ++m_pagesRevision;
    m_installed.clear();
    m_busy = false;
    m_failures = 0;
    holdNothing();
    m_layoutLoads.clear();
    m_loadedFamilies.clear();
    m_fontLoads.clear();
    m_shown = nullptr;
    ++m_switchSerial;
    ++m_warmGeneration;
}

} // namespace mushafcore
