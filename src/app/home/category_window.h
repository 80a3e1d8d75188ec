#pragma once
// The window of one service category: a header with the category's icon and
// title and a close button, then the category's features as tool tiles in a
// wrap. A tap on a tile closes the dialog with that feature's index; the window
// never opens a feature itself, its caller does once the dialog has gone.

#include "app/home/app_feature.h"
#include "widgets/zorva_themed_widget.h"

#include <functional>
#include <vector>

namespace zorva {

class ContestAlertSpot;
class ZorvaIconView;
class ZorvaInkWell;
class ZorvaScrollArea;
class ZorvaText;
struct ServiceCategory;

// One feature in the category window: its picture or icon in the gold accent on
// a raised surface box, and its title under it.
class ToolTile : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 168;
    static constexpr int kRadius = 20;
    static constexpr int kBoxPaddingV = 16;
    static constexpr int kGlyphSize = 36;
    static constexpr int kTitleGap = 8;
    static constexpr int kTitleLines = 2;
    static constexpr double kBorderOpacity = 0.4;
    static constexpr double kShadowOpacity = 0.12;
    static constexpr int kShadowOffset = 4;
    static constexpr int kShadowBlur = 10;
    static constexpr int kAlertDot = 20;
    // How far the alert dots' circle centre lies from the tile's top and end edges:
    // the contest dot's square, its glow at the pulse's height included, then lies
    // whole inside the tile, in the box's top end corner, clear of the icon and the title.
    static int alertInset();

    ToolTile(const AppFeature& feature, std::function<void()> onTap, QWidget* parent = nullptr);

    const AppFeature& feature() const { return m_feature; }
    ZorvaInkWell* tapArea() const { return m_tapArea; }
    ZorvaText* titleText() const { return m_title; }
    // The raised box around the icon.
    QWidget* box() const { return m_box; }
    // The icon's 36 x 36 area.
    QWidget* glyph() const { return m_glyph; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void restyle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeAlert();

    AppFeature m_feature;
    ZorvaInkWell* m_tapArea;
    // The weekly contest's alert while it is open for this feature.
    ContestAlertSpot* m_alert = nullptr;
    QWidget* m_box;
    QWidget* m_glyph = nullptr;
    ZorvaText* m_title;
};

class CategoryWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr int kStartSlot = 48;
    static constexpr int kIconSize = 22;
    static constexpr int kIconGap = 8;
    static constexpr double kDividerOpacity = 0.5;
    // Room between the tiles and the window's edges (and the divider above them).
    static constexpr int kTilesInset = 16;

    // What the home screen adds to each tile once it is made (the race invitations' dot).
    using TileDecoration = std::function<void(ToolTile& tile)>;

    CategoryWindow(const ServiceCategory& category, std::vector<AppFeature> features,
                   TileDecoration decorate = {}, QWidget* parent = nullptr);

    QList<ToolTile*> tiles() const { return m_tiles; }
    ZorvaText* titleText() const { return m_title; }
    QWidget* closeButton() const { return m_close; }

    QSize sizeHint() const override;

signals:
    // A tile was tapped; the dialog showing the window closes with `index`.
    void chosen(int index);

protected:
    void restyle() override;

private:
    ZorvaIconView* m_icon;
    ZorvaText* m_title;
    QWidget* m_close;
    ZorvaScrollArea* m_scroll;
    QList<ToolTile*> m_tiles;
};

} // namespace zorva
