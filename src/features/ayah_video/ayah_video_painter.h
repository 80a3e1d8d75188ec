#pragma once
// The picture layers of an ayah video. The renderer draws no text: every ayah,
// commentary page and the footer is laid out here, rasterised into a picture just
// its size (plus a margin for the shadow) and written as a raw premultiplied RGBA
// file for the job file to place on the 1080 x 1920 frame.

#include "features/ayah_video/ayah_video_timeline.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace zorva {

struct AyahVideoInk {
    QColor color;
    QColor shadow;
    bool lightText = true;
    static AyahVideoInk of(bool lightText, std::optional<QColor> color = std::nullopt);
};

struct AyahVideoFit {
    double fontSize = 0;
    double height = 0;
};

struct PaintedLayer {
    QString path;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PaintedLayer&) const = default;
};

class AyahVideoPainter {
public:
    static constexpr int kFrameWidth = 1080;
    static constexpr int kFrameHeight = 1920;
    static constexpr double kCentreY = 960;
    static constexpr double kMargin = 36;
    static constexpr double kAyahMaxSize = 60;
    static constexpr double kAyahWidth = 912;
    static constexpr double kAyahLineHeight = 1.95;
    static constexpr double kBlockHeight = 1052;
    static constexpr double kPageSize = 32;
    static constexpr double kPageLineHeight = 1.55;
    static constexpr double kPageWidth = 900;
    static constexpr int kPageMaxLines = 4;
    static constexpr double kRowGap = 34;
    static constexpr double kLogoHeight = 144;
    static constexpr double kFooterGap = 14;
    static constexpr double kFooterBottom = 1860;
    static inline const QColor kGradientTop = QColor::fromRgba(0xFF484139);
    static inline const QColor kGradientBottom = QColor::fromRgba(0xFF231E1A);

    AyahVideoPainter(QString numberFamily, QList<AyahVideoCommentary> commentaries, QString folder, AyahVideoInk ink);

    void fitRows(const std::map<AyahVideoCommentary, QList<QString>>& pagesByKind);
    double rowsHeight() const;
    double rowHeight(AyahVideoCommentary kind) const;
    QList<QString> paginate(AyahVideoCommentary kind, const QString& text) const;
    AyahVideoFit fit(const QString& text, std::optional<int> number) const;

    // Each writes one layer file, numbered in painting order. Throws on a file error.
    PaintedLayer ayah(const QString& text, std::optional<int> number, const AyahVideoFit& fit);
    PaintedLayer page(AyahVideoCommentary kind, const QString& text, const AyahVideoFit& fit);
    PaintedLayer footer(const QList<QString>& credits, const QImage& logo, const QString& name);
    PaintedLayer gradient();
    PaintedLayer still(const QImage& picture);

    // The integer nearest to v, halves away from zero.
    static int nearest(double v);
    // The layer's top-left corner for an ayah or a page of this fit.
    double blockTop(const AyahVideoFit& fit) const;

private:
    PaintedLayer write(const QImage& image, int x, int y);

    QString m_numberFamily;
    QList<AyahVideoCommentary> m_commentaries;
    QString m_folder;
    AyahVideoInk m_ink;
    int m_counter = 0;
    std::map<AyahVideoCommentary, double> m_rows;
};

// The brightness of a picture's centre, 0..1, sampled as the job samples it.
double ayahVideoPictureLuma(const QImage& picture);

} // namespace zorva
