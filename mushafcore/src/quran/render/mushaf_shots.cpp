#include "quran/render/mushaf_shots.h"

#include "quran/quran_fonts_service.h"
#include "quran/quran_getters.h"
#include "quran/render/page_assembly.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace mushafcore {

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 1100;

bool save(const QImage& image, const QString& folder, const QString& name)
{
    return image.save(QDir(folder).filePath(name));
}

QImage pageShot(std::shared_ptr<const QpcV4PageRenderer> renderer, int page, bool dark, bool flowing)
{
    PageReaderState state;
    state.zoom = flowing ? 1.5 : 1.0;
    PageLook look;
    look.isDark = dark;
    look.textColor = dark ? QColor(0xFFE8E2D6u) : QColor(0xFF2B1D0Eu);
    look.markColor = QColor(0xFF907339u);
    const QColor background = state.background(dark);
    const ScreenMetrics screen = ScreenMetrics::forWindow(QSizeF(kWidth, kHeight));
    PageBlockCache cache(std::move(renderer));
    MushafPage built(page - 1, look);
    const QSizeF area(kWidth, kHeight);
    QImage image(kWidth, flowing ? kHeight * 2 : kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    if (!built.layout(cache, state, screen, area))
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    built.paint(painter, QPointF(0, 0));
    return image;
}

} // namespace

bool MushafShots::writeAll(const QString& folder, std::shared_ptr<const QpcV4PageRenderer> renderer,
                           std::shared_ptr<const QuranGetters> quran)
{
    Q_UNUSED(quran);
    QDir().mkpath(folder);
    bool ok = true;
    for (int page : {1, 2, 3, 50, 604}) {
        QuranFontsService::ensurePagesLoaded(page, 0);
        for (bool dark : {false, true}) {
            for (bool flowing : {false, true}) {
                const QString name = QStringLiteral("page%1-%2-%3.png")
                                         .arg(page, 3, 10, QChar(u'0'))
                                         .arg(flowing ? QStringLiteral("flowing") : QStringLiteral("printed"))
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                ok = save(pageShot(renderer, page, dark, flowing), folder, name) && ok;
            }
        }
    }
    return ok;
}

} // namespace mushafcore
