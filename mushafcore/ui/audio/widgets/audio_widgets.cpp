/*
 * Draws and drives the widgets for listening ayah by ayah: play and repeat controls, a progress
 * line, the reciter's name and the reciter picker. They share one AudioCtrl, fetched through
 * AudioCtrl::instance() and checked for null at the point of use; the widgets keep little playback
 * state of their own and repaint from the controller's values when its signals fire. A tap goes to
 * the controller as a direct call or a fire-and-forget coroutine, and the result comes back
 * through those signals. Picking a reciter runs from showAyahReciterPicker through a row's tap to
 * changeAyahReaderOnTap, which stores the choice, closes the dialog, announces
 * "change_ayah_reader" and restarts the ayah if one was playing.
 */
#include "audio/widgets/audio_widgets.h"

#include "audio/widgets/audio_controls_rules.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "base/async.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reciter_names.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

QColor gradientStop(QColor colour, qreal opacity) { return withOpacity(colour, opacity); }

// The reader's ayah recitation from `uq`, as the play control and the picker start it.
QCoro::Task<> playAyahFrom(QPointer<AudioCtrl> ctrl, int uq, bool single)
{
    // The coroutine may begin after the controller is gone, so the QPointer is tested before the
    // first use.
    if (!ctrl)
        co_return;
    // Surah mode and its two helpers are switched off before playAyah starts, so that whole-surah
    // handling does not act on a player that is now reciting single ayahs.
    ctrl->state().surahMode = false;
    ctrl->disableSurahAutoNextListener();
    ctrl->disableSurahPositionSaving();
    co_await ctrl->playAyah(uq, single);
}

} // namespace

// Builds a style from the accent, text and background colours of the light or dark theme. The
// fields not set here keep the struct's own defaults.
AyahAudioStyle AyahAudioStyle::defaults(QWidget* context, bool isDark)
{
    AyahAudioStyle style;
    const QColor primary = AppColors::getAccent(isDark);
    const QColor text = AppColors::getTextColor(isDark);
    const QColor background = AppColors::getBackgroundColor(isDark);
    style.textColor = text;
    style.accentColor = primary;
    style.sheetBackground = background;
    style.pickerBackground = background;
    // The picker's limits come from the window that holds the context, not from the context
    // itself: a window 800 high gives a picker at most 560 high. With a null context both limits
    // keep their struct defaults.
    if (QWidget* window = context ? context->window() : nullptr) {
        style.pickerMaxWidth = window->width();
        style.pickerMaxHeight = 0.7 * window->height();
    }
    style.headerFrom = gradientStop(primary, 0.15);
    style.headerTo = gradientStop(primary, 0.05);
    style.headerTitleColor = text;
    style.headerCloseColor = text;
    style.listSelected = primary;
    style.listUnselected = text;
    style.listText = text;
    style.reciterTitleColor = text;
    style.pickerTitle = ql::audioChangeReciter(QStringLiteral("ar"));
    return style;
}

// --- icon button

