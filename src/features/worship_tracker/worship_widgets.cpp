/*
 * Builds the shared look of the worship pages: localised text and dates, a layout that switches
 * between columns and a single stack, and painted cards, chips, a switch and a badge. Colours come
 * from the widget's palette and wording from the content language. The controls report a click
 * through a callback and leave the change itself to their owner. A chip can also save its
 * animation values in a shared map, so that a chip built later under the same key carries on from
 * there.
 */
#include "features/worship_tracker/worship_widgets.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace worship_ui {

bool arabic() { return !content_ui::english(); }

QLocale locale() { return arabic() ? QLocale(QLocale::Arabic, QLocale::SaudiArabia) : QLocale(QLocale::English); }

QString digits(qint64 n) { return arabicDigits(n, arabic()); }

// The locale supplies the day and month names and the pattern their order; the digits are
// converted last, so they match digits(). In English, 20 March 2024 gives "Wednesday, March 20,
// 2024" in the long form with year and "Wed, Mar 20" as shortWeekday.
QString date(const QDate& day, DateForm form)
{
    const bool ar = arabic();
    QString pattern;
    switch (form) {
    case DateForm::longWithYear:
        pattern = ar ? u"dddd، d MMMM yyyy"_qs : u"dddd, MMMM d, yyyy"_qs;
        break;
    case DateForm::longNoYear:
        pattern = ar ? u"dddd، d MMMM"_qs : u"dddd, MMMM d"_qs;
        break;
    case DateForm::shortWeekday:
        pattern = ar ? u"ddd، d MMM"_qs : u"ddd, MMM d"_qs;
        break;
    case DateForm::shortWithYear:
        pattern = ar ? u"d MMM yyyy"_qs : u"MMM d, yyyy"_qs;
        break;
    case DateForm::monthYear:
        pattern = u"MMMM yyyy"_qs;
        break;
    case DateForm::weekdayShort:
        pattern = u"ddd"_qs;
        break;
    }
    return arabicDigits(locale().toString(day, pattern), ar);
}

// Rounds to a whole percent, so 0.666 gives 67. The share is not clamped, and 1.2 would read 120.
QString percentText(double share)
{
    return arabicPercent(qint64(std::round(share * 100)), arabic());
}

ZorvaText* text(const QString& value, int role, std::optional<QColor> color)
{
    return content_ui::text(value, ZorvaTextRole(role), color);
}

// The icon takes three fifths of the side and is centred: a size of 40 gives a 24 pixel icon at
// offset 8. The button has no parent yet, so the caller has to give it one.
QAbstractButton* iconButton(const QString& icon, const QString& tooltip, int size)
{
    auto* button = new ZorvaInkWell(size / 2.0);
    button->setFixedSize(size, size);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    const int iconSize = size * 3 / 5;
    auto* view = new ZorvaIconView(icon, iconSize, button);
    // Without this the icon would take the presses in the middle of the button, and the button
    // would not see them.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->move((size - iconSize) / 2, (size - iconSize) / 2);
    return button;
}

} // namespace worship_ui

// Blends from a faint divider colour at 0 to the full brand fill at 1; shares outside that range
// take the nearer end.
QColor worshipShareColor(const QPalette& context, double share)
{
    const ZorvaScheme scheme(context);
    return ZorvaEduTheme::mix(withOpacity(scheme.divider, 0.35), ZorvaEduTheme::brandFillOn(context),
                              std::clamp(share, 0.0, 1.0));
}

// --- columns ---

WorshipColumns::WorshipColumns(QList<QList<QWidget*>> wide, QList<QWidget*> narrowOrder, QWidget* parent)
    : QWidget(parent), m_wide(std::move(wide)), m_narrow(std::move(narrowOrder))
{
    // Only the narrow list is walked here, so a widget placed in a wide column has to be in the
    // narrow order as well to become a child.
    for (QWidget* w : m_narrow)
        w->setParent(this);
    // Makes a parent layout ask heightForWidth(), since the height depends on how many columns
    // fit.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With fewer than two columns the narrow stack is used at any width.
bool WorshipColumns::isWideAt(int width) const { return width >= worship_ui::kWideFrom && m_wide.size() >= 2; }

namespace {

// Wrapping text needs the real width to know its height; widgets without that trait give their
// hint.
int worshipHeightAt(QWidget* w, int width)
{
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

} // namespace

// One routine both measures and places, so the height reported to the parent cannot drift from the
// geometry applied. With apply false it moves nothing.
int WorshipColumns::place(int width, bool apply)
{
    const int gap = worship_ui::kGap;
    if (!isWideAt(width)) {
        int y = 0;
        for (QWidget* w : m_narrow) {
            const int h = worshipHeightAt(w, width);
            if (apply)
                w->setGeometry(0, y, width, h);
            y += h + gap;
        }
        // Each widget adds a gap after itself, so the last one is taken off again; an empty list
        // would give a negative height without the max.
        return std::max(0, y - gap);
    }
    const int columns = int(m_wide.size());
    // Gaps come off before dividing. If the gap were 16, a width of 816 would give two columns of
    // 400, the second starting at 416.
    const int columnWidth = (width - gap * (columns - 1)) / columns;
    int tallest = 0;
    for (int c = 0; c < columns; ++c) {
        int y = 0;
        const QRect column(c * (columnWidth + gap), 0, columnWidth, 0);
        for (QWidget* w : m_wide[c]) {
            const int h = worshipHeightAt(w, columnWidth);
            // visualRect mirrors the column when the layout runs right to left, so the first
            // column lands on the right. Only x is taken from it.
            if (apply)
                w->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1),
                                                  QRect(column.x(), y, columnWidth, h)).x(),
                               y, columnWidth, h);
            y += h + gap;
        }
        tallest = std::max(tallest, y - gap);
    }
    return tallest;
}

