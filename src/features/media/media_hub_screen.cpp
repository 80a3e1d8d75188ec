/*
 * Builds the media hub page: action tiles, a preview of reciters, live channel cards and a footer,
 * where every block but the footer appears only if its opener is set. openMediaHub finds the
 * navigator from the context, creates the screen and pushes it, handing over two change sources
 * that the screen passes on to the reciters preview. A tap starts the matching opener through
 * fireAndForget. A language change rebuilds the whole screen, while a signal from a change source
 * rebuilds the preview alone. The live cards and the preview arrange their own children by the
 * width they are given, and do so again on resize.
 */
#include "features/media/media_hub_screen.h"

#include "content/feeds/dashboard_reciters.h"
#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/media/video_card.h"
#include "theme/app_pictures.h"
#include "widgets/zorva_section_heading.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "features/listening/sleep_timer_button.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"
#include "widgets/handed_down.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "theme/zorva_icons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {


// Takes over the cards by making itself their parent, then places them by hand in resizeEvent,
// without a layout. heightForWidth and resizeEvent must therefore follow the same arithmetic, or
// cards would be cut off or leave a hole below them.
MediaHubLiveCards::MediaHubLiveCards(QList<VideoCard*> cards, QWidget* parent) : QWidget(parent), m_cards(std::move(cards))
{
    setObjectName(QStringLiteral("mediaHubLiveCards"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the enclosing layout would not ask heightForWidth, and the height would
    // not follow the change between a row and a stack.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (VideoCard* card : std::as_const(m_cards))
        card->setParent(this);
}

bool MediaHubLiveCards::sideBySideAt(double width, int cards)
{
    // A row is used only when the video grid would give at least one column per card. The floor of
    // 1 keeps a lone card in the row branch even if the grid reports no column.
    return std::max(videoGridColumns(width), 1) >= cards;
}

int MediaHubLiveCards::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    if (sideBySideAt(width, int(m_cards.size()))) {
        // The gaps between cards are taken off first and the rest is shared, rounded down: n cards
        // have n - 1 gaps. resizeEvent truncates its own share to the same whole number before
        // asking a card for its height, so both agree on the tallest card.
        const int each = (width - kGap * (int(m_cards.size()) - 1)) / int(m_cards.size());
        int tallest = 0;
        for (VideoCard* card : m_cards)
            tallest = std::max(tallest, card->heightForWidth(each));
        return tallest + kBelow;
    }
    // Stacked cards each take the full width and are each followed by kBelow, the last one
    // included. The row branch ends with kBelow as well, so the caller can count on that space in
    // both arrangements.
    int height = 0;
    for (VideoCard* card : m_cards)
        height += card->heightForWidth(width) + kBelow;
    return height;
}

QSize MediaHubLiveCards::sizeHint() const
{
    // A nominal width with the height that belongs to it; the real height comes from
    // heightForWidth once the width is known.
    return {600, heightForWidth(600)};
}

void MediaHubLiveCards::resizeEvent(QResizeEvent*)
{
    const int n = int(m_cards.size());
    if (n == 0)
        return;
    if (sideBySide()) {
        // Kept as a double so that the fraction lost from each card's width does not add up in the
        // positions of later cards.
        const double each = (width() - kGap * double(n - 1)) / n;
        int tallest = 0;
        for (VideoCard* card : std::as_const(m_cards))
            tallest = std::max(tallest, card->heightForWidth(int(each)));
        for (int i = 0; i < n; ++i) {
            // Starts are rounded while widths are cut down. If the gap were 16, two cards in 601
            // pixels would get 292.5 each: the second starts at 309, is 292 wide and ends exactly
            // at 601. The rectangle is computed left to right and visualRect mirrors it for
            // right-to-left languages. All cards get the tallest height so that the row lines up.
            const QRect logical(int(std::lround(i * (each + kGap))), 0, int(each), tallest);
            m_cards[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        }
        return;
    }
    int y = 0;
    for (VideoCard* card : std::as_const(m_cards)) {
        const int h = card->heightForWidth(width());
        card->setGeometry(0, y, width(), h);
        y += h + kBelow;
    }
}

// The column layout has to exist before build runs, because build fetches it with layout() and
// fills it. The layout stays for the life of the screen; only its contents are replaced.
MediaHubScreen::MediaHubScreen(MediaHubOpeners openers, Observable* packsChanged, Observable* catalogueChanged,
                               QWidget* parent)
    : QWidget(parent), m_openers(std::move(openers)), m_packsChanged(packsChanged), m_catalogueChanged(catalogueChanged)
{
    setObjectName(QStringLiteral("mediaHubScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build();
}

void MediaHubScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The rebuild is queued so that it replaces the children after the language event has been
    // delivered, not while it is still being passed through the widget tree. Qt drops the queued
    // call if the screen is destroyed first.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &MediaHubScreen::build, Qt::QueuedConnection);
}

// Replaces everything on the page, so it can run any number of times. The raw pointers m_tiles,
// m_reciters, m_live and m_body are all reset here, since the widgets they named are on their way
// out.
void MediaHubScreen::build()
{
    QLayout* column = layout();
    clearLayout(column, LayoutWidgets::hideThenDeleteLater);
    m_tiles.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    column->addWidget(content_ui::pageBar(this, l10n.mediaHubTitle(), {new SleepTimerButton(std::nullopt, this)}));

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(kInset, kInset, kInset, kInset);
    list->setSpacing(0);
    // Returns a tap handler that owns its copies of the opener and the label, because it is called
    // long after build has returned. addTile below can capture by reference since it is used only
    // during build.
    const auto opener = [this](MediaHubOpeners::Open open, QString what) {
        return [this, open = std::move(open), what = std::move(what)] {
            fireAndForget(open(this), what);
        };
    };
    const auto addTile = [&](const char* name, ZorvaActionTile::Props props, int gapAfter) {
        auto* tile = new ZorvaActionTile(std::move(props));
        tile->setObjectName(QString::fromLatin1(name));
        list->addWidget(tile);
        list->addSpacing(gapAfter);
        m_tiles.append(tile);
    };
    if (m_openers.haramainLessons)
        addTile("mediaHubHaramain",
                {.icon = QStringLiteral("mosque"),
                 .title = l10n.mediaHubHaramainTitle(),
                 .subtitle = l10n.mediaHubHaramainSubtitle(),
                 .onTap = opener(m_openers.haramainLessons, QStringLiteral("[media] haramain lessons")),
                 .semanticLabel = l10n.mediaHubHaramainLabel()},
                kTileGap);
    if (m_openers.lectures)
        addTile("mediaHubLectures",
                {.icon = QStringLiteral("ondemand_video"),
                 .title = l10n.mediaHubLecturesTitle(),
                 .subtitle = l10n.mediaHubLecturesSubtitle(),
                 .onTap = opener(m_openers.lectures, QStringLiteral("[media] lectures")),
                 .semanticLabel = l10n.mediaHubLecturesLabel()},
                kTileGap);
    if (m_openers.readings)
        addTile("mediaHubReadings",
                {.icon = QStringLiteral("record_voice_over"),
                 .title = l10n.mediaHubReadingsTitle(),
                 .subtitle = l10n.mediaHubReadingsSubtitle(),
                 .onTap = opener(m_openers.readings, QStringLiteral("[media] readings")),
                 .semanticLabel = l10n.mediaHubReadingsLabel()},
                kTileGap);
    // The last tile of the group is followed by the section gap instead of the tile gap.
    if (m_openers.myDownloads)
        addTile("mediaHubDownloads",
                {.icon = QStringLiteral("download_for_offline"),
                 .title = l10n.mediaHubDownloadsTitle(),
                 .subtitle = l10n.mediaHubDownloadsSubtitle(),
                 .color = ZorvaEduTheme::goldOn(palette()),
                 .onTap = opener(m_openers.myDownloads, QStringLiteral("[media] my downloads")),
                 .semanticLabel = l10n.mediaHubDownloadsLabel()},
                kSectionGap);
    else if (!m_tiles.isEmpty())
        list->addSpacing(kSectionGap - kTileGap);

    // Stays null when there is no listening opener. No spacing is added after the preview here,
    // because it carries the section gap as its own bottom margin and takes it along when hidden.
    m_reciters = nullptr;
    if (m_openers.listening) {
        m_reciters = new MediaHubRecitersPreview(
            [this](std::optional<int> reciter) {
                // An empty reciter comes from the "view all" button, an index from a tapped
                // portrait.
                fireAndForget(m_openers.listening(this, reciter), QStringLiteral("[media] listening"));
            },
            m_packsChanged.data(), m_catalogueChanged.data());
        list->addWidget(m_reciters);
    }

    m_live = nullptr;
    if (m_openers.liveBroadcast) {
        auto* heading = new ZorvaSectionHeading(l10n.mediaHubLiveHeading());
        heading->setObjectName(QStringLiteral("mediaHubLiveHeading"));
        list->addWidget(heading);
        QList<VideoCard*> cards;
        for (LiveChannel channel : kLiveChannels) {
            VideoCard::Props props;
            const QImage picture = AppPictures::picture(channel == LiveChannel::makkah
                                                            ? QStringLiteral("assets/images/live/makkah.jpg")
                                                            : QStringLiteral("assets/images/live/madinah.jpg"));
            // A picture that could not be loaded leaves the thumbnail unset, and the card is still
            // added.
            if (!picture.isNull())
                props.thumbnail = picture;
            props.title = liveChannelTitle(channel);
            props.subtitle = liveChannelSubtitle(channel);
            props.badges = {VideoBadge{l10n.liveBadge(), video_card::kLiveRed}};
            props.semanticLabel = l10n.liveLabelPrefix() + props.title;
            props.onOpen = [this, channel] {
                fireAndForget(m_openers.liveBroadcast(this, channel), QStringLiteral("[media] live"));
            };
            auto* card = new VideoCard(std::move(props));
            card->setObjectName(QStringLiteral("mediaHubLiveCard"));
            cards.append(card);
        }
        m_live = new MediaHubLiveCards(cards);
        list->addWidget(m_live);
        // The cards already end with kBelow, so only the remainder is added and the total comes to
        // kSectionGap.
        list->addSpacing(kSectionGap - MediaHubLiveCards::kBelow);
    }
    if (m_openers.radio)
        addTile("mediaHubRadio",
                {.icon = QStringLiteral("radio"),
                 .title = l10n.mediaHubRadioTitle(),
                 .subtitle = l10n.mediaHubRadioSubtitle(),
                 .onTap = opener(m_openers.radio, QStringLiteral("[media] radio")),
                 .semanticLabel = l10n.mediaHubRadioLabel()},
                kSectionGap);

    QWidget* footer = mediaFooterNote(l10n.mediaHubFooter(), palette());
    footer->setObjectName(QStringLiteral("mediaHubFooter"));
    list->addWidget(footer);
    // Takes up spare height, which keeps the content at the top when the page is taller than it.
    list->addStretch(1);
    m_body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body));
    column->addWidget(m_body);
}

// --- reciters preview

namespace {

// A reciter of the preview: the portrait above the name on a rounded surface.
class HubReciterTile : public QAbstractButton {
public:
    // The whole tile is one button. The portrait and label let mouse events through, so a press on
    // either reaches the button; the layout gives the tile its height.
    HubReciterTile(const mushafcore::ReaderInfo& reader, QWidget* parent) : QAbstractButton(parent)
    {
        const QString name = mushafcore::ReciterNames::display(reader.name, content_ui::languageCode());
        setObjectName(QStringLiteral("mediaHubReciter:%1").arg(reader.index));
        // The grid gives every column the same width, whatever the names ask for.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setText(name);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(8);
        auto* avatar = new mushafcore::ReciterAvatar(reader.name, scheme.primary, MediaHubRecitersPreview::kAvatar, this);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(avatar, 0, Qt::AlignHCenter);
        ZorvaText* label = content_ui::text(name, ZorvaTextRole::TitleSmall, std::nullopt, this);
        label->setAlignment(Qt::AlignHCenter);
        label->setMaxLines(2);
        label->setOverflow(ZorvaTextOverflow::Ellipsis);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }

protected:
    // Draws only the rounded background and the hover tint; the child widgets paint themselves on
    // top.
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(path, scheme.surface);
        if (underMouse())
            painter.fillPath(path, scheme.hoverOverlay);
    }
};

// "View all" with a chevron after it that points the way the reading goes.
class HubViewAllButton : public QAbstractButton {
public:
    static constexpr int kChevron = 18;

    HubViewAllButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("mediaHubRecitersViewAll"));
        setCursor(Qt::PointingHandCursor);
        setText(label);
        setAccessibleName(label);
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        setFont(bold);
    }
    QSize sizeHint() const override
    {
        // The width is 8 of padding, the text, 4 of space, the chevron and 8 of padding, matching
        // the offsets in paintEvent. A text 60 wide gives 60 + 4 + 18 + 16 = 98. The height never
        // goes below 36.
        return QSize(fontMetrics().horizontalAdvance(text()) + 4 + kChevron + 16, std::max(36, fontMetrics().height() + 12));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            painter.fillRect(rect(), scheme.hoverOverlay);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // Positions are given left to right and mirrored when needed. In a button 98 wide with a
        // text of 60, the label covers 8 to 68 and the chevron 72 to 90; right to left they become
        // 30 to 90 and 8 to 26.
        const QRect label = QStyle::visualRect(layoutDirection(), rect(), QRect(8, 0, textWidth, height()));
        painter.setPen(scheme.primary);
        painter.drawText(label, Qt::AlignCenter, text());
        const QRect chevron = QStyle::visualRect(
            layoutDirection(), rect(), QRect(8 + textWidth + 4, (height() - kChevron) / 2, kChevron, kChevron));
        painter.save();
        // The icon points right, so for right-to-left reading the x axis is flipped around the
        // chevron. The save and restore keep the flip from affecting other drawing.
        if (layoutDirection() == Qt::RightToLeft) {
            painter.translate(chevron.center().x() * 2 + 1, 0);
            painter.scale(-1, 1);
        }
        ZorvaIcons::paint(painter, QRectF(chevron), QStringLiteral("chevron_right"), scheme.primary);
        painter.restore();
    }
};

} // namespace

