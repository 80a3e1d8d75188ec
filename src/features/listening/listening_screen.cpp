/*
 * Builds the listening screen: a list of reciters, the surahs of the chosen one, and a bar that
 * drives the running session. load() fetches the surah names and switches the stack between
 * progress ring, error message and ready body, and rebuild() fills that body from the reciter
 * packs and streams. A tap on a playable surah goes through play() to the audio controller, and
 * the result comes back through ListeningStatus and the player's processing signal to
 * refreshRows() and NowPlayingBar::refresh(). m_reciter is the reciter being looked at, which can
 * differ from the one the controller is playing.
 */
#include "features/listening/listening_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/stream/published_reciters.h"
#include "features/content_status/content_ui.h"
#include "features/listening/audio_seek_bar.h"
#include "features/listening/floating_listening_player.h"
#include "features/listening/listening_status.h"
#include "features/listening/sleep_timer_button.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "mushafcore/ui/tool_widgets.h"
#include "widgets/quran_face_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace zorva {

using mushafcore::ReciterKind;

namespace {

// Pixel sizes used both for child widgets and for the offsets the paint code works out by hand, so
// changing one here moves the avatar and the painted text together.
constexpr int kListenTileAvatar = 36;
constexpr int kListenHeaderAvatar = 56;
constexpr int kListenBarAvatar = 36;
constexpr int kListenNumberColumn = 40;
constexpr int kListenRowHeight = 48;
constexpr int kListenTileHeight = 60;
constexpr int kListenIcon = 24;

bool listenArabic()
{
    // Whatever is not reported as English is handled as Arabic, for names, digits and fonts alike.
    return !content_ui::english();
}

QString listenSurahName(const mushafcore::SurahNamesModel& record)
{
    return listenArabic() ? record.name : record.englishName;
}

// The surah name's look: the reader's "hafs" face in the Arabic interface.
QFont listenSurahFont(const QFont& base, int weight)
{
    // In Arabic the base font is ignored altogether and familyFont() receives the size and weight;
    // in English they are set on a copy of the base font.
    QFont font = listenArabic() ? mushafcore::tools::familyFont(QStringLiteral("hafs"), 18, weight) : base;
    if (!listenArabic()) {
        font.setPixelSize(15);
        font.setWeight(QFont::Weight(weight));
    }
    return font;
}

// Only for text on display. The avatars are given the untranslated reader.name, which also serves
// the bar to notice a change of reciter.
QString listenReciterName(const mushafcore::ReaderInfo& reader)
{
    return mushafcore::ReciterNames::display(reader.name, content_ui::languageCode());
}

// Looks a reciter up by position in the active list. With 5 entries, 4 is the last valid index,
// while 5 and -1 give nullopt. The result is a copy, so it outlives the local list.
// chooseReciter() stores an entry's own index in m_reciter, which is later looked up here, so that
// field and the list position have to agree.
std::optional<mushafcore::ReaderInfo> activeSurahReader(int index)
{
    const QList<mushafcore::ReaderInfo> readers = mushafcore::ReadersConstants::activeSurah();
    if (index < 0 || index >= readers.size())
        return std::nullopt;
    return readers.at(index);
}

// The icon is left unset, because its glyph and tint depend on state and palette;
// NowPlayingBar::refresh() puts it in.
QToolButton* listenIconButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(kListenIcon, kListenIcon));
    return button;
}

// `child` with room around it: the pane's texts keep clear of its edges.
QWidget* listenPadded(QWidget* child, int side, int bottom, bool fill = true)
{
    // The holder has no parent until the caller adds it to a layout. With `fill` false the child
    // keeps its own width at the reading start instead of being stretched, as the download control
    // needs.
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(side, 0, side, bottom);
    if (fill)
        box->addWidget(child);
    else
        box->addWidget(child, 0, Qt::AlignLeading);
    return holder;
}

// These buttons show an icon or paint their own text, so the accessible name has to be set by hand
// for screen readers.
void setListenTip(QAbstractButton* button, const QString& tip)
{
    button->setToolTip(tip);
    button->setAccessibleName(tip);
}

} // namespace

// Opens nothing when no navigator is found, either from the context or as the context itself.
QCoro::Task<> openListeningScreen(QWidget* context, std::optional<int> reciter)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        navigator = qobject_cast<ZorvaNavigator*>(context);
    if (!navigator)
        co_return;
    const std::optional<ContentRoot*> root = handedDown<ContentRoot*>(context);
    // The optional can be empty and the pointer in it can be null, so both are checked. With no
    // registry the screen still opens, but does not rebuild itself on catalogue changes.
    ContentRegistry* registry = root && *root ? &(*root)->registry() : nullptr;
    co_await navigator->pushAndWait(new ListeningScreen(reciter, registry), QStringLiteral("listening"));
}

// --- surah row

