/*
 * Builds two pages from trait records: a hub that loads one set and filters it by name, and a page
 * that shows a single trait as a stack of cards. The hub's `load()` stores its outcome and calls
 * `rebuild()`, which makes the page and ends in `refreshGrid()`. Typing runs `refreshGrid()`
 * alone, so the search field stays in place while the tiles are replaced. A tile opens the trait
 * page with its own copy of the trait. Many texts and colours are read at build time, which is why
 * both pages can rebuild themselves after an interface change.
 */
#include "features/library/akhlaq/akhlaq_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_text.h"
#include "widgets/copy_text.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kAkhlaqCardRadius = 16;
constexpr double kAkhlaqEvidenceAyahSize = 19;
constexpr int kAkhlaqCopyIcon = 20;

bool akhlaqArabic()
{
    return content_ui::languageCode() == u"ar";
}

// The style that `content_ui::text` chose for the role is read back, given a bold weight and set
// again, so size and colour stay those of the role.
ZorvaText* akhlaqText(const QString& text, ZorvaTextRole role, std::optional<QColor> colour = std::nullopt,
                      bool bold = false)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    if (bold) {
        ZorvaTextStyle style = shown->textStyle();
        style.weight = int(QFont::Bold);
        shown->setTextStyle(style);
    }
    return shown;
}

// Without a `style` the choice of look is left to QuranQuotedText.
QWidget* akhlaqSelectable(const QString& text, std::optional<ZorvaTextStyle> style = std::nullopt)
{
    return new QuranQuotedText(QuranQuotedText::Props{.text = text, .style = style, .selectable = true});
}

// A card: its icon and title, with a copy button at the end when it has a copy text; the content below.
QWidget* akhlaqSectionCard(const QString& name, const QString& title, const QString& icon, QWidget* content,
                           const QString& copy)
{
    auto* card = new ZorvaCard(ZorvaCard::Look{.radius = kAkhlaqCardRadius,
                                              .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                              .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    card->setObjectName(name);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    // Resolved once from the application palette, unlike the card's fill and border, which are
    // functions of a palette. The title and icon therefore take new colours only when the page is
    // rebuilt.
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* glyph = new ZorvaIconView(icon, 22);
    glyph->setColor(primary);
    head->addWidget(glyph, 0, Qt::AlignVCenter);
    ZorvaText* heading = akhlaqText(title, ZorvaTextRole::TitleMedium, primary, true);
    heading->setObjectName(QStringLiteral("akhlaqCardTitle"));
    // The stretch of 1 gives the heading all spare width and so pushes the copy button to the far
    // end of the row.
    head->addWidget(heading, 1, Qt::AlignVCenter);
    if (!copy.isEmpty()) {
        auto* button = new CopyTextButton(copy, std::nullopt, kAkhlaqCopyIcon);
        button->setObjectName(QStringLiteral("akhlaqCardCopy"));
        head->addWidget(button, 0, Qt::AlignVCenter);
    }
    column->addLayout(head);
    column->addWidget(content);
    return card;
}

// The box always carries a QVBoxLayout. Callers fetch it with a `static_cast` from `layout()`, so
// changing the layout type here would break them without a compile error.
QWidget* akhlaqColumn(int spacing = 8)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return box;
}

QWidget* akhlaqEvidenceCard(const AkhlaqEvidence& evidence, bool arabic)
{
    const QColor gold = ZorvaEduTheme::goldOn(qApp->palette());
    auto* card = new ZorvaCard(ZorvaCard::Look{
        .radius = 12, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.10); }});
    card->setObjectName(QStringLiteral("akhlaqEvidence"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(6);
    const ZorvaScheme scheme(qApp->palette());
    auto* wording = new QuranQuotedText(QuranQuotedText::Props{
        .text = evidence.text, .style = ZorvaEduTheme::quranStyle(scheme.text(ZorvaTextRole::BodyLarge).color,
                                                                  kAkhlaqEvidenceAyahSize),
        .selectable = true});
    wording->setObjectName(QStringLiteral("akhlaqEvidenceText"));
    column->addWidget(wording);
    QList<std::optional<QString>> references;
    // Places one line under the wording and records its text for the copy button in the same step,
    // so the references copied are those shown, in the same order. The caller builds the label
    // because role and colour differ from line to line.
    const auto line = [&](const QString& text, const char* name, ZorvaText* shown) {
        shown->setObjectName(QLatin1String(name));
        shown->setAlignment(Qt::AlignHCenter);
        column->addWidget(shown);
        references.append(text);
    };
    // In an Arabic interface `tr` is left out of the card, and through `line` out of the copied
    // text too.
    if (!arabic && !evidence.tr.isEmpty())
        line(evidence.tr, "akhlaqEvidenceTr", akhlaqText(evidence.tr, ZorvaTextRole::BodyMedium));
    if (!evidence.narrator.isEmpty())
        line(evidence.narrator, "akhlaqEvidenceNarrator", akhlaqText(evidence.narrator, ZorvaTextRole::BodySmall, scheme.hint));
    if (!evidence.ref.isEmpty())
        line(evidence.ref, "akhlaqEvidenceRef", akhlaqText(evidence.ref, ZorvaTextRole::BodySmall, gold, true));
    // Made after the lines above, since `references` must be complete by now. With an empty `tr`
    // but a narrator and a ref, it holds two entries, the narrator first.
    auto* copy = new CopyTextButton(referencedClipboardText(evidence.text, references), std::nullopt, kAkhlaqCopyIcon);
    copy->setObjectName(QStringLiteral("akhlaqEvidenceCopy"));
    column->addWidget(copy, 0, Qt::AlignTrailing);
    return card;
}

} // namespace

