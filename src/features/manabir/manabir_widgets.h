#pragma once
// The pieces of the courses board's cards: the folding text with its "Read more"
// toggle, the masonry grid of cards of different heights, and the notice picture
// with its enlarge window.

#include "content/feeds/feed_thumbnail_image.h"
#include "widgets/zoomable_picture.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

namespace zorva {

class ZorvaButton;
class ZorvaSelectableText;

namespace manabir_ui {
inline constexpr int kFoldedLines = 5;
inline constexpr double kBodyLineHeight = 1.7;
inline constexpr double kNarrowestAspect = 0.8;
inline constexpr double kWidestAspect = 2.0;
inline constexpr double kDefaultAspect = 16.0 / 9.0;
inline const QColor kPictureBackdrop{48, 41, 39};
inline constexpr int kPictureIcon = 48;
inline constexpr int kEnlargeWidth = 1100;
inline constexpr double kEnlargeHeight = 0.92;
inline constexpr double kMostZoom = 4.0;
} // namespace manabir_ui

// A selectable text shown at most five lines high until the user unfolds it.
class ManabirFoldingText : public QWidget {
    Q_OBJECT
public:
    explicit ManabirFoldingText(const QString& text, QWidget* parent = nullptr);

    bool isFolded() const { return m_folded; }
    ZorvaSelectableText* text() const { return m_text; }
    // Absent while the text fits in five lines.
    ZorvaButton* toggle() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    ZorvaSelectableText* m_text;
    ZorvaButton* m_toggle;
    bool m_folded = true;
};

// Equal-width columns; each card goes under the shortest column so far.
class ManabirMasonry : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;
    ManabirMasonry(QList<QWidget*> cards, int maxColumnWidth, QWidget* parent = nullptr);

    int columns() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the cards for `width` (or only measures); answers the height.
    int arrange(int width, bool place) const;

    QList<QWidget*> m_cards;
    int m_maxColumnWidth;
};

// The frame's aspect: the published one within 0.8 to 2.0, 16:9 when none.
double manabirFrameAspect(std::optional<double> published);

// A notice's picture in its frame; pressing it opens the enlarge window.
class ManabirNoticePicture : public QAbstractButton {
    Q_OBJECT
public:
    ManabirNoticePicture(std::optional<FeedThumbnailImage> source, std::optional<double> aspect, QWidget* parent = nullptr);

    double frameAspect() const { return m_aspect; }
    // The whole picture fits inside the frame (the published aspect was out of range).
    bool letterboxed() const { return m_letterboxed; }
    bool hasPicture() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();
    void enlarge();

    std::optional<FeedThumbnailImage> m_source;
    double m_aspect;
    bool m_letterboxed;
    QImage m_image;
    bool m_failed = false;
};

// The picture over the window, zoomable up to four times, with a close button.
class ManabirPictureViewer : public ZoomablePicture {
    Q_OBJECT
public:
    explicit ManabirPictureViewer(QImage image, QWidget* parent = nullptr);

    QAbstractButton* closeButton() const { return m_close; }
    // As wide as the window allows, at the picture's own shape.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* m_close;
};

} // namespace zorva
