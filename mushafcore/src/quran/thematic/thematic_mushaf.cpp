/*
 * Loads the thematic passages on demand, indexes them by ayah and by page, and answers the
 * reader's questions about passage, colour, title and flash. Switching on waits for the load, so
 * the enabled value turns true only after the data is in memory. Two kinds of page number meet
 * here: the page a passage lists for itself and the page an ayah has in the active print, found
 * through the reader. Lists and titles follow the print, while passage lookup follows the listed
 * page. Redraws go through refresh, which raises the revision before it asks the reader to update.
 */
#include "mushafcore/thematic_mushaf.h"

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"

#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>

#include <QPointer>

#include <algorithm>
#include <variant>

namespace mushafcore {

namespace {

constexpr int kPages = 604;
constexpr qreal kFlashAlpha = 0.6;
const QString kThematicLog = QStringLiteral("ThematicMushaf");

} // namespace

ThematicMushaf::ThematicMushaf(std::function<QuranCtrl*()> reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader))
{
    // The default asks for the controller at each use and gives null while there is none, so a
    // lookup here never creates one.
    if (!m_reader)
        m_reader = [] { return QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr; };
}

ThematicMushaf::~ThematicMushaf() = default;

ThematicMushaf& ThematicMushaf::instance()
{
    // Allocated once and never deleted, so its destructor does not run during static destruction
    // at exit.
    static ThematicMushaf* made = new ThematicMushaf();
    return *made;
}

QuranCtrl* ThematicMushaf::reader() const
{
    QuranCtrl* ctrl = m_reader();
    // A closed controller counts as no controller, so nothing is opened or redrawn through it.
    return ctrl && !ctrl->isClosed() ? ctrl : nullptr;
}

void ThematicMushaf::load()
{
    setAvailable(QuranContent::hasRealSource() && QuranContent::source().providesPrefix(QLatin1String(kPrefix)));
    if (!readerBoxBool(StorageConstants::kThematicMushaf).value_or(false))
        return;
    // The lambda takes the object as a parameter and captures nothing: parameters are copied into
    // the coroutine frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](ThematicMushaf* self) -> QCoro::Task<> {
        QPointer<ThematicMushaf> guard(self);
        const bool loaded = co_await self->loadData();
        if (!guard)
            co_return;
        // A failed load also stores the switch as off, so the next load() returns early until
        // someone turns it on again.
        if (loaded)
            self->setEnabledValue(true);
        else
            self->persist(false);
    }(this);
}

void ThematicMushaf::contentChanged()
{
    setAvailable(QuranContent::source().providesPrefix(QLatin1String(kPrefix)));
    // Without loaded data there is nothing to take back, and the stored switch stays as it is.
    if (!m_available && m_data) {
        // Dropped before the switch goes off, so the redraw that follows finds no passages.
        drop();
        setEnabledValue(false);
        persist(false);
    }
}

// Gives true when the requested state was reached. Switching off keeps the data in memory, so
// switching on again needs no read.
QCoro::Task<bool> ThematicMushaf::setEnabled(bool on)
{
    if (!on) {
        setEnabledValue(false);
        persist(false);
        co_return true;
    }
    QPointer<ThematicMushaf> guard(this);
    const ReadResult result = co_await loadShared();
    if (!guard)
        co_return false;
    if (result != ReadResult::ok) {
        // Only a file that was read and does not decode counts as a damaged
        // pack: a read that failed this time says nothing about the pack.
        if (result == ReadResult::damaged && m_available && onDamaged)
            onDamaged();
        co_return false;
    }
    setEnabledValue(true);
    persist(true);
    co_return true;
}

QCoro::Task<bool> ThematicMushaf::loadData()
{
    co_return co_await loadShared() == ReadResult::ok;
}

QCoro::Task<ThematicMushaf::ReadResult> ThematicMushaf::loadShared()
{
    if (m_data)
        co_return ReadResult::ok;
    QPointer<ThematicMushaf> guard(this);
    auto [pending, ticket] = m_load.join([this] { return readData(); });
    const ReadResult result = co_await pending;
    // m_load is a member, so it may be touched only if this object outlived the wait. The result
    // is a local of the coroutine and can be returned either way.
    if (guard)
        m_load.finished(ticket);
    co_return result;
}