// --- texts of a set ---

QString ProphetTraitSetChrome::title(ProphetTraitSet set, const AppLocalizations& t)
{
    // As in the other four texts below, khalq is tested for and any other value gets the akhlaq
    // wording, so a third set would need its own case in each.
    return set == ProphetTraitSet::khalq ? t.khalqTitle() : t.akhlaqTitle();
}

QString ProphetTraitSetChrome::intro(ProphetTraitSet set, const AppLocalizations& t)
{
    return set == ProphetTraitSet::khalq ? t.khalqIntro() : t.akhlaqIntro();
}

QString ProphetTraitSetChrome::loadError(ProphetTraitSet set, const AppLocalizations& t)
{
    return set == ProphetTraitSet::khalq ? t.khalqLoadError() : t.akhlaqLoadError();
}

QString ProphetTraitSetChrome::searchHint(ProphetTraitSet set, const AppLocalizations& t)
{
    return set == ProphetTraitSet::khalq ? t.khalqSearchHint() : t.akhlaqSearchHint();
}

QString ProphetTraitSetChrome::istilahLabel(ProphetTraitSet set, const AppLocalizations& t)
{
    return set == ProphetTraitSet::khalq ? t.khalqIstilahLabel() : t.akhlaqIstilahLabel();
}

// --- hub ---

AkhlaqHubScreen::AkhlaqHubScreen(ProphetTraitSet set, const ContentRoot* root, AkhlaqService& service, QWidget* parent)
    : LoadingPage(ProphetTraitSetChrome::title(set, AppLocalizations::of()), parent), m_set(set), m_root(root),
      m_service(service), m_language(contentLanguage())
{
    setObjectName(QStringLiteral("akhlaqHub"));
    // Nothing waits for this coroutine; its outcome reaches the page through `m_failed`,
    // `m_traits` and the `rebuild()` at its end. It loads in the language stored at construction.
    fireAndForget(load(), QStringLiteral("[akhlaq] load"));
}

void AkhlaqHubScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // The texts follow the language; the traits stay as first loaded.
    followInterface(event, [this] { rebuild(); }, [this] { rebuild(); });
}

