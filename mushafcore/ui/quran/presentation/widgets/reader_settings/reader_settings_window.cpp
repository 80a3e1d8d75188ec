/*
 * Opens the settings dialog over the reader and fills it with a navigation column beside one
 * scrolling pane of sections. The hooks and controllers are gathered once at opening and handed to
 * the window, which keeps them. The body is thrown away and rebuilt from current conditions when
 * the palette or the print changes, while the window object, its active section and its scroll
 * position carry over. Scrolling picks the active section, and choosing a section scrolls; a
 * jumping flag keeps the two from answering each other. Actions that close the dialog hold guarded
 * pointers, because the dialog or its opener may go first.
 */
#include "mushafcore/ui/reader_settings_window.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/ui/thematic_window.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/reader_settings/reader_settings_controls.h"
#include "quran/presentation/widgets/reader_settings/settings_cards.h"
#include "quran/presentation/widgets/thematic/thematic_key_window.h"
#include "quran/presentation/widgets/word_info/word_info_sheet.h"
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mushafcore {

namespace {

// The enum value is used directly as an array index, so the section values have to stay within 0
// to 3 to fit the four-slot tables here.
size_t sectionSlot(SettingsSection section) { return static_cast<size_t>(section); }

QFont settingsWindowFont(const QString& languageCode, qreal size, QFont::Weight weight)
{
    // Pixel sizes are whole numbers, so a fractional size is rounded: 12.5 gives 13 and 14.5 gives
    // 15.
    QFont font(qlFontFamily(qlUiFont(languageCode)));
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

// One tools shortcut.
struct QuranOption {
    // The name becomes the tile's object name, by which it can be found whatever the label's
    // language.
    QString icon;
    QString label;
    std::function<void()> action;
    QString name;
};

// Tiles at most 190 px wide and 132 px high, 10 px apart; as tall as its rows.
class ToolsGrid : public QWidget {
public:
    explicit ToolsGrid(std::vector<QWidget*> tiles, QWidget* parent) : QWidget(parent), m_tiles(std::move(tiles))
    {
        // Reparenting puts the tiles in this grid's coordinates, which resizeEvent relies on when
        // it sets their geometry.
        for (QWidget* tile : m_tiles)
            tile->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int columns = columnsFor(width);
        // Rounds up so a part-filled last row still counts: 4 tiles in 3 columns give (4 + 2) / 3
        // = 2 rows, hence 2 * 132 + 10 = 274 px. No tiles give 0 rows and a height of 0.
        const int rows = (static_cast<int>(m_tiles.size()) + columns - 1) / columns;
        return rows == 0 ? 0 : rows * 132 + (rows - 1) * 10;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int columns = columnsFor(width());
        // The gaps come off first and the rest is shared evenly: 400 px in 3 columns leaves 380,
        // so each tile is about 126.7 px wide.
        const double tileWidth = (width() - (columns - 1) * 10.0) / columns;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Tiles fill row by row. In a right-to-left layout the column offset is measured from the
        // right edge, so at 400 px the first tile starts near x = 273 rather than 0. The row step
        // of 142 is the 132 px tile plus its 10 px gap.
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            const int column = static_cast<int>(i) % columns;
            const int row = static_cast<int>(i) / columns;
            const double x = column * (tileWidth + 10);
            m_tiles[i]->setGeometry(
                QRectF(rtl ? width() - x - tileWidth : x, row * 142.0, tileWidth, 132).toRect());
        }
        // The height depends on the width just given, so the minimum is renewed after each resize
        // to keep the column around the grid from squeezing its last row.
        setMinimumHeight(heightForWidth(width()));
    }

private:
    // Rounds (width + 10) / 200 up, where 200 is a full tile and its gap. At 390 px that is 599 /
    // 200 = 2 columns of exactly 190 px; at 391 px it becomes 3 narrower ones, which is how a tile
    // never exceeds 190 px. The floor of 1 guards the division in the callers against zero.
    static int columnsFor(int width) { return std::max(1, (width + 10 + 199) / 200); }
    std::vector<QWidget*> m_tiles;
};

// Builds a tile whose whole face is painted by a closure. The closure runs long after this
// function has returned, so it holds its own copies of the icon, label and look.
SettingsChoiceButton* makeOptionTile(const QuranOption& option, const SettingsLook& look, QWidget* parent)
{
    const QString icon = option.icon;
    const QString label = option.label;
    auto* tile = new SettingsChoiceButton(
        [icon, label, look](QPainter& painter, const QRectF& box, bool hovered, bool) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(look.accent, hovered ? 0.1 : 0.05));
            painter.drawRoundedRect(box, 18, 18);
            // The icon square is 46 px wide, centred, 24 px from the top. The label starts 8 px
            // under it, at 78, and its 34 px end at 112 of the tile's 132.
            const QRectF square(box.center().x() - 23, box.top() + 24, 46, 46);
            // A soft shadow 3 px down.
            for (int ring = 4; ring >= 1; --ring) {
                // The four faint squares overlap, so the tint builds up toward the icon and fades
                // at the rim. The widest, ring 4, is 54 px across with corners of 18, growing with
                // the ring so the outlines stay parallel.
                painter.setBrush(withOpacity(look.accent, 0.3 / 5));
                painter.drawRoundedRect(square.translated(0, 3).adjusted(-ring, -ring, ring, ring), 14 + ring,
                                        14 + ring);
            }
            QLinearGradient fill(square.topLeft(), square.bottomRight());
            fill.setColorAt(0, withOpacity(look.accent, 0.85));
            fill.setColorAt(1, look.accent);
            painter.setBrush(fill);
            painter.drawRoundedRect(square, 14, 14);
            // Half of the 23 px icon is taken off each way to centre it; the device pixel ratio is
            // passed on so it stays sharp on dense screens.
            painter.drawPixmap(QPointF(square.center().x() - 11.5, square.center().y() - 11.5),
                               settingsIcon(icon, Qt::white, 23, painter.device()->devicePixelRatioF()));
            const QFont font = settingsWindowFont(look.languageCode, 12.5, QFont::Bold);
            painter.setFont(font);
            painter.setPen(look.text);
            QTextOption text(Qt::AlignHCenter | Qt::AlignTop);
            text.setWrapMode(QTextOption::WordWrap);
            const QRectF labelBox(box.left() + 8, square.bottom() + 8, box.width() - 16, 34);
            painter.drawText(labelBox, label, text);
        },
        QSize(190, 132), parent);
    // A tile starts an action and has no selected state, so a click must not leave it checked.
    tile->setCheckable(false);
    tile->setAccessibleName(label);
    tile->setObjectName(option.name);
    return tile;
}

