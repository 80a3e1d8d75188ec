#include "quran/presentation/widgets/display_modes/mushaf_desk.h"

#include "base/made_ahead.h"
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
#include <optional>

namespace mushafcore {
namespace {

double easeInOutCurve(qreal t) { return CubicCurve::easeInOut().transform(t); }

double maskSigma(double blur) { return blur > 0 ? 0.57735 * blur + 0.5 : 0; }

// The wood picture decoded to a height in device pixels, or nothing without the picture.
QImage decodeWood(int target)
{
    try {
        const QByteArray bytes = PackagedAssets::read(MushafDesk::woodAsset());
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize natural = reader.size();
        if (natural.height() > 0)
            reader.setScaledSize(
                QSize(std::max(1, int(std::round(double(natural.width()) * target / natural.height()))), target));
        return reader.read();
    } catch (const AssetMissing&) {
        // No picture: the plain backdrop shows.
        return {};
    }
}

// One picture for the whole program, at the display's height: decoding the large
// photograph was a sixth of what opening the reader cost, so it is done ahead.
zorva::MadeAhead<int, QImage, 1>& woods()
{
    static zorva::MadeAhead<int, QImage, 1> decoded;
    return decoded;
}

// The display's height in device pixels, which the wood is decoded to; 0 without a display.
int woodHeightFor(const QScreen* screen)
{
    if (!screen || screen->size().width() <= 0 || screen->size().height() <= 0)
        return 0;
    return int(std::ceil(screen->size().height() * screen->devicePixelRatio()));
}

} // namespace

// Everything a desk's picture but the lamp's pool is painted from: the same on every
// desk of that size and look, wherever the book lies.
struct DeskPictureInputs {
    QSize size;
    double dpr = 1;
    QRgb backdrop = 0;
    DeskLighting lighting = DeskLighting::day();
    // The wood decoded to this height in device pixels; 0: none.
    int woodHeight = 0;

    bool operator==(const DeskPictureInputs& other) const = default;
};

namespace {

// Backdrop colour, wood and the room's light as one opaque picture; safe on any thread.
// A desk hands in the wood it holds; made ahead of any desk, it is the one decoded for
// the program.
QImage paintDesk(const DeskPictureInputs& in, const std::optional<QImage>& held = std::nullopt)
{
    const QImage wood = held                ? *held
                        : in.woodHeight > 0 ? woods().get(in.woodHeight, [&in] { return decodeWood(in.woodHeight); })
                                            : QImage();
    QImage picture((QSizeF(in.size) * in.dpr).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(in.dpr);
    QPainter p(&picture);
    const double width = in.size.width(), height = in.size.height();
    p.fillRect(QRectF(0, 0, width, height), QColor::fromRgba(in.backdrop));
    if (!wood.isNull()) {
        // Cover: scaled to fill, aspect kept, cropped in the middle.
        const double scale = std::max(width / double(wood.width()), height / double(wood.height()));
        const QSizeF drawn(wood.width() * scale, wood.height() * scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF((width - drawn.width()) / 2, (height - drawn.height()) / 2), drawn), wood);
    }
    paintRoomLight(p, in.lighting, in.size, in.dpr);
    return picture;
}

// The first picture of the last desk shown, shared with the thread pool, where it is
// made ahead of the reader's first open, or while the rest of its screen is put
// together; a second desk alike (the reader opened again) takes it as it is. One only:
// while a desk shows, it is the same picture as the desk's own.
zorva::MadeAhead<DeskPictureInputs, QImage, 1>& firstDesks()
{
    static zorva::MadeAhead<DeskPictureInputs, QImage, 1> pictures;
    return pictures;
}

} // namespace

void MushafDesk::prepareAhead(const QScreen* screen, QSize size, double dpr, bool isDark, const QColor& paper)
{
    const int target = woodHeightFor(screen);
    if (target > 0)
        woods().prepare(target, [target] { return decodeWood(target); });
    if (size.isEmpty() || dpr <= 0)
        return;
    // The desk as a reader of that size would first paint it, in the light at rest.
    const DeskPictureInputs in{
        .size = size,
        .dpr = dpr,
        .backdrop = MushafBook::desk(paper.isValid() ? paper : AppColors::getBackgroundColor(isDark), isDark).rgba(),
        .lighting = isDark ? DeskLighting::lamp() : DeskLighting::day(),
        .woodHeight = target,
    };
    firstDesks().prepare(in, [in] { return paintDesk(in); });
}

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

// The window's glow, its beams and the corner's shade: all of the light that does not
// depend on where the book lies.
void paintRoomLight(QPainter& painter, const DeskLighting& l, QSizeF size, double dpr)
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
    painter.restore();
}

bool lampPoolShows(const DeskLighting& l) { return l.dimLevel > 0 || l.lampLevel > 0; }

// The lamp's pool and the dimming around it, which follow where the book lies.
void paintLampPool(QPainter& painter, const DeskLighting& l, QSizeF size, double dpr, QMarginsF chrome)
{
    const double W = size.width(), H = size.height();
    if (W <= 0 || H <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (lampPoolShows(l)) {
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
    prepareFirstPaint();
}

void MushafDesk::resizeEvent(QResizeEvent*)
{
    m_cacheValid = false;
    prepareFirstPaint();
}

void MushafDesk::loadWood()
{
    // Decoded once at the display's height in device pixels; resizing keeps it.
    int target = woodHeightFor(screen());
    if (target <= 0)
        target = int(std::ceil(height() * devicePixelRatioF()));
    if (target <= 0 || target == m_woodHeight)
        return;
    QImage image = woods().get(target, [target] { return decodeWood(target); });
    if (!image.isNull()) {
        m_wood = std::move(image);
        m_woodHeight = target;
        m_cacheValid = false;
    }
}

MushafDesk::Inputs MushafDesk::inputs() const
{
    return Inputs(std::make_shared<DeskPictureInputs>(DeskPictureInputs{
        .size = size(),
        .dpr = devicePixelRatioF(),
        .backdrop = MushafBook::desk(AppColors::getBackgroundColor(m_isDark), m_isDark).rgba(),
        .lighting = DeskLightingScope::of(this),
        .woodHeight = m_wood.isNull() ? 0 : m_woodHeight,
    }));
}

void MushafDesk::prepareFirstPaint()
{
    // Only before a desk's first paint, while shown: later pictures follow a resize or
    // the light moving, each frame anew.
    if (!m_cache.isNull() || !isVisible() || size().isEmpty())
        return;
    const Inputs in = inputs();
    firstDesks().prepare(*in, [in, wood = m_wood] { return paintDesk(*in, wood); });
}

void MushafDesk::paintEvent(QPaintEvent*)
{
    const double dpr = devicePixelRatioF();
    const DeskLighting lighting = DeskLightingScope::of(this);
    if (!m_cacheValid || !(lighting == m_cachedLighting) || m_cache.devicePixelRatio() != dpr
        || m_cache.size() != (QSizeF(size()) * dpr).toSize()) {
        const Inputs in = inputs();
        m_cache = m_cache.isNull() ? firstDesks().get(*in, [&] { return paintDesk(*in, m_wood); }) : paintDesk(*in, m_wood);
        if (lampPoolShows(lighting)) {
            // Painted over a copy: the picture without it stays as it was for the next desk.
            QPainter p(&m_cache);
            paintLampPool(p, lighting, size(), dpr, m_chrome);
        }
        m_cachedLighting = lighting;
        m_cacheValid = true;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_cache);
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
