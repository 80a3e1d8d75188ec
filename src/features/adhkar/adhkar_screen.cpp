/*
 * Shows a set of adhkar as a page, either one card at a time or as a list, and keeps the widgets
 * in step with an AdhkarDeck that holds the actual state. Keys and buttons call the deck; its
 * changed signal runs refresh(), which picks the page to show and, when there are items, has
 * rebuildView() make the cards anew. For a move the deck calls back into turnTo(), which sets the
 * side and picture of the slide before it selects the new index, because the rebuild reads them.
 * The openers at the end resolve the services from the calling widget and push the screen on its
 * navigator.
 */
#include "features/adhkar/adhkar_screen.h"

#include "base_ui/clear_layout.h"
#include "mushafcore/mpv_media_backend.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_journal.h"
#include "features/adhkar/adhkar_widgets.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/donation/donation_card.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/profile/profile_stats.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/settings_store.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zorva {

namespace {

// English gives "en"; whatever else the app is set to falls back to "ar".
QString deckLanguageCode()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

QString deckAudioStateName(AdhkarAudioState state)
{
    switch (state) {
    case AdhkarAudioState::idle: return QStringLiteral("idle");
    case AdhkarAudioState::loading: return QStringLiteral("loading");
    case AdhkarAudioState::paused: return QStringLiteral("paused");
    case AdhkarAudioState::playing: return QStringLiteral("playing");
    }
    // Reached only by a value outside the four enumerators; it then counts as idle.
    return QStringLiteral("idle");
}

// The deck's one keyboard target: the screen handles its keys.
class DeckFocusArea : public QWidget {
public:
    explicit DeckFocusArea(AdhkarDeckScreen* screen) : m_screen(screen)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("adhkar deck"));
    }

protected:
    // sendEvent delivers at once and with the same event object, so whether the screen accepted or
    // ignored the key is already marked on it when this returns.
    void keyPressEvent(QKeyEvent* event) override { QCoreApplication::sendEvent(m_screen, event); }
    // Space and the arrows never leave the deck for another widget.
    bool focusNextPrevChild(bool) override { return false; }

private:
    AdhkarDeckScreen* m_screen;
};

} // namespace

// Fills only what the caller left empty, from the widget tree first and then from the app's shared
// instances. The order matters: the clock must be settled before the statistics callbacks, which
// copy its pointer. Root, clock and journal can still be null afterwards; openAdhkarDeck() checks
// the first two.
AdhkarDeckScreen::Services AdhkarDeckScreen::Services::resolved(const QWidget* context) const
{
    Services s = *this;
    if (!s.root)
        s.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // The root's clock, which the scripted user moves on; without a root there is no deck.
    if (!s.clock)
        s.clock = handedDown<Clock*>(context).value_or(nullptr);
    if (!s.nudge)
        s.nudge = &UnfinishedAdhkar::instance();
    if (!s.journal)
        s.journal = handedDown<DhikrJournal*>(context).value_or(nullptr);
    if (!s.makeBackend)
        s.makeBackend = [] {
            return std::unique_ptr<mushafcore::MediaBackend>(std::make_unique<mushafcore::MpvMediaBackend>());
        };
    if (!s.sleepTimer)
        s.sleepTimer = &SleepTimer::instance();
    if (!s.alertFocus)
        s.alertFocus = &AlertAudioFocus::instance();
    if (!s.surahs)
        s.surahs = &AdhkarPlayer::surahAudio();
    // The callback keeps the clock pointer as resolved above, so the clock must outlive the deck
    // that calls it. The time is read at each call, not when the services are resolved.
    if (!s.saidOne)
        s.saidOne = [clock = s.clock] {
            fireAndForget(ProfileStats::addAdhkarSaid(ProfileManager::instance(), clock->now()),
                          QStringLiteral("[adhkar] statistics"));
        };
    if (!s.setCompleted)
        s.setCompleted = [clock = s.clock](const QString& setId) {
            fireAndForget(ProfileStats::markSetCompleted(ProfileManager::instance(), setId, clock->now()),
                          QStringLiteral("[adhkar] statistics"));
        };
    if (!s.pickPdfLocation)
        s.pickPdfLocation = &AdhkarDeckScreen::pickPdfLocation;
    // The stored view and the function that stores it go together: a caller that gives its own
    // keepListView also keeps its own listView, and the settings are neither read nor written
    // here.
    if (!s.keepListView) {
        s.listView = SettingsStore::instance().readBool(AdhkarDeck::kListViewKey, false);
        s.keepListView = [](bool listView) {
            return SettingsStore::instance().writeBool(AdhkarDeck::kListViewKey, listView);
        };
    }
    return s;
}

