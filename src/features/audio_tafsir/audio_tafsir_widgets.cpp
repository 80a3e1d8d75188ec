/*
 * Builds the Qt widgets for listening to audio tafsir: a switch between two collections, a
 * download panel, a list of surahs, panes with playable rows, and two player bars. Panes and bars
 * hold a player by reference, listen to its changed signal, and in refresh() read its state again
 * and push it into their rows, texts and buttons. Clicks go the other way, either into callbacks
 * given at construction or straight to the player, whose tasks are started without waiting for
 * them. Nothing is redrawn from the click itself; the next changed signal does that. The small
 * functions near the top supply the wording that tiles, rows and bars share.
 */
#include "features/audio_tafsir/audio_tafsir_widgets.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "features/audio_tafsir/audio_tafsir_player.h"
#include "features/audio_tafsir/mukhtasar_player.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "features/listening/audio_seek_bar.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/media_backend.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

using namespace audio_tafsir_style;

namespace {

// These labels lie on top of clickable rows and tiles. Letting mouse events pass through means a
// click on the words reaches the button underneath instead of stopping at the label.
ZorvaText* tafsirText(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt)
{
    ZorvaText* made = content_ui::text(text, role, color);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

// Reads the whole style, changes only the weight and writes it back, so the colour and the role's
// size stay as they were.
void setTafsirBold(ZorvaText* text, bool bold)
{
    ZorvaTextStyle style = text->textStyle();
    style.weight = bold ? QFont::Bold : QFont::Normal;
    text->setTextStyle(style);
}

// The fixed size, kBarButton + 4, is repeated in setButtons(), where half of it is the corner
// radius that makes the play button round. Change both together.
QToolButton* tafsirBarButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kBarIcon - 4, kBarIcon - 4));
    button->setFixedSize(kBarButton + 4, kBarButton + 4);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The widget argument is unused: the language comes from AppLocalizations alone. When that
// language has no name for the number, a numbered fallback text is returned, so the result for an
// unknown surah is still readable.
QString audioTafsirSurahName(const QWidget*, int surah)
{
    // The interface's language, not the widget's locale, which the window may not carry.
    const QString name = surahNameIn(AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar"),
                                     surah);
    if (!name.isEmpty())
        return name;
    const bool arabic = !AppLocalizations::of().isEnglish();
    return fillIn(AppLocalizations::of().atSurahFallback(), {{u"number", arabicDigits(surah, arabic)}});
}

QString audioTafsirPartsCount(int count, bool arabic)
{
    const QString text = AppLocalizations::of().audioTafsirParts(count);
    // The count is already inside the localized text, so its digits are reshaped in the finished
    // string rather than before the plural form is chosen.
    return arabic ? shapeArabicDigits(text) : text;
}

// A track without a first ayah stands for the whole surah. One that has from() must have to() as
// well, because to() is dereferenced without a test.
QString audioTafsirPartLabel(const TafsirTrack& track, bool arabic)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (!track.from())
        return l10n.atWholeSurah();
    return fillIn(l10n.atAyatRange(),
                  {{u"first", arabicDigits(*track.from(), arabic)}, {u"last", arabicDigits(*track.to(), arabic)}});
}

// Also holds the text for connecting, which is not an error; callers decide separately whether to
// use the error colour. Statuses without a message, such as playing or idle, give an empty string.
QString mukhtasarStatusError(MukhtasarStatus status)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (status) {
    case MukhtasarStatus::offline: return l10n.atOffline();
    case MukhtasarStatus::failed: return l10n.atFailed();
    case MukhtasarStatus::connecting: return l10n.atConnecting();
    case MukhtasarStatus::noServer: return l10n.atNoServer();
    default: return {};
    }
}

// --- collection switch

