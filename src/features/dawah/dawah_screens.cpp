/*
 * Shows the invitation pages as three screens, each opened from the one before: the grid of
 * languages, the topics of the chosen language and the article of one topic. The open functions
 * find the navigator from a context widget, build the screen and push it. The content root and the
 * library are handed from the first screen to the second, which loads the file; the article gets
 * its own content and topic and loads nothing. Colours and wording are settled while widgets are
 * built, so a language or palette change makes each screen build its view again from the data it
 * holds.
 */
#include "features/dawah/dawah_screens.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// The rebuild is queued, so it runs from the event loop once the change event has been delivered,
// not in the middle of it. Because `screen` is the context object, Qt drops the call if the screen
// is destroyed first, and that is what allows the callers to capture a bare `this`.
void dawahRebuildOnChange(QWidget* screen, QEvent* event, std::function<void()> rebuild)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(screen, std::move(rebuild), Qt::QueuedConnection);
}

// Starts from the role's style, overrides colour and weight only where they are given, and applies
// the language's font family last. The colours come from the application palette at the time of
// the call, so a style does not follow a later theme change by itself.
ZorvaTextStyle dawahStyle(ZorvaTextRole role, const DawahLanguage& language, std::optional<QColor> colour = std::nullopt,
                          std::optional<int> weight = std::nullopt)
{
    const ZorvaScheme scheme(qApp->palette());
    ZorvaTextStyle style = scheme.text(role);
    if (colour)
        style.color = *colour;
    if (weight)
        style.weight = *weight;
    return dawahLanguageStyle(style, language);
}

