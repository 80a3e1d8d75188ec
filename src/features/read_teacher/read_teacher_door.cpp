/*
 * Builds the entry screen for reading to a teacher: an account bar that stays in place above a
 * slot whose body follows a loading, failed or ready state. retry() resets the state, shows the
 * loading body and starts load(), which asks the service for its config and has showBody() draw
 * either a message with a retry or the full page. The page is built from that config: notice,
 * hero, one card per track, the teacher tile and, if there is one, the donation card. Taps leave
 * through callbacks given to the constructor, and closures check a QPointer to the door first,
 * because a tap or an answer may come after it has gone. The cards paint their own shapes and
 * leave text to child widgets, so painted positions and layout margins have to agree.
 */
#include "features/read_teacher/read_teacher_door.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "features/read_teacher/widgets/donation_progress_bar.h"
#include "features/account/zorva_account_bar.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/browser_link.h"
#include "widgets/tinted_picture.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <utility>

namespace zorva {

namespace {

const QString kDoorPicture = QStringLiteral("assets/icons/features/read_teacher.png");
// Material icons have no phone-in-talk; the handset stands in for it.
const QString kDoorPictureFallback = QStringLiteral("call");
constexpr double kDoorGoldFill = 0.10;
constexpr double kDoorGoldRing = 0.45;
// The ring is inset by half of this, 0.7, where it is drawn.
constexpr double kDoorGoldRingWidth = 1.4;
constexpr int kDoorHeroIcon = 40;
constexpr int kDoorGap = 16;

// The two tones of a track's tile, dark first.
std::pair<QColor, QColor> doorTrackTones(ReadTrack track)
{
    // Any track other than mutoon gets the gold pair below.
    if (track == ReadTrack::mutoon)
        return {QColor(0x3B, 0x2F, 0x6B), QColor(0x7A, 0x6B, 0xC0)};
    return {QColor(0x8A, 0x64, 0x17), QColor(0xC9, 0xA2, 0x4B)};
}

// The same two golds as the quran pair above, here as constants of their own; a change to one
// place does not reach the other.
const QColor kDoorDonateGold(0xC9, 0xA2, 0x4B);
const QColor kDoorDonateDeep(0x8A, 0x64, 0x17);

// The highest container surface: the surface lifted a step toward the ink.
QColor doorRaisedSurface(const ZorvaScheme& scheme)
{
    // Callers thin the result further, to 0.5 on a closed track card and 0.55 on the donation
    // card, so what shows through counts as well.
    return ZorvaEduTheme::mix(scheme.surface, scheme.ink, 0.08);
}

// Painter coordinates are not mirrored by Qt, so a rectangle measured from the start side is
// flipped here by hand. In a widget 400 wide, a box 50 wide at x 16 moves to 400 - 16 - 50 = 334
// for right to left, which leaves the same 16 on the other side.
QRect doorStartRect(const QWidget& widget, const QRect& logical)
{
    if (widget.layoutDirection() == Qt::RightToLeft)
        return QRect(widget.width() - logical.x() - logical.width(), logical.y(), logical.width(), logical.height());
    return logical;
}

} // namespace

// --- hero ---

ReadHero::ReadHero(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("readHero"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);
    // Holds the place and centres the picture but draws nothing. The circle comes from
    // paintEvent(), which puts it 8 from the top and in the middle of the width, so the column's
    // top margin of 8 and the centred alignment must stay in step with it.
    auto* disc = new QWidget(this);
    disc->setFixedSize(kDiameter, kDiameter);
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    const QImage picture = AppPictures::picture(kDoorPicture);
    m_picture = !picture.isNull();
    if (m_picture) {
        auto* shown = new QLabel(disc);
        // Leaves 12 free on each side between the picture and the edge of the disc.
        const int side = kDiameter - 24;
        const qreal ratio = devicePixelRatioF();
        // Tinted at device pixels and then marked with the ratio: at a ratio of 2 the image has
        // twice `side` in pixels but is laid out at `side`, which keeps it sharp and at its size.
        QImage tinted = tintedPicture(picture, gold, QSize(side, side) * ratio);
        tinted.setDevicePixelRatio(ratio);
        shown->setPixmap(QPixmap::fromImage(tinted));
        shown->setObjectName(QStringLiteral("readHeroPicture"));
        discLayout->addWidget(shown, 0, Qt::AlignCenter);
    } else {
        // Taken when the picture could not be loaded, so the disc is not left empty.
        auto* icon = tintedIcon(kDoorPictureFallback, gold, kDoorHeroIcon);
        icon->setObjectName(QStringLiteral("readHeroIcon"));
        discLayout->addWidget(icon, 0, Qt::AlignCenter);
    }
    column->addWidget(disc, 0, Qt::AlignHCenter);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* title = new ZorvaText(l10n.readEntryTitle(), tintedTextStyle(scheme, ZorvaTextRole::HeadlineSmall, std::nullopt, true), this);
    title->setObjectName(QStringLiteral("readHeroTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* subtitle = new ZorvaText(l10n.readHeroSubtitle(), tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint), this);
    subtitle->setObjectName(QStringLiteral("readHeroSubtitle"));
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);
}

void ReadHero::paintEvent(QPaintEvent*)
{
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(width() / 2.0 - kDiameter / 2.0, 8, kDiameter, kDiameter);
    painter.setBrush(withOpacity(gold, kDoorGoldFill));
    painter.setPen(QPen(withOpacity(gold, kDoorGoldRing), kDoorGoldRingWidth));
    // A stroke is centred on its path, so the circle is drawn in by half the pen to keep the ring
    // inside the diameter and within the disc's room.
    painter.drawEllipse(disc.adjusted(kDoorGoldRingWidth / 2, kDoorGoldRingWidth / 2, -kDoorGoldRingWidth / 2,
                                      -kDoorGoldRingWidth / 2));
}

// --- maintenance badge ---

ReadMaintenanceBadge::ReadMaintenanceBadge(const QString& label, QWidget* parent) : QWidget(parent), m_label(label)
{
    setObjectName(QStringLiteral("readMaintenanceBadge"));
    // Lets clicks fall through to the card the badge sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 10, 2);
    row->setSpacing(4);
    // The icon and the label take the surface colour because the pill behind them is filled with
    // the hint colour.
    row->addWidget(tintedIcon(QStringLiteral("lock"), scheme.surface, 12));
    auto* text = new ZorvaText(label, tintedTextStyle(scheme, ZorvaTextRole::LabelSmall, scheme.surface, true), this);
    text->setObjectName(QStringLiteral("readMaintenanceLabel"));
    row->addWidget(text);
    // The size hint is the upper limit for the width, so the pill stays as wide as its text and
    // does not stretch across the card.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ReadMaintenanceBadge::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.hint);
    // A radius of half the height rounds the ends fully: a badge 20 high gets a radius of 10.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// --- track card ---

ReadTrackCard::ReadTrackCard(ReadTrack track, bool open, std::function<void()> tap, QWidget* parent)
    : QWidget(parent), m_track(track), m_open(open), m_tap(std::move(tap)), m_title(new ZorvaText(QString(), {}, this))
{
    setObjectName(track == ReadTrack::quran ? QStringLiteral("readTrackQuran") : QStringLiteral("readTrackMutoon"));
    // Lets the card be reached with the Tab key; keyPressEvent() and the focus overlay in
    // paintEvent() depend on it.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_title->setObjectName(QStringLiteral("readTrackTitle"));
    auto* row = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_title);
    // A card gets a caption or a badge, not both. The choice is made once here, so a track that
    // opens or closes needs a new card, which showBody() builds.
    if (m_open) {
        m_caption = new ZorvaText(QString(), {}, this);
        m_caption->setObjectName(QStringLiteral("readTrackCaption"));
        column->addWidget(m_caption);
    } else {
        m_badge = new ReadMaintenanceBadge(AppLocalizations::of().readTrackMaintenance(), this);
        column->addWidget(m_badge, 0, Qt::AlignLeading);
    }
    row->addLayout(column, 1);
    // Room for the painted tile with 16 above and below it. The layout knows nothing of the tile,
    // so short text alone would make the card too low.
    setMinimumHeight(kTile + 32);
    // The whole card is one target, so the texts and the badge with its parts must not take the
    // mouse. This reaches the children that exist now, so it has to stay after the last one is
    // made.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because it fills the texts, which were created empty, and sets the margins on the
    // layout made above.
    restyle();
}

QString ReadTrackCard::label() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString title = ReadTrackLook::title(m_track, l10n);
    if (m_open)
        return title;
    // A closed track says so in its accessible name as well, since the lock and the dimmed colours
    // tell nothing to someone who hears the screen.
    return fillIn(l10n.readTrackClosedLabel(), {{u"title", title}, {u"maintenance", l10n.readTrackMaintenance()}});
}

// The one way in for mouse and keyboard. It does not look at m_open, so a closed card runs the
// action too, and the receiver has to decide what a closed track does.
void ReadTrackCard::tap()
{
    // The action may replace the door that holds this card.
    const std::function<void()> action = m_tap;
    if (action)
        action();
}

// Sets again everything that depends on language, palette or direction, so it may be called at any
// time after construction. The painted parts read their colours in paintEvent(), for which the
// update at the end asks.
void ReadTrackCard::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& l10n = AppLocalizations::of();
    // A closed card has its title in the hint colour; an open one passes no colour and keeps that
    // of the text role.
    ZorvaTextStyle title = tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, m_open ? std::nullopt : std::optional<QColor>(scheme.hint), true);
    title.height = 1.3;
    m_title->setTextStyle(title);
    m_title->setText(ReadTrackLook::title(m_track, l10n));
    if (m_caption) {
        ZorvaTextStyle caption = tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint);
        caption.height = 1.45;
        m_caption->setTextStyle(caption);
        m_caption->setText(ReadTrackLook::caption(m_track, l10n));
    }
    setAccessibleName(label());
    // Room on the start side for the painted tile, on the end side for the arrow;
    // layout margins are physical, so they follow the direction here.
    const int start = 16 + kTile + 14;
    // An open card keeps the arrow's circle clear: 16 to the edge, the diameter, and 12 to the
    // text. A closed card paints no arrow and needs just the 16. These numbers match the
    // rectangles in paintEvent().
    const int end = m_open ? 16 + 2 * kMarkRadius + 12 : 16;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    layout()->setContentsMargins(rtl ? end : start, 16, rtl ? start : end, 16);
    update();
}

