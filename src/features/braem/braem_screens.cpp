/*
 * Builds the screens of the children's path: a hub listing the children, a page for one child, and
 * the form that adds or edits one. openBraem fills a BraemServices with callbacks and pushes the
 * hub; a tapped card pushes the child's page, and closing that makes the hub load again. Both
 * screens load through coroutines into a member and then rebuild their body from it, so widgets
 * are replaced rather than updated. Coroutines that touch their widget after a co_await check a
 * QPointer first, because the widget may be gone by then. The form instead keeps its controls and
 * refreshes them in place.
 */
#include "features/braem/braem_screens.h"

#include "base_ui/clear_layout.h"
#include "features/braem/braem_display.h"
#include "features/braem/braem_store.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/surah_name.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/fraction_text.h"
#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_placed_tiles.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

const AppLocalizations& braemTexts() { return AppLocalizations::of(); }
// Any interface language other than English counts as Arabic here, for digits as well as for
// words.
bool braemArabicUi() { return !AppLocalizations::of().isEnglish(); }
bool braemDarkOn(const QWidget& widget) { return ZorvaScheme::of(widget).dark; }

// Sets the alpha outright instead of scaling the one the colour had. The colour comes in by value,
// so the caller's stays as it was.
QColor braemTint(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Always left to right: "3 / 49" reads the same way in both languages.
QString braemFraction(int done, int total, bool arabic)
{
    return leftToRightFraction(done, total, arabic);
}

// Half away from zero: 6.12% is 6, 0.5% is 1.
QString braemPercent(double progress, bool arabic)
{
    return arabicPercent(qint64(std::round(std::clamp(progress, 0.0, 1.0) * 100.0)), arabic);
}

// Weight and size are overrides on top of the role: the label's own style is read, changed and set
// back, so whatever is not given keeps the role's value. The label has no parent yet; the layout
// it is added to gives it one.
ZorvaText* braemLabel(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                      std::optional<int> weight = std::nullopt, std::optional<double> size = std::nullopt)
{
    ZorvaText* label = worship_ui::text(text, int(role), color);
    if (weight || size) {
        ZorvaTextStyle style = label->textStyle();
        if (weight)
            style.weight = *weight;
        if (size)
            style.size = *size;
        label->setTextStyle(style);
    }
    return label;
}

// A rounded box with a fill and a border, asked for at paint time so that they follow the theme.
class BraemPanel : public QWidget {
public:
    using Colors = std::function<std::pair<QColor, QColor>(const QWidget&)>;
    // The callback runs on each paint with the panel itself, so it can look up the current scheme.
    // It outlives the function that builds the panel and therefore has to capture by value.
    BraemPanel(double radius, double borderWidth, Colors colors, QWidget* parent = nullptr)
        : QWidget(parent), m_radius(radius), m_border(borderWidth), m_colors(std::move(colors))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto [fill, border] = m_colors(*this);
        // A pen is centred on its path, so half of the border would fall outside the widget and be
        // cut off. With a border of 2 the box moves in by 1 on each side and the whole stroke
        // stays visible.
        const QRectF box = QRectF(rect()).adjusted(m_border / 2, m_border / 2, -m_border / 2, -m_border / 2);
        painter.setBrush(fill);
        // NoPen is needed for a border of 0, because Qt draws a pen of width 0 as a one pixel
        // line.
        painter.setPen(m_border > 0 && border.alpha() > 0 ? QPen(border, m_border) : QPen(Qt::NoPen));
        painter.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    double m_radius;
    double m_border;
    Colors m_colors;
};

// A thin progress line with rounded ends.
class BraemLine : public QWidget {
public:
    // The fraction is held to 0..1 here, so painting needs no further check against overshooting
    // the track. The line takes the width its layout offers and keeps its height.
    BraemLine(double fraction, QColor color, int height) : m_fraction(std::clamp(fraction, 0.0, 1.0)), m_color(color)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        painter.setBrush(braemTint(m_color, 0.15));
        painter.drawRoundedRect(QRectF(rect()), r, r);
        // Returns before the filled part, leaving the pale track alone to show that nothing is
        // done yet.
        if (m_fraction <= 0)
            return;
        QRectF filled(0, 0, width() * m_fraction, height());
        filled = QStyle::visualRect(layoutDirection(), rect(), filled.toRect());
        painter.setBrush(m_color);
        painter.drawRoundedRect(filled, r, r);
    }

private:
    double m_fraction;
    QColor m_color;
};

// A button whose look is painted by its children and a panel behind them.
class BraemTapRow : public QAbstractButton {
public:
    // The callback may be empty at first, as in the form, but calling an empty std::function
    // throws. setColors has to supply one before the row is painted.
    explicit BraemTapRow(BraemPanel::Colors colors, double radius, double border)
        : m_colors(std::move(colors)), m_radius(radius), m_border(border)
    {
        setCursor(Qt::PointingHandCursor);
    }
    // The row has no text or icon of its own to measure, so its size comes from the layout inside
    // it; without a layout the hint is invalid.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    void setColors(BraemPanel::Colors colors, double border)
    {
        m_colors = std::move(colors);
        m_border = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        auto [fill, border] = m_colors(*this);
        // Darkening a fully transparent fill would leave it transparent and the hover unseen, so
        // such a row gets a faint wash of the ink colour instead.
        if (underMouse())
            fill = fill.alpha() > 0 ? fill.darker(104) : braemTint(ZorvaScheme::of(*this).ink, 0.04);
        const QRectF box = QRectF(rect()).adjusted(m_border / 2, m_border / 2, -m_border / 2, -m_border / 2);
        painter.setBrush(fill);
        painter.setPen(m_border > 0 ? QPen(border, m_border) : QPen(Qt::NoPen));
        painter.drawRoundedRect(box, m_radius, m_radius);
        // paintEvent replaces the button's whole look, so keyboard focus has to be drawn here too.
        // The ring comes last and lies over the normal border.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ZorvaScheme::of(*this).primary, 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
        }
    }
    // The hover look depends on underMouse() at paint time, so entering and leaving have to ask
    // for a repaint. The event still goes on to the base class, which handles clicks and keys.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            update();
        return QAbstractButton::event(event);
    }

private:
    BraemPanel::Colors m_colors;
    double m_radius;
    double m_border;
};

// Icon and text share one colour. The chip is returned without a parent and is meant to be put
// into a layout by the caller.
QWidget* braemStatChip(const QString& icon, const QColor& color, const QString& text)
{
    auto* chip = new QWidget;
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* view = new ZorvaIconView(icon, 14);
    view->setColor(color);
    row->addWidget(view);
    row->addWidget(braemLabel(text, ZorvaTextRole::LabelMedium, color, 700, 12));
    return chip;
}

