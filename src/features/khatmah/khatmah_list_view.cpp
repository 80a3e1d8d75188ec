/*
 * Builds a column of tiles from the store's record and runs the coroutines that follow a tap. The
 * view never edits a tile in place: a store change, a language change or a palette change discards
 * the column and builds it again. A tap pushes the progress screen, which is given readKhatmah as
 * its way into the mushaf; from there the pages reached flow back to the store through the
 * session's callback. Since widgets and store can go away while a coroutine is suspended, each one
 * holds QPointers and tests them after waiting.
 */
#include "features/khatmah/khatmah_list_view.h"

#include "base_ui/clear_layout.h"
#include "features/khatmah/khatmah_create_window.h"
#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_progress_screen.h"
#include "features/khatmah/khatmah_store.h"
#include "features/khatmah/khatmah_text.h"
#include "features/khatmah/khatmah_widgets.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reading_session.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>

namespace zorva {

namespace {

constexpr int kRingSize = 52;
constexpr double kRingStroke = 4;
// Shared by the ink well and the card inside it, so that both have the same corners.
constexpr int kTileRadius = 20;

// Store and id are taken by value because the coroutine frame must own them across the wait. A
// failure is logged and swallowed here, so a store that cannot note the opening does not keep
// readKhatmah from going on to the mushaf.
QCoro::Task<> noteOpened(QPointer<KhatmahStore> store, QString id)
{
    if (!store)
        co_return;
    try {
        co_await store->markOpened(id);
    } catch (...) {
        logLine(QStringLiteral("[khatmah] opening not noted: ") + errorText(std::current_exception()));
    }
}

// Does nothing once the store is gone. Unlike noteOpened it catches nothing, so a failed write
// reaches whoever awaits the session's onPage task.
QCoro::Task<> recordReached(QPointer<KhatmahStore> store, QString id, int page)
{
    if (store)
        co_await store->recordPage(id, page, true);
}

// One khatmah: its ring, name, place, page and dates, and a chevron.
class KhatmahTile : public ZorvaInkWell {
public:
    // The tile is a snapshot: texts, colours and progress are read once here and nothing updates
    // them later, so a changed khatmah needs a new tile.
    KhatmahTile(const Khatmah& k, const QDateTime& now, QWidget* parent = nullptr) : ZorvaInkWell(kTileRadius, parent)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool arabic = khatmah_ui::arabic();
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        setObjectName(QStringLiteral("khatmahTile_") + k.id);
        auto* card = new KhatmahCard(this);
        // The card covers the whole tile; without this it would take the presses meant for the
        // button underneath.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->setLook(kTileRadius, palette().color(QPalette::Base), withOpacity(gold, 0.55), true);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(card);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(14);

