/*
 * Shows the notes in a searchable, sortable and filterable list, or a message in its place. First
 * loadCore waits for the reader's core data; then refresh picks the body from the store's state,
 * and showBody swaps the message or fills the list. The search text, the filters and the order are
 * the screen's own state, and a change to them goes to rebuildList, which makes the cards anew
 * from the store's notes. Changes in the store come in through its changed signal and take the
 * path through refresh.
 */
#include "features/ayah_notes/ayah_notes_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "features/ayah_notes/ayah_note_ayah.h"
#include "features/ayah_notes/ayah_note_card.h"
#include "features/ayah_notes/ayah_note_tag_label.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <set>

namespace zorva {

namespace {

constexpr int kAyahNotesPadding = 16;

// The holder takes the whole free area and keeps the ring at its size in the middle.
QWidget* ayahNotesCentredRing()
{
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    auto* ring = new ZorvaProgressRing(36);
    ring->setObjectName(QStringLiteral("ayahNotesLoading"));
    centre->addWidget(ring, 0, Qt::AlignCenter);
    return holder;
}

// A chip row for the filter window: "All", then one chip a choice.
template <typename Value>
class AyahNotesChipRow : public QWidget {
public:
    // An empty chosen value stands for "All". The row keeps the choice to itself until chosen is
    // asked for, so a cancelled dialog leaves the screen's filters as they were.
    AyahNotesChipRow(const QString& name, std::vector<std::pair<Value, QString>> choices, std::optional<Value> chosen)
        : m_chosen(chosen)
    {
        auto* flow = new ZorvaFlow(8, false, this);
        m_all = new ZorvaChoiceChip(AppLocalizations::of().ayahNotesAll(), !chosen);
        m_all->setObjectName(name + QStringLiteral("_all"));
        flow->addWidget(m_all);
        connect(m_all, &QAbstractButton::clicked, this, [this] {
            m_chosen.reset();
            sync();
        });
        for (const auto& choice : choices) {
            auto* chip = new ZorvaChoiceChip(choice.second, chosen == choice.first);
            // The name is built from the visible label, so it changes with the interface language.
            chip->setObjectName(name + u'_' + choice.second);
            flow->addWidget(chip);
            // Copied for the handler, because the list of choices ends with the constructor.
            const Value value = choice.first;
            m_chips.emplace_back(value, chip);
            connect(chip, &QAbstractButton::clicked, this, [this, value] {
                // Pressing the chosen chip again clears the choice, which brings "All" back on.
                m_chosen = m_chosen == value ? std::nullopt : std::optional<Value>(value);
                sync();
            });
        }
    }
    std::optional<Value> chosen() const { return m_chosen; }

private:
    // Redraws the marks from m_chosen, so one chip at most is checked beside "All", and "All" is
    // checked just when nothing is chosen. Pressing "All" twice therefore leaves it on.
    void sync()
    {
        m_all->setChecked(!m_chosen);
        for (const auto& chip : m_chips)
            chip.second->setChecked(m_chosen == chip.first);
    }

    std::optional<Value> m_chosen;
    ZorvaChoiceChip* m_all = nullptr;
    std::vector<std::pair<Value, ZorvaChoiceChip*>> m_chips;
};

} // namespace

// Opened without a query, the screen puts the focus in the search field when the list first
// appears; with a query the results come first and the focus is left alone.
AyahNotesScreen::AyahNotesScreen(QString query, QWidget* parent)
    : QWidget(parent), m_focusSearch(query.isEmpty())
{
    setObjectName(QStringLiteral("ayahNotesScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    // Captures nothing of the screen, so the jump can go on after openNote has closed it.
    m_openAyah = [](int page, int uq) {
        fireAndForget(mushafcore::QuranLibrary::jumpToAyah(page, uq), QStringLiteral("ayah notes: jump to ayah"));
    };
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, l10n.ayahNotesTitle()));
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);