AudioIconButton::AudioIconButton(QString icon, QColor colour, int iconSize, QString label, QWidget* parent)
    : QAbstractButton(parent), m_iconName(std::move(icon)), m_svg(ReaderIcons::svg(QString(), m_iconName)),
      m_colour(colour), m_iconSize(iconSize)
{
    // The button paints only an icon, so the label has to reach the user as the tooltip and
    // assistive tools as the accessible name.
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// Leaves 5 pixels on each side of the icon for the round background: a 24 pixel icon asks for 34
// by 34.
QSize AudioIconButton::sizeHint() const { return {m_iconSize + 10, m_iconSize + 10}; }

void AudioIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The disc takes the shorter side and is centred, so it stays round when a layout stretches
    // the button in one direction.
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // An alpha of 0 stands for no disc, which leaves just the icon and its hover tint.
    if (m_circle.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_circle);
        painter.drawEllipse(circle);
    }
    // The hover flag can stay set while the button is disabled under the pointer, so the enabled
    // state is tested too. Focus gives the same tint, which shows keyboard users where they are.
    if ((m_hover && isEnabled()) || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_colour, 0.10));
        painter.drawEllipse(circle);
    }
    const QRectF box((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
    // Dimming multiplies the colour's own alpha instead of replacing it, so a colour that is
    // already translucent gets fainter still: 0.8 becomes 0.36.
    ReaderIcons::paintTinted(painter, box, m_svg, isEnabled() ? m_colour : withOpacity(m_colour, m_colour.alphaF() * 0.45));
}

void AudioIconButton::enterEvent(QEnterEvent*) { m_hover = true; update(); }
void AudioIconButton::leaveEvent(QEvent*) { m_hover = false; update(); }

// --- reciter name

ReciterNameButton::ReciterNameButton(QString name, QColor colour, bool compact, bool playable, QString languageCode,
                                     QWidget* parent)
    : QAbstractButton(parent), m_colour(colour), m_compact(compact), m_playable(playable),
      m_language(std::move(languageCode)), m_arrow(ReaderIcons::svg(QString(), QStringLiteral("keyboard_arrow_down")))
{
    setText(name);
    setToolTip(ql::audioChangeReciter(m_language));
    setAccessibleName(name);
    setAccessibleDescription(ql::audioChangeReciter(m_language));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Hides QWidget::font(), so sizeHint and paintEvent measure and draw with the same font. Setting a
// font on the widget from outside has no effect on the name.
QFont ReciterNameButton::font() const
{
    return m_compact ? readerUiFont(m_language, 13, QFont::DemiBold) : readerUiFont(m_language, 15, QFont::ExtraBold);
}

QSize ReciterNameButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 24 extra pixels hold the 16 pixel arrow, its 2 pixel gap and a little slack. A name 100
    // wide asks for 124; one 300 wide is capped at 260 and gets elided when painted.
    return {std::min(260, metrics.horizontalAdvance(text()) + 24), metrics.height() + 4};
}

// Lets a layout squeeze the name down to 60 pixels, where 42 remain for the elided text beside the
// arrow. The height never shrinks below one line.
QSize ReciterNameButton::minimumSizeHint() const { return {60, sizeHint().height()}; }

void ReciterNameButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont f = font();
    painter.setFont(f);
    const QFontMetrics metrics(f);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int arrow = 16;
    // Reserves 18 pixels for the arrow at the end edge, which is the left side in a right-to-left
    // layout. Eliding against this narrower box is what keeps a long name from running under the
    // arrow.
    const QRect textBox = rect().adjusted(rtl ? arrow + 2 : 0, 0, rtl ? 0 : -(arrow + 2), 0);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, textBox.width());
    painter.setPen(withOpacity(m_colour, m_playable ? 0.9 : 0.55));
    // The name sits at the button's start edge and the arrow right after it, also
    // when the button is wider than the name; the painter's own direction is the
    // application's, not this button's.
    painter.setLayoutDirection(layoutDirection());
    // The side is already chosen from the layout direction, and AlignAbsolute stops Qt from
    // mirroring it a second time when the painter is right-to-left.
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine,
                     shown);
    const int used = metrics.horizontalAdvance(shown);
    // Places the arrow by the width of the elided text, not of the box. In a button 124 wide with
    // a name 100 wide, the arrow starts at 101 left-to-right; right-to-left it starts at 6 and
    // ends at 22, just before the name at 24.
    const qreal x = rtl ? textBox.right() - used - arrow - 1 : textBox.left() + used + 1;
    ReaderIcons::paintTinted(painter, QRectF(x, (height() - arrow) / 2.0, arrow, arrow), m_arrow,
                             withOpacity(m_colour, 0.7));
}

// --- progress line

AudioProgressLine::AudioProgressLine(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    setFixedHeight(3);
    // The rounded ends leave corner pixels unpainted, so Qt still has to fill the background under
    // the line.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (AudioCtrl* ctrl = AudioCtrl::instance())
        connect(&ctrl->player(), &MediaBackend::positionChanged, this, [this] { refresh(); });
    // Reads the position once at construction, so a line created during a paused recitation shows
    // the right place without waiting for a position change.
    refresh();
}

// Turns the player's position into a fraction of the ayah's span, passing the duration along as
// well. Without a controller the fraction is 0 and just the faint track is drawn.
void AudioProgressLine::refresh()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    double value = 0;
    if (ctrl) {
        const Micros position = ctrl->player().position();
        value = audioProgress(position, ctrl->ayahSpanAt(position), ctrl->player().duration());
    }
    // Position changes arrive often while playing, and this test skips the repaint when the
    // fraction is the same as before.
    if (value != m_value) {
        m_value = value;
        update();
    }
}

void AudioProgressLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(track, withOpacity(m_colour, 0.16));
    if (m_value <= 0)
        return;
    const qreal w = width() * m_value;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rtl ? width() - w : 0, 0, w, height()), 2, 2);
    painter.fillPath(bar, withOpacity(m_colour, 0.85));
}