// Language changes the texts, the palette the colours and the direction the margins, so each of
// the three leads to a full restyle. The event still goes on to the base class.
void ReadTrackCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::LayoutDirectionChange)
        restyle();
    QWidget::changeEvent(event);
}

void ReadTrackCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and inside the card, so a press can be called off by dragging away before
    // letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The last thing done with the card here, since the action may have removed it by the time
        // it returns.
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ReadTrackCard::keyPressEvent(QKeyEvent* event)
{
    // Other keys go to the base class, which leaves them unaccepted so that a parent can have
    // them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReadTrackCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const auto [dark, light] = doorTrackTones(m_track);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An open card ends 4 above the bottom edge to leave room for its shadow; a closed one has no
    // shadow and gives up just 1.
    QRectF card = QRectF(rect()).adjusted(1, 1, -1, m_open ? -4 : -1);
    if (m_open) {
        // A soft shadow in the track's dark tone under the raised card.
        for (int step = 3; step >= 1; --step) {
            painter.setPen(Qt::NoPen);
            // The widest layer is drawn first and is the faintest: 0.25 / 4 = 0.0625 at step 3,
            // then about 0.083, then 0.125 at step 1. Where they overlap they add up, so the
            // shadow is darkest next to the card.
            painter.setBrush(withOpacity(dark, 0.25 / (step + 1)));
            painter.drawRoundedRect(card.translated(0, step).adjusted(-step / 2.0, 0, step / 2.0, step / 2.0), kRadius, kRadius);
        }
        // The card's fill goes over the shadow layers, which leaves just their lower rim in view.
        painter.setBrush(scheme.surface);
        painter.setPen(QPen(withOpacity(ReadTrackLook::inkOn(m_track, palette()), 0.30), 1.2));
    } else {
        painter.setBrush(withOpacity(doorRaisedSurface(scheme), 0.5));
        painter.setPen(QPen(scheme.divider, 1));
    }
    painter.drawRoundedRect(card, kRadius, kRadius);
    if (hasFocus()) {
        // Laid over the fill but before the tile and the arrow, so the focus tint does not dull
        // them.
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.focusOverlay);
        painter.drawRoundedRect(card, kRadius, kRadius);
    }

    // Centred on the card's shape and not on the widget, as an open card is shorter than its
    // widget by the room for the shadow. The 16 is the same inset that restyle() counts into the
    // text margin.
    const QRect tile = doorStartRect(*this, QRect(16, int(card.center().y()) - kTile / 2, kTile, kTile));
    painter.setPen(Qt::NoPen);
    if (m_open) {
        // Top-start to bottom-end, dark to light.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? tile.topRight() : tile.topLeft(), rtl ? tile.bottomLeft() : tile.bottomRight());
        gradient.setColorAt(0, dark);
        gradient.setColorAt(1, light);
        painter.setBrush(gradient);
    } else {
        painter.setBrush(withOpacity(scheme.hint, 0.12));
    }
    painter.drawRoundedRect(QRectF(tile), kTileRadius, kTileRadius);
    const QString glyph = !m_open ? QStringLiteral("lock")
                                  : (m_track == ReadTrack::quran ? QStringLiteral("menu_book") : QStringLiteral("history_edu"));
    // QRect::center() rounds down for even sizes, and the 1 makes up for it. For a tile 48 wide at
    // x 16 the centre is 39; an icon of 24 starts at 39 - 12 + 1 = 28 and ends at 52, which leaves
    // 12 on both sides.
    const QRect iconBox(tile.center().x() - kTileIcon / 2 + 1, tile.center().y() - kTileIcon / 2 + 1, kTileIcon, kTileIcon);
    ZorvaIcons::paint(painter, QRectF(iconBox), glyph, m_open ? QColor(Qt::white) : scheme.hint);

    if (m_open) {
        const QColor ink = ReadTrackLook::inkOn(m_track, palette());
        const int diameter = 2 * kMarkRadius;
        // Given as seen from left to right, 16 from the far edge; for right to left
        // doorStartRect() turns that into x = 16.
        const QRect mark = doorStartRect(
            *this, QRect(width() - 16 - diameter, int(card.center().y()) - kMarkRadius, diameter, diameter));
        painter.setBrush(withOpacity(ink, 0.12));
        painter.drawEllipse(QRectF(mark));
        const QRect arrow(mark.center().x() - kArrow / 2 + 1, mark.center().y() - kArrow / 2 + 1, kArrow, kArrow);
        if (layoutDirection() == Qt::RightToLeft) {
            // Forward reads toward the left in Arabic.
            painter.save();
            // Shift and flip together send x to twice the centre plus 1 less x, so the arrow turns
            // about its own middle. The flip alone would throw it to negative x, outside the card.
            // Save and restore keep it from anything painted later.
            painter.translate(arrow.center().x() * 2 + 1, 0);
            painter.scale(-1, 1);
            ZorvaIcons::paint(painter, QRectF(arrow), QStringLiteral("arrow_forward"), ink);
            painter.restore();
        } else {
            ZorvaIcons::paint(painter, QRectF(arrow), QStringLiteral("arrow_forward"), ink);
        }
    }
}

