/*
 * Builds the page from a collection switch, a content area and a player bar, and keeps them in
 * step with the installed packs, the index and two players. Pack, index and selection changes go
 * through refresh(), which works out a view name and a content key, rebuilds the content when the
 * key differs, and ends in refreshPlayers(). Player changes enter at refreshPlayers(), which
 * updates the list marks, the ayat pane and the bar in place. Play requests go through
 * playSarmad() and playMukhtasar(), which stop the other player before they start their own. Steps
 * that wait hold a QPointer to the screen, since it can close meanwhile.
 */
#include "features/audio_tafsir/audio_tafsir_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/audio_tafsir/audio_tafsir_player.h"
#include "features/audio_tafsir/audio_tafsir_widgets.h"
#include "features/audio_tafsir/mukhtasar_player.h"
#include "features/audio_tafsir/tafsir_ayat_pane.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "services/settings_store.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"

#include "mushafcore/surah_ayah_counts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

using namespace audio_tafsir_style;

namespace {

// The height limits are lifted so that the rule stretches with the row it stands in.
QWidget* paneRule()
{
    ZorvaRule* rule = ZorvaRule::vertical(1, 1);
    rule->setMinimumHeight(0);
    rule->setMaximumHeight(QWIDGETSIZE_MAX);
    rule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return rule;
}

// Out of sight at once, deleted once the event that asked for it has been handled.
void discard(QWidget* widget)
{
    // Null is expected: the content and the bar do not exist before they are first built.
    if (!widget)
        return;
    widget->hide();
    // Taken out of the layout now, so that a replacement added next does not share the space with
    // a widget still waiting to be deleted.
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->deleteLater();
}

// The alignment keeps the child at its own size in the middle of the area instead of stretching
// it.
QWidget* audioTafsirCentred(QWidget* child)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->addWidget(child, 0, Qt::AlignCenter);
    return holder;
}

} // namespace

QCoro::Task<> openAudioTafsir(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // The settings must be loaded before the screen is made, because its constructor reads the
    // stored collection without waiting.
    co_await SettingsStore::instance().ensureLoaded();
    co_await navigator->pushAndWait(new AudioTafsirScreen(root, SettingsStore::instance()),
                                    QStringLiteral("audio_tafsir"));
}

AudioTafsirScreen::AudioTafsirScreen(const ContentRoot* root, SettingsStore& settings, MukhtasarStream* feed,
                                     const StreamPlayerOptions* streamOptions, QWidget* parent)
    : QWidget(parent), m_root(root), m_settings(settings)
{
    setObjectName(QStringLiteral("audioTafsirScreen"));
    m_mukhtasar = std::make_unique<MukhtasarPlayer>(feed, streamOptions ? *streamOptions : StreamPlayerOptions{});
    // Without a root m_sarmad stays null, so the code below tests it before use. The reverse also
    // holds: where m_sarmad exists, m_root is not null.
    if (m_root) {
        connect(&m_root->registry(), &Observable::changed, this, &AudioTafsirScreen::onContentChanged);
        m_sarmad = std::make_unique<AudioTafsirPlayer>(*m_root);
    }
    // Read before the switch is built, which takes it as its first selection.
    m_collection = readAudioTafsirCollection(m_settings);
    if (ContentDownloads* downloads = SharedContentDownloads::get())
        connect(downloads, &Observable::changed, this, &AudioTafsirScreen::refresh);

    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().atTitle()));
    m_switch = new AudioTafsirCollectionSwitch(m_collection, [this](AudioTafsirCollection chosen) { choose(chosen); },
                                               this);
    screen->addWidget(m_switch);
    m_contentBox = new QVBoxLayout;
    m_contentBox->setContentsMargins(0, 0, 0, 0);
    screen->addLayout(m_contentBox, 1);
    m_barBox = new QVBoxLayout;
    m_barBox->setContentsMargins(0, 0, 0, 0);
    screen->addLayout(m_barBox);

    // Connected once the boxes exist, because refreshPlayers() adds the bar to m_barBox.
    if (m_sarmad)
        connect(m_sarmad.get(), &Observable::changed, this, &AudioTafsirScreen::refreshPlayers);
    connect(m_mukhtasar.get(), &Observable::changed, this, &AudioTafsirScreen::refreshPlayers);
    // A kept index comes back at once, into the parts built above.
    if (m_root)
        fireAndForget(loadIndex(), QStringLiteral("[audio-tafsir] index"));
    // Shows the first view. If the index is still being read, that is the loading state set by
    // loadIndex(); if it came back at once, the key is unchanged and nothing is built twice.
    refresh();
}

