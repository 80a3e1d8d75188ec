/*
 * Reads a packaged PNG into memory, decodes it there and keeps the picture, announcing the first
 * success through changed.
 */
#include "quran/render/decoded_asset_image.h"

#include "mushafcore/packaged_assets.h"
#include "quran/reader_log.h"

#include <QBuffer>
#include <QImageReader>

namespace mushafcore {

DecodedAssetImage::DecodedAssetImage(QString asset, QObject* parent) : QObject(parent), m_asset(std::move(asset)) {}

void DecodedAssetImage::load()
{
    if (m_image)
        return;
    // Counts attempts, so a failed decode raises it too, while calls after a success never get
    // here.
    ++m_decodes;
    QString error;
    try {
        QByteArray bytes = PackagedAssets::read(m_asset);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "png");
        QImage image = reader.read();
        if (!image.isNull()) {
            m_image = std::move(image);
            emit changed();
            return;
        }
        // An undecodable PNG gives a null image instead of an exception, so both kinds of failure
        // meet at the log line.
        error = reader.errorString();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    readerLog(QStringLiteral("DecodedAssetImage"), QStringLiteral("image not loaded (") + m_asset + QStringLiteral("): ") + error);
}

} // namespace mushafcore
