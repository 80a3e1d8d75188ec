/*
 * Builds the card screens: a contents screen with a tile for each section that has cards, a
 * section screen with search, a list of saved cards, and the expanding card the last two share.
 * The contents screen loads the entries and lends its saved-cards object to the screens it pushes,
 * while openPropheticMedicineCard gives a section screen its own. Lists are rebuilt as widget
 * trees, so the section screen keeps which cards are open by id. A press on a card's heart goes to
 * the saved object, whose change signal redraws the hearts, the saved list and the contents
 * screen.
 */
#include "features/prophetic_medicine/prophetic_medicine_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/arabic_text.h"
#include "widgets/zorva_accessible.h"
#include "widgets/copy_text.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kMedicinePadding = 16;
constexpr int kMedicineRadius = 16;

bool medicineArabic()
{
    // Only the exact name "ar" counts, so a name with a region, such as "ar_EG", would take the
    // other branch.
    return AppLocalizations::of().localeName() == u"ar";
}

// Points the way the reader moves on, which follows the widget's layout direction rather than the
// language.
QString medicineChevron(const QWidget* widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                        : QStringLiteral("chevron_right");
}

// Fills self and returns it. body receives the slot under the bar, which the screens refill on
// each rebuild, so this must run before their first one.
QWidget* medicinePage(const QString& title, QWidget* self, ZorvaBodySlot** body)
{
    auto* column = new QVBoxLayout(self);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(self, title));
    *body = new ZorvaBodySlot;
    column->addWidget(*body, 1);
    return self;
}

QWidget* medicineCentred(QWidget* child)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

QWidget* medicineArabicNote()
{
    const ZorvaScheme scheme(qApp->palette());
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("medicineArabicNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new ZorvaIconView(QStringLiteral("translate"), 16);
    icon->setColor(scheme.hint);
    row->addWidget(icon);
    row->addWidget(content_ui::text(AppLocalizations::of().medicineArabicNote(), ZorvaTextRole::BodySmall, scheme.hint), 1);
    return note;
}

QWidget* medicineEmpty(const QString& icon, const QString& text, const char* name)
{
    const ZorvaScheme scheme(qApp->palette());
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(12);
    auto* view = new ZorvaIconView(icon, 56);
    view->setColor(ZorvaEduTheme::goldOn(qApp->palette()));
    column->addWidget(view, 0, Qt::AlignHCenter);
    ZorvaText* shown = content_ui::text(text, ZorvaTextRole::BodyMedium, scheme.hint);
    shown->setAlignment(Qt::AlignHCenter);
    column->addWidget(shown);
    return box;
}

ZorvaInkWell* medicineTile(QWidget* badge, const QString& title, int count, const char* name)
{
    const ZorvaScheme scheme(qApp->palette());
    const bool arabic = medicineArabic();
    auto* tile = new ZorvaInkWell(kMedicineRadius);
    tile->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleSmall);
    row->addWidget(heading, 1, Qt::AlignVCenter);
    ZorvaText* number = content_ui::text(arabicDigits(count, arabic), ZorvaTextRole::LabelLarge, scheme.hint);
    number->setObjectName(QStringLiteral("medicineTileCount"));
    row->addWidget(number, 0, Qt::AlignVCenter);
    auto* chevron = new ZorvaIconView(medicineChevron(tile), 22);
    chevron->setColor(scheme.hint);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // The tile itself must get the press, so everything on it lets the mouse through. The search
    // goes down to nested children and finds only widgets already laid into the tile, so it has to
    // follow the last addWidget.
    for (QWidget* child : tile->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The accessible name joins the title and the worded count, with the Arabic comma in Arabic,
    // since the bare number on the tile does not say what it counts.
    const QString words = arabicDigits(AppLocalizations::of().propheticMedicineCardCount(count), arabic);
    tile->setAccessibleName(title + (arabic ? QStringLiteral("، ") : QStringLiteral(", ")) + words);
    return tile;
}

// The saved cards, newest first; unsaving one here takes it away at once.
class MedicineSavedScreen : public QWidget {
public:
    // saved is borrowed and must outlive this screen, while the entries are shared, which keeps
    // the card pointers from savedOf valid.
    MedicineSavedScreen(PropheticMedicineEntries entries, PropheticMedicineSaved& saved)
        : m_entries(std::move(entries)), m_saved(saved)
    {
        setObjectName(QStringLiteral("medicineSavedScreen"));
        medicinePage(AppLocalizations::of().medicineSaved(), this, &m_body);
        connect(&m_saved, &Observable::changed, this, [this] { rebuild(); });
        rebuild();
    }

private:
    void rebuild()
    {
        // Tested before the list, which is also empty while a profile's cards are being read;
        // otherwise the "none saved" notice would show then.
        if (!m_saved.loaded()) {
            m_body->setBody(medicineCentred(new ZorvaProgressRing));
            return;
        }
        const QList<const PropheticMedicineEntry*> cards = m_saved.savedOf(*m_entries);
        if (cards.isEmpty()) {
            m_body->setBody(medicineEmpty(QStringLiteral("favorite_border"), AppLocalizations::of().medicineNoneSaved(),
                                          "medicineNoneSaved"));
            return;
        }
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(kMedicinePadding, kMedicinePadding, kMedicinePadding, kMedicinePadding);
        column->setSpacing(12);
        if (!medicineArabic())
            column->addWidget(medicineArabicNote());
        // Every rebuild makes the cards closed, so unsaving one also closes the others.
        for (const PropheticMedicineEntry* entry : cards)
            column->addWidget(new PropheticMedicineEntryCard(*entry, m_saved, false));
        column->addStretch(1);
        m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
    }

    PropheticMedicineEntries m_entries;
    PropheticMedicineSaved& m_saved;
    ZorvaBodySlot* m_body = nullptr;
};

} // namespace

