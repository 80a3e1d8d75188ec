/*
 * Plain values become pictures here: free functions turn seconds, ratings, call quality and names
 * into text, star fills, lit bars and an initial, and small widgets paint the results. Painting,
 * size hints and accessible names call the same function for a given reading, so what is seen and
 * what a screen reader says stay in step. Widgets whose wording depends on the language renew it
 * on a LanguageChange event. The stars and the avatar mirror themselves by hand for right-to-left
 * layouts, while the signal bars keep one direction. The notice bar differs from the rest in that
 * it holds child widgets in a layout.
 */
#include "features/read_teacher/read_teacher_components.h"

#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <cmath>

namespace zorva {
namespace {

// Also the colour of the two middle signal readings, so changing it recolours more than the stars.
const QColor kReadStarColor(0xC7, 0x7D, 0x34);
const QColor kReadSignalGreen(0x1E, 0x9E, 0x63);
const QColor kReadSignalRed(0xC0, 0x39, 0x2B);
// Pixel heights from the first bar to the last. The last must stay the tallest, because paintEvent
// centres the whole set vertically by it.
constexpr double kReadBarHeights[4] = {6.0, 9.5, 13.0, 16.5};
constexpr double kReadBarWidth = 3.5;

// Pads with zeros to two places, so 7 becomes "07"; a wider number is left whole.
QString readTwoDigits(qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A five-pointed star in a square of the given size, point up.
QPainterPath readStarPath(const QRectF& box)
{
    QPainterPath path;
    const QPointF centre = box.center();
    // The tips touch the middle of the box sides at most, so the outline's pen needs the margin
    // that the caller leaves around the box.
    const double outer = box.width() / 2;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        // The ten corners lie 36 degrees apart. The first is at -90 degrees, which is straight up
        // because y grows downwards; even corners take the outer radius and odd ones the inner,
        // giving five tips and five notches.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

} // namespace

QString readClock(double seconds, bool arabic)
{
    // Rounds down, so 59.9 seconds stay 59 and the clock never runs ahead. Zero, negative and NaN
    // input all fail the comparison and give 0.
    const qint64 whole = seconds > 0 ? static_cast<qint64>(std::floor(seconds)) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole % 3600) / 60;
    const qint64 rest = whole % 60;
    // 3847 seconds split into 1 hour, 4 minutes and 7 seconds, "1:04:07". The leading part is not
    // padded, so 247 seconds give "4:07".
    const QString text = hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(readTwoDigits(minutes), readTwoDigits(rest))
                                   : QStringLiteral("%1:%2").arg(minutes).arg(readTwoDigits(rest));
    // The digits are changed last, over the finished string, so both languages share one format.
    return arabicDigits(text, arabic);
}

std::array<ReadStarKind, 5> readStarKinds(double rating)
{
    // Star i is full from i on and half from i - 0.5 on. A rating of 3.5 gives three full stars, a
    // half for star 4 (3.5 >= 3.5) and an outline; 3.4 misses that threshold and leaves star 4 an
    // outline.
    std::array<ReadStarKind, 5> kinds{};
    for (int i = 1; i <= 5; ++i)
        kinds[i - 1] = rating >= i ? ReadStarKind::full : rating >= i - 0.5 ? ReadStarKind::half : ReadStarKind::outline;
    return kinds;
}

QString readStarsText(double rating, std::optional<int> count, bool arabic)
{
    // One decimal is kept even for whole ratings, so 5 reads "5.0". A count of 0 is still printed
    // as "(0)"; just an absent count drops the brackets.
    QString text = QString::number(rating, 'f', 1);
    if (count)
        text += QStringLiteral(" (%1)").arg(*count);
    return arabicDigits(text, arabic);
}

// Maps the call's quality to the number of lit bars, 0 to 4, and their colour. With no default
// branch, a compiler that warns about switches can point out an enumerator that was added but not
// placed here.
ReadSignalReading readSignalReading(CallQuality quality)
{
    switch (quality) {
    case CallQuality::excellent:
    case CallQuality::good: return {4, kReadSignalGreen};
    case CallQuality::poor: return {3, kReadStarColor};
    case CallQuality::bad: return {2, kReadStarColor};
    case CallQuality::veryBad:
    case CallQuality::down: return {1, kReadSignalRed};
    case CallQuality::unknown: break;
    }
    // No bar is lit for an unknown quality, so this colour is not painted; it still takes part in
    // comparing two readings.
    return {0, QColor(Qt::white)};
}

QString readAvatarInitial(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Tested after trimming, so a name of spaces or tabs counts as blank too.
    if (trimmed.isEmpty())
        return QStringLiteral(u"\u061F");
    // Cuts at a grapheme boundary rather than after one QChar, so an "e" followed by a combining
    // accent stays together and a surrogate pair is not split. The fallback of 1 covers a finder
    // that reports no boundary.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

// --- stars ---

ReadStars::ReadStars(double rating, std::optional<int> count, int starSize, QWidget* parent)
    : QWidget(parent), m_rating(rating), m_count(count), m_starSize(starSize)
{
    // The painted text is invisible to assistive tools, so the same string is set as the
    // accessible name.
    setAccessibleName(text());
}

QString ReadStars::text() const { return readStarsText(m_rating, m_count, ZorvaEduTheme::isArabicUi()); }

// Measured with the bold font that paintEvent uses; the regular font would give too little width.
// The 6 is the gap between stars and text and must match the 6 in paintEvent.
QSize ReadStars::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(text());
    return QSize(5 * m_starSize + 6 + textWidth, std::max(m_starSize, QFontMetrics(bold).height()));
}

void ReadStars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const std::array<ReadStarKind, 5> kinds = readStarKinds(m_rating);
    const double top = (height() - m_starSize) / 2.0;
    for (int i = 0; i < 5; ++i) {
        // Star 0 starts at the reading edge: at x = 0 from left to right, or one star size in from
        // the right edge in a right-to-left layout.
        const double x = rtl ? width() - (i + 1) * m_starSize : i * m_starSize;
        // One pixel is left free on each side so that the 1.2 wide outline stays inside the star's
        // own cell.
        const QRectF box(x + 1, top + 1, m_starSize - 2, m_starSize - 2);
        const QPainterPath star = readStarPath(box);
        painter.setPen(QPen(kReadStarColor, 1.2));
        // Reset for each star, since the pass before may have left the fill brush set. With no
        // brush, drawPath below draws the outline alone.
        painter.setBrush(Qt::NoBrush);
        if (kinds[i] == ReadStarKind::full) {
            painter.setBrush(kReadStarColor);
        } else if (kinds[i] == ReadStarKind::half) {
            // The half that lies first in the reading direction is filled.
            painter.save();
            const QRectF half = rtl ? QRectF(box.center().x(), box.top(), box.width() / 2, box.height())
                                    : QRectF(box.left(), box.top(), box.width() / 2, box.height());
            // The clip must be undone by restore before the outline is drawn, or half of the
            // star's border would be missing.
            painter.setClipRect(half);
            painter.fillPath(star, kReadStarColor);
            painter.restore();
        }
        painter.drawPath(star);
    }
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ZorvaScheme::of(*this).ink);
    const QRect textBox = rtl ? QRect(0, 0, width() - 5 * m_starSize - 6, height())
                              : QRect(5 * m_starSize + 6, 0, width() - 5 * m_starSize - 6, height());
    // The side was already chosen by hand. AlignAbsolute stops Qt from swapping left and right a
    // second time in a right-to-left layout.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

void ReadStars::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(text());
        // Arabic and Western digits may differ in width, so the layout has to ask for the size
        // hint again.
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

// --- signal bars ---

ReadSignalBars::ReadSignalBars(CallQuality quality, QWidget* parent) : QWidget(parent), m_quality(quality)
{
    relabel();
}

void ReadSignalBars::setQuality(CallQuality quality)
{
    // An unchanged quality costs neither a new label nor a repaint, so callers may report it as
    // often as they like.
    if (quality == m_quality)
        return;
    m_quality = quality;
    relabel();
    update();
}

// Speaks the number of lit bars, not the quality itself, so two qualities with one reading, such
// as veryBad and down, sound the same.
void ReadSignalBars::relabel()
{
    const int lit = readSignalReading(m_quality).lit;
    const QString count = arabicDigits(QString::number(lit), ZorvaEduTheme::isArabicUi());
    setAccessibleName(fillIn(AppLocalizations::of().readSignalOfFour(), {{u"n", count}}));
}

void ReadSignalBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ReadSignalReading reading = readSignalReading(m_quality);
    QColor off(Qt::white);
    off.setAlphaF(0.22f);
    const double gap = 2.0;
    const double total = 4 * kReadBarWidth + 3 * gap;
    // At the hinted 24 by 18 pixels, four bars and three gaps take 20, leaving 2 on either side.
    // The common foot lies at (18 + 16.5) / 2 = 17.25, so the tallest bar starts at 0.75.
    const double left = (width() - total) / 2;
    const double bottom = (height() + kReadBarHeights[3]) / 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Signal bars rise to the right in both directions, as on every device.
        const int slot = i;
        const QRectF bar(left + slot * (kReadBarWidth + gap), bottom - kReadBarHeights[i], kReadBarWidth,
                         kReadBarHeights[i]);
        // Bars fill from the shortest up: with 3 lit, indexes 0 to 2 take the reading's colour and
        // the last one the faint white.
        painter.setBrush(i < reading.lit ? reading.color : off);
        painter.drawRoundedRect(bar, 1, 1);
    }
}