// A section title carrying the section's place in the content.
QWidget* makeSectionHeading(SettingsSection section, const SettingsLook& look, QWidget* parent)
{
    auto* heading = new QWidget(parent);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new QLabel(heading);
    icon->setPixmap(settingsIcon(settingsSectionIcon(section), look.accent, 22));
    icon->setFixedSize(22, 22);
    row->addWidget(icon);
    auto* title = new QLabel(settingsSectionLabel(section, look.languageCode), heading);
    title->setFont(settingsWindowFont(look.languageCode, 19, QFont::ExtraBold));
    // The title's own palette is copied and changed in one role, so the text follows the reader's
    // colours and the other roles stay as they were.
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, look.text);
    title->setPalette(palette);
    row->addWidget(title, 1);
    heading->setAccessibleName(title->text());
    return heading;
}

} // namespace

// One set of hooks for the process, made on first use and returned by reference so the application
// can fill it in. Opening a window copies it, so a hook changed later takes effect at the next
// opening.
ReaderSettingsHooks& QuranReaderSettings::hooks()
{
    static ReaderSettingsHooks hooks;
    return hooks;
}

// Collects the live controllers and passes them to the overload below. Without a reader controller
// there is nothing to set and the result is null. Auto-scroll is optional: when it is not
// registered its pointer stays null and its card is left out.
zorva::ZorvaDialog* QuranReaderSettings::open(QWidget* context, const QString& languageCode)
{
    if (!QuranCtrl::hasInstance())
        return nullptr;
    ReaderSettingsDeps deps;
    deps.ctrl = &QuranCtrl::instance();
    deps.autoScroll = AutoScrollCtrl::isRegistered() ? &AutoScrollCtrl::instance() : nullptr;
    deps.palettes = &QuranReaderTheme::instance();
    deps.hooks = hooks();
    return open(context, languageCode, std::move(deps));
}