// A text in the page language's style and direction; clicks pass to what holds it.
ZorvaText* dawahText(const QString& text, const ZorvaTextStyle& style, const DawahLanguage& language,
                     const char* name)
{
    auto* shown = new ZorvaText(text, style);
    shown->setObjectName(QLatin1String(name));
    shown->setTextDirection(language.direction());
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

ZorvaSelectableText* dawahSelectable(const QString& text, const ZorvaTextStyle& style, Qt::LayoutDirection direction,
                                     const char* name)
{
    // The direction is a parameter of its own, not taken from the page language, because the
    // Arabic line reads right to left on a left-to-right page too.
    auto* shown = new ZorvaSelectableText;
    shown->setObjectName(QLatin1String(name));
    shown->setText(text, style);
    shown->setTextDirection(direction);
    // Sized to the whole text; a scroll bar would only show rounding.
    shown->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return shown;
}

// A card whose whole surface is one button; `inside` lays out the button's content.
struct DawahTappable {
    ZorvaCard* card;
    ZorvaInkWell* button;
    QBoxLayout* inside;
};

// `inside` must be a new layout without a parent: setLayout() gives it to the button, which is in
// turn a child of the card. The card itself has no parent yet, so the caller has to place it in a
// layout. The zero margins let the button cover the card from edge to edge.
DawahTappable dawahTappable(ZorvaCard::Look look, const char* name, QBoxLayout* inside)
{
    auto* card = new ZorvaCard(look);
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* button = new ZorvaInkWell(look.radius, card);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setLayout(inside);
    outer->addWidget(button);
    return {card, button, inside};
}

// The topic's icon in a tinted rounded square.
QWidget* dawahIconBox(DawahIcon icon, int glyph)
{
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* box = new ZorvaCard(ZorvaCard::Look{.radius = 12, .fill = ZorvaCard::fixed(withOpacity(primary, 0.12))});
    box->setFixedSize(dawah_ui::kIconBox, dawah_ui::kIconBox);
    // The attribute also covers child widgets, so a click on the icon reaches the button around
    // it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centre = new QHBoxLayout(box);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* view = new ZorvaIconView(dawahIconName(icon), glyph);
    view->setColor(primary);
    centre->addWidget(view, 0, Qt::AlignCenter);
    return box;
}

// Returns the page and sets `column` to its layout, which the page owns. Whatever `column` held
// before is overwritten, so callers pass in an empty pointer.
QWidget* dawahColumnPage(QVBoxLayout*& column, int spacing)
{
    auto* page = new QWidget;
    column = new QVBoxLayout(page);
    column->setContentsMargins(dawah_ui::kPadding, dawah_ui::kPadding, dawah_ui::kPadding, dawah_ui::kPadding);
    column->setSpacing(spacing);
    return page;
}

// A band of the primary tint, with an icon at its start when one is given.
QWidget* dawahBand(const QString& icon, ZorvaText* text)
{
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* band = new ZorvaCard(ZorvaCard::Look{.radius = 16, .fill = ZorvaCard::fixed(withOpacity(primary, 0.08))});
    band->setObjectName(QStringLiteral("dawahIntro"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    // The language grid passes an icon; the intro of a topics page passes none, and its text then
    // takes the full width.
    if (!icon.isEmpty()) {
        auto* glyph = new ZorvaIconView(icon, 28);
        glyph->setColor(primary);
        row->addWidget(glyph, 0, Qt::AlignTop);
    }
    row->addWidget(text, 1);
    return band;
}

} // namespace

// --- languages ---

DawahCommunitiesScreen::DawahCommunitiesScreen(const ContentRoot* root, DawahLibrary& library, QWidget* parent)
    : QWidget(parent), m_root(root), m_library(library)
{
    setObjectName(QStringLiteral("dawahCommunities"));
    // The bar and body slots must exist before rebuild(), which fills both.
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
}

void DawahCommunitiesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    dawahRebuildOnChange(this, event, [this] { rebuild(); });
}

QList<QAbstractButton*> DawahCommunitiesScreen::tiles() const
{
    // Searched on each call, since rebuild() makes new tiles; the name has to match the one given
    // there.
    return findChildren<QAbstractButton*>(QStringLiteral("dawahLanguageTile"));
}

void DawahCommunitiesScreen::rebuild()
{
    // Builds the whole page anew and puts it in the body slot as the last step, so a half-built
    // grid is not shown.
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    m_bar->setBody(content_ui::pageBar(this, t.featDawahCommunitiesTitle()));
    QVBoxLayout* column = nullptr;
    QWidget* page = dawahColumnPage(column, 20);
    column->addWidget(dawahBand(QStringLiteral("language"), content_ui::text(t.dawahIntro(), ZorvaTextRole::BodyLarge)));

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("dawahLanguages"));
    auto* wrap = new ZorvaTileWrap(dawah_ui::kTileWidth, grid);
    wrap->setSpacing(dawah_ui::kTileGap);
    wrap->setContentsMargins(0, 0, 0, 0);
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    // Iterates by reference on purpose: the address of `language` is kept for the click handler
    // below, and a copy would be gone by then.
    for (const DawahLanguage& language : dawahLanguages()) {
        auto* inside = new QVBoxLayout;
        inside->setContentsMargins(12, 10, 12, 10);
        inside->setSpacing(4);
        const DawahTappable tile = dawahTappable(
            ZorvaCard::Look{.radius = 16,
                            .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                            .border = [primary](const QPalette&) { return withOpacity(primary, 0.25); }},
            "dawahLanguageTile", inside);
        // Every tile has the same height whether it shows one name or two; the stretches above and
        // below keep the names centred.
        tile.card->setFixedHeight(dawah_ui::kTileHeight);
        const QString name = language.name(t);
        // The spoken name uses the interface language, while the large text on the tile is in the
        // language's own script.
        tile.button->setAccessibleName(fillIn(t.dawahOpenLanguage(), {{u"name", name}}));
        inside->addStretch(1);
        ZorvaText* native = dawahText(language.nativeName(), dawahStyle(ZorvaTextRole::TitleLarge, language, std::nullopt, int(QFont::Bold)),
                                      language, "dawahNativeName");
        native->setAlignment(Qt::AlignHCenter);
        inside->addWidget(native);
        // The second line is left out when it would repeat the first, as when the interface's word
        // for the "en" row is also "English".
        if (name != language.nativeName()) {
            ZorvaText* local = content_ui::text(name, ZorvaTextRole::BodySmall, scheme.hint);
            local->setObjectName(QStringLiteral("dawahLocalName"));
            local->setAlignment(Qt::AlignHCenter);
            local->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(local);
        }
        inside->addStretch(1);
        QPointer<DawahCommunitiesScreen> self(this);
        // Points into the static language table, so it outlives this screen and any rebuild.
        const DawahLanguage* picked = &language;
        connect(tile.button, &QAbstractButton::clicked, this, [self, picked] {
            if (self)
                self->openLanguage(*picked);
        });
        wrap->addWidget(tile.card);
    }
    column->addWidget(grid);
    column->addStretch(1);
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, page)));
}

