#include "quran/presentation/widgets/display_modes/mushaf_desk.h"

#include "core/utils/mushaf_book_geometry.h"
#include "core/utils/reader_curves.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/display_modes.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_state.h"
#include "mushafcore/reader_motion.h"
#include "quran/presentation/widgets/display_modes/soft_blur.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QRadialGradient>
#include <QLinearGradient>
#include <QScreen>
#include <QVariantAnimation>

#include <cmath>

namespace mushafcore {
namespace {

double easeInOutCurve(qreal t) { return CubicCurve::easeInOut().transform(t); }

double maskSigma(double blur) { return blur > 0 ? 0.57735 * blur + 0.5 : 0; }

} // namespace

DeskLightingScope::DeskLightingScope(bool isDark, QWidget* parent)
    : QWidget(parent), m_isDark(isDark), m_lighting(isDark ? DeskLighting::lamp() : DeskLighting::day()),
      m_from(m_lighting)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DeskLightingScope::setDark(bool isDark)
{
    if (isDark == m_isDark)
        return;
    m_isDark = isDark;
    const DeskLighting& target = isDark ? DeskLighting::lamp() : DeskLighting::day();
    if (m_animation)
        m_animation->stop();
    if (ReaderMotion::animationsDisabled()) {
        m_lighting = target;
        emit lightingChanged();
        return;
    }
    m_from = m_lighting;
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(1400);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = easeInOutCurve(v.toDouble());
            m_lighting = DeskLighting::lerp(m_from, m_isDark ? DeskLighting::lamp() : DeskLighting::day(), t);
            emit lightingChanged();
        });
    }
    m_animation->start();
}

void DeskLightingScope::showChangeAt(double t)
{
    if (m_animation)
        m_animation->stop();
    m_lighting = DeskLighting::lerp(m_from, m_isDark ? DeskLighting::lamp() : DeskLighting::day(), easeInOutCurve(t));
    emit lightingChanged();
}

DeskLightingScope* DeskLightingScope::nearest(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<DeskLightingScope*>(w))
            return scope;
    }
    return nullptr;
}

DeskLighting DeskLightingScope::of(const QWidget* widget)
{
    const DeskLightingScope* scope = nearest(widget);
    return scope ? scope->lighting() : DeskLighting::day();
}

QMetaObject::Connection DeskLightingScope::subscribe(QWidget* widget, std::function<void()> onChange)
{
    DeskLightingScope* scope = nearest(widget);
    if (!scope)
        return {};
    return connect(scope, &DeskLightingScope::lightingChanged, widget, std::move(onChange));
}

