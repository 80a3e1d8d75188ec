/*
 * Turns the items held by the feed controller into a page with a shelf switch and one box of
 * cards. The feed view asks buildContent for the page, buildContent sets up the switch and an
 * empty box, and fillShelf writes the labels and fills the box. A click on a segment goes through
 * choose, which records the shelf and refills the box without rebuilding the page. Cards are made
 * from the items that have not expired at the moment of the fill, and a click on one leaves
 * through open. The order of shelves in one table ties segment positions to kinds, so the icons,
 * labels, selection and clicks have to agree with it.
 */
#include "features/manabir/manabir_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/feeds/feed_client.h"
#include "content/feeds/feed_thumbnail_image.h"
#include "features/content_status/content_ui.h"
#include "features/manabir/manabir_widgets.h"
#include "features/media/feed_state_view.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// A kind's position here is its segment index: live is at 1, so a click on segment 1 chooses live.
// buildContent creates the switch with three labels, so a further shelf needs a further label
// there too.
constexpr ManabirKind kManabirShelfOrder[] = {ManabirKind::course, ManabirKind::live, ManabirKind::notice};

// Any language other than English counts as Arabic, which also decides the digits and separators.
bool manabirArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString manabirShelfLabel(ManabirKind kind)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (kind) {
    case ManabirKind::course: return l10n.manabirShelfCourses();
    case ManabirKind::live: return l10n.manabirShelfLive();
    case ManabirKind::notice: return l10n.manabirShelfNotices();
    }
    // Reached only by a value outside the three enumerators. With no default case above, a
    // compiler that checks enum switches can point here when a kind is added.
    return {};
}

QString manabirShelfEmpty(ManabirKind kind)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (kind) {
    case ManabirKind::course: return l10n.manabirEmptyCourses();
    case ManabirKind::live: return l10n.manabirEmptyLive();
    case ManabirKind::notice: return l10n.manabirEmptyNotices();
    }
    return {};
}

// The same icon names serve the segments and the large icon of an empty shelf.
QString manabirShelfIcon(ManabirKind kind)
{
    switch (kind) {
    case ManabirKind::course: return QStringLiteral("school");
    case ManabirKind::live: return QStringLiteral("sensors");
    case ManabirKind::notice: return QStringLiteral("campaign");
    }
    return {};
}

// A plain card on the surface colour, for the announcements.
class ManabirNoticeFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        painter.setPen(QPen(scheme.divider, 1));
        painter.setBrush(scheme.surface);
        // A one pixel pen is centred on its path, so the half pixel inset keeps the whole stroke
        // inside the widget. On a card 100 wide the path runs from 0.5 to 99.5 and the border
        // covers the first and last pixel columns.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), video_card::kRadius, video_card::kRadius);
    }
};

// The announcement's loudspeaker, in a round badge tinted with the primary colour.
class ManabirNoticeBadge : public QWidget {
public:
    // The colour is copied at construction, whereas the notice frame reads its palette at each
    // paint. A later palette change reaches the badge when its card is built again.
    explicit ManabirNoticeBadge(const QColor& colour) : m_colour(colour)
    {
        setObjectName(QStringLiteral("manabirNoticeBadge"));
        // The fixed square is what makes the ellipse in paintEvent a circle. With an icon of 22 in
        // a side of 40, 9 pixels remain on each side.
        setFixedSize(kSide, kSide);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tintedIcon(QStringLiteral("campaign"), colour, kIcon), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_colour, kFill));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    static constexpr int kSide = 40;
    static constexpr int kIcon = 22;
    static constexpr double kFill = 0.12;
    QColor m_colour;
};

} // namespace