// The badges a child's page shows: the track's own first, then the others the child holds.
std::vector<BraemBadge> braemGridBadges(const BraemChild& child)
{
    using B = BraemBadge;
    std::vector<B> badges;
    // The track's own badges are listed whether held or not, so the child sees what can still be
    // earned.
    switch (child.track) {
    case BraemTrack::fullMushaf:
        badges = {B::firstPage, B::juzOne, B::quarter, B::half, B::threeQuarter, B::streakWeek, B::streakMonth, B::khatmah};
        break;
    case BraemTrack::ammaInOrder:
        badges = {B::firstSurah, B::tenSurahs, B::amma, B::streakWeek, B::streakMonth};
        break;
    case BraemTrack::shortSurahs:
        badges = {B::firstSurah, B::tenSurahs, B::amma, B::tabarak, B::streakWeek, B::streakMonth};
        break;
    }
    // Adds badges from outside the track if the child holds them, for instance after a change of
    // track. A child on the amma track who holds firstPage sees it sixth, after the five of that
    // track.
    for (int i = 0; i < kBraemBadgeCount; ++i) {
        const auto badge = static_cast<B>(i);
        if (child.hasBadge(badge) && std::find(badges.begin(), badges.end(), badge) == badges.end())
            badges.push_back(badge);
    }
    return badges;
}

// Tiles at most 120 wide, 8 apart, 0.85 as wide as tall, as many a row as fit.
QList<QRect> braemBadgeRects(const QList<QWidget*>& tiles, int width)
{
    QList<QRect> rects;
    // One gap is added to the width because the last column has none after it. A width of 400
    // gives 408 / 128 = 3.19, so 4 columns; the tiles are then (400 - 24) / 4 = 94 wide and 111
    // tall. Rounding up the columns makes tiles shrink to fit the row, and max keeps the division
    // below from meeting zero columns.
    const int columns = std::max(1, int(std::ceil((width + 8) / 128.0)));
    const double tileWidth = std::min(120.0, (width - (columns - 1) * 8.0) / columns);
    const int tileHeight = int(std::round(tileWidth / 0.85));
    for (int i = 0; i < tiles.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Positions are computed from the unrounded tile width and cut to whole pixels at the end,
        // so rounding does not add up along a row. With tiles 94 wide the columns start at 0, 102,
        // 204 and 306.
        rects.append(QRect(int(column * (tileWidth + 8)), row * (tileHeight + 8), int(tileWidth), tileHeight));
    }
    return rects;
}

QWidget* braemBadgeTile(const BraemChild& child, BraemBadge badge, bool english)
{
    const bool earned = child.hasBadge(badge);
    const BraemBadgeInfo info = braemBadgeInfo(english, badge);
    // Captures just the flag; the accent is looked up at paint time, so the panel follows a change
    // of theme by itself.
    auto* tile = new BraemPanel(14, 1, [earned](const QWidget& w) {
        const ZorvaScheme scheme = ZorvaScheme::of(w);
        const QColor accent = braemAccent(scheme.dark);
        return earned ? std::pair{braemTint(accent, 0.10), braemTint(accent, 0.40)} : std::pair{scheme.surface, scheme.divider};
    });
    tile->setObjectName(u"braemBadge-"_qs + toName(badge));
    tile->setProperty("earned", earned);
    const ZorvaScheme scheme = ZorvaScheme::of(*tile);
    // The ink, unlike the panel's colours, is fixed when the tile is built. After a change of
    // theme it is right again because the screen rebuilds its body on a palette change.
    const QColor ink = earned ? braemAccent(scheme.dark) : scheme.context.color(QPalette::Disabled, QPalette::WindowText);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(6, 10, 6, 8);
    column->setSpacing(6);
    column->addStretch(1);
    // A badge not yet earned shows a lock in place of its own icon but keeps its name, so the
    // child knows what to aim for.
    auto* icon = new ZorvaIconView(earned ? info.icon : u"lock"_qs, 30);
    icon->setColor(ink);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* label = braemLabel(info.label, ZorvaTextRole::LabelMedium, ink, 600);
    label->setAlignment(Qt::AlignHCenter);
    label->setMaxLines(2);
    label->setOverflow(ZorvaTextOverflow::Ellipsis);
    column->addWidget(label);
    column->addStretch(1);
    return tile;
}

// The id is taken by value because a coroutine's frame keeps its own copy of such a parameter,
// while a reference could dangle once the call is suspended. Without a profile manager the result
// is none and the store is not asked.
QCoro::Task<std::optional<BraemChild>> braemGetChild(ProfileManager* profiles, QString id)
{
    if (!profiles)
        co_return std::nullopt;
    co_return co_await BraemStore::get(*profiles, std::move(id));
}

// Without a profile manager the list is empty, which the hub shows as its page for no children.
QCoro::Task<std::vector<BraemChild>> braemListChildren(ProfileManager* profiles)
{
    if (!profiles)
        co_return std::vector<BraemChild>{};
    co_return co_await BraemStore::list(*profiles);
}

} // namespace

// --- avatar ring ---

BraemAvatarRing::BraemAvatarRing(const QString& avatar, double progress, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), m_avatar(avatar), m_progress(std::clamp(progress, 0.0, 1.0)), m_color(color)
{
    setFixedSize(size, size);
    // The avatar is painted and not a label, so the name is what assistive tools can read.
    setAccessibleName(avatar);
}

void BraemAvatarRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = 4;
    // Moves the circle in by half the stroke, as the pen is centred on it; otherwise the ring's
    // outer edge would be cut off.
    const QRectF ring = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QPen track(braemTint(m_color, 0.15), stroke);
    painter.setPen(track);
    painter.drawEllipse(ring);
    // With round caps an arc of no length could still leave a dot at the top, so zero progress
    // draws the pale circle alone.
    if (m_progress > 0) {
        QPen arc(m_color, stroke);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From the top, clockwise in left-to-right and the other way in right-to-left.
        const int span = int(std::round(m_progress * 360 * 16));
        // drawArc counts in sixteenths of a degree from three o'clock, so 90 * 16 is the top.
        // Positive spans run counter-clockwise: a progress of 0.25 is 1440, passed as -1440 for
        // left-to-right.
        painter.drawArc(ring, 90 * 16, layoutDirection() == Qt::RightToLeft ? span : -span);
    }
    QFont font = painter.font();
    // The glyph grows with the ring: 24 pixels in the 56 wide ring of the hub and 40 in the 96
    // wide one of the child's page. The lower bound is there because Qt rejects a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::round(width() * 0.42))));
    painter.setFont(font);
    painter.setPen(ZorvaScheme::of(*this).ink);
    painter.drawText(rect(), Qt::AlignCenter, m_avatar);
}

// --- form ---