AudioTafsirCollectionSwitch::AudioTafsirCollectionSwitch(AudioTafsirCollection selected,
                                                         std::function<void(AudioTafsirCollection)> onChosen,
                                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("audioTafsirSwitch"));
    const AppLocalizations& l10n = AppLocalizations::of();
    // Segments are matched to the enum by number: the label at index 0 must belong to the
    // collection whose value is 0, and so on. The same cast is used in reverse when a segment is
    // chosen, so reordering either the labels or the enum alone would select the wrong collection.
    m_segments = new ZorvaSegmented({l10n.atSarmadName(), l10n.atMukhtasarName()}, int(selected), this);
    m_segments->setCheckMark(false);
    m_segments->setAccessibleName(l10n.atCollection());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(audio_tafsir_style::kPadding, audio_tafsir_style::kPadding / 2, audio_tafsir_style::kPadding, audio_tafsir_style::kPadding / 2);
    row->addStretch();
    row->addWidget(m_segments);
    row->addStretch();
    connect(m_segments, &ZorvaSegmented::chosen, this,
            [onChosen = std::move(onChosen)](int index) { onChosen(AudioTafsirCollection(index)); });
}

// Lets the owner bring the switch in line with a collection that was chosen elsewhere.
void AudioTafsirCollectionSwitch::setSelected(AudioTafsirCollection selected) { m_segments->setSelected(int(selected)); }

// --- download panel