QString propheticMedicineSectionTitle(PropheticMedicineSection section)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (section) {
    case PropheticMedicineSection::intro:
        return t.medicineSectionIntro();
    case PropheticMedicineSection::history:
        return t.medicineSectionHistory();
    case PropheticMedicineSection::hearts:
        return t.medicineSectionHearts();
    case PropheticMedicineSection::hadith:
        return t.medicineSectionHadith();
    case PropheticMedicineSection::physicians:
        return t.medicineSectionPhysicians();
    case PropheticMedicineSection::etiquette:
        break;
    }
    return t.medicineSectionEtiquette();
}

// --- card ---

PropheticMedicineEntryCard::PropheticMedicineEntryCard(const PropheticMedicineEntry& entry,
                                                       PropheticMedicineSaved& saved, bool open, QWidget* parent)
    : QWidget(parent), m_entry(entry), m_saved(saved)
{
    setObjectName(QStringLiteral("medicineCard"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const QColor gold = ZorvaEduTheme::goldOn(qApp->palette());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = kMedicineRadius,
        .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.05); },
        .border = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.6); }});
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);

    // The card's margin of 4 sits between the two edges, so a radius of 16 - 4 = 12 makes the
    // header's corners follow the card's.
    auto* header = new ZorvaInkWell(kMedicineRadius - 4);
    header->setObjectName(QStringLiteral("medicineCardToggle"));
    header->setAccessibleName(entry.name());
    auto* head = new QHBoxLayout(header);
    head->setContentsMargins(12, 10, 12, 10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    ZorvaText* name = content_ui::text(entry.name(), ZorvaTextRole::TitleSmall, ZorvaEduTheme::emeraldOn(qApp->palette()));
    name->setObjectName(QStringLiteral("medicineCardName"));
    ZorvaTextStyle bold = name->textStyle();
    bold.weight = int(QFont::Bold);
    name->setTextStyle(bold);
    titles->addWidget(name);
    // An empty subtitle gets no label, as one would still take up a line and the spacing.
    if (!entry.sub().isEmpty())
        titles->addWidget(content_ui::text(entry.sub(), ZorvaTextRole::BodySmall, scheme.hint));
    head->addLayout(titles, 1);
    m_chevron = new ZorvaIconView(QStringLiteral("expand_more"), 22);
    m_chevron->setColor(gold);
    head->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // The header must get the press, not the texts on it. They become its children only when
    // titles joins head, so this loop has to come after addLayout.
    for (QWidget* child : header->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(header);
    // openChanged is sent for presses only; setOpen stays silent, so a card built open reports
    // nothing.
    connect(header, &QAbstractButton::clicked, this, [this] {
        setOpen(!m_open);
        emit openChanged(m_open);
    });

    m_details = new QWidget;
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(12, 0, 12, 10);
    details->setSpacing(8);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, withOpacity(gold, 0.5));
    divider->setPalette(line);
    details->addWidget(divider);
    ZorvaTextStyle large = scheme.text(ZorvaTextRole::BodyLarge);
    large.height = 2.0;
    auto* body = new QuranQuotedText(QuranQuotedText::Props{.text = entry.body(), .style = large, .selectable = true});
    body->setObjectName(QStringLiteral("medicineCardBody"));
    details->addWidget(body);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_save = new QToolButton;
    m_save->setObjectName(QStringLiteral("medicineSave"));
    m_save->setAutoRaise(true);
    // A click handler cannot wait for the write, so the task runs on its own and toggleSaved
    // reports a failure itself.
    connect(m_save, &QToolButton::clicked, this, [this] { fireAndForget(toggleSaved(), QStringLiteral("prophetic medicine: save")); });
    actions->addWidget(m_save);
    m_copy = new QToolButton;
    m_copy->setObjectName(QStringLiteral("medicineCopy"));
    m_copy->setAutoRaise(true);
    m_copy->setIcon(ZorvaIcons::icon(QStringLiteral("content_copy"), scheme.hint, 20));
    m_copy->setToolTip(t.medicineCopy());
    m_copy->setAccessibleName(t.medicineCopy());
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (SystemClipboard::writeOrLog(m_entry.plainText()))
            content_ui::notice(this, AppLocalizations::of().medicineCopied());
    });
    actions->addWidget(m_copy);
    details->addLayout(actions);
    column->addWidget(m_details);
    // Every card follows the saved object, so a heart also changes when the same card is toggled
    // elsewhere through that object or the profile switches.
    connect(&m_saved, &Observable::changed, this, [this] { showSaved(); });
    // Both calls use m_save, m_details and m_chevron, so they come after those are built.
    showSaved();
    setOpen(open);
}