    // The list page lives as long as the screen, so the search field keeps its text and focus.
    m_page = new QWidget;
    auto* column = new QVBoxLayout(m_page);
    column->setContentsMargins(kAyahNotesPadding, kAyahNotesPadding, kAyahNotesPadding, kAyahNotesPadding);
    column->setSpacing(12);
    m_search = new QLineEdit(query);
    m_search->setObjectName(QStringLiteral("ayahNotesSearch"));
    m_search->setPlaceholderText(l10n.ayahNotesSearchHint());
    m_search->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme(palette()).hint, 20),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_orderButton = new ZorvaButton(ZorvaButton::Kind::Outlined, QString(), QStringLiteral("arrow_drop_down"));
    m_orderButton->setObjectName(QStringLiteral("ayahNotesOrderButton"));
    m_filterButton = new ZorvaButton(ZorvaButton::Kind::Outlined, QString(), QStringLiteral("arrow_drop_down"));
    m_filterButton->setObjectName(QStringLiteral("ayahNotesFilterButton"));
    buttons->addWidget(m_orderButton);
    buttons->addWidget(m_filterButton);
    buttons->addStretch();
    column->addLayout(buttons);
    auto* listHolder = new QWidget;
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(kCardGap);
    column->addWidget(listHolder, 1);
    // From here on m_page is the scroll area around the page, the widget that showBody shows and
    // hides. It starts hidden because the first body is the loading ring.
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, m_page));
    scroll->setObjectName(QStringLiteral("ayahNotesList"));
    m_page = scroll;
    m_page->hide();
    m_holder->addWidget(m_page, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuildList(); });
    connect(m_orderButton, &QPushButton::clicked, this,
            [this] { fireAndForget(pickOrder(), QStringLiteral("ayah notes: order")); });
    connect(m_filterButton, &QPushButton::clicked, this,
            [this] { fireAndForget(pickFilter(), QStringLiteral("ayah notes: filter")); });
    // The screen is the receiver, so the store, which outlives it, stops calling once the screen
    // is gone.
    connect(&AyahNotesStore::instance(), &Observable::changed, this, [this] { refresh(); });
    // Has to come last: the coroutine starts at once and calls showBody, which needs the holder,
    // the page and the buttons.
    fireAndForget(loadCore(), QStringLiteral("ayah notes: core data"));
}

// Without a navigator around context no screen is made. Otherwise the task ends when the
// navigator's wait does.
QCoro::Task<> AyahNotesScreen::open(QWidget* context, QString query)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new AyahNotesScreen(std::move(query)), QStringLiteral("ayah_notes"));
}

// Loads the reader's core data, on which the ayah texts and jumps depend, before showing any
// notes. A reader without an instance counts as not loaded and ends in the failed body, the same
// as an exception.
QCoro::Task<> AyahNotesScreen::loadCore()
{
    QPointer<AyahNotesScreen> self(this);
    // Marks this run as the latest. If a run with token 1 is still waiting when another takes
    // token 2, the first finds 1 != 2 on its return and leaves the body to the second.
    const int token = ++m_loadToken;
    showBody(Body::loading);
    bool loaded = false;
    try {
        if (mushafcore::QuranCtrl::hasInstance()) {
            QCoro::Task<bool> loading = mushafcore::QuranCtrl::instance().ensureCoreDataLoaded();
            loaded = co_await std::move(loading);
        }
    } catch (const std::exception&) {
        // Shown as the notes that could not be read, with Retry.
    }
    // The pointer is tested first, since m_loadToken belongs to a screen that may be gone.
    if (!self || token != m_loadToken)
        co_return;
    if (!loaded) {
        showBody(Body::failed);
        co_return;
    }
    // refresh ignores calls while the body is loading or failed, so the body has to leave that
    // state before the call.
    m_body = Body::notLoaded;
    refresh();
}

// Store changes are ignored until the core data is there. None is lost by that, as loadCore calls
// this again and the store's state is read afresh. An unreadable store is tested first, so it
// shows its Retry and not an endless ring.
void AyahNotesScreen::refresh()
{
    if (m_body == Body::loading || m_body == Body::failed)
        return;
    const AyahNotesStore& store = AyahNotesStore::instance();
    if (store.unreadable())
        showBody(Body::unreadable);
    else if (!store.loaded())
        showBody(Body::notLoaded);
    else if (store.notes().empty())
        showBody(Body::empty);
    else
        showBody(Body::list);
}

