/*
 * Paints three overlays from values owned elsewhere: a goal pill, a reward chip and a surah panel
 * with a button. Each widget subscribes to its values in its constructor, and a change leads to
 * new geometry and a repaint; the chip also runs a short animation, and the surah bar first
 * updates its label and button. Size hints and painting repeat the same paddings and fonts, so a
 * number changed in one place must be changed in the other. The values are kept as plain pointers
 * and have to outlive the widgets' use of them.
 */
#include "features/braem/braem_bars.h"

#include "l10n/app_localizations.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "utils/arabic_digits.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QAbstractButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

bool braemEnglish() { return AppLocalizations::of().isEnglish(); }

QColor braemAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont braemFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The surah bar's filled button: its icon before its text in the reading direction.
class BraemFinishButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    void setIconName(const QString& name) { m_icon = name; update(); }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Icon 18, gap 8, then the text and 16 of padding on either side: 58 pixels plus the text.
        return {18 + 8 + metrics.horizontalAdvance(text()) + 32, 44};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool on = isEnabled();
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? kBraemStarColor : QColor(255, 255, 255, 31));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        const QColor ink = on ? QColor(Qt::black) : QColor(255, 255, 255, 179);
        const QFontMetrics metrics(font());
        // The padding of 32 and the 26 for icon and gap come off first, so a button 200 wide
        // leaves 142 for the text. A very narrow button gets 0, not a negative width.
        const int room = std::max(0, width() - 32 - 26);
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, room);
        // Whole pixels round the text's own width down: a little slack keeps it from eliding itself.
        const int textWidth = std::min(metrics.horizontalAdvance(shown) + 2, room);
        const int total = 18 + 8 + textWidth;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Icon and text are centred as one group. With a width of 200 and a text of 74 the group
        // is 100 wide and starts at 50: left to right the icon is at 50 and the text at 76, right
        // to left the text is at 50 and the icon at 132.
        const double left = (width() - total) / 2.0;
        const QRectF icon(rtl ? left + total - 18 : left, height() / 2.0 - 9, 18, 18);
        const QRectF label(rtl ? left : left + 26, 0, textWidth, height());
        mushafcore::ReaderIcons::paintTinted(painter, icon, mushafcore::ReaderIcons::svg(QString(), m_icon), ink);
        // The background was filled with no pen, so the text needs one set again.
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(label, Qt::AlignCenter, shown);
    }

private:
    QString m_icon;
};

} // namespace

BraemGoalBar::BraemGoalBar(BraemChildValue* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    // Clicks pass through to whatever lies beneath the pill.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_child, &Observable::changed, this, [this] {
        // The count is part of the size hint, so going from 9 to 10 can change the width and the
        // layout has to ask again.
        updateGeometry();
        update();
    });
}

double BraemGoalBar::fraction() const
{
    // A goal of zero or less counts as no progress, which also keeps the division below from
    // dividing by zero.
    if (!m_child->value() || m_child->value()->dailyGoal <= 0)
        return 0;
    const BraemChild& child = *m_child->value();
    // Going past the goal fills the line and no more: 12 of 10 gives 1.0. The cast keeps 3 of 10
    // at 0.3, where whole-number division would give 0.
    return std::clamp(child.doneToday(), 0, child.dailyGoal) / double(child.dailyGoal);
}

QString BraemGoalBar::label() const
{
    if (!m_child->value())
        return {};
    const BraemChild& child = *m_child->value();
    const bool arabic = !braemEnglish();
    // std::clamp needs its upper bound to be no smaller than the lower one, so a negative goal is
    // raised to 0 here. With 12 done of 10 the text reads 10 / 10.
    const int done = std::clamp(child.doneToday(), 0, std::max(0, child.dailyGoal));
    // Always left to right, whatever the language: an isolate alone would still reverse Arabic-Indic digits.
    return u"\u202D"_qs + arabicDigits(done, arabic) + u" / "_qs + arabicDigits(child.dailyGoal, arabic) + u"\u202C"_qs;
}

QSize BraemGoalBar::sizeHint() const
{
    if (!m_child->value())
        return {0, 0};
    const int text = QFontMetrics(braemFont(font(), 13, QFont::ExtraBold)).horizontalAdvance(label());
    return {14 + 16 + 8 + kLineWidth + 10 + text + 14, 36};
}