void PropheticMedicineEntryCard::setOpen(bool open)
{
    m_open = open;
    m_details->setVisible(open);
    m_chevron->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    // The header is found by the object name given in the constructor. Changing that name in one
    // place would leave the expanded state unreported, with no error.
    if (auto* header = findChild<ZorvaInkWell*>(QStringLiteral("medicineCardToggle")))
        setAccessibleExpanded(header, open);
}

void PropheticMedicineEntryCard::showSaved()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool saved = m_saved.contains(m_entry.id());
    m_save->setIcon(ZorvaIcons::icon(saved ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
                                     ZorvaEduTheme::goldOn(qApp->palette()), 22));
    // The icon shows the present state, the words what a press will do: a filled heart goes with
    // "unsave".
    m_save->setToolTip(saved ? t.medicineUnsave() : t.medicineSave());
    m_save->setAccessibleName(m_save->toolTip());
    // toggle picks saving or unsaving from the shown list, which is empty until loaded. A press
    // before then on a stored card would save it again instead of unsaving it.
    m_save->setEnabled(m_saved.loaded());
}

QCoro::Task<> PropheticMedicineEntryCard::toggleSaved()
{
    // toggle announces the change before it writes, and the saved screen answers by rebuilding its
    // list, so this card may be gone when the await returns.
    QPointer<PropheticMedicineEntryCard> self(this);
    bool failed = false;
    try {
        QCoro::Task<> toggling = m_saved.toggle(m_entry.id());
        co_await std::move(toggling);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("prophetic medicine: the change was not saved: ") +
                                  QString::fromUtf8(error.what());
        failed = true;
    }
    // Nothing of the card may be used before self is tested.
    if (failed && self)
        content_ui::notice(this, AppLocalizations::of().medicineSaveFailed());
}

