/*
 * Draws the vertical panel shown while auto-scroll is paused, with a stop button, a speed slider,
 * the minutes-per-juz number and a resume button. User actions go to AutoScrollCtrl, and its
 * state's changed signal comes back through syncFromState, which updates visibility, slider and
 * texts. Looks take a second path: applyStyle uses the inherited AutoScrollTheme if it has a
 * style, otherwise the one given to the constructor. The panel watches its parent to stay
 * vertically centred at x 0, and looks the theme up again when the parent changes.
 */
#include "quran/presentation/widgets/auto_scroll/auto_scroll_speed_slider.h"

#include "mushafcore/reader_texts.h"
#include "core/widgets/desktop_tappable.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_icons.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace mushafcore {

namespace {

const QString kPlayArrowAsset = QStringLiteral("packages/mushafcore/assets/svg/playArrow.svg");

// Writes a colour in style sheet syntax with the alpha as a fraction, so opaque red becomes
// rgba(255,0,0,1).
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The resume picture, 24 high, padded by 8.
class ResumePicture : public QWidget {
public:
    explicit ResumePicture(QColor tint) : m_tint(std::move(tint)), m_svg(ReaderIcons::svg(kPlayArrowAsset, QStringLiteral("play_arrow"))) {}
    void setTint(const QColor& tint)
    {
        m_tint = tint;
        update();
    }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Centres the 24 by 24 picture in whatever size the widget has; at 40 by 40 the box starts
        // at 8,8.
        const QRectF box(QPointF(width() / 2.0 - 12, height() / 2.0 - 12), QSizeF(24, 24));
        ReaderIcons::paintTinted(painter, box, m_svg, m_tint);
    }

private:
    QColor m_tint;
    QByteArray m_svg;
};

} // namespace

_AutoScrollIconButton::_AutoScrollIconButton(const QColor& colour, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    // With this attribute Qt repaints the button when the pointer enters or leaves, which the
    // hover tint in paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

void _AutoScrollIconButton::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void _AutoScrollIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        QColor ink = m_colour;
        ink.setAlphaF(isDown() ? 0.12 : 0.06);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(path, ink);
    }
    // Fetched once and shared by all buttons. An empty result is kept too, so the hand-drawn cross
    // then stays in use.
    static const QByteArray close = ReaderIcons::svg({}, QStringLiteral("close"));
    const QRectF box(QPointF(width() / 2.0 - 12, height() / 2.0 - 12), QSizeF(24, 24));
    if (!close.isEmpty()) {
        ReaderIcons::paintTinted(painter, box, close, m_colour);
        return;
    }
    // Without the icon set, the same cross drawn by hand.
    painter.setPen(QPen(m_colour, 2, Qt::SolidLine, Qt::RoundCap));
    // An inset of 6 on each side leaves a 12 by 12 square, whose two diagonals form the cross.
    const QRectF cross = box.adjusted(6, 6, -6, -6);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

AutoScrollSpeedSlider::AutoScrollSpeedSlider(bool isDark, AutoScrollStyle style, const QString& languageCode,
                                             AutoScrollCtrl* ctrl, QWidget* parent)
    : QWidget(parent)
    , m_ctrl(ctrl ? *ctrl : AutoScrollCtrl::instance())
    , m_isDark(isDark)
    , m_languageCode(languageCode)
    , m_given(std::move(style))
    , m_effective(m_given)
{
    setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);

    m_stop = new _AutoScrollIconButton(m_effective.stopIconColor,
                                       ql::autoScrollStop(languageCode),
                                       this);
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_ctrl.stopAutoScroll(); });
    column->addWidget(m_stop, 0, Qt::AlignHCenter);

    m_slider = new QSlider(Qt::Vertical, this);
    // The range is set before valueChanged is connected. A minimum above 0 moves the slider off
    // its initial 0, and that change must not reach the controller as if the user had made it.
    m_slider->setRange(AutoScrollState::kMinMinutesPerJuz, AutoScrollState::kMaxMinutesPerJuz);
    // A horizontal slider turned clockwise: its low end is at the top.
    m_slider->setInvertedAppearance(true);
    m_slider->setFixedHeight(kSliderHeight);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_slider->setAccessibleName(spokenValue(m_languageCode, value));
        m_ctrl.updateMinutesPerJuz(minutesFor(value));
    });
    column->addWidget(m_slider, 0, Qt::AlignHCenter);

    m_value = new QLabel(this);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFixedWidth(36);
    column->addWidget(m_value, 0, Qt::AlignHCenter);

    auto* picture = new ResumePicture(m_effective.resumeIconColor);
    DesktopTappable::Options options;
    options.tooltip = ql::autoScrollResume(languageCode);
    m_resume = new DesktopTappable(picture, [this] { m_ctrl.togglePause(); }, options, this);
    m_resume->setFixedSize(40, 40);
    column->addWidget(m_resume, 0, Qt::AlignHCenter);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    // An opacity of 0.15 becomes an alpha of 38 out of 255.
    shadow->setColor(QColor(0, 0, 0, int(std::lround(0.15 * 255))));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(10);
    setGraphicsEffect(shadow);

    connect(&m_ctrl.state(), &AutoScrollState::changed, this, &AutoScrollSpeedSlider::syncFromState);
    if (parent)
        parent->installEventFilter(this);
    m_theme = AutoScrollTheme::of(this);
    if (m_theme)
        connect(m_theme, &AutoScrollTheme::styleChanged, this, &AutoScrollSpeedSlider::applyStyle);
    // Both calls use the child widgets, so they come after all of them are built. They give the
    // panel its current look and state without waiting for a signal.
    applyStyle();
    syncFromState();
}