void BraemGoalBar::paintEvent(QPaintEvent*)
{
    if (!m_child->value())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    // The pill keeps its hinted size and sits in the middle, even when the layout gives the widget
    // more room.
    const QRectF pill(QPointF((width() - hint.width()) / 2.0, (height() - hint.height()) / 2.0), QSizeF(hint));
    painter.setPen(QPen(braemAlpha(kBraemStarColor, 0.5), 1));
    painter.setBrush(QColor(0, 0, 0, 140));
    // The half-pixel inset puts the one-pixel outline on whole pixels and inside the pill.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    // Icon, line and count run left to right in both languages, like the count itself.
    const QRectF icon(pill.left() + 14, pill.center().y() - 8, 16, 16);
    mushafcore::ReaderIcons::paintTinted(painter, icon, mushafcore::ReaderIcons::svg(QString(), u"menu_book"_qs),
                                         kBraemStarColor);
    const QRectF line(icon.right() + 8, pill.center().y() - 3.5, kLineWidth, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 51));
    painter.drawRoundedRect(line, 3.5, 3.5);
    // At zero nothing is drawn over the track; at 0.3 the filled part is 36 of the 120 pixels.
    if (const double part = fraction(); part > 0) {
        painter.setBrush(kBraemStarColor);
        painter.drawRoundedRect(QRectF(line.left(), line.top(), line.width() * part, line.height()), 3.5, 3.5);
    }
    painter.setFont(braemFont(font(), 13, QFont::ExtraBold));
    painter.setPen(Qt::white);
    // AlignAbsolute stops Qt from turning left into right in a right-to-left layout, which would
    // pull the count away from the line.
    painter.drawText(QRectF(line.right() + 10, pill.top(), pill.right() - line.right() - 10, pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, label());
}

BraemRewardToast::BraemRewardToast(BraemToastValue* toast, QWidget* parent) : QWidget(parent), m_toast(toast)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_switch = new QVariantAnimation(this);
    m_switch->setDuration(kSwitchMs);
    m_switch->setStartValue(0.0);
    m_switch->setEndValue(1.0);
    connect(m_switch, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Values reported while the animation is not running are dropped, so they cannot overwrite
        // the m_grow that switchTo() has set.
        if (m_switch->state() != QAbstractAnimation::Running)
            return;
        m_grow = value.toDouble();
        update();
    });
    // This runs when the animation reaches its end, not when stop() cuts it short, which is why
    // switchTo() sets m_grow itself.
    connect(m_switch, &QVariantAnimation::finished, this, [this] {
        m_grow = 1;
        update();
    });
    connect(m_toast, &Observable::changed, this, &BraemRewardToast::switchTo);
}

std::optional<BraemToast> BraemRewardToast::shown() const { return m_toast->value(); }

bool BraemRewardToast::switching() const { return m_switch->state() == QAbstractAnimation::Running; }

// A toast that arrives during the animation starts it again from zero. When the toast is taken
// away, or animations are turned off, m_grow stays at 1 and the new state shows at once.
void BraemRewardToast::switchTo()
{
    m_switch->stop();
    m_grow = 1;
    if (m_toast->value() && !mushafcore::ReaderMotion::animationsDisabled()) {
        // Set before the start, so that no repaint shows the new chip at full size first.
        m_grow = 0;
        m_switch->start();
    }
    updateGeometry();
    update();
}

QSize BraemRewardToast::sizeHint() const
{
    if (!m_toast->value())
        return {0, 0};
    const BraemToast& toast = *m_toast->value();
    const int padX = toast.big ? 16 : 14;
    const int padY = toast.big ? 10 : 7;
    const int icon = toast.big ? 24 : 20;
    const QFontMetrics title(braemFont(font(), toast.big ? 15 : 14, QFont::ExtraBold));
    const QFontMetrics subtitle(braemFont(font(), 13, QFont::Bold));
    int textWidth = title.horizontalAdvance(toast.title);
    int textHeight = title.height();
    if (toast.subtitle) {
        textWidth = std::max(textWidth, subtitle.horizontalAdvance(*toast.subtitle));
        textHeight += subtitle.height();
    }
    // Room around the chip for its glow.
    return {padX * 2 + icon + 10 + textWidth + 16, std::max(icon, textHeight) + padY * 2 + 16};
}