QCoro::Task<> AkhlaqHubScreen::load()
{
    QPointer<AkhlaqHubScreen> self(this);
    std::optional<QList<AkhlaqTrait>> traits;
    if (m_root) {
        try {
            traits = co_await m_service.load(*m_root, m_language, m_set);
        } catch (const std::exception& error) {
            logLine(QStringLiteral("[akhlaq] ") + stemOf(m_set) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    if (!self)
        co_return;
    // A missing root and a load that threw both leave the optional empty and count as a failure.
    // An empty list is a success, and the page then shows its search field with the no-results
    // text.
    m_failed = !traits;
    m_traits = std::move(traits);
    rebuild();
}

void AkhlaqHubScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    setTitle(ProphetTraitSetChrome::title(m_set, t));
    // Cleared before any branch because the failure and loading views have none of these widgets.
    // `refreshGrid()` takes a null `m_results` to mean that there is nothing to fill.
    m_field = nullptr;
    m_results = nullptr;
    m_grid = nullptr;
    m_noResults = nullptr;
    if (m_failed) {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), ProphetTraitSetChrome::loadError(m_set, t));
        message->setObjectName(QStringLiteral("akhlaqFailed"));
        showContent(message);
        return;
    }
    // Neither failed nor loaded: an interface change asked for a rebuild while `load()` was still
    // waiting.
    if (!m_traits) {
        showLoading();
        return;
    }
    const ZorvaScheme scheme(qApp->palette());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);

    auto* intro = new QWidget;
    intro->setObjectName(QStringLiteral("akhlaqIntro"));
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, 0, 0, 0);
    introRow->setSpacing(12);
    auto* glyph = new ZorvaIconView(m_set == ProphetTraitSet::khalq ? QStringLiteral("brightness_5")
                                                                     : QStringLiteral("volunteer_activism"), 32);
    glyph->setColor(ZorvaEduTheme::goldOn(qApp->palette()));
    introRow->addWidget(glyph, 0, Qt::AlignTop);
    introRow->addWidget(content_ui::text(ProphetTraitSetChrome::intro(m_set, t), ZorvaTextRole::BodyLarge), 1);
    column->addWidget(intro);

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("akhlaqSearch"));
    m_field->setMinimumHeight(44);
    m_field->setPlaceholderText(ProphetTraitSetChrome::searchHint(m_set, t));
    m_field->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    // Puts back what the user had typed before a rebuild. It comes before the connect below, so
    // restoring the text does not itself trigger a refresh.
    m_field->setText(m_query);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        refreshGrid();
    });
    column->addWidget(m_field);

    auto* results = new QWidget;
    // The results have a container of their own, so `refreshGrid()` can empty it without touching
    // the intro or the field the user is typing in.
    m_results = new QVBoxLayout(results);
    m_results->setContentsMargins(0, 0, 0, 0);
    column->addWidget(results, 1);
    column->addStretch(0);
    showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
    // Has to come after `m_results` is set, or it would return at once and leave the page without
    // tiles. It applies the restored query as well.
    refreshGrid();
}

void AkhlaqHubScreen::refreshGrid()
{
    if (!m_results || !m_traits)
        return;
    // The old widgets are let go here, so the two pointers to them are cleared at once and set
    // again only for what this pass builds.
    clearLayout(m_results, LayoutWidgets::deleteLater);
    m_grid = nullptr;
    m_noResults = nullptr;
    m_shown.clear();
    // The query and each name go through the same normalisation, so they are compared in the same
    // form. A query that normalises to nothing shows every trait, because every string contains
    // the empty one.
    const QString needle = ArabicText::normalizeForSearch(m_query);
    for (const AkhlaqTrait& trait : *m_traits)
        if (m_query.isEmpty() || ArabicText::normalizeForSearch(trait.name).contains(needle))
            m_shown.append(trait);
    // Reached when no name matches the query and also when the set itself holds no traits.
    if (m_shown.isEmpty()) {
        ZorvaText* none = content_ui::text(AppLocalizations::of().akhlaqNoResults(), ZorvaTextRole::BodyLarge,
                                           ZorvaScheme(qApp->palette()).hint);
        none->setObjectName(QStringLiteral("akhlaqNoResults"));
        none->setAlignment(Qt::AlignCenter);
        m_noResults = none;
        m_results->addSpacing(40);
        m_results->addWidget(none);
        return;
    }
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("akhlaqGrid"));
    auto* wrap = new ZorvaTileWrap(kTileWidth, m_grid);
    wrap->setSpacing(kTileGap);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const AkhlaqTrait& trait : m_shown) {
        auto* tile = new ZorvaCard(ZorvaCard::Look{
            .radius = 14, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.08); }});
        tile->setObjectName(QStringLiteral("akhlaqTile"));
        tile->setFixedHeight(kTileHeight);
        tile->setCursor(Qt::PointingHandCursor);
        // The visible name is cut to two lines with an ellipsis, while the accessible name keeps
        // it whole.
        tile->setAccessibleName(trait.name);
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(10, 6, 10, 6);
        ZorvaText* name = akhlaqText(trait.name, ZorvaTextRole::TitleSmall, std::nullopt, true);
        name->setAlignment(Qt::AlignCenter);
        name->setMaxLines(2);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        // The label covers much of the tile; letting mouse events through it means a click on the
        // name reaches the tile's action.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(name, 1, Qt::AlignVCenter);
        QPointer<AkhlaqHubScreen> self(this);
        // The action holds a copy of the trait, so it does not depend on `m_shown`, which the next
        // refresh clears. The guarded pointer turns the action into nothing once the page is gone.
        tile->setAction([self, trait] {
            if (self)
                self->openTrait(trait);
        });
        wrap->addWidget(tile);
    }
    m_results->addWidget(m_grid);
}