// Both times become local before their dates are compared, because today and tomorrow belong to
// the reader's calendar. At UTC+3, 21:30 UTC on 28 March is already 00:30 on the 29th.
QString manabirWhenText(const QDateTime& time, const QDateTime& now, bool arabic)
{
    const QDateTime local = time.toLocalTime();
    const QDateTime today = now.toLocalTime();
    const QLocale locale(arabic ? QLocale::Arabic : QLocale::English);
    // The AM/PM marker in the pattern is what makes the hour run to 12, so 18:30 gives "6:30 PM".
    const QString clock = arabicDigits(locale.toString(local.time(), arabic ? QStringLiteral("h:mm ap") : QStringLiteral("h:mm AP")), arabic);
    // Counts calendar dates, not spans of 24 hours: at 23:00, nine o'clock the next morning is 1
    // day away. Past days are negative and take the dated form below.
    const qint64 days = today.date().daysTo(local.date());
    // The wording follows the `arabic` argument rather than the app's current language, so one
    // call cannot mix the two.
    const AppLocalizations& l10n = AppLocalizations::forLanguage(!arabic);
    if (days == 0)
        return fillIn(l10n.manabirToday(), {{u"time", clock}});
    if (days == 1)
        return fillIn(l10n.manabirTomorrow(), {{u"time", clock}});
    // The year appears only when it differs from the current one: seen from March 2026, "Fri, Mar
    // 20" but "Mon, Jan 4, 2027".
    const QString pattern = local.date().year() == today.date().year() ? QStringLiteral("ddd, MMM d") : QStringLiteral("ddd, MMM d, yyyy");
    return arabicDigits(locale.toString(local.date(), pattern), arabic) + detailJoiner(arabic) + clock;
}

// The clock is kept by reference and the thumbnail client as a plain pointer, so both must outlive
// the screen. The cast gives null for any client that is not an HttpFeedClient, and the card
// builders test for that.
ManabirScreen::ManabirScreen(FeedClient& client, Clock& clock, QWidget* parent)
    : QWidget(parent), m_feed(std::make_unique<FeedController<ManabirItem>>(FeedName::manabir, client)), m_clock(clock),
      m_thumbnails(dynamic_cast<HttpFeedClient*>(&client))
{
    setObjectName(QStringLiteral("manabirScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.manabirTitle()));
    m_view = new FeedStateView(*m_feed, l10n.manabirCheckBack(), [this](KeptCopyNotice* notice) { return buildContent(notice); });
    column->addWidget(m_view, 1);
    // Started last, once the view and its builder are in place. The constructor does not wait for
    // it, so the screen can exist before it has any items.
    fireAndForget(m_feed->load(), QStringLiteral("[manabir] load"));
}

// Runs while the controller and the view built on it both still exist. The controller is destroyed
// next, with the members, and the child widgets go last, in the QWidget destructor.
ManabirScreen::~ManabirScreen()
{
    m_feed->dispose();
}

// Worked out afresh at each call, so without a choice the answer can change as items expire.
ManabirKind ManabirScreen::shownShelf() const
{
    return manabirShownShelf(m_feed->items(), m_chosen, m_clock.now());
}

// A record of the last fillShelf, not a new look at the feed: an item that has expired since then
// stays listed until the next fill.
QStringList ManabirScreen::cardIds() const
{
    return m_cardIds;
}

// Each call makes new widgets and points m_segments and m_shelfBox at them. The choice is kept on
// the screen instead, so it carries over when the content is built again. `notice` may be null.
QWidget* ManabirScreen::buildContent(KeptCopyNotice* notice)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(manabir_ui::kInset, manabir_ui::kInset, manabir_ui::kInset, 0);
    column->setSpacing(manabir_ui::kInset);
    if (notice)
        column->addWidget(notice);
    auto* intro = new ZorvaText(l10n.manabirIntro(), tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
    column->addWidget(intro);
    // The labels start empty because they hold counts, which fillShelf writes. Only their number
    // matters here.
    m_segments = new ZorvaSegmented(QStringList{QString(), QString(), QString()}, 0);
    m_segments->setObjectName(QStringLiteral("manabirShelves"));
    m_segments->setCheckMark(false);
    QStringList icons;
    for (const ManabirKind kind : kManabirShelfOrder)
        icons << manabirShelfIcon(kind);
    m_segments->setIcons(icons);
    connect(m_segments, &ZorvaSegmented::chosen, this, [this](int index) { choose(kManabirShelfOrder[index]); });
    column->addWidget(m_segments, 0, Qt::AlignHCenter);
    m_shelfBox = new QWidget;
    auto* shelfColumn = new QVBoxLayout(m_shelfBox);
    shelfColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_shelfBox);
    column->addWidget(mediaFooterNote(l10n.manabirFooter(), palette(), QStringLiteral("info")));
    column->addSpacing(manabir_ui::kInset);
    // Takes up the spare height, so a short shelf stays at the top of the page.
    column->addStretch(1);
    // Has to follow the creation of both the switch and the box: fillShelf returns at once if
    // either is missing, and the page would stay blank until a shelf was chosen.
    fillShelf();
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, body));
}