void BraemRewardToast::paintEvent(QPaintEvent*)
{
    if (!m_toast->value())
        return;
    const BraemToast& toast = *m_toast->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    // Takes the glow margin off again. The chip is centred across the widget but stays 8 pixels
    // from its top.
    QRectF chip(QPointF((width() - hint.width()) / 2.0 + 8, 8), QSizeF(hint.width() - 16, hint.height() - 16));
    // The incoming chip fades in and grows from four fifths of its size, overshooting a little.
    const double t = m_grow;
    // The curve gives 0 at t = 0 and 1 at t = 1, so the scale runs from 0.8 to 1. Halfway it is
    // already about 1.088, a scale of roughly 1.018, and then it settles back.
    const double back = 1 + 2.70158 * std::pow(t - 1, 3) + 1.70158 * std::pow(t - 1, 2);
    const double scale = 0.8 + 0.2 * back;
    painter.setOpacity(std::clamp(t, 0.0, 1.0));
    // Moving the origin to the chip's centre and back makes it grow from the middle, not from the
    // widget's corner.
    painter.translate(chip.center());
    painter.scale(scale, scale);
    painter.translate(-chip.center());
    // The glow is four strokes on the same outline, from wide and faint to narrow and stronger:
    // ring 8 is 16 wide at alpha 0.044, ring 2 is 4 wide at 0.175. Half of the widest stroke falls
    // outside the chip, exactly the 8 pixels left for it.
    for (int ring = 8; ring >= 1; ring -= 2) {
        painter.setPen(QPen(braemAlpha(toast.color, 0.35 / ring), ring * 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(chip, 24, 24);
    }
    painter.setPen(QPen(braemAlpha(toast.color, 0.8), 1.5));
    painter.setBrush(QColor(0, 0, 0, 199));
    painter.drawRoundedRect(chip, 24, 24);
    const int padX = toast.big ? 16 : 14;
    const int iconSize = toast.big ? 24 : 20;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? chip.right() - padX - iconSize : chip.left() + padX, chip.center().y() - iconSize / 2.0,
                      iconSize, iconSize);
    mushafcore::ReaderIcons::paintTinted(painter, icon, mushafcore::ReaderIcons::svg(QString(), toast.icon), toast.color);
    const QFont titleFont = braemFont(font(), toast.big ? 15 : 14, QFont::ExtraBold);
    const QFont subtitleFont = braemFont(font(), 13, QFont::Bold);
    // The text gets what remains between the icon's gap of 10 and the padding on the far side,
    // mirrored for right to left.
    const QRectF text = rtl ? QRectF(chip.left() + padX, chip.top(), icon.left() - 10 - chip.left() - padX, chip.height())
                            : QRectF(icon.right() + 10, chip.top(), chip.right() - padX - icon.right() - 10, chip.height());
    // The side is already chosen from the direction, so Qt must not mirror it a second time.
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = toast.subtitle ? QFontMetrics(subtitleFont).height() : 0;
    // Title and subtitle are centred as one block: heights of 20 and 18 around a centre at 40
    // start at 21, with the subtitle at 41. Without a subtitle its height is 0 and the title is
    // centred alone.
    const double top = text.center().y() - (titleHeight + subtitleHeight) / 2.0;
    painter.setFont(titleFont);
    painter.setPen(toast.color);
    painter.drawText(QRectF(text.left(), top, text.width(), titleHeight), side | Qt::AlignVCenter, toast.title);
    if (toast.subtitle) {
        painter.setFont(subtitleFont);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(text.left(), top + titleHeight, text.width(), subtitleHeight), side | Qt::AlignVCenter,
                         *toast.subtitle);
    }
}

BraemSurahBar::BraemSurahBar(BraemChildValue* child, BraemReadyValue* ready, std::function<void()> onFinish,
                             std::function<QString(int)> surahName, QWidget* parent)
    : QWidget(parent), m_child(child), m_ready(ready), m_onFinish(std::move(onFinish)), m_surahName(std::move(surahName))
{
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_button = new BraemFinishButton(this);
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Readiness is read again at the moment of the click, and an empty callback is allowed.
        if (m_ready->value() && m_onFinish)
            m_onFinish();
    });
    connect(m_child, &Observable::changed, this, &BraemSurahBar::refresh);
    connect(m_ready, &Observable::changed, this, &BraemSurahBar::refresh);
    // Fills in the first state; it uses both the label and the button, so it has to come after
    // they are made.
    refresh();
}

