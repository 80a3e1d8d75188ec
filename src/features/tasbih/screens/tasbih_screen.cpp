/*
 * Runs the counting screen around a store that holds the truth. Taps on the dial, Space or Enter
 * and a screen reader's press all meet in count(), which changes the store; its changed signal
 * then leads through onStore to refresh, which writes the figures into the widgets. The dial only
 * paints what it is given and reports what was asked of it. Choices that need a dialog run as
 * coroutines: they check that the store is loaded, wait for the answer, and touch the screen again
 * only if it still exists.
 */
#include "features/tasbih/screens/tasbih_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/donation/donation_card.h"
#include "features/tasbih/pages/tasbih_sessions_page.h"
#include "features/tasbih/pages/tasbih_stats_page.h"
#include "features/tasbih/services/tasbih_store.h"
#include "features/tasbih/widgets/tasbih_confirm.h"
#include "features/tasbih/widgets/tasbih_dhikr_editor.h"
#include "features/tasbih/widgets/tasbih_inks.h"
#include "features/tasbih/widgets/tasbih_subpage.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/motion.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsBlurEffect>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorva {

namespace {

const AppLocalizations& rosaryTexts() { return AppLocalizations::of(); }

constexpr int kRosaryBarButton = 40;
constexpr int kRosaryBarIcon = 22;
// In the units of the dial's own box; paintEvent multiplies it by the scale.
constexpr int kRosaryDialMargin = 28;
// Both times are in milliseconds. The glow outlasts the bounce, so it is still seen after the
// number has come to rest.
constexpr int kRosaryBounceMs = 280;
constexpr int kRosaryGlowMs = 650;
constexpr int kRosarySelectorRadius = 20;
constexpr int kRosaryChipHeight = 34;
constexpr int kRosaryChipPadding = 14;

// Returned without a parent; the bar or layout that receives it takes it over. The tooltip is also
// the accessible name, as the button shows nothing but an icon.
QAbstractButton* rosaryBarButton(const QString& icon, const QString& tooltip, const QString& name)
{
    auto* button = new ZorvaInkWell(kRosaryBarButton / 2.0);
    button->setObjectName(name);
    button->setFixedSize(kRosaryBarButton, kRosaryBarButton);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* view = new ZorvaIconView(icon, kRosaryBarIcon, button);
    // The icon lies over the button and would otherwise catch the clicks meant for it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the icon: (40 - 22) / 2 puts it 9 from the left and from the top.
    view->move((kRosaryBarButton - kRosaryBarIcon) / 2, (kRosaryBarButton - kRosaryBarIcon) / 2);
    return button;
}

// Return is the key of the main block and Enter the one of the number pad; both count, like Space.
bool isRosaryActivation(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The rounded bar that names the dhikr being counted and opens the picker.
class RosarySelectorBar : public QAbstractButton {
public:
    explicit RosarySelectorBar(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("tasbihSelector"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(rosaryTexts().tasbihChooseDhikr());
        setMinimumHeight(48);
    }
    // The button's text holds the whole label and paintEvent shortens only what it draws, so the
    // accessible name stays complete when the bar is narrow.
    void setLabel(const QString& label)
    {
        setText(label);
        setAccessibleName(fillIn(rosaryTexts().tasbihChooseDhikrAccessible(), {{u"label", label}}));
        update();
    }
    QSize sizeHint() const override { return QSize(360, 48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TasbihInks inks = TasbihInks::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so that the outline of width 1 falls within the pixels at the
        // edge and isn't cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = palette().color(QPalette::AlternateBase);
        if (!fill.isValid())
            fill = palette().color(QPalette::Base);
        painter.setPen(QPen(inks.divider, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kRosarySelectorRadius, kRosarySelectorRadius);
        // The focus ring lies just inside the outline, and its radius is smaller by the same 1 so
        // that the curves run side by side.
        if (hasFocus()) {
            painter.setPen(QPen(inks.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRosarySelectorRadius - 1, kRosarySelectorRadius - 1);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int icon = 22;
        const int y = (height() - icon) / 2;
        // Both icons are placed for left to right and mirrored by visualRect, which brings the
        // start icon to the right edge in a right-to-left layout.
        const QRect start = QStyle::visualRect(layoutDirection(), rect(), QRect(16, y, icon, icon));
        const QRect end = QStyle::visualRect(layoutDirection(), rect(), QRect(width() - 16 - icon, y, icon, icon));
        ZorvaIcons::paint(painter, start, QStringLiteral("auto_awesome"), inks.primary);
        ZorvaIcons::paint(painter, end, QStringLiteral("expand_more"), inks.hint);
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleMedium);
        style.weight = 700;
        QFont font = style.font();
        painter.setFont(font);
        painter.setPen(inks.text);
        // Leaves 50 free on both sides, made of the margin of 16, the icon of 22 and a gap of 12.
        // A bar 360 wide has 260 for the label.
        const QRect label = QStyle::visualRect(layoutDirection(), rect(),
                                               QRect(16 + icon + 12, 0, width() - 2 * (16 + icon + 12), height()));
        // Measured with the very font it is drawn in; another weight would elide too early or too
        // late.
        const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideRight, label.width());
        // The side is already chosen for the direction, and AlignAbsolute keeps Qt from turning it
        // round again.
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
    }
};

// A choice chip of the target row: gold when it is the target in force.
class RosaryTargetChip : public QAbstractButton {
public:
    // The selection is fixed here. When the target changes, refreshTargets makes a new row of
    // chips instead of checking another one.
    RosaryTargetChip(const QString& label, bool selected, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // Uses the bold font of paintEvent; measuring with the widget's plain font would make the
        // chip too narrow for its text.
        return QSize(QFontMetrics(labelFont()).horizontalAdvance(text()) + 2 * kRosaryChipPadding, kRosaryChipHeight);
    }
    // Equal to the preferred size, so that a layout has no leave to squeeze the chip below its
    // label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The chip says its state itself; a click never unselects it.
    void nextCheckState() override {}
    QFont labelFont() const
    {
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelLarge);
        style.weight = 700;
        return style.font();
    }
    void paintEvent(QPaintEvent*) override
    {
        const TasbihInks inks = TasbihInks::of(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.setPen(QPen(inks.gold, 1));
            painter.setBrush(withOpacity(inks.gold, 0.18));
        } else {
            painter.setPen(QPen(hasFocus() ? inks.primary : inks.divider, hasFocus() ? 2 : 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, 8, 8);
        painter.setFont(labelFont());
        painter.setPen(isChecked() ? inks.gold : inks.text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A caption under its value, read as one item.
QWidget* rosaryStatCell(const QString& caption, ZorvaText*& value, QWidget* parent)
{
    // The cell owns both texts. The caller gets the value's pointer back through the reference and
    // fills in the number later.
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    ZorvaTextStyle style = ZorvaScheme::of(*cell).text(ZorvaTextRole::HeadlineMedium);
    style.weight = 800;
    value = new ZorvaText(QString(), style, cell);
    value->setAlignment(Qt::AlignHCenter);
    // The caption takes its colour from the cell, which already has its parent at this point.
    ZorvaText* label = tasbih_ui::text(caption, ZorvaTextRole::LabelMedium, TasbihInks::of(*cell).hint, cell);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(value);
    column->addWidget(label);
    return cell;
}

} // namespace

// The dhikr's full text in a band of fixed height: wrapped at most kWidth wide and
// scaled down, never up, until the whole text fits the band and the width it is given.
class RosaryHeaderBand : public QWidget {
public:
    // The height stays the same for every text, so the dial below keeps its place when another
    // dhikr is chosen.
    static constexpr int kHeight = 84;
    static constexpr int kWidth = 560;

    // m_style keeps the style at full size for as long as the band lives. Every fit starts from
    // it, so repeated fits don't shrink the text further and further.
    RosaryHeaderBand(ZorvaText* text, QWidget* parent) : QWidget(parent), m_text(text), m_style(text->textStyle())
    {
        setObjectName(QStringLiteral("tasbihHeaderBand"));
        setFixedHeight(kHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_text->setParent(this);
    }
    // An empty text is hidden but the band keeps its height. The fit has to follow, since a new
    // text has a new natural size.
    void setText(const QString& text)
    {
        m_text->setText(text);
        m_text->setVisible(!text.isEmpty());
        fit();
    }
    double scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent*) override { fit(); }

private:
    // Measures the text at full size, estimates one scale from width and height, then corrects it
    // in small steps, because wrapped lines don't shrink in exact proportion.
    void fit()
    {
        // The colour as the text has followed the theme to.
        m_style.color = m_text->textStyle().color;
        // The text may still carry the scaled size of the last fit; without putting the full size
        // back, the measurements below would be of the shrunken text.
        m_text->setTextStyle(m_style);
        // A short text keeps its own width and a long one wraps at 560. At least 1, as it is a
        // divisor below.
        const int natural = std::max(1, std::min(kWidth, m_text->sizeHint().width()));
        const int tall = std::max(1, m_text->heightForWidth(natural));
        // The tightest of three limits. A text 560 wide and 120 high in a band 560 wide gets 84 /
        // 120 = 0.7; in a band 280 wide the width decides with 0.5. The 1.0 keeps short texts from
        // growing.
        double scale = std::min({1.0, double(std::max(1, width())) / natural, double(kHeight) / tall});
        // A smaller type wraps a little differently: shrink on until it fits.
        for (int step = 0; step < 12; ++step) {
            ZorvaTextStyle scaled = m_style;
            scaled.size = m_style.size * scale;
            m_text->setTextStyle(scaled);
            // The wrap width shrinks together with the type, so the lines break in nearly the same
            // places as at full size.
            const int across = std::max(1, int(std::floor(natural * scale)));
            // Ends as soon as the text fits, or at a fifth of its size so that it doesn't vanish.
            // Otherwise the scale drops by 5 percent a step, to a little over half of the estimate
            // after twelve.
            if (m_text->heightForWidth(across) <= kHeight || scale <= 0.2)
                break;
            scale *= 0.95;
        }
        m_scale = scale;
        // The text gets only the width it needs and is centred by hand in both directions; the
        // band has no layout.
        const int across = std::min(width(), std::max(1, int(std::ceil(natural * scale))));
        const int high = std::min(kHeight, m_text->heightForWidth(across));
        m_text->setGeometry((width() - across) / 2, (kHeight - high) / 2, across, high);
    }

    ZorvaText* m_text;
    ZorvaTextStyle m_style;
    // The scale of the last fit; 1 means the text stands at full size.
    double m_scale = 1;
};

// --- picker ---

TasbihDhikrPicker::TasbihDhikrPicker(const std::vector<TasbihEntry>& entries, const TasbihEntry& current,
                                     QWidget* parent)
    : QWidget(parent)
{
    // The picker changes nothing itself. It reports a choice as a map with a kind and, for picking
    // and editing, the key of the entry; pickDhikr reads that map and acts on the store.
    setObjectName(QStringLiteral("tasbihPicker"));
    const AppLocalizations& t = rosaryTexts();
    const TasbihInks inks = TasbihInks::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(20, 8, 12, 8);
    head->setSpacing(12);
    auto* sparkle = new ZorvaIconView(QStringLiteral("auto_awesome"), 22, this);
    sparkle->setColor(inks.primary);
    ZorvaText* title = tasbih_ui::text(t.tasbihChooseDhikr(), ZorvaTextRole::TitleLarge, std::nullopt, this);
    title->setAccessibleDescription(QStringLiteral("heading"));
    // Closing goes out as a signal of its own, apart from `chosen`, so that leaving the picker
    // can't be mistaken for a choice.
    QAbstractButton* close = rosaryBarButton(QStringLiteral("close"), t.tasbihClose(), QStringLiteral("tasbihPickerClose"));
    connect(close, &QAbstractButton::clicked, this, &TasbihDhikrPicker::closeAsked);
    head->addWidget(sparkle);
    head->addWidget(title, 1);
    head->addWidget(close);
    column->addLayout(head);
    column->addWidget(ZorvaRule::horizontal(1, 1, this));

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(0);
    const auto addRow = [&](const TasbihEntry& entry) {
        // Entries are compared by key, not by the text they show.
        const bool selected = entry.key() == current.key();
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* pick = new ZorvaInkWell(12, row);
        pick->setObjectName(QStringLiteral("tasbihPick_") + entry.key());
        const QString shown = entry.shown(t);
        // The button has no text of its own, only child widgets, so its name has to be set here.
        pick->setAccessibleName(shown);
        pick->setCheckable(true);
        pick->setChecked(selected);
        // A button keeps its natural width and height; a long dhikr wraps within the dialog instead.
        QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
        wraps.setHeightForWidth(true);
        pick->setSizePolicy(wraps);
        auto* inside = new QHBoxLayout(pick);
        inside->setContentsMargins(12, 8, 12, 8);
        inside->setSpacing(12);
        auto* mark = new ZorvaIconView(selected ? QStringLiteral("radio_button_checked")
                                                : QStringLiteral("radio_button_unchecked"),
                                       22, pick);
        mark->setColor(selected ? inks.primary : inks.hint);
        // The mark and the label cover most of the row; letting the mouse through makes a press on
        // either one a press on the row.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        ZorvaTextStyle style = ZorvaScheme::of(*pick).text(ZorvaTextRole::BodyLarge);
        style.weight = selected ? 700 : 500;
        // Wider line spacing for entries that wrap over several lines.
        style.height = 1.6;
        if (selected)
            style.color = inks.primary;
        auto* label = new ZorvaText(shown, style, pick);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(mark, 0, Qt::AlignVCenter);
        inside->addWidget(label, 1);
        if (selected) {
            // The tint is painted as the window background, which a child widget fills only with
            // this flag set.
            pick->setAutoFillBackground(true);
            QPalette tinted = pick->palette();
            tinted.setColor(QPalette::Window, withOpacity(inks.primary, 0.08));
            pick->setPalette(tinted);
        }
        // Copied for the handlers below: they run long after the loop, when the reference to the
        // entry must not be used any more.
        const QString key = entry.key();
        connect(pick, &QAbstractButton::clicked, this, [this, key] {
            emit chosen(QVariantMap{{QStringLiteral("kind"), int(TasbihPickerChoice::Kind::picked)},
                                    {QStringLiteral("key"), key}});
        });
        line->addWidget(pick, 1);
        // Only the user's own entries can be edited. The pencil stands beside the row's button and
        // not inside it, so pressing it doesn't also pick the entry.
        if (entry.isCustom()) {
            QAbstractButton* edit =
                rosaryBarButton(QStringLiteral("edit"), t.tasbihEditDhikr(), QStringLiteral("tasbihEdit_") + key);
            connect(edit, &QAbstractButton::clicked, this, [this, key] {
                emit chosen(QVariantMap{{QStringLiteral("kind"), int(TasbihPickerChoice::Kind::edit)},
                                        {QStringLiteral("key"), key}});
            });
            line->addWidget(edit, 0, Qt::AlignVCenter);
        }
        rows->addWidget(row);
    };
    // Turns true at the first entry of the user's own, so the heading appears once, or not at all
    // when there is none. The entries must come with the custom ones together at the end, or
    // others would land under that heading.
    bool mine = false;
    for (const TasbihEntry& entry : entries) {
        if (entry.isCustom() && !mine) {
            mine = true;
            ZorvaText* heading = tasbih_ui::text(t.tasbihMyAdhkar(), ZorvaTextRole::LabelLarge, inks.hint, list);
            heading->setObjectName(QStringLiteral("tasbihMyAdhkar"));
            heading->setContentsMargins(12, 12, 12, 4);
            rows->addWidget(heading);
        }
        addRow(entry);
    }
    // Only the rows scroll; the title above and the button for adding below stay in view however
    // long the list is.
    auto* scroll = new ZorvaScrollArea(list, this);
    column->addWidget(scroll, 1);
    column->addWidget(ZorvaRule::horizontal(1, 1, this));
    auto* add = new ZorvaButton(ZorvaButton::Kind::Text, t.tasbihAddDhikr(), QStringLiteral("add"), this);
    add->setObjectName(QStringLiteral("tasbihAddDhikr"));
    connect(add, &QPushButton::clicked, this, [this] {
        // This choice carries no key, as there is no entry yet; whoever reads the map has to look
        // at the kind first.
        emit chosen(QVariantMap{{QStringLiteral("kind"), int(TasbihPickerChoice::Kind::add)}});
    });
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(12, 8, 12, 0);
    foot->addWidget(add);
    foot->addStretch(1);
    column->addLayout(foot);
}

// --- dial ---

TasbihDial::TasbihDial(QWidget* parent) : QWidget(parent)
{
    // The dial keeps no count of its own: setCount tells it what to show, and clicks leave it as
    // signals.
    setObjectName(QStringLiteral("tasbihDial"));
    setCursor(Qt::PointingHandCursor);
    // The screen counts with Space and Enter only while it has the focus itself, so the dial must
    // not draw the focus away when clicked.
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleDescription(rosaryTexts().tasbihTapHint());
}

TasbihDial::~TasbihDial() = default;

// Unchanged figures return at once, which spares a repaint and a screen reader event for store
// changes that don't concern the dial.
void TasbihDial::setCount(int count, int target)
{
    if (count == m_count && target == m_target)
        return;
    m_count = count;
    m_target = target;
    // Drops the name that went with the old figures; refresh sets the new one right after this
    // call.
    setAccessibleName(QString());
    // The event is built only when an assistive tool is in use. It carries the new count, so the
    // value is announced without moving the focus.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, count);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

// The filled share of the ring, from 0 to 1: 33 of 99 gives a third. A count past the target stays
// at a full ring, and without a target there is no arc and no division by 0.
double TasbihDial::progress() const
{
    return m_target > 0 ? std::clamp(double(m_count) / m_target, 0.0, 1.0) : 0.0;
}

// The controllers don't exist before the first animated tap, hence the null checks here and in
// paintEvent.
bool TasbihDial::isBouncing() const { return m_bounce && m_bounce->isAnimating(); }
bool TasbihDial::isGlowing() const { return m_glow && m_glow->isAnimating(); }

// Only the motion of a tap; the count itself arrives through setCount. With reduced motion nothing
// is created or started.
void TasbihDial::tapped(bool completedRound)
{
    if (Motion::instance().reduceMotion())
        return;
    const auto controller = [this](ZorvaAnimationController*& c, int ms) {
        // Takes the member by reference, so the controller made on first use is kept and used
        // again. It belongs to the dial and repaints it on every step.
        if (!c) {
            c = new ZorvaAnimationController(ms, this);
            connect(c, &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        }
        // Going back to the start first lets a quick second tap bounce from the beginning instead
        // of joining the end of the last bounce.
        c->reset();
        c->forward();
    };
    controller(m_bounce, kRosaryBounceMs);
    // The glow marks the tap that completes a round. Ordinary taps leave a running glow alone.
    if (completedRound)
        controller(m_glow, kRosaryGlowMs);
}

// Counts on the press and not on the release, so fast tapping loses nothing. The right button only
// asks to start over; the screen decides what becomes of it.
void TasbihDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit countAsked();
    else if (event->button() == Qt::RightButton)
        emit startOverAsked();
    event->accept();
}

void TasbihDial::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick pair reaches a widget as this event alone:
    // it is a click like the first.
    if (event->button() == Qt::LeftButton)
        emit countAsked();
    event->accept();
}

void TasbihDial::paintEvent(QPaintEvent*)
{
    const TasbihInks inks = TasbihInks::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dial is a square in the middle of the widget, held to an upper limit so that it doesn't
    // grow without end in a large window.
    const double side = std::min({double(width()), double(height()), double(kMaxBox)});
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    // All the lengths below are given for a box of kBox and multiplied by this, so the proportions
    // hold at any size.
    const double scale = side / kBox;
    const QPointF c = square.center();
    // The radius runs to the middle of the stroke. Taking one stroke width off the side keeps the
    // ring's outer edge inside the square.
    const double r = (side - kStroke * scale) / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(inks.primary, 0.06));
    painter.drawEllipse(c, r - 7 * scale, r - 7 * scale);

    // Zero when no glow is running, which skips the whole block below.
    const double glowT = m_glow && m_glow->isAnimating() ? m_glow->value() : 0;
    const double g = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(glowT);
    if (g > 0) {
        // A soft ring: widening strokes of falling strength stand in for the blur.
        const double strength = (1 - 2 * std::abs(g - 0.5)) * 0.5;
        // Four strokes from 24 to 48 wide, the widest with a quarter of the strength. Lying on top
        // of one another they are strongest along the ring and fade outwards.
        for (int i = 0; i < 4; ++i) {
            painter.setPen(QPen(withOpacity(inks.gold, strength / (i + 1)), (24 + i * 8) * scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(c, r, r);
        }
    }
    painter.setBrush(Qt::NoBrush);
    // The full track is painted over the glow and under the arc, so the part still to be counted
    // stays visible.
    painter.setPen(QPen(inks.divider, kStroke * scale));
    painter.drawEllipse(c, r, r);
    const double p = progress();
    // With a round cap even an arc of no length would leave a dot, so nothing is drawn at 0.
    if (p > 0) {
        // Qt's conical gradient runs counter-clockwise from its angle, the arc
        // clockwise from the top: primary at the arc's start, gold a full turn on.
        QConicalGradient clockwise(c, 90);
        clockwise.setColorAt(0, inks.gold);
        clockwise.setColorAt(1, inks.primary);
        QPen arc(QBrush(clockwise), kStroke * scale, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(arc);
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Qt measures arcs in sixteenths of a degree from three o'clock. 90 * 16 is the top and a
        // negative span runs clockwise; a third of a round is -1920.
        painter.drawArc(ring, 90 * 16, -int(std::lround(p * 360 * 16)));
    }

    const bool arabic = tasbih_ui::arabic();
    const QRectF inner = square.adjusted(kRosaryDialMargin * scale, kRosaryDialMargin * scale, -kRosaryDialMargin * scale,
                                         -kRosaryDialMargin * scale);
    ZorvaTextStyle countStyle = ZorvaScheme::of(*this).text(ZorvaTextRole::DisplayLarge);
    countStyle.weight = 800;
    QFont countFont = countStyle.font();
    // Set in pixels so that the number follows the dial's size and not the font settings, with 12
    // as a floor for a tiny dial.
    countFont.setPixelSize(std::max(12, int(std::lround(64 * scale))));
    const QString number = arabicDigits(m_count, arabic);
    QFontMetricsF countMetrics(countFont);
    // A long count is made smaller by 2 pixels at a time until it fits across the inner square, or
    // until about 12, where it stays legible.
    while (countMetrics.horizontalAdvance(number) > inner.width() && countFont.pixelSize() > 12) {
        countFont.setPixelSize(countFont.pixelSize() - 2);
        countMetrics = QFontMetricsF(countFont);
    }
    ZorvaTextStyle small = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelMedium);
    QFont smallFont = small.font();
    smallFont.setPixelSize(std::max(9, int(std::lround(12 * scale))));
    QFont ofFont = smallFont;
    ofFont.setWeight(QFont::Bold);
    const double countH = countMetrics.ascent() + countMetrics.descent();
    const double lineH = QFontMetricsF(smallFont).height();
    // The height of the whole block: the number, the line with the target if there is one, a gap
    // of 4 and two lines for the hint. `y` walks down through the same parts below, so a change to
    // one has to be made in both places.
    const double total = countH + (m_target >= 1 ? lineH : 0) + 4 * scale + 2 * lineH;
    double y = inner.center().y() - total / 2;

    double bounce = 1;
    if (m_bounce && m_bounce->isAnimating())
        bounce = 1 + 0.1 * std::sin(std::numbers::pi * m_bounce->value());
    painter.save();
    // Scaling works from the painter's origin. Moving the number's centre there and back lets it
    // swell on the spot, and save and restore keep the other texts still.
    const QPointF countCentre(inner.center().x(), y + countH / 2);
    painter.translate(countCentre);
    painter.scale(bounce, bounce);
    painter.translate(-countCentre);
    painter.setFont(countFont);
    painter.setPen(inks.text);
    painter.drawText(QRectF(inner.left(), y, inner.width(), countH), Qt::AlignCenter, number);
    painter.restore();
    y += countH;
    if (m_target >= 1) {
        painter.setFont(ofFont);
        painter.setPen(inks.gold);
        // The digits are converted after filling in, so the count and the target both change
        // script along with the sentence.
        const QString line = arabicDigits(fillIn(rosaryTexts().tasbihCountOf(), {{u"count", QString::number(m_count)},
                                                                           {u"target", QString::number(m_target)}}),
                                          arabic);
        painter.drawText(QRectF(inner.left(), y, inner.width(), lineH), Qt::AlignCenter, line);
        y += lineH;
    }
    y += 4 * scale;
    painter.setFont(smallFont);
    painter.setPen(inks.hint);
    // The hint may wrap onto a second line, for which the block's height has already made room.
    painter.drawText(QRectF(inner.left() + 8 * scale, y, inner.width() - 16 * scale, 2 * lineH),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, rosaryTexts().tasbihTapHint());
}

// --- screen ---

TasbihScreen::TasbihScreen(ProfileToolData& profiles, Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_store(new TasbihStore(profiles, clock))
{
    setObjectName(QStringLiteral("tasbihScreen"));
    // The screen itself must be able to hold the focus, because keyPressEvent counts only while it
    // does.
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& t = rosaryTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stats = rosaryBarButton(QStringLiteral("insights"), t.tasbihStatistics(), QStringLiteral("tasbihStatsButton"));
    m_sessions = rosaryBarButton(QStringLiteral("history"), t.tasbihSessions(), QStringLiteral("tasbihSessionsButton"));
    m_startOver = rosaryBarButton(QStringLiteral("refresh"), t.tasbihStartOver(), QStringLiteral("tasbihStartOverButton"));
    m_menu = rosaryBarButton(QStringLiteral("more_vert"), t.tasbihMore(), QStringLiteral("tasbihMenuButton"));
    QWidget* bar = content_ui::pageBar(this, t.tasbihTitle(), {m_stats, m_sessions, m_startOver, m_menu});
    markBackWithEscape(bar);
    column->addWidget(bar);
    // A signal handler can't wait for a coroutine, so each one is started and left to run, with a
    // name to tell it by.
    connect(m_stats, &QAbstractButton::clicked, this, [this] { fireAndForget(openStatistics(), u"tasbih stats"_qs); });
    connect(m_sessions, &QAbstractButton::clicked, this,
            [this] { fireAndForget(openSessions(), u"tasbih sessions"_qs); });
    connect(m_startOver, &QAbstractButton::clicked, this,
            [this] { fireAndForget(startOver(), u"tasbih start over"_qs); });
    connect(m_menu, &QAbstractButton::clicked, this, [this] {
        // A new menu at each opening, which picks up the texts of the current language and deletes
        // itself when closed.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(rosaryTexts().tasbihResetTotals(), this,
                        [this] { fireAndForget(resetTotals(), u"tasbih reset totals"_qs); });
        menu->addAction(rosaryTexts().tasbihClearHistory(), this,
                        [this] { fireAndForget(clearHistory(), u"tasbih clear history"_qs); });
        // popup returns at once, so the handler isn't held up while the menu is open below its
        // button.
        menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
    });

    auto* holder = new QWidget(this);
    m_stack = new QStackedLayout(holder);
    m_loading = new QWidget;
    auto* centre = new QVBoxLayout(m_loading);
    centre->addStretch(1);
    centre->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignHCenter);
    centre->addStretch(1);
    // The button of the failure page loads the store again; the outcome comes back through the
    // changed signal like any other change.
    m_failed = new ZorvaMessage(QStringLiteral("error_outline"), t.tasbihOpenFailed(), t.tasbihTryAgain(), [this] {
        fireAndForget(m_store->reload(), u"tasbih reload"_qs);
    });
    // Has to be built before the refresh at the end of the constructor, which writes into the
    // widgets made here.
    m_counter = buildCounter();
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_failed);
    m_stack->addWidget(m_counter);
    column->addWidget(holder, 1);
    column->addWidget(donationFooter(this));

    connect(m_store, &Observable::changed, this, &TasbihScreen::onStore);
    // Brings the page in line with whatever state the store is in already. The connection is made
    // first, so that no later change is missed.
    refresh();
}

// The store lives on for a while after the screen, so the link is cut first; a late change would
// otherwise reach a screen being taken apart.
TasbihScreen::~TasbihScreen()
{
    disconnect(m_store, nullptr, this, nullptr);
    // Its last write may still be on the chain: it goes once that has run.
    m_store->disposeLater();
}

QList<QAbstractButton*> TasbihScreen::barActions() const { return {m_stats, m_sessions, m_startOver, m_menu}; }

// Lays out the counting page with empty texts and no targets. The members it sets are filled by
// refresh as soon as the store is loaded.
QWidget* TasbihScreen::buildCounter()
{
    const AppLocalizations& t = rosaryTexts();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* selector = new RosarySelectorBar(body);
    // Kept as a plain button pointer; refresh casts it back, which is right only as long as this
    // is a RosarySelectorBar.
    m_selector = selector;
    connect(selector, &QAbstractButton::clicked, this, [this] { fireAndForget(pickDhikr(), u"tasbih picker"_qs); });
    column->addWidget(selector);

    ZorvaTextStyle headerStyle = ZorvaScheme::of(*body).text(ZorvaTextRole::TitleLarge);
    headerStyle.weight = 700;
    headerStyle.height = 1.35;
    headerStyle.color = TasbihInks::of(*body).primary;
    m_header = new ZorvaText(QString(), headerStyle, body);
    m_header->setObjectName(QStringLiteral("tasbihHeader"));
    m_header->setAlignment(Qt::AlignHCenter);
    // The band becomes the parent of the header text and places it. From then on texts go through
    // the band, so that each one is fitted anew.
    m_headerBand = new RosaryHeaderBand(m_header, body);
    column->addWidget(m_headerBand);

    m_dial = new TasbihDial(body);
    connect(m_dial, &TasbihDial::countAsked, this, [this] {
        // A click brings the focus back from whatever control had it, so that Space and Enter
        // count again afterwards.
        setFocus(Qt::MouseFocusReason);
        count();
    });
    connect(m_dial, &TasbihDial::startOverAsked, this, [this] { fireAndForget(startOver(), u"tasbih start over"_qs); });
    // For a screen reader the counting area is one button that counts, reads the
    // count as its value and offers starting over.
    markAccessibleButton(m_dial, ZorvaAccessibleButton{
                                     .press = [this] { count(); },
                                     .pressOffered = {},
                                     .value = [this] { return tasbih_ui::digits(m_dial->count()); },
                                     .actions = {ZorvaAccessibleAction{
                                         .name = rosaryTexts().tasbihStartOver(),
                                         .run = [this] { fireAndForget(startOver(), u"tasbih start over"_qs); },
                                         .offered = [this] { return m_store->loaded() && m_store->canStartOver(); }}}});
    // The only stretch in the column, so the dial takes whatever height the texts around it leave
    // free.
    column->addWidget(m_dial, 1);

    auto* stats = new QWidget(body);
    auto* statRow = new QHBoxLayout(stats);
    statRow->setContentsMargins(0, 0, 0, 0);
    statRow->setSpacing(0);
    statRow->addStretch(1);
    // The call also sets m_rounds, so the object names below can be given only after both cells
    // exist.
    statRow->addWidget(rosaryStatCell(t.tasbihRounds(), m_rounds, stats));
    ZorvaRule* divider = ZorvaRule::vertical(1, 40, 1, stats);
    statRow->addSpacing(24);
    statRow->addWidget(divider, 0, Qt::AlignVCenter);
    statRow->addSpacing(24);
    statRow->addWidget(rosaryStatCell(t.tasbihTotal(), m_total, stats));
    statRow->addStretch(1);
    m_rounds->setObjectName(QStringLiteral("tasbihRounds"));
    m_total->setObjectName(QStringLiteral("tasbihTotal"));
    column->addWidget(stats);

    m_note = tasbih_ui::text(t.tasbihAfterPrayerNote(), ZorvaTextRole::BodySmall, TasbihInks::of(*body).hint, body);
    m_note->setObjectName(QStringLiteral("tasbihAfterPrayerNote"));
    m_note->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_note);

    // Left with an empty layout; refreshTargets clears and fills it as the target or the dhikr
    // changes.
    m_targets = new QWidget(body);
    m_targets->setObjectName(QStringLiteral("tasbihTargets"));
    auto* targets = new QVBoxLayout(m_targets);
    targets->setContentsMargins(0, 0, 0, 0);
    targets->setSpacing(8);
    column->addWidget(m_targets);
    return new ZorvaContentBounds(ZorvaContentWidth::Reading, body);
}

// Taking the focus on every showing lets the keys count at once, without a click first.
void TasbihScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

// Any change of the store comes here. A failed save is told first, then the page is brought up to
// date in either case.
void TasbihScreen::onStore()
{
    if (m_store->takeSaveFailure()) {
        // Takes down a notice that is still showing, so the one about saving doesn't have to wait
        // behind it.
        if (NoticeHost* host = NoticeHost::of(this))
            host->hideCurrentNotice();
        content_ui::notice(this, rosaryTexts().tasbihSaveFailed());
    }
    refresh();
}

// Safe to call at any time: before the store is loaded it only chooses the page and sets the
// buttons, and leaves the figures alone.
void TasbihScreen::refresh()
{
    const bool loaded = m_store->loaded();
    // Failure is asked about first, since a store that failed to load is not loaded either and
    // would otherwise show the waiting ring.
    m_stack->setCurrentWidget(m_store->loadFailed() ? m_failed : loaded ? m_counter : m_loading);
    m_stats->setEnabled(loaded);
    m_sessions->setEnabled(loaded);
    m_menu->setEnabled(loaded);
    // Starting over needs more than a loaded store: there has to be something to start over from.
    m_startOver->setEnabled(loaded && m_store->canStartOver());
    if (!loaded)
        return;
    const AppLocalizations& t = rosaryTexts();
    const TasbihEntry entry = m_store->current();
    const TasbihTally tally = m_store->stateFor(entry);
    const QString shown = entry.shown(t);
    // The selector and the band are given different texts of the same entry, the one it is shown
    // by in lists and the one for display.
    static_cast<RosarySelectorBar*>(m_selector)->setLabel(shown);
    m_headerBand->setText(entry.display(t));
    m_dial->setCount(tally.count, m_store->shownTargetOf(entry));
    // Must come after setCount, which clears the name whenever a figure has changed.
    m_dial->setAccessibleName(shown.isEmpty() ? t.tasbihCounter()
                                              : fillIn(t.tasbihCounterWithLabel(), {{u"label", shown}}));
    m_rounds->setText(tasbih_ui::digits(tally.rounds));
    m_total->setText(tasbih_ui::digits(tally.total));
    // The note belongs to one case alone, this built-in dhikr with a target of exactly 1.
    m_note->setVisible(entry.builtIn() == TasbihDhikr::lailahaillallah && m_store->targetOf(entry) == 1);
    refreshTargets();
}

// Called on every store change, so on every tap too, but it rebuilds the row only when what the
// row shows is different. Custom and open entries have no row.
void TasbihScreen::refreshTargets()
{
    const TasbihEntry entry = m_store->current();
    const bool shows = !entry.isCustom() && !entry.isOpen();
    const int target = shows ? m_store->targetOf(entry) : 0;
    const std::vector<int> presets = TasbihStore::targetPresetsFor(entry);
    // A short signature of the row, such as the key, 33 and a zero. The zero is written in the
    // current digits, so a change of numerals rebuilds the chips though the target is the same.
    QString shape = entry.key() + u':' + QString::number(target) + u':' + tasbih_ui::digits(0);
    if (shape == m_targetsShown)
        return;
    m_targetsShown = shape;
    QLayout* box = m_targets->layout();
    // takeAt hands over the layout item but not the widget in it, so the two are disposed of
    // separately.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once: the chip being clicked lives on until the click is done.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // The layout no longer owns an item it has given out.
        delete item;
    }
    m_targets->setVisible(shows);
    if (!shows)
        return;
    const AppLocalizations& t = rosaryTexts();
    ZorvaText* caption = tasbih_ui::text(t.tasbihTarget(), ZorvaTextRole::LabelMedium, TasbihInks::of(*this).hint);
    caption->setAlignment(Qt::AlignHCenter);
    box->addWidget(caption);
    auto* chips = new QWidget;
    auto* flow = new ZorvaFlow(8, true, chips);
    // Stays false when no preset equals the target. With a target of 50 that is not among the
    // presets, the last chip is the selected one and shows the 50 in its label.
    bool preset = false;
    for (const int value : presets) {
        auto* chip = new RosaryTargetChip(tasbih_ui::digits(value), value == target);
        chip->setObjectName(QStringLiteral("tasbihTarget_%1").arg(value));
        preset = preset || value == target;
        // The entry is looked up at the click, so the target goes to the dhikr that is current
        // then.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { m_store->setTargetFor(m_store->current(), value); });
        flow->addWidget(chip);
    }
    const QString customLabel =
        preset ? t.tasbihCustom() : fillIn(t.tasbihCustomWithTarget(), {{u"target", tasbih_ui::digits(target)}});
    auto* custom = new RosaryTargetChip(customLabel, !preset);
    custom->setObjectName(QStringLiteral("tasbihTargetCustom"));
    // The chip only opens the editor. It isn't marked as selected until a target outside the
    // presets has been stored and the row is rebuilt.
    connect(custom, &QAbstractButton::clicked, this, [this] { fireAndForget(customTarget(), u"tasbih target"_qs); });
    flow->addWidget(custom);
    box->addWidget(chips);
}

// The one way in for clicks, keys and screen readers. When the store gives no tap back, nothing
// was counted and the dial stays still; the figures themselves arrive through refresh.
void TasbihScreen::count()
{
    const std::optional<TasbihTap> tap = m_store->increment(rosaryTexts());
    if (!tap)
        return;
    m_dial->tapped(tap->completedRound);
}

void TasbihScreen::keyPressEvent(QKeyEvent* event)
{
    // Stands before all the other checks, so a held key of any kind is swallowed here after its
    // first press.
    if (event->isAutoRepeat()) {
        // Holding a key down counts once, and closes one page at most.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Removes this screen's own route by name of the widget, not simply whichever page is on
        // top.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        event->accept();
        return;
    }
    // A focused control keeps Space and Enter for itself.
    if (isRosaryActivation(event->key()) && QApplication::focusWidget() == this && m_store->loaded()) {
        count();
        event->accept();
        return;
    }
    // Other keys go on to the parent, among them Space and Enter while a control has the focus or
    // the store isn't loaded.
    event->ignore();
}

QCoro::Task<> TasbihScreen::startOver()
{
    // The button is disabled in these cases, but a right click on the dial comes here without
    // passing it.
    if (!m_store->loaded() || !m_store->canStartOver())
        co_return;
    const AppLocalizations& t = rosaryTexts();
    // The screen may be destroyed while the question is open. The QPointer turns null then, and
    // `this` must not be used after the wait without asking it.
    QPointer<TasbihScreen> self(this);
    const bool yes = co_await showTasbihConfirm(this, t.tasbihResetCounterTitle(), t.tasbihResetCounterText(),
                                                t.tasbihStartOver());
    if (yes && self)
        self->m_store->startOver();
}

// Reached from the menu. It follows the same order as startOver: check, ask, then act only on a
// yes and only if the screen is still there.
QCoro::Task<> TasbihScreen::resetTotals()
{
    if (!m_store->loaded())
        co_return;
    const AppLocalizations& t = rosaryTexts();
    QPointer<TasbihScreen> self(this);
    const bool yes =
        co_await showTasbihConfirm(this, t.tasbihResetTotalsTitle(), t.tasbihResetTotalsText(), t.tasbihResetTotals());
    if (yes && self)
        self->m_store->resetTotals();
}

QCoro::Task<> TasbihScreen::clearHistory()
{
    if (!m_store->loaded())
        co_return;
    const AppLocalizations& t = rosaryTexts();
    QPointer<TasbihScreen> self(this);
    const bool yes = co_await showTasbihConfirm(this, t.tasbihClearHistoryTitle(), t.tasbihClearHistoryText(),
                                                t.tasbihClearHistory());
    if (yes && self)
        self->m_store->clearHistory();
}

QCoro::Task<> TasbihScreen::customTarget()
{
    if (!m_store->loaded())
        co_return;
    QPointer<TasbihScreen> self(this);
    // The editor starts from the target in force; no value back means the target is left as it is.
    const std::optional<int> value = co_await showTasbihTargetEditor(this, m_store->targetOf(m_store->current()));
    // The current entry is read again after the wait instead of being kept from before it.
    if (value && self)
        self->m_store->setTargetFor(self->m_store->current(), *value);
}

// Opens the picker and carries out what was chosen there: selecting an entry, editing one of the
// user's own or adding a new one. Editing and adding lead on to a second dialog after the picker
// has closed.
QCoro::Task<> TasbihScreen::pickDhikr()
{
    if (!m_store->loaded())
        co_return;
    QPointer<TasbihScreen> self(this);
    // Copies for the dialog, so the picker's list doesn't depend on the store while it is open.
    const std::vector<TasbihEntry> entries = m_store->entries();
    const TasbihEntry current = m_store->current();
    ZorvaDialog::Builder builder = [entries, current](ZorvaDialog& dialog) {
        auto* picker = new TasbihDhikrPicker(entries, current);
        // A choice closes the dialog with the map as its result, while the close button dismisses
        // it without one.
        QObject::connect(picker, &TasbihDhikrPicker::chosen, &dialog,
                         [d = &dialog](const QVariant& choice) { d->done(choice); });
        QObject::connect(picker, &TasbihDhikrPicker::closeAsked, &dialog, [d = &dialog] { d->dismiss(); });
        return picker;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(this, std::move(builder));
    // Checked before anything else, since even giving back the focus needs a living screen.
    if (!self)
        co_return;
    // Space and Enter count again once the chooser is closed, wherever it was opened from.
    self->setFocus(Qt::OtherFocusReason);
    // Leaving without a choice ends here, after the focus has been put back.
    if (!result)
        co_return;
    const QVariantMap choice = result->toMap();
    const auto kind = TasbihPickerChoice::Kind(choice.value(QStringLiteral("kind")).toInt());
    // Handled before the key is read, because this kind comes without one.
    if (kind == TasbihPickerChoice::Kind::add) {
        co_await self->addDhikr();
        co_return;
    }
    // Only the key travelled through the dialog. The entry is looked up afresh, and a key the
    // store no longer has ends the matter quietly.
    const std::optional<TasbihEntry> entry = self->m_store->entryFor(choice.value(QStringLiteral("key")).toString());
    if (!entry)
        co_return;
    // What remains after adding and picking is editing, and that works only for an entry that is
    // the user's own; custom() gives null for the others.
    if (kind == TasbihPickerChoice::Kind::picked)
        self->m_store->select(*entry);
    else if (const TasbihCustomDhikr* custom = entry->custom())
        co_await self->editDhikr(*custom);
}

QCoro::Task<> TasbihScreen::addDhikr()
{
    QPointer<TasbihScreen> self(this);
    const std::optional<TasbihDhikrEdit> edit = co_await showTasbihDhikrEditor(this, std::nullopt);
    // Removing has no meaning for an entry that doesn't exist yet, so such an answer is ignored
    // like a cancelled one.
    if (edit && !edit->remove && self)
        self->m_store->addCustom(edit->text, edit->target);
}

// Takes the entry by value, so the coroutine holds its own copy for as long as the editor is open.
QCoro::Task<> TasbihScreen::editDhikr(TasbihCustomDhikr custom)
{
    QPointer<TasbihScreen> self(this);
    const std::optional<TasbihDhikrEdit> edit = co_await showTasbihDhikrEditor(this, custom);
    if (!edit || !self)
        co_return;
    // The editor answers both wishes with one result: the remove flag decides, and text and target
    // count only without it.
    if (edit->remove)
        self->m_store->deleteCustom(custom);
    else
        self->m_store->editCustom(custom, edit->text, edit->target);
}

// The page works on this same store, so what is changed there comes back to this screen through
// the changed signal.
QCoro::Task<> TasbihScreen::openSessions()
{
    if (!m_store->loaded())
        co_return;
    co_await TasbihSessionsPage::open(this, *m_store);
}

QCoro::Task<> TasbihScreen::openStatistics()
{
    if (!m_store->loaded())
        co_return;
    // Gets this screen's clock as well, so both agree on which day is today.
    co_await TasbihStatsPage::open(this, *m_store, m_clock);
}

// Finishes only when the screen has been left again, so a caller can wait for that.
QCoro::Task<> openRosary(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Checked before the screen is created; without a navigator there would be nobody to take it
    // over.
    if (!navigator)
        co_return;
    auto* screen = new TasbihScreen(ProfileManager::instance(), Clock::system());
    co_await navigator->pushAndWait(screen, QStringLiteral("rosary"));
}

} // namespace zorva