// The choice is stored first because fillShelf reads it back through shownShelf. Nothing on this
// screen clears it, so a chosen shelf stays shown even when it is empty.
void ManabirScreen::choose(ManabirKind kind)
{
    m_chosen = kind;
    fillShelf();
}

void ManabirScreen::fillShelf()
{
    // Both are QPointers: null before the first buildContent, and null again once the widgets they
    // watch are deleted.
    if (!m_shelfBox || !m_segments)
        return;
    // One reading serves the counts and the cards, so an item that expires during the fill cannot
    // be counted in a label and then be absent from its shelf.
    const QDateTime now = m_clock.now();
    const bool arabic = manabirArabic();
    QStringList labels;
    for (const ManabirKind kind : kManabirShelfOrder) {
        const size_t count = manabirShelf(m_feed->items(), kind, now).size();
        QString label = manabirShelfLabel(kind);
        // An empty shelf keeps its bare name, "Courses" rather than "Courses (0)", while two live
        // lessons give "Live (2)".
        if (count > 0)
            label += QStringLiteral(" (") + arabicDigits(qint64(count), arabic) + u')';
        labels << label;
    }
    const ManabirKind shown = shownShelf();
    m_segments->setLabels(labels);
    // Turns the kind back into its segment index, 1 for live. A kind absent from the table would
    // give 3, one past the last segment.
    m_segments->setSelected(int(std::find(std::begin(kManabirShelfOrder), std::end(kManabirShelfOrder), shown) -
                                std::begin(kManabirShelfOrder)));

    // The cast relies on buildContent giving the box a QVBoxLayout, so the two must change
    // together.
    auto* layout = static_cast<QVBoxLayout*>(m_shelfBox->layout());
    // The old cards are hidden at once but deleted later, so a search of the children can still
    // find them for a while.
    clearLayout(layout, LayoutWidgets::hideThenDeleteLater);
    // Cleared before the early return below, so an empty shelf reports no ids.
    m_cardIds.clear();
    const std::vector<ManabirItem> shelf = manabirShelf(m_feed->items(), shown, now);
    const ZorvaScheme scheme(palette());
    // Happens when the chosen shelf has no items, or when no shelf has any and courses is the
    // fallback.
    if (shelf.empty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("manabirEmptyShelf"));
        auto* emptyColumn = new QVBoxLayout(empty);
        emptyColumn->setSpacing(8);
        emptyColumn->addWidget(tintedIcon(manabirShelfIcon(shown), scheme.hint, manabir_ui::kEmptyIcon), 0, Qt::AlignHCenter);
        auto* title = new ZorvaText(manabirShelfEmpty(shown), tintedTextStyle(scheme, ZorvaTextRole::TitleMedium));
        title->setAlignment(Qt::AlignHCenter);
        emptyColumn->addWidget(title);
        auto* more = new ZorvaText(AppLocalizations::of().manabirCheckBack(), tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
        more->setAlignment(Qt::AlignHCenter);
        emptyColumn->addWidget(more);
        layout->addWidget(empty);
        return;
    }
    QList<QWidget*> cards;
    for (const ManabirItem& item : shelf) {
        // Card and id are added together, which keeps m_cardIds in the order of the cards.
        cards << (shown == ManabirKind::notice ? noticeCard(item, now) : videoCard(item, now));
        m_cardIds << item.id;
    }
    // A single body is enough to switch the whole shelf to packing, since its folding text makes
    // that card taller than its neighbours.
    const bool anyBody = std::any_of(shelf.begin(), shelf.end(), [](const ManabirItem& item) { return item.body.has_value(); });
    // Cards of different heights pack under one another; uniform ones sit in rows.
    if (shown == ManabirKind::notice)
        layout->addWidget(new ManabirMasonry(cards, manabir_ui::kNoticeWidth));
    else if (anyBody)
        layout->addWidget(new ManabirMasonry(cards, manabir_ui::kVideoWidth));
    else
        layout->addWidget(new VideoGrid(cards, manabir_ui::kVideoWidth));
}