// isHidden() tells whether this widget itself was hidden. isVisible() would also be false while
// the bar is not yet on screen, and the button would seem to be missing.
QAbstractButton* BraemSurahBar::finishButton() const { return m_button->isHidden() ? nullptr : m_button; }

QString BraemSurahBar::title() const { return m_title->isHidden() ? QString() : m_title->text(); }

// Brings label and button to one of three states: both hidden without a child or on the full
// mushaf track, a closing message without a button when no surah is left, or the next surah with
// its button. The other methods read the state back from which of the two is hidden.
void BraemSurahBar::refresh()
{
    const std::optional<BraemChild>& child = m_child->value();
    const bool shown = child && child->track != BraemTrack::fullMushaf;
    m_title->setVisible(shown);
    const bool english = braemEnglish();
    if (!shown) {
        m_button->hide();
        updateGeometry();
        update();
        return;
    }
    const std::optional<int> next = child->nextSurah();
    if (!next) {
        m_title->setText(AppLocalizations::forLanguage(english).braemPathDone());
        m_title->setFont(braemFont(font(), 15, QFont::ExtraBold));
        m_title->setStyleSheet(u"color: %1; background: transparent;"_qs.arg(kBraemStarColor.name()));
        m_button->hide();
    } else {
        // Without a naming function the surah's number stands in for its name.
        m_title->setText(m_surahName ? m_surahName(*next) : QString::number(*next));
        m_title->setFont(braemFont(font(), 16, QFont::ExtraBold));
        m_title->setStyleSheet(u"color: white; background: transparent;"_qs);
        const bool ready = m_ready->value();
        m_button->setText(ready ? (AppLocalizations::forLanguage(english).braemBarsSurahDone())
                                : (AppLocalizations::forLanguage(english).braemBarsReadToEnd()));
        // The member has the base type because the button class is local to this source; the
        // constructor puts nothing else in it, so the cast holds.
        static_cast<BraemFinishButton*>(m_button)->setIconName(ready ? u"check"_qs : u"menu_book"_qs);
        m_button->setEnabled(ready);
        m_button->setFont(braemFont(font(), 14, QFont::Bold));
        m_button->show();
    }
    updateGeometry();
    // New text can change the label's height while the bar keeps its size, and then Qt sends no
    // resize event. Calling the handler directly places the children again; it does not use its
    // argument, so null will do.
    resizeEvent(nullptr);
    update();
}

QSize BraemSurahBar::sizeHint() const
{
    if (m_title->isHidden())
        return {0, 0};
    const int title = m_title->sizeHint().height();
    const int button = m_button->isHidden() ? 0 : 8 + std::max(44, m_button->sizeHint().height());
    // A title 30 high with a button of 44 gives 16 + 30 + 52 + 16 + 8 = 122, where the last 8 is
    // the space below the panel.
    return {kMaxWidth + 32, 16 + title + button + 16 + 8};
}

// The panel keeps at least 16 pixels free at the sides and stops growing at 440: a bar 400 wide
// gets 368 starting at 16, one 600 wide gets 440 starting at 80. It rests 8 pixels above the
// bottom edge, so extra height stays empty above it.
QRect BraemSurahBar::panel() const
{
    const QSize hint = sizeHint();
    const int w = std::min(kMaxWidth, width() - 32);
    return {(width() - w) / 2, height() - 8 - (hint.height() - 8), w, hint.height() - 8};
}

void BraemSurahBar::resizeEvent(QResizeEvent*)
{
    if (m_title->isHidden())
        return;
    // The same 16 of padding that sizeHint() counts; the button follows the title after the gap of
    // 8 counted there.
    const QRect box = panel().adjusted(16, 16, -16, -16);
    const int title = m_title->sizeHint().height();
    m_title->setGeometry(box.left(), box.top(), box.width(), title);
    if (!m_button->isHidden())
        m_button->setGeometry(box.left(), box.top() + title + 8, box.width(), std::max(44, m_button->sizeHint().height()));
}

// Only the backdrop is painted here. Qt draws child widgets after their parent, so label and
// button appear on top of it.
void BraemSurahBar::paintEvent(QPaintEvent*)
{
    if (m_title->isHidden())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(braemAlpha(kBraemStarColor, 0.6), 1));
    painter.setBrush(QColor(0, 0, 0, 199));
    painter.drawRoundedRect(QRectF(panel()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

} // namespace zorva