BraemChildFormDialog::BraemChildFormDialog(ProfileManager& profiles, std::optional<BraemChild> child, QWidget* parent)
    : QWidget(parent), m_profiles(profiles), m_child(std::move(child))
{
    setObjectName(u"braemChildForm"_qs);
    // An existing child fills the choices in advance; without one the members keep their initial
    // values. The same test later decides the title, the button's text and whether submit updates
    // or creates.
    if (m_child) {
        m_gender = m_child->gender;
        m_avatar = m_child->avatar;
        m_track = m_child->track;
        m_goal = std::clamp(m_child->dailyGoal, 1, 20);
    }
    const AppLocalizations& t = braemTexts();
    const bool english = !braemArabicUi();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addWidget(braemLabel(m_child ? t.braemEdit() : t.braemAddChild(), ZorvaTextRole::TitleLarge));

    ZorvaText* nameLabel = braemLabel(t.braemChildName(), ZorvaTextRole::TitleSmall);
    nameLabel->setObjectName(u"braemNameLabel"_qs);
    column->addWidget(nameLabel);
    m_name = new QLineEdit;
    m_name->setObjectName(u"braemName"_qs);
    m_name->setAccessibleName(t.braemChildName());
    m_name->setMaxLength(30);
    if (m_child)
        m_name->setText(m_child->name);
    // Enter in the name field and the save button start the same submit, which guards itself
    // against running twice.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { fireAndForget(submit(), u"[braem] save child"_qs); });
    column->addWidget(m_name);

    column->addSpacing(4);
    column->addWidget(braemLabel(t.braemGender(), ZorvaTextRole::TitleSmall));
    auto* genders = new QHBoxLayout;
    genders->setSpacing(8);
    m_boy = new ZorvaChoiceChip(t.braemBoy());
    m_boy->setObjectName(u"braemBoy"_qs);
    m_girl = new ZorvaChoiceChip(t.braemGirl());
    m_girl->setObjectName(u"braemGirl"_qs);
    // The two chips are not grouped by Qt. Each click stores the gender and refresh sets both
    // chips from it, so exactly one ends up checked.
    connect(m_boy, &QAbstractButton::clicked, this, [this] { setGender(BraemGender::male); });
    connect(m_girl, &QAbstractButton::clicked, this, [this] { setGender(BraemGender::female); });
    genders->addWidget(m_boy);
    genders->addWidget(m_girl);
    genders->addStretch(1);
    column->addLayout(genders);

    column->addSpacing(4);
    column->addWidget(braemLabel(t.braemPickCharacter(), ZorvaTextRole::TitleSmall));
    auto* avatarsBox = new QWidget;
    auto* avatars = new ZorvaFlow(8, false, avatarsBox);
    // The buttons are appended in the order of kAvatars, and refresh pairs the two lists by index.
    // Leaving out or reordering one here would mark the wrong avatar.
    for (const QString& avatar : kAvatars) {
        auto* option = new BraemTapRow({}, 22, 1);
        option->setObjectName(u"braemAvatar"_qs);
        option->setFixedSize(44, 44);
        option->setAccessibleName(avatar);
        // A click toggles a checkable button before clicked is emitted, so tapping the chosen
        // avatar would uncheck it. The refresh behind setAvatar checks it again.
        option->setCheckable(true);
        auto* faceRow = new QHBoxLayout(option);
        faceRow->setContentsMargins(0, 0, 0, 0);
        ZorvaText* face = braemLabel(avatar, ZorvaTextRole::TitleLarge, std::nullopt, std::nullopt, 22);
        face->setAlignment(Qt::AlignHCenter);
        // The face lies on top of the button and would otherwise be the widget that receives the
        // mouse; with this the press reaches the row.
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        faceRow->addWidget(face, 0, Qt::AlignCenter);
        connect(option, &QAbstractButton::clicked, this, [this, avatar] { setAvatar(avatar); });
        avatars->addWidget(option);
        m_avatarButtons.append(option);
    }
    column->addWidget(avatarsBox);

    column->addSpacing(4);
    column->addWidget(braemLabel(t.braemPath(), ZorvaTextRole::TitleSmall));
    // The order has to match the `order` array in refresh, which finds the track of a button by
    // its index.
    for (BraemTrack track : {BraemTrack::shortSurahs, BraemTrack::ammaInOrder, BraemTrack::fullMushaf}) {
        const BraemTrackInfo info = braemTrackInfo(english, track);
        auto* option = new BraemTapRow({}, 14, 1);
        option->setObjectName(u"braemTrack-"_qs + toName(track));
        option->setCheckable(true);
        option->setAccessibleName(info.title);
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* radio = new ZorvaIconView(u"radio_button_unchecked"_qs, 22);
        // refresh finds the icon and the title below by these object names to restyle them;
        // renaming one here alone would leave it without the selected look.
        radio->setObjectName(u"radio"_qs);
        radio->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        ZorvaText* title = braemLabel(info.title, ZorvaTextRole::TitleSmall);
        title->setObjectName(u"title"_qs);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        ZorvaText* about = braemLabel(info.description, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint);
        about->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(about);
        row->addLayout(texts, 1);
        connect(option, &QAbstractButton::clicked, this, [this, track] { setTrack(track); });
        column->addWidget(option);
        m_trackButtons.append(option);
    }

    column->addSpacing(4);
    column->addWidget(braemLabel(t.braemDailyGoal(), ZorvaTextRole::TitleSmall));
    auto* goal = new QHBoxLayout;
    goal->setSpacing(8);
    m_minus = worship_ui::iconButton(u"remove_circle_outline"_qs, t.braemGoalLess());
    m_minus->setObjectName(u"braemGoalMinus"_qs);
    m_plus = worship_ui::iconButton(u"add_circle_outline"_qs, t.braemGoalMore());
    m_plus->setObjectName(u"braemGoalPlus"_qs);
    m_goalText = braemLabel(QString(), ZorvaTextRole::TitleMedium);
    m_goalText->setObjectName(u"braemGoalText"_qs);
    m_goalText->setMinimumWidth(140);
    m_goalText->setAlignment(Qt::AlignHCenter);
    // The buttons pass a step and not a value, so the limits stay in changeGoal and refresh.
    connect(m_minus, &QAbstractButton::clicked, this, [this] { changeGoal(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { changeGoal(1); });
    goal->addStretch(1);
    goal->addWidget(m_minus);
    goal->addWidget(m_goalText);
    goal->addWidget(m_plus);
    goal->addStretch(1);
    column->addLayout(goal);

    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.braemCancel());
    cancel->setObjectName(u"braemCancel"_qs);
    // Dismissing closes the dialog without an answer, which showBraemChildForm reports as not
    // saved. If the form is not inside a dialog the click does nothing.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* d = ZorvaDialog::of(this))
            d->dismiss();
    });
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, m_child ? t.braemSave() : t.braemAdd());
    m_save->setObjectName(u"braemSave"_qs);
    connect(m_save, &QAbstractButton::clicked, this, [this] { fireAndForget(submit(), u"[braem] save child"_qs); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // Has to stay last: refresh uses the chips, both button lists, the goal controls and the save
    // button without null checks.
    refresh();
}

QString BraemChildFormDialog::goalText() const { return m_goalText->text(); }

void BraemChildFormDialog::setGender(BraemGender gender)
{
    m_gender = gender;
    refresh();
}

void BraemChildFormDialog::setAvatar(const QString& avatar)
{
    m_avatar = avatar;
    refresh();
}

void BraemChildFormDialog::setTrack(BraemTrack track)
{
    m_track = track;
    refresh();
}

void BraemChildFormDialog::changeGoal(int delta)
{
    // Held to 1..20, the same range that braemNewChild and fromJson allow.
    m_goal = std::clamp(m_goal + delta, 1, 20);
    refresh();
}

// Sets the controls from the fields alone, so calling it again is harmless and the setters need no
// knowledge of what changed. The name field is left out; its text is read directly in submit.
void BraemChildFormDialog::refresh()
{
    const AppLocalizations& t = braemTexts();
    m_boy->setChecked(m_gender == BraemGender::male);
    m_girl->setChecked(m_gender == BraemGender::female);
    for (int i = 0; i < m_avatarButtons.size(); ++i) {
        // The cast holds because the constructor puts nothing but BraemTapRow objects into this
        // list, and likewise into the track list below.
        auto* option = static_cast<BraemTapRow*>(m_avatarButtons[i]);
        const bool selected = kAvatars[i] == m_avatar;
        option->setChecked(selected);
        // The new callback carries the selection by value and replaces the empty one from the
        // constructor. A chosen avatar gets an accent border of 2 where the others have a divider
        // of 1.
        option->setColors(
            [selected](const QWidget& w) {
                const ZorvaScheme scheme = ZorvaScheme::of(w);
                const QColor accent = braemAccent(scheme.dark);
                return selected ? std::pair{braemTint(accent, 0.16), accent} : std::pair{QColor(Qt::transparent), scheme.divider};
            },
            selected ? 2 : 1);
    }
    // Same order as the loop that made the buttons; a track added in one place needs adding in the
    // other.
    const std::array<BraemTrack, 3> order{BraemTrack::shortSurahs, BraemTrack::ammaInOrder, BraemTrack::fullMushaf};
    for (int i = 0; i < m_trackButtons.size(); ++i) {
        auto* option = static_cast<BraemTapRow*>(m_trackButtons[i]);
        const bool selected = order[size_t(i)] == m_track;
        option->setChecked(selected);
        option->setColors(
            [selected](const QWidget& w) {
                const ZorvaScheme scheme = ZorvaScheme::of(w);
                const QColor accent = braemAccent(scheme.dark);
                return selected ? std::pair{braemTint(accent, 0.12), accent} : std::pair{scheme.surface, scheme.divider};
            },
            selected ? 2 : 1);
        // Colours of the radio icon and the title are stored in those widgets, not looked up at
        // paint time, so they are worked out here on each refresh.
        const QColor accent = braemAccent(braemDarkOn(*this));
        if (auto* radio = option->findChild<ZorvaIconView*>(u"radio"_qs)) {
            radio->setName(selected ? u"radio_button_checked"_qs : u"radio_button_unchecked"_qs);
            radio->setColor(selected ? accent : ZorvaScheme::of(*this).hint);
        }
        if (auto* title = option->findChild<ZorvaText*>(u"title"_qs)) {
            ZorvaTextStyle style = title->textStyle();
            style.weight = selected ? 800 : 600;
            style.color = selected ? accent : ZorvaScheme::of(*this).ink;
            title->setTextStyle(style);
        }
    }
    const QString number = arabicDigits(m_goal, braemArabicUi());
    // The goal counts pages on the whole mushaf and surahs on the other tracks, so a change of
    // track alters the wording while the number stays.
    m_goalText->setText(
        fillIn(m_track == BraemTrack::fullMushaf ? t.braemGoalPages() : t.braemGoalSurahs(), {{u"n", number}}));
    // At 1 and at 20 the button that would leave the range is disabled, so the limit shows before
    // a click has no effect.
    m_minus->setEnabled(m_goal > 1);
    m_plus->setEnabled(m_goal < 20);
    m_save->setEnabled(!m_saving);
}

QCoro::Task<> BraemChildFormDialog::submit()
{
    // Spaces around the name do not count, so a name of blanks is refused like an empty one,
    // without a message and with the form left open.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_saving)
        co_return;
    // Set before the first co_await: while the store works the event loop runs on, and a second
    // Enter would otherwise create the child twice.
    m_saving = true;
    refresh();
    // The dialog may be closed during the save, which destroys the form; the pointer then reads
    // null and the coroutine stops before touching a member.
    QPointer<BraemChildFormDialog> self(this);
    bool saved = false;
    try {
        // An edit is addressed by id and passes just what the form can change; stars, pages and
        // streaks are not part of the call.
        if (m_child)
            co_await BraemStore::updateProfile(m_profiles, m_child->id, name, m_gender, m_avatar, m_track, m_goal);
        else
            co_await BraemStore::create(m_profiles, name, m_gender, m_avatar, m_track, m_goal);
        saved = true;
    } catch (...) {
        logLine(u"[braem] saving a child failed: "_qs + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // A failed save unlocks the form and keeps what was entered, so the parent can try again.
    // After a successful one m_saving stays true, since the dialog closes next.
    if (!saved) {
        m_saving = false;
        refresh();
        content_ui::notice(this, braemTexts().braemNotSaved());
        co_return;
    }
    // The true given here is the answer that tells the opener to load again.
    if (ZorvaDialog* d = ZorvaDialog::of(this))
        d->done(true);
}

QCoro::Task<bool> showBraemChildForm(QWidget* context, ProfileManager& profiles, std::optional<BraemChild> child)
{
    // The record is copied into the builder, while the profile manager is held by reference and
    // has to live as long as the form.
    ZorvaDialog::Builder builder = [&profiles, child](ZorvaDialog& dialog) {
        auto* form = new BraemChildFormDialog(profiles, child);
        // The name field gets the focus from the start, so typing can begin at once.
        dialog.setInitialFocus(form->nameField());
        auto* scroll = new ZorvaScrollArea(form);
        return static_cast<QWidget*>(scroll);
    };
    ZorvaDialogOptions options;
    options.maxWidth = 520;
    const std::optional<QVariant> answer = co_await showZorvaDialog(context, std::move(builder), options);
    // A dialog closed without an answer gives false, the same as one that answers false, so
    // callers need to handle one negative case.
    co_return answer && answer->toBool();
}

// --- hub ---

BraemScreen::BraemScreen(BraemServices services, QWidget* parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(u"braemScreen"_qs);
    auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, braemTexts().braemAddChild(), u"person_add_alt_1"_qs);
    add->setObjectName(u"braemAddChild"_qs);
    connect(add, &QAbstractButton::clicked, this, [this] { fireAndForget(addChild(), u"[braem] add child"_qs); });
    m_holder = content_ui::pageWithBar(this, braemTexts().braemTitle(), {add});
    // Shows the loading body before the read begins, so the page is not blank while waiting. load
    // rebuilds it with the result.
    rebuild();
    fireAndForget(load(), u"[braem] load children"_qs);
}

void BraemScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The body holds colours fixed at build time, so a change of theme needs a rebuild. It is
    // queued because replacing child widgets while Qt is still delivering the palette change to
    // them would be unsafe; a queued call is dropped if the screen is destroyed first.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &BraemScreen::rebuild, Qt::QueuedConnection);
}

QCoro::Task<> BraemScreen::load()
{
    QPointer<BraemScreen> self(this);
    // The result goes into a local first, and the member is touched after the check on self. A
    // failed read is logged and leaves the list empty; loaded is emitted in that case too.
    std::vector<BraemChild> children;
    try {
        children = co_await braemListChildren(m_services.profiles);
    } catch (...) {
        logLine(u"[braem] reading the children failed: "_qs + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_children = std::move(children);
    m_loading = false;
    rebuild();
    emit loaded();
}

QCoro::Task<> BraemScreen::addChild()
{
    if (!m_services.profiles)
        co_return;
    QPointer<BraemScreen> self(this);
    // The list is read again just after a save; a cancelled form leaves the page as it is.
    const bool saved = co_await showBraemChildForm(this, *m_services.profiles, std::nullopt);
    if (saved && self)
        co_await self->load();
}

// The id is a copy, because the record it came from is replaced when the list loads again. Without
// a navigator above the screen nothing happens.
QCoro::Task<> BraemScreen::openChild(QString id)
{
    QPointer<BraemScreen> self(this);
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        co_return;
    auto* screen = new BraemChildScreen(m_services, id);
    // Resumes when the child's page is closed. The reload after it picks up stars, a new name or a
    // removal made there, without the page having to report them.
    co_await navigator->pushAndWait(screen, u"braem_child"_qs);
    if (self)
        co_await self->load();
}

void BraemScreen::rebuild()
{
    const AppLocalizations& t = braemTexts();
    QWidget* body = nullptr;
    // Loading is tested before emptiness: until the first read ends the list is empty as well, and
    // the page would briefly claim that there are no children.
    if (m_loading) {
        body = zorvaLoadingBody();
    } else if (m_children.empty()) {
        body = new QWidget;
        body->setObjectName(u"braemEmpty"_qs);
        auto* centre = new QVBoxLayout(body);
        centre->setContentsMargins(32, 32, 32, 32);
        centre->setSpacing(10);
        // One part of stretch above and two below place the message a little over the middle of
        // the page.
        centre->addStretch(1);
        auto* icon = new ZorvaIconView(u"child_care"_qs, 56);
        icon->setColor(braemAccent(braemDarkOn(*this)));
        centre->addWidget(icon, 0, Qt::AlignHCenter);
        ZorvaText* title = braemLabel(t.braemNoChildren(), ZorvaTextRole::TitleMedium);
        title->setAlignment(Qt::AlignHCenter);
        centre->addWidget(title);
        ZorvaText* hint = braemLabel(t.braemNoChildrenHint(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint);
        hint->setAlignment(Qt::AlignHCenter);
        centre->addWidget(hint);
        centre->addStretch(2);
    } else {
        // The list scrolls as a whole, and the bounds inside the scroll area hold it to the
        // reading width.
        body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, buildList()));
    }
    m_holder->setBody(body);
}

QWidget* BraemScreen::buildList()
{
    const AppLocalizations& t = braemTexts();
    const bool arabic = braemArabicUi();
    const bool english = !arabic;
    const bool dark = braemDarkOn(*this);
    const QColor accent = braemAccent(dark);
    auto* page = new QWidget;
    page->setObjectName(u"braemList"_qs);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    // The panel asks for its tint on each paint, whereas the icon and the title use the accent
    // taken at build time.
    auto* intro = new BraemPanel(16, 0, [](const QWidget& w) {
        return std::pair{braemTint(braemAccent(ZorvaScheme::of(w).dark), 0.08), QColor(Qt::transparent)};
    });
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(16, 14, 16, 14);
    introRow->setSpacing(12);
    auto* sparkle = new ZorvaIconView(u"auto_awesome"_qs, 28);
    sparkle->setColor(accent);
    introRow->addWidget(sparkle, 0, Qt::AlignTop);
    auto* introText = new QVBoxLayout;
    introText->setSpacing(2);
    introText->addWidget(braemLabel(t.braemIntroTitle(), ZorvaTextRole::TitleSmall, accent, 800));
    introText->addWidget(braemLabel(t.braemIntroBody(), ZorvaTextRole::BodySmall));
    introRow->addLayout(introText, 1);
    column->addWidget(intro);

    QPointer<BraemScreen> self(this);
    for (const BraemChild& child : m_children) {
        // The rank's colour marks both the ring and the rank's label, which ties the two together
        // on the card.
        const QColor tierColor = braemRankColor(child.rankTier());
        auto* card = new BraemTapRow(
            [](const QWidget& w) {
                const ZorvaScheme scheme = ZorvaScheme::of(w);
                return std::pair{scheme.surface, scheme.divider};
            },
            16, 1);
        card->setObjectName(u"braemChild-"_qs + child.id);
        card->setAccessibleName(child.name);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 10, 12);
        row->setSpacing(12);
        auto* ring = new BraemAvatarRing(child.avatar, child.progress(), tierColor, 56);
        ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(ring);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        ZorvaText* name = braemLabel(child.name, ZorvaTextRole::TitleMedium, std::nullopt, 700);
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        texts->addWidget(name);
        ZorvaText* rank = braemLabel(braemRankLabel(english, child.rankTier(), child.gender), ZorvaTextRole::BodySmall,
                                     tierColor, 600);
        rank->setObjectName(u"braemRank"_qs);
        rank->setMaxLines(1);
        texts->addWidget(rank);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(12);
        QWidget* stars = braemStatChip(u"star"_qs, kBraemStarColor,
                                       fillIn(t.braemStarsChip(), {{u"n", arabicDigits(child.starsTotal, arabic)}}));
        stars->setObjectName(u"braemStars"_qs);
        chips->addWidget(stars);
        QWidget* progress = braemStatChip(u"route"_qs, accent, braemPercent(child.progress(), arabic));
        progress->setObjectName(u"braemProgress"_qs);
        chips->addWidget(progress);
        // A streak of 0 is left out instead of shown as a zero, so the row has two or three chips.
        if (child.currentStreak > 0) {
            QWidget* streak = braemStatChip(u"local_fire_department"_qs, kBraemStarColor,
                                            arabicDigits(child.currentStreak, arabic));
            streak->setObjectName(u"braemStreak"_qs);
            chips->addWidget(streak);
        }
        chips->addStretch(1);
        texts->addLayout(chips);
        row->addLayout(texts, 1);
        auto* chevron = new ZorvaIconView(u"chevron_right"_qs, 22);
        // The arrow points to where the page opens, so it turns round in right-to-left.
        chevron->setMirroredInRightToLeft(true);
        chevron->setColor(ZorvaScheme::of(*this).hint);
        row->addWidget(chevron);
        // Lets presses on labels and icons fall through to the card, which is the button. It has
        // to come after the layouts are filled, since findChildren returns just the widgets
        // already inside the card.
        for (QWidget* part : card->findChildren<QWidget*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copied out of the loop's record, because the connection lives on after this function and
        // m_children may be replaced before the click.
        const QString id = child.id;
        connect(card, &QAbstractButton::clicked, this, [self, id] {
            if (self)
                fireAndForget(self->openChild(id), u"[braem] open child"_qs);
        });
        column->addWidget(card);
    }
    // Takes up the free height, so a short list stays at the top with cards of their natural size.
    column->addStretch(1);
    return page;
}

// --- child ---

BraemChildScreen::BraemChildScreen(BraemServices services, QString childId, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_id(std::move(childId))
{
    setObjectName(u"braemChildScreen"_qs);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_holder = frame.body;
    // Gives the page its bar and a loading body until the queued start has read the child.
    rebuild();
    // After the push: the jump question needs the screen in its window, and a fast read would
    // otherwise finish inside this constructor.
    QMetaObject::invokeMethod(
        this, [this] { fireAndForget(start(), u"[braem] open child"_qs); }, Qt::QueuedConnection);
}

void BraemChildScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Queued for the same reason as in BraemScreen: the rebuild would replace widgets that are
    // still receiving the palette change.
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &BraemChildScreen::rebuild, Qt::QueuedConnection);
}

QCoro::Task<> BraemChildScreen::start()
{
    QPointer<BraemChildScreen> self(this);
    // The question comes second because it is decided on the record that load stores in m_child.
    co_await load();
    if (self)
        co_await self->askAboutJump();
}

QCoro::Task<> BraemChildScreen::load()
{
    QPointer<BraemChildScreen> self(this);
    std::optional<BraemChild> child;
    try {
        child = co_await braemGetChild(m_services.profiles, m_id);
    } catch (...) {
        logLine(u"[braem] reading a child failed: "_qs + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // None stands for a child that does not exist as well as for a read that failed; rebuild shows
    // a blank page without a menu for both.
    m_child = std::move(child);
    m_loading = false;
    rebuild();
    emit loaded();
}

QCoro::Task<> BraemChildScreen::askAboutJump()
{
    // The time comes from the profile manager's clock, not from the system directly. A hidden page
    // asks nothing, and so does one whose child did not load.
    if (!isVisible() || !m_child || !m_services.profiles || !m_child->looksLikeJump(m_services.profiles->clock().now()))
        co_return;
    QPointer<BraemChildScreen> self(this);
    const AppLocalizations& t = braemTexts();
    const QString name = m_child->name;
    const QString title = fillIn(t.braemJumpTitle(), {{u"name", name}});
    // The texts are finished before the dialog opens and copied into the builder, so it does not
    // depend on m_child, which may change meanwhile.
    const QString body = fillIn(m_child->gender == BraemGender::female ? t.braemJumpBodyFemale() : t.braemJumpBodyMale(),
                                {{u"name", name}});
    ZorvaDialog::Builder builder = [title, body](ZorvaDialog& dialog) {
        const AppLocalizations& texts = braemTexts();
        auto* box = new QWidget;
        box->setObjectName(u"braemJumpDialog"_qs);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
        column->addWidget(braemLabel(title, ZorvaTextRole::TitleMedium));
        column->addWidget(braemLabel(body, ZorvaTextRole::BodyMedium));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* keep = new ZorvaButton(ZorvaButton::Kind::Text, texts.braemJumpKeep());
        keep->setObjectName(u"braemJumpKeep"_qs);
        auto* move = new ZorvaButton(ZorvaButton::Kind::Filled, texts.braemJumpMove());
        move->setObjectName(u"braemJumpMove"_qs);
        ZorvaDialog* d = &dialog;
        // Keeping answers false and moving answers true. Both are real answers and are saved,
        // unlike closing the dialog without a choice.
        QObject::connect(keep, &QAbstractButton::clicked, box, [d] { d->done(false); });
        QObject::connect(move, &QAbstractButton::clicked, box, [d] { d->done(true); });
        buttons->addWidget(keep);
        buttons->addWidget(move);
        column->addLayout(buttons);
        return box;
    };
    ZorvaDialogOptions options;
    options.maxWidth = 480;
    const std::optional<QVariant> answer = co_await showZorvaDialog(this, std::move(builder), options);
    // Without an answer nothing is stored, so the child stays unreviewed and the question returns
    // the next time the page is opened.
    if (!answer || !self)
        co_return;
    std::optional<BraemChild> reviewed;
    try {
        // The false answer is passed on too, since the review itself has to be remembered. The
        // answer is fetched by id and not from m_child, so the store works on its own record.
        reviewed = co_await BraemStore::reviewJump(*m_services.profiles, m_id, answer->toBool());
    } catch (...) {
        logLine(u"[braem] saving the answer failed: "_qs + errorText(std::current_exception()));
        // The page may have been closed while the store was working, so the notice is shown just
        // if it still exists; the log line is written either way.
        if (self)
            content_ui::notice(self, braemTexts().braemNotSaved());
        co_return;
    }
    if (!self || !reviewed)
        co_return;
    // The store returns the updated record, so the page is rebuilt from it without another read.
    m_child = reviewed;
    rebuild();
}

QCoro::Task<> BraemChildScreen::read()
{
    if (!m_child || !m_services.read)
        co_return;
    QPointer<BraemChildScreen> self(this);
    // Waits until reading is over and then loads again, because pages or surahs finished there
    // change the figures on this page. The pointer is checked as the page may have been closed.
    co_await m_services.read(this, m_id);
    if (self)
        co_await self->load();
}

QCoro::Task<> BraemChildScreen::edit()
{
    if (!m_child || !m_services.profiles)
        co_return;
    QPointer<BraemChildScreen> self(this);
    // The form gets a copy of the record, so cancelling leaves m_child untouched. After a save the
    // page reads the stored record instead of taking over the form's values.
    const bool saved = co_await showBraemChildForm(this, *m_services.profiles, m_child);
    if (saved && self)
        co_await self->load();
}

QCoro::Task<> BraemChildScreen::removeChild()
{
    if (!m_child || !m_services.profiles)
        co_return;
    QPointer<BraemChildScreen> self(this);
    // The name is put into the message before the dialog opens, so the parent sees which child is
    // meant.
    const QString message = fillIn(braemTexts().braemRemoveMsg(), {{u"name", m_child->name}});
    ZorvaDialog::Builder builder = [message](ZorvaDialog& dialog) {
        const AppLocalizations& texts = braemTexts();
        auto* box = new QWidget;
        box->setObjectName(u"braemRemoveDialog"_qs);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(braemLabel(message, ZorvaTextRole::BodyLarge));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* keep = new ZorvaButton(ZorvaButton::Kind::Text, texts.braemKeep());
        keep->setObjectName(u"braemRemoveKeep"_qs);
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Tonal, texts.braemRemove());
        remove->setObjectName(u"braemRemoveConfirm"_qs);
        ZorvaDialog* d = &dialog;
        QObject::connect(keep, &QAbstractButton::clicked, box, [d] { d->done(false); });
        QObject::connect(remove, &QAbstractButton::clicked, box, [d] { d->done(true); });
        buttons->addWidget(keep);
        buttons->addWidget(remove);
        column->addLayout(buttons);
        return box;
    };
    ZorvaDialogOptions options;
    options.maxWidth = 440;
    const std::optional<QVariant> answer = co_await showZorvaDialog(this, std::move(builder), options);
    // Both the keep button and closing the dialog end here; nothing but an explicit yes goes on to
    // the removal.
    if (!answer || !answer->toBool() || !self)
        co_return;
    // The store's task is handed over together with the log text and the notice for a failure, so
    // error handling and leaving the page are left to that helper.
    co_await content_ui::removeAndLeave(this, BraemStore::remove(*m_services.profiles, m_id),
                                        u"[braem] removing a child failed: "_qs, braemTexts().braemNotSaved());
}

void BraemChildScreen::rebuild()
{
    const AppLocalizations& t = braemTexts();
    // The old button goes away with the bar that is replaced below, so the member is cleared
    // first. It stays null while no child is loaded, as there is nothing to edit or remove.
    m_menu = nullptr;
    QList<QWidget*> actions;
    if (m_child) {
        m_menu = worship_ui::iconButton(u"more_vert"_qs, t.braemMenu());
        m_menu->setObjectName(u"braemChildMenu"_qs);
        QPointer<BraemChildScreen> self(this);
        // A copy of the pointer for the handler, so the menu opens at the button that was clicked
        // and not at whatever m_menu holds by then.
        QAbstractButton* anchor = m_menu;
        connect(m_menu, &QAbstractButton::clicked, this, [self, anchor] {
            if (!self)
                return;
            auto* menu = new QMenu(self);
            menu->setObjectName(u"braemChildActions"_qs);
            // A new menu is made on each click. Without this flag the closed ones would pile up as
            // children of the screen.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // The handlers start their coroutine through the pointer, as a menu entry may fire
            // when the screen is already on its way out.
            menu->addAction(braemTexts().braemEdit(), self, [self] {
                if (self)
                    fireAndForget(self->edit(), u"[braem] edit child"_qs);
            });
            menu->addAction(braemTexts().braemRemove(), self, [self] {
                if (self)
                    fireAndForget(self->removeChild(), u"[braem] remove child"_qs);
            });
            // Opens at the button's lower edge and returns at once, so no nested event loop runs
            // inside the click.
            menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
        });
        actions.append(m_menu);
    }
    // Until a child is loaded the bar carries the general title of the path; afterwards it carries
    // the child's name.
    m_bar->setBody(content_ui::pageBar(this, m_child ? m_child->name : t.braemTitle(), actions));

    QWidget* body = nullptr;
    // A missing child is told apart from a pending read by m_loading alone, since m_child is empty
    // in both cases.
    if (m_loading) {
        body = zorvaLoadingBody();
    } else if (!m_child) {
        body = new QWidget;
        body->setObjectName(u"braemNoChild"_qs);
    } else {
        body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, buildBody(*m_child)));
    }
    m_holder->setBody(body);
}