// Switches between the lasting list page and a message made for the occasion. It may be called
// again with the same body: a message is then replaced, and a list is rebuilt.
void AyahNotesScreen::showBody(Body body)
{
    // Read before m_body is overwritten, to tell the first arrival at the list from a mere update.
    const bool wasList = m_body == Body::list;
    m_body = body;
    if (m_message) {
        m_holder->removeWidget(m_message);
        m_message->hide();
        // The Retry button inside the message can be what led here, so the message must not be
        // destroyed during its own click. Hiding it keeps it off the screen until then.
        m_message->deleteLater();
        m_message = nullptr;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (body) {
    case Body::loading:
    case Body::notLoaded:
        m_message = ayahNotesCentredRing();
        break;
    case Body::failed:
        m_message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.ayahNotesUnreadable(), l10n.ayahNotesRetry(),
                                     [this] {
                                         fireAndForget(loadCore(), QStringLiteral("ayah notes: core data"));
                                     });
        break;
    case Body::unreadable:
        // Reads the same as the failed body, but Retry goes to the store's notes here and to the
        // reader's core data there.
        m_message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.ayahNotesUnreadable(), l10n.ayahNotesRetry(),
                                     [] {
                                         fireAndForget(AyahNotesStore::instance().reload(),
                                                       QStringLiteral("ayah notes: reload"));
                                     });
        break;
    case Body::empty:
        m_message = new ZorvaMessage(QStringLiteral("sticky_note_2"), l10n.ayahNotesNone());
        break;
    case Body::list:
        break;
    }
    if (m_message) {
        m_message->setObjectName(QStringLiteral("ayahNotesMessage"));
        m_holder->addWidget(m_message, 1);
        m_page->hide();
    } else {
        // m_body is already Body::list at this point, without which rebuildList would leave the
        // list bare.
        m_page->show();
        rebuildList();
        // The focus is given once. Clearing the flag keeps a later return to the list from pulling
        // the focus away.
        if (!wasList && m_focusSearch) {
            m_focusSearch = false;
            m_search->setFocus();
        }
    }
    emit bodyChanged();
}

// Filters first, then sorts a copy, so the store's own order is untouched. A note has to pass the
// surah, the kind and the search; a filter that is not set lets it through.
std::vector<AyahNote> AyahNotesScreen::visible(const std::vector<AyahNote>& notes) const
{
    // The query and the texts go through the same normalisation, as the comparison would otherwise
    // miss spellings it is meant to join. A blank query becomes empty and matches everything.
    const QString query = ArabicText::normalizeForSearch(m_search->text().trimmed());
    std::vector<AyahNote> kept;
    for (const AyahNote& note : notes) {
        if (m_surah && *m_surah != note.surah)
            continue;
        // Both sides are optional, so a note without a kind differs from any chosen kind and drops
        // out.
        if (m_kind && m_kind != note.tag)
            continue;
        // A match in either the text or the source is enough; a missing source is searched as an
        // empty string.
        if (!query.isEmpty() && !ArabicText::normalizeForSearch(note.text).contains(query)
            && !ArabicText::normalizeForSearch(note.source.value_or(QString())).contains(query))
            continue;
        kept.push_back(note);
    }
    // Notes on one ayah stand together, oldest first: uq 5 at 10:00, uq 5 at 9:00 and uq 3 come
    // out as uq 3, then 5 at 9:00, then 5 at 10:00. The other order goes by the latest change,
    // newest first. The stable sort keeps the store's order among equals.
    if (m_order == Order::mushaf) {
        std::stable_sort(kept.begin(), kept.end(), [](const AyahNote& a, const AyahNote& b) {
            if (a.uq != b.uq)
                return a.uq < b.uq;
            return a.created < b.created;
        });
    } else {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const AyahNote& a, const AyahNote& b) { return a.updated > b.updated; });
    }
    return kept;
}

