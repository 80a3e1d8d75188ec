#include "features/prayer_times/sky_backdrop.h"

#include "base_ui/shown_in_window.h"
#include "theme/app_pictures.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace zorva {

namespace {

// Scenes whose pictures were decoded in this process (the picture loader keeps them).
QSet<SkyScene>& decodedScenes()
{
    static QSet<SkyScene> scenes;
    return scenes;
}

QImage decodedPicture(SkyScene scene)
{
    QImage image = AppPictures::picture(skySceneAsset(scene));
    decodedScenes().insert(scene);
    return image;
}

// The part of `image` that covers a box of `aspect` (width / height), centred.
QRectF coverSource(const QImage& image, double aspect)
{
    const double w = image.width();
    const double h = image.height();
    if (w / h > aspect) {
        const double cropped = h * aspect;
        return {(w - cropped) / 2, 0, cropped, h};
    }
    const double cropped = w / aspect;
    return {0, (h - cropped) / 2, w, cropped};
}

} // namespace

struct SkyBackdrop::Layer {
    std::optional<SkyScene> scene;
    QImage picture;
    bool loaded = false;
    // The switch: 0 to 1 coming in. Going out, it runs again from 0 and the
    // layer's value is `leaveFrom` less it.
    std::unique_ptr<ZorvaAnimationController> switchAnimation;
    bool leaving = false;
    double leaveFrom = 1;
    // The first frame's fade; none when the picture was decoded before it was shown.
    std::unique_ptr<ZorvaAnimationController> firstFrame;

    double value() const
    {
        const double v = switchAnimation ? switchAnimation->value() : 1.0;
        return leaving ? std::max(0.0, leaveFrom - v) : v;
    }
};

SkyBackdrop::SkyBackdrop(std::optional<SkyScene> scene, QWidget* parent)
    : QWidget(parent), m_configured(scene), m_shown(scene)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto layer = std::make_unique<Layer>();
    layer->scene = scene;
    if (scene && decodedScenes().contains(*scene)) {
        layer->picture = decodedPicture(*scene);
        layer->loaded = true;
    } else if (scene) {
        // Decoded after the constructor returns; the picture then fades in.
        const SkyScene wanted = *scene;
        QTimer::singleShot(0, this, [this, wanted] {
            const QImage picture = decodedPicture(wanted);
            for (auto& each : m_layers) {
                if (each->scene != wanted || each->loaded)
                    continue;
                each->picture = picture;
                each->loaded = true;
                if (!Motion::instance().reduceMotion()) {
                    each->firstFrame = std::make_unique<ZorvaAnimationController>(kFirstFrameFadeMs);
                    connect(each->firstFrame.get(), &ZorvaAnimationController::valueChanged, this,
                            qOverload<>(&QWidget::update));
                    each->firstFrame->forward();
                }
            }
            update();
        });
    }
    m_layers.push_back(std::move(layer));
}

SkyBackdrop::~SkyBackdrop() = default;

void SkyBackdrop::setScene(std::optional<SkyScene> scene)
{
    m_configured = scene;
    if (scene == m_shown)
        return;
    if (!scene) {
        show(std::nullopt);
        return;
    }
    const SkyScene wanted = *scene;
    const QWidget* window = shownInWindow(this);
    if (!m_shown && !(window && window->isVisible())) {
        // A scene coming to a backdrop whose window is not on screen yet is part of
        // its first frame: decoded now and shown at once, not faded in after the
        // window appeared. Nothing was seen that a fade would lead from.
        m_layers.clear();
        auto layer = std::make_unique<Layer>();
        layer->scene = wanted;
        layer->picture = decodedPicture(wanted);
        layer->loaded = true;
        m_layers.push_back(std::move(layer));
        m_shown = wanted;
        update();
        emit shownChanged();
        return;
    }
    // Through the event loop even when decoded already, so every switch waits for its load alike.
    QTimer::singleShot(0, this, [this, wanted] { load(wanted); });
}