namespace {

// The track the child follows, as a tinted pill.
QWidget* braemTrackPill(const BraemChild& child, bool english, const QColor& accent)
{
    // Fill and border look up the accent at paint time; `accent` from the caller is for the icon
    // and the text, which store their colour.
    auto* pill = new BraemPanel(18, 1, [](const QWidget& w) {
        const QColor a = braemAccent(ZorvaScheme::of(w).dark);
        return std::pair{braemTint(a, 0.12), braemTint(a, 0.40)};
    });
    pill->setObjectName(u"braemTrackPill"_qs);
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(14, 6, 14, 6);
    pillRow->setSpacing(6);
    auto* route = new ZorvaIconView(u"route"_qs, 18);
    route->setColor(accent);
    pillRow->addWidget(route);
    ZorvaText* pillText = braemLabel(braemTrackInfo(english, child.track).title, ZorvaTextRole::LabelLarge, accent, 700);
    pillText->setObjectName(u"braemTrackTitle"_qs);
    pillRow->addWidget(pillText);
    return pill;
}

// The child's rank, the bar toward the next one and the stars still needed.
QWidget* braemRankBanner(const BraemChild& child, const AppLocalizations& t, bool arabic, int tier, const QColor& tierColor)
{
    const bool english = !arabic;
    auto* banner = new BraemPanel(16, 0, [tierColor](const QWidget&) {
        return std::pair{braemTint(tierColor, 0.10), QColor(Qt::transparent)};
    });
    banner->setObjectName(u"braemRankBanner"_qs);
    auto* bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(16, 14, 16, 14);
    bannerColumn->setSpacing(8);
    auto* rankRow = new QHBoxLayout;
    rankRow->setSpacing(8);
    auto* medal = new ZorvaIconView(u"military_tech"_qs, 24);
    medal->setColor(tierColor);
    rankRow->addWidget(medal);
    rankRow->addWidget(braemLabel(braemRankLabel(english, tier, child.gender), ZorvaTextRole::TitleMedium, tierColor, 800), 1);
    bannerColumn->addLayout(rankRow);
    // The last tier has no threshold after it, so it shows a full bar and its own text. The test
    // also keeps the index tier + 1 below inside the array.
    const bool top = tier >= int(kBraemRankThresholds.size()) - 1;
    double fraction = 1.0;
    if (!top) {
        // The bar measures the way between two thresholds, not the total. With 200 stars the tier
        // is 2, from 150 to 350, so the bar stands at 50 / 200 = 0.25 and 150 stars are still
        // needed.
        const int from = kBraemRankThresholds[size_t(tier)];
        const int to = kBraemRankThresholds[size_t(tier) + 1];
        fraction = std::clamp(double(child.starsTotal - from) / double(to - from), 0.0, 1.0);
    }
    bannerColumn->addWidget(new BraemLine(fraction, tierColor, 8));
    ZorvaText* toNext = braemLabel(
        top ? t.braemTopRank() : fillIn(t.braemToNextRank(), {{u"n", arabicDigits(child.starsToNextRank(), arabic)}}),
        ZorvaTextRole::BodySmall);
    toNext->setObjectName(u"braemToNext"_qs);
    bannerColumn->addWidget(toNext);
    return banner;
}

// Stars, the current streak and the best one, side by side.
QWidget* braemStatsPanel(const BraemChild& child, const AppLocalizations& t, bool arabic, const QColor& accent,
                         const QColor& hint)
{
    auto* stats = new BraemPanel(16, 1, [](const QWidget& w) {
        const ZorvaScheme s = ZorvaScheme::of(w);
        return std::pair{s.surface, s.divider};
    });
    stats->setObjectName(u"braemStats"_qs);
    auto* statsRow = new QHBoxLayout(stats);
    statsRow->setContentsMargins(8, 12, 8, 12);
    // A local table keeps value, caption and colour of a column together, so the loop below lays
    // out all three alike.
    const struct {
        QString value;
        QString caption;
        QColor color;
    } cells[] = {
        {u"⭐ "_qs + arabicDigits(child.starsTotal, arabic), t.braemStarsWord(), kBraemStarColor},
        {arabicDigits(child.currentStreak, arabic), t.braemDayStreak(), accent},
        {arabicDigits(child.bestStreak, arabic), t.braemBestStreak(), accent},
    };
    for (const auto& cell : cells) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        ZorvaText* value = braemLabel(cell.value, ZorvaTextRole::TitleLarge, cell.color, 800);
        value->setAlignment(Qt::AlignHCenter);
        box->addWidget(value);
        ZorvaText* under = braemLabel(cell.caption, ZorvaTextRole::BodySmall, hint);
        under->setAlignment(Qt::AlignHCenter);
        box->addWidget(under);
        // Equal stretch gives the three columns the same width whatever the length of their
        // numbers.
        statsRow->addLayout(box, 1);
    }
    return stats;
}

