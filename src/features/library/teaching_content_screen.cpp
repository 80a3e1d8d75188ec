/*
 * Shows one teaching collection as cards that open to their items, and keeps the page in step with
 * loading, the language and the chosen track. The load coroutine fetches the sections and records
 * the outcome in the state flags; rebuild turns those flags into a failure, a loading view, an
 * empty message or the list made by listBody. A rebuilt list consists of new cards, so which ones
 * are open is remembered in m_expanded, outside the cards. Other widgets enter through
 * openTeachingContent, which pushes the screen on the navigator.
 */
#include "features/library/teaching_content_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_card.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kTeachingCardRadius = 16;
constexpr int kTeachingCopyIcon = 20;

// A numbered item: its number, the text with its Quran quotations styled, the
// note, the source as a chip, and a button that copies all three.
QWidget* teachingItemRow(int number, const ContentItem& item, const QString& languageCode, const QColor& accent)
{
    const ZorvaScheme scheme(qApp->palette());
    const bool arabic = languageCode == u"ar";
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("teachingItem"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    ZorvaText* figure = content_ui::text(arabicDigits(number, arabic) + u'.', ZorvaTextRole::BodyLarge, accent);
    figure->setObjectName(QStringLiteral("teachingItemNumber"));
    // Changes only the weight, so the size and accent colour set above are kept.
    ZorvaTextStyle bold = figure->textStyle();
    bold.weight = int(QFont::Bold);
    figure->setTextStyle(bold);
    line->addWidget(figure, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    const QString body = item.body(languageCode);
    auto* shown = new QuranQuotedText(QuranQuotedText::Props{.text = body, .selectable = true});
    shown->setObjectName(QStringLiteral("teachingItemBody"));
    texts->addWidget(shown);
    if (!item.note.isEmpty()) {
        ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
        small.color = scheme.hint;
        auto* note = new QuranQuotedText(QuranQuotedText::Props{.text = item.note, .style = small});
        note->setObjectName(QStringLiteral("teachingItemNote"));
        texts->addWidget(note);
    }
    if (!item.source.isEmpty()) {
        // The fill is a function of the palette, a 12 percent tint of the gold, while the text
        // colour below is fixed when the row is built.
        auto* chip = new ZorvaCard(ZorvaCard::Look{
            .radius = 8, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.12); }});
        auto* inside = new QHBoxLayout(chip);
        inside->setContentsMargins(8, 3, 8, 3);
        ZorvaText* source =
            content_ui::text(item.source, ZorvaTextRole::LabelSmall, ZorvaEduTheme::goldOn(qApp->palette()));
        source->setObjectName(QStringLiteral("teachingItemSource"));
        ZorvaTextStyle style = source->textStyle();
        style.weight = int(QFont::Bold);
        source->setTextStyle(style);
        inside->addWidget(source);
        // Aligned to the leading edge so that the chip keeps its own width instead of stretching
        // across the column.
        texts->addWidget(chip, 0, Qt::AlignLeading);
    }
    // Until this call the inner layout belongs to no widget; adding it makes the body, note and
    // chip children of the row.
    line->addLayout(texts, 1);
    // An empty note or source is passed on as nothing, not as an empty line to copy.
    const auto reference = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // Copies the same body that is on show, translation or Arabic.
    auto* copy = new CopyTextButton(referencedClipboardText(body, {reference(item.note), reference(item.source)}),
                                    std::nullopt, kTeachingCopyIcon);
    copy->setObjectName(QStringLiteral("teachingItemCopy"));
    line->addWidget(copy, 0, Qt::AlignTop);
    return row;
}

} // namespace

// --- section card ---