// --- play control

PlayAyahWidget::PlayAyahWidget(const AyahAudioStyle& style, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_accent(style.accentColor), m_dark(isDark)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // These signals are connected just once, here, so the controller has to exist before the
    // widget is built for the face to follow the player by itself.
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        connect(&ctrl->player(), &MediaBackend::processingStateChanged, this, [this] { update(); });
        connect(&ctrl->player(), &MediaBackend::playingChanged, this, [this] { update(); });
    }
    // The timer runs for the widget's whole life but repaints only while the spinner shows. A step
    // of 30 degrees every 80 ms makes a full turn in 12 steps, a little under a second.
    auto* spinner = new QTimer(this);
    spinner->setInterval(80);
    connect(spinner, &QTimer::timeout, this, [this] {
        if (face() == Face::spinner) {
            m_spin = (m_spin + 30) % 360;
            update();
        }
    });
    spinner->start();
    connect(this, &QAbstractButton::clicked, this, &PlayAyahWidget::onTap);
}

// Derives the face from the player at each call instead of caching it, so painting and tapping
// agree on the current state. Loading and buffering are tested first, because a player can count
// as playing while it still waits for data.
PlayAyahWidget::Face PlayAyahWidget::face() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return Face::play;
    const ProcessingState state = ctrl->player().processingState();
    if (state == ProcessingState::loading || state == ProcessingState::buffering)
        return Face::spinner;
    return ctrl->player().playing() ? Face::pause : Face::play;
}

void PlayAyahWidget::onTap()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    // The tap does what the visible face promises. During loading it is ignored, which keeps
    // impatient taps from starting a second playback.
    switch (face()) {
    case Face::spinner:
        return;
    case Face::pause:
        zorva::fireAndForget(ctrl->pausePlayer(), QStringLiteral("AudioPill: pause"));
        return;
    case Face::play:
        break;
    }
    SurahState& state = ctrl->state();
    // After a recitation has run to its end, play begins the surah again: if its first ayah has
    // the number 8, currentAyahUQ becomes 8. In single-ayah mode the same ayah is repeated
    // instead, and with no surah or an empty one the current ayah is kept.
    if (state.ayahRecitationEnded && !state.singleAyahMode) {
        if (const SurahModel* surah = ctrl->currentAyahsSurah(); surah && !surah->ayahs.empty())
            state.currentAyahUQ.set(surah->ayahs.front().number);
    }
    // Cleared before playback starts, and in both modes; left set, the next tap after a pause
    // would jump back to the first ayah of the surah.
    state.ayahRecitationEnded = false;
    zorva::fireAndForget(playAyahFrom(ctrl, state.currentAyahUQ.get(), state.singleAyahMode),
                         QStringLiteral("AudioPill: play"));
}

void PlayAyahWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // A soft shadow below the disc.
    for (int i = 5; i >= 1; --i) {
        // Five translucent discs with radii from 28 down to 24 are stacked 3 pixels below the
        // centre. Their alphas add up where they overlap, so the shadow is darkest near the disc
        // and fades outwards.
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_accent, 0.35 / 6));
        painter.drawEllipse(c + QPointF(0, 3), 23 + i, 23 + i);
    }
    painter.setBrush(m_accent);
    painter.drawEllipse(c, 23, 23);
    switch (face()) {
    case Face::spinner: {
        painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree and counter-clockwise, so the negated
        // start makes the spinner turn clockwise. The span of 270 degrees leaves a quarter open,
        // which makes the turning visible.
        painter.drawArc(QRectF(c.x() - 10, c.y() - 10, 20, 20), -m_spin * 16, 270 * 16);
        break;
    }
    case Face::pause:
    case Face::play: {
        const QByteArray svg = ReaderIcons::svg(QString(), face() == Face::pause ? QStringLiteral("pause")
                                                                                 : QStringLiteral("play_arrow"));
        ReaderIcons::paintTinted(painter, QRectF(c.x() - 14, c.y() - 14, 28, 28), svg, Qt::white);
        break;
    }
    }
}

// --- repeat controls

