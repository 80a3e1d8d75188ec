/*
 * Lets the user pick a stretch of the current ayah and loop it, while AyahSectionRepeatService
 * does the playing. A tap on the control stops a running loop or opens the sheet, which asks the
 * service for the clip's duration and then rebuilds itself with its editing rows. The sheet owns
 * the start, end and count. RangeLoopBar holds a copy, reports drags through callbacks, and moves
 * a handle when the sheet sends the clamped bounds back through setBounds(). A running loop takes
 * a drag on release, a nudge at once, and a new count by restarting. The sheet and the control
 * both listen to isLooping, so they follow a loop that ends elsewhere.
 */
#include "audio/widgets/section_repeat.h"

#include "base/detail_joiner.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/desktop_tappable.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/ayah_section_repeat_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mushafcore {

namespace {

// Shortest segment in seconds. updateStart() and updateEnd() keep the handles this far apart,
// except on a clip that is itself shorter.
constexpr double kMinSegment = 0.3;
const QColor kSegmentGold = QColor::fromRgba(AppColors::kGold);

// Near black in both modes, which is why the sheet can use white text and white tints without
// asking for the mode.
QColor sheetBackground(bool dark) { return QColor::fromRgba(dark ? 0xFF141414u : 0xFF1A1A1Au); }

// Rounds to the nearest millisecond, so 1.2346 s becomes 1235 ms; truncating would let a value
// such as 0.3, held slightly low in binary, lose a millisecond.
Micros secondsToTime(double seconds) { return std::chrono::milliseconds(std::llround(seconds * 1000)); }
// Drops whatever lies below a millisecond, so the sheet's seconds start out as whole milliseconds.
double timeToSeconds(Micros time) { return std::chrono::duration_cast<std::chrono::milliseconds>(time).count() / 1000.0; }

// The sheet's wide play or stop button: its sign and word centred together, the
// sign first in the reading direction. Painted here, since a style sheet's button
// sets an icon and a word apart in a right-to-left layout.
class SectionPlayButton : public QPushButton {
public:
    SectionPlayButton(const QString& word, bool playing, QColor accent, const QString& language, QWidget* parent)
        : QPushButton(word, parent), m_playing(playing), m_accent(accent),
          m_svg(ReaderIcons::svg(QString(), playing ? QStringLiteral("stop") : QStringLiteral("play_arrow")))
    {
        setFixedHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the button when the pointer enters or leaves; the hover fill in
        // paintEvent() depends on that.
        setAttribute(Qt::WA_Hover);
        // Its own font even under the application's button style sheet.
        setStyleSheet(QStringLiteral("QPushButton{%1}").arg(readerFontCss(readerUiFont(language, 14, QFont::ExtraBold))));
        // The sign is drawn from the icon too, so it shows wherever the button is looked at.
        QPixmap sign(40, 40);
        // A new pixmap holds undefined pixels, so it is cleared before the sign is drawn.
        sign.fill(Qt::transparent);
        // Set before the painter opens: the 40 px pixmap then counts as 20 by 20 logical units,
        // which the rectangle below fills at double density.
        sign.setDevicePixelRatio(2);
        QPainter painter(&sign);
        painter.setRenderHint(QPainter::Antialiasing);
        ReaderIcons::paintTinted(painter, QRectF(0, 0, 20, 20), m_svg, ink());
        painter.end();
        setIcon(QIcon(sign));
        setIconSize(QSize(kSign, kSign));
    }

protected:
    // Replaces QPushButton's own painting entirely, so the style sheet matters here just for the
    // font it gives to font().
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        QColor fill = m_playing ? withOpacity(Qt::white, 0.14) : m_accent;
        if (isDown() || underMouse())
            fill = m_playing ? withOpacity(Qt::white, 0.2) : m_accent.lighter(108);
        painter.fillPath(path, fill);
        const QFontMetrics metrics(font());
        // Keeps room for the sign and the side margins. At a width of 300 the word gets at most
        // 228 px, which makes the group at most 256 and leaves 22 on either side. The max() guards
        // against a negative width on a very narrow button.
        const QString word = metrics.elidedText(text(), Qt::ElideRight, std::max(0, width() - 2 * kSign - 32));
        const int wordWidth = metrics.horizontalAdvance(word);
        const int group = kSign + kGap + wordWidth;
        const int left = (width() - group) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // With a width of 300 and a word of 100, the group is 128 and left is 86. Left to right,
        // the sign sits at 86 and the word at 114; right to left, the word sits at 86 and the sign
        // at 194.
        const QRectF signBox(rtl ? left + wordWidth + kGap : left, (height() - kSign) / 2.0, kSign, kSign);
        ReaderIcons::paintTinted(painter, signBox, m_svg, ink());
        painter.setPen(ink());
        painter.drawText(QRect(rtl ? left : left + kSign + kGap, 0, wordWidth, height()), Qt::AlignCenter, word);
    }

private:
    static constexpr int kSign = 20;
    static constexpr int kGap = 8;
    // White on the translucent stop face, black on the accent fill. The constructor calls this
    // too, which works because m_playing is initialised before the constructor body runs.
    QColor ink() const { return m_playing ? QColor(Qt::white) : QColor(Qt::black); }