// --- section ---

PropheticMedicinePartScreen::PropheticMedicinePartScreen(QString title, PropheticMedicineEntries entries,
                                                         QList<const PropheticMedicineEntry*> cards,
                                                         PropheticMedicineSaved& saved, std::optional<QString> focusId,
                                                         std::unique_ptr<PropheticMedicineSaved> owned, QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_cards(std::move(cards)), m_owned(std::move(owned)),
      m_saved(saved), m_focusId(std::move(focusId))
{
    setObjectName(QStringLiteral("medicinePartScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(content_ui::pageBar(this, title));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kMedicinePadding, kMedicinePadding, kMedicinePadding, kMedicinePadding);
    column->setSpacing(12);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("medicineSearch"));
    m_search->setMinimumHeight(44);
    m_search->setPlaceholderText(t.medicineSearchHint());
    m_search->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    QAction* clear = m_search->addAction(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20), QLineEdit::TrailingPosition);
    clear->setToolTip(t.medicineClearSearch());
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    // Clearing through the action also changes the text, so it comes back here, hides the action
    // and brings the full list back.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear] {
        clear->setVisible(!m_search->text().isEmpty());
        rebuildList();
    });
    column->addWidget(m_search);
    if (!medicineArabic())
        column->addWidget(medicineArabicNote());
    // Must exist before rebuildList, which puts its result here. The search field stays outside
    // it, so typing keeps its focus and text across rebuilds.
    m_list = new ZorvaBodySlot;
    column->addWidget(m_list);
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    outer->addWidget(scroll, 1);
    // Entered before the first build, so the focused card is made open and its full height counts
    // in the layout.
    if (m_focusId)
        m_open.insert(*m_focusId, true);
    rebuildList();
    if (m_focusId) {
        // Once laid out, the focused card's top goes to the top of the view, as far as it scrolls.
        QPointer<ZorvaScrollArea> view(scroll);
        // The timer is bound to this screen and does not fire after its end; view covers the
        // scroll area by itself. mapTo gives the card's place in the scrolled page, whatever the
        // current scroll position.
        QTimer::singleShot(0, this, [this, view] {
            if (!view)
                return;
            for (PropheticMedicineEntryCard* card : shownCards())
                if (card->entryId() == *m_focusId)
                    view->verticalScrollBar()->setValue(card->mapTo(view->widget(), QPoint()).y());
        });
    }
}

PropheticMedicinePartScreen::~PropheticMedicinePartScreen() = default;

// Read from the widget tree, so there is no second list to keep in step with rebuildList.
QList<PropheticMedicineEntryCard*> PropheticMedicinePartScreen::shownCards() const
{
    return m_list->findChildren<PropheticMedicineEntryCard*>();
}

void PropheticMedicinePartScreen::rebuildList()
{
    // The query gets the same normalisation as searchKey, or contains would compare unlike texts.
    // After the trim a query of spaces is empty and shows every card.
    const QString k = ArabicText::normalizeForSearch(m_search->text()).trimmed();
    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    int shown = 0;
    for (const PropheticMedicineEntry* entry : std::as_const(m_cards)) {
        // The query is matched as one run of text, so two words are found only where they stand
        // next to each other in that order.
        if (!k.isEmpty() && !entry->searchKey().contains(k))
            continue;
        // A card left open and then filtered out comes back open, since m_open outlives the
        // widgets; an id not in it is closed.
        auto* card = new PropheticMedicineEntryCard(*entry, m_saved, m_open.value(entry->id(), false));
        const QString id = entry->id();
        connect(card, &PropheticMedicineEntryCard::openChanged, this, [this, id](bool open) { m_open.insert(id, open); });
        column->addWidget(card);
        ++shown;
    }
    if (shown == 0)
        column->addWidget(medicineEmpty(QStringLiteral("search_off"), AppLocalizations::of().medicineNoResults(),
                                        "medicineNoResults"));
    m_list->setBody(part);
}