RepeatControl::RepeatControl(Kind kind, const AyahAudioStyle& style, QString languageCode, bool isDark, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_accent(style.accentColor), m_language(std::move(languageCode)),
      m_dark(isDark)
{
    const QString icon = kind == Kind::ayah    ? QStringLiteral("repeat_one")
                         : kind == Kind::surah ? QStringLiteral("repeat")
                                               : QStringLiteral("menu_book");
    m_svg = ReaderIcons::svg(QString(), icon);
    const QString label = kind == Kind::ayah    ? ql::audioRepeatAyah(m_language)
                          : kind == Kind::surah ? ql::audioRepeatSurah(m_language)
                                                : ql::audioRepeatPage(m_language);
    // The caption is stored as the button's text because paintRepeatFace reads it from there.
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        SurahState& s = ctrl->state();
        // The values hold different types, so the list names their common base for the loop to
        // work. A control repaints on a change to any of the seven, including those of the other
        // two kinds, and picks out its own in isOn and badge.
        for (ReaderValueBase* value : std::initializer_list<ReaderValueBase*>{
                 &s.ayahRepeatCount, &s.ayahRepeatsLeft, &s.surahRepeatCount, &s.surahRepeatsLeft, &s.pageRounds,
                 &s.pageRoundsLeft, &s.repeatPage})
            connect(value, &ReaderValueBase::changed, this, [this] { update(); });
    }
    connect(this, &QAbstractButton::clicked, this, &RepeatControl::onTap);
}

// A count other than 0 means on, which includes the endless count of -1. The page kind asks the
// state instead of reading its round count.
bool RepeatControl::isOn() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return false;
    const SurahState& s = ctrl->state();
    switch (m_kind) {
    case Kind::ayah:
        return s.ayahRepeatCount.get() != 0;
    case Kind::surah:
        return s.surahRepeatCount.get() != 0;
    case Kind::page:
        return s.isPageRepeatActive();
    }
    return false;
}

// Shows what is left, not what was chosen: a count of 3 with 2 repeats left gives "2", and a count
// of -1 gives the infinity sign. An empty string means no badge, and paintRepeatFace relies on
// that.
QString RepeatControl::badge() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl || !isOn())
        return {};
    const SurahState& s = ctrl->state();
    const int count = m_kind == Kind::ayah    ? s.ayahRepeatCount.get()
                      : m_kind == Kind::surah ? s.surahRepeatCount.get()
                                              : s.pageRounds.get();
    const int left = m_kind == Kind::ayah    ? s.ayahRepeatsLeft.get()
                     : m_kind == Kind::surah ? s.surahRepeatsLeft.get()
                                             : s.pageRoundsLeft.get();
    return count == -1 ? QStringLiteral("∞") : QString::number(left);
}

void RepeatControl::onTap()
{
    QPointer<AudioCtrl> ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    switch (m_kind) {
    case Kind::ayah:
        zorva::fireAndForget(ctrl->cycleAyahRepeat(), QStringLiteral("AudioPill: ayah repeat"));
        break;
    case Kind::surah:
        ctrl->cycleSurahRepeat();
        break;
    case Kind::page: {
        SurahState& s = ctrl->state();
        // The page kind works out its next count here, while the other two leave the cycling to
        // the controller. When the cycle comes round to 0, the page repeat is cleared rather than
        // started with no rounds.
        const int count = nextRepeatCount(s.pageRounds.get());
        if (count == 0) {
            zorva::fireAndForget(ctrl->clearPageRepeat(), QStringLiteral("AudioPill: page repeat"));
        } else {
            // Choosing a page repeat carries on with sound only if a recitation is running and is
            // not limited to a single ayah; otherwise the repeat is set up without asking for
            // playback.
            const bool play = s.playing.get() && !s.singleAyahMode;
            zorva::fireAndForget(ctrl->startPageRepeat(count, ctrl->reader().currentPage().get(), play),
                                 QStringLiteral("AudioPill: page repeat"));
        }
        break;
    }
    }
    update();
}

void RepeatControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = isOn() ? m_accent : withOpacity(m_accent, 0.4);
    paintRepeatFace(painter, *this, m_svg, m_kind == Kind::page ? 24 : 26, colour, m_language, badge(), m_accent);
}

