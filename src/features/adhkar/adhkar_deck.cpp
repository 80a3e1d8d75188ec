/*
 * Runs a list of dhikrs around the current index, the counts per index and two clock timers. Items
 * and clips load separately, and whichever arrives last can start play-all. Counting an item up to
 * its repeat schedules a move through goTo, which hands the turn to the view or selects at once.
 * In play-all, the player's end callback counts the clip, then replays it or moves on to a later
 * item that still needs reciting. Work is started without waiting, so a coroutine here must check
 * its QPointer before touching members after a co_await.
 */
#include "features/adhkar/adhkar_deck.h"

#include "features/notification_center/unfinished_adhkar.h"
#include "l10n/app_localizations.h"
#include "base/async.h"

#include <QDebug>
#include <algorithm>
#include <QPointer>

namespace zorva {

AdhkarDeckSpec AdhkarDeckSpec::forSet(const QString& setId, int initialIndex)
{
    AdhkarDeckSpec spec;
    spec.title = AppLocalizations::of().adhkarSetName(setId);
    // Captures setId by value because the loader is called after this function has returned.
    spec.load = [setId](const ContentRoot& root, QString language) {
        return AdhkarSets::load(root, setId, std::move(language));
    };
    spec.initialIndex = initialIndex;
    spec.reminderSet = setId;
    if (const std::optional<QString> file = AdhkarSets::fileFor(setId))
        spec.contentIds = {AdhkarSets::baseContentId(*file)};
    return spec;
}

// m_spec has to be initialised before m_current and m_autoStartPending, which read it because spec
// has been moved from. Only the clip map starts loading here; the items wait for setLanguage or
// reload.
AdhkarDeck::AdhkarDeck(AdhkarDeckSpec spec, Services services, QObject* parent)
    : Observable(parent)
    , m_spec(std::move(spec))
    , m_root(services.root)
    , m_clock(services.clock)
    , m_player(std::move(services.player))
    , m_nudge(services.nudge)
    , m_saidOne(std::move(services.saidOne))
    , m_setCompleted(std::move(services.setCompleted))
    , m_keepListView(std::move(services.keepListView))
    , m_current(m_spec.initialIndex)
    , m_listView(services.listView)
    , m_autoStartPending(m_spec.playAll)
{
    m_player->onEnded = [this](const QString& key) { onClipEnded(key); };
    fireAndForget(loadClips(), QStringLiteral("[adhkar] clip map"));
}

AdhkarDeck::~AdhkarDeck()
{
    if (m_spec.reminderSet && m_nudge)
        m_nudge->left();
    // The callback captures a raw this, so it is cleared before the deck's members are destroyed.
    m_player->onEnded = nullptr;
    m_advanceTimer.stop();
    m_playTimer.stop();
}

// --- loading ---

void AdhkarDeck::setLanguage(const QString& language)
{
    if (language == m_language)
        return;
    m_language = language;
    reload();
}

void AdhkarDeck::reload()
{
    fireAndForget(load(), QStringLiteral("[adhkar] load"));
}

QCoro::Task<> AdhkarDeck::load()
{
    // Only the newest load may publish. If load 1 returns after load 2 has begun, 1 differs from 2
    // and it leaves without touching m_loading, which now belongs to load 2.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    notifyChanged();
    QPointer<AdhkarDeck> self(this);
    std::exception_ptr failure;
    QList<Dhikr> items;
    try {
        items = co_await m_spec.load(m_root, m_language);
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer test comes first, as reading m_loadGeneration needs a living deck.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_loading = false;
    m_loaded = true;
    if (failure) {
        // The deck shows its load-failure message with a retry.
        qDebug().noquote() << QString::fromLatin1("[adhkar] the items could not be loaded: ") + errorText(failure);
        items.clear();
    }
    m_items = std::move(items);
    reportProgress();
    notifyChanged();
    maybeAutoStart();
    emit itemsLoaded();
}

QCoro::Task<> AdhkarDeck::loadClips()
{
    QPointer<AdhkarDeck> self(this);
    AdhkarClipMap clips = co_await AdhkarAudioMap::load(m_root);
    if (!self)
        co_return;
    m_clips = std::move(clips);
    notifyChanged();
    maybeAutoStart();
}

void AdhkarDeck::maybeAutoStart()
{
    // Both loads call this, and the request stays pending until items and clips are non-empty. It
    // is then spent even if nothing is playable, so a later reload does not start play-all again.
    if (!m_autoStartPending || m_items.isEmpty() || m_clips.isEmpty())
        return;
    m_autoStartPending = false;
    if (anyPlayable())
        setPlayingAll(true);
}

void AdhkarDeck::reportProgress()
{
    if (m_spec.reminderSet && m_nudge && !m_items.isEmpty())
        m_nudge->at(m_current, *m_spec.reminderSet, m_spec.title, int(m_items.size()));
}

// --- what the views ask ---

int AdhkarDeck::doneCount() const
{
    int done = 0;
    for (int i = 0; i < m_items.size(); ++i)
        if (countOf(i) >= m_items[i].repeat)
            ++done;
    return done;
}

std::optional<AdhkarClip> AdhkarDeck::clipOf(const Dhikr& dhikr) const
{
    const auto found = m_clips.constFind(dhikr.audioKey());
    if (found == m_clips.cend())
        return std::nullopt;
    return *found;
}

bool AdhkarDeck::playable(const Dhikr& dhikr) const
{
    const std::optional<AdhkarClip> clip = clipOf(dhikr);
    return clip && m_player->canPlay(*clip);
}

bool AdhkarDeck::anyPlayable() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [this](const Dhikr& d) { return playable(d); });
}