// Returns null without a context or a reader controller, since the window dereferences the
// controller without checking it again. The size limit comes from the opener's top-level window as
// it is now.
zorva::ZorvaDialog* QuranReaderSettings::open(QWidget* context, const QString& languageCode, ReaderSettingsDeps deps)
{
    if (!context || !deps.ctrl)
        return nullptr;
    ReaderDialogOptions options;
    // Fully transparent, so the dialog lays no colour of its own behind the window's frame.
    options.backgroundColor = QColor::fromRgba(0x00000000u);
    const QSizeF limit = readerSettingsMaxSize(context->window()->size());
    options.maxWidth = limit.width();
    options.maxHeight = limit.height();
    options.semanticLabel = ql::settingsTitle(languageCode);
    QPointer<QWidget> host(context);
    // The builder borrows this function's locals and moves the dependencies out, so it has to run
    // once, before this call returns.
    return showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            return new ReaderSettingsWindow(languageCode, dialog, host, std::move(deps), dialog);
        },
        context, options);
}

ReaderSettingsWindow::ReaderSettingsWindow(const QString& languageCode, zorva::ZorvaDialog* sheetContext, QWidget* hostContext,
                                           ReaderSettingsDeps deps, QWidget* parent)
    : QWidget(parent), m_language(languageCode), m_sheet(sheetContext), m_host(hostContext), m_deps(std::move(deps))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_jump = new QVariantAnimation(this);
    m_jump->setDuration(320);
    m_jump->setEasingCurve(QEasingCurve::OutCubic);
    // Only a running jump may move the pane. A value reported while the animation stands still,
    // for instance as its start and end are being set, is dropped.
    connect(m_jump, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_jump->state() == QAbstractAnimation::Running && m_content)
            m_content->verticalScrollBar()->setValue(value.toInt());
    });
    // Reached when a jump plays to its end. Stopping one halfway does not emit finished, so code
    // that stops a jump has to settle the flag itself.
    connect(m_jump, &QVariantAnimation::finished, this, [this] { m_jumping = false; });
    if (m_deps.palettes) {
        // The colours are copied into the painters and palettes when the body is built, so a
        // palette change can reach them only through a rebuild.
        connect(m_deps.palettes, &QuranReaderTheme::modeChanged, this, &ReaderSettingsWindow::rebuild);
        connect(m_deps.palettes, &QuranReaderTheme::colorsApplied, this, &ReaderSettingsWindow::rebuild);
    }
    // The print decides which sections and rows apply, so a new one needs the conditions read
    // again.
    connect(&Mushaf1405::instance(), &Mushaf1405::activePrintChanged, this, &ReaderSettingsWindow::rebuild);
    rebuild();
}

// The animation is a child object and is deleted by the base destructor, after this class's
// members. Stopping it first keeps its handlers away from members that no longer exist.
ReaderSettingsWindow::~ReaderSettingsWindow() { m_jump->stop(); }

QWidget* ReaderSettingsWindow::sheetContext() const { return m_sheet.data(); }

// Without palettes the window takes the light look.
bool ReaderSettingsWindow::isDark() const { return m_deps.palettes && m_deps.palettes->isDarkPage(); }

// Reads the state of the reader and its neighbours afresh and returns a copy. A rebuild passes
// that one copy to each section, so the navigation and the cards agree even if something changes
// meanwhile.
ReaderSettingsConditions ReaderSettingsWindow::conditions() const
{
    ReaderSettingsConditions conditions;
    QuranCtrl& ctrl = *m_deps.ctrl;
    // The slot may be unfilled, so it is tested before it is called; an empty slot counts as not
    // in tasmee.
    conditions.tasmee = ctrl.neighbours().tasmeeEnabled && ctrl.neighbours().tasmeeEnabled();
    conditions.fontsSelected = ctrl.state().fontsSelected.get();
    conditions.packPrintActive = Mushaf1405::instance().isActive();
    ThematicMushaf& thematic = ThematicMushaf::instance();
    conditions.thematicPresent = thematic.available();
    conditions.thematicDownloadAttached = static_cast<bool>(thematic.downloadControl);
    conditions.tenRecitationsAvailable = WordInfoCtrl::instance().isKindAvailable(WordInfoKind::recitations);
    conditions.mistakesDelegateAttached = currentWordMistakeOps() != nullptr;
    return conditions;
}

// Null for a section that is not shown, as rebuild clears the table and fills in the shown ones.
QWidget* ReaderSettingsWindow::sectionHeading(SettingsSection section) const
{
    return m_headings[sectionSlot(section)];
}