namespace {

// The cards view's page. After a move it slides in from one side over the
// move's length while the picture of the page it replaced slides out the other.
// The page of the cards view: the card stands at its top, as tall as it needs
// up to the page's own height, so the page never scrolls as a whole; what does
// not fit scrolls inside the card.
class DeckCardPage : public QWidget {
public:
    // Takes the card as a child. A null card is allowed and leaves the page empty, which
    // rebuildView() uses when the current index is out of range.
    explicit DeckCardPage(DhikrCard* card) : m_card(card)
    {
        if (card)
            card->setParent(this);
    }
    QSize sizeHint() const override { return m_card ? m_card->sizeHint() : QSize(); }
    // The minimum height is 0 on purpose, so that the page can become shorter than its card. With
    // the card's own minimum the page would grow past the view and scroll as a whole.
    QSize minimumSizeHint() const override { return QSize(m_card ? m_card->minimumSizeHint().width() : 0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    // The page has no layout of its own, so when the card asks for a new size nobody but this
    // handler would move it.
    bool event(QEvent* event) override
    {
        // The card's content changed its size.
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }

private:
    void place()
    {
        if (!m_card)
            return;
        // For a page 500 high, a card that needs 300 at this width gets 300 and leaves the rest
        // empty, while one that needs 900 is held at 500 and scrolls inside. Height for width is
        // preferred, since wrapped text gets taller as the page narrows.
        const int natural = m_card->hasHeightForWidth() ? m_card->heightForWidth(width()) : m_card->sizeHint().height();
        m_card->setGeometry(0, 0, width(), std::min(natural, height()));
    }

    QPointer<DhikrCard> m_card;
};

// Holds the new page as a child and paints the picture of the old one beside it while the move
// runs. m_comesFrom is 1 when the new page enters from the right, -1 from the left and 0 when
// there is no side; the tween runs from 0, fully outside, to 1, in place.
class DeckPageSlide : public QWidget {
public:
    DeckPageSlide(QWidget* page, QPixmap leaving, int comesFrom)
        : m_page(page), m_leaving(std::move(leaving)), m_comesFrom(comesFrom),
          m_move(int(AdhkarDeck::kTurnDuration.count()), 1.0, [this] { moved(); }, adhkar_ui::kTurnCurve)
    {
        setObjectName(QStringLiteral("adhkarPageSlide"));
        setSizePolicy(page->sizePolicy());
        page->setParent(this);
        // The tween is created at 1, so without a picture or a side the page simply stands in its
        // place and nothing moves.
        if (!m_leaving.isNull() && m_comesFrom != 0) {
            m_move.jumpTo(0.0);
            m_move.moveTo(1.0);
        }
    }
    bool isSliding() const { return m_move.isAnimating(); }
    // A rebuild during the slide: this page goes on with `before`'s slide.
    void goOnFrom(const DeckPageSlide& before)
    {
        // Picture, side and progress go over together; with only some of them the page would jump
        // or slide beside a blank. rebuildView() calls this only when the new page has no slide of
        // its own.
        m_leaving = before.m_leaving;
        m_comesFrom = before.m_comesFrom;
        m_move.takeOver(before.m_move);
    }
    QSize sizeHint() const override { return m_page->sizeHint(); }
    QSize minimumSizeHint() const override { return m_page->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_move.isAnimating() || m_leaving.isNull())
            return;
        QPainter painter(this);
        // The picture stays one page width away from the new page. At width 400, coming from the
        // right and halfway, the offset is 200: the page stands at 200 and the picture at -200.
        // Coming from the left, the page is at -200 and the picture at 200.
        painter.drawPixmap(QPointF(offset() - m_comesFrom * width(), 0), m_leaving);
    }

private:
    double offset() const { return m_comesFrom * width() * (1 - m_move.value()); }
    void place() { m_page->setGeometry(int(std::lround(offset())), 0, width(), height()); }
    // Runs on the tween's steps. The picture is dropped only when the tween rests at 1; one
    // resting at 0, as between jumpTo and moveTo in the constructor, still needs it.
    void moved()
    {
        // Arrived: the old page's picture is no longer seen.
        if (!m_move.isAnimating() && m_move.value() >= 1)
            m_leaving = QPixmap();
        place();
        update();
    }

    QWidget* m_page;
    QPixmap m_leaving;
    int m_comesFrom;
    ZorvaTween<double> m_move;
};

} // namespace

// Expects services that have been through Services::resolved(): besides the asserted root and
// clock, the sleep timer and the alert focus are dereferenced here as well. The deck takes
// ownership of the player made from them.
AdhkarDeckScreen::AdhkarDeckScreen(AdhkarDeckSpec spec, Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("adhkarDeckScreen"));
    Q_ASSERT(m_services.root && m_services.clock);
    auto player = std::make_unique<AdhkarPlayer>(*m_services.root, m_services.makeBackend, m_services.surahs,
                                                 *m_services.sleepTimer, *m_services.alertFocus);
    // The title and content ids are copied first, because the spec is moved into the deck just
    // below and the page bar and the not-installed view still need them.
    const QString title = spec.title;
    m_title = title;
    m_contentIds = spec.contentIds;
    m_deck = std::make_unique<AdhkarDeck>(
        std::move(spec), AdhkarDeck::Services{*m_services.root, *m_services.clock, std::move(player),
                                              m_services.nudge, m_services.saidOne, m_services.setCompleted,
                                              m_services.listView, m_services.keepListView});
    // The deck decides when to move and the screen how it looks: the task returned by turnTo()
    // lasts as long as the turn, so the deck can wait for it.
    m_deck->setTurn([this](int index) { return turnTo(index); });