// Joins the surah and the kind when both are set, gives the single one when one is set, and "All"
// when neither is.
QString AyahNotesScreen::filterName() const
{
    QStringList parts;
    if (m_surah)
        parts << surahNameIn(AppLocalizations::of().localeName(), *m_surah);
    if (m_kind)
        parts << ayahNoteTagLabel(AppLocalizations::of(), *m_kind);
    return parts.isEmpty() ? AppLocalizations::of().ayahNotesAll() : joinDetails(parts, !AppLocalizations::of().isEnglish());
}

QString AyahNotesScreen::orderName(Order order)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return order == Order::mushaf ? l10n.ayahNotesOrderMushaf() : l10n.ayahNotesOrderNewest();
}

// Replaces both filters together; an empty value lifts that filter.
void AyahNotesScreen::setFilters(std::optional<int> surah, std::optional<AyahNoteTag> kind)
{
    m_surah = surah;
    m_kind = kind;
    rebuildList();
}

void AyahNotesScreen::setOrder(Order order)
{
    m_order = order;
    rebuildList();
}

// Brings the two button texts up to date whatever the body, then replaces the cards if the list is
// showing. It runs on each change of the search text.
void AyahNotesScreen::rebuildList()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_orderButton->setText(fillIn(l10n.ayahNotesOrderButton(), {{u"name", orderName(m_order)}}));
    m_filterButton->setText(fillIn(l10n.ayahNotesShowingButton(), {{u"name", filterName()}}));
    // An old card may still be in the middle of a click or an action when the store reports a
    // change, so the cards are hidden now and deleted later.
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    if (m_body != Body::list)
        return;
    const std::vector<AyahNote> shown = visible(AyahNotesStore::instance().notes());
    // There are notes, but none passes the search and filters. An empty store has its own body and
    // does not get here.
    if (shown.empty()) {
        auto* none = new ZorvaMessage(QStringLiteral("search_off"), l10n.ayahNotesNoMatch());
        none->setObjectName(QStringLiteral("ayahNotesNoMatch"));
        m_list->addWidget(none, 1);
        return;
    }
    QPointer<AyahNotesScreen> self(this);
    for (const AyahNote& note : shown) {
        // The handler keeps its own copy of the note, because shown ends with this function while
        // the card stays.
        auto* card = new AyahNoteCard(note, true, [self, note] {
            if (self)
                self->openNote(note);
        });
        card->setToolTip(l10n.ayahNotesOpenInMushaf());
        m_list->addWidget(card);
    }
    // Takes up the space below, so a few cards stay at the top instead of spreading out.
    m_list->addStretch();
}

// If the reader does not know the ayah, nothing happens and the screen stays open.
void AyahNotesScreen::openNote(const AyahNote& note)
{
    const std::optional<mushafcore::AyahModel> ayah = AyahNoteAyah::of(note.uq);
    if (!ayah)
        return;
    if (m_openAyah)
        m_openAyah(ayah->page(), ayah->number);
    // Comes last because closing the route may take down the screen and the card whose handler
    // holds the note.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Lets the reader choose the order in a dialog. Closing it without a choice keeps the present
// order; pressing the present one closes it too and just rebuilds the list.
QCoro::Task<> AyahNotesScreen::pickOrder()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<AyahNotesScreen> self(this);
    const Order current = m_order;
    ZorvaDialogOptions options;
    options.maxWidth = kOrderDialogWidth;
    ZorvaDialog::Builder builder = [&l10n, current](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("ayahNotesOrderDialog"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 20, 16, 16);
        column->setSpacing(4);
        column->addWidget(content_ui::text(l10n.ayahNotesSortTitle(), ZorvaTextRole::TitleLarge));
        for (Order order : {Order::mushaf, Order::newest}) {
            auto* row = new ZorvaButton(ZorvaButton::Kind::Text, orderName(order),
                                        order == current ? QStringLiteral("check") : QString());
            row->setObjectName(order == Order::mushaf ? QStringLiteral("ayahNotesOrder_mushaf")
                                                      : QStringLiteral("ayahNotesOrder_newest"));
            row->setCheckable(true);
            row->setChecked(order == current);
            column->addWidget(row, 0, Qt::AlignLeading);
            // The answer travels as a number, 0 for Order::mushaf and 1 for Order::newest, and is
            // turned back after the wait. Both places have to agree.
            QObject::connect(row, &QPushButton::clicked, &dialog,
                             [d = &dialog, order] { d->done(order == Order::mushaf ? 0 : 1); });
        }
        return content;
    };
    const std::optional<QVariant> picked = co_await showZorvaDialog(this, std::move(builder), options);
    // The screen may have closed while the dialog was open, so it is tested before setOrder
    // touches it.
    if (!self || !picked)
        co_return;
    setOrder(picked->toInt() == 0 ? Order::mushaf : Order::newest);
}