AudioTafsirDownloadPanel::AudioTafsirDownloadPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("audioTafsirDownloadPanel"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(audio_tafsir_style::kPadding * 2, audio_tafsir_style::kPadding * 2, audio_tafsir_style::kPadding * 2, audio_tafsir_style::kPadding * 2);
    column->setSpacing(audio_tafsir_style::kPadding);
    auto* icon = new ZorvaIconView(QStringLiteral("headphones"), 72);
    icon->setColor(ZorvaScheme::of(*this).primary);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* title = tafsirText(l10n.atSarmadName(), ZorvaTextRole::TitleLarge);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    ZorvaText* text = tafsirText(l10n.atDownloadText(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addWidget(new PackDownloadButton(QString::fromLatin1(kAudioTafsirPackId)), 0, Qt::AlignHCenter);
    // The stretches above and below centre the content when the panel is taller than it needs.
    // When the panel is too short they shrink to nothing and the scroll area takes over.
    auto* centred = new QWidget;
    auto* middle = new QVBoxLayout(centred);
    middle->addStretch();
    middle->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
    middle->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ZorvaScrollArea(centred));
}

// --- surah list

AudioTafsirSurahTile::AudioTafsirSurahTile(int surah, const QString& subtitle, bool selected, bool playing,
                                           QWidget* parent)
    : QAbstractButton(parent), m_surah(surah), m_selected(selected), m_playing(playing)
{
    setObjectName(QStringLiteral("audioTafsirSurah%1").arg(surah));
    setCursor(Qt::PointingHandCursor);
    // With hover tracking on, Qt repaints the button as the pointer enters and leaves.
    // paintEvent() needs that, since it tests underMouse() to draw the hover overlay.
    setAttribute(Qt::WA_Hover);
    const bool arabic = !AppLocalizations::of().isEnglish();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(audio_tafsir_style::kPadding, 8, audio_tafsir_style::kPadding, 8);
    row->setSpacing(12);
    ZorvaText* badge = tafsirText(arabicDigits(surah, arabic), ZorvaTextRole::LabelMedium, scheme.primary);
    badge->setAlignment(Qt::AlignHCenter);
    badge->setFixedWidth(kTileBadge);
    // The badge has to stay the first item of the row: paintEvent() finds it with itemAt(0) to
    // place the circle around the number.
    row->addWidget(badge, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = audioTafsirSurahName(this, surah);
    m_name = tafsirText(name, ZorvaTextRole::TitleSmall);
    m_name->setMaxLines(1);
    m_name->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(m_name);
    ZorvaText* sub = tafsirText(subtitle, ZorvaTextRole::BodySmall, scheme.hint);
    sub->setMaxLines(1);
    sub->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    m_equalizer = new ZorvaIconView(QStringLiteral("equalizer"), 22);
    m_equalizer->setColor(scheme.primary);
    m_equalizer->setToolTip(AppLocalizations::of().atPlayingNow());
    row->addWidget(m_equalizer, 0, Qt::AlignVCenter);
    // The visible words sit in child labels and the button has no text of its own, so a screen
    // reader gets both lines from this name.
    setAccessibleName(name + QStringLiteral(", ") + subtitle);
    // Must come after m_name and m_equalizer are created, because setMarks() uses both.
    setMarks(selected, playing);
}

// Changes the marks in place. The bold name and the equalizer update themselves, but the tint is
// painted by the tile from m_selected, hence the update() at the end.
void AudioTafsirSurahTile::setMarks(bool selected, bool playing)
{
    m_selected = selected;
    m_playing = playing;
    setTafsirBold(m_name, selected);
    m_equalizer->setVisible(playing);
    update();
}

// Paints only the background and the circle; the labels are child widgets and draw themselves on
// top. Selection wins over hover, so a selected tile does not change under the pointer.
void AudioTafsirSurahTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (m_selected)
        painter.fillRect(rect(), withOpacity(scheme.primary, kTint));
    else if (underMouse())
        painter.fillRect(rect(), scheme.hoverOverlay);
    // The number's round badge.
    const QWidget* badge = layout()->itemAt(0)->widget();
    // Taking the middle from the badge's geometry keeps the circle on the number when a
    // right-to-left layout moves the badge to the other side. QRect::center() is a whole pixel and
    // counts the right edge as left + width - 1, so 0.5 is added: left 16 and width 35 give 33,
    // while the true middle is 33.5.
    const QRectF circle(badge->geometry().center().x() - kTileBadge / 2.0 + 0.5,
                        height() / 2.0 - kTileBadge / 2.0, kTileBadge, kTileBadge);
    painter.setPen(QPen(withOpacity(scheme.primary, 0.5), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

// Tiles are built once, in the order given, and subtitle is called once for each surah. Later
// changes go through setMarks() and touch only the marks, so a changed subtitle or set of surahs
// needs a new list.
AudioTafsirSurahList::AudioTafsirSurahList(const QList<int>& surahs, const std::function<QString(int)>& subtitle,
                                           int selected, std::optional<int> playing, std::function<void(int)> onSelect,
                                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("audioTafsirSurahList"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int surah : surahs) {
        // An empty playing compares unequal to every number, so no tile shows the equalizer when
        // nothing plays.
        auto* tile = new AudioTafsirSurahTile(surah, subtitle(surah), surah == selected, playing == surah, content);
        connect(tile, &QAbstractButton::clicked, this, [onSelect, surah] { onSelect(surah); });
        column->addWidget(tile);
        m_tiles.append(tile);
    }
    // Takes up the spare height, so a short list keeps its tiles together at the top.
    column->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ZorvaScrollArea(content));
}

// Searches in list order and gives nullptr for a surah that is not listed, so callers must test
// the result.
AudioTafsirSurahTile* AudioTafsirSurahList::tile(int surah) const
{
    for (AudioTafsirSurahTile* tile : m_tiles)
        if (tile->surah() == surah)
            return tile;
    return nullptr;
}

// Visits all tiles, which clears the old marks as well as setting the new ones. A number that is
// not in the list simply leaves no tile marked.
void AudioTafsirSurahList::setMarks(int selected, std::optional<int> playing)
{
    for (AudioTafsirSurahTile* tile : std::as_const(m_tiles))
        tile->setMarks(tile->surah() == selected, playing == tile->surah());
}

// --- part rows

AudioTafsirPartRow::AudioTafsirPartRow(const QString& label, int number, QWidget* parent)
    : QAbstractButton(parent), m_label(label)
{
    setObjectName(QStringLiteral("audioTafsirPart%1").arg(number));
    setCursor(Qt::PointingHandCursor);
    // Needed for the repaint on enter and leave, as paintEvent() asks underMouse().
    setAttribute(Qt::WA_Hover);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(audio_tafsir_style::kPadding, 8, audio_tafsir_style::kPadding, 8);
    row->setSpacing(12);
    // A fixed square holds either the icon or the progress ring, so the texts beside it do not
    // shift when loading starts or ends. Making the square transparent for the mouse covers its
    // children too, and clicks on the icon reach the row.
    auto* leading = new QWidget;
    leading->setFixedSize(kRowLeading, kRowLeading);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leading = new QStackedLayout(leading);
    m_icon = new ZorvaIconView(QStringLiteral("play_circle_outline"), 28);
    // A stacked layout stretches its pages to the full area. The wrapper takes that stretch and
    // keeps the icon centred at its own size; the ring gets the same treatment.
    auto* iconBox = new QWidget;
    auto* iconCentre = new QHBoxLayout(iconBox);
    iconCentre->setContentsMargins(0, 0, 0, 0);
    iconCentre->addWidget(m_icon, 0, Qt::AlignCenter);
    // The icon page is added first and the ring page second. setState() and iconName() depend on
    // these indexes, 0 and 1.
    m_leading->addWidget(iconBox);
    m_ring = new ZorvaProgressRing(kRowRing);
    auto* ringBox = new QWidget;
    auto* ringCentre = new QHBoxLayout(ringBox);
    ringCentre->setContentsMargins(0, 0, 0, 0);
    ringCentre->addWidget(m_ring, 0, Qt::AlignCenter);
    m_leading->addWidget(ringBox);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = tafsirText(label, ZorvaTextRole::TitleSmall);
    texts->addWidget(m_title);
    m_status = tafsirText(QString(), ZorvaTextRole::BodySmall, scheme.hint);
    texts->addWidget(m_status);
    row->addLayout(texts, 1);
    row->addWidget(tafsirText(arabicDigits(number, !AppLocalizations::of().isEnglish()), ZorvaTextRole::LabelMedium,
                              scheme.hint),
                   0, Qt::AlignVCenter);
    setState(false, false, false);
}

// Sets the whole look of the row from its arguments, so nothing is left over from the state
// before. The status line takes the first that applies: the error, then connecting, then playing
// now. For instance, current and loading without an error gives the ring, a bold title in the
// primary colour and the connecting text.
void AudioTafsirPartRow::setState(bool current, bool loading, bool playing, const std::optional<QString>& error)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_current = current;
    const QColor accent = error ? scheme.error : scheme.primary;
    // The ring covers the icon while loading, whatever icon is chosen below.
    m_leading->setCurrentIndex(loading ? 1 : 0);
    m_icon->setName(error ? QStringLiteral("refresh")
                          : playing ? QStringLiteral("pause_circle") : QStringLiteral("play_circle_outline"));
    // Only the current row takes the accent. An error on a row that is not current shows in its
    // status line and icon shape, while the icon keeps the hint colour.
    m_icon->setColor(current ? accent : scheme.hint);
    ZorvaTextStyle title = m_title->textStyle();
    title.weight = current ? QFont::Bold : QFont::Normal;
    title.color = current ? accent : scheme.ink;
    m_title->setTextStyle(title);
    QString status;
    if (error)
        status = *error;
    else if (loading)
        status = l10n.atConnecting();
    else if (current)
        status = l10n.atPlayingNow();
    m_status->setText(status);
    ZorvaTextStyle statusStyle = m_status->textStyle();
    statusStyle.color = error ? scheme.error : scheme.hint;
    m_status->setTextStyle(statusStyle);
    // A hidden label takes no room in the layout, so a title without a status stays vertically
    // centred in the row.
    m_status->setVisible(!status.isEmpty());
    // The current row is described by what a press does now, pause or play; other rows name the
    // part they would start.
    const QString tip = current ? (playing ? l10n.atPause() : l10n.atPlay())
                                : fillIn(l10n.atPlayLabel(), {{u"label", m_label}});
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

// For a row that cannot be played at all. The order matters: setState() picks the refresh icon for
// an error, which suggests trying again, and it is then replaced. setState() does not enable the
// row again, so the row stays off until someone calls setEnabled(true).
void AudioTafsirPartRow::setUnavailable(const QString& reason)
{
    setState(false, false, false, reason);
    m_icon->setName(QStringLiteral("cloud_off"));
    setEnabled(false);
}

// isVisibleTo() asks whether the label would show if the row did, so the answer is right even
// before the window is on screen, when isVisible() would be false.
QString AudioTafsirPartRow::statusText() const { return m_status->isVisibleTo(this) ? m_status->text() : QString(); }

// Empty while the ring is showing, since the icon behind it cannot be seen then.
QString AudioTafsirPartRow::iconName() const { return m_leading->currentIndex() == 1 ? QString() : m_icon->name(); }

void AudioTafsirPartRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (m_current)
        painter.fillRect(rect(), withOpacity(scheme.primary, kTint));
    else if (underMouse())
        painter.fillRect(rect(), scheme.hoverOverlay);
}

// --- panes

AudioTafsirPaneIntro::AudioTafsirPaneIntro(int surah, const QString& titleLine, const QString& text,
                                           std::function<void()> onPlay, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("audioTafsirPaneIntro"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(audio_tafsir_style::kPadding, audio_tafsir_style::kPadding, audio_tafsir_style::kPadding, 0);
    column->setSpacing(8);
    // The heading: the name over the title line, the play button at the end side.
    m_heading = new QBoxLayout(QBoxLayout::LeftToRight);
    m_heading->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(tafsirText(audioTafsirSurahName(this, surah), ZorvaTextRole::TitleLarge));
    m_titleLine = tafsirText(titleLine, ZorvaTextRole::BodySmall, scheme.hint);
    titles->addWidget(m_titleLine);
    m_heading->addLayout(titles, 1);
    m_play = new ZorvaButton(ZorvaButton::Kind::Tonal, AppLocalizations::of().atPlaySurah(),
                             QStringLiteral("play_arrow"));
    m_play->setObjectName(QStringLiteral("audioTafsirPlaySurah"));
    connect(m_play, &QPushButton::clicked, this, [onPlay = std::move(onPlay)] { onPlay(); });
    m_heading->addWidget(m_play, 0, Qt::AlignVCenter);
    column->addLayout(m_heading);
    column->addWidget(tafsirText(text, ZorvaTextRole::BodyMedium));
    column->addSpacing(4);
    column->addWidget(ZorvaRule::horizontal());
}

// The layout's direction is itself the record of the current arrangement, so there is no separate
// flag to keep in step.
bool AudioTafsirPaneIntro::playBelow() const { return m_heading->direction() == QBoxLayout::TopToBottom; }

// Puts the play button under the titles when the title line would not fit beside it. With a
// padding of 16, the spacing of 8 and a button 120 wide, a width of 400 leaves 400 - 32 - 8 - 120
// = 240, so a title line of 260 sends the button below. Only the title line is measured, not the
// surah name above it.
void AudioTafsirPaneIntro::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int room = width() - 2 * audio_tafsir_style::kPadding - m_heading->spacing() - m_play->sizeHint().width();
    const bool below = m_titleLine->sizeHint().width() > room;
    // The room is worked out as if side by side in both arrangements, so the answer does not
    // depend on the present one and cannot flip back and forth. Stopping here avoids a new layout
    // pass on each resize.
    if (below == playBelow())
        return;
    m_heading->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Side by side the titles take the spare width; stacked they keep their own height.
    m_heading->setStretch(0, below ? 0 : 1);
    // Leading rather than left, so the stacked button follows the reading direction.
    m_heading->setAlignment(m_play, below ? Qt::AlignLeading : Qt::AlignVCenter);
}

// The pane keeps its own list of parts and hands it to onPlay together with a start index. The
// parts argument has been moved from by the time the body runs, so the body reads m_parts. The
// player is held by reference and must outlive the pane.
AudioTafsirPartsPane::AudioTafsirPartsPane(int surah, QList<TafsirTrack> parts, AudioTafsirPlayer& player,
                                           Play onPlay, QWidget* parent)
    : QWidget(parent), m_surah(surah), m_parts(std::move(parts)), m_player(player)
{
    setObjectName(QStringLiteral("audioTafsirPartsPane"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, audio_tafsir_style::kPadding);
    column->setSpacing(0);
    // This button starts from index 0 whichever part is on, unlike the rows, which toggle the
    // current part.
    m_intro = new AudioTafsirPaneIntro(surah,
                                       l10n.atSarmadName() + detailJoiner(arabic) +
                                           audioTafsirPartsCount(int(m_parts.size()), arabic),
                                       l10n.atSarmadIntro(), [this, onPlay] { onPlay(m_parts, 0); });
    column->addWidget(m_intro);
    // The index i links a row, its entry in m_parts and the player's queue position; only the
    // number shown is i + 1. Rows must therefore stay in the order of m_parts.
    for (int i = 0; i < m_parts.size(); ++i) {
        auto* row = new AudioTafsirPartRow(audioTafsirPartLabel(m_parts.at(i), arabic), i + 1, content);
        // Whether the row is current is asked at the time of the click, not when the row is made.
        // Another row passes the whole list with its own index, so the parts after it are
        // available to follow.
        connect(row, &QAbstractButton::clicked, this, [this, onPlay, i, row] {
            if (row->isCurrent())
                fireAndForget(m_player.toggle(), QStringLiteral("[audio-tafsir] toggle"));
            else
                onPlay(m_parts, i);
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ZorvaScrollArea(content));
    connect(&m_player, &Observable::changed, this, &AudioTafsirPartsPane::refresh);
    // The player may already be on a part of this surah when the pane opens, and no signal would
    // come to say so.
    refresh();
}

// A row is current only if both the surah and the index match. The index alone is not enough: with
// part 2 of another surah playing, current() is 1 here too, and the second row would light up
// wrongly. Loading and playing belong to the player as a whole, so they are passed on only for the
// current row.
void AudioTafsirPartsPane::refresh()
{
    const std::optional<TafsirTrack> current = m_player.currentTrack();
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool isCurrent = current && current->surah() == m_surah && m_player.current() == i;
        m_rows.at(i)->setState(isCurrent, isCurrent && m_player.loading(), isCurrent && m_player.playing());
    }
}

AudioTafsirMukhtasarPane::AudioTafsirMukhtasarPane(int surah, MukhtasarPlayer& player, std::function<void()> onPlay,
                                                   QWidget* parent)
    : QWidget(parent), m_surah(surah), m_player(player)
{
    setObjectName(QStringLiteral("audioTafsirMukhtasarPane"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, audio_tafsir_style::kPadding);
    column->setSpacing(0);
    // The intro's button restarts a surah that is on; the row toggles it.
    m_intro = new AudioTafsirPaneIntro(surah, l10n.atMukhtasarName(), l10n.atMukhtasarIntro(), [this, onPlay] {
        // A surah that is on is played again directly, because onPlay is also what the row calls,
        // and there it has to pause and resume.
        if (m_player.surah() == m_surah)
            fireAndForget(m_player.play(m_surah), QStringLiteral("[audio-tafsir] restart"));
        else
            onPlay();
    });
    column->addWidget(m_intro);
    m_row = new AudioTafsirPartRow(l10n.atMukhtasarRow(), 1, content);
    // Unlike the parts pane, no test for the current surah is made here. The callback is called in
    // both cases and has to deal with a surah that is already on.
    connect(m_row, &QAbstractButton::clicked, this, [onPlay] { onPlay(); });
    column->addWidget(m_row);
    column->addStretch();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ZorvaScrollArea(content));
    connect(&m_player, &Observable::changed, this, &AudioTafsirMukhtasarPane::refresh);
    refresh();
}

// Without a feed it returns early, or the setState() at the end would overwrite the unavailable
// look.
void AudioTafsirMukhtasarPane::refresh()
{
    if (!m_player.hasFeed()) {
        // Trying again cannot bring a feed the build does not name.
        m_intro->playButton()->setEnabled(false);
        m_row->setUnavailable(AppLocalizations::of().atNoServer());
        return;
    }
    const bool on = m_player.surah() == m_surah;
    // The player has one status for whichever surah it is on. Treating it as idle for other surahs
    // keeps their panes plain: with surah 5 offline, the pane for 5 shows the error and a refresh
    // icon, and the pane for 6 an ordinary play row.
    const MukhtasarStatus status = on ? m_player.status() : MukhtasarStatus::idle;
    std::optional<QString> error;
    if (status == MukhtasarStatus::offline || status == MukhtasarStatus::failed)
        error = mukhtasarStatusError(status);
    m_row->setState(on, status == MukhtasarStatus::connecting, status == MukhtasarStatus::playing, error);
}

// --- player bars

AudioTafsirPlayerBar::AudioTafsirPlayerBar(QWidget* parent) : QWidget(parent)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(audio_tafsir_style::kPadding, 10, audio_tafsir_style::kPadding, 8);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* icon = new ZorvaIconView(QStringLiteral("headphones"), kBarIcon);
    icon->setColor(scheme.primary);
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = content_ui::text(QString(), ZorvaTextRole::TitleSmall);
    m_title->setObjectName(QStringLiteral("audioTafsirBarTitle"));
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(m_title);
    m_subtitle = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.hint);
    m_subtitle->setObjectName(QStringLiteral("audioTafsirBarSubtitle"));
    m_subtitle->setMaxLines(2);
    m_subtitle->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(m_subtitle);
    head->addLayout(texts, 1);
    column->addLayout(head);
    // An empty layout that keeps a place between the texts and the buttons, so a seek bar can come
    // and go without disturbing the order.
    m_seekHolder = new QVBoxLayout;
    m_seekHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_seekHolder);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    // This order fixes the button indexes: 0 previous, 1 toggle, 2 next, 3 stop. The actions,
    // tips, enabled flags and icons are all matched to it by position.
    const char* names[] = {"audioTafsirPrevious", "audioTafsirToggle", "audioTafsirNext", "audioTafsirStop"};
    for (const char* name : names) {
        QToolButton* button = tafsirBarButton(QString::fromLatin1(name), content);
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    buttons->addStretch();
    column->addLayout(buttons);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
}

// Call it once for each bar. Connections add up, so a second call would make one click run both
// the old and the new action. Each action is called at the click and makes a fresh task then.
void AudioTafsirPlayerBar::setActions(const QList<std::function<QCoro::Task<>()>>& actions)
{
    for (int i = 0; i < m_buttons.size() && i < actions.size(); ++i)
        connect(m_buttons[i], &QToolButton::clicked, this,
                [action = actions[i]] { fireAndForget(action(), QStringLiteral("[audio-tafsir] bar button")); });
}

// The error flag only chooses the subtitle's colour; the wording is up to the caller.
void AudioTafsirPlayerBar::setTexts(const QString& title, const QString& subtitle, bool error)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    ZorvaTextStyle style = m_subtitle->textStyle();
    style.color = error ? scheme.error : scheme.hint;
    m_subtitle->setTextStyle(style);
}

// The bar owns the seek widget and deletes the old one when another takes its place; nullptr just
// removes it. Passing the same widget again must return early, or it would be deleted and then
// added back.
void AudioTafsirPlayerBar::setSeekBar(QWidget* seek)
{
    if (seek == m_seek)
        return;
    delete m_seek;
    m_seek = seek;
    if (seek)
        m_seekHolder->addWidget(seek);
}

// Call it on each state change, since icons, tips and the play button's fill are set anew from the
// arguments and the current scheme.
void AudioTafsirPlayerBar::setButtons(const QStringList& tips, const QList<bool>& enabled, bool playing)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a right-to-left layout the row is mirrored and the previous button stands on the right,
    // so the two skip icons swap to point outwards. Only the pictures swap: index 0 still means
    // previous, for its action and its tip.
    const QString icons[] = {rtl ? QStringLiteral("skip_next") : QStringLiteral("skip_previous"),
                             playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"),
                             rtl ? QStringLiteral("skip_previous") : QStringLiteral("skip_next"),
                             QStringLiteral("stop")};
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* button = m_buttons.at(i);
        // The play button is filled: the primary colour behind the icon.
        const QColor tint = i == 1 ? scheme.onPrimary : scheme.ink;
        button->setIcon(ZorvaIcons::icon(icons[i], tint, kBarIcon));
        // value() gives an empty string or false past the end of a list, so a list that is too
        // short leaves a button without a tip or disabled instead of reading out of range.
        button->setToolTip(tips.value(i));
        button->setAccessibleName(tips.value(i));
        button->setEnabled(enabled.value(i));
        // The radius is half the button's fixed side, which turns the square into a circle; a side
        // of 44 would give 22. The disabled colour is written as HexArgb because the plain name()
        // drops the alpha and would show it at full strength.
        if (i == 1)
            button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: %2px; }"
                                                 "QToolButton:disabled { background: %3; }")
                                      .arg(scheme.primary.name())
                                      .arg((kBarButton + 4) / 2)
                                      .arg(withOpacity(scheme.primary, 0.4).name(QColor::HexArgb)));
    }
}

void AudioTafsirPlayerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    painter.fillRect(rect(), scheme.surface);
    // Drawn after the surface, which would otherwise cover this one-pixel line along the top edge.
    painter.fillRect(QRect(0, 0, width(), 1), scheme.divider);
}

// The base constructor has already made the four buttons, which setActions() needs. The actions go
// through m_player on each click, so the player must outlive the bar.
AudioTafsirNowPlayingBar::AudioTafsirNowPlayingBar(AudioTafsirPlayer& player, QWidget* parent)
    : AudioTafsirPlayerBar(parent), m_player(player)
{
    setObjectName(QStringLiteral("audioTafsirNowPlayingBar"));
    setActions({[this] { return m_player.previous(); }, [this] { return m_player.toggle(); },
                [this] { return m_player.next(); }, [this] { return m_player.stop(); }});
    connect(&m_player, &Observable::changed, this, &AudioTafsirNowPlayingBar::refresh);
    refresh();
}

// With no track it returns and leaves the last texts and buttons in place. A current track must
// come with a current index, because current() is dereferenced without a test.
void AudioTafsirNowPlayingBar::refresh()
{
    const std::optional<TafsirTrack> track = m_player.currentTrack();
    if (!track)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    const int current = *m_player.current();
    const int count = int(m_player.queue().size());
    setTexts(audioTafsirSurahName(this, track->surah()) + detailJoiner(arabic) + audioTafsirPartLabel(*track, arabic),
             fillIn(l10n.atPartOf(), {{u"number", arabicDigits(current + 1, arabic)}, {u"count", arabicDigits(count, arabic)}}),
             false);
    // The seek bar is tied to one backend. m_seekFor remembers which, so a new bar is built only
    // when the player has a different backend, not on each changed signal. While there is no
    // backend, the existing bar stays.
    if (mushafcore::MediaBackend* audio = m_player.audioPlayer(); audio && m_seekFor != audio) {
        m_seekFor = audio;
        auto* seek = new AudioSeekBar(l10n.atPosition(), *audio);
        seek->setObjectName(QStringLiteral("audioTafsirSeek"));
        setSeekBar(seek);
    }
    const bool playing = m_player.playing();
    // Previous and next stop at the ends of the queue. With three parts, index 0 turns previous
    // off and index 2 turns next off, since 2 + 1 is not below 3. The toggle is off while loading,
    // and stop stays available.
    setButtons({l10n.atPreviousPart(), playing ? l10n.atPause() : l10n.atPlay(), l10n.atNextPart(), l10n.atStop()},
               {current > 0, !m_player.loading(), current + 1 < count, true}, playing);
}