// Draws the icon in a 40 by 30 box at the top centre, the caption below it and the badge over the
// icon's corner. The control passed in must be a QAbstractButton, because the caption is read
// through an unchecked static_cast.
void paintRepeatFace(QPainter& painter, const QWidget& control, const QByteArray& svg, int iconSize, QColor colour,
                     const QString& languageCode, const QString& badge, QColor accent)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = control.width();
    const QRectF iconBox((width - 40) / 2.0, 0, 40, 30);
    ReaderIcons::paintTinted(painter,
                             QRectF(iconBox.center().x() - iconSize / 2.0, iconBox.center().y() - iconSize / 2.0,
                                    iconSize, iconSize),
                             svg, colour);
    painter.setFont(readerUiFont(languageCode, 11, QFont::DemiBold));
    painter.setPen(colour);
    painter.drawText(QRectF(0, 31, width, control.height() - 31), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(static_cast<const QAbstractButton&>(control).text(),
                                                             Qt::ElideRight, width));
    if (badge.isEmpty())
        return;
    const QFont font = readerUiFont(QStringLiteral("en"), 9, QFont::Bold);
    painter.setFont(font);
    // A single digit keeps a pill at least 14 wide, and longer text widens it to the left. In a
    // control 80 wide the icon box ends at 60, so a 14 wide pill covers 48 to 62.
    const int w = std::max(14, QFontMetrics(font).horizontalAdvance(badge) + 6);
    const QRectF pill(iconBox.right() - w + 2, 0, w, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(pill, 6.5, 6.5);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, badge);
}

// --- reciters

std::optional<ReaderInfo> selectedAyahReciter()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    const QList<ReaderInfo> active = ReadersConstants::activeAyah();
    const int index = ctrl ? ctrl->state().ayahReaderIndex.get() : ReadersConstants::kDefaultAyahReaderIndex;
    if (index < 0 || index >= active.size())
        return std::nullopt;
    return active.at(index);
}

bool ayahReciterPlayable(const ReaderInfo& reader)
{
    return ReciterStreams::instance().playable(ReciterKind::ayah, reader);
}

QString selectedAyahReciterName(const QString& languageCode)
{
    const std::optional<ReaderInfo> reader = selectedAyahReciter();
    return reader ? ReciterNames::display(reader->name, languageCode) : QString();
}

// Turns the listed readers into picker rows in their listed order. A reader that cannot be played
// is offered as a download, or left out when no download control is installed, since its row would
// then offer nothing to do.
std::vector<ReciterPickerRow> reciterPickerRows(int selectedIndex)
{
    const bool downloads = bool(ReciterPacks::instance().downloadControl);
    const ReciterStreams& streams = ReciterStreams::instance();
    std::vector<ReciterPickerRow> rows;
    bool headed = false;
    for (const ReadersConstants::ListedAyahReader& listed : ReadersConstants::listedAyahReaders()) {
        const ReaderInfo& reader = listed.info;
        const bool playable = streams.playable(ReciterKind::ayah, reader);
        if (!downloads && !playable)
            continue;
        ReciterPickerRow row;
        row.reader = reader;
        row.kind = playable ? ReciterPickerRow::Kind::installed : ReciterPickerRow::Kind::download;
        row.online = playable && streams.streamsOnly(ReciterKind::ayah, reader);
        // The stored reciter is marked only while it can be played; otherwise its row appears as a
        // download without a tick.
        row.selected = playable && reader.index == selectedIndex;
        // The heading goes above the first translation that is kept. This runs after the skip
        // above, so if translation B is left out and translation C follows, the heading still
        // appears, above C.
        if (reader.translation && !headed) {
            row.headingAbove = true;
            headed = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Restarts the ayah with the reader that is now selected. Unlike playAyahFrom it leaves surah mode
// as it is.
QCoro::Task<> replayWithNewReciter(QPointer<AudioCtrl> ctrl, int uq, bool single)
{
    if (!ctrl)
        co_return;
    co_await ctrl->playAyah(uq, single);
}

// A round mark at the end of an installed row, ticked when that reader is selected. It lets mouse
// events through, so a click on it counts as a click on the row.
class SelectionIndicator : public QWidget {
public:
    SelectionIndicator(bool selected, QColor colour, QWidget* parent)
        : QWidget(parent), m_selected(selected), m_colour(colour)
    {
        setFixedSize(20, 20);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_colour, 2));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by 1 because its 2 pixel pen is centred on the outline; at the
        // widget's edge the stroke would be cut off.
        painter.drawEllipse(QRectF(1, 1, 18, 18));
        if (m_selected)
            ReaderIcons::paintTinted(painter, QRectF(3, 3, 14, 14), ReaderIcons::svg(QString(), QStringLiteral("check")),
                                     m_colour);
    }

private:
    bool m_selected;
    QColor m_colour;
};

// A reciter row's tile: a rounded tint under the row, a click runs the tap.
class PickerRowTile : public QWidget {
public:
    PickerRowTile(QColor tint, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_tint(tint), m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }
    // At least 44 high, and as high as what it holds: a fixed minimum would hold a
    // row with a download control under its name to 44.
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(0, kMinRowHeight)); }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(QSize(0, kMinRowHeight)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The stronger tint appears only on a tile that has a tap, so a row waiting for its
        // download does not look clickable.
        painter.setBrush(m_hover && m_onTap ? withOpacity(m_tint, 0.12) : withOpacity(m_tint, 0.07));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 10, 10);
    }
    void enterEvent(QEnterEvent*) override { m_hover = true; update(); }
    void leaveEvent(QEvent*) override { m_hover = false; update(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap needs the release to happen inside the tile, so dragging off the row before
        // letting go cancels it. The tap closes the dialog that holds this tile, so nothing of the
        // tile is used after the call.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    static constexpr int kMinRowHeight = 44;
    QColor m_tint;
    std::function<void()> m_onTap;
    bool m_hover = false;
};

// The list of the picker, rebuilt whenever the controller announces "reciter_packs".
class ReaderListBuild : public QWidget {
public:
    ReaderListBuild(const AyahAudioStyle& style, bool dark, QString language, QPointer<zorva::ZorvaDialog> dialog,
                    QWidget* parent = nullptr)
        : QWidget(parent), m_style(style), m_dark(dark), m_language(std::move(language)), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("reciterList"));
        // Read once and kept through rebuilds, which is enough because picking a reader closes the
        // picker. Without a controller it is -1.
        m_selected = AudioCtrl::instance() ? AudioCtrl::instance()->state().ayahReaderIndex.get() : -1;
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(10, 8, 10, 10);
        m_column->setSpacing(0);
        if (AudioCtrl* ctrl = AudioCtrl::instance())
            connect(ctrl, &AudioCtrl::rebuildRequested, this, [this](const QStringList& ids) {
                if (ids.contains(QStringLiteral("reciter_packs")))
                    QTimer::singleShot(0, this, [this] { rebuild(); });
            });
        rebuild();
    }

