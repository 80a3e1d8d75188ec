#pragma once
// A thumbnail or reciter photo as a screen shows it: the client's bytes decoded
// once a run and held by the process, one picture per name, kind and client.

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

namespace zorva {

class HttpFeedClient;

class FeedThumbnailImage {
public:
    FeedThumbnailImage(QString name, HttpFeedClient& client, bool reciterPhoto = false)
        : m_name(std::move(name)), m_client(&client), m_reciterPhoto(reciterPhoto)
    {
    }

    bool operator==(const FeedThumbnailImage& other) const = default;

    const QString& name() const { return m_name; }
    // The decoded picture when this run already has it.
    std::optional<QImage> held() const;
    // Nothing when the client has no bytes for it, the name is no thumbnail name
    // or the bytes are no picture.
    QCoro::Task<std::optional<QImage>> load() const;

private:
    QString key() const;

    QString m_name;
    HttpFeedClient* m_client;
    bool m_reciterPhoto;
};

} // namespace zorva