// The slider runs against the minutes, so a higher value means fewer minutes per juz and faster
// scrolling: 12 gives 80 and 80 gives 12. The range maps onto itself only while its two limits add
// up to 92.
int AutoScrollSpeedSlider::minutesFor(double sliderValue) { return int(std::lround(92.0 - sliderValue)); }

QString AutoScrollSpeedSlider::spokenValue(const QString& languageCode, double sliderValue)
{
    return qlFill(ql::autoScrollMinutesPerJuzValue(languageCode), {{u"minutes", QString::number(minutesFor(sliderValue))}});
}

void AutoScrollSpeedSlider::syncFromState()
{
    const AutoScrollState& state = m_ctrl.state();
    setVisible(state.isRunning() && state.isPaused());
    const int value = sliderValueFor(state.minutesPerJuz());
    if (m_slider->value() != value) {
        // Blocks valueChanged during this move, which would otherwise send the value straight back
        // to the controller. The connected handler is skipped as well, so the accessible name is
        // set separately below.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(value);
    }
    m_slider->setAccessibleName(spokenValue(m_languageCode, m_slider->value()));
    m_value->setText(convertNumbersAccordingToLang(QString::number(state.minutesPerJuz()), m_languageCode));
    placeInParent();
}

void AutoScrollSpeedSlider::applyStyle()
{
    // Chosen afresh on each call, so a theme whose style is null falls back to the given one.
    m_effective = m_theme && m_theme->style() ? *m_theme->style() : m_given;
    m_stop->setColour(m_effective.stopIconColor);
    // ResumePicture has no Q_OBJECT macro, so findChild cannot search for it by type. If the first
    // widget found is something else, the cast gives null and the tint is left alone.
    if (auto* picture = dynamic_cast<ResumePicture*>(m_resume->findChild<QWidget*>()))
        picture->setTint(m_effective.resumeIconColor);
    m_value->setFont(m_effective.valueFont);
    QPalette palette = m_value->palette();
    palette.setColor(QPalette::WindowText, m_effective.valueColor);
    m_value->setPalette(palette);
    // The negative side margins let the handle stand out from the groove: 4 plus 6 on each side
    // gives its width of 16.
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { width: 4px; border-radius: 2px; background: %1; }"
        "QSlider::add-page:vertical { width: 4px; border-radius: 2px; background: %1; }"
        "QSlider::sub-page:vertical { width: 4px; border-radius: 2px; background: %2; }"
        "QSlider::handle:vertical { background: %3; width: 16px; height: 16px; margin: 0 -6px; border-radius: 8px; }")
                                .arg(rgba(m_effective.inactiveTrackColor), rgba(m_effective.activeTrackColor),
                                     rgba(m_effective.thumbColor)));
    update();
}

void AutoScrollSpeedSlider::changeEvent(QEvent* event)
{
    // The inherited theme depends on the parent chain, so it is looked up again here. Without the
    // disconnect, returning to the same theme would run applyStyle twice for each change.
    if (event->type() == QEvent::ParentChange) {
        if (m_theme)
            disconnect(m_theme, nullptr, this, nullptr);
        m_theme = AutoScrollTheme::of(this);
        if (m_theme)
            connect(m_theme, &AutoScrollTheme::styleChanged, this, &AutoScrollSpeedSlider::applyStyle);
        if (parentWidget())
            parentWidget()->installEventFilter(this);
        applyStyle();
        placeInParent();
    }
    QWidget::changeEvent(event);
}

bool AutoScrollSpeedSlider::eventFilter(QObject* watched, QEvent* event)
{
    // An earlier parent can still have this filter installed; comparing with the current parent
    // ignores its resizes. The event is passed on, not consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeInParent();
    return QWidget::eventFilter(watched, event);
}

void AutoScrollSpeedSlider::placeInParent()
{
    // The size must be settled first because the centring uses the new height: a panel 300 high in
    // a parent 600 high lands at y 150.
    adjustSize();
    if (QWidget* host = parentWidget())
        move(0, (host->height() - height()) / 2);
}

void AutoScrollSpeedSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_effective.borderRadius, m_effective.borderRadius);
    painter.fillPath(path, m_effective.panelBackground);
}

} // namespace mushafcore
