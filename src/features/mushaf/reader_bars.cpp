/*
 * Draws and lays out the reader's bars: the header, the footer with its page navigator, the
 * view-mode switch, the sliding wrapper around a bar and the toast. Buttons are built from
 * ReaderBarAction values and report taps through the action's callback, which may rebuild the bar
 * they sit in. The navigator calls its callback when the user picks a page, and the reader's page
 * comes back through setReaderPage, which moves the slider without calling out again. Sliding and
 * fading follow one progress value, 0 for shown and 1 for hidden, and jump straight to the end
 * when animations are disabled.
 */
#include "features/mushaf/reader_bars.h"

#include "base_ui/clear_layout.h"
#include "mushafcore/display_modes.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_text_style.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// The icon is centred in a square of the button's side, which leaves (40 - 22) / 2 = 9 pixels
// around it.
constexpr int kBarButtonSide = 40;
constexpr int kBarIconSide = 22;

QColor barAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The line is a widget filled from its palette, so it needs no paint code; without
// autoFillBackground the Window colour would not be drawn.
QWidget* barDivider(const ReaderBarColors& colors, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 24);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, barAlpha(colors.text, 0.18));
    line->setPalette(palette);
    return line;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// newly added mode. A value outside the enumeration gets an empty icon name.
QString barModeIcon(mushafcore::QuranDisplayMode mode)
{
    using mushafcore::QuranDisplayMode;
    switch (mode) {
    case QuranDisplayMode::defaultMode: return u"menu_book"_qs;
    case QuranDisplayMode::singleScrollable: return u"view_day"_qs;
    case QuranDisplayMode::dualPage: return u"auto_stories"_qs;
    case QuranDisplayMode::quranWithTafsirSide: return u"chrome_reader_mode"_qs;
    case QuranDisplayMode::ayahWithTafsirInline: return u"article"_qs;
    }
    return {};
}

// These three modes are looks of the same plain page. ReaderViewModes::refresh treats them as one
// slot, so a new page look has to be added here as well.
bool barIsPageMode(mushafcore::QuranDisplayMode mode)
{
    using mushafcore::QuranDisplayMode;
    return mode == QuranDisplayMode::defaultMode || mode == QuranDisplayMode::singleScrollable ||
           mode == QuranDisplayMode::dualPage;
}

} // namespace

// ---------------------------------------------------------------- actions and buttons

QString ReaderBarAction::tip() const
{
    // A tooltip takes precedence over the label, and a hint follows in brackets after two spaces:
    // label "Next" with hint "N" gives "Next  (N)".
    const QString base = tooltip.value_or(label);
    if (!hint)
        return base;
    return base + u"  ("_qs + *hint + u")"_qs;
}

ReaderBarButton::ReaderBarButton(ReaderBarAction action, ReaderBarColors colors, QWidget* parent)
    : QWidget(parent), m_action(std::move(action)), m_colors(colors)
{
    // The parameter has been moved from by now, so the body reads m_action. The picture is fetched
    // once here and tinted on each paint.
    m_svg = mushafcore::ReaderIcons::svg(QString(), m_action.icon);
    setToolTip(m_action.tip());
    setAccessibleName(m_action.accessibleName());
    setCursor(Qt::PointingHandCursor);
    // The screen keeps the keyboard: its keys turn pages.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// The label changes sizeHint(), so the layout has to be told through updateGeometry(); a repaint
// alone would draw the text into the old width.
void ReaderBarButton::setShowLabel(bool show)
{
    if (m_showLabel == show)
        return;
    m_showLabel = show;
    updateGeometry();
    update();
}

QSize ReaderBarButton::sizeHint() const
{
    if (!m_showLabel)
        return {kBarButtonSide, kBarButtonSide};
    // A label 50 pixels wide gives 40 + 50 + 12 = 102. The paint code leaves the text 102 - 40 - 4
    // = 58 of these, so the label fits with some space at its end.
    const int text = fontMetrics().horizontalAdvance(m_action.label);
    return {kBarButtonSide + text + 12, kBarButtonSide};
}

void ReaderBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Selection is tested first, so hovering over a selected button does not change its look.
    if (m_action.selected)
        painter.setBrush(barAlpha(m_colors.foreground, 0.22));
    else if (m_hover)
        painter.setBrush(barAlpha(m_colors.foreground, 0.12));
    else
        painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(area, 10, 10);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon square sits at the reading start. In a right-to-left button 102 wide it begins at
    // 62, and the text takes the space from 4 to 62.
    const double iconLeft = rtl ? width() - kBarButtonSide : 0;
    const QRectF iconBox(iconLeft + (kBarButtonSide - kBarIconSide) / 2.0, (height() - kBarIconSide) / 2.0, kBarIconSide, kBarIconSide);
    // Direction icons point the way the row reads, as the platform's own do.
    const bool mirrored = rtl && (m_action.icon == u"arrow_back" || m_action.icon.startsWith(u"chevron_"));
    // Scaling by -1 flips around the origin, so the icon's centre is moved there first and back
    // afterwards. The painter is restored before the label is drawn, or the text would come out
    // mirrored too.
    if (mirrored) {
        painter.save();
        painter.translate(iconBox.center());
        painter.scale(-1, 1);
        painter.translate(-iconBox.center());
    }
    mushafcore::ReaderIcons::paintTinted(painter, iconBox, m_svg, m_colors.foreground);
    if (mirrored)
        painter.restore();
    if (m_showLabel) {
        painter.setPen(m_colors.text);
        const QRectF textBox = rtl ? QRectF(4, 0, width() - kBarButtonSide - 4, height())
                                   : QRectF(kBarButtonSide, 0, width() - kBarButtonSide - 4, height());
        // AlignAbsolute keeps Qt from swapping left and right in a right-to-left layout; the side
        // is already chosen here.
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_action.label);
    }
}

void ReaderBarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap counts on release, and only inside the button, so dragging off it cancels the tap.
    // Without a callback the event goes on to the base class.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action.onTap) {
        event->accept();
        // The tap may rebuild the bar that holds this button.
        const std::function<void()> tap = m_action.onTap;
        // The button may be gone once this returns, so no member is touched after it and the base
        // class is not called.
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ReaderBarButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QWidget::enterEvent(event);
}

void ReaderBarButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QWidget::leaveEvent(event);
}

void ReaderBarButton::keyPressEvent(QKeyEvent* event)
{
    // With Qt::NoFocus neither a click nor Tab brings keys here, so this serves focus set by code
    // or an event sent directly. Other keys go to the base class, which ignores them and so lets
    // them reach the parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_action.onTap) {
        const std::function<void()> tap = m_action.onTap;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- presence

ReaderBarPresence::ReaderBarPresence(QWidget* child, double hiddenOffset, QWidget* parent)
    : QWidget(parent), m_child(child), m_offset(hiddenOffset)
{
    // The wrapper takes ownership of the bar and moves it inside its own area, so the space around
    // it stays the same while the bar slides.
    child->setParent(this);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation can also report values while setShown is still setting its start and end;
    // those are not frames, so they are dropped unless it is running.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_animation->state() != QAbstractAnimation::Running)
            return;
        m_progress = value.toDouble();
        place();
    });
    // Sets the exact end position from m_shown, so no rounding of the last frame remains. Stopping
    // the animation halfway does not emit this signal, so a reversed slide does not jump.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = m_shown ? 0 : 1;
        place();
    });
    place();
}

QSize ReaderBarPresence::sizeHint() const { return m_child->sizeHint(); }

void ReaderBarPresence::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Hidden bars take no clicks at once, even while they slide away.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // The new run starts from the current progress. A bar that is 0.4 of the way out when it is
    // shown again slides from 0.4 back to 0 instead of jumping.
    m_animation->stop();
    if (mushafcore::ReaderMotion::animationsDisabled()) {
        m_progress = shown ? 0 : 1;
        place();
        return;
    }
    // place() made a fully hidden bar invisible, so it has to be visible again before it can slide
    // in.
    m_child->setVisible(true);
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(shown ? 0.0 : 1.0);
    m_animation->start();
}

void ReaderBarPresence::resizeEvent(QResizeEvent*) { place(); }

