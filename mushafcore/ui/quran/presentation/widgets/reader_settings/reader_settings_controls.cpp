/*
 * Builds the reader settings cards: two switches, the page colour swatches, two frame pickers and
 * the reading mode card. The owner of a value decides what is shown: a tap writes to the
 * controller, theme or choice object, and its change signal runs a follow function, or a full
 * rebuild for the reading mode, that shows the value again. The same function runs once at
 * construction for the first state. Choice buttons draw through a paint callback that gets the
 * hover and checked flags. Controllers and the theme are kept by pointer or reference, so they
 * must outlive the controls.
 */
#include "quran/presentation/widgets/reader_settings/reader_settings_controls.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/reader_texts.h"
#include "core/utils/colour_mix.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_settings_rules.h"
#include "mushafcore/surah_banner.h"
#include "quran/presentation/widgets/reader_settings/settings_cards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

// Pixel sizes are whole numbers, so a fractional size is rounded: 12.5 becomes 13.
QFont settingsUiFont(const QString& languageCode, qreal size, QFont::Weight weight)
{
    QFont font(qlFontFamily(qlUiFont(languageCode)));
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

// Draws `text` centred in `box` on at most `lines` lines, the last cut with an ellipsis.
void drawSettingsText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& colour, Qt::LayoutDirection direction)
{
    // The font and pen stay set on the painter afterwards; a caller that needs its own must save
    // and restore them.
    painter.setFont(font);
    painter.setPen(colour);
    // Aligned to the top, so a short label starts at the same height as a wrapped one beside it.
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(direction);
    const QFontMetricsF metrics(font);
    // The limit is measured as one long line of twice the box width, which stands for two wrapped
    // lines. In a box 60 px wide, text up to 120 px is kept whole and longer text is cut to 116
    // px; the 4 px leave a little room for the wrap.
    const QString shown = metrics.horizontalAdvance(text) > box.width() * 2
        ? metrics.elidedText(text, Qt::ElideRight, box.width() * 2 - 4)
        : text;
    painter.drawText(box, shown, option);
}

} // namespace

// The paint callback draws the whole button, so it must not be empty: calling an empty
// std::function throws. It is stored and runs at each repaint, so it has to capture by value
// whatever does not live as long as the button.
SettingsChoiceButton::SettingsChoiceButton(Paint paint, QSize hint, QWidget* parent)
    : QAbstractButton(parent), m_paint(std::move(paint)), m_hint(hint)
{
    // Being checkable, the button flips its own checked state on a click before clicked is
    // emitted. The click handlers in these cards undo that flip and let the owner's value decide.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps a tight layout from squeezing the button below the height its paint callback is laid
    // out for.
    setMinimumHeight(hint.height());
}

void SettingsChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_paint(painter, QRectF(rect()), m_hovered, isChecked());
}

void SettingsChoiceButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    // The hover flag is the class's own, so Qt does not know that the look depends on it; without
    // update() the highlight would appear only at the next unrelated repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsChoiceButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- switch cards