void DawahCommunitiesScreen::openLanguage(const DawahLanguage& language)
{
    // Started without waiting, because a click handler is a plain function and cannot co_await.
    fireAndForget(openDawahTopics(this, language, m_root, m_library), QStringLiteral("[dawah] open language"));
}

// --- topics ---

DawahTopicsScreen::DawahTopicsScreen(const DawahLanguage& language, const ContentRoot* root, DawahLibrary& library,
                                     QWidget* parent)
    : LoadingPage(language.name(AppLocalizations::of()), parent), m_language(language), m_root(root), m_library(library)
{
    setObjectName(QStringLiteral("dawahTopics"));
    // Comes last because QCoro tasks start running at once: with a language already in the
    // library, or without a content root, load() does not suspend and rebuild() runs before this
    // constructor returns.
    reload();
}

void DawahTopicsScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // Calls rebuild() and not reload(), so a theme or language change redraws the loaded content
    // without another read.
    dawahRebuildOnChange(this, event, [this] { rebuild(); });
}

QList<QAbstractButton*> DawahTopicsScreen::rows() const
{
    return findChildren<QAbstractButton*>(QStringLiteral("dawahTopicRow"));
}

void DawahTopicsScreen::reload()
{
    // Cleared before the load starts: a rebuild() queued by a palette change meanwhile then keeps
    // the loading view and does not take the empty content for a failure. showLoading() also has
    // to come before load(), which may finish straight away and would otherwise have its result
    // covered.
    m_done = false;
    m_content.reset();
    showLoading();
    fireAndForget(load(), QStringLiteral("[dawah] load"));
}

