#pragma once
// The card of one video in the media screens: a 16:9 picture (or its placeholder)
// with a play button and badges over it, the title and subtitle under it, all one
// tappable area; and the grid the feed screens lay such cards out in.

#include "widgets/zorva_themed_widget.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QLayout;

#include <functional>
#include <optional>

namespace zorva {

class FeedThumbnailImage;
class ZorvaInkWell;
class ZorvaText;

struct VideoBadge {
    QString text;
    QColor color;
    bool operator==(const VideoBadge&) const = default;
};

namespace video_card {
inline constexpr int kRadius = 16;
inline constexpr int kInset = 16;
inline constexpr int kSubtitleGap = 4;
inline constexpr int kTextLines = 2;
inline constexpr int kPlaySize = 52;
inline constexpr double kPlayHoverScale = 1.1;
inline constexpr int kPlayGrowMs = 150;
inline constexpr int kPlayIconSize = 32;
inline constexpr int kPlaceholderIconSize = 48;
inline constexpr int kFooterIcon = 16;
inline constexpr int kFooterGap = 4;
inline constexpr int kBadgeEdge = 8;
inline constexpr int kBadgeGap = 4;
inline constexpr int kBadgeRadius = 12;
inline constexpr int kBadgePadH = 8;
inline constexpr int kBadgePadV = 2;
inline const QColor kPlaceholder{0x48, 0x41, 0x39};
inline const QColor kLiveRed{0xE2, 0x37, 0x44};
inline const QColor kDarkBadge{0, 0, 0, 115}; // black at 45 %
} // namespace video_card

class VideoCard : public ZorvaThemedWidget {
    Q_OBJECT
public:
    struct Props {
        std::optional<QImage> thumbnail{};
        QString title{};
        std::optional<QString> subtitle{};
        QList<VideoBadge> badges{};
        std::optional<QString> tooltip{};
        QString semanticLabel{};
        std::function<void()> onOpen{};
        QWidget* footer = nullptr;
    };

    explicit VideoCard(Props props, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    const QList<VideoBadge>& badges() const { return m_badges; }
    bool showsThumbnail() const { return m_thumbnail.has_value(); }
    // A thumbnail that arrived after the card was built.
    void setThumbnail(const QImage& image);
    // A feed's thumbnail: shown at once when this run already holds it, else once it
    // has loaded; the placeholder stays when it never comes.
    void showThumbnailFrom(const FeedThumbnailImage& source);
    ZorvaInkWell* tapArea() const { return m_tap; }
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* subtitleText() const { return m_subtitle; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int pictureHeight(int width) const;

    std::optional<QImage> m_thumbnail;
    QList<VideoBadge> m_badges;
    ZorvaInkWell* m_tap;
    QWidget* m_picture;
    ZorvaText* m_title;
    ZorvaText* m_subtitle = nullptr;
    QWidget* m_footer = nullptr;
    bool m_hovered = false;
};

// The hint under a media list: a small icon (a globe unless told) and what the list needs.
QWidget* mediaFooterNote(const QString& text, const QPalette& palette, const QString& icon = QStringLiteral("public"));


// Columns of at least `minWidth`, 16 apart: max(1, floor((width + 16) / (minWidth + 16))).
int videoGridColumns(double width, double minWidth = 280);

// Cards in rows of equally wide columns, each row as tall as its tallest card.
class VideoGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;
    explicit VideoGrid(QList<QWidget*> cards, int minWidth = 280, QWidget* parent = nullptr);

    int columns() const { return videoGridColumns(width(), m_minWidth); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_cards;
    int m_minWidth;
};

} // namespace zorva
