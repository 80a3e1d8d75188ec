/*
 * Shows the night prayer's supplications as headed groups of cards, with loading and failure
 * states. The constructor, an interface change and the failure button all go through retry, which
 * loads the sections, stores the outcome in the members and calls rebuild. Rebuild draws from
 * those members alone, so they must be set before it is called. A generation counter lets the
 * newest load alone store its result.
 */
#include "features/prayer/night_prayer_duas_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_card.h"
#include "content/content_root.h"
#include "features/adhkar/adhkar_widgets.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/arabic_prose.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// The name becomes the object name, by which a single text can be found in the widget tree.
ZorvaText* nightDuaText(const QString& text, ZorvaTextRole role, const QColor& colour, const char* name)
{
    ZorvaText* out = content_ui::text(text, role, colour);
    out->setObjectName(QLatin1String(name));
    return out;
}

} // namespace

// The fill and border are given as functions of a palette, while the text colours are worked out
// from the application palette once, when the card is built. Optional fields that are not set add
// no widget, so they leave no gap in the column.
QWidget* nightDuaCard(const Dhikr& dhikr, bool arabic)
{
    const ZorvaScheme scheme(qApp->palette());
    auto* card = new ZorvaCard(ZorvaCard::Look{.radius = 16,
                                              .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                              .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    card->setObjectName(QStringLiteral("nightDuaCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    if (dhikr.label) {
        ZorvaText* label = nightDuaText(*dhikr.label, ZorvaTextRole::TitleSmall, scheme.primary, "nightDuaLabel");
        ZorvaTextStyle style = label->textStyle();
        style.weight = int(QFont::Bold);
        label->setTextStyle(style);
        column->addWidget(label);
    }
    ZorvaTextStyle large = scheme.text(ZorvaTextRole::TitleLarge);
    // The line height has to be set before the font and line spacing are taken from this style for
    // the prose options below.
    large.height = NightPrayerDuasScreen::kDuaLineHeight;
    mushafcore::ArabicProse::Options options;
    options.font = large.font();
    options.color = scheme.ink;
    options.lineSpacing = large.lineSpacing();
    options.paragraphSpacing = NightPrayerDuasScreen::kParagraphGap;
    options.neverStretched = dhikrUnstretchedWords();
    auto* prose = new mushafcore::ArabicProse(dhikr.text, options);
    prose->setObjectName(QStringLiteral("nightDuaText"));
    // Gives assistive tools the whole dua as plain text.
    prose->setAccessibleName(dhikr.text);
    column->addWidget(prose);
    if (!arabic) {
        if (dhikr.transliteration) {
            ZorvaText* line =
                nightDuaText(*dhikr.transliteration, ZorvaTextRole::BodyMedium, scheme.hint, "nightDuaTransliteration");
            ZorvaTextStyle style = line->textStyle();
            style.italic = true;
            line->setTextStyle(style);
            column->addWidget(line);
        }
        if (dhikr.translation)
            column->addWidget(nightDuaText(*dhikr.translation, ZorvaTextRole::BodyLarge, scheme.ink, "nightDuaTranslation"));
    }
    // The caption depends on the virtue itself, so it does not stand alone.
    if (dhikr.virtue) {
        ZorvaText* caption = nightDuaText(AppLocalizations::of().adhkarVirtue(), ZorvaTextRole::LabelLarge,
                                          ZorvaEduTheme::goldOn(qApp->palette()), "nightDuaVirtueCaption");
        ZorvaTextStyle style = caption->textStyle();
        style.weight = int(QFont::Bold);
        caption->setTextStyle(style);
        column->addWidget(caption);
        column->addWidget(nightDuaText(*dhikr.virtue, ZorvaTextRole::BodyMedium, scheme.ink, "nightDuaVirtue"));
    }
    if (dhikr.source)
        column->addWidget(nightDuaText(*dhikr.source, ZorvaTextRole::BodySmall, scheme.secondary, "nightDuaSource"));
    return card;
}

// Starts the load without waiting for it. The coroutine runs up to its first suspension inside
// this call, so the loading state is already drawn when the constructor returns.
NightPrayerDuasScreen::NightPrayerDuasScreen(const ContentRoot* root, QWidget* parent)
    : LoadingPage(AppLocalizations::of().nightDuasTitle(), parent), m_root(root)
{
    setObjectName(QStringLiteral("nightPrayerDuasScreen"));
    fireAndForget(retry(), QStringLiteral("[night duas] load"));
}

void NightPrayerDuasScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    // Two reactions are handed over: the first fetches the sections again, the second redraws from
    // what is already held, without a read.
    followInterface(
        event, [this] { fireAndForget(retry(), QStringLiteral("[night duas] load")); }, [this] { rebuild(); });
}

QCoro::Task<> NightPrayerDuasScreen::retry()
{
    // Turns null if the screen is deleted while the load is suspended, so it has to be tested
    // before any member is touched after the await.
    QPointer<NightPrayerDuasScreen> self(this);
    // If load 1 is waiting when a language switch starts load 2, the counter is 2 when load 1
    // resumes; 1 differs from 2, so its result is discarded.
    const int generation = ++m_generation;
    const QString language = contentLanguage();
    m_loading = true;
    m_failed = false;
    rebuild();
    QList<NightDuaSection> sections;
    // Without a content root there is nothing to await, and the failure is shown straight away.
    bool failed = !m_root;
    if (m_root) {
        try {
            sections = co_await NightPrayerDuas::load(*m_root, language);
        } catch (const std::exception& error) {
            // Runs before the check that the screen still exists, so this handler must keep to
            // locals and not use members.
            logLine(QStringLiteral("[night duas] ") + QString::fromUtf8(error.what()));
            failed = true;
        }
    }
    // A load overtaken by a newer one (a language switch, a second retry) is dropped.
    if (!self || generation != m_generation)
        co_return;
    m_sections = std::move(sections);
    // An empty result counts as a failure too, so the content branch of rebuild has at least one
    // section to draw.
    m_failed = failed || m_sections.isEmpty();
    m_loading = false;
    rebuild();
}

// The title is set on every call, so it follows a language change in each state. Loading is tested
// first because retry clears the failure flag before the outcome is known.
void NightPrayerDuasScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    setTitle(t.nightDuasTitle());
    if (m_loading) {
        showLoading();
    } else if (m_failed) {
        // The message follows the theme by itself; its button may be in its click.
        if (!showsFailure())
            showFailure(QStringLiteral("nightDuasFailed"), t.adhkarLoadFailed(), t.adhkarRetry(),
                        [this] { fireAndForget(retry(), QStringLiteral("[night duas] load")); });
    } else {
        // A new widget tree is built each time from m_sections; nothing in the old one is updated.
        showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, sectionsBody())));
    }
}

