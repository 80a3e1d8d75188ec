#pragma once
// The counting deck of one list of dhikrs: its items, the current position and
// the counts, moving between items, playing one clip or all of them in turn,
// and reporting progress to the unfinished-adhkar nudge and the profile counters.
// The deck screen draws it; this object holds no widget.

#include "features/adhkar/adhkar_audio.h"
#include "features/adhkar/adhkar_set.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QHash>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zorva {

class Clock;
class ContentRoot;
class UnfinishedAdhkar;

// What one deck shows.
struct AdhkarDeckSpec {
    using Loader = std::function<QCoro::Task<QList<Dhikr>>(const ContentRoot& root, QString language)>;
    QString title;
    Loader load;
    int initialIndex = 0;
    bool playAll = false;
    // The set whose progress and completion are reported; none for other lists.
    std::optional<QString> reminderSet;
    // The content ids the deck reads: one of them missing is content not
    // installed, all there and still no items is a failed read.
    QStringList contentIds;

    // The deck of an adhkar set, titled with the set's display name.
    static AdhkarDeckSpec forSet(const QString& setId, int initialIndex = 0);
};

// Opens a deck over a screen under a route name; screens are given one so their
// tests can see what would open.
using OpenAdhkarDeck = std::function<void(QWidget* context, AdhkarDeckSpec spec, QString routeName)>;

class AdhkarDeck : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kAdvanceDelay{450};
    static constexpr std::chrono::milliseconds kTurnDuration{420};
    // After a move, play resumes this long after the move ended.
    static constexpr std::chrono::milliseconds kPlayAfterTurn{2130};
    static constexpr std::chrono::milliseconds kReplayDelay{1000};
    static inline const QString kListViewKey = QStringLiteral("adhkar.listView");

    struct Services {
        const ContentRoot& root;
        Clock& clock;
        std::unique_ptr<AdhkarPlayer> player;
        // Null: progress goes nowhere.
        UnfinishedAdhkar* nudge = nullptr;
        // One more item said, and the set completed (its last item done).
        std::function<void()> saidOne;
        std::function<void(const QString& setId)> setCompleted;
        bool listView = false;
        // Keeps the view choice; a failure is logged by the deck.
        std::function<QCoro::Task<>(bool listView)> keepListView;
    };

    AdhkarDeck(AdhkarDeckSpec spec, Services services, QObject* parent = nullptr);
    // Leaving the deck counts as leaving the set for the nudge.
    ~AdhkarDeck() override;

    const AdhkarDeckSpec& spec() const { return m_spec; }
    AdhkarPlayer& player() const { return *m_player; }
    const QList<Dhikr>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    int current() const { return m_current; }
    int countOf(int index) const { return m_counts.value(index, 0); }
    bool hasCounts() const { return !m_counts.isEmpty(); }
    int doneCount() const;
    bool allDone() const { return !m_items.isEmpty() && doneCount() == m_items.size(); }
    bool listView() const { return m_listView; }
    bool playingAll() const { return m_playingAll; }
    bool turning() const { return m_turning; }
    const AdhkarClipMap& clips() const { return m_clips; }
    std::optional<AdhkarClip> clipOf(const Dhikr& dhikr) const;
    bool playable(const Dhikr& dhikr) const;
    bool anyPlayable() const;
    // Some item has a clip of the audio pack (rather than a surah).
    bool anyPackClip() const;

    // The interface language; a change reloads the items and keeps the counts.
    void setLanguage(const QString& language);
    void reload();
    // How the view moves to an item: it animates, then selects. Without one the
    // deck selects at once.
    void setTurn(std::function<QCoro::Task<>(int index)> turn) { m_turn = std::move(turn); }

    void select(int index);
    QCoro::Task<> goTo(int index, int length);
    void count(bool advance = true);
    void countAt(int index);
    void listen(int index);
    void setPlayingAll(bool on);
    void reset();
    void toggleView();
    // +1 or -1 from the current item.
    void step(int delta);

signals:
    // Items arrived (also after a reload); the list view shows the current row.
    void itemsLoaded();

private:
    QCoro::Task<> load();
    QCoro::Task<> loadClips();
    void maybeAutoStart();
    void reportProgress();
    void playAfter(std::chrono::milliseconds delay);
    void playCurrent();
    bool toRecite(int index) const;
    std::optional<int> nextToRecite() const;
    void onClipEnded(const QString& key);
    void advanceFrom(int index);

    AdhkarDeckSpec m_spec;
    const ContentRoot& m_root;
    Clock& m_clock;
    std::unique_ptr<AdhkarPlayer> m_player;
    UnfinishedAdhkar* m_nudge;
    std::function<void()> m_saidOne;
    std::function<void(const QString&)> m_setCompleted;
    std::function<QCoro::Task<>(bool)> m_keepListView;
    std::function<QCoro::Task<>(int)> m_turn;

    QList<Dhikr> m_items;
    QString m_language;
    bool m_loading = false;
    bool m_loaded = false;
    quint64 m_loadGeneration = 0;
    int m_current = 0;
    QHash<int, int> m_counts;
    AdhkarClipMap m_clips;
    bool m_listView = false;
    bool m_playingAll = false;
    bool m_autoStartPending = false;
    bool m_turning = false;
    ClockTimer m_advanceTimer;
    ClockTimer m_playTimer;
};

} // namespace zorva
