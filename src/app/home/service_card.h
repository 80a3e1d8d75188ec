#pragma once
// The card of one service category in the home grid: the category's picture
// (or the deep brand fill), a darkening gradient, the title and the gold icon,
// under a gold border that strengthens while the pointer is over the card. A tap
// opens the category's only feature, or the category window and then the
// feature chosen there, from the card once the window has closed.

#include "app/home/app_feature.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QImage>

#include <functional>
#include <vector>

namespace zorva {

class ContestAlertSpot;
class ZorvaAnimationController;
class ZorvaIconView;
class ZorvaInkWell;
class ZorvaText;
class ToolTile;
struct ResolvedCategory;
struct ServiceCategory;

class ServiceCard : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static inline const QColor kGold{0xD4, 0xAF, 0x37};
    static inline const QColor kShade{0, 0, 0, 179}; // black at 70%
    static constexpr int kRadius = 16;
    static constexpr int kBorderMs = 120;
    static constexpr double kRestBorderOpacity = 0.5;
    static constexpr double kRestBorderWidth = 1;
    static constexpr double kHoverBorderWidth = 2;
    static constexpr int kTitleSize = 20;
    static constexpr int kTitleWeight = 700;
    static constexpr int kTitleShadowBlur = 4;
    static constexpr int kTitleInset = 14;
    static constexpr int kTitleLines = 2;
    static constexpr int kIconSize = 24;
    static constexpr int kIconInset = 12;
    static constexpr int kIconShadowBlur = 6;
    static constexpr double kIconShadowOpacity = 0.54;
    static constexpr int kDialogMaxWidth = 640;
    static constexpr int kAlertDot = 26;
    static constexpr int kAlertInset = 12;

    // `category` is an entry of serviceCategories(), which lives for the process.
    ServiceCard(const ResolvedCategory& category, double textScale = 1, QWidget* parent = nullptr);

    const ServiceCategory& category() const { return *m_category; }
    const std::vector<AppFeature>& features() const { return m_features; }
    // The features listed now; the card keeps its hover state.
    void setFeatures(std::vector<AppFeature> features);

    // Opens the only feature, or the category window and then the chosen feature.
    QCoro::Task<> open();
    // Run on each tool tile of the category window when it is made.
    void setToolTileDecoration(std::function<void(ToolTile& tile)> decorate) { m_decorateTile = std::move(decorate); }

    bool isHovered() const { return m_hovered; }
    // The border as drawn now: its opacity and width.
    double borderOpacity() const;
    double borderWidth() const;
    // True when the category picture is drawn, false for the plain fill.
    bool showsPicture() const { return !m_picture.isNull(); }
    // The category picture as the card holds it for drawing.
    const QImage& picture() const { return m_picture; }
    ZorvaInkWell* tapArea() const { return m_tapArea; }
    ZorvaText* titleText() const { return m_title; }
    ContestAlertSpot* contestAlert() const { return m_alert; }

    // A card's height at a width: the aspect (300 / 170) / text scale.
    static int heightFor(int width, double textScale);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Shadow {
        QImage image;
        QPoint at;
    };
    Shadow shadowOf(QWidget* child, const QColor& color, double blur) const;
    void placeParts();
    void fetchPicture();
    void updateShadows();
    void makeShadows();
    void drawShadows();
    void setHovered(bool hovered);
    // 0 at rest, 1 hovered; between while the border animates.
    double hoverLook() const;

    const ServiceCategory* m_category;
    std::vector<AppFeature> m_features;
    std::function<void(ToolTile& tile)> m_decorateTile;
    double m_textScale;
    QImage m_picture;
    // The device pixels m_picture was last fetched to cover.
    QSize m_pictureBox;
    bool m_hovered = false;
    ZorvaAnimationController* m_border;
    double m_lookFrom = 0;
    double m_lookTo = 0;
    ZorvaInkWell* m_tapArea;
    ZorvaText* m_title;
    ZorvaIconView* m_icon;
    // The weekly contest's alert, shown while it is open for a feature of the card.
    ContestAlertSpot* m_alert = nullptr;
    QWidget* m_frame;
    Shadow m_titleShadow;
    Shadow m_iconShadow;
    bool m_shadowsPending = false;
};

} // namespace zorva