    bool m_playing;
    QColor m_accent;
    QByteArray m_svg;
};

} // namespace

LoopView recomputeLoopView(double total, double start, double end)
{
    const double t = std::max(0.0, total);
    const double s = std::clamp(start, 0.0, t);
    const double e = std::clamp(end, 0.0, t);
    const double margin = std::min(std::max(std::abs(e - s) * 0.4, 0.8), t);
    LoopView view{std::max(s - margin, 0.0), std::min(e + margin, t)};
    // A window under half a second is swapped for the whole clip, or for 0 to 1 when there is no
    // duration, so the window never has zero length.
    if (view.end - view.start < 0.5)
        view = total > 0 ? LoopView{0, total} : LoopView{0, 1};
    return view;
}

// Gives the x of a time on a scale of the whole clip. With a width of 444 the track is 400, so a
// quarter of the clip falls at 122, or at 322 right to left. Without a duration everything maps to
// the starting edge.
double RangeLoopMap::mapFull(double seconds) const
{
    double f = total > 0 ? std::clamp(seconds / total, 0.0, 1.0) : 0.0;
    if (rtl)
        f = 1 - f;
    return kInset + f * (width - 2 * kInset);
}

// Times outside the window are pinned to its edges. With a window of 6 to 24 and a width of 444,
// 15 s falls at 222 and 30 s at the far end of the track.
double RangeLoopMap::mapView(double seconds) const
{
    const double span = view.end - view.start;
    double f = span > 0 ? std::clamp((seconds - view.start) / span, 0.0, 1.0) : 0.0;
    if (rtl)
        f = 1 - f;
    return kInset + f * trackWidth();
}

// The inverse of mapView(). An x beyond the track gives the window's edge, so one drag cannot
// leave the window that was on show when it began; releasing refits the window and the next drag
// can go further.
double RangeLoopMap::secOf(double x) const
{
    double f = std::clamp((x - kInset) / trackWidth(), 0.0, 1.0);
    if (rtl)
        f = 1 - f;
    return std::clamp(view.start + f * (view.end - view.start), 0.0, std::max(0.0, total));
}

// Works on distances along x alone, so a press at any height of the bar counts. With handles at
// 100 and 130, a press at 120 takes the end; a press at 200 takes neither.
LoopHandle pickLoopHandle(double x, double startX, double endX)
{
    const double toStart = std::abs(x - startX);
    const double toEnd = std::abs(x - endX);
    if (toStart > 44 && toEnd > 44)
        return LoopHandle::none;
    return toStart <= toEnd ? LoopHandle::start : LoopHandle::end;
}

// --- the bar