// The page is created without a parent, so the caller must place it in a widget that takes
// ownership.
QWidget* NightPrayerDuasScreen::sectionsBody() const
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = contentLanguage() == u"ar";
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kCardGap);
    bool first = true;
    for (const NightDuaSection& section : m_sections) {
        // The layout already puts kCardGap between widgets and adds none around a spacer, so the
        // difference is enough: 12 plus 24 - 12 gives the 24 of kSectionGap. The first section
        // gets no extra space above it.
        if (!first)
            column->addSpacing(kSectionGap - kCardGap);
        first = false;
        auto* heading = new ZorvaSectionHeading(nightDuaPlaceHeading(section.place, t));
        heading->setObjectName(QStringLiteral("nightDuaHeading"));
        column->addWidget(heading);
        for (const Dhikr& dua : section.duas)
            column->addWidget(nightDuaCard(dua, arabic));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    return page;
}

// Does nothing when the context has no navigator. Otherwise the task lasts until pushAndWait
// finishes, and the context widget is not used after that wait begins.
QCoro::Task<> openNightPrayerDuas(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // When no root is handed down the screen still opens, with a null root, and shows its failure
    // message.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    co_await navigator->pushAndWait(new NightPrayerDuasScreen(root), QStringLiteral("night_prayer_duas"));
}

} // namespace zorva