// Serves courses and live lessons alike. The badge depends on the start time first and on the kind
// second.
QWidget* ManabirScreen::videoCard(const ManabirItem& item, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = manabirArabic();
    VideoCard::Props props;
    props.title = item.title;
    QStringList parts;
    if (item.presenter)
        parts << *item.presenter;
    // YouTube gives no host label, so such a lesson shows its presenter alone, or no subtitle if
    // it has none.
    if (const std::optional<QString> host = manabirHostLabel(item.url))
        parts << *host;
    if (!parts.isEmpty())
        props.subtitle = joinDetails(parts, !AppLocalizations::of().isEnglish());
    // Strictly later than now: a live lesson changes to the live badge at the very second it
    // starts, and one without a start time has it from the outset. A course that has started gets
    // no badge.
    const bool upcoming = item.startsAt && *item.startsAt > now;
    if (upcoming)
        props.badges = {VideoBadge{fillIn(l10n.manabirStarts(), {{u"when", manabirWhenText(*item.startsAt, now, arabic)}}),
                                   video_card::kDarkBadge}};
    else if (item.kind == ManabirKind::live)
        props.badges = {VideoBadge{l10n.manabirLiveBadge(), video_card::kLiveRed}};
    props.tooltip = l10n.manabirOpensElsewhere();
    // Puts the badge before the title and the details after it, as in "LIVE, Title, Presenter".
    QStringList label;
    for (const VideoBadge& badge : props.badges)
        label << badge.text;
    label << item.title << parts;
    props.semanticLabel = label.join(arabic ? QStringLiteral("، ") : QStringLiteral(", "));
    if (item.body && item.kind == ManabirKind::live)
        props.footer = new ManabirFoldingText(*item.body);
    // Copied because the click comes long after `item` is gone: it refers to an element of
    // fillShelf's local vector.
    const QUrl url = item.url;
    props.onOpen = [this, url] { open(url); };
    auto* card = new VideoCard(std::move(props));
    card->setObjectName(QStringLiteral("manabirVideoCard"));
    if (item.picture && m_thumbnails)
        card->showThumbnailFrom(FeedThumbnailImage(*item.picture, *m_thumbnails));
    return card;
}