    const AppLocalizations& l10n = AppLocalizations::of();
    auto* toggle = new DeckIconButton(QStringLiteral("view_list"), l10n.adhkarToListView(), 40);
    toggle->setObjectName(QStringLiteral("adhkarViewToggle"));
    connect(toggle, &QAbstractButton::clicked, this, [this] {
        // The toggle rebuilds the view through the deck's changed signal. The reveal is put off to
        // the next pass of the event loop, when the list's rows exist.
        m_deck->toggleView();
        // The list opens on the dhikr the cards were showing, not on its first row.
        QTimer::singleShot(0, this, [self = QPointer<AdhkarDeckScreen>(this)] {
            if (self && self->isVisible() && self->m_deck->listView())
                self->revealCurrent(false);
        });
    });
    m_viewToggle = toggle;
    auto* shareButton = new DeckIconButton(QStringLiteral("ios_share"), l10n.adhkarShareAndPrint(), 40);
    shareButton->setObjectName(QStringLiteral("adhkarShare"));
    connect(shareButton, &QAbstractButton::clicked, this,
            [this] { fireAndForget(share(), QStringLiteral("[adhkar] share")); });
    m_share = shareButton;
    // While a PDF is made the ring stands in for the share button, so no second export starts.
    m_exportRing = new ZorvaProgressRing(24);
    m_exportRing->setObjectName(QStringLiteral("adhkarExporting"));
    m_exportRing->setToolTip(l10n.adhkarPreparingPages());
    m_exportRing->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, title, {toggle, m_exportRing, shareButton}));
    auto* bodyHolder = new QWidget;
    m_body = new QStackedLayout(bodyHolder);
    column->addWidget(bodyHolder, 1);
    column->addWidget(donationFooter(this));

    m_loading = new QWidget;
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* ring = new ZorvaProgressRing(36);
    ring->setObjectName(QStringLiteral("adhkarLoading"));
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_loading);

    m_failure = new ZorvaMessage(QStringLiteral("error_outline"), l10n.adhkarLoadFailed(), l10n.adhkarRetry(),
                                 [this] { m_deck->reload(); });
    m_failure->setObjectName(QStringLiteral("adhkarLoadFailed"));
    m_body->addWidget(m_failure);

    m_focusArea = new DeckFocusArea(this);
    m_focusArea->setObjectName(QStringLiteral("adhkarDeck"));
    auto* deckColumn = new QVBoxLayout(m_focusArea);
    deckColumn->setContentsMargins(0, 0, 0, 0);
    deckColumn->setSpacing(0);
    m_strip = new AdhkarProgressStrip;
    deckColumn->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, m_strip));
    // Only this holder is emptied on a rebuild. The progress strip above it stays the same widget
    // and is given new state instead.
    m_viewHolder = new QWidget;
    m_viewLayout = new QVBoxLayout(m_viewHolder);
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
    deckColumn->addWidget(m_viewHolder, 1);
    m_body->addWidget(m_focusArea);

    connect(m_strip, &AdhkarProgressStrip::restartPressed, this, [this] { m_deck->reset(); });
    connect(m_strip, &AdhkarProgressStrip::playAllPressed, this,
            [this] { m_deck->setPlayingAll(!m_deck->playingAll()); });
    connect(m_deck.get(), &Observable::changed, this, &AdhkarDeckScreen::refresh);
    // Reloaded items bring new rows, so the list is brought back to the current dhikr once the
    // rebuild is through.
    connect(m_deck.get(), &AdhkarDeck::itemsLoaded, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_deck->listView())
                revealCurrent(false);
        });
    });
    // Installed packs decide the listen buttons and the download offer.
    connect(&m_services.root->registry(), &Observable::changed, this, &AdhkarDeckScreen::refresh);
    // Comes after the connections, so a change it causes in the deck is heard. The refresh() that
    // follows draws the first state even if no signal comes.
    m_deck->setLanguage(deckLanguageCode());
    refresh();
}