AudioTafsirScreen::~AudioTafsirScreen()
{
    // Cut here because QObject's own disconnecting comes after the members are destroyed, and a
    // change arriving in between would reach them.
    if (m_root)
        disconnect(&m_root->registry(), nullptr, this, nullptr);
    // The bars and panes watch the players: they go first.
    delete m_content;
    // Deleted directly and not through discard(): left as children, they would outlive the
    // players, which go with the members before QWidget deletes its children.
    delete m_bar;
    if (m_sarmad)
        m_sarmad->dispose();
    m_mukhtasar->dispose();
}

// Reads the index and keeps the newest attempt's result. If attempt 1 is still waiting when a
// retry starts attempt 2, attempt 1 returns to find m_indexAttempt at 2 and leaves, so a slow old
// answer cannot overwrite the new one.
QCoro::Task<> AudioTafsirScreen::loadIndex()
{
    QPointer<AudioTafsirScreen> self(this);
    const int attempt = ++m_indexAttempt;
    m_indexState = IndexState::loading;
    TafsirIndex index;
    bool failed = false;
    try {
        index = co_await AudioTafsirLibrary::load(*m_root);
    } catch (const std::exception& error) {
        // Nothing in this handler touches a member, since the screen may be gone by now. A stale
        // failure is then dropped by the same check as a stale success.
        failed = true;
        logLine(QStringLiteral("[audio-tafsir] the tafsir index could not be read: ") + QString::fromUtf8(error.what()));
    }
    // The pointer is tested first: reading m_indexAttempt needs a living screen.
    if (!self || attempt != m_indexAttempt)
        co_return;
    m_index = std::move(index);
    // An index that loads but is empty counts as failed, so the user gets a message with a retry
    // and not an empty list. After a failure m_index is empty too, whatever it held before.
    m_indexState = failed || m_index.isEmpty() ? IndexState::failed : IndexState::ready;
    refresh();
}

void AudioTafsirScreen::retryIndex()
{
    if (!m_root)
        return;
    fireAndForget(loadIndex(), QStringLiteral("[audio-tafsir] index"));
    // loadIndex() sets the loading state before it first waits, so this call already replaces the
    // message with the progress ring.
    refresh();
}

// Whether the long collection can be chosen. When it cannot, refresh() hides the switch and shows
// the streamed collection.
bool AudioTafsirScreen::offered() const
{
    // A root that provides nothing under "library" rules the collection out even if the audio pack
    // is installed.
    if (!m_root || !m_root->providesPrefix(QStringLiteral("library")))
        return false;
    // Tested before the download state, so an installed pack stays usable even when it is marked
    // as unpublished.
    if (AudioTafsirLibrary::installed(*m_root))
        return true;
    ContentDownloads* downloads = SharedContentDownloads::get();
    // With no download service to ask, the collection counts as offered.
    return !downloads || !downloads->isUnpublished(QString::fromLatin1(kAudioTafsirPackId));
}

void AudioTafsirScreen::choose(AudioTafsirCollection collection)
{
    // Choosing the same collection again neither redraws nor writes the setting.
    if (collection == m_collection)
        return;
    m_collection = collection;
    refresh();
    fireAndForget(remember(collection), QStringLiteral("[audio-tafsir] collection"));
}

// Uses no member after the wait, so it may finish after the screen has closed. Catching here keeps
// a failed write from reaching the caller.
QCoro::Task<> AudioTafsirScreen::remember(AudioTafsirCollection collection)
{
    try {
        co_await writeAudioTafsirCollection(m_settings, collection);
    } catch (const std::exception& error) {
        // The choice holds for this screen all the same.
        logLine(QStringLiteral("[audio-tafsir] the collection could not be remembered: ") +
                QString::fromUtf8(error.what()));
    }
}

void AudioTafsirScreen::onContentChanged()
{
    // The part's file goes with the pack, so playback ends before the view turns to the download
    // panel.
    if (m_sarmad && m_sarmad->current() && !AudioTafsirLibrary::installed(*m_root))
        fireAndForget(m_sarmad->stop(), QStringLiteral("[audio-tafsir] pack removed"));
    // Reloads when the written tafsir goes from missing to installed; other pack changes leave the
    // present load alone. m_writtenMissing is set true only where m_root is not null, so the
    // dereference holds.
    if (m_writtenMissing && WrittenTafsir::installed(*m_root))
        retryWritten();
    refresh();
}

