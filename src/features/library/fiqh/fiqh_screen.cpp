/*
 * Draws the two levels of a fiqh guide: a page with the introduction over topic tiles, and a page
 * with one whole topic. The guide shows a progress ring first, starts its load from the
 * constructor and builds the tiles once the content has arrived. Tapping a tile hands the topic,
 * the notice and the sources heading to the second page, which then needs nothing more from the
 * first. Both pages build their body anew on a change of language or palette instead of updating
 * widgets in place. The two open functions find the navigator through the context widget and do
 * nothing without one.
 */
#include "features/library/fiqh/fiqh_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kFiqhCardRadius = 16;
// Side of the square icon badge; the card radius is half of it, 22, which makes the badge a
// circle.
constexpr int kFiqhBadge = 44;
// Opacities of the two ends of the introduction's gradient, kept low so that the text above stays
// readable.
constexpr double kFiqhIntroGold = 0.16;
constexpr double kFiqhIntroPrimary = 0.10;

// The introduction's tint: gold at the start corner turning to the primary colour at the
// opposite one, under the gold outline of the card.
class FiqhIntroCard : public ZorvaCard {
public:
    // The fill is left empty on purpose: the base class paints after the tint, so a fill given
    // here would cover it.
    FiqhIntroCard()
        : ZorvaCard(Look{.radius = kFiqhCardRadius,
                         .fill = {},
                         .border = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.55); }})
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // A widget can have only one active painter at a time. The inner block ends this one
            // before the base class paints.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(rect());
            // Gradient coordinates are not mirrored by Qt, so the corners are swapped by hand: top
            // right to bottom left in a right-to-left layout, top left to bottom right otherwise.
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            QLinearGradient tint(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
            tint.setColorAt(0, withOpacity(ZorvaEduTheme::goldOn(palette()), kFiqhIntroGold));
            tint.setColorAt(1, withOpacity(ZorvaEduTheme::emeraldOn(palette()), kFiqhIntroPrimary));
            QPainterPath shape;
            shape.addRoundedRect(box, kFiqhCardRadius, kFiqhCardRadius);
            painter.fillPath(shape, tint);
        }
        ZorvaCard::paintEvent(event);
    }
};

// The page is held to the reading width inside the scroll area, so the whole width of the body
// still scrolls. The result has no parent yet; callers give it straight to setBody().
QWidget* fiqhScrolled(QWidget* page)
{
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
}

// Equal stretches above and below keep the ring in the middle at any height.
QWidget* fiqhCentredRing()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("fiqhLoading"));
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(new ZorvaProgressRing, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return box;
}

// Sets a weight that differs from the one of the role. The style is read back from the finished
// text and only its weight is changed, so size and colour stay as content_ui::text() chose them.
ZorvaText* fiqhBold(const QString& text, ZorvaTextRole role, std::optional<QColor> colour, int weight)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    ZorvaTextStyle style = shown->textStyle();
    style.weight = weight;
    shown->setTextStyle(style);
    return shown;
}

// For the religious texts of a topic, the summary and the points, which the reader can select. The
// name becomes the object name by which the widget can be found.
QWidget* fiqhQuoted(const QString& text, const ZorvaTextStyle& style, const char* name)
{
    auto* shown = new QuranQuotedText(QuranQuotedText::Props{.text = text, .style = style, .selectable = true});
    shown->setObjectName(QLatin1String(name));
    return shown;
}

} // namespace

// Looked up on each call, so the title is in the language current at that moment.
QString fiqhGuideTitle(FiqhAudience audience)
{
    const AppLocalizations& t = AppLocalizations::of();
    return audience == FiqhAudience::men ? t.featMensFiqhTitle() : t.featWomensFiqhTitle();
}

// --- guide ---

FiqhScreen::FiqhScreen(FiqhAudience audience, QString title, const ContentRoot* root, FiqhService& service,
                       QWidget* parent)
    : QWidget(parent), m_audience(audience), m_title(std::move(title)), m_root(root), m_service(service)
{
    setObjectName(QStringLiteral("fiqhScreen"));
    // The body slot must exist before rebuild(), which fills it. Without content that first
    // rebuild shows the ring.
    m_body = content_ui::pageWithBar(this, m_title);
    rebuild();
    // Comes last because a QCoro task starts running at once: load() may reach its own rebuild()
    // before the constructor returns.
    fireAndForget(load(), QStringLiteral("[fiqh] load"));
}