// Looks only at the clip map, so a pack clip counts even when the player cannot play it.
bool AdhkarDeck::anyPackClip() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [this](const Dhikr& d) {
        const std::optional<AdhkarClip> clip = clipOf(d);
        return clip && clip->number.has_value();
    });
}

// --- moving ---

void AdhkarDeck::select(int index)
{
    if (index == m_current)
        return;
    fireAndForget(m_player->stop(), QStringLiteral("[adhkar] stop"));
    m_current = index;
    notifyChanged();
    reportProgress();
}

QCoro::Task<> AdhkarDeck::goTo(int index, int length)
{
    // Refusing the current index also makes a restart from item 0 a plain clearing of the counts.
    if (m_turning || index < 0 || index >= length || index == m_current)
        co_return;
    // A replay still waiting would otherwise start the old item's clip in the middle of the turn.
    m_playTimer.stop();
    m_turning = true;
    notifyChanged();
    QPointer<AdhkarDeck> self(this);
    std::exception_ptr failure;
    try {
        if (m_turn)
            co_await m_turn(index);
        else
            select(index);
    } catch (...) {
        // Held until m_turning is cleared below; leaving early with it set would block every later
        // move. The rethrow also skips the play-all restart.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_turning = false;
    notifyChanged();
    if (failure)
        std::rethrow_exception(failure);
    if (m_playingAll)
        playAfter(kPlayAfterTurn);
}

void AdhkarDeck::step(int delta)
{
    fireAndForget(goTo(m_current + delta, int(m_items.size())), QStringLiteral("[adhkar] move"));
}

void AdhkarDeck::playAfter(std::chrono::milliseconds delay)
{
    m_playTimer.start(m_clock, delay, [this] { playCurrent(); });
}

// --- counting ---

void AdhkarDeck::count(bool advance)
{
    const int i = m_current;
    if (i < 0 || i >= m_items.size())
        return;
    const int repeat = m_items[i].repeat;
    const int c = countOf(i);
    // With a repeat of 2, calls take the count from 0 to 1 to 2, and a third returns here, so
    // completion is reported once until the counts are cleared.
    if (c >= repeat)
        return;
    m_counts.insert(i, c + 1);
    notifyChanged();
    const bool complete = c + 1 == repeat;
    const bool last = i == m_items.size() - 1;
    if (complete) {
        if (m_saidOne)
            m_saidOne();
        // The last item completes the set, whatever the items before it.
        if (m_spec.reminderSet && last && m_setCompleted)
            m_setCompleted(*m_spec.reminderSet);
    }
    if (advance && complete && !last)
        advanceFrom(i);
}

void AdhkarDeck::advanceFrom(int index)
{
    m_advanceTimer.start(m_clock, kAdvanceDelay, [this, index] {
        // The user may have moved during the delay; the advance then lapses.
        if (m_current == index)
            fireAndForget(goTo(index + 1, int(m_items.size())), QStringLiteral("[adhkar] advance"));
    });
}

void AdhkarDeck::countAt(int index)
{
    if (index != m_current) {
        if (m_turning)
            return;
        // Play-all ends before the selection changes, so it does not carry on from the row picked
        // by hand.
        setPlayingAll(false);
        select(index);
    }
    count();
}

void AdhkarDeck::listen(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    if (index != m_current) {
        if (m_turning)
            return;
        setPlayingAll(false);
        select(index);
    }
    if (const std::optional<AdhkarClip> clip = clipOf(m_items[index]))
        fireAndForget(m_player->toggle(m_items[index].audioKey(), *clip), QStringLiteral("[adhkar] listen"));
}

void AdhkarDeck::reset()
{
    // A pending advance from item 0 would still match m_current and move to item 1 after the
    // counts were cleared.
    m_advanceTimer.stop();
    m_counts.clear();
    notifyChanged();
    fireAndForget(goTo(0, int(m_items.size())), QStringLiteral("[adhkar] restart"));
}

// --- play-all ---

void AdhkarDeck::setPlayingAll(bool on)
{
    if (on == m_playingAll)
        return;
    // Set before playCurrent runs, which returns at once when the flag is off and may itself
    // switch play-all off again.
    m_playingAll = on;
    m_playTimer.stop();
    notifyChanged();
    if (on)
        playCurrent();
    else
        fireAndForget(m_player->stop(), QStringLiteral("[adhkar] stop"));
}

// Does no range check, so callers pass a valid index. A true result also guarantees that clipOf
// has a value, which playCurrent relies on when it dereferences it.
bool AdhkarDeck::toRecite(int index) const
{
    return countOf(index) < m_items[index].repeat && playable(m_items[index]);
}

// Searches forward only; unfinished items before the current one are not revisited.
std::optional<int> AdhkarDeck::nextToRecite() const
{
    for (int i = m_current + 1; i < m_items.size(); ++i)
        if (toRecite(i))
            return i;
    return std::nullopt;
}

void AdhkarDeck::playCurrent()
{
    m_playTimer.stop();
    if (!m_playingAll || m_current < 0 || m_current >= m_items.size())
        return;
    if (toRecite(m_current)) {
        const Dhikr& dhikr = m_items[m_current];
        fireAndForget(m_player->toggle(dhikr.audioKey(), *clipOf(dhikr)), QStringLiteral("[adhkar] play all"));
        return;
    }
    if (const std::optional<int> next = nextToRecite())
        fireAndForget(goTo(*next, int(m_items.size())), QStringLiteral("[adhkar] play all"));
    else
        setPlayingAll(false);
}

void AdhkarDeck::onClipEnded(const QString& key)
{
    // Ignores the end of a clip that no longer belongs to the current item.
    if (m_current < 0 || m_current >= m_items.size() || m_items[m_current].audioKey() != key)
        return;
    if (!m_playingAll) {
        count();
        return;
    }
    const int ended = m_current;
    // Suppresses count's own advance, which would go to the next index even if that item has no
    // clip.
    count(false);
    if (countOf(ended) < m_items[ended].repeat) {
        playAfter(kReplayDelay);
        return;
    }
    const std::optional<int> next = nextToRecite();
    if (!next) {
        setPlayingAll(false);
        return;
    }
    // From clip end to the next clip, a turn lasting kTurnDuration gives 450 + 420 + 2130 = 3000
    // ms.
    m_advanceTimer.start(m_clock, kAdvanceDelay, [this, ended, target = *next] {
        if (m_current == ended)
            fireAndForget(goTo(target, int(m_items.size())), QStringLiteral("[adhkar] play all"));
    });
}

// --- view ---

void AdhkarDeck::toggleView()
{
    m_listView = !m_listView;
    notifyChanged();
    if (!m_keepListView)
        return;
    // Takes its data as parameters, not captures: parameters live in the coroutine frame, while
    // captures would go with the lambda when toggleView returns during the write.
    const auto keep = [](std::function<QCoro::Task<>(bool)> write, bool value) -> QCoro::Task<> {
        try {
            co_await write(value);
        } catch (const std::exception& error) {
            qDebug().noquote() << QString::fromLatin1("[adhkar] the view could not be kept: ")
                                      + QString::fromUtf8(error.what());
        }
    };
    fireAndForget(keep(m_keepListView, m_listView), QStringLiteral("[adhkar] view"));
}

} // namespace zorva