RangeLoopBar::RangeLoopBar(double total, double start, double end, QColor accent, ReaderValue<double>* position,
                           QWidget* parent)
    : QWidget(parent), m_total(total), m_start(start), m_end(end), m_accent(accent), m_positionHolder(position),
      m_position(position), m_view(recomputeLoopView(total, start, end))
{
    setObjectName(QStringLiteral("rangeLoopBar"));
    setFixedHeight(kHeight);
    setMinimumWidth(120);
    setCursor(Qt::SizeHorCursor);
    // Repaints on each change of the playing position. A null position is allowed and leaves out
    // the position mark.
    if (position)
        connect(position, &ReaderValueBase::changed, this, qOverload<>(&QWidget::update));
}

void RangeLoopBar::setBounds(double total, double start, double end)
{
    m_total = total;
    m_start = start;
    m_end = end;
    // Refitting during a drag would change the scale under the pointer: the same x would mean
    // another time and the handle would run away. The window is therefore frozen until release.
    if (m_drag == LoopHandle::none)
        m_view = recomputeLoopView(total, start, end);
    update();
}

RangeLoopMap RangeLoopBar::map() const
{
    return {double(width()), m_total, m_view, layoutDirection() == Qt::RightToLeft};
}

void RangeLoopBar::mousePressEvent(QMouseEvent* event)
{
    // Hit testing uses the zoomed row's positions, the ones at which the draggable discs are
    // painted.
    const RangeLoopMap m = map();
    m_drag = pickLoopHandle(event->position().x(), m.mapView(m_start), m.mapView(m_end));
}

void RangeLoopBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == LoopHandle::none)
        return;
    // Reports the wanted time and leaves m_start and m_end alone. The owner limits the value and
    // returns it through setBounds(); with no callback set, the handle stays where it is.
    const double seconds = map().secOf(event->position().x());
    if (m_drag == LoopHandle::start && onStartChanged)
        onStartChanged(seconds);
    else if (m_drag == LoopHandle::end && onEndChanged)
        onEndChanged(seconds);
}

void RangeLoopBar::mouseReleaseEvent(QMouseEvent*)
{
    if (m_drag == LoopHandle::none)
        return;
    // Read before m_drag is cleared, since the callback needs to know which handle was let go.
    const bool isEnd = m_drag == LoopHandle::end;
    // Cleared before the callback, so that a setBounds() made from inside it refits the window
    // instead of treating the handle as still held.
    m_drag = LoopHandle::none;
    if (onDragEnded)
        onDragEnded(isEnd);
    // Catches up on the refits that setBounds() skipped while the handle was held.
    m_view = recomputeLoopView(m_total, m_start, m_end);
    update();
}

void RangeLoopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const RangeLoopMap m = map();
    const auto line = [&](double x1, double x2, double y, double w, QColor colour) {
        painter.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x1, y), QPointF(x2, y));
    };
    // Painted from back to front: the whole clip, then the window over it, then the segment in the
    // accent colour, so the narrower spans stay visible.
    line(m.mapFull(0), m.mapFull(m_total), kOverviewY, 3, withOpacity(Qt::white, 0.14));
    line(m.mapFull(m_view.start), m.mapFull(m_view.end), kOverviewY, 5, withOpacity(Qt::white, 0.40));
    line(m.mapFull(m_start), m.mapFull(m_end), kOverviewY, 5, m_accent);

    line(RangeLoopMap::kInset, width() - RangeLoopMap::kInset, kZoomY, 8, withOpacity(Qt::white, 0.18));
    line(m.mapView(m_start), m.mapView(m_end), kZoomY, 12, Qt::white);
    const auto disc = [&](double x, double radius, double ring, double shadowOpacity) {
        painter.setPen(Qt::NoPen);
        // A soft shadow from three stacked circles, each with a third of the opacity and 1 px
        // lower than the disc. They overlap most near the rim, so the shadow fades outwards.
        for (int i = 3; i >= 1; --i) {
            painter.setBrush(withOpacity(Qt::black, shadowOpacity / 3));
            painter.drawEllipse(QPointF(x, kZoomY + 1), radius + i, radius + i);
        }
        painter.setBrush(m_accent);
        painter.drawEllipse(QPointF(x, kZoomY), radius, radius);
        painter.setPen(QPen(Qt::white, ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x, kZoomY), radius, radius);
    };
    disc(m.mapView(m_start), 14, 3, 0.25);
    disc(m.mapView(m_end), 14, 3, 0.25);
    // m_positionHolder points to the same object as m_position but turns null when that object is
    // destroyed, so the raw pointer is followed just while its target lives.
    if (m_positionHolder) {
        // Keeps the mark inside the segment even if the player reports a time outside it. min and
        // max order the limits, as std::clamp needs the lower one first.
        const double at = std::clamp(m_position->get(), std::min(m_start, m_end), std::max(m_start, m_end));
        disc(m.mapView(at), 8, 2, 0.30);
    }
}

