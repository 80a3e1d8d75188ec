/*
 * Draws a filled circle and, centred in it, either the tinted picture clipped round or a fallback
 * icon. The setters only store state and request a repaint, so all drawing choices are made in
 * paintEvent().
 */
#include "features/profile/profile_avatar.h"

#include "widgets/tinted_picture.h"
#include "profiles/profile_model.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_style.h"

#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {
constexpr double kSurfaceStep = 0.07;
} // namespace

ProfileAvatar::ProfileAvatar(int radius, int pictureSide, QWidget* parent)
    : QWidget(parent), m_pictureSide(pictureSide)
{
    setFixedSize(2 * radius, 2 * radius);
    // Clicks go through to the widget underneath, so an avatar inside a button or row does not
    // swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProfileAvatar::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void ProfileAvatar::setOnSurface(bool onSurface)
{
    m_onSurface = onSurface;
    update();
}

void ProfileAvatar::showProfile(const ProfileModel& profile)
{
    setPicture(AppPictures::picture(profile.avatarAsset()));
}

void ProfileAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_onSurface ? ZorvaEduTheme::mix(scheme.surface, scheme.ink, kSurfaceStep) : scheme.surface);
    painter.drawEllipse(QRectF(rect()));
    // A double keeps half pixels when centring: in a 48 wide circle a side of 33 starts at 7.5.
    const double side = m_pictureSide;
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    if (m_picture.isNull()) {
        ZorvaIcons::paint(painter, target, QStringLiteral("person"), scheme.ink);
        return;
    }
    QPainterPath round;
    round.addEllipse(target);
    painter.setClipPath(round);
    // Tinted at device resolution to stay sharp: a side of 40 at ratio 1.5 asks for 60 x 60
    // pixels, drawn into 40 logical ones.
    painter.drawImage(target, tintedPicture(m_picture, scheme.ink, (target.size() * devicePixelRatioF()).toSize()));
}

} // namespace zorva