void paintDeskLight(QPainter& painter, const DeskLighting& l, QSizeF size, double dpr, QMarginsF chrome)
{
    const double W = size.width(), H = size.height();
    if (W <= 0 || H <= 0)
        return;
    const double longest = std::max(W, H), shortest = std::min(W, H);
    const auto place = [&](QPointF a) { return QPointF((a.x() + 1) / 2 * W, (a.y() + 1) / 2 * H); };
    const auto radial = [&](QPointF centre, double radius, const QColor& from, const QColor& to) {
        QRadialGradient g(centre, radius);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter.fillRect(QRectF(0, 0, W, H), g);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (l.windowLevel > 0) {
        radial(place(l.windowCenter + QPointF(2 * l.drift, 0)), l.windowReach * longest,
               deskColorAt(l.windowColor, l.windowLevel), deskColorAt(l.windowColor, 0));
    }
    if (l.beamLevel > 0) {
        const double d = l.beamBlur * shortest;
        paintBlurred(painter, QRectF(QPointF(0, 0), size), dpr, maskSigma(d), [&](QPainter& p) {
            for (const DeskBeam& beam : l.beams) {
                p.save();
                p.translate((1 - beam.fromRight) * W + l.drift * W, 0);
                p.rotate(l.beamAngle);
                const QRectF band(-beam.width * W / 2, -3 * d, beam.width * W, H + W);
                QLinearGradient g(band.topLeft(), band.bottomLeft());
                g.setColorAt(0, deskColorAt(l.beamColor, l.beamLevel));
                g.setColorAt(1, deskColorAt(l.beamColor, 0));
                p.fillRect(band, g);
                p.restore();
            }
        });
    }
    if (l.cornerLevel > 0) {
        radial(place(l.cornerCenter), l.cornerReach * shortest, deskColorAt(l.cornerColor, l.cornerLevel),
               deskColorAt(l.cornerColor, 0));
    }
    if (l.dimLevel > 0 || l.lampLevel > 0) {
        if (const auto pool = DeskLampPool::of(l, size, dpr, chrome)) {
            painter.save();
            painter.translate(pool->center);
            painter.scale(1, pool->yScale);
            // The whole canvas in these coordinates.
            const QRectF all = QTransform().translate(pool->center.x(), pool->center.y()).scale(1, pool->yScale)
                                   .inverted().mapRect(QRectF(0, 0, W, H)).adjusted(-2, -2, 2, 2);
            QRadialGradient dark(QPointF(0, 0), pool->radius);
            for (int i = 0; i < 5; ++i)
                dark.setColorAt(pool->stops[i], deskColorAt(l.darkColor, pool->darkness[i]));
            painter.fillRect(all, dark);
            if (l.lampLevel > 0) {
                QRadialGradient warm(QPointF(0, 0), pool->radius);
                warm.setColorAt(0, deskColorAt(l.lampColor, l.lampLevel));
                warm.setColorAt(1, deskColorAt(l.lampColor, 0));
                painter.setCompositionMode(QPainter::CompositionMode_SoftLight);
                painter.fillRect(all, warm);
            }
            painter.restore();
        }
    }
    painter.restore();
}

bool bookOnDesk(const QuranCtrl& ctrl, bool autoScrollRunning, bool forced, QSizeF window)
{
    if (autoScrollRunning)
        return false;
    const QuranState& state = ctrl.state();
    if (state.bookFillsWindow.get())
        return false;
    return QuranDisplayModeExtension::effectiveMode(state.pageFlow.get(), forced, window, state.displayMode.get())
        == QuranDisplayMode::dualPage;
}

void watchBookOnDesk(QuranCtrl& ctrl, QObject* receiver, const std::function<void()>& onChange)
{
    QuranState& state = ctrl.state();
    for (ReaderValueBase* value : std::initializer_list<ReaderValueBase*>{&state.bookFillsWindow, &state.displayMode,
                                                                          &state.pageFlow})
        QObject::connect(value, &ReaderValueBase::changed, receiver, onChange);
}

MushafDesk::MushafDesk(bool isDark, QWidget* parent) : QWidget(parent), m_isDark(isDark)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MushafDesk::setDark(bool isDark)
{
    if (isDark == m_isDark)
        return;
    m_isDark = isDark;
    m_cacheValid = false;
    update();
}

void MushafDesk::setChrome(QMarginsF chrome)
{
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    m_cacheValid = false;
    update();
}

void MushafDesk::showEvent(QShowEvent*)
{
    disconnect(m_lightingConnection);
    m_lightingConnection = DeskLightingScope::subscribe(this, [this] {
        m_cacheValid = false;
        update();
    });
    loadWood();
}

void MushafDesk::resizeEvent(QResizeEvent*)
{
    m_cacheValid = false;
}

void MushafDesk::loadWood()
{
    // Decoded once at the display's height in device pixels; resizing keeps it.
    const QScreen* s = screen();
    int target = 0;
    if (s && s->size().width() > 0 && s->size().height() > 0)
        target = int(std::ceil(s->size().height() * s->devicePixelRatio()));
    else
        target = int(std::ceil(height() * devicePixelRatioF()));
    if (target <= 0 || target == m_woodHeight)
        return;
    try {
        const QByteArray bytes = PackagedAssets::read(woodAsset());
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize natural = reader.size();
        if (natural.height() > 0)
            reader.setScaledSize(QSize(std::max(1, int(std::round(double(natural.width()) * target / natural.height()))), target));
        QImage image = reader.read();
        if (!image.isNull()) {
            m_wood = std::move(image);
            m_woodHeight = target;
            m_cacheValid = false;
        }
    } catch (const AssetMissing&) {
        // No picture: the plain backdrop shows.
    }
}

void MushafDesk::paintEvent(QPaintEvent*)
{
    const double dpr = devicePixelRatioF();
    const DeskLighting lighting = DeskLightingScope::of(this);
    if (!m_cacheValid || !(lighting == m_cachedLighting) || m_cache.devicePixelRatio() != dpr
        || m_cache.size() != (QSizeF(size()) * dpr).toSize()) {
        m_cache = QPixmap((QSizeF(size()) * dpr).toSize());
        m_cache.setDevicePixelRatio(dpr);
        QPainter p(&m_cache);
        p.fillRect(rect(), MushafBook::desk(AppColors::getBackgroundColor(m_isDark), m_isDark));
        if (!m_wood.isNull()) {
            // Cover: scaled to fill, aspect kept, cropped in the middle.
            const double scale = std::max(width() / double(m_wood.width()), height() / double(m_wood.height()));
            const QSizeF drawn(m_wood.width() * scale, m_wood.height() * scale);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn), m_wood);
        }
        paintDeskLight(p, lighting, size(), dpr, m_chrome);
        m_cachedLighting = lighting;
        m_cacheValid = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

OpenBookDesk::OpenBookDesk(bool isDark, QuranCtrl& ctrl, QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl), m_desk(new MushafDesk(isDark, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    watchBookOnDesk(ctrl, this, [this] { refresh(); });
    connect(&PageFrameChoice::instance(), &PageFrameChoice::changed, this, [this] {
        refresh();
        m_desk->update();
    });
    refresh();
}

void OpenBookDesk::setDark(bool isDark) { m_desk->setDark(isDark); }

void OpenBookDesk::setChrome(QMarginsF chrome) { m_desk->setChrome(chrome); }

void OpenBookDesk::setForced(bool forced)
{
    m_forced = forced;
    refresh();
}

void OpenBookDesk::setAutoScrollRunning(bool running)
{
    m_autoScrollRunning = running;
    refresh();
}

bool OpenBookDesk::deskShown() const { return !m_desk->isHidden(); }

void OpenBookDesk::refresh()
{
    m_desk->setVisible(bookOnDesk(m_ctrl, m_autoScrollRunning, m_forced, size()));
}

void OpenBookDesk::resizeEvent(QResizeEvent*)
{
    m_desk->setGeometry(rect());
    refresh();
}

} // namespace mushafcore