TajweedToggleControl::TajweedToggleControl(QuranCtrl& ctrl, const SettingsLook& look, QWidget* parent)
    : QWidget(parent)
{
    // The callback and the follow function run long after the constructor returns, so they capture
    // this pointer and the controller has to stay alive as long as the control.
    QuranCtrl* reader = &ctrl;
    m_row = new SettingsSwitchRow(
        QStringLiteral("brush"),
        ql::settingsShowTajweedColours(look.languageCode),
        ql::settingsShowTajweedColoursHint(look.languageCode),
        look.accent, look.text, look.languageCode, [reader](bool on) {
            // The state is set first, so that the redraw asked for at the end already sees the new
            // value; the stored copy is what keeps the choice beyond this state object.
            reader->state().isTajweed.set(on);
            ReaderBox::current().put(QLatin1String(StorageConstants::kIsTajweed), on);
            // Every page is drawn again with or without the colours.
            reader->update();
        });
    m_row->setObjectName(QStringLiteral("tajweedSwitch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsCard(look.accent, m_row, this));
    // Reads the state instead of trusting the last tap, so a change made elsewhere moves the
    // switch too. The call below sets the first position, as the signal comes only with a change.
    const auto follow = [this, reader] { m_row->setValue(reader->state().isTajweed.get()); };
    connect(&ctrl.state().isTajweed, &ReaderValueBase::changed, this, follow);
    follow();
}

AutoScrollControl::AutoScrollControl(AutoScrollCtrl& autoScroll, QuranCtrl& ctrl, const SettingsLook& look,
                                     std::function<void()> closeWindow, QWidget* parent)
    : QWidget(parent)
{
    AutoScrollCtrl* scroller = &autoScroll;
    QuranCtrl* reader = &ctrl;
    m_row = new SettingsSwitchRow(
        QStringLiteral("keyboard_double_arrow_down"),
        ql::settingsAutoScroll(look.languageCode),
        ql::settingsAutoScrollHint(look.languageCode),
        look.accent, look.text, look.languageCode, [scroller, reader, closeWindow](bool on) {
            if (on) {
                // Scrolling starts from the page on show, and the settings window is then closed
                // if the caller gave a way to do so. Turning the switch off leaves the window
                // open.
                scroller->startAutoScroll(reader->shownPageNumber());
                if (closeWindow)
                    closeWindow();
            } else {
                scroller->stopAutoScroll();
            }
        });
    m_row->setObjectName(QStringLiteral("autoScrollSwitch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsCard(look.accent, m_row, this));
    // Follows whether scrolling is running, so the switch goes off by itself when scrolling ends
    // by some other route.
    const auto follow = [this, scroller] { m_row->setValue(scroller->state().isRunning()); };
    connect(&autoScroll.state(), &AutoScrollState::changed, this, follow);
    follow();
}

namespace {

// The swatches share the row's width, 8 px apart, in list order from the start edge.
class ReaderSwatchRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Direct children only, so widgets inside a swatch are not counted. The row has no layout;
        // this event is what gives the swatches their places.
        const QList<QWidget*> swatches = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const int count = static_cast<int>(swatches.size());
        const double width = readerSwatchWidth(this->width(), count);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < count; ++i) {
            // With swatches 69 px wide in a row of 300, the third one (i = 2) starts at 2 * 77 =
            // 154. Right to left, its left edge is 300 - 154 - 69 = 77, so the order is mirrored
            // while the gaps stay the same.
            const double x = i * (width + 8);
            swatches[i]->setGeometry(QRectF(rtl ? this->width() - x - width : x, 0, width, height()).toRect());
        }
    }
};

} // namespace

// --- page colour

ReaderThemeControl::ReaderThemeControl(QuranReaderTheme& theme, const SettingsLook& look, QWidget* parent)
    : QWidget(parent), m_theme(theme)
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SettingsHeading(QStringLiteral("palette"),
                                          ql::settingsPageColor(look.languageCode),
                                          look.accent, look.text, look.languageCode, body));
    const std::vector<ReaderSwatch>& swatches = theme.swatches();
    // Without swatches the card shows its heading alone.
    if (!swatches.empty()) {
        m_row = new ReaderSwatchRow(body);
        // 34 px for the circle, 4 px of gap and 16 px for the label. The paint callback below uses
        // the same three numbers, and so does the button's size hint, so they have to change
        // together.
        m_row->setFixedHeight(34 + 4 + 16);
        column->addWidget(m_row);
        for (size_t i = 0; i < swatches.size(); ++i) {
            // Copied, because the paint callback outlives this loop and must not depend on the
            // theme's list staying where it is.
            const ReaderSwatch swatch = swatches[i];
            const QString code = look.languageCode;
            auto* button = new SettingsChoiceButton(
                [swatch, look, code](QPainter& painter, const QRectF& box, bool hovered, bool selected) {
                    if (hovered) {
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(withOpacity(look.accent, 0.06));
                        painter.drawRoundedRect(box, 10, 10);
                    }
                    const QRectF circle(box.center().x() - 17, box.top(), 34, 34);
                    // The ring's width also sets the insets below: half of it keeps the stroke
                    // inside the circle's box, and the fill starts 2.5 px inside the ring. The
                    // fill is 34 - 2 * 3.5 = 27 px across when not selected and 34 - 2 * 4.9 =
                    // 24.2 px when selected.
                    const qreal ring = selected ? 2.4 : 1;
                    painter.setPen(QPen(selected ? look.accent : withOpacity(look.text, 0.18), ring));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawEllipse(circle.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
                    painter.setPen(QPen(QColor(0, 0, 0, 15), 1));
                    // A swatch without a valid seed colour shows its page background instead.
                    painter.setBrush(swatch.seed.isValid() ? swatch.seed : swatch.pageBackground);
                    painter.drawEllipse(circle.adjusted(2.5 + ring, 2.5 + ring, -2.5 - ring, -2.5 - ring));
                    QFont font = settingsUiFont(code, 11, selected ? QFont::ExtraBold : QFont::DemiBold);
                    const QRectF label(box.left(), circle.bottom() + 4, box.width(), 16);
                    // Shrunk to fit the swatch's width on one line.
                    const qreal advance = QFontMetricsF(font).horizontalAdvance(swatch.label);
                    // The size is scaled by the width ratio and cut down to a whole pixel, so
                    // rounding does not make the label too wide again: 11 px with an advance of 60
                    // in a width of 45 gives 8.25, so 8. It stops at 6 px, where a very long label
                    // can still run over.
                    if (advance > label.width() && advance > 0)
                        font.setPixelSize(std::max(6, int(font.pixelSize() * label.width() / advance)));
                    painter.setFont(font);
                    painter.setPen(selected ? look.accent : withOpacity(look.text, 0.7));
                    painter.drawText(label, Qt::AlignCenter, swatch.label);
                },
                QSize(60, 34 + 4 + 16), m_row);
            button->setAccessibleName(swatch.label);
            button->setObjectName(QStringLiteral("swatch_%1").arg(i));
            // A swatch's position in the theme's list is its mode number, here and in the follow
            // function, so buttons must be added in list order.
            const int index = static_cast<int>(i);
            connect(button, &QAbstractButton::clicked, this, [this, button, index] {
                // Undoes the click's own flip before the mode is set. Tapping the current swatch
                // thus leaves it checked even if setMode() then has no change to announce; for
                // another swatch, modeChanged moves the mark.
                button->setChecked(m_theme.mode() == index);
                m_theme.setMode(index);
            });
            m_swatches.push_back(button);
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsCard(look.accent, body, this));
    // Sets every button, not just the new one, because the buttons are not in an exclusive group
    // and the old mark has to be cleared by hand.
    const auto follow = [this] {
        for (size_t i = 0; i < m_swatches.size(); ++i)
            m_swatches[i]->setChecked(m_theme.mode() == static_cast<int>(i));
    };
    connect(&theme, &QuranReaderTheme::modeChanged, this, follow);
    follow();
}

// --- frame pickers

FrameChoices::FrameChoices(std::vector<SettingsChoiceButton*> options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    // Takes the options over from the parent they were built with; resizeEvent() places them in
    // this widget's coordinates and they are destroyed with it.
    for (SettingsChoiceButton* option : m_options)
        option->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

static int frameOptionHeight(const std::vector<SettingsChoiceButton*>& options)
{
    // The first option stands for all, so the options must share one height. fillFramePicker()
    // sees to that by giving each the same preview height.
    return options.empty() ? 0 : options.front()->sizeHint().height();
}

QSize FrameChoices::sizeHint() const { return {488, heightForWidth(488)}; }

int FrameChoices::heightForWidth(int width) const
{
    const int columns = frameChoiceColumns(width);
    // Division rounded up: 5 options in 2 columns give (5 + 1) / 2 = 3 rows. With options 76 px
    // high that makes 3 * 76 + 2 * 8 = 244 px. No options give 0 rows, which is answered apart so
    // that the gap term does not turn the height into -8.
    const int rows = (static_cast<int>(m_options.size()) + columns - 1) / columns;
    return rows == 0 ? 0 : rows * frameOptionHeight(m_options) + (rows - 1) * 8;
}

void FrameChoices::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Columns and option width both come from the current width, so a narrower window moves
    // options to further rows and changes the height needed.
    m_columns = frameChoiceColumns(width());
    const double optionWidth = frameChoiceWidth(width());
    const int height = frameOptionHeight(m_options);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (size_t i = 0; i < m_options.size(); ++i) {
        // Options fill row by row: with 2 columns, option 3 lands in column 1 of row 1. Right to
        // left only the column is mirrored; rows still run downwards.
        const int column = static_cast<int>(i) % m_columns;
        const int row = static_cast<int>(i) / m_columns;
        const double x = column * (optionWidth + 8);
        const double left = rtl ? width() - x - optionWidth : x;
        m_options[i]->setGeometry(QRectF(left, row * (height + 8), optionWidth, height).toRect());
    }
    // The size policy does not announce a height for width, so the layout is told through the
    // minimum height. It follows the rows both up and down, and the comparison avoids asking for a
    // new layout once the height fits.
    if (heightForWidth(width()) != this->height())
        setMinimumHeight(heightForWidth(width()));
}

using FramePreview = std::function<void(QPainter&, const QRectF&)>;

// Makes one option of a frame picker: a border, a preview strip and a label under it. The action
// only asks the owner for the change; the option does not mark itself as selected.
static SettingsChoiceButton* makeFrameOption(const QString& label, qreal previewHeight, FramePreview preview,
                                             const SettingsLook& look, std::function<void()> action,
                                             QWidget* parent)
{
    const QString code = look.languageCode;
    auto* option = new SettingsChoiceButton(
        [label, previewHeight, preview, look, code](QPainter& painter, const QRectF& box, bool hovered, bool selected) {
            const qreal border = selected ? 2.2 : 1;
            // A stroke is centred on its path, so the frame is drawn in by half the border width;
            // otherwise the outer half would be cut off at the widget's edge.
            const QRectF frame = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
            painter.setPen(QPen(selected ? look.accent : withOpacity(look.text, 0.18), border));
            painter.setBrush(hovered ? withOpacity(look.accent, 0.06) : QColor(Qt::transparent));
            painter.drawRoundedRect(frame, 12, 12);
            // For a preview 30 px high the option is 30 + 46 = 76 px high: the preview runs from 8
            // to 38 and the label from 42 to 74, which leaves 2 px at the bottom. These offsets
            // and the size hint below belong together.
            const QRectF previewBox(box.left() + 8, box.top() + 8, box.width() - 16, previewHeight);
            // The clip keeps a preview from drawing over the border or label. Restoring drops the
            // clip, which would hide the label, and whatever pen, brush or transform the preview
            // left behind.
            painter.save();
            painter.setClipRect(previewBox);
            preview(painter, previewBox);
            painter.restore();
            const QRectF labelBox(box.left() + 6, previewBox.bottom() + 4, box.width() - 12,
                                  box.bottom() - previewBox.bottom() - 6);
            drawSettingsText(painter, labelBox, label,
                             settingsUiFont(code, 12, selected ? QFont::ExtraBold : QFont::DemiBold),
                             selected ? look.accent : withOpacity(look.text, 0.7),
                             qlIsRtl(code) ? Qt::RightToLeft : Qt::LeftToRight);
        },
        QSize(200, qRound(previewHeight) + 8 + 4 + 34), parent);
    option->setAccessibleName(label);
    // The click has already flipped the option, so it is flipped back before the action runs. When
    // the choice really changes, its signal sets the marks; when the current option is tapped
    // again, it simply stays selected.
    QObject::connect(option, &QAbstractButton::clicked, option, [option, action] {
        // The owner's value decides what is selected.
        option->setChecked(!option->isChecked());
        action();
    });
    return option;
}

namespace {

// One choice of a frame picker: its label in both languages, its preview and its style.
template <class Style>
struct FramePickerRow {
    Style style;
    // A function instead of a text, so the tables of rows name no language; it is called with the
    // look's language code when the option is built.
    QString (*label)(const QString& languageCode);
};

// A card with a heading and the choices of `Choice` (a surah or page frame
// choice), the current one selected, following the choice whoever changes it.
template <class Choice, class Style>
void fillFramePicker(QWidget* control, const SettingsLook& look, const QString& icon, const QString& title,
                     qreal previewHeight, const std::vector<FramePickerRow<Style>>& rows,
                     const std::function<FramePreview(Style)>& previewOf, const QString& namePrefix,
                     const std::function<QString(Style)>& nameOf)
{
    // Choice has to offer a shared instance() with select(), style() and a changed signal. The
    // card is built first, then the follow function sets the marks, both now and at each change.
    auto* body = new QWidget(control);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SettingsHeading(icon, title, look.accent, look.text, look.languageCode, body));
    std::vector<SettingsChoiceButton*> options;
    std::vector<std::pair<Style, SettingsChoiceButton*>> byStyle;
    for (const FramePickerRow<Style>& row : rows) {
        const Style style = row.style;
        // The option starts as a child of the body and moves to FrameChoices below. The action
        // captures the style by value, since the list of rows is gone when a tap comes.
        auto* option = makeFrameOption(
            row.label(look.languageCode), previewHeight,
            previewOf(style), look, [style] { Choice::instance().select(style); }, body);
        option->setObjectName(namePrefix + nameOf(style));
        options.push_back(option);
        byStyle.emplace_back(style, option);
    }
    column->addWidget(new FrameChoices(options, body));
    auto* layout = new QVBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsCard(look.accent, body, control));
    // The pairs are copied into the function because the local list ends with this call. The
    // pointers in it stay valid as long as the control, which owns the options through its
    // children.
    const auto follow = [byStyle] {
        for (const auto& [style, option] : byStyle)
            option->setChecked(Choice::instance().style() == style);
    };
    // The choice is a shared object that does not belong to the control; with the control as
    // context, the connection is cut when the control is destroyed, so the function does not touch
    // deleted options.
    QObject::connect(&Choice::instance(), &Choice::changed, control, follow);
    follow();
}

} // namespace