AdhkarDeckScreen::~AdhkarDeckScreen()
{
    // The deck is a member and is destroyed after this body has run. Cut off here, a signal sent
    // during its teardown cannot call refresh() on a screen that is already coming apart.
    m_deck->disconnect(this);
}

void AdhkarDeckScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // An empty code equals neither "en" nor "ar", so the next rebuildView() takes the view for
        // a different one and carries over no picture, fade or scroll position from the old
        // language. The palette branch clears it for the same effect, as a picture in the old
        // colours would not fit. The refresh is queued so that it runs after this event has been
        // dealt with.
        m_builtLanguage.clear();
        m_deck->setLanguage(deckLanguageCode());
        QMetaObject::invokeMethod(this, &AdhkarDeckScreen::refresh, Qt::QueuedConnection);
    } else if (event->type() == QEvent::PaletteChange) {
        m_builtLanguage.clear();
        if (auto* heading = findChild<ZorvaText*>(QStringLiteral("pageTitle")))
            heading->setTextStyle(ZorvaScheme::of(*this).text(ZorvaTextRole::TitleLarge));
        QMetaObject::invokeMethod(this, &AdhkarDeckScreen::refresh, Qt::QueuedConnection);
    }
}

void AdhkarDeckScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Puts the keyboard on the deck as soon as the page appears, so Space and the arrows work
    // without a click.
    m_focusArea->setFocus();
}

QString AdhkarDeckScreen::shownMessage() const
{
    // Only the load failure has a message here; on the other pages the result is an empty string.
    return m_body->currentWidget() == m_failure ? AppLocalizations::of().adhkarLoadFailed() : QString();
}

QList<DhikrCard*> AdhkarDeckScreen::cards() const
{
    return m_cards;
}

