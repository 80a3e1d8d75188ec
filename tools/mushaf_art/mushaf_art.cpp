// Draws the mushaf page's packaged pictures that no package provides, in the
// formats and at the asset paths the reader reads, so that real pictures of the
// same names replace them: five surah banners and the sajda icon (SVG), the two
// page frame bands, the 1421 ayah mark and the media session's player artwork
// (PNG), and the desk's wood picture (JPEG). Only missing files are written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

QString g_root;

bool wanted(const QString& asset)
{
    const QString path = QDir(g_root).filePath(asset);
    if (QFileInfo::exists(path))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return true;
}

bool writeText(const QString& asset, const QString& text)
{
    QSaveFile file(QDir(g_root).filePath(asset));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

struct BannerLook {
    const char* file;
    double aspect;
    double nameLeft, nameRight;
    const char* band;
    const char* fill;
    const char* accent;
};

// A cartouche banner: an outer band, a name panel between the two name-box edges,
// and a medallion at each end; drawn on a viewBox of aspect × 100.
QString bannerSvg(const BannerLook& look)
{
    const double w = look.aspect;
    QString svg;
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 100\" width=\"%1\" height=\"100\">\n").arg(w);
    svg += QStringLiteral("<rect x=\"2\" y=\"2\" width=\"%1\" height=\"96\" rx=\"14\" fill=\"%2\" fill-opacity=\"0.45\" stroke=\"%3\" stroke-width=\"3\"/>\n")
               .arg(w - 4).arg(QLatin1String(look.fill), QLatin1String(look.band));
    svg += QStringLiteral("<rect x=\"9\" y=\"9\" width=\"%1\" height=\"82\" rx=\"10\" fill=\"none\" stroke=\"%2\" stroke-width=\"1.5\"/>\n")
               .arg(w - 18).arg(QLatin1String(look.accent));
    // The name panel, a lozenge-ended cartouche around the name box, open so the
    // name shows in the page's own text colour on light and dark pages.
    const double l = look.nameLeft - 14, r = look.nameRight + 14;
    svg += QStringLiteral("<path d=\"M %1 50 L %2 16 L %3 16 L %4 50 L %3 84 L %2 84 Z\" fill=\"none\" stroke=\"%5\" stroke-width=\"2.5\"/>\n")
               .arg(l).arg(l + 24).arg(r - 24).arg(r).arg(QLatin1String(look.band));
    for (double cx : {(l + 9) / 2 + 2, (r + w - 9) / 2 - 2}) {
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"50\" r=\"30\" fill=\"%2\" stroke=\"%3\" stroke-width=\"2\"/>\n")
                   .arg(cx).arg(QLatin1String(look.accent), QLatin1String(look.band));
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            svg += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"5\" fill=\"%3\"/>\n")
                       .arg(cx + 19 * std::cos(a)).arg(50 + 19 * std::sin(a)).arg(QLatin1String(look.fill));
        }
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"50\" r=\"8\" fill=\"%2\"/>\n").arg(cx).arg(QLatin1String(look.band));
    }
    svg += QStringLiteral("</svg>\n");
    return svg;
}

// One period of a frame band, outer edge on the left, drawn so that periods join seamlessly.
QImage bandTile(QSize size, QColor ground, QColor line, QColor motif, QColor inner)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w * 0.08, h), line);
    p.fillRect(QRectF(w * 0.9, 0, w * 0.04, h), line);
    p.fillRect(QRectF(w * 0.14, 0, w * 0.03, h), line);
    // A lozenge with a rosette in the middle of the period, half-lozenges at both ends.
    const double cx = w * 0.52, span = w * 0.32;
    for (double cy : {0.0, h / 2, h}) {
        QPainterPath diamond;
        diamond.moveTo(cx, cy - span * 1.6);
        diamond.lineTo(cx + span, cy);
        diamond.lineTo(cx, cy + span * 1.6);
        diamond.lineTo(cx - span, cy);
        diamond.closeSubpath();
        p.fillPath(diamond, motif);
        p.setBrush(inner);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx, cy), span * 0.45, span * 0.45);
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            p.drawEllipse(QPointF(cx + span * 0.62 * std::cos(a), cy + span * 0.62 * std::sin(a)), span * 0.16, span * 0.16);
        }
    }
    for (double cy : {h / 4, 3 * h / 4}) {
        p.setBrush(motif);
        p.drawEllipse(QPointF(cx, cy), span * 0.22, span * 0.22);
    }
    return image;
}

QImage ayahMark1421()
{
    // Design units 220 × 285 at 2 px each; the number box is (26, 94)-(192, 214).
    const double u = 2;
    QImage image(QSize(220 * u, 285 * u), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(u, u);
    const QPointF c(109, 154);
    QPainterPath petals;
    for (int k = 0; k < 12; ++k) {
        const double a = k * M_PI / 6;
        petals.addEllipse(QPointF(c.x() + 78 * std::cos(a), c.y() + 92 * std::sin(a)), 24, 24);
    }
    p.fillPath(petals, QColor(0xFF2E6B4Fu));
    p.setBrush(QColor(0xFFC9A24Bu));
    p.setPen(QPen(QColor(0xFF2E6B4Fu), 3));
    p.drawEllipse(c, 88, 100);
    p.setBrush(QColor(0xFFFFFBEFu));
    p.drawEllipse(c, 74, 84);
    QPainterPath crown;
    crown.moveTo(c.x(), 6);
    crown.cubicTo(c.x() + 30, 30, c.x() + 20, 50, c.x(), 58);
    crown.cubicTo(c.x() - 20, 50, c.x() - 30, 30, c.x(), 6);
    p.fillPath(crown, QColor(0xFFC9A24Bu));
    return image;
}

const char* const kSajda = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">
<path d="M3 19 L21 19 L21 21 L3 21 Z M5 17 C5 13 8 11 11 11 L15 11 C16 8 14 5 11 5 C9 5 8 6 8 8 L6 8 C6 5 8 3 11 3 C16 3 18 8 16 13 L11 13 C9 13 7 14.5 7 17 Z" fill="#000"/>
</svg>
)";