TeachingSectionCard::TeachingSectionCard(const ContentSection& section, const QString& languageCode, bool expanded,
                                         QWidget* parent)
    : QWidget(parent), m_id(section.id)
{
    setObjectName(QStringLiteral("teachingSection"));
    const bool arabic = languageCode == u"ar";
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ZorvaCard(ZorvaCard::Look{.radius = kTeachingCardRadius,
                                              .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                              .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);

    // The card's margin of 4 is taken off its radius, 16 - 4 = 12, so the toggle's corners follow
    // the card's.
    auto* toggle = new ZorvaInkWell(kTeachingCardRadius - 4);
    toggle->setObjectName(QStringLiteral("teachingSectionToggle"));
    const QString title = section.title(languageCode);
    // The visible title sits in a child widget, so the toggle itself needs the name for screen
    // readers.
    toggle->setAccessibleName(title);
    auto* head = new QHBoxLayout(toggle);
    head->setContentsMargins(12, 10, 12, 10);
    head->setSpacing(12);
    auto* badge = new ZorvaNumberBadge(arabicDigits(int(section.items.size()), arabic));
    badge->setObjectName(QStringLiteral("teachingSectionCount"));
    head->addWidget(badge, 0, Qt::AlignVCenter);
    ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleMedium);
    heading->setObjectName(QStringLiteral("teachingSectionTitle"));
    head->addWidget(heading, 1, Qt::AlignVCenter);
    m_chevron = new ZorvaIconView(QStringLiteral("expand_more"), 24);
    m_chevron->setColor(ZorvaScheme(qApp->palette()).hint);
    head->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // These parts lie on top of the toggle and would otherwise take the mouse events; letting them
    // through makes the whole header clickable.
    for (QWidget* part : std::initializer_list<QWidget*>{badge, heading, m_chevron})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(toggle);
    m_toggle = toggle;

    // All rows are built at once, even for a closed card; opening and closing only changes their
    // visibility.
    m_items = new QWidget;
    auto* rows = new QVBoxLayout(m_items);
    rows->setContentsMargins(16, 4, 12, 14);
    rows->setSpacing(12);
    const QColor accent = ZorvaEduTheme::emeraldOn(qApp->palette());
    for (int i = 0; i < section.items.size(); ++i)
        rows->addWidget(teachingItemRow(i + 1, section.items[i], languageCode, accent));
    column->addWidget(m_items);
    // The state changes before the signal goes out, so listeners receive the new value.
    connect(toggle, &QAbstractButton::clicked, this, [this] {
        setExpanded(!m_expanded);
        emit expandedChanged(m_expanded);
    });
    // Has to come last: it uses m_items and m_chevron, and m_items must already have its parent,
    // or showing it would open a separate window.
    setExpanded(expanded);
}

// Emits nothing; expandedChanged reports clicks only, so a call from code does not reach the state
// the screen remembers.
void TeachingSectionCard::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_items->setVisible(expanded);
    m_chevron->setName(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
}

// --- screen ---

TeachingContentScreen::TeachingContentScreen(TeachingContentSpec spec, const ContentRoot* root,
                                             TeachingContentService& service, QWidget* parent)
    : LoadingPage(QString(), parent), m_spec(std::move(spec)), m_root(root), m_service(service)
{
    setObjectName(QStringLiteral("teachingContentScreen"));
    // A QCoro task starts running at once, so load reaches its first wait, including a rebuild,
    // inside this constructor. Every member that rebuild reads must therefore be initialised by
    // now.
    fireAndForget(load(), QStringLiteral("[teaching] load"));
}

void TeachingContentScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // Gives two responses: a full load, which picks up the content language afresh, and a plain
    // rebuild from the sections already held.
    followInterface(
        event, [this] { fireAndForget(load(), QStringLiteral("[teaching] load")); }, [this] { rebuild(); });
}

// Needs no load, since m_sections holds both tracks.
void TeachingContentScreen::chooseUmrah(bool umrah)
{
    if (m_umrah == umrah)
        return;
    m_umrah = umrah;
    rebuild();
}

QCoro::Task<> TeachingContentScreen::load()
{
    QPointer<TeachingContentScreen> self(this);
    // Numbers the loads so that only the newest one counts. If load 1 is still waiting when a
    // language change starts load 2, load 1 later finds 1 against 2 and drops its result.
    const int generation = ++m_generation;
    const QString language = contentLanguage();
    m_running = true;
    // A failure stays on show while its retry runs.
    if (!m_failed)
        rebuild();
    QList<ContentSection> sections;
    // Without a content root there is nothing to read, which counts as a failure from the start.
    bool failed = !m_root;
    if (m_root) {
        try {
            sections = co_await m_service.load(*m_root, m_spec.collection, language);
        } catch (const std::exception& error) {
            // A seed of the wrong shape ends up here as a TeachingContentFormatError. The service
            // has not kept it, so a retry reads the file again.
            logLine(QStringLiteral("[teaching] ") + m_spec.collection + QStringLiteral(": ") +
                    QString::fromUtf8(error.what()));
            failed = true;
        }
    }
    // The pointer is null if the screen was destroyed during the wait. An outdated load also
    // leaves m_running alone, because the newer load is still using it.
    if (!self || generation != m_generation)
        co_return;
    m_running = false;
    m_failed = failed;
    m_loaded = !failed;
    m_sections = failed ? QList<ContentSection>() : std::move(sections);
    rebuild();
}