AudioTafsirMukhtasarBar::AudioTafsirMukhtasarBar(MukhtasarPlayer& player, QWidget* parent)
    : AudioTafsirPlayerBar(parent), m_player(player)
{
    setObjectName(QStringLiteral("audioTafsirMukhtasarBar"));
    setActions({[this] { return m_player.previous(); }, [this] { return m_player.toggle(); },
                [this] { return m_player.next(); }, [this] { return m_player.stop(); }});
    connect(&m_player, &Observable::changed, this, &AudioTafsirMukhtasarBar::refresh);
    refresh();
}

// Without a surah the bar keeps its last content.
void AudioTafsirMukhtasarBar::refresh()
{
    const std::optional<int> surah = m_player.surah();
    if (!surah)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const MukhtasarStatus status = m_player.status();
    const bool error = status == MukhtasarStatus::offline || status == MukhtasarStatus::failed ||
                       status == MukhtasarStatus::noServer;
    // Connecting takes its text from the same function as the errors but is not counted as one, so
    // it appears in the hint colour.
    const QString subtitle = status == MukhtasarStatus::connecting || error ? mukhtasarStatusError(status)
                                                                            : l10n.atMukhtasarName();
    setTexts(audioTafsirSurahName(this, *surah), subtitle, error);
    // There is a position to move only while the stream plays or is paused. Pausing and resuming
    // keep the same seek bar, because one is built only if none exists; any other status removes
    // it.
    const bool seekable = status == MukhtasarStatus::playing || status == MukhtasarStatus::paused;
    if (seekable && !seekBar()) {
        auto* seek = new AudioSeekBar(l10n.atPosition(), m_player.stream());
        seek->setObjectName(QStringLiteral("audioTafsirSeek"));
        setSeekBar(seek);
    } else if (!seekable && seekBar()) {
        setSeekBar(nullptr);
    }
    const bool playing = status == MukhtasarStatus::playing;
    // The skip buttons stop at surahs 1 and 114, the first and the last. The toggle is off while
    // connecting or without a server, but stays on after offline or failed, so the user can press
    // it again.
    setButtons({l10n.atPreviousSurah(), playing ? l10n.atPause() : l10n.atPlay(), l10n.atNextSurah(), l10n.atStop()},
               {*surah > 1, status != MukhtasarStatus::connecting && status != MukhtasarStatus::noServer, *surah < 114, true},
               playing);
}

} // namespace zorva