ListeningSurahRow::ListeningSurahRow(int surah, QString name, bool playable, QWidget* parent)
    : QAbstractButton(parent), m_surah(surah), m_name(std::move(name)), m_playable(playable)
{
    setObjectName(QStringLiteral("surahRow:%1").arg(surah));
    setCursor(playable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // An unplayable row stays enabled too; a click on it has no effect because rebuildPane()
    // connects clicks only for playable rows.
    setEnabled(true);
    // The "soon" mark is final: setState() leaves unplayable rows alone.
    if (!playable) {
        m_mark = QStringLiteral("soon");
        setListenTip(this, AppLocalizations::of().listenComingSoonTip());
    } else {
        m_mark = QStringLiteral("play");
        setListenTip(this, fillIn(AppLocalizations::of().listenPlaySurah(), {{u"name", m_name}}));
    }
}

// Takes the marks that paintEvent() knows: "play", "busy", "equalizer", "paused" and "lost". An
// unknown mark would be drawn like "play". An empty tip brings back the "play this surah" wording,
// which is how a row returns to its idle state.
void ListeningSurahRow::setState(bool current, const QString& mark, const QString& markTip)
{
    // refreshRows() goes over all rows, unplayable ones included; without this return their "soon"
    // would turn into an offer to play.
    if (!m_playable)
        return;
    m_current = current;
    m_mark = mark;
    setListenTip(this, markTip.isEmpty() ? fillIn(AppLocalizations::of().listenPlaySurah(), {{u"name", m_name}})
                                          : markTip);
    update();
}

QSize ListeningSurahRow::sizeHint() const
{
    return QSize(240, kListenRowHeight);
}

// Draws the number, the name and the mark by hand. Rectangles are worked out as if reading left to
// right, and visual() mirrors them for a right-to-left layout: in a row 400 wide the number column
// at x 8 to 48 lands at 352 to 392.
void ListeningSurahRow::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() && m_playable)
        painter.fillRect(rect(), scheme.hoverOverlay);
    const Qt::LayoutDirection direction = layoutDirection();
    const auto visual = [&](const QRect& r) { return QStyle::visualRect(direction, rect(), r); };
    const int h = height();
    QFont numberFont = font();
    numberFont.setPixelSize(13);
    painter.setFont(numberFont);
    painter.setPen(scheme.hint);
    painter.drawText(visual(QRect(8, 0, kListenNumberColumn, h)), Qt::AlignCenter,
                     arabicDigits(m_surah, listenArabic()));
    // Width kept for the mark at the trailing edge, which must hold the "coming soon" words as
    // well as the icon.
    const int trailing = 96;
    // In a row 400 wide the name starts at 8 + 40 + 8 = 56 and gets 400 - 40 - 96 - 24 = 240, so
    // it ends at 296, just where the mark's area begins. Below 160 the width would turn negative,
    // so it is held at 0.
    const QRect nameRect = visual(QRect(8 + kListenNumberColumn + 8, 0,
                                        std::max(0, width() - kListenNumberColumn - trailing - 24), h));
    painter.setFont(listenSurahFont(font(), m_current ? 800 : 600));
    // Being unplayable is tested first, so such a row keeps the hint colour.
    painter.setPen(!m_playable ? scheme.hint : m_current ? scheme.primary : scheme.ink);
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_name, Qt::ElideRight, nameRect.width()));
    const QRect markRect = visual(QRect(width() - 8 - trailing, 0, trailing, h));
    // This mark is words rather than a glyph, so it is drawn and the method ends before any icon
    // is placed.
    if (m_mark == u"soon") {
        QFont soonFont = font();
        soonFont.setPixelSize(12);
        painter.setFont(soonFont);
        painter.setPen(scheme.hint);
        painter.drawText(markRect, Qt::AlignVCenter | Qt::AlignTrailing, AppLocalizations::of().listenComingSoon());
        return;
    }
    // The icon sits at the outer end of the mark's area, centred in height: in a left-to-right row
    // of 400 by 48 its corner is at x = 296 + 96 - 24 = 368, y = 12.
    const QRect icon = QStyle::alignedRect(direction, Qt::AlignVCenter | Qt::AlignTrailing,
                                           QSize(kListenIcon, kListenIcon), markRect);
    if (m_mark == u"busy") {
        painter.setPen(QPen(scheme.primary, 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at the top and runs 270 degrees, leaving the upper right quarter open.
        // The inset of 3 keeps the 2 pixel pen within the icon's square.
        painter.drawArc(icon.adjusted(3, 3, -3, -3), 90 * 16, 270 * 16);
        return;
    }
    // "play" and "paused" share this glyph, and only the tint tells them apart: hint for a surah
    // at rest, primary for the paused one.
    QString glyph = QStringLiteral("play_circle_outline");
    QColor tint = scheme.hint;
    if (m_mark == u"equalizer") {
        glyph = QStringLiteral("equalizer");
        tint = scheme.primary;
    } else if (m_mark == u"paused") {
        tint = scheme.primary;
    } else if (m_mark == u"lost") {
        glyph = QStringLiteral("wifi_off");
        tint = scheme.error;
    }
    ZorvaIcons::paint(painter, icon, glyph, tint);
}

// --- reciter tile

ListeningReciterTile::ListeningReciterTile(const mushafcore::ReaderInfo& reader, bool selected, QString hint,
                                           QWidget* parent)
    : QAbstractButton(parent), m_reader(reader), m_selected(selected), m_hint(std::move(hint)),
      m_shownName(listenReciterName(reader))
{
    setObjectName(QStringLiteral("reciterTile:%1").arg(reader.index));
    setCursor(Qt::PointingHandCursor);
    setListenTip(this, m_shownName);
    // The avatar's tint is fixed at this point. A new selection or palette reaches it because the
    // screen then builds new tiles, not by updating this one.
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* avatar = new mushafcore::ReciterAvatar(reader.name, selected ? scheme.primary : scheme.hint,
                                                 kListenTileAvatar, this);
    // Lets clicks and hovering on the avatar reach the tile, which is the actual button.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    // The avatar is the only child widget; the stretch leaves the rest of the tile free for the
    // name and hint drawn by paintEvent().
    row->addStretch(1);
}

QSize ListeningReciterTile::sizeHint() const
{
    return QSize(kListenTileAvatar + 200, kListenTileHeight);
}

void ListeningReciterTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Selection is tested before hovering, so a selected tile keeps its tinted shape under the
    // mouse.
    if (m_selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 12, 12);
        painter.fillPath(path, withOpacity(scheme.primary, 0.10));
    } else if (underMouse()) {
        painter.fillRect(rect(), scheme.hoverOverlay);
    }
    // Has to match the row margin and avatar set up in the constructor: 12 + 36 + 12 = 60. At a
    // width of 236 the texts get 236 - 60 - 12 = 164.
    const int start = 12 + kListenTileAvatar + 12;
    const QRect texts = QStyle::visualRect(layoutDirection(), rect(), QRect(start, 0, width() - start - 12, height()));
    QFont nameFont = font();
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::Weight(m_selected ? 800 : 600));
    QFont hintFont = font();
    hintFont.setPixelSize(12);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int hintHeight = m_hint.isEmpty() ? 0 : QFontMetrics(hintFont).height();
    // Name and hint are centred as one block. With heights of 18 and 14 in a tile of 60, the name
    // starts at 14 and the hint at 32; without a hint its height counts as 0 and the name alone
    // starts at 21.
    int y = (height() - nameHeight - hintHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(scheme.ink);
    painter.drawText(QRect(texts.x(), y, texts.width(), nameHeight), Qt::AlignLeading | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_shownName, Qt::ElideRight, texts.width()));
    if (!m_hint.isEmpty()) {
        painter.setFont(hintFont);
        painter.setPen(scheme.hint);
        painter.drawText(QRect(texts.x(), y + nameHeight, texts.width(), hintHeight),
                         Qt::AlignLeading | Qt::AlignVCenter, m_hint);
    }
}