// The cast is sound because place() changes no geometry when apply is false.
int WorshipColumns::heightForWidth(int width) const { return const_cast<WorshipColumns*>(this)->place(width, false); }

QSize WorshipColumns::sizeHint() const { return QSize(400, heightForWidth(400)); }

void WorshipColumns::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width(), true);
}

// --- panel ---

WorshipPanel::WorshipPanel(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    ZorvaText* heading = worship_ui::text(title, int(ZorvaTextRole::TitleMedium));
    heading->setObjectName(u"panelTitle"_qs);
    markAccessibleHeading(heading);
    column->addWidget(heading);
    column->addWidget(content);
}

void WorshipPanel::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, 16, scheme.surface, scheme.divider);
}

// --- chip ---

WorshipChip::WorshipChip(const QString& label, bool done, std::function<void()> action, const QString& hint,
                         QWidget* parent)
    : QAbstractButton(parent),
      m_background(kBackgroundMs, done ? 1.0 : 0.0, [this] { keep(); }),
      m_tick(kTickMs, done ? 1.0 : 0.0, [this] { keep(); }),
      m_check(kCheckMs, done ? 1.0 : 0.0, [this] { keep(); }, QEasingCurve::OutElastic)
{
    setText(label);
    setCheckable(true);
    setChecked(done);
    setAccessibleName(label);
    if (!hint.isEmpty())
        setAccessibleDescription(hint);
    setToolTip(hint);
    // A chip without an action only displays its state and cannot be pressed.
    setEnabled(bool(action));
    setCursor(action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The state shown is the store's; a click only asks for the change.
    connect(this, &QAbstractButton::clicked, this, [this, action] {
        // Qt has already toggled the button when clicked arrives, so this flips it back.
        // setChecked() does not emit clicked, so the handler is not entered again.
        setChecked(!isChecked());
        if (action)
            action();
    });
}

// Lets a rebuilt chip continue the animation of the one it replaces. If the map holds 0 for a chip
// that is now done, each part jumps to 0 and moves to 1. A missing entry falls back to the target,
// so a chip seen for the first time does not animate.
void WorshipChip::keepLookIn(std::shared_ptr<WorshipBoardLooks> looks, const QString& key)
{
    m_looks = std::move(looks);
    m_key = key;
    if (!m_looks)
        return;
    const double target = isChecked() ? 1.0 : 0.0;
    const auto from = [&](const QString& part) { return m_looks->shown.value(m_key + part, target); };
    // All three are read before anything moves, because keep() is the callback of each animation
    // and rewrites all three entries.
    const double background = from(u"/background"_qs);
    const double tick = from(u"/tick"_qs);
    const double check = from(u"/check"_qs);
    if (background != target || tick != target || check != target) {
        // The chip before this one showed another state: each part moves on from it.
        m_background.jumpTo(background);
        m_tick.jumpTo(tick);
        m_check.jumpTo(check);
        m_background.moveTo(target);
        m_tick.moveTo(target);
        m_check.moveTo(target);
    }
    keep();
}

// Runs as the animations progress, so a chip replaced halfway leaves its current values for the
// next one, not its end state.
void WorshipChip::keep()
{
    if (m_looks) {
        m_looks->shown[m_key + u"/background"_qs] = m_background.value();
        m_looks->shown[m_key + u"/tick"_qs] = m_tick.value();
        m_looks->shown[m_key + u"/check"_qs] = m_check.value();
    }
    update();
}

QSize WorshipChip::sizeHint() const
{
    // Measured bold: a done chip draws its label bold and must not clip it.
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(text());
    // The first three numbers are left margin, icon and gap, which puts the text at 36; 14 is the
    // margin after it. paintEvent() uses the same figures, so both have to change together.
    return QSize(12 + 18 + 6 + textWidth + 14, 36);
}

void WorshipChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Half a pixel in on each side keeps the one pixel outline inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool done = isChecked();
    const double background = std::clamp(m_background.value(), 0.0, 1.0);
    // "No fill" is the primary colour at no opacity, so the fade keeps its hue.
    p.setPen(background < 1 ? QPen(withOpacity(scheme.divider, 1 - background), 1) : QPen(Qt::NoPen));
    p.setBrush(withOpacity(scheme.primary, background));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor ink = zorvaTweenMix(scheme.ink, scheme.onPrimary, background);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right to left, the icon sits 12 from the right edge: in a chip 120 wide it starts at 90.
    const int iconX = rtl ? width() - 12 - 18 : 12;
    QPen ring(ink, 1.6);
    p.setPen(ring);
    const QRectF icon(iconX, (height() - 18) / 2.0, 18, 18);
    const double tick = std::clamp(m_tick.value(), 0.0, 1.0);
    p.setBrush(withOpacity(ink, tick));
    p.drawEllipse(icon.adjusted(1, 1, -1, -1));
    // Left unclamped, unlike the other two: the elastic curve goes past 1 before settling, which
    // makes the mark swell and spring back.
    const double check = m_check.value();
    if (check > 0) {
        // The check mark grows from the circle's centre.
        p.save();
        // Moving the origin to the centre and back makes the scaling work around the circle's
        // middle and not the chip's corner.
        p.translate(icon.center());
        p.scale(check, check);
        p.translate(-icon.center());
        p.setPen(QPen(scheme.primary, 2));
        QPainterPath path;
        path.moveTo(icon.left() + 5, icon.center().y());
        path.lineTo(icon.left() + 8, icon.center().y() + 3);
        path.lineTo(icon.right() - 4.5, icon.top() + 6);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
    }
    QFont f = font();
    f.setBold(done);
    p.setFont(f);
    p.setPen(ink);
    const QRect textRect = rtl ? QRect(14, 0, width() - 14 - 36, height()) : QRect(36, 0, width() - 36 - 14, height());
    // The side is already chosen by hand above; without AlignAbsolute Qt would swap left and right
    // again in a right-to-left layout.
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

// --- excuse switch, empty list, badge ---

WorshipExcuseSwitch::WorshipExcuseSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"worshipExcuseSwitch"_qs);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(new ZorvaIconView(u"pause_circle"_qs, 24));
    ZorvaText* title = worship_ui::text(AppLocalizations::of().worshipExcuse(), int(ZorvaTextRole::TitleSmall));
    row->addWidget(title, 1);
    m_switch = new ZorvaSwitch(value);
    m_switch->setAccessibleName(AppLocalizations::of().worshipExcuse());
    row->addWidget(m_switch);
    // clicked arrives after the toggle, so isChecked() already gives the state being asked for.
    connect(m_switch, &QAbstractButton::clicked, this, [this, onChanged] {
        // The switch shows the stored state; the owner redraws it once the change is made.
        const bool wanted = m_switch->isChecked();
        if (onChanged)
            onChanged(wanted);
    });
}