// The order of the branches matters: failure is tested before running, so that a failure stays
// visible during its retry, and the empty message comes only after a finished load.
void TeachingContentScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    setTitle((t.*m_spec.title)());
    // A missing seed reads as no sections: that is content not installed, not an empty collection.
    const QString seedId = QStringLiteral("library/") + m_spec.collection + QStringLiteral("_seed.json");
    // The service returns an empty list for a missing seed and raises no error, so the file's
    // presence is asked for separately. With the seed absent, m_failed is false and m_loaded true,
    // yet the failure view is shown.
    const bool seedMissing = m_root && !m_root->has(seedId);
    if (m_failed || (m_loaded && !m_running && m_sections.isEmpty() && seedMissing)) {
        // A failure already on show is left in place, so a retry that fails again does not build
        // another.
        if (!showsFailure()) {
            const auto retry = [this] { fireAndForget(load(), QStringLiteral("[teaching] load")); };
            if (m_root)
                showLoadFailure(*m_root, {seedId}, QStringLiteral("teachingFailed"), t.teachingLoadFailed(),
                                t.teachingTryAgain(), retry);
            else
                showFailure(QStringLiteral("teachingFailed"), t.teachingLoadFailed(), t.teachingTryAgain(), retry);
        }
    } else if (m_running || !m_loaded) {
        showLoading();
    } else if (m_sections.isEmpty()) {
        // Reached when the seed is there but lists no sections, such as an empty array.
        auto* empty = new ZorvaMessage(QStringLiteral("menu_book"), t.teachingEmpty());
        empty->setObjectName(QStringLiteral("teachingEmpty"));
        showContent(empty);
    } else {
        showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, listBody())));
    }
}

QWidget* TeachingContentScreen::listBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    // The pointers refer to entries of m_sections, which must not change while the list is being
    // built.
    QList<const ContentSection*> umrah;
    QList<const ContentSection*> main;
    // Any track other than "umrah", including an empty one, counts as the main track.
    for (const ContentSection& section : m_sections)
        (section.track == u"umrah" ? umrah : main).append(&section);
    // The choice is offered only when both groups have sections. If all of them are on one track,
    // they are all shown in order and m_umrah is ignored.
    const bool tracks = !umrah.isEmpty() && !main.isEmpty();
    QList<const ContentSection*> shown;
    if (tracks)
        shown = m_umrah ? umrah : main;
    else
        for (const ContentSection& section : m_sections)
            shown.append(&section);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kRowGap);
    // The header is created anew with each rebuilt list, so it cannot carry state over from the
    // previous one.
    if (m_spec.header)
        column->addWidget(m_spec.header(m_root));
    if (tracks) {
        auto* selector = new QWidget;
        selector->setObjectName(QStringLiteral("teachingTracks"));
        auto* pills = new QHBoxLayout(selector);
        pills->setContentsMargins(0, 0, 0, 0);
        pills->setSpacing(8);
        // False stands for Hajj and comes first; true stands for Umrah, matching m_umrah.
        for (const bool choice : {false, true}) {
            const bool current = choice == m_umrah;
            auto* pill = new ZorvaButton(current ? ZorvaButton::Kind::Filled : ZorvaButton::Kind::Tonal,
                                         choice ? t.teachingUmrah() : t.teachingHajj());
            pill->setObjectName(choice ? QStringLiteral("teachingUmrah") : QStringLiteral("teachingHajj"));
            // A checkable button flips on every click, so clicking the chosen pill unchecks it;
            // the handler below checks it again.
            pill->setCheckable(true);
            pill->setChecked(current);
            // The handler is queued, because chooseUmrah rebuilds the page this pill sits on. The
            // screen or pill may be gone by the time it runs, hence the guarded pointers.
            QPointer<TeachingContentScreen> self(this);
            QPointer<ZorvaButton> held(pill);
            // The chosen pill stays chosen; the other one rebuilds the list, after its click.
            connect(pill, &QAbstractButton::clicked, this, [self, held, current, choice] {
                if (current && held)
                    held->setChecked(true);
                else if (self)
                    self->chooseUmrah(choice);
            }, Qt::QueuedConnection);
            pills->addWidget(pill, 1);
        }
        column->addWidget(selector);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const ContentSection& section = *shown[i];
        // A remembered click wins over the default. With expandFirst the first card of the shown
        // track starts open, but once closed by the user it stays closed after a rebuild. Sections
        // with the same id share one remembered state.
        const bool expanded = m_expanded.value(section.id, m_spec.expandFirst && i == 0);
        auto* card = new TeachingSectionCard(section, contentLanguage(), expanded);
        // The handler keeps its own copy of the id, as the section reference ends with m_sections'
        // current contents, which the next load replaces.
        const QString id = section.id;
        connect(card, &TeachingSectionCard::expandedChanged, this, [this, id](bool open) { m_expanded.insert(id, open); });
        column->addWidget(card);
    }
    // Takes up the spare height, so a few closed cards stay at the top instead of spreading out.
    column->addStretch(1);
    return page;
}

// Does nothing when the context has no navigator above it.
QCoro::Task<> openTeachingContent(QWidget* context, TeachingContentSpec spec)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // When no root is handed down, the screen still opens with a null one and shows its failure
    // view.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Must be formed before the spec is moved into the screen below; "dawah" gives the route
    // "library/dawah".
    const QString route = QStringLiteral("library/") + spec.collection;
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new TeachingContentScreen(std::move(spec), root);
    co_await navigator->pushAndWait(screen, route);
}

} // namespace zorva