void FiqhScreen::changeEvent(QEvent* event)
{
    // The rebuild is queued, not run here, because it replaces child widgets while the change
    // event may still be on its way through them. With this as the context object, Qt drops the
    // queued call if the screen is destroyed first.
    QWidget::changeEvent(event);
    // Tiles follow the language at once; the introduction stays as loaded.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Fetches the guide in the language current at the start. An exception is logged and leaves
// m_content empty, so nothing is rebuilt.
QCoro::Task<> FiqhScreen::load()
{
    // The screen can be closed while the load is suspended. The pointer turns null in that case,
    // and the check after the load keeps m_content and the widgets from being touched.
    QPointer<FiqhScreen> self(this);
    if (!m_root)
        co_return;
    std::optional<FiqhLocalizedContent> content;
    try {
        content = co_await m_service.load(*m_root, m_audience, content_ui::languageCode());
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[fiqh] ") + FiqhService::guideName(m_audience) + QStringLiteral(": ") +
                QString::fromUtf8(error.what()));
    }
    if (!self || !content)
        co_return;
    m_content = std::move(content);
    rebuild();
}

// Topics without sections are left out, and the order of the table is kept. Before the content
// arrives the list is empty. The topics are returned as copies, independent of m_content.
QList<FiqhTopic> FiqhScreen::shownTopics() const
{
    QList<FiqhTopic> ready;
    if (m_content)
        for (const FiqhTopic& topic : *m_content->topics)
            if (topic.isReady())
                ready.append(topic);
    return ready;
}