// --- the screen

ListeningScreen::ListeningScreen(std::optional<int> reciter, ContentRegistry* registry, QWidget* parent)
    : QWidget(parent), m_ctrl(mushafcore::AudioCtrl::instance())
{
    setObjectName(QStringLiteral("listeningScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    // Without a given reciter the screen opens on the one the controller has selected, or on
    // position 0 when there is no controller.
    m_reciter = reciter ? *reciter : (m_ctrl ? m_ctrl->state().surahReaderIndex.get() : 0);
    // Matters in a narrow window, which shows one pane at a time: a given reciter leads straight
    // to the surahs, otherwise the reciter list comes first.
    m_showingSurahs = reciter.has_value();

    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    m_sleep = new SleepTimerButton(std::nullopt, this);
    screen->addWidget(content_ui::pageBar(this, l10n.listenTitle(), {m_sleep}));
    auto* states = new QWidget(this);
    m_states = new QStackedLayout(states);
    screen->addWidget(states, 1);

    // load() picks the pages by number, so they must be added in this order: 0 the ring, 1 the
    // error, 2 the ready body.
    m_states->addWidget(new ZorvaProgressRing(36, states));
    auto* error = new ZorvaMessage(QStringLiteral("error"), l10n.listenListUnreadable(), l10n.listenTryAgain(),
                                   [this] { fireAndForget(load(), QStringLiteral("listening retry")); }, states);
    error->setObjectName(QStringLiteral("listeningError"));
    m_states->addWidget(error);

    // The two panes and the divider are plain children of m_ready without a layout; layoutPanes()
    // sets their geometry.
    m_ready = new QWidget(states);
    m_reciterPane = new QWidget(m_ready);
    m_reciterColumn = new QVBoxLayout(m_reciterPane);
    m_reciterColumn->setContentsMargins(0, 0, 0, 0);
    m_reciterColumn->setSpacing(0);
    m_divider = new QWidget(m_ready);
    // A plain QWidget paints no background of its own; with this it fills itself with the Window
    // colour set below.
    m_divider->setAutoFillBackground(true);
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, ZorvaScheme::of(*this).divider);
    m_divider->setPalette(dividerPalette);
    m_surahPane = new QWidget(m_ready);
    m_surahColumn = new QVBoxLayout(m_surahPane);
    m_surahColumn->setContentsMargins(0, 0, 0, 0);
    m_surahColumn->setSpacing(0);
    m_states->addWidget(m_ready);
    // The stack decides the size of m_ready, and it can change while the screen keeps its size,
    // for instance when the bar below appears or hides. Watching m_ready itself catches those
    // cases.
    m_ready->installEventFilter(this);

    // Without a controller there is no bar and no status to follow, and the screen only lists what
    // it can.
    if (m_ctrl) {
        m_status = std::make_unique<ListeningStatus>(m_ctrl->state());
        m_bar = new NowPlayingBar(*m_ctrl, *m_status, this);
        // The bar keeps this pointer. It stays good because load() assigns into the same member
        // vector rather than replacing it.
        m_bar->setSurahs(&m_surahs);
        screen->addWidget(m_bar);
        connect(m_status.get(), &Observable::changed, this, &ListeningScreen::refreshRows);
        connect(&m_ctrl->player(), &mushafcore::MediaBackend::processingStateChanged, this,
                &ListeningScreen::refreshRows);
        // The controller asks its views to rebuild when the reciter lists or their packs change.
        connect(m_ctrl.data(), &mushafcore::AudioCtrl::rebuildRequested, this, [this] {
            if (m_view == u"ready")
                rebuild();
        });
    }

    // Opening: select a playable given reciter, follow the catalogue, hide the floating card, read the surahs.
    if (reciter && m_ctrl)
        if (const std::optional<mushafcore::ReaderInfo> entry = activeSurahReader(*reciter);
            entry && mushafcore::ReciterStreams::instance().playable(ReciterKind::surah, *entry))
            fireAndForget(m_ctrl->selectSurahReciter(*reciter), QStringLiteral("listening select"));
    // Asked for on each opening, so the list of published reciters is brought up to date while the
    // screen already shows what is known.
    PublishedReciters::app().requestRefresh();
    // The count is shared by the whole process, and m_opened records that this screen is in it, so
    // that the destructor takes back exactly one.
    FloatingListeningPlayer::listeningWindowOpened();
    m_opened = true;
    // The catalogue decides which reciters are offered and what they can play, so both panes are
    // built again when it changes. Before "ready" there is nothing to rebuild, and load() will do
    // it.
    if (registry)
        connect(registry, &Observable::changed, this, [this] {
            if (m_view == u"ready")
                rebuild();
        });
    // Comes last because the coroutine starts running at once: when the surah names are already at
    // hand it goes through to rebuild() inside this constructor, and needs the stack, the panes
    // and the bar to exist.
    fireAndForget(load(), QStringLiteral("listening load"));
}

// Gives back the count taken in the constructor, without which the floating card would go on
// treating a listening screen as open.
ListeningScreen::~ListeningScreen()
{
    if (m_opened)
        FloatingListeningPlayer::listeningWindowClosed();
    if (m_status)
        m_status->dispose();
}

// Used for the first load and for the error page's "try again". It resets the flags and shows the
// ring before it reads anything, so a retry starts from the same state as an opening.
QCoro::Task<> ListeningScreen::load()
{
    // The screen can be closed while the names are being fetched; this pointer then turns null.
    QPointer<ListeningScreen> self(this);
    m_loading = true;
    m_error = false;
    m_view = QStringLiteral("loading");
    m_states->setCurrentIndex(0);
    if (m_bar)
        m_bar->hide();
    mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    // Names read earlier in the process are used again, and then the method finishes without
    // waiting.
    if (quran.surahNames.get().empty()) {
        QCoro::Task<> fetching = quran.fetchSurahs();
        co_await std::move(fetching);
    }
    // From here on members are used, so this check must come directly after the wait.
    if (!self)
        co_return;
    // A copy, so that sorting leaves the controller's own list in its order.
    std::vector<mushafcore::SurahNamesModel> surahs = quran.surahNames.get();
    // Names are later looked up by position, surah n at n - 1, which holds only when the list is
    // in number order.
    std::sort(surahs.begin(), surahs.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    m_loading = false;
    // The Quran has 114 surahs, so any other count means an incomplete list: 0 after a failed
    // fetch leads to the error page, and so does 113.
    m_error = surahs.size() != 114;
    m_surahs = std::move(surahs);
    if (m_error) {
        m_view = QStringLiteral("error");
        m_states->setCurrentIndex(1);
        co_return;
    }
    m_view = QStringLiteral("ready");
    m_states->setCurrentIndex(2);
    rebuild();
    // The pointer is the same as before; the call is made for the refresh() in it, since the bar
    // was hidden while loading and may show again only now.
    if (m_bar)
        m_bar->setSurahs(&m_surahs);
}

// When m_reciter is not in the active list this gives a default entry instead of failing, so
// callers need no check.
mushafcore::ReaderInfo ListeningScreen::reader() const
{
    return activeSurahReader(m_reciter).value_or(mushafcore::ReaderInfo{});
}

bool ListeningScreen::showsBothPanes() const
{
    // isVisibleTo() asks whether the panes would show if the screen did, so the answer also holds
    // before the screen itself is on display.
    return m_reciterPane->isVisibleTo(this) && m_surahPane->isVisibleTo(this);
}

// The tiles belong to their list widget and can be destroyed apart from m_tiles, so entries that
// have turned null are left out.
QList<ListeningReciterTile*> ListeningScreen::reciterTiles() const
{
    QList<ListeningReciterTile*> tiles;
    for (const QPointer<ListeningReciterTile>& tile : m_tiles)
        if (tile)
            tiles.append(tile);
    return tiles;
}

QList<ListeningSurahRow*> ListeningScreen::surahRows() const
{
    QList<ListeningSurahRow*> rows;
    for (const QPointer<ListeningSurahRow>& row : m_rows)
        if (row)
            rows.append(row);
    return rows;
}

// Gives nullptr for a surah without a row: rebuildPane() leaves out those that are neither
// playable nor marked as misfiled.
ListeningSurahRow* ListeningScreen::surahRow(int surah) const
{
    for (ListeningSurahRow* row : surahRows())
        if (row->surah() == surah)
            return row;
    return nullptr;
}

void ListeningScreen::chooseReciter(const mushafcore::ReaderInfo& entry)
{
    // Set before rebuild(), which compares each tile with it to find the selected one and builds
    // the surah pane for it.
    m_reciter = int(entry.index);
    m_showingSurahs = true;
    // This clears the very tile whose click is being handled, and `entry` lives in that tile's
    // connection. The clearing deletes widgets later, not at once, so `entry` can still be used
    // below.
    rebuild();
    // A reciter that cannot play yet only changes what the pane shows.
    if (m_ctrl && mushafcore::ReciterStreams::instance().playable(ReciterKind::surah, entry))
        fireAndForget(m_ctrl->selectSurahReciter(int(entry.index)), QStringLiteral("listening choose"));
}

// Selects the reciter, then starts the surah. `surah` is the number from 1 to 114, not an index.
QCoro::Task<> ListeningScreen::play(int surah)
{
    // A copy in the coroutine itself: the screen may be closed during either wait, and after the
    // first one nothing of the screen is read, just this pointer and `surah`. Playback thus starts
    // even if the screen has gone, provided the controller still exists.
    QPointer<mushafcore::AudioCtrl> ctrl = m_ctrl;
    if (!ctrl)
        co_return;
    // Selected again on every play, so a reciter chosen before it could play is taken once it plays.
    QCoro::Task<> selecting = ctrl->selectSurahReciter(m_reciter);
    // Must finish before the next step, so that the surah is started with the reciter shown here
    // and not with the one selected before.
    co_await std::move(selecting);
    if (!ctrl)
        co_return;
    QCoro::Task<> listening = ctrl->listenToSurah(surah);
    co_await std::move(listening);
}

void ListeningScreen::rebuild()
{
    rebuildReciters();
    rebuildPane();
    // Comes last, as it shows or hides the back button that rebuildPane() has just made anew.
    layoutPanes();
}

// Makes the whole reciter column again, with a new scroll area, rather than updating tiles in
// place.
void ListeningScreen::rebuildReciters()
{
    // Deletion is put off because a tile's own click can lead here, and the tile must survive
    // until its signal has returned.
    clearLayout(m_reciterColumn, LayoutWidgets::hideThenDeleteLater);
    m_tiles.clear();
    m_titles.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    const mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    const mushafcore::ReciterStreams& streams = mushafcore::ReciterStreams::instance();
    QList<mushafcore::ReaderInfo> plain;
    QList<mushafcore::ReaderInfo> meanings;
    // Sorts the listed reciters into recitations and translated meanings, each in the order given.
    // One that its pack does not list is dropped from both.
    for (const mushafcore::ReaderInfo& candidate : mushafcore::ReadersConstants::listedSurahReaders()) {
        if (!packs.isListed(ReciterKind::surah, candidate))
            continue;
        (candidate.translation ? meanings : plain).append(candidate);
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    const auto title = [&](const QString& text) {
        m_titles.append(text);
        ZorvaText* heading = content_ui::text(text, ZorvaTextRole::TitleSmall, ZorvaScheme::of(*this).hint, list);
        heading->setContentsMargins(12, 12, 12, 4);
        column->addWidget(heading);
    };
    const auto tile = [&](const mushafcore::ReaderInfo& entry) {
        // Stays empty for an installed reciter, whose tile then shows the name alone. Otherwise it
        // says whether he can be heard online or has to be downloaded first.
        QString hint;
        if (!mushafcore::ReciterPacks::isInstalled(ReciterKind::surah, entry))
            hint = streams.streams(ReciterKind::surah, entry) ? l10n.listenOnline() : l10n.listenAvailableToDownload();
        auto* shown = new ListeningReciterTile(entry, entry.index == m_reciter, hint, list);
        // The lambda holds its own copy of the entry, since the lists built in this method are
        // gone by the time of a click.
        connect(shown, &QAbstractButton::clicked, this, [this, entry] { chooseReciter(entry); });
        m_tiles.append(shown);
        column->addWidget(shown);
    };
    title(l10n.listenReciters());
    for (const mushafcore::ReaderInfo& entry : std::as_const(plain))
        tile(entry);
    // The second heading appears only when something stands below it.
    if (!meanings.isEmpty()) {
        title(l10n.listenMeanings());
        for (const mushafcore::ReaderInfo& entry : std::as_const(meanings))
            tile(entry);
    }
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(list, m_reciterPane);
    scroll->setObjectName(QStringLiteral("reciterList"));
    m_reciterColumn->addWidget(scroll);
}

// Builds one of three panes: installed, with the surahs on the device; streamed, with a note and
// the surahs available online; or neither, with just the request to download. It replaces all
// rows, so the marks have to be set again at the end.
void ListeningScreen::rebuildPane()
{
    clearLayout(m_surahColumn, LayoutWidgets::hideThenDeleteLater);
    m_rows.clear();
    m_countLine.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = listenArabic();
    const mushafcore::ReaderInfo entry = reader();
    const mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    const bool installed = mushafcore::ReciterPacks::isInstalled(ReciterKind::surah, entry);
    // True only for a reciter who is not installed: an installed pack goes first even when he
    // could be streamed too.
    const bool streams = !installed && mushafcore::ReciterStreams::instance().streams(ReciterKind::surah, entry);
    // Stays empty when he is neither installed nor streamed, or when there is no controller; no
    // row can then be played.
    QList<int> playable;
    if ((installed || streams) && m_ctrl)
        playable = m_ctrl->playableSurahsOf(entry);
    QWidget* download = nullptr;
    // The control comes from a function set elsewhere, so it can be absent; each use below checks
    // for null.
    if (!installed && packs.downloadControl)
        download = packs.downloadControl(this, ReciterKind::surah, entry);

    // Narrow: the way back to the reciter list.
    auto* back = new QToolButton(m_surahPane);
    back->setObjectName(QStringLiteral("backToReciters"));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setAutoRaise(true);
    back->setText(l10n.listenReciters());
    // Back means towards the reading start, which is to the right in a right-to-left layout, so
    // there the forward arrow is used.
    back->setIcon(ZorvaIcons::icon(layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                          : QStringLiteral("arrow_back"),
                                   scheme.ink, 20));
    connect(back, &QToolButton::clicked, this, [this] {
        // Only the flag and the visible pane change; the surah pane stays built and keeps its
        // reciter.
        m_showingSurahs = false;
        layoutPanes();
    });
    m_backToReciters = back;
    m_surahColumn->addWidget(back, 0, Qt::AlignLeading);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    headerRow->setSpacing(12);
    headerRow->addWidget(new mushafcore::ReciterAvatar(entry.name, scheme.primary, kListenHeaderAvatar, header), 0,
                         Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->addWidget(content_ui::text(listenReciterName(entry), ZorvaTextRole::TitleLarge, std::nullopt, header));
    // Shown only for an incomplete installed pack: with 110 surahs the line gives 110, with all
    // 114 it is left out.
    if (installed && playable.size() < 114) {
        m_countLine = fillIn(l10n.listenSourceCount(), {{u"count", QString::number(playable.size())}});
        if (arabic)
            m_countLine = shapeArabicDigits(m_countLine);
        ZorvaText* count = content_ui::text(m_countLine, ZorvaTextRole::BodySmall, scheme.hint, header);
        count->setObjectName(QStringLiteral("surahCountLine"));
        names->addWidget(count);
    }
    headerRow->addLayout(names, 1);

    // Without audio to play there is no surah list. The method ends here with m_rows empty, and
    // refreshRows() has nothing to mark.
    if (!installed && !streams) {
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        column->addWidget(header);
        ZorvaText* text = content_ui::text(l10n.listenDownloadOnce(), ZorvaTextRole::BodyMedium, std::nullopt, pane);
        text->setObjectName(QStringLiteral("downloadOnceText"));
        column->addWidget(listenPadded(text, 16, 8));
        // Not filled, so the control keeps its own width at the reading start.
        if (download)
            column->addWidget(listenPadded(download, 16, 0, false));
        column->addStretch(1);
        m_surahColumn->addWidget(new ZorvaScrollArea(pane, m_surahPane), 1);
        return;
    }
    m_surahColumn->addWidget(header);
    if (streams) {
        ZorvaText* text = content_ui::text(l10n.listenStreamsText(), ZorvaTextRole::BodyMedium, std::nullopt, m_surahPane);
        m_surahColumn->addWidget(listenPadded(text, 16, 8));
        if (download)
            m_surahColumn->addWidget(listenPadded(download, 16, 8, false));
    }
    auto* rule = new QWidget(m_surahPane);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Window, scheme.divider);
    rule->setPalette(rulePalette);
    m_surahColumn->addWidget(rule);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(0);
    // A surah gets a row if it can be played, or if it is misfiled in this reciter's pack, in
    // which case the row says "coming soon". Others are left out, so positions in m_rows are not
    // surah numbers.
    for (int n = 1; n <= 114; ++n) {
        const bool plays = playable.contains(n);
        if (!plays && !packs.isMisfiled(entry, n))
            continue;
        // Numbers count from 1 and the vector from 0, so surah 2 is at position 1. A list that is
        // too short gives an empty name instead of reading past its end.
        const QString name = size_t(n - 1) < m_surahs.size() ? listenSurahName(m_surahs[size_t(n - 1)]) : QString();
        auto* row = new ListeningSurahRow(n, name, plays, list);
        if (plays)
            connect(row, &QAbstractButton::clicked, this,
                    [this, n] { fireAndForget(play(n), QStringLiteral("listening play")); });
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(list, m_surahPane);
    scroll->setObjectName(QStringLiteral("surahList"));
    m_surahColumn->addWidget(scroll, 1);
    // New rows start out with "play"; this puts the mark back on the surah now being heard.
    refreshRows();
}

// Sets the mark of each row from the controller's state. It runs on every status change and keeps
// nothing between calls, so the order in which the signals arrive does not matter.
void ListeningScreen::refreshRows()
{
    if (!m_ctrl)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const mushafcore::SurahState& state = m_ctrl->state();
    const mushafcore::SurahStreamHealth health = state.surahStreamHealth.get();
    const mushafcore::ProcessingState processing = m_ctrl->player().processingState();
    const bool playing = state.playing.get();
    for (ListeningSurahRow* row : surahRows()) {
        // The controller counts surahs from 0 and the rows from 1: index 1 is the row of surah 2.
        // The reciter has to match too, so the same surah played by another reciter leaves the
        // rows here unmarked.
        const bool current = state.surahMode && state.surahReaderIndex.get() == m_reciter
                             && state.selectedSurahIndex.get() + 1 == row->surah();
        // A surah that was stopped or has ended stays selected in the controller, but
        // nothing plays: its row offers play again like any other.
        const bool nothingLoaded = !playing
                                   && (processing == mushafcore::ProcessingState::idle
                                       || processing == mushafcore::ProcessingState::completed)
                                   && health != mushafcore::SurahStreamHealth::lost;
        if (!current || nothingLoaded) {
            row->setState(false, QStringLiteral("play"), QString());
            continue;
        }
        // Reconnecting counts as busy whatever the player reports, since it may still be playing
        // what it has buffered.
        const bool busy = health == mushafcore::SurahStreamHealth::reconnecting
                          || processing == mushafcore::ProcessingState::loading
                          || processing == mushafcore::ProcessingState::buffering;
        // The order decides: a lost stream is shown as lost whether or not the player claims to
        // play; then comes waiting, then sound. Playing while buffering with a good stream gives
        // "busy" with the "playing now" tip, and paused while buffering falls through to "paused".
        if (health == mushafcore::SurahStreamHealth::lost)
            row->setState(true, QStringLiteral("lost"), l10n.listenStreamLost());
        else if (playing && busy)
            row->setState(true, QStringLiteral("busy"),
                          health == mushafcore::SurahStreamHealth::reconnecting ? l10n.listenStreamReconnecting()
                                                                                : l10n.listenPlayingNow());
        else if (playing && processing == mushafcore::ProcessingState::ready)
            row->setState(true, QStringLiteral("equalizer"), l10n.listenPlayingNow());
        else
            // Paused, or stopped at the end with the surah still chosen: the row says
            // so and shows the play it offers, not a pause over silence.
            row->setState(true, QStringLiteral("paused"), l10n.listenPausedNow());
    }
}

// Shows one or both panes by the width of the ready body and places them by hand. It can be called
// at any time and as often as needed.
void ListeningScreen::layoutPanes()
{
    if (m_view != u"ready")
        return;
    const int width = m_ready->width();
    const bool both = twoPanes(width);
    m_backToReciters->setVisible(!both);
    // In a wide window m_showingSurahs has no effect but is kept, so narrowing the window returns
    // to the pane last chosen.
    m_reciterPane->setVisible(both || !m_showingSurahs);
    m_divider->setVisible(both);
    m_surahPane->setVisible(both || m_showingSurahs);
    const int h = m_ready->height();
    if (both) {
        // Both panes inside the grid width, the reciter column at the reading start.
        const int content = std::min(width, 1200);
        // Centres the content when the window is wider than the grid: at 1400 it is 1200 wide and
        // starts at 100, at 1000 it fills the width and starts at 0.
        const int x0 = (width - content) / 2;
        const QRect reciters(x0, 0, kReciterColumn, h);
        const QRect divider(x0 + kReciterColumn, 0, 1, h);
        // The 1 is the divider, taken from the surah pane's share so that the three parts add up
        // to the content width.
        const QRect surahs(x0 + kReciterColumn + 1, 0, content - kReciterColumn - 1, h);
        // The rectangles above are for reading left to right; visualRect() mirrors them, which
        // puts the reciters on the right in a right-to-left layout.
        m_reciterPane->setGeometry(QStyle::visualRect(layoutDirection(), m_ready->rect(), reciters));
        m_divider->setGeometry(QStyle::visualRect(layoutDirection(), m_ready->rect(), divider));
        m_surahPane->setGeometry(QStyle::visualRect(layoutDirection(), m_ready->rect(), surahs));
    } else {
        // Both get the whole area, since only one of them is visible.
        m_reciterPane->setGeometry(m_ready->rect());
        m_surahPane->setGeometry(m_ready->rect());
    }
}

void ListeningScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanes();
}

// Only listens: the event is passed on, so m_ready handles it as usual.
bool ListeningScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ready && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutPanes();
    return QWidget::eventFilter(watched, event);
}

void ListeningScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The panes are placed by hand, so Qt does not swap their sides when the reading direction
    // changes.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutPanes();
    // A palette change can arrive while the constructor is still running, before the divider
    // exists.
    if (event->type() == QEvent::PaletteChange && m_divider) {
        QPalette dividerPalette = m_divider->palette();
        dividerPalette.setColor(QPalette::Window, ZorvaScheme::of(*this).divider);
        m_divider->setPalette(dividerPalette);
        // Avatars, headings and icons took their colours when they were made, so they have to be
        // made again to follow the new palette.
        if (m_view == u"ready")
            rebuild();
    }
}

// --- now-playing bar

NowPlayingBar::NowPlayingBar(mushafcore::AudioCtrl& ctrl, ListeningStatus& status, QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl)
{
    setObjectName(QStringLiteral("nowPlayingBar"));
    // A notice shown meanwhile sits above the bar, leaving its transport in reach.
    NoticeBar::keepClear(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // Keeps a fixed place in the row, so that replacing the avatar in refresh() does not shift the
    // names beside it.
    m_avatarHolder = new QWidget(content);
    m_avatarHolder->setFixedSize(kListenBarAvatar, kListenBarAvatar);
    new QHBoxLayout(m_avatarHolder);
    m_avatarHolder->layout()->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_avatarHolder, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    m_surah = content_ui::text(QString(), ZorvaTextRole::TitleMedium, std::nullopt, content);
    m_surah->setObjectName(QStringLiteral("nowPlayingSurah"));
    // One line with an ellipsis keeps the bar's height steady however long the name is.
    m_surah->setMaxLines(1);
    m_surah->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_reciter = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint, content);
    m_reciter->setObjectName(QStringLiteral("nowPlayingReciter"));
    m_reciter->setMaxLines(1);
    m_reciter->setOverflow(ZorvaTextOverflow::Ellipsis);
    names->addWidget(m_surah);
    names->addWidget(m_reciter);
    top->addLayout(names, 1);
    column->addLayout(top);

    m_health = new QWidget(content);
    auto* healthRow = new QHBoxLayout(m_health);
    healthRow->setContentsMargins(0, 0, 0, 0);
    healthRow->addStretch(1);
    m_healthIcon = listenIconButton(QStringLiteral("healthIcon"), m_health);
    // A button used as a picture: it must not react to the mouse.
    m_healthIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    healthRow->addWidget(m_healthIcon);
    m_healthText = content_ui::text(QString(), ZorvaTextRole::BodySmall, std::nullopt, m_health);
    m_healthText->setObjectName(QStringLiteral("nowPlayingHealth"));
    healthRow->addWidget(m_healthText);
    auto* retry = new ZorvaButton(ZorvaButton::Kind::Text, l10n.listenTryAgain(), QStringLiteral("refresh"), m_health);
    retry->setObjectName(QStringLiteral("nowPlayingRetry"));
    // Trying again is the same call as resuming after a pause; the controller picks up its current
    // surah.
    connect(retry, &QPushButton::clicked, this,
            [this] { fireAndForget(m_ctrl.resumeSurah(), QStringLiteral("listening retry stream")); });
    m_retry = retry;
    healthRow->addWidget(retry);
    healthRow->addStretch(1);
    column->addWidget(m_health);

    m_seek = new AudioSeekBar(l10n.listenRecitationPosition(), ctrl.player(), content);
    column->addWidget(m_seek);

    auto* controls = new QHBoxLayout;
    controls->addStretch(1);
    m_endAction = listenIconButton(QStringLiteral("endAction"), content);
    // Each click moves one step round the circle next, repeat, stop and back to next. The step
    // starts from the controller's present value, not from the icon.
    connect(m_endAction, &QToolButton::clicked, this, [this] {
        using mushafcore::SurahEndAction;
        const SurahEndAction now = m_ctrl.state().surahEndAction.get();
        const SurahEndAction next = now == SurahEndAction::next     ? SurahEndAction::repeat
                                    : now == SurahEndAction::repeat ? SurahEndAction::stop
                                                                    : SurahEndAction::next;
        m_ctrl.setSurahEndAction(next);
    });
    m_previous = listenIconButton(QStringLiteral("previousSurah"), content);
    connect(m_previous, &QToolButton::clicked, this,
            [this] { fireAndForget(m_ctrl.skipSurah(-1), QStringLiteral("listening previous")); });
    m_playPause = listenIconButton(QStringLiteral("nowPlayingPlayPause"), content);
    m_playPause->setIconSize(QSize(32, 32));
    connect(m_playPause, &QToolButton::clicked, this, [this] {
        // Decided by the state at the moment of the click, which can be newer than the icon on the
        // button.
        if (m_ctrl.state().playing.get())
            fireAndForget(m_ctrl.pausePlayer(), QStringLiteral("listening pause"));
        else
            fireAndForget(m_ctrl.resumeSurah(), QStringLiteral("listening resume"));
    });
    m_next = listenIconButton(QStringLiteral("nextSurah"), content);
    connect(m_next, &QToolButton::clicked, this,
            [this] { fireAndForget(m_ctrl.skipSurah(+1), QStringLiteral("listening next")); });
    m_stop = listenIconButton(QStringLiteral("stopListening"), content);
    connect(m_stop, &QToolButton::clicked, this,
            [this] { fireAndForget(m_ctrl.stopListening(), QStringLiteral("listening stop")); });
    for (QToolButton* button : {m_endAction, m_previous, m_playPause, m_next, m_stop})
        controls->addWidget(button);
    controls->addStretch(1);
    column->addLayout(controls);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds the controls to the reading width, while the bar itself and its painted background
    // span the whole screen.
    outer->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content, this));

    // Any of the three signals leads to the same full refresh(), which reads everything anew from
    // the controller.
    connect(&status, &Observable::changed, this, &NowPlayingBar::refresh);
    connect(&ctrl.player(), &mushafcore::MediaBackend::processingStateChanged, this, &NowPlayingBar::refresh);
    connect(&ctrl.state().surahEndAction, &mushafcore::ReaderValueBase::changed, this, &NowPlayingBar::refresh);
    refresh();
}