QWidget* ReaderSettingsWindow::navEntry(SettingsSection section) const { return m_nav[sectionSlot(section)]; }

// Replaces the body under the same window object, so pointers to the window stay good while those
// to its cards do not. Order matters: the scroll position is read before the old body goes, and
// the tables are cleared before the new entries fill them.
void ReaderSettingsWindow::rebuild()
{
    const int scrolled = m_content ? m_content->verticalScrollBar()->value() : 0;
    // The jump was aimed at a heading of the old pane. Stopping it does not report an end, so the
    // flag is cleared by hand; left set, it would keep followPane from ever answering the new
    // pane.
    m_jump->stop();
    m_jumping = false;
    // A tap inside the old body can be what asked for the rebuild.
    if (m_window) {
        layout()->removeWidget(m_window);
        m_window->hide();
        m_window->deleteLater();
    }
    m_headings = {};
    m_nav = {};

    const bool dark = isDark();
    const SettingsLook look{AppColors::getAccent(dark), AppColors::getTextColor(dark), m_language};
    const ReaderSettingsConditions conditions = this->conditions();
    m_shown = conditions.shownSections();
    // The active section may have vanished with the new conditions. The fallback is assigned
    // directly, without activeSectionChanged; refreshNav below marks its entry.
    if (std::find(m_shown.begin(), m_shown.end(), m_active) == m_shown.end())
        m_active = SettingsSection::mushaf;
    const Qt::LayoutDirection direction = qlIsRtl(m_language) ? Qt::RightToLeft : Qt::LeftToRight;

    auto* body = new QWidget();
    body->setLayoutDirection(direction);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* nav = new QWidget(body);
    // The fixed 232 px less the two 12 px margins leaves the 208 px that the entries give as their
    // width.
    nav->setFixedWidth(232);
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(12, 12, 12, 12);
    navColumn->setSpacing(4);
    for (SettingsSection section : m_shown) {
        const QString icon = settingsSectionIcon(section);
        const QString label = settingsSectionLabel(section, m_language);
        auto* entry = new SettingsChoiceButton(
            [icon, label, look](QPainter& painter, const QRectF& box, bool hovered, bool selected) {
                painter.setPen(Qt::NoPen);
                if (selected || hovered) {
                    painter.setBrush(withOpacity(look.accent, selected ? 0.14 : 0.07));
                    painter.drawRoundedRect(box, 12, 12);
                }
                const QColor colour = selected ? look.accent : withOpacity(look.text, 0.78);
                const bool rtl = qlIsRtl(look.languageCode);
                // Icon and text are mirrored by hand because the painter works in plain
                // coordinates. For a box from 0 to 208, left to right puts the icon at 14 and the
                // text from 46 to 200; right to left puts the icon at 174 and the text from 8 to
                // 162. Both leave 154 px for text and 12 px beside the icon.
                const qreal iconX = rtl ? box.right() - 14 - 20 : box.left() + 14;
                painter.drawPixmap(QPointF(iconX, box.center().y() - 10),
                                   settingsIcon(icon, colour, 20, painter.device()->devicePixelRatioF()));
                const QFont font = settingsWindowFont(look.languageCode, 14.5, selected ? QFont::ExtraBold
                                                                                         : QFont::DemiBold);
                painter.setFont(font);
                painter.setPen(colour);
                const QRectF text = rtl ? QRectF(box.left() + 8, box.top(), iconX - 12 - box.left() - 8, box.height())
                                        : QRectF(iconX + 32, box.top(), box.right() - iconX - 40, box.height());
                const QString shown = QFontMetricsF(font).elidedText(label, Qt::ElideRight, text.width());
                // The side is already chosen from the language. AlignAbsolute stops Qt from
                // swapping left and right once more in a right-to-left layout.
                painter.drawText(text, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
            },
            QSize(208, 46), nav);
        entry->setObjectName(QStringLiteral("nav_") + QString::number(static_cast<int>(section)));
        entry->setAccessibleName(label);
        connect(entry, &QAbstractButton::clicked, this, [this, section] { goTo(section); });
        m_nav[sectionSlot(section)] = entry;
        navColumn->addWidget(entry);
    }
    navColumn->addStretch(1);
    row->addWidget(nav);

    auto* divider = new QWidget(body);
    divider->setFixedWidth(1);
    // A plain widget does not paint its palette's window colour unless asked to, and the line
    // would not show.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, withOpacity(look.accent, 0.16));
    divider->setPalette(dividerPalette);
    row->addWidget(divider);

    m_content = new QScrollArea(body);
    m_content->setObjectName(QStringLiteral("settingsContent"));
    // The pane follows the viewport's width, so cards reflow instead of scrolling sideways; that
    // is why the horizontal bar can stay off.
    m_content->setWidgetResizable(true);
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->viewport()->setAutoFillBackground(false);
    // A thin bar in the accent: the platform's bar is light whatever the palette.
    const QColor handle = withOpacity(look.accent, 0.45);
    // The colour is passed as whole numbers from 0 to 255, alpha included, which is the scale Qt
    // style sheets read them on.
    m_content->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:transparent;width:8px;margin:4px 2px;}"
                       "QScrollBar::handle:vertical{background:rgba(%1,%2,%3,%4);border-radius:2px;min-height:32px;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}")
            .arg(handle.red())
            .arg(handle.green())
            .arg(handle.blue())
            .arg(handle.alpha()));
    auto* pane = new QWidget();
    pane->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(0);
    bool first = true;
    // The 28 px gap goes before each section but the first, so the pane starts at its margin. Each
    // heading is recorded because its position is what scrolling and jumping are measured by.
    for (SettingsSection section : m_shown) {
        if (!first)
            column->addSpacing(28);
        first = false;
        QWidget* heading = makeSectionHeading(section, look, pane);
        m_headings[sectionSlot(section)] = heading;
        column->addWidget(heading);
        column->addSpacing(12);
        column->addWidget(buildSection(section, conditions, pane));
    }
    column->addStretch(1);
    m_content->setWidget(pane);
    // The scroll area paints its page unless told not to: the glass shows through.
    pane->setAutoFillBackground(false);
    // Both signals are needed. Scrolling changes the value, but laying out or resizing the cards
    // can move the headings and the end of the pane while the value stays the same.
    connect(m_content->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReaderSettingsWindow::followPane);
    connect(m_content->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ReaderSettingsWindow::followPane);
    row->addWidget(m_content, 1);

    ZorvaWindow::Options options;
    options.isDark = dark;
    options.accent = look.accent;
    options.languageCode = m_language;
    options.title = ql::settingsTitle(m_language);
    options.leadingIcon = QStringLiteral("tune");
    options.direction = direction;
    // The close handler keeps a guarded pointer, so it does nothing once the dialog has been
    // deleted.
    QPointer<zorva::ZorvaDialog> sheet = m_sheet;
    options.onClose = [sheet] {
        if (sheet)
            sheet->dismiss();
    };
    m_window = new ZorvaWindow(body, options, this);
    layout()->addWidget(m_window);
    // The new entries start unchecked, so the active one has to be marked after they are all in
    // the table.
    refreshNav();
    // The new pane has no layout yet and its bar would clamp the old position to an empty range,
    // so this waits for the event loop. It looks up m_content when it fires: if another rebuild
    // came in between, the position goes to the pane that one made.
    if (scrolled > 0) {
        QPointer<ReaderSettingsWindow> self(this);
        QTimer::singleShot(0, this, [self, scrolled] {
            if (self && self->m_content)
                self->m_content->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Builds the cards of one section into a box owned by the parent. The box belongs to one rebuild,
// so callbacks that may run after it capture copies and guarded pointers, not the cards
// themselves.
QWidget* ReaderSettingsWindow::buildSection(SettingsSection section, const ReaderSettingsConditions& conditions,
                                            QWidget* parent)
{
    const bool dark = isDark();
    const SettingsLook look{AppColors::getAccent(dark), AppColors::getTextColor(dark), m_language};
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QuranCtrl& ctrl = *m_deps.ctrl;
    QPointer<QWidget> host = m_host;
    switch (section) {
    case SettingsSection::mushaf: {
        // The print chooser comes from a hook, is not asked for during tasmee, and may decline by
        // returning null; the gap is added only when there is a card.
        if (m_deps.hooks.printControl && !conditions.tasmee)
            if (QWidget* prints = m_deps.hooks.printControl(look.accent, look.text, m_language, box)) {
                column->addWidget(prints);
                column->addSpacing(10);
            }
        column->addWidget(new PageFlowControl(
            ctrl, look,
            [host] { return host ? QSizeF(host->window()->size()) : QSizeF(1280, 800); }, box));
        if (m_deps.autoScroll) {
            QPointer<zorva::ZorvaDialog> sheet = m_sheet;
            column->addWidget(new AutoScrollControl(*m_deps.autoScroll, ctrl, look, [sheet] {
                if (sheet)
                    sheet->dismiss();
            }, box));
        }
        break;
    }
    case SettingsSection::appearance:
        // The theme card changes the palettes directly, so it needs them present. The frame cards
        // take no controller here and are shown either way.
        if (m_deps.palettes) {
            column->addWidget(new ReaderThemeControl(*m_deps.palettes, look, box));
            column->addSpacing(10);
        }
        column->addWidget(new SurahFrameControl(look, box));
        column->addSpacing(10);
        column->addWidget(new PageFrameControl(look, box));
        break;
    case SettingsSection::colouring:
        if (conditions.thematicShown()) {
            QPointer<zorva::ZorvaDialog> sheet = m_sheet;
            const bool darkKey = dark;
            const QString code = m_language;
            // The settings window gets out of the way; the key opens on the reader.
            column->addWidget(new ThematicControl(look.accent, look.text, m_language, [sheet, host, darkKey, code] {
                if (sheet)
                    sheet->dismiss();
                // Waits one turn of the event loop so that the dismissal is under way before the
                // key opens. By then this window may be gone, which is why the dark flag and
                // language are copied and the opener is checked again.
                QTimer::singleShot(0, [host, darkKey, code] {
                    if (host)
                        openThematicKey(host, darkKey, code);
                });
            }, conditions.tasmee, box));
            column->addSpacing(10);
        }
        if (conditions.tajweedApplies()) {
            column->addWidget(new TajweedToggleControl(ctrl, look, box));
            column->addSpacing(10);
        }
        if (conditions.tenRecitationsAvailable) {
            WordInfoCtrl& words = WordInfoCtrl::instance();
            auto* row = new SettingsSwitchRow(QStringLiteral("auto_stories"),
                                              ql::settingsShowTenRecitationsColours(m_language),
                                              ql::settingsShowTenRecitationsColoursHint(m_language), look.accent,
                                              look.text, m_language,
                                              [&words](bool on) { words.setTabIndex(on ? 1 : 0); }, nullptr);
            row->setObjectName(QStringLiteral("tenRecitationsRow"));
            row->setValue(words.isTenRecitations());
            // The switch shows what the controller holds once it has taken the change.
            connect(&words, &WordInfoCtrl::notified, row, [row, &words] { row->setValue(words.isTenRecitations()); });
            column->addWidget(new SettingsCard(look.accent, row, box));
            column->addSpacing(10);
        }
        if (conditions.mistakesDelegateAttached) {
            auto* mistakes = new WordMistakesToggleControl(look.accent, look.text, m_language, nullptr);
            column->addWidget(new SettingsCard(look.accent, mistakes, box));
            column->addSpacing(10);
        }
        break;
    case SettingsSection::tools: {
        std::vector<QuranOption> options;
        const QString code = m_language;
        // The bookmarks tile is there in each case; its hook is tested on the tap, and with none
        // set the tap just closes the window.
        options.push_back({QStringLiteral("bookmark"),
                           ql::settingsBookmarks(code),
                           [open = m_deps.hooks.openBookmarks, host, dark, code] {
                               if (host && open)
                                   open(host, dark, code);
                           },
                           QStringLiteral("tool_bookmarks")});
        if (conditions.tenRecitationsAvailable)
            options.push_back({QStringLiteral("auto_stories"),
                               ql::settingsTenRecitations(code),
                               [host, dark, code] {
                                   if (!host)
                                       return;
                                   WordInfoCtrl& words = WordInfoCtrl::instance();
                                   WordInfoSheetArgs args;
                                   args.isDark = dark;
                                   args.languageCode = code;
                                   args.initialKind = WordInfoKind::recitations;
                                   // With no word selected, the sheet opens on the word at
                                   // reference 1, 1, 1.
                                   showWordInfoBottomSheet(host, words.selectedWord.get().value_or(WordRef{1, 1, 1}),
                                                           args);
                               },
                               QStringLiteral("tool_recitations")});
        // This tile needs both a print that tajweed applies to and a legend to open, so the hook
        // is tested while building as well as on the tap.
        if (conditions.tajweedApplies() && m_deps.hooks.openTajweedLegend)
            options.push_back({QStringLiteral("palette"),
                               ql::settingsTajweedRules(code),
                               [open = m_deps.hooks.openTajweedLegend, host, dark, code] {
                                   if (host && open)
                                       open(host, dark, code);
                               },
                               QStringLiteral("tool_tajweed")});
        std::vector<QWidget*> tiles;
        for (const QuranOption& option : options) {
            SettingsChoiceButton* tile = makeOptionTile(option, look, box);
            const std::function<void()> action = option.action;
            QPointer<zorva::ZorvaDialog> sheet = m_sheet;
            // The window closes first; what the tile opens lives on the opener's widget.
            connect(tile, &QAbstractButton::clicked, this, [sheet, action] {
                // Dismissing can lead to the deletion of the tile and of this closure with it, so
                // the action is copied to the stack before the dialog is told to close.
                const auto run = action;
                if (sheet)
                    sheet->dismiss();
                run();
            });
            tiles.push_back(tile);
        }
        column->addWidget(new ToolsGrid(tiles, box));
        break;
    }
    }
    return box;
}

// Measures the heading against the pane and not the viewport, so the result does not change with
// scrolling and can serve directly as a scroll value. Empty when the section has no heading or the
// heading is hidden within the pane.
std::optional<double> ReaderSettingsWindow::offsetOf(SettingsSection section) const
{
    QWidget* heading = m_headings[sectionSlot(section)];
    if (!heading || !m_content || !m_content->widget() || !heading->isVisibleTo(m_content->widget()))
        return std::nullopt;
    return heading->mapTo(m_content->widget(), QPoint(0, 0)).y();
}

// Recomputes the active section from where the headings lie. During a jump it stays out: the
// sections passed on the way would otherwise light up one after another and override the one asked
// for.
void ReaderSettingsWindow::followPane()
{
    if (m_jumping || !m_content)
        return;
    // Absent sections keep an empty offset in their slot, so they cannot be picked. The bar's
    // maximum is passed as well because the last headings may be unable to reach the top.
    std::array<std::optional<double>, 4> offsets;
    for (SettingsSection section : kSettingsSections)
        offsets[sectionSlot(section)] = offsetOf(section);
    const QScrollBar* bar = m_content->verticalScrollBar();
    if (const auto section = followedSection(offsets, bar->value(), bar->maximum()))
        setActive(*section);
}

// A repeated section returns early, so listeners hear real changes only. The navigation is updated
// before the signal, so a listener already finds the right entry checked.
void ReaderSettingsWindow::setActive(SettingsSection section)
{
    if (section == m_active)
        return;
    m_active = section;
    refreshNav();
    emit activeSectionChanged(section);
}

// Runs over the whole table; the cast gives null for sections without an entry and skips them.
// Setting the check by code does not emit clicked, so this cannot start a jump.
void ReaderSettingsWindow::refreshNav()
{
    for (SettingsSection section : kSettingsSections)
        if (auto* entry = qobject_cast<QAbstractButton*>(m_nav[sectionSlot(section)].data()))
            entry->setChecked(section == m_active);
}

// Makes the section active at once and then brings its heading to the top, as far as the pane can
// scroll. A section that is not shown is ignored.
void ReaderSettingsWindow::goTo(SettingsSection section)
{
    const std::optional<double> offset = offsetOf(section);
    if (!offset || !m_content)
        return;
    setActive(section);
    // Set before the bar moves, because setValue calls followPane synchronously and, for a heading
    // that cannot reach the top, it might choose a different section.
    m_jumping = true;
    QScrollBar* bar = m_content->verticalScrollBar();
    // Clamped to the end of the pane: if the bar stops at 900, a heading at 500 gives 500 and one
    // at 1200 gives 900.
    const int target = std::min(bar->maximum(), static_cast<int>(*offset));
    m_jump->stop();
    // With animations off, or with no distance to cover, the move is done at once and the flag is
    // cleared here, as no finished signal will come to clear it.
    if (ReaderMotion::animationsDisabled() || bar->value() == target) {
        bar->setValue(target);
        m_jumping = false;
        return;
    }
    m_jump->setStartValue(bar->value());
    m_jump->setEndValue(target);
    m_jump->start();
}

} // namespace mushafcore