// --- donation card ---

ReadDonateCard::ReadDonateCard(ReadDonation donation, QWidget* parent) : QWidget(parent), m_donation(std::move(donation))
{
    setObjectName(QStringLiteral("readDonateCard"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* disc = new QWidget(this);
    // paintEvent() finds the disc by this name to paint the gradient behind the icon; under
    // another name the white icon would stand on the plain card.
    disc->setObjectName(QStringLiteral("readDonateDisc"));
    disc->setFixedSize(kDisc, kDisc);
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    discLayout->addWidget(tintedIcon(QStringLiteral("volunteer_activism"), Qt::white, 22), 0, Qt::AlignCenter);
    header->addWidget(disc);
    // `this->` is needed because the variable being declared is also called title and already
    // hides the method inside its own initializer.
    auto* title = new ZorvaText(this->title(), tintedTextStyle(scheme, ZorvaTextRole::TitleMedium, std::nullopt, true), this);
    title->setObjectName(QStringLiteral("readDonateTitle"));
    header->addWidget(title, 1);
    column->addLayout(header);

    std::optional<DonationProgress> progress;
    // Progress needs both figures and a target of at least 1, as a target of 0 has no share to
    // show. Otherwise the card goes without the bar and keeps its button.
    if (m_donation.target && m_donation.collected && *m_donation.target >= 1) {
        progress.emplace();
        progress->target = *m_donation.target;
        progress->collected = *m_donation.collected;
    }
    if (progress) {
        m_progress = new DonationProgressBar(*progress, this);
        column->addWidget(m_progress);
    }
    // The button stays while money is still wanted or no progress is known. With a target of 1000,
    // a sum of 999 keeps it; at 1000 or more the closing line takes its place.
    if (!progress || progress->collected < progress->target) {
        auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.readDonateNow(), QStringLiteral("favorite"), this);
        button->setObjectName(QStringLiteral("readDonateNow"));
        button->setToolTip(l10n.readDonateTooltip());
        button->setFixedHeight(kButtonHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Taken out as a string when the card is built, so the click handler carries its own copy
        // of the address.
        const QString address = m_donation.url.toString();
        QPointer<ReadDonateCard> self(this);
        connect(button, &QAbstractButton::clicked, this, [self, address] {
            if (!self)
                return;
            // Looked up at the click, so the messages are in the language in use then and not the
            // one the card was built in.
            const AppLocalizations& texts = AppLocalizations::of();
            fireAndForget(BrowserLink::open(self, address, texts.readDonateNoBrowser(), texts.readDonateNoBrowserTitle()),
                          QStringLiteral("[read-teacher] donate"));
        });
        m_button = button;
        column->addWidget(button);
    } else {
        m_complete = new ZorvaText(l10n.readDonateComplete(), tintedTextStyle(scheme, ZorvaTextRole::TitleSmall, scheme.primary, true), this);
        m_complete->setObjectName(QStringLiteral("readDonateComplete"));
        m_complete->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_complete);
    }
}

QString ReadDonateCard::title() const
{
    // A title of blanks counts as missing and gives way to the app's own text. A real one is
    // returned as it came, with any spaces around it.
    if (m_donation.title && !m_donation.title->trimmed().isEmpty())
        return *m_donation.title;
    return AppLocalizations::of().readDonateTitle();
}

void ReadDonateCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(doorRaisedSurface(scheme), 0.55));
    painter.setPen(QPen(withOpacity(kDoorDonateGold, 0.45), 1));
    // Moved in by half a pixel so that the 1 wide border lies fully on the pixels at the edge and
    // is not cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    if (QWidget* disc = findChild<QWidget*>(QStringLiteral("readDonateDisc"))) {
        // Asked from the layout at each paint, so the circle follows the icon to the other side in
        // right-to-left layouts.
        const QRectF box(disc->mapTo(this, QPoint(0, 0)), QSizeF(disc->size()));
        // Left to right whatever the reading direction.
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, kDoorDonateDeep);
        gradient.setColorAt(1, kDoorDonateGold);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(box);
    }
}