void ReaderBarPresence::place()
{
    // The sign of the offset gives the direction: with -1, a height of 56 and a progress of 0.25
    // the bar sits 14 pixels above its place.
    const int shift = static_cast<int>(std::lround(m_offset * m_progress * height()));
    m_child->setGeometry(0, shift, width(), height());
    // The fade is an effect only while the bar moves or is away. A shown bar has none:
    // an effect paints through a picture of its own on every paint, and Qt draws that
    // picture off by the bar's offset in the window when an ancestor is rendered into
    // another picture (a dialog's picture of the window beneath it).
    if (m_progress > 0) {
        // The bar takes ownership of the effect, so one object is kept for the whole slide and
        // just its opacity changes.
        if (!m_opacity) {
            m_opacity = new QGraphicsOpacityEffect(m_child);
            m_child->setGraphicsEffect(m_opacity);
        }
        m_opacity->setOpacity(1.0 - m_progress);
    } else if (m_opacity) {
        // Setting another effect deletes the old one, so the pointer has to be cleared with it;
        // the next slide then creates a new effect.
        m_child->setGraphicsEffect(nullptr);
        m_opacity = nullptr;
    }
    // Fully hidden, the bar leaves the accessibility tree too.
    m_child->setVisible(m_progress < 1.0);
}

// ---------------------------------------------------------------- bar body

ReaderBarBody::ReaderBarBody(ReaderBarColors colors, Edge edge, QWidget* parent)
    : QWidget(parent), m_colors(colors), m_edge(edge)
{
    setMinimumHeight(kMinHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 8, 12, 8);
    m_row->setSpacing(4);
}

void ReaderBarBody::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colors.background);
    // The hairline lies on the edge facing the page: the last pixel row of a top bar, row 55 at a
    // height of 56, and the first row of a bottom bar.
    const int y = m_edge == Edge::top ? height() - 1 : 0;
    painter.fillRect(QRect(0, y, width(), 1), barAlpha(m_colors.text, 0.12));
}

// ---------------------------------------------------------------- view modes

ReaderViewModes::ReaderViewModes(ReaderBarColors colors, QString languageCode, QWidget* parent)
    : QWidget(parent), m_colors(colors), m_languageCode(std::move(languageCode))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(2);
}

std::vector<ReaderBarButton*> ReaderViewModes::buttons() const
{
    // Reads the buttons from the row itself, so there is no second list to keep in step with
    // refresh(). Items without a widget give null, which qobject_cast accepts.
    std::vector<ReaderBarButton*> out;
    for (int i = 0; i < m_row->count(); ++i)
        if (auto* button = qobject_cast<ReaderBarButton*>(m_row->itemAt(i)->widget()))
            out.push_back(button);
    return out;
}

void ReaderViewModes::refresh(QSizeF window, bool forced)
{
    // The row is rebuilt from nothing on each call. Deferred deletion matters when a refresh is
    // reached from the tap of one of these buttons, whose handler is then still running.
    clearLayout(m_row, LayoutWidgets::hideThenDeleteLater);
    const std::vector<mushafcore::QuranDisplayMode> offered =
        mushafcore::QuranDisplayModeExtension::availableModes(window);
    // With one mode or none there is nothing to choose, so the whole switch hides and stays empty.
    setVisible(offered.size() >= 2);
    if (offered.size() < 2)
        return;
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    // The mode in use can differ from the stored choice, as it also depends on the page flow, the
    // forced flag and the window size. The highlight follows the mode in use.
    const mushafcore::QuranDisplayMode effective = mushafcore::QuranDisplayModeExtension::effectiveMode(
        ctrl.state().pageFlow.get(), forced, window, ctrl.state().displayMode.get());
    for (mushafcore::QuranDisplayMode mode : offered) {
        // If defaultMode is offered while dualPage is in use, its slot gets the dualPage icon and
        // label and is shown as selected.
        const bool bothPage = barIsPageMode(mode) && barIsPageMode(effective);
        // The page slot shows the page look in use.
        const mushafcore::QuranDisplayMode shown = bothPage ? effective : mode;
        ReaderBarAction action;
        action.icon = barModeIcon(shown);
        action.label = mushafcore::QuranDisplayModeExtension::labelFor(shown, m_languageCode);
        action.selected = effective == mode || bothPage;
        // The tap sets the offered mode, not the look shown in the slot; in the example above it
        // sets defaultMode. The mode is captured by value because the loop variable ends with each
        // pass.
        action.onTap = [mode] { mushafcore::QuranLibrary::quranCtrl().setDisplayMode(mode); };
        m_row->addWidget(new ReaderBarButton(std::move(action), m_colors, this));
    }
}

// ---------------------------------------------------------------- header