void AkhlaqHubScreen::openTrait(const AkhlaqTrait& trait)
{
    // `trait` refers to the copy inside a tile's action. `openAkhlaqTrait` takes its argument by
    // value, so opening goes on with its own copy even if a refresh removes that tile.
    fireAndForget(openAkhlaqTrait(this, trait, m_set), QStringLiteral("[akhlaq] open trait"));
}

// --- trait ---

AkhlaqTraitScreen::AkhlaqTraitScreen(AkhlaqTrait trait, ProphetTraitSet set, QWidget* parent)
    : QWidget(parent), m_trait(std::move(trait)), m_set(set)
{
    setObjectName(QStringLiteral("akhlaqTrait"));
    // The frame is made once. Later rebuilds only put new contents into the bar and body kept
    // here.
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
}

void AkhlaqTraitScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Queued so that the child widgets are replaced after the current event has been delivered,
    // not in the middle of it. With `this` as the context object, the call is dropped if the page
    // is destroyed first.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Names the source of a copied text: the title of the set, a joiner chosen by interface language,
// then the trait's name. The three copy builders below share it.
QString AkhlaqTraitScreen::referenceLine() const
{
    return ProphetTraitSetChrome::title(m_set, AppLocalizations::of()) + detailJoiner(!AppLocalizations::of().isEnglish()) + m_trait.name;
}

// Each present text goes under its label, and a blank line separates the two. With neither present
// the result is empty, which `akhlaqSectionCard` takes as a request for no copy button; the
// reference line alone is never offered.
QString AkhlaqTraitScreen::definitionCopy() const
{
    const AppLocalizations& t = AppLocalizations::of();
    QStringList parts;
    if (!m_trait.lang.isEmpty())
        parts << t.akhlaqLinguistically() + u'\n' + m_trait.lang;
    if (!m_trait.istilah.isEmpty())
        parts << ProphetTraitSetChrome::istilahLabel(m_set, t) + u'\n' + m_trait.istilah;
    return parts.isEmpty() ? QString() : referencedClipboardText(parts.join(QStringLiteral("\n\n")), {referenceLine()});
}

// An episode with two points becomes three lines, its text and two bulleted ones, and episodes are
// separated by a blank line. The episode's text comes first even when it has no points.
QString AkhlaqTraitScreen::seerahCopy() const
{
    QStringList episodes;
    for (const AkhlaqSeerah& episode : m_trait.seerah) {
        QStringList lines{episode.text};
        for (const QString& point : episode.points)
            lines << QStringLiteral("• ") + point;
        episodes << lines.join(u'\n');
    }
    return episodes.isEmpty() ? QString()
                              : referencedClipboardText(episodes.join(QStringLiteral("\n\n")), {referenceLine()});
}

// One bulleted line per benefit with no blank lines between, so three benefits give three lines
// before the reference is added.
QString AkhlaqTraitScreen::fawaidCopy() const
{
    QStringList lines;
    for (const QString& benefit : m_trait.fawaid)
        lines << QStringLiteral("• ") + benefit;
    return lines.isEmpty() ? QString() : referencedClipboardText(lines.join(u'\n'), {referenceLine()});
}