// The vector is borrowed: the caller has to keep it alive and in surah order. Null is allowed and
// leaves the surah name empty.
void NowPlayingBar::setSurahs(const std::vector<mushafcore::SurahNamesModel>* surahs)
{
    m_surahs = surahs;
    refresh();
}

QString NowPlayingBar::surahText() const
{
    return m_surah->text();
}

QString NowPlayingBar::reciterText() const
{
    return m_reciter->text();
}

QString NowPlayingBar::healthText() const
{
    // The label keeps its last message after the stream has recovered, so the text counts only
    // while its row is showing. Asking relative to the bar makes this work while the bar is hidden
    // as well.
    return m_health->isVisibleTo(const_cast<NowPlayingBar*>(this)) ? m_healthText->text() : QString();
}

QAbstractButton* NowPlayingBar::retryButton() const
{
    return m_retry;
}

// Brings the whole bar in line with the controller, and also decides whether it shows at all. The
// constructor ends with it, so all child widgets must exist before the first call.
void NowPlayingBar::refresh()
{
    // The listening screen hides the bar with its body while it is not ready.
    const bool screenReady = !parentWidget() || !qobject_cast<ListeningScreen*>(parentWidget())
                             || qobject_cast<ListeningScreen*>(parentWidget())->view() == u"ready";
    // Returning here leaves old texts in the hidden bar; they are renewed before show() at the
    // end.
    if (!m_ctrl.hasListeningSession() || !screenReady) {
        hide();
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const mushafcore::SurahState& state = m_ctrl.state();
    const std::optional<mushafcore::ReaderInfo> reciter = activeSurahReader(state.surahReaderIndex.get());
    const QString reciterName = reciter ? reciter->name : QString();
    // This method runs on every status change, so the avatar is replaced only for another reciter,
    // or after changeEvent() has dropped it.
    if (m_avatarName != reciterName || !m_avatar) {
        if (m_avatar)
            m_avatar->deleteLater();
        m_avatarName = reciterName;
        m_avatar = new mushafcore::ReciterAvatar(reciterName, scheme.primary, kListenBarAvatar, m_avatarHolder);
        m_avatarHolder->layout()->addWidget(m_avatar);
    }
    const int index = state.selectedSurahIndex.get();
    QString surahName;
    // The index counts from 0 like the vector. When it is negative, past the end or there is no
    // list yet, the name stays empty.
    if (m_surahs && index >= 0 && size_t(index) < m_surahs->size())
        surahName = listenSurahName((*m_surahs)[size_t(index)]);
    ZorvaTextStyle surahStyle = m_surah->textStyle();
    if (listenArabic()) {
        surahStyle = inQuranFace(surahStyle);
    } else {
        // The same label may have had the Quran face before a change of language, so family and
        // leading are put back rather than left as they are.
        surahStyle.family.clear();
        surahStyle.evenLeading = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleMedium).evenLeading;
    }
    m_surah->setTextStyle(surahStyle);
    m_surah->setText(surahName);
    m_reciter->setText(reciter ? listenReciterName(*reciter) : QString());

    const mushafcore::SurahStreamHealth health = state.surahStreamHealth.get();
    // With a good stream the row is hidden and neither branch below runs, so its old icon and text
    // stay unseen.
    m_health->setVisible(health != mushafcore::SurahStreamHealth::ok);
    ZorvaTextStyle healthStyle = m_healthText->textStyle();
    if (health == mushafcore::SurahStreamHealth::lost) {
        healthStyle.color = scheme.error;
        m_healthIcon->setIcon(ZorvaIcons::icon(QStringLiteral("wifi_off"), scheme.error, 20));
        m_healthText->setText(l10n.listenStreamLost());
        // Retrying is offered only for a lost stream; while reconnecting the controller is already
        // at it.
        m_retry->show();
    } else if (health == mushafcore::SurahStreamHealth::reconnecting) {
        healthStyle.color = scheme.hint;
        m_healthIcon->setIcon(ZorvaIcons::icon(QStringLiteral("wifi_find"), scheme.hint, 20));
        m_healthText->setText(l10n.listenStreamReconnecting());
        m_retry->hide();
    }
    m_healthText->setTextStyle(healthStyle);

    using mushafcore::SurahEndAction;
    const SurahEndAction end = state.surahEndAction.get();
    const QString endIcon = end == SurahEndAction::next     ? QStringLiteral("playlist_play")
                            : end == SurahEndAction::repeat ? QStringLiteral("repeat_one")
                                                            : QStringLiteral("stop_circle");
    const QString endTip = end == SurahEndAction::next     ? l10n.listenEndNext()
                           : end == SurahEndAction::repeat ? l10n.listenEndRepeat()
                                                           : l10n.listenEndStop();
    m_endAction->setIcon(ZorvaIcons::icon(endIcon, scheme.ink, kListenIcon,
                                          end == SurahEndAction::stop ? ZorvaIconStyle::Outlined
                                                                      : ZorvaIconStyle::Rounded));
    setListenTip(m_endAction, endTip);

    // Each arrow points the way the reading goes.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Only the glyphs change places. In a right-to-left layout the previous surah lies to the
    // right, so its button takes the right-pointing "skip_next", while its click still skips by
    // -1.
    m_previousGlyph = rtl ? QStringLiteral("skip_next") : QStringLiteral("skip_previous");
    m_nextGlyph = rtl ? QStringLiteral("skip_previous") : QStringLiteral("skip_next");
    // adjacentPlayableSurah() takes the number counted from 1: index 0 becomes 1.
    const int n = state.selectedSurahIndex.get() + 1;
    m_previous->setIcon(ZorvaIcons::icon(m_previousGlyph, scheme.ink, kListenIcon));
    // Greyed out when no playable surah lies that way.
    m_previous->setEnabled(m_ctrl.adjacentPlayableSurah(n, -1).has_value());
    setListenTip(m_previous, l10n.listenPreviousSurah());
    m_next->setIcon(ZorvaIcons::icon(m_nextGlyph, scheme.ink, kListenIcon));
    m_next->setEnabled(m_ctrl.adjacentPlayableSurah(n, +1).has_value());
    setListenTip(m_next, l10n.listenNextSurah());
    const bool playing = state.playing.get();
    m_playPause->setIcon(ZorvaIcons::icon(playing ? QStringLiteral("pause_circle_filled")
                                                  : QStringLiteral("play_circle_filled"),
                                          scheme.primary, 32));
    setListenTip(m_playPause, playing ? l10n.listenPause() : l10n.listenPlay());
    m_stop->setIcon(ZorvaIcons::icon(QStringLiteral("stop"), scheme.ink, kListenIcon));
    setListenTip(m_stop, l10n.listenStop());
    // Shown last, once everything in it is up to date.
    show();
}

void NowPlayingBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Icons are tinted when drawn into pixmaps: a new palette draws them again.
    // Palette changes also come while the bar is being built.
    if (event->type() == QEvent::PaletteChange && m_stop) {
        // Later: the palette may be changing under a walk over every widget.
        if (m_avatar)
            m_avatar->deleteLater();
        // With the reciter unchanged, the null pointer is what makes refresh() build a new avatar
        // in the new tint.
        m_avatar = nullptr;
        refresh();
    }
}

void NowPlayingBar::paintEvent(QPaintEvent*)
{
    // The colours are read at each painting, so the background follows a new palette without being
    // stored anywhere.
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    // A raised panel: a slightly deeper surface and a line along its top.
    painter.fillRect(rect(), scheme.dark ? scheme.surface.lighter(115) : scheme.surface.darker(104));
    painter.fillRect(QRect(0, 0, width(), 1), scheme.divider);
}

} // namespace zorva