MediaHubRecitersPreview::MediaHubRecitersPreview(Open open, Observable* packsChanged, Observable* catalogueChanged,
                                                 QWidget* parent)
    : QWidget(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("mediaHubReciters"));
    auto* column = new QVBoxLayout(this);
    // The gap after the section is its own, so it goes with it when it is empty.
    column->setContentsMargins(0, 0, 0, MediaHubScreen::kSectionGap);
    column->setSpacing(8);
    // Either source may be null; the preview then does not follow that kind of change. Both lead
    // to the same full rebuild.
    if (packsChanged)
        connect(packsChanged, &Observable::changed, this, &MediaHubRecitersPreview::rebuild);
    // A refreshed catalogue adds, hides and renames reciters.
    if (catalogueChanged)
        connect(catalogueChanged, &Observable::changed, this, &MediaHubRecitersPreview::rebuild);
    rebuild();
}

int MediaHubRecitersPreview::columnsFor(int width)
{
    // Adding one gap to the width makes every column cost a whole step, as n columns have only n -
    // 1 gaps between them. The result is at least 1, so placeTiles can divide by it even before
    // the widget has a real width.
    return std::max(1, (width + kGap) / kColumnStep);
}

void MediaHubRecitersPreview::rebuild()
{
    QLayout* column = layout();
    clearLayout(column, LayoutWidgets::hideThenDeleteLater);
    m_tiles.clear();
    m_viewAll = nullptr;
    m_grid = nullptr;
    // Zero is a count columnsFor never returns, so the next placeTiles cannot take its early exit
    // and the new tiles do get placed.
    m_columns = 0;

    QList<mushafcore::ReaderInfo> shown;
    const mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    for (const mushafcore::ReaderInfo& reader : mushafcore::ReadersConstants::listedSurahReaders()) {
        // Tested before appending, so the list stops at kMostShown. Readers skipped by the packs
        // do not count towards the limit, and the catalogue's order is kept.
        if (shown.size() == kMostShown)
            break;
        if (packs.isListed(mushafcore::ReciterKind::surah, reader))
            shown.append(reader);
    }
    // Nothing to list: the section takes no space.
    setVisible(!shown.isEmpty());
    // m_grid stays null on this path, which makes placeTiles do nothing on later resizes.
    if (shown.isEmpty())
        return;

    const AppLocalizations& l10n = AppLocalizations::of();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new ZorvaSectionHeading(l10n.mediaHubRecitersHeading()), 1);
    auto* viewAll = new HubViewAllButton(l10n.mediaHubRecitersViewAll(), header);
    connect(viewAll, &QAbstractButton::clicked, this, [this] { m_open(std::nullopt); });
    row->addWidget(viewAll, 0, Qt::AlignVCenter);
    m_viewAll = viewAll;
    column->addWidget(header);

    m_grid = new QWidget;
    auto* grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGap);
    for (const mushafcore::ReaderInfo& reader : shown) {
        auto* tile = new HubReciterTile(reader, m_grid);
        // The index is copied into the handler, since the list of shown readers ends with this
        // function.
        const int index = int(reader.index);
        connect(tile, &QAbstractButton::clicked, this, [this, index] { m_open(index); });
        m_tiles.append(tile);
    }
    column->addWidget(m_grid);
    placeTiles();
}