// --- contents ---

PropheticMedicineScreen::PropheticMedicineScreen(const ContentRoot* root, ProfileToolData& profiles, QWidget* parent)
    : QWidget(parent), m_root(root), m_saved(std::make_unique<PropheticMedicineSaved>(profiles))
{
    setObjectName(QStringLiteral("medicineScreen"));
    medicinePage(AppLocalizations::of().medicineTitle(), this, &m_body);
    // While loading or failed, nothing drawn depends on the saved cards, and load ends with its
    // own rebuild.
    connect(m_saved.get(), &Observable::changed, this, [this] {
        if (!m_loading && !m_failed)
            rebuild();
    });
    // Comes last because load calls rebuild before it first waits, and that needs m_body.
    fireAndForget(load(), QStringLiteral("prophetic medicine: load"));
}

PropheticMedicineScreen::~PropheticMedicineScreen() = default;

// Also run again by the retry button. The flags are reset first, so the progress ring replaces the
// failure message at once.
QCoro::Task<> PropheticMedicineScreen::load()
{
    QPointer<PropheticMedicineScreen> self(this);
    m_loading = true;
    m_failed = false;
    rebuild();
    PropheticMedicineEntries entries;
    if (m_root) {
        try {
            entries = co_await PropheticMedicine::load(*m_root);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("prophetic medicine: ") + QString::fromUtf8(error.what());
        }
    }
    // The screen may have been closed during the read, so no member is touched before this test.
    if (!self)
        co_return;
    m_loading = false;
    m_entries = std::move(entries);
    // Null and empty are both failures, so contents can dereference m_entries and count on having
    // at least one card.
    m_failed = !m_entries || m_entries->isEmpty();
    rebuild();
}

void PropheticMedicineScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    if (m_loading) {
        m_body->setBody(medicineCentred(new ZorvaProgressRing));
        return;
    }
    if (m_failed) {
        // A retry really reads again, because PropheticMedicine::load keeps no empty result.
        auto* failure = new ZorvaMessage(QStringLiteral("error"), t.medicineLoadFailed(), t.medicineRetry(),
                                         [this] { fireAndForget(load(), QStringLiteral("prophetic medicine: load")); });
        failure->setObjectName(QStringLiteral("medicineFailed"));
        m_body->setBody(failure);
        return;
    }
    m_body->setBody(contents());
}