void FiqhScreen::rebuild()
{
    // Also reached when the language or palette changes during the load: the ring is simply made
    // again.
    if (!m_content) {
        m_body->setBody(fiqhCentredRing());
        return;
    }
    const QString lang = content_ui::languageCode();
    const ZorvaScheme scheme(qApp->palette());
    // A fixed colour, given to the icons as it is now, which is why a palette change needs a
    // rebuild. The card looks take functions of the palette instead.
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);

    auto* intro = new FiqhIntroCard;
    intro->setObjectName(QStringLiteral("fiqhIntro"));
    auto* introLayout = new QVBoxLayout(intro);
    introLayout->setContentsMargins(18, 16, 18, 16);
    // The introduction is one plain string rather than a pair of languages, so there is nothing to
    // resolve here.
    ZorvaText* introText = fiqhBold(m_content->intro, ZorvaTextRole::BodyLarge, std::nullopt, int(QFont::DemiBold));
    introText->setObjectName(QStringLiteral("fiqhIntroText"));
    introLayout->addWidget(introText);
    column->addWidget(intro);

    for (const FiqhTopic& topic : shownTopics()) {
        auto* tile = new ZorvaCard(ZorvaCard::Look{.radius = kFiqhCardRadius,
                                                  .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                                  .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
        tile->setObjectName(QStringLiteral("fiqhTopicTile"));
        tile->setCursor(Qt::PointingHandCursor);
        // The title is drawn by a child label, so the card needs the name itself for a screen
        // reader to announce the tile.
        tile->setAccessibleName(topic.title.resolve(lang));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* badge = new ZorvaCard(ZorvaCard::Look{
            .radius = kFiqhBadge / 2.0, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.12); }});
        badge->setFixedSize(kFiqhBadge, kFiqhBadge);
        auto* badgeLayout = new QVBoxLayout(badge);
        badgeLayout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new ZorvaIconView(topic.icon, 24);
        icon->setColor(primary);
        badgeLayout->addWidget(icon, 0, Qt::AlignCenter);
        row->addWidget(badge, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        ZorvaText* title = fiqhBold(topic.title.resolve(lang), ZorvaTextRole::TitleSmall, std::nullopt, int(QFont::Bold));
        title->setObjectName(QStringLiteral("fiqhTopicTitle"));
        texts->addWidget(title);
        // Without a summary no label is added, so the title is centred alone with no gap beneath
        // it.
        if (!topic.summary.resolve(lang).isEmpty()) {
            ZorvaText* summary = content_ui::text(topic.summary.resolve(lang), ZorvaTextRole::BodySmall, scheme.hint);
            summary->setObjectName(QStringLiteral("fiqhTopicSummary"));
            // Longer summaries are cut with an ellipsis here; the topic page shows them in full.
            summary->setMaxLines(2);
            summary->setOverflow(ZorvaTextOverflow::Ellipsis);
            texts->addWidget(summary);
        }
        row->addLayout(texts, 1);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
        chevron->setColor(scheme.hint);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // Lets every click fall through the icons and labels to the tile, which holds the action.
        // This has to follow row->addLayout(texts, 1): the labels in that layout become children
        // of the tile only there, and findChildren() would miss them earlier.
        for (QWidget* part : tile->findChildren<QWidget*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPointer<FiqhScreen> self(this);
        // The topic is captured by value because the loop runs over a temporary list that is gone
        // before anyone can tap. The screen is held by a guarded pointer, so a late tap after its
        // deletion does nothing.
        tile->setAction([self, topic] {
            if (self)
                self->openTopic(topic);
        });
        column->addWidget(tile);
    }
    // Takes up the spare height, so a few tiles stay at the top instead of spreading out.
    column->addStretch(1);
    m_body->setBody(fiqhScrolled(page));
}

void FiqhScreen::openTopic(const FiqhTopic& topic)
{
    if (!m_content)
        return;
    // All three are parameters by value, so the topic page keeps its own copies whatever later
    // happens to m_content.
    fireAndForget(openFiqhTopic(this, topic, m_content->notice, m_content->sourcesTitle),
                  QStringLiteral("[fiqh] open topic"));
}

// --- topic ---

FiqhTopicScreen::FiqhTopicScreen(FiqhTopic topic, QString notice, QString sourcesTitle, QWidget* parent)
    : QWidget(parent), m_topic(std::move(topic)), m_notice(std::move(notice)), m_sourcesTitle(std::move(sourcesTitle))
{
    setObjectName(QStringLiteral("fiqhTopicScreen"));
    // Both slots are kept, because here the bar carries the topic title and is made again with the
    // body in rebuild().
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;
    rebuild();
}

void FiqhTopicScreen::changeEvent(QEvent* event)
{
    // Queued for the same reason as in the guide: the widgets being replaced may still be handling
    // this event.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Builds the page from the members alone, with no load. Each text is resolved again for the
// current language, so "ar" gives the Arabic side and any other code the other side.
void FiqhTopicScreen::rebuild()
{
    const QString lang = content_ui::languageCode();
    const ZorvaScheme scheme(qApp->palette());
    const QColor primary = ZorvaEduTheme::emeraldOn(qApp->palette());
    const QColor gold = ZorvaEduTheme::goldOn(qApp->palette());
    m_bar->setBody(content_ui::pageBar(this, m_topic.title.resolve(lang)));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);

    ZorvaTextStyle summaryStyle = scheme.text(ZorvaTextRole::BodyLarge);
    summaryStyle.weight = int(QFont::DemiBold);
    if (!m_topic.summary.resolve(lang).isEmpty())
        column->addWidget(fiqhQuoted(m_topic.summary.resolve(lang), summaryStyle, "fiqhSummary"));

    for (const FiqhSection& section : m_topic.sections) {
        // A section the installed content gives nothing of is not drawn as an empty card.
        const bool anyPoint = std::any_of(section.points.begin(), section.points.end(),
                                          [&](const FiqhText& point) { return !point.resolve(lang).isEmpty(); });
        // Either part is enough to keep the card: a title without points gives a heading alone,
        // and a single point is shown even under an empty title. With no title and points {"", ""}
        // the section is skipped.
        if (section.title.resolve(lang).isEmpty() && !anyPoint)
            continue;
        auto* card = new ZorvaCard(ZorvaCard::Look{.radius = kFiqhCardRadius,
                                                  .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                                  .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
        card->setObjectName(QStringLiteral("fiqhSection"));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(16, 12, 16, 14);
        lines->setSpacing(8);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* icon = new ZorvaIconView(section.icon, 22);
        icon->setColor(primary);
        head->addWidget(icon, 0, Qt::AlignVCenter);
        ZorvaText* title = fiqhBold(section.title.resolve(lang), ZorvaTextRole::TitleSmall, primary, int(QFont::Bold));
        title->setObjectName(QStringLiteral("fiqhSectionTitle"));
        head->addWidget(title, 1, Qt::AlignVCenter);
        lines->addLayout(head);
        for (const FiqhText& point : section.points) {
            // A point the installed content does not give is left out rather than shown as an empty bullet.
            if (point.resolve(lang).isEmpty())
                continue;
            // The bullet is joined to the text only after the check for emptiness; with it in
            // front, no point would ever count as empty.
            lines->addWidget(fiqhQuoted(QStringLiteral("•  ") + point.resolve(lang), scheme.text(ZorvaTextRole::BodyMedium),
                                        "fiqhPoint"));
        }
        column->addWidget(card);
    }

    // Drawn for every topic, between the sections and the sources, even if no section was shown.
    auto* notice = new ZorvaCard(ZorvaCard::Look{
        .radius = 12, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.10); }});
    notice->setObjectName(QStringLiteral("fiqhNotice"));
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(14, 10, 14, 10);
    noticeRow->setSpacing(10);
    auto* info = new ZorvaIconView(QStringLiteral("info"), 20);
    info->setColor(gold);
    noticeRow->addWidget(info, 0, Qt::AlignTop);
    // The notice, like the sources heading, is a plain string handed over on opening, so it keeps
    // its language when the page is rebuilt.
    ZorvaText* noticeText = content_ui::text(m_notice, ZorvaTextRole::BodySmall, scheme.hint);
    noticeText->setObjectName(QStringLiteral("fiqhNoticeText"));
    noticeRow->addWidget(noticeText, 1);
    column->addWidget(notice);

    // Collected first, because the heading depends on whether any title is there. With six sources
    // of which two have titles, the heading and two lines appear; with none, neither does.
    QList<QString> sources;
    for (const FiqhSource& source : m_topic.sources)
        if (!source.title.resolve(lang).isEmpty())
            sources.append(source.title.resolve(lang));
    if (!sources.isEmpty()) {
        ZorvaText* heading = fiqhBold(m_sourcesTitle, ZorvaTextRole::TitleSmall, std::nullopt, int(QFont::Bold));
        heading->setObjectName(QStringLiteral("fiqhSourcesTitle"));
        column->addWidget(heading);
        for (const QString& source : sources) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            auto* link = new ZorvaIconView(QStringLiteral("link"), 16);
            link->setColor(scheme.hint);
            row->addWidget(link, 0, Qt::AlignTop);
            ZorvaText* line = content_ui::text(source, ZorvaTextRole::BodySmall, scheme.hint);
            line->setObjectName(QStringLiteral("fiqhSource"));
            row->addWidget(line, 1);
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    m_body->setBody(fiqhScrolled(page));
}

QCoro::Task<> openFiqhGuide(QWidget* context, FiqhAudience audience)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // The content root comes from the widgets around the context. Without one the pointer is null,
    // which FiqhScreen accepts by not starting a load.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new FiqhScreen(audience, fiqhGuideTitle(audience), root);
    co_await navigator->pushAndWait(screen, QString());
}

// Text arguments are taken by value, as a coroutine may outlive the strings of its caller; they
// are moved on into the screen.
QCoro::Task<> openFiqhTopic(QWidget* context, FiqhTopic topic, QString notice, QString sourcesTitle)
{
    // Checked before the screen is created, so an early return leaves no widget without an owner.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new FiqhTopicScreen(std::move(topic), std::move(notice), std::move(sourcesTitle));
    co_await navigator->pushAndWait(screen, QString());
}

} // namespace zorva