// Tells the failures apart for setEnabled: a read that throws is unreadable, no bytes at all is
// missing, and bytes that do not parse are damaged.
QCoro::Task<ThematicMushaf::ReadResult> ThematicMushaf::readData()
{
    QPointer<ThematicMushaf> guard(this);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await QuranContent::source().read(QLatin1String(kContentId));
    } catch (const std::exception& error) {
        readerLog(kThematicLog, QStringLiteral("thematic mushaf: data unreadable: ") + QString::fromUtf8(error.what()));
        co_return ReadResult::unreadable;
    }
    if (!bytes)
        co_return ReadResult::missing;
    // Decoded off the UI thread; the worker gets its own copy of the bytes.
    using Parsed = std::variant<ThematicMushafData, QString>;
    // Named first: this GCC destroys a capturing temporary inside co_await twice,
    // which would drop a reference to the bytes that the content source still holds.
    QFuture<Parsed> parsing = QtConcurrent::run([copy = *bytes]() -> Parsed {
        // The exception becomes a string inside the worker, so a parse failure arrives as an
        // ordinary value and cannot be confused with a failed read.
        try {
            return ThematicMushafData::parse(copy);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    });
    const Parsed parsed = co_await parsing;
    if (const QString* error = std::get_if<QString>(&parsed)) {
        readerLog(kThematicLog, QStringLiteral("thematic mushaf: data unreadable: ") + *error);
        co_return ReadResult::damaged;
    }
    // One check after the last wait is enough, because no member is touched between the first wait
    // and here.
    if (!guard)
        co_return ReadResult::unreadable;
    // The indexes are complete before the revision signal goes out, so a listener that asks at
    // once gets the new passages.
    index(std::get<ThematicMushafData>(parsed));
    bumpRevision();
    setAvailable(true);
    co_return ReadResult::ok;
}

void ThematicMushaf::index(ThematicMushafData data)
{
    m_data = std::move(data);
    // Everything derived from the former data is cleared, or old passages would mix with the new
    // ones.
    m_byAyah.clear();
    m_byPage.clear();
    m_openings.clear();
    m_allPassages.reset();
    for (const ThematicPassageRef& passage : m_data->passages) {
        // A passage over ayahs 3 to 5 is entered under three ayah keys, but only once under its
        // page. Both maps hold lists because passages may share an ayah or a page.
        for (qint64 ayah = passage->fromAyah; ayah <= passage->toAyah; ++ayah)
            m_byAyah[thematicAyahKey(passage->surah, ayah)].push_back(passage);
        m_byPage[passage->page].push_back(passage);
    }
}

void ThematicMushaf::drop()
{
    // The flash holds a reference to its passage, so it is ended before the data goes.
    stopFlash();
    m_data.reset();
    m_byAyah.clear();
    m_byPage.clear();
    m_openings.clear();
    m_allPassages.reset();
    bumpRevision();
}

void ThematicMushaf::setEnabledValue(bool on)
{
    // Setting the same value again sends no signal and skips a redraw of all pages.
    if (on == m_enabled)
        return;
    m_enabled = on;
    emit enabledChanged(on);
    refresh({}, true);
}

void ThematicMushaf::setAvailable(bool on)
{
    if (on == m_available)
        return;
    m_available = on;
    emit availableChanged(on);
}

void ThematicMushaf::persist(bool on) { ReaderBox::current().put(QLatin1String(StorageConstants::kThematicMushaf), on); }

bool ThematicMushaf::isActive() const
{
    if (!m_enabled || !m_data)
        return false;
    QuranCtrl* ctrl = m_reader();
    // A missing hook counts as tasmee being off. While tasmee is on, the passages are hidden but
    // the switch and the data stay.
    const bool tasmee = ctrl && ctrl->neighbours().tasmeeEnabled && ctrl->neighbours().tasmeeEnabled();
    return !tasmee;
}

ThematicPassageRef ThematicMushaf::passageFor(int surah, int ayah, int page) const
{
    return isActive() ? passageAt(surah, ayah, page) : nullptr;
}

// When several passages cover an ayah, the one listed on the asked page wins; otherwise the first
// in data order is returned, so a print with other page breaks still gets an answer.
ThematicPassageRef ThematicMushaf::passageAt(int surah, int ayah, int page) const
{
    const auto found = m_byAyah.constFind(thematicAyahKey(surah, ayah));
    if (found == m_byAyah.constEnd() || found->empty())
        return nullptr;
    for (const ThematicPassageRef& passage : *found)
        if (passage->page == page)
            return passage;
    return found->front();
}

