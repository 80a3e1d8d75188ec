/*
 * Holds the active profile's marks in memory, saves changes to them and publishes the counts to
 * the reader overlays and to observers. A change waits for running loads, edits the list, writes
 * it through the store and then publishes. attach() has to come first for anything to be stored:
 * until then there is no store, and changes are only published. Access to the application goes
 * mostly through hooks, and several of them may be left unset.
 */
#include "features/mistakes/word_mistakes_service.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_tool_data.h"
#include "services/app_settings.h"
#include "utils/clock.h"

#include <mushafcore/quran_ctrl.h>
#include <mushafcore/reader_overlays.h>

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// The lambdas look up the controller and the settings when called, so building the hooks does not
// touch them yet.
WordMistakes::Hooks mistakesApplicationHooks()
{
    WordMistakes::Hooks hooks;
    hooks.wordText = [](const mushafcore::WordRef& ref) {
        return mushafcore::QuranCtrl::instance().overlays().plainWordText(ref);
    };
    hooks.publish = [](const QHash<mushafcore::WordRef, int>& marks, bool show) {
        mushafcore::ReaderOverlays& overlays = mushafcore::QuranCtrl::instance().overlays();
        overlays.setWordMistakes(marks);
        overlays.setShowWordMistakes(show);
    };
    hooks.enabled = [] { return AppSettings::instance().showWordMistakes(); };
    hooks.storeEnabled = [](bool on) { return AppSettings::instance().setShowWordMistakes(on); };
    hooks.clock = &Clock::system();
    return hooks;
}

} // namespace

namespace {
WordMistakes* theWordMistakes = nullptr;
}

WordMistakes& WordMistakes::instance()
{
    if (!theWordMistakes)
        theWordMistakes = new WordMistakes(mistakesApplicationHooks());
    return *theWordMistakes;
}

WordMistakes::WordMistakes(Hooks hooks, QObject* parent) : Observable(parent), m_hooks(std::move(hooks)) {}

WordMistakes::~WordMistakes()
{
    // The delegate is cleared only if it is still this object; another instance may have attached
    // itself since.
    if (mushafcore::WordMistakesHost::delegate == this)
        mushafcore::WordMistakesHost::delegate = nullptr;
}

QCoro::Task<> WordMistakes::attach(ProfileToolData& profiles)
{
    m_store = std::make_unique<WordMistakeStore>(profiles);
    mushafcore::WordMistakesHost::delegate = this;
    connect(&profiles, &Observable::changed, this, [this] { fireAndForget(load(), u"word mistakes: load"_qs); });
    // Only the shared instance follows the application's palette; any other instance leaves the
    // global shade alone.
    if (this == theWordMistakes) {
        connect(&AppSettings::instance(), &Observable::changed, this, &WordMistakes::syncShade);
        syncShade();
    }
    co_await load();
}

void WordMistakes::syncShade()
{
    const bool dark = !AppSettings::isLightPalette(AppSettings::instance().palette());
    const QColor shade = dark ? kDarkShade : kLightShade;
    auto& colour = mushafcore::QuranCtrl::instance().wordMistakeColor;
    // Settings change for many reasons, so an unchanged shade returns early and avoids a needless
    // publish.
    if (colour.get() == shade)
        return;
    colour.set(shade);
    publish();
}