// Makes the whole page again from `m_trait`, which it does not change, so it can run any number of
// times. Each section is skipped when its data is empty, and the cards keep a fixed order:
// definition, evidence, episodes, sayings, benefits.
void AkhlaqTraitScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = akhlaqArabic();
    const ZorvaScheme scheme(qApp->palette());
    const QColor gold = ZorvaEduTheme::goldOn(qApp->palette());
    m_bar->setBody(content_ui::pageBar(this, m_trait.name));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kCardGap);

    // One of the two texts is enough for the card. Each is tested again inside, so a label never
    // stands above an empty text.
    if (!m_trait.lang.isEmpty() || !m_trait.istilah.isEmpty()) {
        QWidget* body = akhlaqColumn(6);
        auto* layout = static_cast<QVBoxLayout*>(body->layout());
        if (!m_trait.lang.isEmpty()) {
            layout->addWidget(akhlaqText(t.akhlaqLinguistically(), ZorvaTextRole::LabelLarge, gold, true));
            layout->addWidget(akhlaqSelectable(m_trait.lang));
        }
        if (!m_trait.istilah.isEmpty()) {
            ZorvaText* label = akhlaqText(ProphetTraitSetChrome::istilahLabel(m_set, t), ZorvaTextRole::LabelLarge, gold, true);
            label->setObjectName(QStringLiteral("akhlaqIstilahLabel"));
            layout->addWidget(label);
            layout->addWidget(akhlaqSelectable(m_trait.istilah));
        }
        column->addWidget(akhlaqSectionCard(QStringLiteral("akhlaqDefinition"), t.akhlaqDefinitionCard(),
                                            QStringLiteral("menu_book"), body, definitionCopy()));
    }
    if (!m_trait.daleelAyat.isEmpty() || !m_trait.daleelAhadith.isEmpty()) {
        QWidget* body = akhlaqColumn(8);
        auto* layout = static_cast<QVBoxLayout*>(body->layout());
        // Adds a label and its evidence cards to the shared `layout`. An empty list adds nothing,
        // so a trait with verses but no hadith shows only the verses' label.
        const auto group = [&](const QString& label, const QList<AkhlaqEvidence>& list) {
            if (list.isEmpty())
                return;
            layout->addWidget(akhlaqText(label, ZorvaTextRole::LabelLarge, gold, true));
            for (const AkhlaqEvidence& evidence : list)
                layout->addWidget(akhlaqEvidenceCard(evidence, arabic));
        };
        group(t.akhlaqQuranLabel(), m_trait.daleelAyat);
        group(t.akhlaqHadithLabel(), m_trait.daleelAhadith);
        // The empty last argument leaves the header without a copy button, since each evidence
        // card inside has its own.
        column->addWidget(akhlaqSectionCard(QStringLiteral("akhlaqEvidenceCard"), t.akhlaqEvidenceCard(),
                                            QStringLiteral("auto_stories"), body, QString()));
    }
    if (!m_trait.seerah.isEmpty()) {
        // A gap of 14 between episodes against 4 inside each keeps the points visibly tied to the
        // episode they belong to.
        QWidget* body = akhlaqColumn(14);
        auto* layout = static_cast<QVBoxLayout*>(body->layout());
        for (const AkhlaqSeerah& episode : m_trait.seerah) {
            QWidget* block = akhlaqColumn(4);
            auto* lines = static_cast<QVBoxLayout*>(block->layout());
            lines->addWidget(akhlaqSelectable(episode.text));
            for (const QString& point : episode.points) {
                ZorvaText* row = content_ui::text(QStringLiteral("•  ") + point, ZorvaTextRole::BodyMedium);
                row->setContentsMargins(16, 0, 0, 0);
                lines->addWidget(row);
            }
            layout->addWidget(block);
        }
        column->addWidget(akhlaqSectionCard(QStringLiteral("akhlaqSeerah"), t.akhlaqSeerahCard(),
                                            QStringLiteral("mosque"), body, seerahCopy()));
    }
    if (!m_trait.aqwal.isEmpty()) {
        QWidget* body = akhlaqColumn(10);
        auto* layout = static_cast<QVBoxLayout*>(body->layout());
        for (const AkhlaqQuote& quote : m_trait.aqwal) {
            auto* block = new QWidget;
            block->setObjectName(QStringLiteral("akhlaqQuote"));
            auto* row = new QHBoxLayout(block);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(10);
            // The strip beside a saying: with a width of 4, the radius of 2 is half of it and
            // rounds the ends. Its colour is fixed at the gold read above, so a new palette
            // reaches it through a rebuild.
            auto* bar = new ZorvaCard(ZorvaCard::Look{.radius = 2, .fill = ZorvaCard::fixed(gold)});
            bar->setFixedWidth(4);
            row->addWidget(bar);
            QWidget* texts = akhlaqColumn(4);
            auto* lines = static_cast<QVBoxLayout*>(texts->layout());
            // A fresh copy of the body style for each saying, so setting italic here does not
            // affect other text.
            ZorvaTextStyle italic = scheme.text(ZorvaTextRole::BodyLarge);
            italic.italic = true;
            lines->addWidget(akhlaqSelectable(quote.text, italic));
            QList<std::optional<QString>> references;
            // A source of nothing but spaces counts as absent: no line is shown and `references`
            // stays empty, so the saying is copied without one. Otherwise the dash is part of the
            // copied reference too.
            if (!quote.source.trimmed().isEmpty()) {
                const QString source = QStringLiteral("— ") + quote.source;
                lines->addWidget(content_ui::text(source, ZorvaTextRole::BodySmall, scheme.hint));
                references.append(source);
            }
            row->addWidget(texts, 1);
            auto* copy = new CopyTextButton(referencedClipboardText(quote.text, references), std::nullopt, kAkhlaqCopyIcon);
            copy->setObjectName(QStringLiteral("akhlaqQuoteCopy"));
            row->addWidget(copy, 0, Qt::AlignBottom);
            layout->addWidget(block);
        }
        // As with the evidence, copying is offered per saying and not for the whole card.
        column->addWidget(akhlaqSectionCard(QStringLiteral("akhlaqAqwal"), t.akhlaqAqwalCard(),
                                            QStringLiteral("format_quote"), body, QString()));
    }
    if (!m_trait.fawaid.isEmpty()) {
        QWidget* body = akhlaqColumn(8);
        auto* layout = static_cast<QVBoxLayout*>(body->layout());
        for (const QString& benefit : m_trait.fawaid) {
            // A bare layout with no widget of its own; `addLayout` below makes it a child of the
            // body's layout, and the icon and text become children of the body.
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            auto* check = new ZorvaIconView(QStringLiteral("check_circle"), 20);
            check->setColor(ZorvaEduTheme::successOn(qApp->palette()));
            row->addWidget(check, 0, Qt::AlignTop);
            row->addWidget(content_ui::text(benefit, ZorvaTextRole::BodyMedium), 1);
            layout->addLayout(row);
        }
        column->addWidget(akhlaqSectionCard(QStringLiteral("akhlaqFawaid"), t.akhlaqFawaidCard(),
                                            QStringLiteral("checklist"), body, fawaidCopy()));
    }
    // Takes up leftover height, so a trait with few cards keeps them at the top instead of
    // spreading them out.
    column->addStretch(1);
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
}

QCoro::Task<> openProphetTraits(QWidget* context, ProphetTraitSet set)
{
    // Looked up before the page is built, so without a navigator the call ends and no unowned
    // widget is left behind.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // A context with no content root gives null, which the hub accepts: it still opens and shows
    // the set's load error.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* hub = new AkhlaqHubScreen(set, root);
    // The hub is pushed under the stem of its set, "khalq" or "akhlaq".
    co_await navigator->pushAndWait(hub, stemOf(set));
}

QCoro::Task<> openAkhlaqTrait(QWidget* context, AkhlaqTrait trait, ProphetTraitSet set)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new AkhlaqTraitScreen(std::move(trait), set);
    co_await navigator->pushAndWait(screen, QString());
}

} // namespace zorva