// Offers the surahs that have notes and the full list of kinds, then applies both choices together
// on OK.
QCoro::Task<> AyahNotesScreen::pickFilter()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<AyahNotesScreen> self(this);
    // The set drops duplicates and sorts: notes in surahs 18, 2 and 18 give the chips 2 and 18.
    std::set<int> surahs;
    for (const AyahNote& note : AyahNotesStore::instance().notes())
        surahs.insert(note.surah);
    std::vector<std::pair<int, QString>> surahChoices;
    for (int surah : surahs)
        surahChoices.emplace_back(surah, surahNameIn(l10n.localeName(), surah));
    std::vector<std::pair<AyahNoteTag, QString>> kindChoices;
    for (AyahNoteTag tag : kAyahNoteTags)
        kindChoices.emplace_back(tag, ayahNoteTagLabel(l10n, tag));
    // The present filters are copied so the rows can start from them without the builder reading
    // the screen.
    const std::optional<int> surah = m_surah;
    const std::optional<AyahNoteTag> kind = m_kind;
    ZorvaDialog::Builder builder = [&l10n, surahChoices, kindChoices, surah, kind](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("ayahNotesFilterDialog"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(10);
        column->addWidget(content_ui::text(l10n.ayahNotesFilterTitle(), ZorvaTextRole::TitleLarge));
        column->addWidget(content_ui::text(l10n.ayahNotesFilterSurah(), ZorvaTextRole::LabelLarge));
        auto* surahRow = new AyahNotesChipRow<int>(QStringLiteral("ayahNotesFilterSurah"), surahChoices, surah);
        column->addWidget(surahRow);
        column->addWidget(content_ui::text(l10n.ayahNotesFilterKind(), ZorvaTextRole::LabelLarge));
        auto* kindRow = new AyahNotesChipRow<AyahNoteTag>(QStringLiteral("ayahNotesFilterKind"), kindChoices, kind);
        column->addWidget(kindRow);
        column->addSpacing(12);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.ayahNotesCancel());
        cancel->setObjectName(QStringLiteral("ayahNotesFilterCancel"));
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.ayahNotesOk());
        ok->setObjectName(QStringLiteral("ayahNotesFilterOk"));
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        column->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
        // The answer is a pair with a stand-alone "none" for each half: 0 for the surah, as surahs
        // count from 1, and -1 for the kind, as 0 is read back as a kind. Surah 2 with no kind
        // gives [2, -1], which becomes setFilters(2, nullopt).
        QObject::connect(ok, &QPushButton::clicked, &dialog, [d = &dialog, surahRow, kindRow] {
            const std::optional<AyahNoteTag> chosenKind = kindRow->chosen();
            d->done(QVariantList{surahRow->chosen().value_or(0), chosenKind ? int(*chosenKind) : -1});
        });
        return content;
    };
    const std::optional<QVariant> picked = co_await showZorvaDialog(this, std::move(builder));
    if (!self || !picked)
        co_return;
    const QVariantList pair = picked->toList();
    // A result of another shape changes nothing, and the reads by index below depend on this
    // check.
    if (pair.size() != 2)
        co_return;
    const int chosenSurah = pair[0].toInt();
    const int chosenKind = pair[1].toInt();
    setFilters(chosenSurah > 0 ? std::optional<int>(chosenSurah) : std::nullopt,
               chosenKind >= 0 ? std::optional<AyahNoteTag>(AyahNoteTag(chosenKind)) : std::nullopt);
}

} // namespace zorva