// The surah's parts that the player says it can play, in the index's order. A part listed in the
// index but absent from the pack drops out here, and playableSurahs() then leaves out a surah with
// none left.
QList<TafsirTrack> AudioTafsirScreen::playableParts(int surah) const
{
    QList<TafsirTrack> parts;
    for (const TafsirTrack& track : m_index.bySurah(surah))
        if (m_sarmad && m_sarmad->canPlay(track))
            parts.append(track);
    return parts;
}

QList<int> AudioTafsirScreen::playableSurahs() const
{
    QList<int> surahs;
    for (int surah : m_index.surahs())
        if (!playableParts(surah).isEmpty())
            surahs.append(surah);
    return surahs;
}

// The chosen surah while it is playable, else the first playable one, else 0. With 2 and 36
// playable and 36 chosen it gives 36; if 36 loses its parts it gives 2. The choice itself is kept,
// so 36 returns when its parts do.
int AudioTafsirScreen::sarmadSurah() const
{
    const QList<int> playable = playableSurahs();
    if (m_sarmadSurah && playable.contains(*m_sarmadSurah))
        return *m_sarmadSurah;
    return playable.isEmpty() ? 0 : playable.front();
}

void AudioTafsirScreen::refresh()
{
    const bool isOffered = offered();
    // Falls back for display alone: m_collection keeps the choice, which shows again once the
    // collection is offered.
    const AudioTafsirCollection shown = isOffered ? m_collection : AudioTafsirCollection::mukhtasar;
    m_switch->setVisible(isOffered);
    m_switch->setSelected(shown);

    QString view;
    QList<int> playable;
    // The first case that fits names the view. A null root makes offered() false and ends here,
    // which is why the next case may dereference m_root.
    if (shown == AudioTafsirCollection::mukhtasar) {
        view = QStringLiteral("mukhtasar");
    } else if (!AudioTafsirLibrary::installed(*m_root)) {
        view = QStringLiteral("download");
    } else if (m_indexState == IndexState::loading) {
        view = QStringLiteral("index-loading");
    } else if (m_indexState == IndexState::failed) {
        view = QStringLiteral("index-failed");
    } else {
        playable = playableSurahs();
        view = playable.isEmpty() ? QStringLiteral("no-playable") : QStringLiteral("sarmad");
    }
    const int selected = view == u"sarmad" ? sarmadSurah() : m_mukhtasarSurah;
    QStringList keyParts{view};
    // The key carries the part counts too, as in "sarmad,2:3,36:1", so a surah that gains or loses
    // a part causes a rebuild even when the list of surahs stays the same.
    for (int surah : std::as_const(playable))
        keyParts.append(QString::number(surah) + QLatin1Char(':') + QString::number(playableParts(surah).size()));
    const QString key = keyParts.join(QLatin1Char(','));
    if (key != m_contentKey) {
        m_contentKey = key;
        m_view = view;
        // A button of the old content may be what asked for this.
        discard(m_content);
        // These point into the content just discarded. Views without panes leave them null, and
        // refreshPlayers() relies on that.
        m_list = nullptr;
        m_middle = nullptr;
        m_paneRow = nullptr;
        m_ayatRule = nullptr;
        m_ayatPane = nullptr;
        m_content = buildContent(view, playable);
        m_contentBox->addWidget(m_content);
    } else if (m_middle && m_middleSurah != selected) {
        // Same content, another surah: the list and the ayat pane stay and just the middle pane is
        // swapped.
        replaceMiddle();
    }
    // Comes last because a rebuilt row has no ayat pane yet; if something plays, it is added
    // there.
    refreshPlayers();
}