std::vector<ThematicPassageRef> ThematicMushaf::passagesOnPage(int page) const { return m_byPage.value(page); }

std::optional<QColor> ThematicMushaf::colorOf(const QString& topic) const
{
    const auto found = topicColours.find(topic);
    return found == topicColours.end() ? std::nullopt : std::optional<QColor>(found->second);
}

QColor ThematicMushaf::tint(const QColor& colour, bool dark, bool lightShade, bool flashing)
{
    QColor out = colour;
    if (flashing)
        out.setAlphaF(kFlashAlpha);
    else if (dark)
        out.setAlphaF(lightShade ? 0.15 : 0.30);
    else
        out.setAlphaF(lightShade ? 0.13 : 0.26);
    return out;
}

bool ThematicMushaf::isFlashing(const ThematicMushafPassage& passage) const
{
    // Compared by key and not by pointer, so another object for the same passage flashes too.
    return m_flashOn && m_flashing && m_flashing->key() == passage.key();
}

// Page of an ayah in the active print, counted from 1; 0 means there is no reader or the ayah was
// not resolved, and callers must treat it as unknown.
int ThematicMushaf::printPage(qint64 surah, qint64 ayah) const
{
    QuranCtrl* ctrl = m_reader();
    if (!ctrl)
        return 0;
    // This call takes the ayah first and the surah second, the reverse of this method's own order.
    const int uq = ctrl->resolveAyahUq(int(ayah), int(surah));
    if (uq == 0)
        return 0;
    const AyahModel model = ctrl->getAyahByUq(uq);
    return Mushaf1405::instance().pageOf(model.number, model.storedPage);
}

std::vector<ThematicPassageRef> ThematicMushaf::breakdownFor(int page) const
{
    std::vector<ThematicPassageRef> kept;
    std::set<qint64> keys;
    // True as soon as one ayah of the passage is printed on the page, so a passage that merely
    // runs across it counts.
    const auto touches = [this, page](const ThematicMushafPassage& passage) {
        for (qint64 ayah = passage.fromAyah; ayah <= passage.toAyah; ++ayah)
            if (printPage(passage.surah, ayah) == page)
                return true;
        return false;
    };
    for (const ThematicPassageRef& passage : passagesOnPage(page))
        if (touches(*passage)) {
            kept.push_back(passage);
            keys.insert(passage->key());
        }
    // Passages the file lists a few pages away whose ayahs fall on this page of the active print.
    std::vector<int> near;
    // For page 50 this looks at the lists of 49, 48, 47 and then 51. Near the start it stops at
    // page 1, so page 2 adds only 1 and 3.
    for (int back = 1; back <= 3; ++back)
        if (page - back >= 1)
            near.push_back(page - back);
    if (page < kPages)
        near.push_back(page + 1);
    bool added = false;
    for (int other : near)
        for (const ThematicPassageRef& passage : passagesOnPage(other))
            if (!keys.contains(passage->key()) && touches(*passage)) {
                kept.push_back(passage);
                // Recorded at once, because the same passage can turn up again in the list of
                // another nearby page.
                keys.insert(passage->key());
                added = true;
            }
    // Only additions from other pages can break the listed order, so the sort is skipped without
    // them.
    if (added)
        std::stable_sort(kept.begin(), kept.end(), [](const ThematicPassageRef& a, const ThematicPassageRef& b) {
            return std::pair(a->surah, a->fromAyah) < std::pair(b->surah, b->fromAyah);
        });
    return kept;
}

// Maps the first ayah of each passage on this page to that passage. If a passage covers ayahs 10
// to 14 and 10 and 11 are printed on the page before, its title opens here at 12.
std::map<qint64, ThematicPassageRef> ThematicMushaf::computeOpenings(int page) const
{
    std::map<qint64, ThematicPassageRef> openings;
    for (const ThematicPassageRef& passage : breakdownFor(page))
        for (qint64 ayah = passage->fromAyah; ayah <= passage->toAyah; ++ayah)
            if (printPage(passage->surah, ayah) == page) {
                // emplace keeps the earlier entry when two passages open at the same ayah, so the
                // first in breakdown order supplies the title.
                openings.emplace(thematicAyahKey(passage->surah, ayah), passage);
                break;
            }
    return openings;
}