private:
    void rebuild()
    {
        // The old rows, dividers and stretch have to go first, or the new rows would be added
        // after them.
        zorva::clearLayout(m_column, zorva::LayoutWidgets::deleteNow);
        const QColor divider = withOpacity(AppColors::getTextColor(m_dark), 0.08);
        const std::vector<ReciterPickerRow> rows = reciterPickerRows(m_selected);
        for (size_t i = 0; i < rows.size(); ++i) {
            const ReciterPickerRow& row = rows[i];
            // A divider is added before each row but the first, and ahead of a heading, so the
            // line separates the translations' heading from the readers above it.
            if (i > 0) {
                auto* line = new QWidget(this);
                line->setFixedHeight(1);
                line->setAutoFillBackground(true);
                QPalette p = line->palette();
                p.setColor(QPalette::Window, divider);
                line->setPalette(p);
                m_column->addWidget(line);
            }
            if (row.headingAbove) {
                auto* heading = readerTextLabel(ql::audioTranslations(m_language),
                                                readerUiFont(m_language, 12, QFont::Bold),
                                                withOpacity(m_style.listText, 0.7), this);
                heading->setContentsMargins(8, 8, 8, 4);
                m_column->addWidget(heading);
            }
            m_column->addWidget(rowWidget(row));
        }
        // Takes up the spare height below a short list, so the rows stay together at the top.
        m_column->addStretch(1);
    }

    QWidget* rowWidget(const ReciterPickerRow& row)
    {
        const bool installed = row.kind == ReciterPickerRow::Kind::installed;
        const QColor rowColour = row.selected ? m_style.listSelected : m_style.listUnselected;
        std::function<void()> tap;
        // Only an installed reader gets a tap; for the others the function stays empty, which the
        // tile reads as not clickable. The reader's index is passed on as a position in
        // activeAyah(), so the two have to match.
        if (installed) {
            const int index = int(row.reader.index);
            tap = [index, dialog = m_dialog] { changeAyahReaderOnTap(index, dialog); };
        }
        auto* tile = new PickerRowTile(rowColour, tap, this);
        // A row keeps its height: a long list scrolls rather than squeezing its rows.
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        tile->setObjectName(QStringLiteral("reciterRow_") + row.reader.readerNamePath);
        tile->setAccessibleName(ReciterNames::display(row.reader.name, m_language));
        auto* layout = new QHBoxLayout(tile);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(10);
        auto* avatar = new ReciterAvatar(row.reader.name,
                                         row.selected ? m_style.listSelected : (installed ? m_style.listText
                                                                                          : m_style.listUnselected),
                                         36, tile);
        // The picture and the labels ignore the mouse so that the tile under them receives the
        // click.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(avatar);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* name = readerTextLabel(ReciterNames::display(row.reader.name, m_language),
                                     readerUiFont(m_language, m_style.reciterListTextSize, QFont::DemiBold),
                                     m_style.listText, tile);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        ReciterPacks& packs = ReciterPacks::instance();
        if (row.online) {
            auto* online = readerTextLabel(ql::audioOnline(m_language), readerUiFont(m_language, 11.5),
                                           withOpacity(m_style.listText, 0.6), tile);
            online->setObjectName(QStringLiteral("onlineLabel"));
            online->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(online);
        }
        // A reader that is only streamed gets the download control too, below its online label, so
        // it can be both played and downloaded. The control may come back null, and then the row
        // is left without one.
        if ((row.online || !installed) && packs.downloadControl) {
            if (QWidget* control = packs.downloadControl(tile, ReciterKind::ayah, row.reader))
                texts->addWidget(control);
        }
        layout->addLayout(texts, 1);
        if (installed)
            layout->addWidget(new SelectionIndicator(row.selected, m_style.listSelected, tile));
        return tile;
    }

    AyahAudioStyle m_style;
    bool m_dark;
    QString m_language;
    QPointer<zorva::ZorvaDialog> m_dialog;
    int m_selected = -1;
    QVBoxLayout* m_column = nullptr;
};