QWidget* AudioTafsirScreen::buildContent(const QString& view, const QList<int>& playable)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    if (view == u"download")
        return new AudioTafsirDownloadPanel;
    if (view == u"index-loading")
        return audioTafsirCentred(new ZorvaProgressRing(36));
    if (view == u"index-failed" || view == u"no-playable") {
        auto* message = new ZorvaMessage(QStringLiteral("error"),
                                         view == u"index-failed" ? l10n.atIndexFailed() : l10n.atNoPlayablePart(),
                                         l10n.atTryAgain(), [this] { retryIndex(); });
        message->setObjectName(QStringLiteral("audioTafsirMessage"));
        return message;
    }
    const std::optional<int> playingSarmad =
        m_sarmad && m_sarmad->currentTrack() ? std::optional<int>(m_sarmad->currentTrack()->surah()) : std::nullopt;
    if (view == u"mukhtasar") {
        QList<int> all;
        for (int surah = 1; surah <= mushafcore::kSurahCount; ++surah)
            all.append(surah);
        m_list = new AudioTafsirSurahList(all, [&](int) { return l10n.atWholeSurah(); }, m_mukhtasarSurah,
                                          m_mukhtasar->surah(), [this](int surah) {
                                              // Selects without playing. The key stays the same,
                                              // so refresh() swaps the middle pane and keeps this
                                              // list.
                                              m_mukhtasarSurah = surah;
                                              refresh();
                                          });
        return panes(m_list, middleFor(view));
    }
    const int selected = sarmadSurah();
    m_list = new AudioTafsirSurahList(
        playable, [&](int surah) { return audioTafsirPartsCount(int(playableParts(surah).size()), arabic); },
        selected, playingSarmad, [this](int surah) {
            m_sarmadSurah = surah;
            refresh();
        });
    return panes(m_list, middleFor(view));
}

// Also records the pane and its surah in m_middle and m_middleSurah; refresh() compares the latter
// with the selection to see whether a swap is due.
QWidget* AudioTafsirScreen::middleFor(const QString& view)
{
    if (view == u"mukhtasar") {
        const int surah = m_mukhtasarSurah;
        m_middleSurah = surah;
        // The surah is captured by value, so the pane's button plays the surah it shows.
        m_middle = new AudioTafsirMukhtasarPane(surah, *m_mukhtasar, [this, surah] {
            fireAndForget(playMukhtasar(surah), QStringLiteral("[audio-tafsir] play surah"));
        });
        return m_middle;
    }
    // Made anew for each surah, so its list starts at the top.
    const int selected = sarmadSurah();
    m_middleSurah = selected;
    m_middle = new AudioTafsirPartsPane(selected, playableParts(selected), *m_sarmad,
                                        [this](QList<TafsirTrack> parts, int index) {
                                            fireAndForget(playSarmad(std::move(parts), index),
                                                          QStringLiteral("[audio-tafsir] play part"));
                                        });
    return m_middle;
}

void AudioTafsirScreen::replaceMiddle()
{
    // Saved first, because middleFor() overwrites m_middle.
    QWidget* old = m_middle;
    QWidget* made = middleFor(m_view);
    // The layout hands back the item that held the old pane: it is the caller's to free.
    delete m_paneRow->replaceWidget(old, made);
    m_paneRow->setStretchFactor(made, kMiddleShare);
    // replaceWidget() takes the old pane out of the row but leaves it a child of it, so it still
    // has to be hidden and deleted.
    discard(old);
}

// Lays out the list at a fixed width and gives the middle pane the rest. m_paneRow is kept so that
// refreshPlayers() can append the ayat pane while something plays.
QWidget* AudioTafsirScreen::panes(QWidget* list, QWidget* middle)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("audioTafsirPanes"));
    m_paneRow = new QHBoxLayout(row);
    m_paneRow->setContentsMargins(0, 0, 0, 0);
    m_paneRow->setSpacing(0);
    list->setFixedWidth(kSurahListWidth);
    m_paneRow->addWidget(list);
    m_paneRow->addWidget(paneRule());
    m_paneRow->addWidget(middle, kMiddleShare);
    return new ZorvaContentBounds(ZorvaContentWidth::Grid, row);
}

// A part's range can reach past the end of its surah, so both ends are clamped. In surah 2, with
// 286 ayat, 250-300 becomes 250-286; in surah 36, with 83, 90-95 becomes 83-83. A missing range
// means the whole surah.
std::optional<std::pair<int, AyahSpan>> AudioTafsirScreen::ayatTarget() const
{
    int surah = 0;
    std::optional<int> from;
    std::optional<int> to;
    if (m_sarmad && m_sarmad->currentTrack()) {
        const TafsirTrack track = *m_sarmad->currentTrack();
        surah = track.surah();
        from = track.from();
        to = track.to();
    } else if (m_mukhtasar->surah()) {
        surah = *m_mukhtasar->surah();
    } else {
        return std::nullopt;
    }
    const int count = mushafcore::surahAyahCount(surah);
    const int last = std::min(to.value_or(count), count);
    // Clamped against the already clamped end, so the span cannot run backwards.
    const int first = std::min(from.value_or(1), last);
    return std::make_pair(surah, AyahSpan{first, last});
}