SurahFrameControl::SurahFrameControl(const SettingsLook& look, QWidget* parent) : QWidget(parent)
{
    // The order here is the order on screen, from the start edge.
    const std::vector<FramePickerRow<SurahFrameStyle>> rows{
        {SurahFrameStyle::standard, &ql::settingsSurahFrameStandard},
        {SurahFrameStyle::madinahLarge, &ql::settingsSurahFrameLarge},
        {SurahFrameStyle::madinahPremium, &ql::settingsSurahFramePremium},
        {SurahFrameStyle::madinah1405, &ql::settingsSurahFrame1405},
        {SurahFrameStyle::madinah1421, &ql::settingsSurahFrame1421},
    };
    fillFramePicker<SurahFrameChoice, SurahFrameStyle>(
        this, look, QStringLiteral("auto_awesome"),
        ql::settingsSurahTitleFrame(look.languageCode), 30, rows,
        [](SurahFrameStyle style) -> FramePreview {
            return [style](QPainter& painter, const QRectF& box) {
                // The frame is fitted into the preview box and then centred, as it can be smaller
                // than the box in one direction. A frame 140 px wide in a box 184 px wide leaves
                // 22 px on each side.
                const SurahFrameGeometry geometry = SurahFrameGeometry::fit(style, box.width(), box.height());
                const QRectF centred(box.center().x() - geometry.size.width() / 2,
                                     box.center().y() - geometry.size.height() / 2, geometry.size.width(),
                                     geometry.size.height());
                SurahFrame::paint(painter, centred, style, 0, QString(), Qt::black);
            };
        },
        QStringLiteral("surahFrame_"), [](SurahFrameStyle style) { return SurahFrameStyles::name(style); });
}