// Chooses one page of the body from the deck's state: loading, not installed, failed, or the deck
// itself. The first three return early, so rebuildView() runs only with at least one item.
void AdhkarDeckScreen::refresh()
{
    const AdhkarDeck& deck = *m_deck;
    const bool showDeck = deck.loaded() && !deck.items().isEmpty();
    m_viewToggle->setVisible(showDeck);
    m_share->setVisible(showDeck && !m_exporting);
    m_exportRing->setVisible(showDeck && m_exporting);
    // A reload while items are on hand keeps the deck on screen. The ring appears only before the
    // first load, or when a reload starts from nothing, as after a failure.
    if (!deck.loaded() || (deck.loading() && deck.items().isEmpty())) {
        m_body->setCurrentWidget(m_loading);
        return;
    }
    if (!showDeck) {
        if (contentProblem(*m_services.root, m_contentIds) == ContentProblem::notInstalled) {
            if (!m_notInstalled) {
                // Made anew for each wait: the view calls back once, after the next install.
                m_notInstalled = new ContentNotInstalledView(m_title, m_services.root->registry(), [this] {
                    if (m_notInstalled) {
                        // Taken out of the stack first and deleted later, because this code runs
                        // from the view's own callback and deleting it at once would destroy the
                        // object still being executed.
                        m_body->removeWidget(m_notInstalled);
                        m_notInstalled->deleteLater();
                    }
                    m_deck->reload();
                });
                m_body->addWidget(m_notInstalled);
            }
            m_body->setCurrentWidget(m_notInstalled);
            return;
        }
        m_body->setCurrentWidget(m_failure);
        return;
    }
    m_body->setCurrentWidget(m_focusArea);
    // A rebuild can remove the widget that had the focus, and a clicked button can keep it, so it
    // is taken back each time. A hidden screen does not take it from whatever is in use.
    if (isVisible() && !m_focusArea->hasFocus())
        m_focusArea->setFocus();
    const AppLocalizations& l10n = AppLocalizations::of();
    // The icon names the view a click leads to, not the one on screen. The cast holds because the
    // constructor stores a DeckIconButton in this member.
    static_cast<DeckIconButton*>(m_viewToggle)
        ->setIcon(deck.listView() ? QStringLiteral("view_carousel") : QStringLiteral("view_list"),
                  deck.listView() ? l10n.adhkarToCardView() : l10n.adhkarToListView());

    const int total = int(deck.items().size());
    // The last value is the download offer: it is set only if the audio pack is missing and this
    // deck has at least one clip from that pack.
    m_strip->setState({deck.current(), deck.doneCount(), total, deck.hasCounts(), deck.playingAll(), deck.anyPlayable(),
                       !deck.player().packInstalled() && deck.anyPackClip()});
    rebuildView();
}

// The index must lie within items(); both callers see to that. The callbacks keep it by value,
// which holds because the cards are made again whenever the deck changes.
DhikrCard* AdhkarDeckScreen::makeCard(int index, bool listRow, std::optional<double> shownBefore)
{
    const Dhikr& dhikr = m_deck->items()[index];
    DhikrCard::Props props;
    props.dhikr = dhikr;
    props.count = m_deck->countOf(index);
    props.listRow = listRow;
    props.current = listRow && index == m_deck->current();
    props.journal = m_services.journal;
    props.shownBefore = shownBefore;
    if (listRow) {
        props.position = arabicDigits(index + 1, !AppLocalizations::of().isEnglish());
        // A row counts its own dhikr, whichever is current, while the single card below counts
        // through count(), the same call that Space uses.
        props.onCount = [this, index] { m_deck->countAt(index); };
    } else if (index == m_deck->current()) {
        props.onCount = [this] { m_deck->count(); };
    }
    // A dhikr that cannot be played gets neither callback. The state is looked up by audio key at
    // each call, so the card always shows what the player says then.
    if (m_deck->playable(dhikr)) {
        props.onListen = [this, index] { m_deck->listen(index); };
        props.listenState = [this, key = dhikr.audioKey()] { return deckAudioStateName(m_deck->player().stateFor(key)); };
    }
    auto* card = new DhikrCard(std::move(props));
    // The card is the receiver, so the connection ends with it and replaced cards are not
    // refreshed after their deletion.
    connect(&m_deck->player(), &Observable::changed, card, &DhikrCard::refreshListen);
    return card;
}