// --- door ---

ReadTeacherDoor::ReadTeacherDoor(ZorvaAccountSession* session, std::shared_ptr<ReadTeacherService> service,
                                 TrackAction track, std::function<void()> teacher, QWidget* parent)
    : QWidget(parent),
      m_service(std::move(service)),
      m_track(std::move(track)),
      m_teacher(std::move(teacher)),
      m_accountBar(new ZorvaAccountBar(session)),
      m_slot(new ZorvaBodySlot)
{
    setObjectName(QStringLiteral("readTeacherDoor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* barBox = new QWidget;
    auto* barLayout = new QVBoxLayout(barBox);
    barLayout->setContentsMargins(16, 8, 16, 0);
    barLayout->addWidget(m_accountBar);
    // The bar stands outside the slot, so it stays while bodies come and go; its bounds are the
    // same reading width as the page below.
    column->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, barBox));
    column->addWidget(m_slot, 1);
    // The first load takes the same path as a later retry. It shows a body at once, so the slot
    // has to be in place by now.
    retry();
}

ReadTrackCard* ReadTeacherDoor::trackCard(ReadTrack track) const
{
    // Any track but quran gives the mutoon card. Both are set in the ready branch of showBody(),
    // so ask after a config has arrived.
    return track == ReadTrack::quran ? m_quran.data() : m_mutoon.data();
}