// One chip a surah of the track: read, next or still ahead.
QWidget* braemSurahChips(const BraemChild& child, bool english, const QColor& accent,
                         const std::function<QString(bool english, int surah)>& nameOf)
{
    auto* chipsBox = new QWidget;
    chipsBox->setObjectName(u"braemSurahChips"_qs);
    auto* flow = new ZorvaFlow(8, false, chipsBox);
    // Looked up once before the loop, since nextSurah walks the track from its start on each call.
    const std::optional<int> next = child.nextSurah();
    for (int surah : braemTrackSurahs(child.track)) {
        const bool read = child.readSurahs.count(surah) > 0;
        // When the track is finished `next` is empty and equals no surah, so no chip is marked. A
        // surah cannot be both read and next, because nextSurah skips those already read.
        const bool isNext = next == surah;
        // The next surah stands out by an accent border of 2 on a clear background; surahs already
        // read are tinted and the rest are plain.
        auto* chip = new BraemPanel(16, isNext ? 2 : 1, [read, isNext](const QWidget& w) {
            const ZorvaScheme s = ZorvaScheme::of(w);
            const QColor a = braemAccent(s.dark);
            if (read)
                return std::pair{braemTint(a, 0.16), s.divider};
            if (isNext)
                return std::pair{QColor(Qt::transparent), a};
            return std::pair{s.surface, s.divider};
        });
        chip->setObjectName(u"braemSurah-"_qs + QString::number(surah));
        // Exposes the chip's state by name, so it can be read without judging colours.
        chip->setProperty("state", read ? u"read"_qs : isNext ? u"next"_qs : u"other"_qs);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 5, 12, 5);
        chipRow->setSpacing(4);
        // Surahs still ahead get no icon, which leaves their chips narrower than the others.
        if (read || isNext) {
            auto* mark = new ZorvaIconView(read ? u"check_circle"_qs : u"play_circle"_qs, 16);
            mark->setColor(accent);
            chipRow->addWidget(mark);
        }
        // Without a name service the chip falls back on the surah's number.
        const QString surahName = nameOf ? nameOf(english, surah) : QString::number(surah);
        chipRow->addWidget(braemLabel(surahName, ZorvaTextRole::LabelLarge, std::nullopt,
                                      isNext ? 800 : 500));
        flow->addWidget(chip);
    }
    return chipsBox;
}

} // namespace