// --- the sheet

namespace {

QString sheetNumber(int value, const QString& language)
{
    const QString text = QString::number(value);
    return language == QStringLiteral("ar") ? convertEnglishNumbersToArabic(text) : text;
}

// "m:ss.s".
QString segmentTime(double seconds)
{
    const int minutes = int(seconds / 60);
    const double rest = seconds - minutes * 60;
    // Pads the seconds to four characters, so 65.3 s reads 1:05.3 rather than 1:5.3.
    return QStringLiteral("%1:%2").arg(minutes).arg(QString::number(rest, 'f', 1).rightJustified(4, QLatin1Char('0')));
}

class SmallButton : public QAbstractButton {
public:
    SmallButton(QString icon, QString label, QWidget* parent)
        : QAbstractButton(parent), m_svg(ReaderIcons::svg(QString(), icon))
    {
        setFixedSize(32, 32);
        // The button paints just a sign, so the label is what a screen reader announces.
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal o = isEnabled() ? 1.0 : 0.35;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(Qt::white, 0.10 * o));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        ReaderIcons::paintTinted(painter, QRectF(7, 7, 18, 18), m_svg, withOpacity(Qt::white, o));
    }

private:
    QByteArray m_svg;
};

// Holds the editing state in plain fields and redraws by throwing its rows away: a change of mode,
// count or play state sets the fields and calls rebuild(). Moving a bound goes through
// refreshBounds() instead, which keeps the widgets.
class SectionRepeatSheet : public QWidget {
public:
    SectionRepeatSheet(QColor accent, QString language, bool dark, QWidget* parent)
        : QWidget(parent), m_accent(accent), m_language(std::move(language)), m_dark(dark)
    {
        setObjectName(QStringLiteral("sectionRepeatSheet"));
        setLayoutDirection(qlIsRtl(m_language) ? Qt::RightToLeft : Qt::LeftToRight);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, sheetBackground(dark));
        setPalette(palette);
        setMinimumWidth(420);
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(18, 16, 18, 18);
        m_column->setSpacing(12);
        // Without a controller both numbers stay 0 and the title shows them so.
        if (AudioCtrl* ctrl = AudioCtrl::instance()) {
            m_surah = ctrl->currentSurahNumber();
            m_ayah = ctrl->currentAyah().numberInSurah;
        }
        AyahSectionRepeatService& service = AyahSectionRepeatService::instance();
        // Follows a loop that ends without the sheet's button, so that the button returns to play.
        // The m_playing test ignores the signal when the sheet already shows itself stopped.
        connect(&service.isLooping, &ReaderValueBase::changed, this, [this] {
            if (!AyahSectionRepeatService::instance().isLooping.get() && m_playing) {
                m_playing = false;
                rebuild();
            }
        });
        // Shows the waiting text first, since m_loading starts out true; prepare() rebuilds again
        // once the duration is known.
        rebuild();
        QPointer<SectionRepeatSheet> self(this);
        zorva::fireAndForget(prepare(self), QStringLiteral("SectionRepeat: prepare"));
    }
    ~SectionRepeatSheet() override
    {
        // A playing loop outlives the sheet, and the segment control can still stop it. Otherwise
        // stop() is called even if play was never pressed, because the constructor has already had
        // the service prepare the ayah.
        if (!m_playing)
            zorva::fireAndForget(AyahSectionRepeatService::instance().stop(), QStringLiteral("SectionRepeat: close"));
    }

