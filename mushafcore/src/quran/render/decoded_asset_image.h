#pragma once
// A small packaged PNG decoded once per process and shared by every painter that
// draws it (page frame bands, the 1421 ayah mark). Painters repaint on `changed`.

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

namespace mushafcore {

class DecodedAssetImage : public QObject {
    Q_OBJECT
public:
    explicit DecodedAssetImage(QString asset, QObject* parent = nullptr);

    const QString& asset() const { return m_asset; }
    const std::optional<QImage>& image() const { return m_image; }
    // Decodes the image unless it is decoded already; a failed decode is logged
    // and tried again by the next call.
    void load();
    int decodeCount() const { return m_decodes; }

signals:
    void changed();

private:
    QString m_asset;
    std::optional<QImage> m_image;
    int m_decodes = 0;
};

} // namespace mushafcore