        auto* ring = new KhatmahRing(kRingSize, kRingStroke);
        ring->setProgress(k.progress());
        // Progress is a fraction, rounded to the nearest whole percent: 0.256 shows 26. From 0.995
        // upwards it already shows 100, so the figure alone does not mean the khatmah is finished;
        // the badge below follows k.done instead.
        auto* percent = khatmah_ui::text(arabicPercent(std::lround(k.progress() * 100), arabic),
                                         ZorvaTextRole::LabelMedium, gold, ring);
        percent->setObjectName(QStringLiteral("khatmahTilePercent"));
        percent->setAlignment(Qt::AlignHCenter);
        auto* ringLayout = new QVBoxLayout(ring);
        ringLayout->setContentsMargins(0, 0, 0, 0);
        ringLayout->addStretch(1);
        ringLayout->addWidget(percent);
        ringLayout->addStretch(1);
        row->addWidget(ring, 0, Qt::AlignVCenter);

        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        ZorvaText* name = khatmah_ui::text(khatmahName(k, l10n), ZorvaTextRole::TitleMedium);
        name->setObjectName(QStringLiteral("khatmahTileName"));
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        nameRow->addWidget(name, 1);
        if (k.done) {
            auto* badge = new ZorvaIconView(QStringLiteral("verified"), 18);
            badge->setObjectName(QStringLiteral("khatmahTileDone"));
            badge->setColor(gold);
            nameRow->addWidget(badge);
        }
        column->addLayout(nameRow);
        const QuranPageLocation place = khatmahPlace(k, arabic);
        if (!place.surahName.isEmpty()) {
            ZorvaText* surah = khatmah_ui::text(place.surahName, ZorvaTextRole::LabelLarge);
            surah->setMaxLines(1);
            surah->setOverflow(ZorvaTextOverflow::Ellipsis);
            column->addWidget(surah);
        }
        ZorvaText* page = khatmah_ui::text(fillIn(l10n.khatmahPageOf(), {{u"page", arabicDigits(k.currentPage, arabic)},
                                                                         {u"total", arabicDigits(604, arabic)}}),
                                           ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
        page->setObjectName(QStringLiteral("khatmahTilePage"));
        column->addWidget(page);
        if (const std::optional<QString> dates = khatmahCurrentDatesLine(k, l10n, khatmah_ui::language(), now)) {
            ZorvaText* line = khatmah_ui::text(*dates, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
            line->setObjectName(QStringLiteral("khatmahTileDates"));
            column->addWidget(line);
        }
        row->addLayout(column, 1);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
        chevron->setMirroredInRightToLeft(true);
        chevron->setColorRole(QPalette::PlaceholderText);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // Has to stay after the last addWidget and addLayout, since findChildren returns only the
        // widgets that already belong to the card.
        for (QWidget* child : card->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The visible name is a child label, so the button itself needs the name set for screen
        // readers.
        setAccessibleName(khatmahName(k, l10n));
    }
};

} // namespace

KhatmahStore* khatmahStoreFor(const QWidget* context)
{
    return handedDown<KhatmahStore*>(context).value_or(nullptr);
}

// The khatmah comes by value, so the start page and wirds are those of the moment of the call,
// even if the store's record changes meanwhile. If the context widget dies during the first note,
// no mushaf is opened.
QCoro::Task<> readKhatmah(QWidget* context, KhatmahStore& store, Khatmah khatmah)
{
    // Taken before the first co_await; after that the plain reference may dangle and only the
    // guarded pointer is used.
    QPointer<KhatmahStore> guarded(&store);
    QPointer<QWidget> from(context);
    co_await noteOpened(guarded, khatmah.id);
    if (!from)
        co_return;
    auto session = std::make_shared<MushafReadingSession>();
    session->startPage = khatmah.currentPage;
    const QString id = khatmah.id;
    // Captures the guarded pointer and the id rather than the store reference, as the session is
    // shared and may call this long after the store is gone.
    session->onPage = [guarded, id](int page) { return recordReached(guarded, id, page); };
    // The notice works from the last page of each wird, in plan order: wirds ending on pages 20
    // and 40 give {20, 40}.
    std::vector<int> ends;
    for (const KhatmahWird& wird : khatmah.wirds())
        ends.push_back(wird.lastPage);
    session->wirdNotice = KhatmahWirdNotice::of(ends);
    MushafScreen::Options options;
    options.session = std::move(session);
    co_await openMushaf(from, std::move(options));
    // Runs even when the context widget is gone, because it needs only the store.
    co_await noteOpened(guarded, id);
}

// Without a navigator above the context nothing is opened and no error is raised.
QCoro::Task<> openKhatmahProgress(QWidget* context, KhatmahStore& store, Clock& clock, QString id)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    QPointer<QWidget> from(context);
    auto* screen = new KhatmahProgressScreen(store, clock, id, &readKhatmah);
    QPointer<KhatmahProgressScreen> watched(screen);
    // The flag is shared, so it can still be read after the pop, when the screen itself may have
    // been destroyed.
    std::shared_ptr<bool> deleted = screen->deletedFlag();
    co_await navigator->pushAndWait(screen, QStringLiteral("khatmah"));
    if (*deleted && from)
        khatmah_ui::notice(from, AppLocalizations::of().khatmahDeleted());
}

// The store is held weakly and may die first, but the clock is a plain reference and must outlive
// the view. The direct rebuild() shows the store's present state, since the signal reports only
// later changes.
KhatmahListView::KhatmahListView(KhatmahStore& store, Clock& clock, QWidget* parent)
    : QWidget(parent), m_store(&store), m_clock(clock)
{
    setObjectName(QStringLiteral("khatmahListView"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 8, 0, 0);
    m_body->setSpacing(10);
    connect(&store, &Observable::changed, this, &KhatmahListView::rebuild);
    rebuild();
}

// The pointers are good only until the next rebuild, which deletes these tiles.
QList<QWidget*> KhatmahListView::tiles() const { return m_tiles; }

// Texts and the gold tint are fixed when the widgets are built, so both events need a full
// rebuild.
void KhatmahListView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

// Ends in one of three states below the heading: failed, loading or loaded. Only the loaded state
// fills m_tiles and m_new, so newButton() is null in the others.
void KhatmahListView::rebuild()
{
    // Deletion is deferred because a rebuild may be set off from a signal of one of these very
    // widgets. The members are reset right after, so they never point at widgets awaiting
    // deletion.
    clearLayout(m_body, LayoutWidgets::hideThenDeleteLater);
    m_tiles.clear();
    m_new = nullptr;
    if (!m_store)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QColor gold = ZorvaEduTheme::goldOn(palette());

    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(8);
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 22);
    book->setColor(gold);
    headingRow->addWidget(book);
    ZorvaText* title = khatmah_ui::text(l10n.khatmahListTitle(), ZorvaTextRole::TitleMedium);
    title->setObjectName(QStringLiteral("khatmahListTitle"));
    headingRow->addWidget(title, 1);
    m_body->addWidget(heading);

    // Tested before loaded(), so a failed load offers a retry instead of an endless spinner.
    if (m_store->loadFailed()) {
        QPointer<KhatmahStore> store = m_store;
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.khatmahListUnreadable(),
                                         l10n.khatmahTryAgain(), [store] {
                                             if (store)
                                                 fireAndForget(store->reload(), QStringLiteral("[khatmah] load"));
                                         });
        message->setObjectName(QStringLiteral("khatmahListFailed"));
        m_body->addWidget(message);
        return;
    }
    if (!m_store->loaded()) {
        auto* spinner = new ZorvaProgressRing(32);
        spinner->setObjectName(QStringLiteral("khatmahListLoading"));
        m_body->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    // Read once, so that all tiles work out their dates from the same moment.
    const QDateTime now = m_clock.now();
    for (const Khatmah& k : m_store->record().khatmahs) {
        auto* tile = new KhatmahTile(k, now);
        // The id is copied because k refers into the store's record, which may have changed by the
        // time of the click.
        const QString id = k.id;
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            if (m_store)
                fireAndForget(openKhatmahProgress(this, *m_store, m_clock, id), QStringLiteral("khatmah"));
        });
        m_tiles.append(tile);
        m_body->addWidget(tile);
    }
    if (m_tiles.isEmpty()) {
        ZorvaText* empty = khatmah_ui::text(l10n.khatmahListEmpty(), ZorvaTextRole::BodyMedium,
                                            ZorvaScheme::of(*this).hint);
        empty->setObjectName(QStringLiteral("khatmahListEmpty"));
        m_body->addWidget(empty);
    }
    m_new = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.khatmahNew(), QStringLiteral("add"));
    m_new->setObjectName(QStringLiteral("khatmahNew"));
    m_new->setTint(gold);
    m_new->setMinimumHeight(48);
    m_new->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_new, &QPushButton::clicked, this, [this] { fireAndForget(createNew(), QStringLiteral("khatmah")); });
    m_body->addWidget(m_new);
}

// Adds no tile itself; tiles come only from rebuild(). Closing the window without creating yields
// no value and passes silently.
QCoro::Task<> KhatmahListView::createNew()
{
    if (!m_store)
        co_return;
    // The view may be destroyed while the window is open, so the notice is shown only if it still
    // exists.
    QPointer<KhatmahListView> self(this);
    const std::optional<Khatmah> created = co_await showCreateKhatmahWindow(this, *m_store);
    if (created && self)
        khatmah_ui::notice(self, AppLocalizations::of().khatmahCreated());
}

} // namespace zorva