// Each load takes a number, and only the newest may fill the marks. If load 2 starts while load 1
// is reading, load 1 finds 1 against 2 and drops its result. Marks are cleared at the start, so
// those of the previous profile are not shown during the read.
QCoro::Task<> WordMistakes::load()
{
    QPointer<WordMistakes> self(this);
    const quint64 generation = ++m_loadGeneration;
    ++m_loadsRunning;
    m_marks.clear();
    std::exception_ptr failure;
    WordMistakeMap read;
    try {
        if (m_store)
            read = co_await m_store->read();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The counter drops and the signal goes out for stale and failed loads too, since afterLoads()
    // waits on both. That is why a failure is kept and rethrown only at the end.
    --m_loadsRunning;
    if (generation == m_loadGeneration) {
        if (!failure) {
            m_marks = std::move(read);
            m_loaded = true;
            publish();
        }
    }
    emit loadSettled();
    if (failure)
        std::rethrow_exception(failure);
}

// A change waits for reloads still reading, so that the marks it changes are
// the stored ones and the next write keeps every one of them.
QCoro::Task<> WordMistakes::afterLoads()
{
    QPointer<WordMistakes> self(this);
    // The signal comes once per finished load, so the count is checked again: with two running,
    // the first signal still leaves one.
    while (self && m_loadsRunning > 0)
        co_await qCoro(this, &WordMistakes::loadSettled);
}

bool WordMistakes::isEnabled() const { return m_hooks.enabled ? m_hooks.enabled() : true; }

QCoro::Task<> WordMistakes::setEnabled(bool enabled)
{
    QPointer<WordMistakes> self(this);
    if (m_hooks.storeEnabled)
        co_await m_hooks.storeEnabled(enabled);
    if (!self)
        co_return;
    if (m_hooks.publish) {
        QHash<mushafcore::WordRef, int> counts;
        for (const auto& [key, mistake] : m_marks)
            counts.insert(mistake.ref(), mistake.n);
        // Passes on the requested value itself instead of asking isEnabled() again.
        m_hooks.publish(counts, enabled);
    }
    notifyChanged();
}

// A new word starts at 1; a known one goes from, say, 2 to 3 with a new time and keeps its text.
// If the text lookup fails, the mark is stored with empty text and the lookup is tried again at
// the next mark.
QCoro::Task<> WordMistakes::markMistake(mushafcore::WordRef word)
{
    co_await afterLoads();
    const QString key = WordMistake::keyOf(word);
    const qint64 now = (m_hooks.clock ? *m_hooks.clock : Clock::system()).now().toMSecsSinceEpoch();
    const auto textOf = [this, &word] {
        std::optional<QString> text;
        try {
            if (m_hooks.wordText)
                text = m_hooks.wordText(word);
        } catch (...) {
            text.reset();
        }
        return text.value_or(QString());
    };
    auto found = std::find_if(m_marks.begin(), m_marks.end(), [&key](const auto& m) { return m.first == key; });
    if (found == m_marks.end()) {
        m_marks.emplace_back(key, WordMistake{word.surah, word.ayah, word.word, textOf(), 1, now});
    } else {
        const WordMistake& old = found->second;
        found->second = old.copyWith(old.n + 1, now, old.t.isEmpty() ? textOf() : old.t);
    }
    co_await persist();
}

// Removes the word's entry whatever its count, and skips the write when the word was not marked.
QCoro::Task<> WordMistakes::clearMistake(mushafcore::WordRef word)
{
    co_await afterLoads();
    const QString key = WordMistake::keyOf(word);
    const auto removed = std::erase_if(m_marks, [&key](const auto& m) { return m.first == key; });
    if (removed == 0)
        co_return;
    co_await persist();
}

QCoro::Task<> WordMistakes::clearAll()
{
    co_await afterLoads();
    if (m_marks.empty())
        co_return;
    m_marks.clear();
    co_await persist();
}

QCoro::Task<> WordMistakes::persist()
{
    QPointer<WordMistakes> self(this);
    if (m_store) {
        // The list is taken now: a later change writes after this one with all of it.
        const WordMistakeMap snapshot = m_marks;
        co_await m_store->write(snapshot);
    }
    // Publishing follows the write, so a write that throws leaves observers without a
    // notification.
    if (self)
        publish();
}

void WordMistakes::publish()
{
    if (m_hooks.publish) {
        QHash<mushafcore::WordRef, int> counts;
        for (const auto& [key, mistake] : m_marks)
            counts.insert(mistake.ref(), mistake.n);
        m_hooks.publish(counts, isEnabled());
    }
    notifyChanged();
}

std::vector<WordMistake> WordMistakes::entries() const
{
    std::vector<WordMistake> list;
    for (const auto& [key, mistake] : m_marks)
        list.push_back(mistake);
    // Counts of 3 at time 100, 5 at 50 and 3 at 200 come out as 5, then 3 at 200, then 3 at 100.
    // The stable sort leaves full ties in first-marked order.
    std::stable_sort(list.begin(), list.end(), [](const WordMistake& x, const WordMistake& y) {
        return x.n != y.n ? x.n > y.n : x.at > y.at;
    });
    return list;
}

int WordMistakes::totalMarks() const
{
    int total = 0;
    // Sums the counts, so a word marked three times adds 3.
    for (const auto& [key, mistake] : m_marks)
        total += mistake.n;
    return total;
}

} // namespace zorva