QCoro::Task<> DawahTopicsScreen::load()
{
    QPointer<DawahTopicsScreen> self(this);
    // Collected in a local and not in the member, as the screen may be closed while the read is
    // under way.
    std::optional<DawahContent> content;
    // Without a content root nothing is read. That case, an absent file, an unusable page and a
    // thrown error all leave `content` empty and end in the same failure view.
    if (m_root) {
        try {
            QCoro::Task<std::optional<DawahContent>> loading = m_library.load(*m_root, m_language.codeText());
            content = co_await std::move(loading);
        } catch (const std::exception& error) {
            logLine(QStringLiteral("[dawah] ") + m_language.codeText() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    // The screen may have gone during the wait; the members below are touched only while it still
    // exists.
    if (!self)
        co_return;
    m_content = std::move(content);
    // Set before rebuild(), which otherwise changes the title and stops.
    m_done = true;
    rebuild();
}

void DawahTopicsScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // The title is renewed even during loading, so a change of interface language shows at once.
    setTitle(m_language.name(t));
    // Empty content means a failure only once the load has ended; until then the loading view
    // stays.
    if (!m_done)
        return;
    // The retry goes through reload(), which reads the file again, since the library keeps no
    // failed result.
    if (!m_content) {
        QPointer<DawahTopicsScreen> self(this);
        showFailure(QStringLiteral("dawahFailed"), t.dawahLoadFailed(), t.dawahRetry(), [self] {
            if (self)
                self->reload();
        });
        return;
    }
    const ZorvaScheme scheme(qApp->palette());
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    QVBoxLayout* column = nullptr;
    QWidget* page = dawahColumnPage(column, dawah_ui::kRowGap);
    // Mirrors the rows for a right-to-left language whatever the interface direction is: the topic
    // icon moves to the right edge and the chevron to the left.
    page->setLayoutDirection(m_language.direction());
    // A page without an intro gets neither the band nor the extra gap under it.
    if (!m_content->intro.isEmpty()) {
        column->addWidget(dawahBand(QString(), dawahText(m_content->intro, dawahStyle(ZorvaTextRole::BodyLarge, m_language),
                                                         m_language, "dawahIntroText")));
        column->addSpacing(8);
    }
    for (const DawahTopic& topic : m_content->topics) {
        auto* inside = new QHBoxLayout;
        inside->setContentsMargins(14, 12, 14, 12);
        inside->setSpacing(12);
        const bool shahada = topic.isShahada;
        // The testimony topic stands out by a tint, a stronger border and a thicker line. Its
        // colour is the `primary` captured at build time, while the other rows read theirs from
        // the palette passed in.
        const DawahTappable row = dawahTappable(
            ZorvaCard::Look{.radius = 14,
                            .fill = [shahada, primary](const QPalette& p) {
                                return shahada ? withOpacity(primary, 0.10) : ZorvaScheme(p).surface;
                            },
                            .border = [shahada, primary](const QPalette& p) {
                                return shahada ? withOpacity(primary, 0.55) : ZorvaScheme(p).divider;
                            },
                            .borderWidth = shahada ? 1.5 : 1.0},
            "dawahTopicRow", inside);
        row.card->setProperty("shahada", shahada);
        // Joins both texts, so title "A" with summary "B" is read as "A. B"; without a summary no
        // stray full stop is added.
        row.button->setAccessibleName(topic.summary.isEmpty() ? topic.title : topic.title + QStringLiteral(". ") + topic.summary);
        inside->addWidget(dawahIconBox(topic.icon, 24), 0, Qt::AlignVCenter);
        auto* textBox = new QWidget;
        // The container needs this as well as the texts in it, or a click between the two lines
        // would stop here and miss the button.
        textBox->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* texts = new QVBoxLayout(textBox);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        texts->addWidget(dawahText(topic.title,
                                   dawahStyle(ZorvaTextRole::TitleMedium, m_language,
                                              shahada ? std::optional<QColor>(primary) : std::nullopt, int(QFont::Bold)),
                                   m_language, "dawahTopicTitle"));
        // An empty summary adds no label, so the title alone is centred against the icon.
        if (!topic.summary.isEmpty())
            texts->addWidget(dawahText(topic.summary, dawahStyle(ZorvaTextRole::BodySmall, m_language, scheme.hint),
                                       m_language, "dawahTopicSummary"));
        inside->addWidget(textBox, 1, Qt::AlignVCenter);
        // Mirroring the layout moves the chevron to the other edge; the glyph is chosen to match,
        // so that it points away from the text.
        auto* chevron = new ZorvaIconView(m_language.rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 22);
        chevron->setColor(scheme.hint);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(chevron, 0, Qt::AlignVCenter);
        QPointer<DawahTopicsScreen> self(this);
        // `topic` is captured by value because reload() clears m_content, and a reference into its
        // list would then dangle. For the same reason m_content is checked again at the click.
        connect(row.button, &QAbstractButton::clicked, this, [self, topic] {
            if (self && self->m_content)
                fireAndForget(openDawahArticle(self, *self->m_content, topic), QStringLiteral("[dawah] open topic"));
        });
        column->addWidget(row.card);
    }
    column->addStretch(1);
    showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
}

// --- article ---

DawahArticleScreen::DawahArticleScreen(DawahContent content, DawahTopic topic, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_topic(std::move(topic))
{
    // The screen owns its content and topic, so it can be rebuilt after the topics screen has
    // reloaded or closed.
    setObjectName(QStringLiteral("dawahArticle"));
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
}

void DawahArticleScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    dawahRebuildOnChange(this, event, [this] { rebuild(); });
}

void DawahArticleScreen::rebuild()
{
    // The language is found again from the code stored in the content. A code missing from the
    // table leaves bar and body as they are; codes that come through DawahLibrary::load() have
    // passed the same lookup.
    const DawahLanguage* found = dawahLanguage(m_content.languageCode);
    if (!found)
        return;
    const DawahLanguage& language = *found;
    const ZorvaScheme scheme(qApp->palette());
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    QWidget* bar = content_ui::pageBar(this, m_content.title);
    // The page title comes from the content file and not from the interface texts, so it is given
    // the page language's font and direction. A bar without a label of that name keeps its default
    // look.
    if (auto* title = bar->findChild<ZorvaText*>(QStringLiteral("pageTitle"))) {
        title->setTextStyle(dawahLanguageStyle(title->textStyle(), language));
        title->setTextDirection(language.direction());
    }
    m_bar->setBody(bar);

    QVBoxLayout* column = nullptr;
    QWidget* page = dawahColumnPage(column, dawah_ui::kParagraphGap);
    // Set on the page, so the head row is mirrored too and the icon stands at the start of the
    // title.
    page->setLayoutDirection(language.direction());
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(dawahIconBox(m_topic.icon, 26), 0, Qt::AlignVCenter);
    head->addWidget(dawahText(m_topic.title, dawahStyle(ZorvaTextRole::HeadlineSmall, language, primary, int(QFont::Bold)),
                              language, "dawahArticleTitle"),
                    1, Qt::AlignVCenter);
    column->addLayout(head);

    // The card needs both the testimony kind and an Arabic line. Transliteration and meaning are
    // shown only inside it, so a topic of another kind that carries these fields shows just its
    // title and paragraphs.
    if (m_topic.isShahada && !m_topic.arabic.isEmpty()) {
        auto* card = new ZorvaCard(ZorvaCard::Look{.radius = 16,
                                                  .fill = ZorvaCard::fixed(withOpacity(primary, 0.08)),
                                                  .border = ZorvaCard::fixed(withOpacity(primary, 0.4))});
        card->setObjectName(QStringLiteral("dawahShahadaCard"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(18, 16, 18, 16);
        inside->setSpacing(10);
        // Uses the theme's style directly and skips dawahStyle(): this line is Arabic on every
        // page, and the page language's family, such as the Bengali one, is meant for another
        // script.
        ZorvaTextStyle arabic = scheme.text(ZorvaTextRole::HeadlineSmall);
        arabic.height = dawah_ui::kReadingLineHeight;
        inside->addWidget(dawahSelectable(m_topic.arabic, arabic, Qt::RightToLeft, "dawahShahadaArabic"));
        if (!m_topic.translit.isEmpty()) {
            ZorvaTextStyle translit = dawahStyle(ZorvaTextRole::BodyLarge, language, scheme.hint);
            translit.italic = true;
            inside->addWidget(dawahSelectable(m_topic.translit, translit, language.direction(), "dawahShahadaTranslit"));
        }
        // The divider belongs to the meaning and is left out with it, so the card does not end in
        // a bare line.
        if (!m_topic.meaning.isEmpty()) {
            auto* divider = new ZorvaCard(ZorvaCard::Look{.radius = 0, .fill = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
            divider->setFixedHeight(1);
            inside->addWidget(divider);
            inside->addWidget(dawahSelectable(m_topic.meaning,
                                              dawahStyle(ZorvaTextRole::BodyLarge, language, std::nullopt, int(QFont::DemiBold)),
                                              language.direction(), "dawahShahadaMeaning"));
        }
        column->addWidget(card);
    }
    // The line height is set after dawahStyle() and applies to the paragraphs only;
    // transliteration and meaning keep that of their role.
    ZorvaTextStyle paragraph = dawahStyle(ZorvaTextRole::BodyLarge, language);
    paragraph.height = dawah_ui::kReadingLineHeight;
    // Each paragraph is a widget of its own, with the column's spacing as the gap between them.
    // There is at least one, as the parser refuses a topic without a body.
    for (const QString& text : m_topic.body)
        column->addWidget(dawahSelectable(text, paragraph, language.direction(), "dawahParagraph"));
    // Takes up the spare height, so a short article stays at the top.
    column->addStretch(1);
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
}

// --- opening ---

QCoro::Task<> openDawahCommunities(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // A missing content root becomes a null pointer and does not stop the opening: the language
    // grid needs no file, and the topics screen shows its failure view.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new DawahCommunitiesScreen(root);
    co_await navigator->pushAndWait(screen, QStringLiteral("dawah_communities"));
}

// The screen keeps using `root` and `library` after this call, for its load and for every retry,
// so both must outlive it.
QCoro::Task<> openDawahTopics(QWidget* context, const DawahLanguage& language, const ContentRoot* root,
                              DawahLibrary& library)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Created only after a navigator has been found, so the early return leaves no widget without
    // an owner.
    auto* screen = new DawahTopicsScreen(language, root, library);
    co_await navigator->pushAndWait(screen, QStringLiteral("dawah_topics"));
}

// Content and topic are taken by value, so the coroutine has its own copies whatever the topics
// screen does with its content; they are then moved into the article screen.
QCoro::Task<> openDawahArticle(QWidget* context, DawahContent content, DawahTopic topic)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new DawahArticleScreen(std::move(content), std::move(topic));
    co_await navigator->pushAndWait(screen, QStringLiteral("dawah_article"));
}

} // namespace zorva
