/*
 * Builds a corner button as an ink well with a row layout and a shadow. The constructor settles
 * the shape once, by whether there is a label, and avatar() fills an empty circle with the picture
 * widget. Colours and text style come from restyle(), which runs at construction and again when
 * the palette, font or language changes.
 */
#include "app/home/home_corner_buttons.h"

#include "features/profile/profile_avatar.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace zorva {

namespace {

// Elevation 1: a soft shadow just under the button.
void elevate(QWidget* widget)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(3);
    shadow->setColor(QColor(0, 0, 0, 77));
    widget->setGraphicsEffect(shadow);
}

} // namespace

HomeCornerButton::HomeCornerButton(Props props, QWidget* parent) : ZorvaInkWell(0, parent)
{
    const bool pill = !props.label.isEmpty();
    if (!props.icon.isEmpty()) {
        m_icon = new ZorvaIconView(props.icon, kIconSize, this);
        m_icon->setIconStyle(props.iconStyle);
        // Without this the child under the pointer would get the press first, not the button.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (pill) {
        m_label = new ZorvaText(props.label, {}, this);
        m_label->setMaxLines(1);
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Start and end follow the direction: the row mirrors its margins in right to left.
        row->setContentsMargins(kPillStart, kPillPaddingV, kPillEnd, kPillPaddingV);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        row->addSpacing(kPillGap);
        row->addWidget(m_label, 0, Qt::AlignVCenter);
    } else {
        row->setContentsMargins(kCirclePadding, kCirclePadding, kCirclePadding, kCirclePadding);
        if (m_icon)
            row->addWidget(m_icon, 0, Qt::AlignCenter);
    }
    if (!props.tooltip.isEmpty())
        setToolTip(props.tooltip);
    setAccessibleName(props.accessibleLabel.isEmpty() ? props.label : props.accessibleLabel);
    // Connected only when set, since calling an empty std::function throws.
    if (props.onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(props.onTap)] { onTap(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    elevate(this);
    restyle();
}

HomeCornerButton* HomeCornerButton::avatar(std::function<void()> onTap, QWidget* parent)
{
    // With no icon and no label the constructor takes the circle branch and leaves the row empty,
    // so the avatar becomes its only item.
    auto* button = new HomeCornerButton(Props{.icon = {}, .onTap = std::move(onTap)}, parent);
    auto* avatar = new ProfileAvatar(kAvatarRadius, kAvatarPicture, button);
    avatar->setOnSurface(false);
    button->m_avatar = avatar;
    button->layout()->addWidget(button->m_avatar);
    return button;
}

// Does nothing unless avatar() made the button. Only avatar() sets m_avatar, which is what makes
// the static cast valid.
void HomeCornerButton::setAvatar(const QImage& picture)
{
    if (m_avatar)
        static_cast<ProfileAvatar*>(m_avatar)->setPicture(picture);
}

QSize HomeCornerButton::sizeHint() const
{
    return layout()->sizeHint();
}

void HomeCornerButton::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (m_label) {
        m_label->setTextStyle(scheme.text(ZorvaTextRole::LabelLarge));
        if (m_icon)
            m_icon->setColor(scheme.primary);
    } else if (m_icon) {
        m_icon->setColor(scheme.ink);
    }
    // A new text style can change the row's size, so the parent layout must ask for sizeHint()
    // again.
    updateGeometry();
}

void HomeCornerButton::changeEvent(QEvent* event)
{
    ZorvaInkWell::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LanguageChange)
        restyle();
}

void HomeCornerButton::resizeEvent(QResizeEvent* event)
{
    ZorvaInkWell::resizeEvent(event);
    // Half the height matches the corners paintEvent() draws: a button 44 high gets a radius of
    // 22.
    setRadius(height() / 2.0);
}

void HomeCornerButton::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, as a widget takes one
        // active painter at a time. The surface must come first, or it would cover the ink.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ZorvaScheme::of(*this).surface);
        const double r = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
    ZorvaInkWell::paintEvent(event);
}

} // namespace zorva