// Replaces all cards by new ones. Whatever must survive, namely the scroll position, the fades,
// the leaving picture and a running slide, is read from the old widgets before the layout is
// cleared.
void AdhkarDeckScreen::rebuildView()
{
    const AdhkarDeck& deck = *m_deck;
    const int total = int(deck.items().size());
    int scrolled = 0;
    if (m_scroll)
        scrolled = m_scroll->verticalScrollBar()->value();
    // The m_built fields describe the last build. Only with the same number of items, the same
    // view and the same language do old and new cards match index by index, so anything else
    // starts without carried-over state.
    const bool sameShape = m_builtItems == total && m_builtList == deck.listView()
                           && m_builtLanguage == deckLanguageCode();
    // The parts are small; rebuilding the cards keeps every count, state and
    // language in one place. The list keeps its scroll position, and each row
    // fades on from the opacity its predecessor showed.
    QList<double> shownBefore;
    if (sameShape && deck.listView())
        for (const DhikrCard* card : std::as_const(m_cards))
            shownBefore.append(card->shownOpacity());
    // A move begins: keep a picture of the card on screen for the slide.
    if (sameShape && !deck.listView() && deck.turning() && m_leaving.isNull() && m_scroll && m_scroll->isVisible())
        m_leaving = m_scroll->grab();
    // A slide under way goes on in the page that replaces its own.
    const DeckPageSlide* sliding = nullptr;
    // Applies when something other than the position changes during a slide, such as a count. If
    // the current index has changed too, that is a new move with a slide of its own.
    if (sameShape && !deck.listView() && deck.current() == m_builtCurrent)
        if (const auto* before = static_cast<const DeckPageSlide*>(m_page.data()); before && before->isSliding())
            sliding = before;
    // The old widgets are hidden now but live until the event loop deletes them. `sliding` still
    // points to one of them further down, and a button whose click led here can finish its
    // handler.
    clearLayout(m_viewLayout, LayoutWidgets::hideThenDeleteLater);
    m_page = nullptr;
    m_cards.clear();
    m_scroll = nullptr;
    m_previous = m_next = nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();

    if (deck.listView()) {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 12, 16, 24);
        rows->setSpacing(adhkar_ui::kGap);
        for (int i = 0; i < total; ++i) {
            DhikrCard* card = makeCard(i, true, i < shownBefore.size() ? std::optional<double>(shownBefore[i]) : std::nullopt);
            rows->addWidget(card);
            m_cards.append(card);
        }
        rows->addStretch(1);
        m_scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list));
        m_scroll->setObjectName(QStringLiteral("adhkarList"));
        m_viewLayout->addWidget(m_scroll);
        // A new scroll area has no range until it is laid out, and a value set now would be cut to
        // 0. The position is therefore put back on the next pass of the event loop.
        if (sameShape)
            QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
                if (scroll)
                    scroll->verticalScrollBar()->setValue(scrolled);
            });
    } else {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 12, 8, 12);
        layout->setSpacing(8);
        const int current = deck.current();
        auto* previous = new DeckIconButton(QStringLiteral("arrow_back"), l10n.adhkarPrevious(), adhkar_ui::kTurnButton);
        previous->setObjectName(QStringLiteral("adhkarPrevious"));
        previous->setMirroredInRightToLeft(true);
        // Of 5 dhikrs, index 0 turns this button off and index 4 the next one, so neither can step
        // past an end.
        previous->setEnabled(current >= 1);
        connect(previous, &QAbstractButton::clicked, this, [this] { m_deck->step(-1); });
        auto* next = new DeckIconButton(QStringLiteral("arrow_forward"), l10n.adhkarNext(), adhkar_ui::kTurnButton);
        next->setObjectName(QStringLiteral("adhkarNext"));
        next->setMirroredInRightToLeft(true);
        next->setEnabled(current < total - 1);
        connect(next, &QAbstractButton::clicked, this, [this] { m_deck->step(+1); });
        m_previous = previous;
        m_next = next;
        // Within the card, long content scrolls above the controls.
        DhikrCard* card = nullptr;
        if (current >= 0 && current < total) {
            card = makeCard(current, false);
            m_cards.append(card);
        }
        auto* page = new DeckCardPage(card);
        m_scroll = new ZorvaScrollArea(page);
        m_scroll->setObjectName(QStringLiteral("adhkarCards"));
        layout->addWidget(previous, 0, Qt::AlignVCenter);
        // A move makes two rebuilds. The one that begins it, with turning() true and the index
        // still 2, say, takes the picture and leaves it in m_leaving. The one after select(3)
        // finds the index changed and hands the picture to the slide, emptying m_leaving so that
        // it serves one move only.
        const bool moved = sameShape && !m_builtList && m_builtCurrent != current;
        auto* slide = new DeckPageSlide(m_scroll, moved ? std::exchange(m_leaving, QPixmap()) : QPixmap(), m_comesFrom);
        if (sliding && !slide->isSliding())
            slide->goOnFrom(*sliding);
        layout->addWidget(slide, 1);
        m_page = slide;
        layout->addWidget(next, 0, Qt::AlignVCenter);
        m_viewLayout->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, row));
    }
    // Recorded last, since the comparisons above need the values of the build before.
    m_builtItems = total;
    m_builtList = deck.listView();
    m_builtCurrent = deck.current();
    m_builtLanguage = deckLanguageCode();
}