ReaderHeader::ReaderHeader(ReaderBarColors colors, Content content, ReaderViewModes* viewModes, QWidget* parent)
    : ReaderBarBody(colors, Edge::top, parent), m_viewModes(viewModes)
{
    // Kept apart from m_buttons, the list that applyWidth goes through to switch labels on and
    // off.
    m_leading = new ReaderBarButton(std::move(content.leading), colors, this);
    row()->addWidget(m_leading);
    row()->addSpacing(8);

    auto* place = new QWidget(this);
    auto* placeColumn = new QVBoxLayout(place);
    placeColumn->setContentsMargins(0, 0, 0, 0);
    placeColumn->setSpacing(0);
    m_title = new QLabel(place);
    m_subtitle = new QLabel(place);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_subtitle->setFont(scaledFont(m_subtitle->font(), 0.85));
    for (QLabel* label : {m_title, m_subtitle}) {
        label->setMinimumWidth(0);
        // Ignored lets the place column shrink below the width of its text. Otherwise a long title
        // would widen the header or squeeze the buttons.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        placeColumn->addWidget(label);
    }
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, colors.text);
    m_title->setPalette(titlePalette);
    titlePalette.setColor(QPalette::WindowText, barAlpha(colors.text, 0.65));
    m_subtitle->setPalette(titlePalette);
    row()->addWidget(place, 1);
    setPlace(content.title, content.subtitle);

    for (ReaderBarAction& action : content.actions) {
        auto* button = new ReaderBarButton(std::move(action), colors, this);
        row()->addWidget(button);
        m_buttons.push_back(button);
    }
    // The switch is optional and made by the caller; the header takes ownership of it. Its buttons
    // are not in m_buttons, so applyWidth leaves their labels alone.
    if (m_viewModes) {
        row()->addWidget(barDivider(colors, this));
        m_viewModes->setParent(this);
        row()->addWidget(m_viewModes);
        row()->addWidget(barDivider(colors, this));
    }
    if (content.trailing) {
        auto* button = new ReaderBarButton(std::move(*content.trailing), colors, this);
        row()->addWidget(button);
        m_buttons.push_back(button);
    }
    // The header has not been laid out yet, so this is a first setting that resizeEvent corrects.
    applyWidth(width());
}

void ReaderHeader::setPlace(const QString& title, const QString& subtitle)
{
    // The labels hold shortened text, so the full strings are kept as properties. Eliding again
    // from the label's own text could not bring back letters after the header grows.
    m_title->setProperty("fullText", title);
    m_subtitle->setProperty("fullText", subtitle);
    // Before the first layout the width may be 0; 10000 then stands for no limit, so the text is
    // not cut down to nothing. Both labels share one column, so the title's width serves for the
    // subtitle too.
    const int room = std::max(0, m_title->width());
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, room > 0 ? room : 10000));
    m_subtitle->setText(m_subtitle->fontMetrics().elidedText(subtitle, Qt::ElideRight, room > 0 ? room : 10000));
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString ReaderHeader::title() const { return m_title->property("fullText").toString(); }
QString ReaderHeader::subtitle() const { return m_subtitle->property("fullText").toString(); }

void ReaderHeader::resizeEvent(QResizeEvent* event)
{
    ReaderBarBody::resizeEvent(event);
    applyWidth(width());
}

