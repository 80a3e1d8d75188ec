#pragma once
// The sky behind the home prayer card: the dark backdrop colour with the picture
// of the part of the day laid over its top edge. A new scene's picture is loaded
// first (through the event loop, never inside the caller's rebuild) and then
// cross-fades in; a scene replaced again while its picture loads is never shown.

#include "features/prayer_times/daily_moment.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class ZorvaAnimationController;

class SkyBackdrop : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kBackdropColor{0x23, 0x1E, 0x1A};
    // The sky pictures are 2048 x 1013.
    static constexpr double kAspectRatio = 2048.0 / 1013.0;
    // The whole switch; the old picture fades out in its first half, the new one in in its second.
    static constexpr int kSwitchMs = 1400;
    // A picture first decoded while shown fades in over this time.
    static constexpr int kFirstFrameFadeMs = 500;

    explicit SkyBackdrop(std::optional<SkyScene> scene = std::nullopt, QWidget* parent = nullptr);
    ~SkyBackdrop() override;

    // The scene asked for; the same scene again does nothing.
    void setScene(std::optional<SkyScene> scene);
    std::optional<SkyScene> scene() const { return m_configured; }
    // The scene on screen (the incoming one while a switch runs).
    std::optional<SkyScene> shownScene() const { return m_shown; }

    // One picture on screen, bottom first: its switch opacity and that of the
    // picture itself (lower while its first frame fades in).
    struct LayerView {
        std::optional<SkyScene> scene;
        double opacity = 1;
        double pictureOpacity = 1;
        bool hasPicture = false;
    };
    QList<LayerView> layers() const;
    // The box the pictures fill: full width, pinned to the top, at the pictures' aspect ratio.
    QRectF pictureRect() const;

signals:
    // The shown scene changed.
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layer;

    void load(SkyScene scene);
    void show(std::optional<SkyScene> scene);
    std::unique_ptr<ZorvaAnimationController> makeSwitchAnimation();
    void dropFinishedLayers();
    double switchOpacity(const Layer& layer) const;

    std::optional<SkyScene> m_configured;
    std::optional<SkyScene> m_shown;
    std::vector<std::unique_ptr<Layer>> m_layers;
};

} // namespace zorva