private:
    // Static, with the guarded pointer passed by value into the coroutine's own frame: the sheet
    // may be closed during the wait, and a resumed member coroutine would then touch a dead
    // object.
    static QCoro::Task<> prepare(QPointer<SectionRepeatSheet> self)
    {
        const std::optional<Micros> duration = co_await AyahSectionRepeatService::instance().prepareCurrentAyah();
        if (!self)
            co_return;
        self->m_loading = false;
        // No duration and a zero duration both count as failure. On success the segment starts out
        // as the whole clip.
        if (duration && *duration > Micros::zero()) {
            self->m_total = timeToSeconds(*duration);
            self->m_start = 0;
            self->m_end = self->m_total;
        } else {
            self->m_failed = true;
        }
        self->rebuild();
    }

    double maxSec() const { return m_total > 0 ? m_total : 1; }

    QLabel* text(const QString& value, qreal px, QFont::Weight weight, QColor colour)
    {
        return readerTextLabel(value, readerUiFont(m_language, px, weight), colour, this);
    }

    void clear()
    {
        // The old bar is about to be deleted, and refreshBounds() must not reach it; the pointer
        // stays null in the loading and failed states.
        m_bar = nullptr;
        // The rows nest layouts two deep (the time chips, the nudgers); every level is
        // emptied, or their labels and buttons would stay on the sheet under the new ones.
        zorva::clearLayout(m_column, zorva::LayoutWidgets::hideThenDeleteLater, zorva::NestedLayouts::emptied);
    }

    // Builds one of three faces under the title: the waiting text, the failure text, or the full
    // set of controls. The early returns mean the code below them can rely on a duration above
    // zero.
    void rebuild()
    {
        clear();
        const QColor secondary = withOpacity(Qt::white, 0.6);
        auto* title = new QHBoxLayout();
        auto* scissors = new QLabel(this);
        QPixmap icon(44, 44);
        icon.fill(Qt::transparent);
        icon.setDevicePixelRatio(2);
        {
            // The painter ends with this inner scope, so the drawing is finished before the label
            // takes the pixmap.
            QPainter p(&icon);
            ReaderIcons::paintTinted(p, QRectF(0, 0, 22, 22), ReaderIcons::svg(QString(), QStringLiteral("content_cut")),
                                     m_accent);
        }
        scissors->setPixmap(icon);
        title->addWidget(scissors);
        auto* heading = text(ql::audioTrimTitle(m_language) + zorva::detailJoiner(qlIsRtl(m_language)) + sheetNumber(m_surah, m_language) +
                                 QStringLiteral(":") + sheetNumber(m_ayah, m_language),
                             16, QFont::ExtraBold, Qt::white);
        heading->setObjectName(QStringLiteral("sectionTitle"));
        title->addWidget(heading, 1);
        m_column->addLayout(title);
        if (m_loading) {
            auto* wait = text(ql::audioPreparing(m_language), 13, QFont::Normal, secondary);
            wait->setAlignment(Qt::AlignCenter);
            m_column->addWidget(wait);
            return;
        }
        if (m_failed || m_total <= 0) {
            auto* failed = text(ql::audioSegmentFailed(m_language), 13.5, QFont::Medium, secondary);
            failed->setObjectName(QStringLiteral("sectionFailed"));
            failed->setAlignment(Qt::AlignCenter);
            failed->setWordWrap(true);
            m_column->addWidget(failed);
            return;
        }
        auto* chips = new QHBoxLayout();
        const auto chip = [&](const QString& caption, double value, const QString& name) {
            auto* box = new QVBoxLayout();
            box->setSpacing(2);
            box->addWidget(text(caption, 11.5, QFont::Medium, secondary));
            QLabel* shown = readerTextLabel(segmentTime(value), readerUiFont(QStringLiteral("en"), 16, QFont::Bold),
                                            Qt::white, this);
            // refreshBounds() finds the two time labels by these names, so a renamed label would
            // stop updating during a drag.
            shown->setObjectName(name);
            box->addWidget(shown);
            return box;
        };
        chips->addLayout(chip(ql::audioFrom(m_language), m_start, QStringLiteral("fromTime")));
        chips->addStretch(1);
        chips->addLayout(chip(ql::audioTo(m_language), m_end, QStringLiteral("toTime")));
        m_column->addLayout(chips);

        m_bar = new RangeLoopBar(m_total, m_start, m_end, m_accent, &m_position, this);
        // The false holds back the service while the handle moves; onDragEnded sends the final
        // bounds in one edit.
        m_bar->onStartChanged = [this](double s) { updateStart(false, s); };
        m_bar->onEndChanged = [this](double s) { updateEnd(false, s); };
        m_bar->onDragEnded = [this](bool isEnd) {
            if (m_playing)
                AyahSectionRepeatService::instance().applyEdit(secondsToTime(m_end), isEnd, secondsToTime(m_start));
        };
        m_column->addWidget(m_bar);

        auto* nudgers = new QHBoxLayout();
        const auto nudger = [&](const QString& caption, bool isStart) {
            auto* row = new QHBoxLayout();
            auto* minus = new SmallButton(QStringLiteral("remove"), caption + QStringLiteral(" −"), this);
            auto* plus = new SmallButton(QStringLiteral("add"), caption + QStringLiteral(" +"), this);
            minus->setObjectName(isStart ? QStringLiteral("startMinus") : QStringLiteral("endMinus"));
            plus->setObjectName(isStart ? QStringLiteral("startPlus") : QStringLiteral("endPlus"));
            // m_start and m_end are read at the time of the click, so repeated presses add up: ten
            // of them move a bound by a second, unless a limit stops it earlier.
            connect(minus, &QAbstractButton::clicked, this, [this, isStart] {
                isStart ? updateStart(true, m_start - 0.1) : updateEnd(true, m_end - 0.1);
            });
            connect(plus, &QAbstractButton::clicked, this, [this, isStart] {
                isStart ? updateStart(true, m_start + 0.1) : updateEnd(true, m_end + 0.1);
            });
            row->addWidget(minus);
            auto* label = text(caption, 12.5, QFont::Bold, Qt::white);
            label->setAlignment(Qt::AlignCenter);
            row->addWidget(label, 1);
            row->addWidget(plus);
            nudgers->addLayout(row, 1);
        };
        nudger(ql::audioStart(m_language), true);
        nudgers->addSpacing(14);
        nudger(ql::audioEnd(m_language), false);
        m_column->addLayout(nudgers);

        auto* repeat = new QHBoxLayout();
        repeat->addWidget(text(ql::audioRepeat(m_language), 13.5, QFont::Bold, Qt::white));
        repeat->addStretch(1);
        auto* endless = new QLabel(QStringLiteral("∞"), this);
        endless->setObjectName(QStringLiteral("endlessChip"));
        endless->setAlignment(Qt::AlignCenter);
        endless->setFixedSize(40, 30);
        endless->setFont(readerUiFont(QStringLiteral("en"), 16, QFont::Bold));
        endless->setStyleSheet(QStringLiteral("QLabel{border-radius:10px;background:%1;color:%2;}")
                                   .arg(m_endless ? m_accent.name() : withOpacity(Qt::white, 0.10).name(QColor::HexArgb),
                                        m_endless ? QStringLiteral("#000000") : QStringLiteral("#ffffff")));
        auto* endlessTap = new DesktopTappable(endless, [this] {
            // Flipped before the restart, because count() reads it to build the new request.
            m_endless = !m_endless;
            restartIfPlaying();
            rebuild();
        }, {QStringLiteral("∞"), 0.06, 10, true}, this);
        endlessTap->setObjectName(QStringLiteral("endlessButton"));
        repeat->addWidget(endlessTap);
        repeat->addSpacing(8);
        // A widget rather than a bare layout, because the dimming effect below needs one to attach
        // to. Adding the count label to its layout also makes the label its child, so it dims
        // along with the buttons.
        auto* stepper = new QWidget(this);
        auto* sr = new QHBoxLayout(stepper);
        sr->setContentsMargins(0, 0, 0, 0);
        auto* minus = new SmallButton(QStringLiteral("remove"), ql::audioRepeat(m_language) + QStringLiteral(" −"), stepper);
        minus->setObjectName(QStringLiteral("countMinus"));
        // The buttons stop at 2 and 20, the same limits that stepCount() clamps to; change them
        // together. Both are off in endless mode, where the count is not used.
        minus->setEnabled(!m_endless && m_count > 2);
        auto* count = text(sheetNumber(m_count, m_language), 15, QFont::Bold, Qt::white);
        count->setObjectName(QStringLiteral("countValue"));
        count->setMinimumWidth(28);
        count->setAlignment(Qt::AlignCenter);
        auto* plus = new SmallButton(QStringLiteral("add"), ql::audioRepeat(m_language) + QStringLiteral(" +"), stepper);
        plus->setObjectName(QStringLiteral("countPlus"));
        plus->setEnabled(!m_endless && m_count < 20);
        connect(minus, &QAbstractButton::clicked, this, [this] { stepCount(-1); });
        connect(plus, &QAbstractButton::clicked, this, [this] { stepCount(+1); });
        sr->addWidget(minus);
        sr->addWidget(count);
        sr->addWidget(plus);
        if (m_endless) {
            auto* dim = new QGraphicsOpacityEffect(stepper);
            dim->setOpacity(0.4);
            stepper->setGraphicsEffect(dim);
        }
        repeat->addWidget(stepper);
        m_column->addLayout(repeat);

        auto* play = new SectionPlayButton(m_playing ? ql::audioStop(m_language) : ql::audioPlayRepeat(m_language),
                                           m_playing, m_accent, m_language, this);
        play->setObjectName(QStringLiteral("sectionPlay"));
        connect(play, &QPushButton::clicked, this, [this] { togglePlay(); });
        m_column->addWidget(play);
    }

    // Updates the bar and the time labels in place. A rebuild() here would delete the bar in the
    // middle of its own drag.
    void refreshBounds()
    {
        if (m_bar)
            m_bar->setBounds(m_total, m_start, m_end);
        if (auto* from = findChild<QLabel*>(QStringLiteral("fromTime")))
            from->setText(segmentTime(m_start));
        if (auto* to = findChild<QLabel*>(QStringLiteral("toTime")))
            to->setText(segmentTime(m_end));
    }

    void updateStart(bool apply, double x)
    {
        // With the end at 5.0 the start can go up to 4.7. On a clip of 0.2 s the limit would be
        // negative, so the outer max() holds it at 0 and keeps std::clamp's range valid.
        m_start = std::clamp(x, 0.0, std::max(0.0, std::min(m_end - kMinSegment, m_total)));
        refreshBounds();
        if (apply && m_playing)
            AyahSectionRepeatService::instance().applyEdit(secondsToTime(m_end), false, secondsToTime(m_start));
    }

    void updateEnd(bool apply, double x)
    {
        // With the start at 2.0 the end can go down to 2.3. On a clip of 0.2 s the inner min()
        // lowers that limit to the clip's length, so the end stays there.
        m_end = std::clamp(x, std::min(m_start + kMinSegment, m_total), m_total);
        refreshBounds();
        if (apply && m_playing)
            AyahSectionRepeatService::instance().applyEdit(secondsToTime(m_end), true, secondsToTime(m_start));
    }

    void stepCount(int step)
    {
        m_count = std::clamp(m_count + step, 2, 20);
        restartIfPlaying();
        rebuild();
    }

    // An empty value asks the service for an endless loop. m_count is kept meanwhile, so leaving
    // endless mode brings back the earlier number.
    std::optional<int> count() const { return m_endless ? std::nullopt : std::optional<int>(m_count); }

    // A changed count goes through a fresh start(), unlike a changed bound, which uses
    // applyEdit(). As there, the end comes before the start.
    void restartIfPlaying()
    {
        if (m_playing)
            zorva::fireAndForget(AyahSectionRepeatService::instance().start(count(), secondsToTime(m_end),
                                                                            secondsToTime(m_start)),
                                 QStringLiteral("SectionRepeat: restart"));
    }

    void togglePlay()
    {
        AyahSectionRepeatService& service = AyahSectionRepeatService::instance();
        if (m_playing) {
            zorva::fireAndForget(service.stop(), QStringLiteral("SectionRepeat: stop"));
            // Disconnected before the position is reset, so a late report from the player cannot
            // move the mark away from the start again.
            QObject::disconnect(m_positionWatch);
            m_playing = false;
            m_position.set(m_start);
        } else {
            zorva::fireAndForget(service.start(count(), secondsToTime(m_end), secondsToTime(m_start)),
                                 QStringLiteral("SectionRepeat: start"));
            // Asked for after start() has been called. The player may be null, in which case the
            // loop is still requested but the mark does not follow it.
            if (MediaBackend* player = service.player())
                m_positionWatch = connect(player, &MediaBackend::positionChanged, this,
                                          [this](Micros p) { m_position.set(timeToSeconds(p)); });
            m_playing = true;
        }
        rebuild();
    }

    QColor m_accent;
    QString m_language;
    bool m_dark;
    QVBoxLayout* m_column = nullptr;
    RangeLoopBar* m_bar = nullptr;
    bool m_loading = true;
    bool m_failed = false;
    double m_total = 0;
    double m_start = 0;
    double m_end = 0;
    int m_count = 3;
    bool m_endless = false;
    bool m_playing = false;
    int m_surah = 0;
    int m_ayah = 0;
    // The bar holds a pointer to this value. As a member it is destroyed before QWidget deletes
    // its children, so the bar outlives it briefly during teardown.
    ReaderValue<double> m_position{0.0};
    QMetaObject::Connection m_positionWatch;
};

} // namespace