// Builds the page from the record passed in and changes nothing in it. The widgets keep copies of
// its values, so a changed record needs another rebuild to show.
QWidget* BraemChildScreen::buildBody(const BraemChild& child)
{
    const AppLocalizations& t = braemTexts();
    const bool arabic = braemArabicUi();
    const bool english = !arabic;
    const bool dark = braemDarkOn(*this);
    const QColor accent = braemAccent(dark);
    const int tier = child.rankTier();
    const QColor tierColor = braemRankColor(tier);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const std::vector<int>& trackSurahs = braemTrackSurahs(child.track);
    const bool surahTrack = child.track != BraemTrack::fullMushaf;

    auto* page = new QWidget;
    page->setObjectName(u"braemChildBody"_qs);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(14);

    // Header.
    column->addWidget(new BraemAvatarRing(child.avatar, child.progress(), tierColor, 96), 0, Qt::AlignHCenter);
    ZorvaText* name = braemLabel(child.name, ZorvaTextRole::TitleLarge, std::nullopt, 700);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    // Surah tracks show a count such as 12 / 49, the whole mushaf a percentage: page 302 of 604 is
    // 50%.
    const QString figureText = surahTrack ? braemFraction(child.trackSurahsRead(), int(trackSurahs.size()), arabic)
                                          : braemPercent(child.progress(), arabic);
    ZorvaText* figure = braemLabel(figureText, ZorvaTextRole::HeadlineMedium, tierColor, 800);
    figure->setObjectName(u"braemFigure"_qs);
    figure->setAlignment(Qt::AlignHCenter);
    column->addWidget(figure);
    const QString caption =
        surahTrack ? t.braemSurahsRead()
                   : fillIn(t.braemPageOf(), {{u"page", arabicDigits(child.currentPage, arabic)},
                                              {u"total", arabicDigits(BraemChild::kPages, arabic)}});
    ZorvaText* captionText = braemLabel(caption, ZorvaTextRole::BodyMedium, scheme.hint);
    captionText->setObjectName(u"braemCaption"_qs);
    captionText->setAlignment(Qt::AlignHCenter);
    column->addWidget(captionText);
    // Names where the child stands: the surah on the current page for the whole mushaf, the next
    // surah on the other tracks, or the text for a finished path. A missing service leaves it
    // without a name.
    QString line;
    if (!surahTrack)
        line = m_services.surahOnPage ? m_services.surahOnPage(this, child.currentPage) : QString();
    else if (const std::optional<int> next = child.nextSurah())
        line = fillIn(t.braemNextSurah(), {{u"name", m_services.surahName ? m_services.surahName(english, *next) : QString()}});
    else
        line = t.braemPathDone();
    // An empty line gets no label, so the layout does not add spacing around nothing.
    if (!line.isEmpty()) {
        ZorvaText* lineText = braemLabel(line, ZorvaTextRole::BodyLarge, std::nullopt, 700);
        lineText->setObjectName(u"braemLine"_qs);
        lineText->setAlignment(Qt::AlignHCenter);
        column->addWidget(lineText);
    }
    column->addWidget(braemTrackPill(child, english, accent), 0, Qt::AlignHCenter);

    column->addWidget(braemRankBanner(child, t, arabic, tier, tierColor));

    column->addWidget(braemStatsPanel(child, t, arabic, accent, scheme.hint));

    // The whole mushaf has an empty surah list, so a section for it would hold a heading and no
    // chips.
    if (surahTrack) {
        column->addWidget(braemLabel(braemTrackInfo(english, child.track).title, ZorvaTextRole::TitleSmall));
        column->addWidget(braemSurahChips(child, english, accent, m_services.surahName));
    }

    // Badges.
    column->addWidget(braemLabel(t.braemBadges(), ZorvaTextRole::TitleSmall));
    // The tiles are collected first because the grid takes the complete list and asks
    // braemBadgeRects for their places.
    QList<QWidget*> tiles;
    for (BraemBadge badge : braemGridBadges(child))
        tiles.append(braemBadgeTile(child, badge, english));
    auto* grid = new ZorvaPlacedTiles(tiles, braemBadgeRects, 400);
    grid->setObjectName(u"braemBadgeGrid"_qs);
    column->addWidget(grid);

    // A finished child is offered to read again. For a surah track openSurah then names the first
    // surah; the button itself stays enabled and calls the same read.
    auto* readButton = new ZorvaButton(ZorvaButton::Kind::Filled, child.isComplete() ? t.braemReadAgain() : t.braemReadNow(),
                                       child.isComplete() ? u"replay"_qs : u"menu_book"_qs);
    readButton->setObjectName(u"braemRead"_qs);
    readButton->setMinimumHeight(52);
    QPointer<BraemChildScreen> self(this);
    connect(readButton, &QAbstractButton::clicked, this, [self] {
        if (self)
            fireAndForget(self->read(), u"[braem] read"_qs);
    });
    column->addWidget(readButton);
    column->addStretch(1);
    return page;
}