void WorshipExcuseSwitch::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, 16, scheme.surface, scheme.divider);
}

// The box is returned without a parent, so the caller must place it in a layout or delete it.
QWidget* worshipEmptyList(const QString& message)
{
    auto* box = new QWidget;
    box->setObjectName(u"worshipEmptyList"_qs);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(8);
    auto* icon = new ZorvaIconView(u"visibility_off"_qs, 40);
    icon->setColorRole(QPalette::PlaceholderText);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* text = worship_ui::text(message, int(ZorvaTextRole::BodyMedium), ZorvaScheme::of(*box).hint);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    return box;
}

namespace {

class WorshipBadgeBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Looked up at each paint, so the tint follows a change of palette.
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        fillRoundedRect(p, rect(), 12, withOpacity(gold, 0.12));
    }
};

} // namespace

QWidget* worshipBadge(const QString& message)
{
    auto* box = new WorshipBadgeBox;
    box->setObjectName(u"worshipBadge"_qs);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* icon = new ZorvaIconView(u"emoji_events"_qs, 20);
    icon->setColor(ZorvaEduTheme::goldOn(box->palette()));
    row->addWidget(icon);
    // The stretch gives the message all the width that the icon leaves.
    row->addWidget(worship_ui::text(message, int(ZorvaTextRole::LabelLarge)), 1);
    return box;
}

} // namespace zorva