// Runs after a rebuild and on every resize, but touches the grid only when the number of columns
// changes. Between such changes the grid layout itself stretches the tiles.
void MediaHubRecitersPreview::placeTiles()
{
    if (!m_grid)
        return;
    const int columns = columnsFor(width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    auto* grid = static_cast<QGridLayout*>(m_grid->layout());
    // Takes the tiles out of the layout without deleting them; they remain children of m_grid and
    // are added again below.
    for (QAbstractButton* tile : m_tiles)
        grid->removeWidget(tile);
    // A QGridLayout does not drop columns once used. Going from 4 to 2 columns without this reset,
    // the two empty columns would keep their stretch and take width from the tiles.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 0);
    // Fills row by row: with 3 columns, tile 5 lands in row 1, column 2.
    for (int i = 0; i < m_tiles.size(); ++i)
        grid->addWidget(m_tiles[i], i / columns, i % columns);
    // Equal columns: every tile is (W - (n - 1) x 16) / n wide.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
}

void MediaHubRecitersPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTiles();
}

// The openers are taken by value and moved into the screen, so nothing depends on the caller's
// copy. The context is used only before the await, so the rest of the coroutine does not need it
// alive.
QCoro::Task<> openMediaHub(QWidget* context, MediaHubOpeners openers)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Checked before the screen is created, so no screen is left without an owner when there is no
    // navigator.
    if (!navigator)
        co_return;
    const std::optional<ContentRoot*> root = handedDown<ContentRoot*>(context);
    // Both the optional and the pointer inside it can be empty. The screen then opens with no pack
    // source and the preview follows the catalogue alone.
    Observable* packs = root && *root ? &(*root)->registry() : nullptr;
    auto* screen = new MediaHubScreen(std::move(openers), packs, &DashboardReciters::instance());
    co_await navigator->pushAndWait(screen, QStringLiteral("media"));
}

} // namespace zorva