// --- entry ---

QCoro::Task<> openBraem(QWidget* context)
{
    // Does nothing if `context` is not inside a navigator, as there would be nowhere to push the
    // page.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    BraemServices services;
    services.profiles = &ProfileManager::instance();
    // The lambda captures nothing: its coroutine can be suspended for long, and captures would
    // live in the function object and not in the coroutine's frame. The id is a parameter by value
    // and is therefore kept.
    services.read = [](QWidget* from, QString childId) -> QCoro::Task<> {
        MushafScreen::Options options;
        options.braemChildId = std::move(childId);
        co_await openMushaf(from, std::move(options));
    };
    // Gives an empty text if the mushaf has no controller, no model or fewer than 604 pages
    // loaded. buildBody leaves the line out in that case, so the page works without the mushaf
    // data.
    services.surahOnPage = [](const QWidget* from, int page) -> QString {
        if (!mushafcore::QuranCtrl::hasInstance())
            return {};
        const auto model = mushafcore::QuranCtrl::instance().model();
        if (!model || model->pages().size() < size_t(BraemChild::kPages))
            return {};
        const std::vector<mushafcore::SurahModel> surahs = model->getSurahsByPageNumber(page);
        // The interface's language, not the widget's locale, which need not follow it.
        Q_UNUSED(from);
        // A page may hold several surahs; the first of them gives the name.
        return surahs.empty() ? QString()
                              : surahNameIn(AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs, surahs.front().number);
    };
    services.surahName = [](bool english, int surah) { return surahNameIn(english ? u"en"_qs : u"ar"_qs, surah); };
    // The services are moved into the hub, which hands copies to the pages it opens. The call ends
    // when the hub is closed.
    co_await navigator->pushAndWait(new BraemScreen(std::move(services)), u"braem"_qs);
}

} // namespace zorva