PageFrameControl::PageFrameControl(const SettingsLook& look, QWidget* parent) : QWidget(parent)
{
    const std::vector<FramePickerRow<PageFrameStyle>> rows{
        {PageFrameStyle::none, &ql::settingsPageFrameNone},
        {PageFrameStyle::madinah1405, &ql::settingsPageFrame1405},
        {PageFrameStyle::blueArabesque, &ql::settingsPageFrameBlueArabesque},
        {PageFrameStyle::madinah1421, &ql::settingsPageFrame1421},
    };
    // The previews need only the text colour, so that is captured and not the whole look.
    const QColor text = look.text;
    fillFramePicker<PageFrameChoice, PageFrameStyle>(
        this, look, QStringLiteral("crop_portrait"),
        ql::settingsFullPageFrame(look.languageCode), 44, rows,
        [text](PageFrameStyle style) -> FramePreview {
            return [style, text](QPainter& painter, const QRectF& box) {
                // With no frame there is nothing to paint, so a faint outline stands for the bare
                // page. The half pixel inset puts the 1 px line on pixel centres, inside the clip.
                if (style == PageFrameStyle::none) {
                    painter.setPen(QPen(withOpacity(text, 0.25), 1));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
                    return;
                }
                // A 16 px band: the 1405 ornaments at half their size.
                if (const auto frame = PageFrameStyles::painter(style, 16.0)) {
                    painter.save();
                    // The frame is given a size but no position, so the origin is moved to the
                    // preview's corner first. A style without a painter leaves its preview blank.
                    painter.translate(box.topLeft());
                    frame->paint(painter, box.size());
                    painter.restore();
                }
            };
        },
        QStringLiteral("pageFrame_"), [](PageFrameStyle style) { return PageFrameStyles::name(style); });
}

