/*
 * Paints a round reciter picture inside a thin ring, or a person icon on a tinted disc while there
 * is no picture. The constructor fixes the size and starts the load: a source with a loader is
 * awaited in a coroutine, any other is read from the packaged assets at once. Both routes end in
 * m_picture, and painting only asks whether that image is null, so a failed load needs no state of
 * its own.
 */
#include "mushafcore/ui/reciter_avatar.h"

#include "mushafcore/reciter_artwork.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/packaged_assets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace mushafcore {

namespace {

constexpr qreal kRingWidth = 1.5;
constexpr qreal kRingAlpha = 0.45;
constexpr qreal kFallbackFillAlpha = 0.14;
constexpr qreal kIconShare = 0.55;

QColor avatarTint(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The loader is taken by value, so the coroutine frame keeps it alive across the co_await after
// the caller's source is gone. The QPointer turns null if the widget dies meanwhile, and settle is
// then skipped.
QCoro::Task<> loadPublished(QPointer<ReciterAvatar> view, std::function<QCoro::Task<QImage>()> load,
                            std::function<void(QImage)> settle)
{
    QImage image;
    try {
        image = co_await load();
    } catch (...) {
        image = QImage();
    }
    if (view)
        settle(std::move(image));
}

} // namespace

ReciterAvatar::ReciterAvatar(QString name, QColor colour, qreal diameter, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_colour(std::move(colour)), m_diameter(diameter)
{
    const int side = int(std::ceil(diameter));
    setFixedSize(side, side);
    loadPicture();
}

QSize ReciterAvatar::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void ReciterAvatar::loadPicture()
{
    const std::optional<ReciterImage> source = ReciterArtwork::imageFor(m_name);
    if (!source)
        return;
    if (source->load) {
        QPointer<ReciterAvatar> self(this);
        // The task starts at once, so a loader that never suspends settles inside the constructor,
        // before anything can connect to pictureSettled.
        loadPublished(self, source->load, [self](QImage image) {
            self->m_picture = std::move(image);
            self->update();
            emit self->pictureSettled();
        });
        return;
    }
    try {
        m_picture = QImage::fromData(PackagedAssets::read(QStringLiteral("packages/mushafcore/") + source->assetPath));
    } catch (const AssetMissing&) {
        m_picture = QImage();
    }
}

void ReciterAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pen is centred on its path, hence the inset: at diameter 72 the ellipse runs from 0.75 to
    // 71.25 and the stroke's outer edge meets 0 and 72.
    const QRectF circle(kRingWidth / 2, kRingWidth / 2, m_diameter - kRingWidth, m_diameter - kRingWidth);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, m_diameter, m_diameter));
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipPath(clip);
        // Cover: the shorter side fills the circle, the longer one is cut evenly.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(QSizeF(m_diameter, m_diameter), Qt::KeepAspectRatioByExpanding);
        const QRectF target((m_diameter - scaled.width()) / 2, (m_diameter - scaled.height()) / 2, scaled.width(),
                            scaled.height());
        painter.drawImage(target, m_picture);
        painter.restore();
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(avatarTint(m_colour, kFallbackFillAlpha));
        painter.drawEllipse(QRectF(0, 0, m_diameter, m_diameter));
        const qreal icon = m_diameter * kIconShare;
        const QRectF box((m_diameter - icon) / 2, (m_diameter - icon) / 2, icon, icon);
        ReaderIcons::paintTinted(painter, box, ReaderIcons::svg(QString(), QStringLiteral("person")), m_colour);
    }
    // The fallback branch leaves its fill brush set; without this reset the ring would tint the
    // disc a second time.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(avatarTint(m_colour, kRingAlpha), kRingWidth));
    painter.drawEllipse(circle);
}

} // namespace mushafcore