ZorvaActionTile* ReadTeacherDoor::teacherTile() const
{
    return m_teacherTile.data();
}

ZorvaMessage* ReadTeacherDoor::failureView() const
{
    return m_failure.data();
}

void ReadTeacherDoor::retry()
{
    // State, config and error change together before the body is drawn, since showBody() picks its
    // branch by the state alone and then relies on the matching value.
    m_state = State::loading;
    m_config.reset();
    m_error = nullptr;
    showBody();
    // Started after the loading body is shown, so a load that ends without waiting still has the
    // last word on the screen.
    fireAndForget(load(), QStringLiteral("[read-teacher] config"));
}

QCoro::Task<> ReadTeacherDoor::load()
{
    // Numbers the attempt. If a second retry starts while the first still waits, m_request is 2;
    // the first comes back with 1, sees the difference and leaves the door alone.
    const int request = ++m_request;
    QPointer<ReadTeacherDoor> self(this);
    // A copy of its own keeps the service alive through the wait, even if the door is destroyed
    // meanwhile.
    std::shared_ptr<ReadTeacherService> service = m_service;
    std::optional<ReadConfig> config;
    std::exception_ptr failure;
    try {
        // A missing service is turned into a failure like any other, so the user gets the message
        // with its retry button.
        if (!service)
            throw std::runtime_error("no service");
        QCoro::Task<ReadConfig> asking = service->config();
        config = co_await std::move(asking);
    } catch (...) {
        // The error is kept instead of handled here, so success and failure both pass the check
        // below before a member is touched. That check tests `self` first, because reading
        // m_request needs a living door.
        failure = std::current_exception();
    }
    // A retry that came later owns the door.
    if (!self || request != m_request)
        co_return;
    if (failure) {
        m_error = failure;
        m_state = State::failed;
    } else {
        m_config = config;
        m_state = State::ready;
    }
    showBody();
}