std::optional<QString> ThematicMushaf::titleOpeningAt(const AyahModel& ayah)
{
    if (!isActive())
        return std::nullopt;
    const int page = Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage);
    auto cached = m_openings.find(page);
    // Computed once per page, as it resolves many ayahs; index, drop and onPagesChanged empty the
    // cache.
    if (cached == m_openings.end())
        cached = m_openings.insert(page, computeOpenings(page));
    const auto found = cached->find(thematicAyahKey(ayah.surahNumber, ayah.numberInSurah));
    return found == cached->end() ? std::nullopt : std::optional<QString>(found->second->title);
}

int ThematicMushaf::firstPageOf(const ThematicMushafPassage& passage) const
{
    const int page = printPage(passage.surah, passage.fromAyah);
    // Falls back to the listed page when the print page is unknown, so there is still a place to
    // go.
    return page > 0 ? page : int(passage.page);
}

// Built on the first call after a load. The returned reference is good only until index or drop
// resets the list, so callers should not keep it.
const std::vector<ThematicPassageRef>& ThematicMushaf::allPassages()
{
    static const std::vector<ThematicPassageRef> none;
    if (!m_data)
        return none;
    if (!m_allPassages) {
        std::vector<ThematicPassageRef> unique;
        std::set<qint64> seen;
        // The set keeps the first passage for each key, so one that the data repeats appears once.
        for (const ThematicPassageRef& passage : m_data->passages)
            if (seen.insert(passage->key()).second)
                unique.push_back(passage);
        std::stable_sort(unique.begin(), unique.end(), [](const ThematicPassageRef& a, const ThematicPassageRef& b) {
            return std::pair(a->surah, a->fromAyah) < std::pair(b->surah, b->fromAyah);
        });
        m_allPassages = std::move(unique);
    }
    return *m_allPassages;
}

void ThematicMushaf::open(const ThematicPassageRef& passage)
{
    QuranCtrl* ctrl = reader();
    if (!ctrl || !passage)
        return;
    const int target = firstPageOf(*passage);
    if (AutoScrollCtrl::hasInstance() && AutoScrollCtrl::instance().state().isRunning()) {
        AutoScrollCtrl::instance().state().setCurrentPage(target);
        AutoScrollCtrl::instance().stopAutoScroll();
    } else {
        // Pages count from 1 here and from 0 in the reader's call, so page 1 is passed as 0.
        ctrl->jumpToPage(target - 1);
    }
    flash(passage);
}

std::set<int> ThematicMushaf::pagesOf(const ThematicMushafPassage& passage) const
{
    // The listed page is always included, even when no ayah can be resolved, so there is always a
    // page to refresh.
    std::set<int> pages{int(passage.page)};
    for (qint64 ayah = passage.fromAyah; ayah <= passage.toAyah; ++ayah)
        if (const int page = printPage(passage.surah, ayah); page > 0)
            pages.insert(page);
    return pages;
}

void ThematicMushaf::flash(const ThematicPassageRef& passage)
{
    // A flash that is still running is cut short, so the new one starts with its full count.
    if (m_flashTimer)
        m_flashTimer->stop();
    if (!passage)
        return;
    m_flashPages = pagesOf(*passage);
    m_flashing = passage;
    m_flashOn = true;
    m_flashTicks = 1;
    refresh(m_flashPages, false);
    // Made and connected once, then reused; connecting on every flash would advance the count
    // several times per tick.
    if (!m_flashTimer) {
        m_flashTimer = new QTimer(this);
        m_flashTimer->setInterval(kFlashTickMs);
        connect(m_flashTimer, &QTimer::timeout, this, [this] {
            ++m_flashTicks;
            // The count starts at 1 with the tint on. Ticks 2 to 5 give off, on, off, on, and tick
            // 6 ends it, so the passage lights up three times.
            if (m_flashTicks > 5) {
                m_flashTimer->stop();
                m_flashing = nullptr;
                m_flashOn = false;
            } else {
                m_flashOn = !m_flashOn;
            }
            // Runs after the last tick as well, which is what clears the tint from the pages.
            refresh(m_flashPages, false);
        });
    }
    m_flashTimer->start();
}