void ReaderHeader::applyWidth(int width)
{
    m_wide = width >= kWideFrom;
    // The back button never shows its label.
    for (ReaderBarButton* button : m_buttons)
        button->setShowLabel(m_wide);
    // Switching the labels just requests a new layout, so the title's width is not final yet. The
    // queued call elides again once control is back in the event loop, and it is dropped if the
    // header is destroyed first.
    QMetaObject::invokeMethod(
        this, [self = QPointer<ReaderHeader>(this)] { if (self) self->setPlace(self->title(), self->subtitle()); },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- navigator

ReaderPageNavigator::ReaderPageNavigator(ReaderBarColors colors, PageLabel pageLabel, QString semanticLabel,
                                         ReaderBarAction previous, ReaderBarAction next,
                                         std::function<void(int)> onGoTo, QWidget* parent)
    : QWidget(parent), m_pageLabel(std::move(pageLabel)), m_onGoTo(std::move(onGoTo))
{
    // Page 1 at the right end whatever the language, as in a printed mushaf.
    setLayoutDirection(Qt::RightToLeft);
    setFixedWidth(kWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_previous = new ReaderBarButton(std::move(previous), colors, this);
    m_next = new ReaderBarButton(std::move(next), colors, this);
    auto* middle = new QWidget(this);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_slider = new QSlider(Qt::Horizontal, middle);
    // Slider positions are pages times kScale, so page 50 sits at 50 * kScale and a drag moves in
    // steps finer than a page.
    m_slider->setRange(kScale, kPages * kScale);
    m_slider->setSingleStep(kScale);
    m_slider->setPageStep(10 * kScale);
    // Without tracking the value changes at the end of a drag and not during it, so the reader
    // goes to one page instead of to each page passed. The label follows the drag through
    // sliderMoved.
    m_slider->setTracking(false);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setAccessibleName(semanticLabel);
    // HexArgb keeps the alpha in the colour names; the default format would drop it, and the pale
    // part of the groove would look like the filled part.
    m_slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1;}"
                                           "QSlider::sub-page:horizontal{border-radius:2px;background:%1;}"
                                           "QSlider::add-page:horizontal{border-radius:2px;background:%2;}"
                                           "QSlider::handle:horizontal{width:14px;height:14px;margin:-5px 0;"
                                           "border-radius:7px;background:%1;}")
                                .arg(colors.foreground.name(QColor::HexArgb),
                                     barAlpha(colors.foreground, 0.25).name(QColor::HexArgb)));
    m_label = new QLabel(middle);
    m_label->setAlignment(Qt::AlignCenter);
    // The label reads in the interface's direction, not the row's.
    m_label->setLayoutDirection(QGuiApplication::layoutDirection());
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, colors.text);
    m_label->setPalette(labelPalette);
    column->addWidget(m_slider);
    column->addWidget(m_label);
    row->addWidget(m_previous);
    row->addWidget(middle, 1);
    row->addWidget(m_next);

    connect(m_slider, &QSlider::sliderMoved, this, [this](int position) {
        m_drag = static_cast<double>(position) / kScale;
        updateLabel();
    });
    // Reached when the user settles on a position, and also when setReaderPage moves the slider.
    // The m_syncing check stops the second case, which would otherwise send the reader's own page
    // back to it as a request.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_syncing)
            return;
        // The drag ends here, so the label shows the last page the reader reported until
        // setReaderPage brings the new one.
        m_drag.reset();
        const int page = std::clamp(static_cast<int>(std::lround(static_cast<double>(value) / kScale)), 1, kPages);
        updateLabel();
        if (m_onGoTo)
            m_onGoTo(page);
    });
    // Qt emits this before it takes over the dragged position. If the two still differ,
    // valueChanged follows and ends the drag there.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // A release where the drag began changes no value: the label returns to the reader's page.
        if (m_slider->sliderPosition() == m_slider->value()) {
            m_drag.reset();
            updateLabel();
        }
    });
    setReaderPage(1, false);
}

void ReaderPageNavigator::setReaderPage(int current, bool spread)
{
    current = std::clamp(current, 1, kPages);
    // A spread starts on an odd page: page 8 gives 7 and 8, and so does page 7. Outside a spread
    // the second page is empty.
    m_first = spread && current % 2 == 0 ? current - 1 : current;
    m_second = spread && m_first < kPages ? std::optional<int>(m_first + 1) : std::nullopt;
    // During a drag the slider stays under the user's pointer and the label keeps the dragged
    // page; the reader's new page is still remembered for afterwards.
    if (!m_drag) {
        m_syncing = true;
        m_slider->setValue(m_first * kScale);
        m_syncing = false;
    }
    updateLabel();
}

QString ReaderPageNavigator::labelText() const
{
    // A drag names a single page even in a spread, rounded to the nearest one: 49.6 reads as page
    // 50.
    if (m_drag)
        return m_pageLabel(std::clamp(static_cast<int>(std::lround(*m_drag)), 1, kPages), std::nullopt);
    return m_pageLabel(m_first, m_second);
}

void ReaderPageNavigator::updateLabel() { m_label->setText(labelText()); }

// ---------------------------------------------------------------- footer