// The picker's title and the row's label follow the application's language, not the reader's.
QString interfaceLanguage()
{
    // Keeps the language part of the locale name and replaces withdrawn codes with their current
    // ones: "iw_IL" becomes "iw" and then "he", while "en_US" becomes "en" and passes through
    // unchanged.
    QString code = QLocale().name().section(QLatin1Char('_'), 0, 0);
    static const QHash<QString, QString> kOld{{QStringLiteral("in"), QStringLiteral("id")},
                                              {QStringLiteral("iw"), QStringLiteral("he")},
                                              {QStringLiteral("ji"), QStringLiteral("yi")},
                                              {QStringLiteral("jw"), QStringLiteral("jv")},
                                              {QStringLiteral("mo"), QStringLiteral("ro")}};
    return kOld.value(code, code);
}

} // namespace

// Makes the reader at this position in the active list the current one and stores the choice. If a
// recitation was running, the same ayah starts again in the new voice.
void changeAyahReaderOnTap(int index, QPointer<zorva::ZorvaDialog> dialog)
{
    QPointer<AudioCtrl> ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    SurahState& state = ctrl->state();
    // Playing state, ayah and mode are read before the index changes, because setting it notifies
    // listeners and the replay below needs the values from the moment of the tap.
    const bool wasPlaying = state.playing.get();
    const int uq = state.currentAyahUQ.get();
    const bool single = state.singleAyahMode;
    const QList<ReaderInfo> active = ReadersConstants::activeAyah();
    if (index >= 0 && index < active.size())
        ReaderBox::current().put(QStringLiteral("AYAH_AUDIO_PLAYER_SOUND"), active.at(index).readerNamePath.toStdString());
    ReaderBox::current().put(QStringLiteral("AYAH_READER_INDEX"), index);
    state.ayahReaderIndex.set(index);
    // Remembered before the dismissal, since the QPointer may become null once the dialog closes.
    // The replay depends on the picker having been open when the row was tapped.
    const bool mounted = bool(dialog);
    if (dialog)
        dialog->dismiss();
    emit ctrl->rebuildRequested({QStringLiteral("change_ayah_reader")});
    if (wasPlaying && mounted)
        zorva::fireAndForget(replayWithNewReciter(ctrl, uq, single), QStringLiteral("AudioPill: new reciter"));
}