void ReadSignalBars::changeEvent(QEvent* event)
{
    // No text is painted here, so a new language changes the accessible name and needs no repaint.
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

// --- avatar ---

ReadAvatar::ReadAvatar(const QString& name, ReadGender gender, int diameter, std::optional<bool> status,
                       QWidget* parent)
    : QWidget(parent), m_initial(readAvatarInitial(name)), m_gender(gender), m_status(status)
{
    setFixedSize(diameter, diameter);
    // The name stands beside the avatar wherever one is shown; the picture says nothing more.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void ReadAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool female = m_gender == ReadGender::female;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF circle(0, 0, width(), height());
    QLinearGradient tone(rtl ? circle.topRight() : circle.topLeft(), rtl ? circle.bottomLeft() : circle.bottomRight());
    tone.setColorAt(0, female ? QColor(0x8C, 0x25, 0x60) : QColor(0x15, 0x47, 0x7F));
    tone.setColorAt(1, female ? QColor(0xE8, 0x7B, 0xB0) : QColor(0x3E, 0xA6, 0xE0));
    // An absent status and a true one are both drawn at full strength; just an explicit false
    // fades the disc and its letter.
    painter.setOpacity(m_status && !*m_status ? 0.72 : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tone);
    painter.drawEllipse(circle);
    QFont face = font();
    // Scales the letter with the disc: 48 pixels give 20.16, rounded to 20. The lower bound of 1
    // keeps the size valid for Qt when the widget is tiny.
    face.setPixelSize(std::max(1, static_cast<int>(std::lround(width() * 0.42))));
    face.setWeight(QFont::ExtraBold);
    painter.setFont(face);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, m_initial);
    // Back to full strength, so that the status dot is not faded along with the disc.
    painter.setOpacity(1.0);
    if (m_status) {
        // The dot sits in the bottom corner at the reading direction's end. On a 48 pixel avatar
        // it is 12.48 wide and starts at x = 35.52, or at 0 from right to left.
        const double dot = width() * 0.26;
        const double x = rtl ? 0 : width() - dot;
        const QRectF ring(x, height() - dot, dot, dot);
        painter.setPen(QPen(ZorvaScheme::of(*this).surface, 2));
        painter.setBrush(*m_status ? ZorvaEduTheme::successOn(palette()) : ZorvaEduTheme::amberOn(palette()));
        // Shrunk by one pixel on each side because the 2 pixel pen straddles the outline and would
        // otherwise be cut off at the widget's edge.
        painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
    }
}