// Smooth value noise over a lattice, for the wood's growth irregularities.
double latticeNoise(double x, double y, unsigned seed)
{
    const auto hash = [seed](int i, int j) {
        unsigned h = unsigned(i) * 374761393u + unsigned(j) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const double fx = x - i, fy = y - j;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * sx;
    const double b = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * sx;
    return a + (b - a) * sy;
}

// Planks of a warm brown wood with long horizontal grain, large enough to cover a 4K display.
QImage deskWood()
{
    const int w = 3840, h = 2160;
    QImage image(w, h, QImage::Format_RGB32);
    const int plank = 270;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int row = y / plank;
        const double shade = 0.9 + 0.2 * latticeNoise(row * 7.3, 0.5, 11);
        for (int x = 0; x < w; ++x) {
            const double warp = 38 * latticeNoise(x / 420.0, y / 140.0, 3 + row) + 9 * latticeNoise(x / 90.0, y / 40.0, 5);
            const double rings = 0.5 + 0.5 * std::sin((y + warp) / 7.5 + row * 1.7);
            const double grain = std::pow(rings, 3.0);
            const double fleck = latticeNoise(x / 3.0, y / 1.5, 9) * 0.08;
            double k = shade * (0.78 + 0.22 * (1 - grain) - fleck);
            if (y % plank < 2)
                k *= 0.55; // the joint between planks
            const auto ch = [k](double base) { return std::clamp(int(base * k), 0, 255); };
            line[x] = qRgb(ch(150), ch(96), ch(54));
        }
    }
    return image;
}

// The artwork the desktop's media session shows beside the recitation: a gold
// eight-pointed star on a deep green square.
QImage playerArt()
{
    const int side = 512;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, side, side);
    ground.setColorAt(0, QColor(0xFF1F6B4Fu));
    ground.setColorAt(1, QColor(0xFF0E3B2Cu));
    painter.fillRect(image.rect(), ground);
    const QPointF centre(side / 2.0, side / 2.0);
    const auto square = [&centre](double half, double turn) {
        QPolygonF corners;
        for (int i = 0; i < 4; ++i) {
            const double angle = turn + i * M_PI / 2;
            corners << centre + QPointF(half * std::cos(angle), half * std::sin(angle));
        }
        return corners;
    };
    QPainterPath star;
    star.setFillRule(Qt::WindingFill);
    star.addPolygon(square(170, M_PI / 4));
    star.addPolygon(square(170, 0));
    star.closeSubpath();
    painter.setPen(QPen(QColor(0xFFF3E6C4u), 6));
    painter.setBrush(QColor(0xFFC9A24Bu));
    painter.drawPath(star.simplified());
    painter.setBrush(QColor(0xFF0E3B2Cu));
    painter.drawEllipse(centre, 62, 62);
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mushaf_art <assets folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    const QString svg = QStringLiteral("packages/mushafcore/assets/svg/");
    const BannerLook banners[] = {
        {"surahFrameStandard.svg", 872.674, 239.8256, 633.1396, "#8a6a2f", "#f3e6c4", "#c9a24b"},
        {"surahFrameMadinahLarge.svg", 811.409, 234.5638, 576.8457, "#1f4e8c", "#dbe7f5", "#5b8fd0"},
        {"surahFrameMadinahPremium.svg", 854.688, 256.25, 598.4375, "#2d6b45", "#dcefe2", "#6fae7f"},
        {"surahFrameMadinah1405.svg", 837.549, 212.4514, 623.1518, "#907339", "#e8f2e2", "#5aa160"},
        {"surahFrameMadinah1421.svg", 803.333, 231.6667, 571.6667, "#6b4a2b", "#f1e4cf", "#b08a5a"},
    };
    for (const BannerLook& look : banners) {
        const QString asset = svg + QLatin1String(look.file);
        if (wanted(asset))
            ok = writeText(asset, bannerSvg(look)) && ok;
    }
    if (wanted(svg + QStringLiteral("sajdaIcon.svg")))
        ok = writeText(svg + QStringLiteral("sajdaIcon.svg"), QString::fromLatin1(kSajda)) && ok;
    const QString images = QStringLiteral("packages/mushafcore/assets/images/");
    const auto png = [&ok](const QString& asset, const QImage& image) {
        if (wanted(asset))
            ok = image.save(QDir(g_root).filePath(asset), "PNG") && ok;
    };
    png(images + QStringLiteral("blue_arabesque_page_frame.png"),
        bandTile(QSize(59 * 4, 342 * 4), QColor(0xFFDCE8F5u), QColor(0xFF1F4E8Cu), QColor(0xFF3C6FB6u), QColor(0xFFF5F0DCu)));
    png(images + QStringLiteral("madinah_1421_page_frame.png"),
        bandTile(QSize(40 * 4, 370), QColor(0xFFF1E4CFu), QColor(0xFF6B4A2Bu), QColor(0xFF2E6B4Fu), QColor(0xFFC9A24Bu)));
    png(images + QStringLiteral("madinah_1421_ayah_mark.png"), ayahMark1421());
    png(images + QStringLiteral("zorva_player_art.png"), playerArt());
    const QString wood = QStringLiteral("assets/images/desk_wood.jpg");
    if (wanted(wood))
        ok = deskWood().save(QDir(g_root).filePath(wood), "JPG", 88) && ok;
    return ok ? 0 : 1;
}