// Gives null without a context, and otherwise whatever showReaderDialog() returns, which the code
// below also checks for null. The same background goes to the dialog and the sheet so that no edge
// shows between them.
zorva::ZorvaDialog* showSectionRepeatSheet(QWidget* context, const QColor& accent, const QString& languageCode,
                                          bool isDark)
{
    if (!context)
        return nullptr;
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog*) -> QWidget* { return new SectionRepeatSheet(accent, languageCode, isDark, nullptr); },
        context, ReaderDialogOptions{sheetBackground(isDark), std::nullopt, std::nullopt, ql::audioTrimTitle(languageCode)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("sectionRepeatDialog"));
    return dialog;
}

// --- the segment control

AyahSectionRepeatWidget::AyahSectionRepeatWidget(const AyahAudioStyle& style, QString languageCode, bool isDark,
                                                 QWidget* parent)
    : QAbstractButton(parent), m_accent(style.accentColor), m_language(std::move(languageCode)), m_dark(isDark)
{
    setObjectName(QStringLiteral("sectionRepeatControl"));
    setText(ql::audioSegment(m_language));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key, while a mouse click does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    // Repaints when a loop starts or ends anywhere, since paintEvent() chooses the sign from the
    // service's state and the widget keeps no copy.
    connect(&AyahSectionRepeatService::instance().isLooping, &ReaderValueBase::changed, this,
            qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, &AyahSectionRepeatWidget::onTap);
}

void AyahSectionRepeatWidget::onTap()
{
    AyahSectionRepeatService& service = AyahSectionRepeatService::instance();
    // Asks the service and not the sheet, so a loop left running by a closed sheet can be stopped
    // here.
    if (service.isLooping.get()) {
        zorva::fireAndForget(service.stop(), QStringLiteral("SectionRepeat: stop"));
        return;
    }
    // The sheet gets the fixed gold; the style's accent colours just this control.
    showSectionRepeatSheet(this, kSegmentGold, m_language, m_dark);
}

void AyahSectionRepeatWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool looping = AyahSectionRepeatService::instance().isLooping.get();
    const QByteArray svg = ReaderIcons::svg(QString(), looping ? QStringLiteral("stop") : QStringLiteral("content_cut"));
    // The accent is at full strength during a loop and at three quarters otherwise, so the running
    // state shows in colour as well as in the sign.
    paintRepeatFace(painter, *this, svg, 26, looping ? m_accent : withOpacity(m_accent, 0.75), m_language, QString(),
                    m_accent);
}

} // namespace mushafcore