void SkyBackdrop::load(SkyScene scene)
{
    decodedPicture(scene);
    // Only the scene still asked for, and only once.
    if (m_configured == scene && m_shown != scene)
        show(scene);
}

void SkyBackdrop::show(std::optional<SkyScene> scene)
{
    m_shown = scene;
    const bool animate = !Motion::instance().reduceMotion();
    if (!animate) {
        m_layers.clear();
    } else {
        for (auto& layer : m_layers) {
            if (layer->leaving)
                continue;
            layer->leaveFrom = layer->value();
            layer->leaving = true;
            if (!layer->switchAnimation)
                layer->switchAnimation = makeSwitchAnimation();
            layer->switchAnimation->reset();
            layer->switchAnimation->forward();
        }
    }
    auto layer = std::make_unique<Layer>();
    layer->scene = scene;
    if (scene) {
        layer->picture = decodedPicture(*scene);
        layer->loaded = true;
    }
    if (animate) {
        layer->switchAnimation = makeSwitchAnimation();
        layer->switchAnimation->forward();
    }
    m_layers.push_back(std::move(layer));
    update();
    emit shownChanged();
}

std::unique_ptr<ZorvaAnimationController> SkyBackdrop::makeSwitchAnimation()
{
    auto animation = std::make_unique<ZorvaAnimationController>(kSwitchMs);
    connect(animation.get(), &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // A controller may not be deleted inside its own signal: the gone layers go after it returned.
    connect(animation.get(), &ZorvaAnimationController::finished, this,
            [this] { QTimer::singleShot(0, this, [this] { dropFinishedLayers(); }); });
    return animation;
}

void SkyBackdrop::dropFinishedLayers()
{
    std::erase_if(m_layers, [](const std::unique_ptr<Layer>& layer) {
        return layer->leaving && !layer->switchAnimation->isAnimating();
    });
    update();
}

double SkyBackdrop::switchOpacity(const Layer& layer) const
{
    // Each picture shows only in the second half of its own switch, eased in and out.
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    const double t = std::clamp((layer.value() - 0.5) / 0.5, 0.0, 1.0);
    return curve.valueForProgress(t);
}

QList<SkyBackdrop::LayerView> SkyBackdrop::layers() const
{
    static const QEasingCurve fadeCurve(QEasingCurve::OutCubic);
    QList<LayerView> views;
    for (const auto& layer : m_layers) {
        LayerView view;
        view.scene = layer->scene;
        view.opacity = switchOpacity(*layer);
        view.pictureOpacity =
            !layer->loaded ? 0.0 : layer->firstFrame ? fadeCurve.valueForProgress(layer->firstFrame->value()) : 1.0;
        view.hasPicture = !layer->picture.isNull();
        views.append(view);
    }
    return views;
}

QRectF SkyBackdrop::pictureRect() const
{
    return {0, 0, double(width()), width() / kAspectRatio};
}

void SkyBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackdropColor);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = pictureRect();
    if (box.height() <= 0)
        return;
    painter.setClipRect(box);

    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    QColor backdrop = kBackdropColor;
    shade.setColorAt(0.0, QColor(0, 0, 0, 71));
    shade.setColorAt(0.45, QColor(0, 0, 0, 102));
    backdrop.setAlpha(191);
    shade.setColorAt(0.80, backdrop);
    backdrop.setAlpha(255);
    shade.setColorAt(1.0, backdrop);

    const QList<LayerView> views = layers();
    for (qsizetype i = 0; i < views.size(); ++i) {
        const Layer& layer = *m_layers[std::size_t(i)];
        const LayerView& view = views[i];
        if (!layer.scene || view.opacity <= 0)
            continue;
        if (!layer.picture.isNull() && view.pictureOpacity > 0) {
            painter.setOpacity(view.opacity * view.pictureOpacity);
            painter.drawImage(box, layer.picture, coverSource(layer.picture, kAspectRatio));
        }
        painter.setOpacity(view.opacity);
        painter.fillRect(box, shade);
    }
}

} // namespace zorva