// Opens the picker and returns its dialog, or null when there is no context to open it from. A
// missing style is replaced by the defaults, and an empty language code by the application's
// language.
zorva::ZorvaDialog* showAyahReciterPicker(QWidget* context, bool isDark, const std::optional<AyahAudioStyle>& given,
                                         const QString& languageCode)
{
    if (!context)
        return nullptr;
    const AyahAudioStyle style = given.value_or(AyahAudioStyle::defaults(context, isDark));
    // The refresh hook is optional and runs before the rows are built, so what it updates at once
    // already shows in the list.
    if (ReciterStreams::instance().onRefresh)
        ReciterStreams::instance().onRefresh();
    const QString appLanguage = languageCode.isEmpty() ? interfaceLanguage() : languageCode;
    const QString readerLanguage = appLanguage;
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* holder) -> QWidget* {
            auto* card = new QWidget();
            card->setObjectName(QStringLiteral("reciterPicker"));
            card->setLayoutDirection(qlIsRtl(readerLanguage) ? Qt::RightToLeft : Qt::LeftToRight);
            card->setAutoFillBackground(true);
            QPalette palette = card->palette();
            palette.setColor(QPalette::Window, style.pickerBackground);
            card->setPalette(palette);
            // Asks for 420 pixels but never for more than the picker may have: with a maximum of
            // 300 the card's minimum is 300 too, which keeps it within a narrow window.
            card->setMinimumWidth(int(std::min<qreal>(420, style.pickerMaxWidth)));
            card->setMaximumHeight(int(style.pickerMaxHeight));
            auto* column = new QVBoxLayout(card);
            column->setContentsMargins(8, 8, 8, 0);
            column->setSpacing(6);
            HeaderDialogWidget::Options header;
            header.isDark = isDark;
            header.title = ql::audioChangeReciter(appLanguage);
            header.languageCode = appLanguage;
            header.titleColor = style.headerTitleColor;
            header.closeIconColor = style.headerCloseColor;
            header.primary = style.accentColor;
            column->addWidget(new HeaderDialogWidget(header, card));
            // The header ends at a divider, in the rows' divider colour.
            auto* divider = new QWidget(card);
            divider->setObjectName(QStringLiteral("reciterPickerDivider"));
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            QPalette dividerPalette = divider->palette();
            dividerPalette.setColor(QPalette::Window, withOpacity(AppColors::getTextColor(isDark), 0.08));
            divider->setPalette(dividerPalette);
            column->addWidget(divider);
            // As tall as the rows up to the picker's height, then it scrolls; never sideways.
            auto* list = new ReaderListBuild(style, isDark, readerLanguage, holder);
            auto* scroll = new zorva::ZorvaScrollArea(list);
            // Room beside the rows for the scroll bar a long list shows.
            scroll->setMinimumWidth(list->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
            column->addWidget(scroll, 1);
            return card;
        },
        context,
        ReaderDialogOptions{style.pickerBackground, style.pickerMaxWidth, style.pickerMaxHeight,
                            ql::audioChangeReciter(appLanguage)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("reciterPickerDialog"));
    return dialog;
}

// --- the reciter row of the settings sheet

AyahChangeReader::AyahChangeReader(const AyahAudioStyle& style, bool isDark, QString languageCode, QWidget* parent)
    : QWidget(parent), m_style(style), m_dark(isDark), m_language(std::move(languageCode))
{
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_name = readerTextLabel(QString(), readerUiFont(m_language, m_style.reciterTitleSize, QFont::DemiBold),
                             m_style.reciterTitleColor, this);
    row->addWidget(m_name);
    auto* arrow = new AudioIconButton(QStringLiteral("keyboard_arrow_down"), m_style.accentColor,
                                      int(std::clamp<qreal>(m_style.reciterTitleSize, 16, 20)),
                                      ql::audioChangeReader(m_language), this);
    arrow->setFixedSize(24, 24);
    QPointer<AyahChangeReader> self(this);
    connect(arrow, &QAbstractButton::clicked, this, [self] {
        if (self)
            showAyahReciterPicker(self, self->m_dark, self->m_style, self->m_language);
    });
    row->addWidget(arrow);
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        // The name follows both the announcement made after a pick and the index itself, which can
        // also change without the picker. One pick may trigger both, and rebuild then just writes
        // the same text again.
        connect(ctrl, &AudioCtrl::rebuildRequested, this, [this](const QStringList& ids) {
            if (ids.contains(QStringLiteral("change_ayah_reader")))
                rebuild();
        });
        connect(&ctrl->state().ayahReaderIndex, &ReaderValueBase::changed, this, &AyahChangeReader::rebuild);
    }
    rebuild();
}

QString AyahChangeReader::reciterName() const { return m_name->text(); }

// An index outside the active list gives an empty label.
void AyahChangeReader::rebuild() { m_name->setText(selectedAyahReciterName(m_language)); }

// A click beside the arrow opens the same picker, so the whole row acts as one control. The arrow
// button handles its own clicks, so the picker does not open twice.
void AyahChangeReader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showAyahReciterPicker(this, m_dark, m_style, m_language);
}

} // namespace mushafcore