void ReadTeacherDoor::showBody()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_state == State::loading) {
        m_slot->setBody(zorvaLoadingBody());
    } else if (m_state == State::failed) {
        QPointer<ReadTeacherDoor> self(this);
        // The text is worked out from the stored error each time the body is built, in the
        // language in use at that moment.
        auto* message = new ZorvaMessage(QStringLiteral("cloud_off"), readErrorText(l10n, m_error), l10n.readEntryRetry(),
                                         [self] {
                                             if (self)
                                                 self->retry();
                                         });
        message->setObjectName(QStringLiteral("readDoorFailure"));
        m_failure = message;
        m_slot->setBody(message);
    } else {
        // The config is there whenever the state is ready, because load() sets the two together
        // and retry() clears it as it leaves that state.
        const ReadConfig config = *m_config;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 12, 16, 24);
        column->setSpacing(kDoorGap);
        column->addWidget(new ReadNoticeBar(config.notice));
        column->addWidget(new ReadHero);
        QPointer<ReadTeacherDoor> self(this);
        const auto card = [&](ReadTrack track, bool open) {
            // The tap reads m_config when it happens, so it passes on the config the door holds
            // then, and does nothing if a retry has just cleared it. The track is captured by
            // value because the closure outlives this function.
            auto* made = new ReadTrackCard(track, open, [self, track] {
                if (self && self->m_track && self->m_config)
                    self->m_track(track, *self->m_config);
            });
            column->addWidget(made);
            return made;
        };
        // Each call also adds the card to the column, so the order of these two lines is the order
        // on the screen.
        m_quran = card(ReadTrack::quran, config.quranOpen);
        m_mutoon = card(ReadTrack::mutoon, config.mutoonOpen);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* heading = new ZorvaText(l10n.readDoorForTeachers(), tintedTextStyle(scheme, ZorvaTextRole::TitleSmall, scheme.hint, true));
        heading->setObjectName(QStringLiteral("readDoorForTeachers"));
        column->addSpacing(4);
        column->addWidget(heading);
        ZorvaActionTile::Props props;
        props.icon = QStringLiteral("school");
        props.title = l10n.readDoorTeacherTile();
        props.subtitle = l10n.readDoorTeacherTileNote();
        props.color = ZorvaEduTheme::goldOn(palette());
        props.onTap = [self] {
            if (self && self->m_teacher) {
                // Copied before the call, because the action may do away with the door and with it
                // the member function that would still be running.
                const std::function<void()> teacher = self->m_teacher;
                teacher();
            }
        };
        auto* tile = new ZorvaActionTile(props);
        tile->setObjectName(QStringLiteral("readTeacherTile"));
        m_teacherTile = tile;
        column->addWidget(tile);
        if (config.donation) {
            auto* donate = new ReadDonateCard(*config.donation);
            m_donate = donate;
            column->addWidget(donate);
        }
        // Takes up spare height, so that on a tall window the cards stay together at the top.
        column->addStretch(1);
        m_slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content)));
    }
    // Sent for each of the three states and after the new body is in place, so a listener can ask
    // for the cards or the failure view right away.
    emit stateChanged();
}

} // namespace zorva