// --- reading mode

PageFlowControl::PageFlowControl(QuranCtrl& ctrl, const SettingsLook& look, std::function<QSizeF()> windowSize,
                                 QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl), m_look(look), m_windowSize(std::move(windowSize))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // All four values feed the card: which segment is marked, which rows appear and how their
    // switches stand. Any change builds the card anew, so there is no separate follow function
    // here.
    QuranState& state = ctrl.state();
    for (ReaderValueBase* value : {static_cast<ReaderValueBase*>(&state.pageFlow),
                                   static_cast<ReaderValueBase*>(&state.displayMode),
                                   static_cast<ReaderValueBase*>(&state.bookFillsWindow),
                                   static_cast<ReaderValueBase*>(&state.pageCurl)})
        connect(value, &ReaderValueBase::changed, this, &PageFlowControl::rebuild);
    rebuild();
}

// Replaces the whole card from the current state. It can run before any card exists and after one
// that was hidden, so m_body is either the card on show or null.
void PageFlowControl::rebuild()
{
    // A tap inside the card can be what asked for the rebuild: the old card goes after it.
    if (m_body) {
        layout()->removeWidget(m_body);
        // The old card is out of the layout but still a child of this widget until the event loop
        // deletes it; hidden, it does not show through or take clicks next to the new one.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    QuranState& state = m_ctrl.state();
    // The tasmee check is an optional callback, so it is tested before it is called; without one,
    // tasmee counts as off.
    const bool tasmee = m_ctrl.neighbours().tasmeeEnabled && m_ctrl.neighbours().tasmeeEnabled();
    const bool forced = tasmee || m_ctrl.braemActive;
    // The rules decide from the flow, the forced flag, the window size and the display mode
    // whether the card and its extra rows appear. The size is asked for at each rebuild, and 1280
    // by 800 is assumed when no callback was given.
    const PageFlowCardRows rows = pageFlowCardRows(state.pageFlow.get(), forced,
                                                   m_windowSize ? m_windowSize() : QSizeF(1280, 800),
                                                   state.displayMode.get());
    // Returns with m_body null, so nothing is left to remove next time; show() below brings the
    // control back once the rules allow it.
    if (!rows.shown) {
        hide();
        return;
    }
    show();
    const QString code = m_look.languageCode;
    m_body = new QWidget(this);
    auto* outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 10);
    auto* content = new QWidget(m_body);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SettingsHeading(QStringLiteral("menu_book"),
                                          ql::settingsReadingMode(code),
                                          m_look.accent, m_look.text, code, content));
    auto* segments = new QHBoxLayout();
    segments->setSpacing(10);
    struct Segment {
        PageFlow flow;
        const char* icon;
        QString label;
        const char* name;
    };
    const Segment rowsOf[] = {
        {PageFlow::horizontal, "swap_horiz", ql::settingsHorizontal(code),
         "flow_horizontal"},
        {PageFlow::vertical, "swap_vert", ql::settingsVertical(code),
         "flow_vertical"},
        {PageFlow::spread, "menu_book", QuranDisplayModeExtension::labelFor(QuranDisplayMode::dualPage, code),
         "flow_spread"},
    };
    // The paint callbacks get a copy of the look and the click handlers a plain pointer to the
    // controller, so neither depends on locals of this call.
    const SettingsLook look = m_look;
    QuranCtrl* reader = &m_ctrl;
    for (const Segment& segment : rowsOf) {
        const QString icon = QString::fromLatin1(segment.icon);
        const QString label = segment.label;
        auto* button = new SettingsChoiceButton(
            [icon, label, look](QPainter& painter, const QRectF& box, bool, bool selected) {
                const qreal border = selected ? 2 : 1;
                painter.setPen(QPen(selected ? look.accent : withOpacity(look.text, 0.18), border));
                painter.setBrush(withOpacity(look.accent, selected ? 0.16 : 0.04));
                painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), 14, 14);
                const QColor iconColour = selected ? look.accent : withOpacity(look.text, 0.7);
                // The icon is 22 px, so 11 to the left centres it, and it spans 10 to 32 from the
                // top. The label starts at 38 and, in a button 76 px high, ends at 74. The device
                // pixel ratio is passed so that the icon is rendered for the screen's density.
                painter.drawPixmap(QPointF(box.center().x() - 11, box.top() + 10),
                                   settingsIcon(icon, iconColour, 22, painter.device()->devicePixelRatioF()));
                drawSettingsText(painter, QRectF(box.left() + 4, box.top() + 38, box.width() - 8, box.height() - 40),
                                 label,
                                 settingsUiFont(look.languageCode, 12.5, selected ? QFont::ExtraBold : QFont::DemiBold),
                                 selected ? look.accent : withOpacity(look.text, 0.75),
                                 qlIsRtl(look.languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
            },
            QSize(90, 76), content);
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setAccessibleName(label);
        button->setChecked(state.pageFlow.get() == segment.flow);
        const PageFlow flow = segment.flow;
        connect(button, &QAbstractButton::clicked, button, [button, reader, flow] {
            // The click's own flip is undone first, and the button is not touched after
            // setPageFlow(), because that call can lead to a rebuild that discards this very
            // button. It still exists while the handler runs, since the rebuild only schedules the
            // deletion.
            button->setChecked(reader->state().pageFlow.get() == flow);
            reader->setPageFlow(flow);
        });
        segments->addWidget(button, 1);
    }
    column->addLayout(segments);
    // Each extra row is made only when the rules ask for it. Its switch reports to the controller,
    // and the change of state then rebuilds the card with the switch set from the new value.
    if (rows.fillsWindow) {
        auto* fill = new SettingsSwitchRow(
            QStringLiteral("fit_screen"), ql::settingsFillScreen(code),
            ql::settingsFillScreenHint(code),
            m_look.accent, m_look.text, code, [reader](bool on) { reader->setBookFillsWindow(on); }, content);
        fill->setObjectName(QStringLiteral("fillsWindowSwitch"));
        fill->setRowTaps(true);
        fill->setValue(state.bookFillsWindow.get());
        column->addWidget(fill);
    }
    if (rows.pageCurl) {
        auto* curl = new SettingsSwitchRow(
            QStringLiteral("auto_stories"),
            ql::settingsPaperPageTurn(code),
            ql::settingsPaperPageTurnHint(code),
            m_look.accent, m_look.text, code, [reader](bool on) { reader->setPageCurl(on); }, content);
        curl->setObjectName(QStringLiteral("pageCurlSwitch"));
        curl->setRowTaps(true);
        curl->setValue(state.pageCurl.get());
        column->addWidget(curl);
    }
    outer->addWidget(new SettingsCard(m_look.accent, content, m_body));
    layout()->addWidget(m_body);
}

} // namespace mushafcore