// Only resets the state and asks for no redraw; drop raises the revision itself afterwards.
void ThematicMushaf::stopFlash()
{
    if (m_flashTimer)
        m_flashTimer->stop();
    m_flashing = nullptr;
    m_flashOn = false;
}

void ThematicMushaf::onPagesChanged()
{
    // Openings depend on which page each ayah is printed on, so they go stale when the pages
    // change. The indexes follow the listed pages and stay valid.
    m_openings.clear();
    bumpRevision();
}

ThematicState ThematicMushaf::rendererState() const
{
    // The renderer knows topics by their place in the fixed order.
    const auto topicIndex = [](const QString& id) {
        for (int i = 0; i < 7; ++i)
            if (id == QLatin1String(ThematicMushafData::kTopicIds[i]))
                return i;
        // An unknown topic becomes -1, which colorOf below answers with no colour.
        return -1;
    };
    const auto toRenderer = [topicIndex](const ThematicMushafPassage& passage) {
        ThematicPassage out;
        out.surah = int(passage.surah);
        out.firstAyah = int(passage.fromAyah);
        out.lastAyah = int(passage.toAyah);
        out.page = int(passage.page);
        out.topic = topicIndex(passage.topic);
        out.titleFlag = passage.lightShade;
        out.title = passage.title;
        return out;
    };
    // The callbacks can outlive this object in a state that the renderer still holds, so each one
    // that needs it checks the pointer first. active and revision are a snapshot, while the
    // callbacks read the current data.
    QPointer<const ThematicMushaf> self(this);
    ThematicState state;
    state.active = isActive();
    state.revision = m_revision;
    state.passageFor = [self, toRenderer](int surah, int ayah, int page) -> std::optional<ThematicPassage> {
        if (!self)
            return std::nullopt;
        const ThematicPassageRef passage = self->passageFor(surah, ayah, page);
        return passage ? std::optional<ThematicPassage>(toRenderer(*passage)) : std::nullopt;
    };
    state.colorOf = [self](int topic) -> std::optional<QColor> {
        // The range test keeps the index inside the seven topic ids.
        if (!self || topic < 0 || topic >= 7)
            return std::nullopt;
        return self->colorOf(QLatin1String(ThematicMushafData::kTopicIds[topic]));
    };
    state.tint = [](const QColor& colour, bool dark, bool lightShade, bool flashing) {
        return tint(colour, dark, lightShade, flashing);
    };
    state.isFlashing = [self](const ThematicPassage& passage) {
        // Relies on identity() giving the same value as key() for the same passage; if one
        // changes, the other must follow.
        return self && self->m_flashOn && self->m_flashing && self->m_flashing->key() == passage.identity();
    };
    return state;
}

void ThematicMushaf::attach(QuranCtrl& ctrl)
{
    // The hooks stay with the controller, so they hold a guarded pointer: once this object is gone
    // they do nothing or return an empty state.
    QPointer<ThematicMushaf> self(this);
    ctrl.neighbours().thematicPagesChanged = [self] {
        if (self)
            self->onPagesChanged();
    };
    ctrl.neighbours().thematicStopFlash = [self] {
        if (self)
            self->stopFlash();
    };
    ctrl.neighbours().thematicState = [self] { return self ? self->rendererState() : ThematicState{}; };
}

void ThematicMushaf::bumpRevision()
{
    ++m_revision;
    emit revisionChanged();
}

void ThematicMushaf::refresh(const std::set<int>& pages, bool all)
{
    // Comes before the reader check, so listeners hear of the change even when there is no reader
    // to redraw.
    bumpRevision();
    QuranCtrl* ctrl = reader();
    if (!ctrl)
        return;
    QStringList ids;
    if (all) {
        // Update ids count pages from 0, hence 0 to 603. A full refresh names both ids of each
        // page, 1208 in all.
        for (int n = 0; n < kPages; ++n)
            ids << QStringLiteral("selection_page_%1").arg(n) << QStringLiteral("qpc_page_%1").arg(n);
    } else {
        // Page numbers outside 1 to 604 are skipped, since a listed page is not checked before it
        // gets here.
        for (int page : pages)
            if (page >= 1 && page <= kPages)
                ids << QStringLiteral("selection_page_%1").arg(page - 1);
    }
    ctrl->update(ids);
}

} // namespace mushafcore