ReaderFooter::ReaderFooter(ReaderBarColors colors, QWidget* audio, ReaderPageNavigator* navigator,
                           std::vector<ReaderBarAction> trailingActions, std::optional<ReaderBarAction> thematicAction,
                           QWidget* parent)
    : ReaderBarBody(colors, Edge::bottom, parent), m_navigator(navigator)
{
    // The two side areas get equal stretch around the fixed-width navigator, which keeps it in the
    // middle while both sides fit. This one is created even without audio, to balance the other.
    auto* start = new QWidget(this);
    auto* startRow = new QHBoxLayout(start);
    startRow->setContentsMargins(0, 0, 0, 0);
    if (audio) {
        audio->setParent(start);
        audio->setMaximumWidth(kAudioMaxWidth);
        startRow->addWidget(audio);
    }
    startRow->addStretch(1);

    auto* end = new QWidget(this);
    auto* endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(4);
    endRow->addStretch(1);
    if (thematicAction) {
        // The button and its divider are created together, so checking one for null in
        // setThematicShown covers both.
        m_thematic = new ReaderBarButton(std::move(*thematicAction), colors, end);
        m_thematicDivider = barDivider(colors, end);
        endRow->addWidget(m_thematic);
        endRow->addWidget(m_thematicDivider);
    }
    for (ReaderBarAction& action : trailingActions) {
        auto* button = new ReaderBarButton(std::move(action), colors, end);
        endRow->addWidget(button);
        m_trailing.push_back(button);
    }
    row()->addWidget(start, 1);
    // Unlike the audio widget, the navigator must not be null; it is reparented here without a
    // check.
    navigator->setParent(this);
    row()->addWidget(navigator);
    row()->addWidget(end, 1);
    // The thematic button starts hidden and appears when setThematicShown is called.
    setThematicShown(false);
}

void ReaderFooter::setThematicShown(bool shown)
{
    if (m_thematic) {
        m_thematic->setVisible(shown);
        m_thematicDivider->setVisible(shown);
    }
}

// ---------------------------------------------------------------- wird toast

WirdToast::WirdToast(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Values reported while the fade is not running are ignored, so they cannot overwrite the
        // opacity that setText has just set.
        if (m_fade->state() != QAbstractAnimation::Running)
            return;
        m_opacity = value.toDouble();
        update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        m_opacity = 1;
        update();
    });
    setVisible(false);
}

void WirdToast::setText(std::optional<QString> text)
{
    // A new text counts as a new toast, even when it reads the same.
    m_text = std::move(text);
    // No value hides the toast, while an empty string still counts as a text and shows the pill
    // with its icon.
    setVisible(m_text.has_value());
    // Stopping first makes a text that arrives during a fade start again from 0. With animations
    // disabled, or without a text, the opacity goes straight to 1.
    m_fade->stop();
    if (m_text && !mushafcore::ReaderMotion::animationsDisabled()) {
        m_opacity = 0;
        m_fade->start();
    } else {
        m_opacity = 1;
    }
    updateGeometry();
    update();
}

QSize WirdToast::sizeHint() const
{
    if (!m_text)
        return {0, 0};
    QFont font = this->font();
    font.setBold(true);
    // Measured in bold because the text is painted in bold; the normal weight would give too
    // little room. A text 100 wide needs 100 + 24 + 22 + 8 = 154, for two margins of 12, the icon
    // and the gap.
    const int text = QFontMetrics(font).horizontalAdvance(*m_text);
    return {std::min(kMaxWidth, text + 24 + 22 + 8), 44};
}

void WirdToast::paintEvent(QPaintEvent*)
{
    if (!m_text)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QSize hint = sizeHint();
    // The pill keeps its hinted width and is centred in whatever the layout gives: 154 in a widget
    // 400 wide starts at 123.
    const QRectF pill(QPointF((width() - hint.width()) / 2.0, 0), QSizeF(hint.width(), std::min(height(), hint.height())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ZorvaEduTheme::goldOn(palette()));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // The ink does not follow the theme, as it is drawn on the gold pill and not on the window.
    const QColor ink(0x23, 0x1E, 0x1A);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF icon(rtl ? pill.right() - 12 - 22 : pill.left() + 12, pill.center().y() - 11, 22, 22);
    mushafcore::ReaderIcons::paintTinted(painter, icon, mushafcore::ReaderIcons::svg(QString(), u"check_circle"_qs), ink);
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    // Both forms leave the pill's width minus 54, so a pill of 154 has exactly the 100 its text
    // was measured at. The text is shortened once kMaxWidth has capped the pill.
    const QRectF textBox = rtl ? QRectF(pill.left() + 12, pill.top(), pill.width() - 12 - 22 - 8 - 12, pill.height())
                               : QRectF(icon.right() + 8, pill.top(), pill.right() - 12 - icon.right() - 8, pill.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     QFontMetrics(font).elidedText(*m_text, Qt::ElideRight, static_cast<int>(textBox.width())));
}

} // namespace zorva