// Runs on player changes and at the end of refresh(), so it changes what differs and leaves the
// rest standing.
void AudioTafsirScreen::refreshPlayers()
{
    // The surah marks of the list.
    if (m_list) {
        if (m_view == u"mukhtasar")
            m_list->setMarks(m_mukhtasarSurah, m_mukhtasar->surah());
        else if (m_view == u"sarmad")
            m_list->setMarks(sarmadSurah(), m_sarmad && m_sarmad->currentTrack()
                                                ? std::optional<int>(m_sarmad->currentTrack()->surah())
                                                : std::nullopt);
    }

    // The ayat pane follows what plays.
    const std::optional<std::pair<int, AyahSpan>> target = ayatTarget();
    // The download, index and message views have no row, so they show no ayat pane even while a
    // surah streams.
    if (m_paneRow) {
        if (!target && m_ayatPane) {
            discard(m_ayatPane);
            discard(m_ayatRule);
            m_ayatPane = nullptr;
            m_ayatRule = nullptr;
        } else if (target && !m_ayatPane) {
            // The rule comes and goes with the pane, so the row does not end in a stray line.
            m_ayatRule = paneRule();
            m_paneRow->addWidget(m_ayatRule);
            m_ayatPane = new TafsirAyatPane(target->first, audioTafsirSurahName(this, target->first), target->second,
                                            writtenTafsir(), [this] { retryWritten(); });
            m_paneRow->addWidget(m_ayatPane, kAyatShare);
        } else if (target) {
            // The pane is kept and given its new surah and span, not built again for each change.
            m_ayatPane->setInputs(target->first, audioTafsirSurahName(this, target->first), target->second,
                                  writtenTafsir());
        }
    }

    // The bar of the active player: the long collection's first.
    const QString kind = m_sarmad && m_sarmad->current() ? QStringLiteral("sarmad")
                         : m_mukhtasar->surah()         ? QStringLiteral("mukhtasar")
                                                        : QString();
    // Compared by kind so that ordinary player changes do not replace the bar under the user's
    // pointer.
    if (kind != m_barKind) {
        m_barKind = kind;
        discard(m_bar);
        m_bar = nullptr;
        if (kind == u"sarmad")
            m_bar = new AudioTafsirNowPlayingBar(*m_sarmad);
        else if (kind == u"mukhtasar")
            m_bar = new AudioTafsirMukhtasarBar(*m_mukhtasar);
        if (m_bar)
            m_barBox->addWidget(m_bar);
    }
}

// Makes the load when a pane first needs it, and returns null without a root. Whether the pack was
// missing is noted at the same time, for onContentChanged() to compare later.
WrittenTafsirLoad* AudioTafsirScreen::writtenTafsir()
{
    if (!m_written && m_root) {
        m_writtenMissing = !WrittenTafsir::installed(*m_root);
        m_written = new WrittenTafsirLoad(*m_root, this);
    }
    return m_written;
}

void AudioTafsirScreen::retryWritten()
{
    if (!m_root)
        return;
    WrittenTafsirLoad* old = m_written;
    m_writtenMissing = !WrittenTafsir::installed(*m_root);
    m_written = new WrittenTafsirLoad(*m_root, this);
    // The pane must get the new load before the old one is deleted. With no pane open, the next
    // one picks up m_written through writtenTafsir().
    if (m_ayatPane)
        if (const std::optional<std::pair<int, AyahSpan>> target = ayatTarget())
            m_ayatPane->setInputs(target->first, audioTafsirSurahName(this, target->first), target->second, m_written);
    if (old)
        old->deleteLater();
}

QCoro::Task<> AudioTafsirScreen::playSarmad(QList<TafsirTrack> tracks, int index)
{
    // The screen can close while the other player stops, so it is checked again before a member is
    // used.
    QPointer<AudioTafsirScreen> self(this);
    if (m_mukhtasar->surah())
        co_await m_mukhtasar->stop();
    if (!self || !m_sarmad)
        co_return;
    co_await m_sarmad->play(std::move(tracks), index);
}

QCoro::Task<> AudioTafsirScreen::playMukhtasar(int surah)
{
    QPointer<AudioTafsirScreen> self(this);
    if (m_sarmad && m_sarmad->current())
        co_await m_sarmad->stop();
    if (!self)
        co_return;
    // Asking for the surah that is already current toggles it instead of starting it over.
    if (m_mukhtasar->surah() == surah)
        co_await m_mukhtasar->toggle();
    else
        co_await m_mukhtasar->play(surah);
}

} // namespace zorva