// --- track chip ---

ReadTrackChip::ReadTrackChip(ReadTrack track, QWidget* parent) : QWidget(parent), m_track(track)
{
    setAccessibleName(text());
}

QString ReadTrackChip::text() const { return ReadTrackLook::shortName(m_track, AppLocalizations::of()); }

// Leaves 10 pixels at each side and 3 above and below the bold text. It is the minimum size hint
// as well, so a layout does not squeeze the name.
QSize ReadTrackChip::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 6);
}

void ReadTrackChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ReadTrackLook::inkOn(m_track, palette());
    QColor tint = ink;
    tint.setAlphaF(0.12f);
    QColor border = ink;
    border.setAlphaF(0.35f);
    // Half a pixel inwards puts the centre of the 1 pixel border on pixel centres: the line comes
    // out sharp and stays inside the widget. The corner radius of half the height makes a pill.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(tint);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ReadTrackChip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(text());
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

// --- notice bar ---

ReadNoticeBar::ReadNoticeBar(const std::optional<QString>& notice, QWidget* parent) : QWidget(parent)
{
    const QString shown = notice ? notice->trimmed() : QString();
    // Hiding explicitly matters: Qt then keeps the bar hidden when its parent is shown. Returning
    // here leaves m_text null and the widget without a layout, which text() allows for.
    if (shown.isEmpty()) {
        setVisible(false);
        return;
    }
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    auto* icon = new ZorvaIconView(QStringLiteral("verified_user"), 18);
    icon->setColor(QColor(0xC9, 0xA2, 0x4B));
    // Aligned to the top so that the icon stays beside the first line when the notice wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
    style.color = scheme.hint;
    style.height = 1.5;
    m_text = new ZorvaText(shown, style);
    m_text->setObjectName(QStringLiteral("readNoticeText"));
    row->addWidget(m_text, 1);
}

QString ReadNoticeBar::text() const { return m_text ? m_text->text() : QString(); }

void ReadNoticeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = ZorvaScheme::of(*this).surface.darker(108);
    fill.setAlphaF(0.45f);
    QColor border(0xC9, 0xA2, 0x4B);
    border.setAlphaF(0.35f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace zorva