QWidget* PropheticMedicineScreen::contents()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const bool arabic = medicineArabic();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kMedicinePadding, kMedicinePadding, kMedicinePadding, kMedicinePadding);
    column->setSpacing(12);
    auto* banner = new ZorvaCard(ZorvaCard::Look{
        .radius = kMedicineRadius,
        .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.1); },
        .border = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.3); }});
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(16, 14, 16, 14);
    auto* healing = new ZorvaIconView(QStringLiteral("healing"), 26);
    healing->setColor(ZorvaEduTheme::emeraldOn(qApp->palette()));
    bannerRow->addWidget(healing, 0, Qt::AlignTop);
    bannerRow->addWidget(content_ui::text(t.medicineBanner(), ZorvaTextRole::BodyMedium), 1);
    column->addWidget(banner);
    auto* muted = new QHBoxLayout;
    auto* kit = new ZorvaIconView(QStringLiteral("medical_services"), 18);
    kit->setColor(scheme.hint);
    muted->addWidget(kit, 0, Qt::AlignTop);
    muted->addWidget(content_ui::text(t.medicineDoctorNote(), ZorvaTextRole::BodySmall, scheme.hint), 1);
    column->addLayout(muted);

    const QList<PropheticMedicineSection>& sections = propheticMedicineSections();
    for (int i = 0; i < sections.size(); ++i) {
        const PropheticMedicineSection section = sections[i];
        const QList<const PropheticMedicineEntry*> cards = PropheticMedicine::of(*m_entries, section);
        // With the second section empty, the tiles are numbered 1, 3, 4, 5, 6.
        if (cards.isEmpty())
            continue;
        // The badge is the section's place among all six, kept when one before it is empty.
        auto* badge = new ZorvaNumberBadge(arabicDigits(i + 1, arabic));
        const QString title = propheticMedicineSectionTitle(section);
        ZorvaInkWell* tile = medicineTile(badge, title, int(cards.size()), "medicineSectionTile");
        // title and cards are copied into the handler, as the loop's own are gone by the time of a
        // press. The pushed screen shares m_entries, which keeps the pointers in cards valid, but
        // borrows m_saved, so this screen must outlive it.
        connect(tile, &QAbstractButton::clicked, this, [this, title, cards] {
            if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
                navigator->push(new PropheticMedicinePartScreen(title, m_entries, cards, *m_saved),
                                QStringLiteral("prophetic_medicine_part"));
        });
        column->addWidget(tile);
    }
    auto* heart = new ZorvaIconView(QStringLiteral("favorite"), 24);
    heart->setColor(ZorvaEduTheme::goldOn(qApp->palette()));
    // Counted through savedOf, so the number matches what the saved screen lists: three saved ids
    // of which one has no card show as 2. Until the ids are loaded it is 0.
    ZorvaInkWell* savedTile =
        medicineTile(heart, t.medicineSaved(), int(m_saved->savedOf(*m_entries).size()), "medicineSavedTile");
    connect(savedTile, &QAbstractButton::clicked, this, [this] {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->push(new MedicineSavedScreen(m_entries, *m_saved), QStringLiteral("prophetic_medicine_saved"));
    });
    column->addWidget(savedTile);
    column->addStretch(1);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
}

namespace {

// An object handed down to the context is preferred; a missing or null one falls back to the
// shared manager.
ProfileToolData& medicineProfiles(const QWidget* context)
{
    ProfileToolData* given = handedDown<ProfileToolData*>(context).value_or(nullptr);
    return given ? *given : ProfileManager::instance();
}

} // namespace

QCoro::Task<> openPropheticMedicine(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // May be null; the screen then shows its failure message.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Both handed-down values are read from context before the wait, and context is not used after
    // it.
    QCoro::Task<> shown = navigator->pushAndWait(new PropheticMedicineScreen(root, medicineProfiles(context)),
                                                 QStringLiteral("prophetic_medicine"));
    co_await std::move(shown);
}

void openPropheticMedicineCard(QWidget* context, PropheticMedicineEntries entries, const PropheticMedicineEntry& entry)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator || !entries)
        return;
    // No saved-cards object is lent here, so the section screen gets one of its own to keep.
    auto saved = std::make_unique<PropheticMedicineSaved>(medicineProfiles(context));
    // Taken before the move: arguments are evaluated in no fixed order, so *saved inside the call
    // could already be null. Moving the unique_ptr leaves the object where it is, so the reference
    // stays good.
    PropheticMedicineSaved& held = *saved;
    // The whole section is shown, with entry's id as the focus that opens and scrolls to its card.
    // entries is copied, not moved, since the same call also reads through it.
    navigator->push(new PropheticMedicinePartScreen(propheticMedicineSectionTitle(entry.section()), entries,
                                                    PropheticMedicine::of(*entries, entry.section()), held, entry.id(),
                                                    std::move(saved)),
                    QStringLiteral("prophetic_medicine_part"));
}

} // namespace zorva