// Shows the move to `index` and finishes after the turn's length, in both views. The selection
// itself happens at once; only the end of the task waits.
QCoro::Task<> AdhkarDeckScreen::turnTo(int index)
{
    QPointer<AdhkarDeckScreen> self(this);
    if (m_deck->listView()) {
        m_deck->select(index);
        revealCurrent(true);
        co_await m_services.clock->sleep(AdhkarDeck::kTurnDuration);
        co_return;
    }
    // The new card slides in over the move's length from the side the reading
    // goes to, while the old one slides out; the wait keeps that length for
    // play-all and a held key even where motion is reduced.
    // The picture of the card on screen was taken when the move began (the
    // rebuild that showed the turn), before that rebuild's page was shown.
    if (m_leaving.isNull() && m_scroll && m_scroll->isVisible())
        m_leaving = m_scroll->grab();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a left-to-right layout, going from 2 to 3 gives 1, so the card enters from the right; in
    // a right-to-left one it gives -1, from the left. It must be worked out before select(), which
    // changes the current index and has the view rebuilt with this side.
    m_comesFrom = (index > m_deck->current()) != rtl ? 1 : -1;
    // Without a picture the slide page puts the new card straight in its place, which is how
    // reduced motion is honoured.
    if (!zorvaTweensAllowed())
        m_leaving = QPixmap();
    m_deck->select(index);
    m_leaving = QPixmap();
    if (!self)
        co_return;
    // Nothing of the screen is touched after this wait, so it may be closed in the meantime.
    co_await m_services.clock->sleep(AdhkarDeck::kTurnDuration);
}

// Scrolls the list so that the current row stands a set fraction down the viewport. It does
// nothing in the cards view or when the index has no row.
void AdhkarDeckScreen::revealCurrent(bool animate)
{
    const int current = m_deck->current();
    if (!m_scroll || !m_deck->listView() || current < 0 || current >= m_cards.size())
        return;
    // A rebuild may delete both before the timer fires; the pointers are then null and this reveal
    // is dropped.
    QPointer<QScrollArea> scroll(m_scroll);
    QPointer<DhikrCard> card(m_cards[current]);
    // After layout, so that the row has its place.
    QTimer::singleShot(0, this, [this, scroll, card, animate] {
        if (!scroll || !card)
            return;
        // Measured within the scrolled content, so the result does not depend on how far the list
        // is scrolled at the moment.
        const int top = card->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int at = int(scroll->viewport()->height() * adhkar_ui::kRevealAt);
        // With `at` at 200, a row whose top is at 1000 scrolls the list to 800. A row at 120 would
        // give -80 and is held at 0, so the first rows stay where they are.
        const double target = std::max(0, top - at);
        // The list is rebuilt with every change: each step scrolls the list shown then.
        if (!m_reveal)
            m_reveal = std::make_unique<ZorvaTween<double>>(int(AdhkarDeck::kTurnDuration.count()), target, [this] {
                if (m_scroll && m_deck->listView())
                    m_scroll->verticalScrollBar()->setValue(int(std::lround(m_reveal->value())));
            }, adhkar_ui::kTurnCurve);
        // The tween is kept between reveals, so it is first set to where the list stands now.
        // Otherwise it would start from the target of the last reveal and the list would jump.
        // Without animation it is moved along too, to keep it in line with the scroll bar.
        if (animate) {
            m_reveal->jumpTo(scroll->verticalScrollBar()->value());
            m_reveal->moveTo(target);
        } else {
            m_reveal->jumpTo(target);
            scroll->verticalScrollBar()->setValue(int(target));
        }
    });
}

void AdhkarDeckScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // A held Space counts once. Its repeats are still accepted, so they do not travel on to
        // another widget.
        if (!event->isAutoRepeat())
            m_deck->count();
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The arrows follow the reading direction: the way the text goes is forward.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const bool left = event->key() == Qt::Key_Left;
        // Left to right, the left arrow gives -1 and the right one +1. Right to left, `left`
        // equals `rtl` for the left arrow, so that one gives +1 and the right one -1.
        m_deck->step(left == rtl ? +1 : -1);
        event->accept();
        return;
    }
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Up and Down move only in the list. In the cards view they fall through to the base
        // class, unused.
        if (m_deck->listView()) {
            m_deck->step(event->key() == Qt::Key_Down ? +1 : -1);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void AdhkarDeckScreen::setExporting(bool exporting)
{
    // The flag is set before refresh(), which reads it to swap the share button and the ring.
    m_exporting = exporting;
    refresh();
}

QCoro::Task<std::optional<QString>> AdhkarDeckScreen::pickPdfLocation(QWidget* context, QString suggestedName)
{
    return pickAdhkarPdfLocation(context, std::move(suggestedName));
}

QCoro::Task<> AdhkarDeckScreen::share()
{
    QPointer<AdhkarDeckScreen> self(this);
    // Copied before the window opens, so what is shared is the set as it was when the user asked,
    // even if the deck reloads while they choose.
    const QList<Dhikr> list = m_deck->items();
    const std::optional<AdhkarShareChoice> choice = co_await showAdhkarShareWindow(this);
    // The screen can be closed while the window is open, hence the check of `self` before any
    // member is used. The empty list must leave here too, because the clamp below needs an upper
    // bound of at least 0.
    if (!choice || !self || list.isEmpty())
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    const QString title = m_deck->spec().title;
    // The index is read after the wait but the list is from before it, so the two may differ: with
    // 5 copied items, an index of 7 becomes 4.
    const int current = std::clamp(m_deck->current(), 0, int(list.size()) - 1);
    // Called from the export, which can outlast the screen; the weak pointer then makes it do
    // nothing.
    auto busy = [self](bool value) {
        if (self)
            self->setExporting(value);
    };
    switch (*choice) {
    case AdhkarShareChoice::copySet:
        copyTextWithNotice(this, adhkarSetShareText(title, list, l10n, arabic));
        break;
    case AdhkarShareChoice::setPdf:
        co_await saveAdhkarPdf(this, list, busy, title, title, m_services.pickPdfLocation);
        break;
    case AdhkarShareChoice::currentPdf: {
        const Dhikr& dhikr = list[current];
        // Named after the dhikr's label, or after its place counted from 1 when it has none: index
        // 2 gives the title followed by " - 3", in the digits of the app's language.
        const QString name = title + QString::fromLatin1(" - ") + dhikr.label.value_or(arabicDigits(current + 1, arabic));
        QList<Dhikr> one;
        one.append(dhikr);
        co_await saveAdhkarPdf(this, one, busy, name, title, m_services.pickPdfLocation);
        break;
    }
    }
}

// --- openers ---

QCoro::Task<> openAdhkarDeck(QWidget* context, AdhkarDeckSpec spec, QString routeName)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Checked before the screen is made, since its constructor dereferences both. Without a
    // navigator, a root or a clock the call ends quietly and no page opens.
    const AdhkarDeckScreen::Services services = AdhkarDeckScreen::Services{}.resolved(context);
    if (!services.root || !services.clock)
        co_return;
    co_await navigator->pushAndWait(new AdhkarDeckScreen(std::move(spec), services), routeName);
}

// Returns the opener it is given, or else one that starts openAdhkarDeck() without waiting for it.
// The spec and route name are moved into the task, so the caller's copies need not last.
OpenAdhkarDeck deckOpenerOr(OpenAdhkarDeck open)
{
    if (open)
        return open;
    return [](QWidget* context, AdhkarDeckSpec spec, QString routeName) {
        fireAndForget(openAdhkarDeck(context, std::move(spec), std::move(routeName)), QStringLiteral("[adhkar] deck"));
    };
}

QCoro::Task<> openAdhkar(QWidget* context, QString setId, int initialIndex)
{
    AdhkarDeckSpec spec = AdhkarDeckSpec::forSet(setId, initialIndex);
    // The set id also makes the route name, so a set "sleep" opens as "adhkar/sleep".
    QString route = QString::fromLatin1("adhkar/") + setId;
    co_await openAdhkarDeck(context, std::move(spec), std::move(route));
}

} // namespace zorva