QWidget* ManabirScreen::noticeCard(const ManabirItem& item, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* card = new ManabirNoticeFrame;
    card->setObjectName(QStringLiteral("manabirNoticeCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(manabir_ui::kInset, manabir_ui::kInset, manabir_ui::kInset, manabir_ui::kInset);
    column->setSpacing(8);
    // Unlike a video card, a notice keeps its picture frame even without an HTTP client; the frame
    // is then given an empty source.
    if (item.picture) {
        std::optional<FeedThumbnailImage> source;
        if (m_thumbnails)
            source.emplace(*item.picture, *m_thumbnails);
        column->addWidget(new ManabirNoticePicture(source, item.pictureAspect));
    }
    auto* header = new QHBoxLayout;
    header->addWidget(new ManabirNoticeBadge(scheme.primary), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    auto* title = new ZorvaText(item.title, tintedTextStyle(scheme, ZorvaTextRole::TitleMedium));
    names->addWidget(title);
    if (item.presenter)
        names->addWidget(new ZorvaText(*item.presenter, tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)));
    header->addLayout(names, 1);
    column->addLayout(header);
    if (item.startsAt) {
        ZorvaTextStyle startsStyle = tintedTextStyle(scheme, ZorvaTextRole::LabelLarge, scheme.primary);
        startsStyle.weight = QFont::Bold;
        auto* starts = new ZorvaText(fillIn(l10n.manabirStarts(), {{u"when", manabirWhenText(*item.startsAt, now, manabirArabic())}}),
                                     startsStyle);
        starts->setObjectName(QStringLiteral("manabirNoticeStarts"));
        auto* startsRow = new QHBoxLayout;
        startsRow->setSpacing(6);
        ZorvaIconView* event = tintedIcon(QStringLiteral("event"), scheme.primary, 18);
        event->setObjectName(QStringLiteral("manabirNoticeStartsIcon"));
        startsRow->addWidget(event, 0, Qt::AlignVCenter);
        startsRow->addWidget(starts, 1, Qt::AlignVCenter);
        column->addLayout(startsRow);
    }
    if (item.body)
        column->addWidget(new ManabirFoldingText(*item.body));
    // Details is the default, and the two other link kinds replace both the label and the icon.
    QString label = l10n.manabirDetails();
    QString icon = QStringLiteral("info");
    if (item.linkKind == ManabirLinkKind::register_) {
        label = l10n.manabirRegister();
        icon = QStringLiteral("how_to_reg");
    } else if (item.linkKind == ManabirLinkKind::host) {
        label = l10n.manabirVisitSite();
        icon = QStringLiteral("public");
    }
    auto* actions = new QHBoxLayout;
    auto* action = new ZorvaButton(ZorvaButton::Kind::Tonal, label, icon);
    action->setObjectName(QStringLiteral("manabirNoticeAction"));
    action->setToolTip(l10n.manabirOpensElsewhere());
    const QUrl url = item.url;
    connect(action, &QAbstractButton::clicked, this, [this, url] { open(url); });
    actions->addWidget(action);
    actions->addStretch(1);
    // An address reads left to right in either language.
    QString hostName = url.host();
    if (hostName.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        hostName = hostName.mid(4);
    // U+2066 and U+2069 open and close a left-to-right isolate, so the dots and words of the host
    // keep their order inside an Arabic layout. They are part of the widget's text, and
    // comparisons must include them.
    auto* host = new ZorvaText(QChar(0x2066) + hostName + QChar(0x2069), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    host->setObjectName(QStringLiteral("manabirNoticeHost"));
    actions->addWidget(tintedIcon(QStringLiteral("open_in_new"), scheme.hint, 16));
    actions->addWidget(host, 0, Qt::AlignVCenter);
    column->addLayout(actions);
    return card;
}

// The one way out for video cards and notices. A click handler cannot await, so the task is left
// to run by itself, with the failure texts handed over in advance.
void ManabirScreen::open(const QUrl& url)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    fireAndForget(BrowserLink::open(this, url.toString(), l10n.mediaBrowserFailed(), l10n.manabirOpenFailedTitle()),
                  QStringLiteral("[manabir] open"));
}

// Does nothing when no navigator is found around `context`; the screen is created only after that
// check, so none is left without an owner. Otherwise the task finishes when pushAndWait does.
QCoro::Task<> openManabir(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new ManabirScreen(FeedClient::instance(), Clock::system());
    co_await navigator->pushAndWait(screen, QStringLiteral("manabir"));
}

} // namespace zorva
