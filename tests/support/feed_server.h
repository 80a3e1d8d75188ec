#pragma once
// The content server of the published feeds for tests: an https server on
// 127.0.0.1 whose certificate this process trusts, addressed as "localhost", so
// the client's rule for mirrored files (https, the server's own host and port)
// holds as it does for the build's server. Also the media fixtures a feed
// publishes, made with the real tools (lame, ffmpeg, ImageMagick).

#include "support/http_test_server.h"
#include "support/tone_mp3.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace zorva::test {

class FeedServer {
public:
    static inline const QString kHost = QStringLiteral("localhost");

    // The certificate is made once per process and trusted from then on.
    static const TestCertificate& certificate()
    {
        static const TestCertificate made = [] {
            TestCertificate certificate = TestCertificate::generate();
            certificate.trustInThisProcess();
            return certificate;
        }();
        return made;
    }

    FeedServer() : m_server(certificate()) {}

    HttpTestServer& http() { return m_server; }
    // The content server's root as the client is given it.
    QUrl root() const { return m_server.url(QStringLiteral("/"), kHost); }
    QUrl address(const QString& path) const { return m_server.url(path, kHost); }

    // Serves a snapshot of `feed` with these items (a JSON array's text).
    void publish(const QByteArray& feed, const QByteArray& items, const QByteArray& generatedAt = "2026-03-01T09:00:00Z")
    {
        publishDocument(feed, R"({"version":1,"feed":")" + feed + R"(","generatedAt":")" + generatedAt +
                                  R"(","items":)" + items + "}");
    }
    void publishDocument(const QByteArray& feed, const QByteArray& document, int status = 200)
    {
        serve("/feeds/" + feed + ".json", document, status);
    }
    void serve(const QByteArray& path, const QByteArray& body, int status = 200, const QByteArray& type = "application/octet-stream")
    {
        m_server.route(path, [body, status, type](const HttpRequest&) { return HttpResponse::text(status, body, type); });
    }
    int requests(const QByteArray& path) const { return m_server.requestCount(path); }

private:
    HttpTestServer m_server;
};

namespace detail {
inline QByteArray feedFixtureRun(const QString& program, const QStringList& arguments, const QString& output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QFile file(output);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace detail

// A short MP3 of a tone (sox and lame).
inline QByteArray feedMp3Bytes()
{
    QTemporaryDir dir;
    return toneMp3Bytes(dir.filePath(QStringLiteral("tone.mp3")));
}

// A one-second MP4 of ffmpeg's test pattern.
inline QByteArray feedMp4Bytes()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("clip.mp4"));
    return detail::feedFixtureRun(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                   QStringLiteral("-i"), QStringLiteral("testsrc=size=64x36:rate=10:duration=1"),
                                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), out},
                                  out);
}

// A small JPEG drawn by ImageMagick.
inline QByteArray feedJpegBytes(const QString& colour = QStringLiteral("teal"))
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("thumb.jpg"));
    return detail::feedFixtureRun(QStringLiteral("convert"),
                                  {QStringLiteral("-size"), QStringLiteral("32x18"), QStringLiteral("xc:") + colour, out}, out);
}

// Serves `jpeg` as the feed thumbnail of each name ("/feeds/thumbs/<name>.jpg").
inline void serveFeedThumbnails(HttpTestServer& server, std::initializer_list<const char*> names, const QByteArray& jpeg)
{
    for (const char* name : names)
        server.route(QByteArray("/feeds/thumbs/") + name + ".jpg",
                     [jpeg](const HttpRequest&) { return HttpResponse::text(200, jpeg, "image/jpeg"); });
}

// A video card's picture as drawn: the colour in the 16:9 picture area's corner,
// away from its play button.
inline QColor videoCardPictureCorner(QWidget* card)
{
    const QImage shot = card->grab().toImage();
    return shot.pixelColor(card->width() / 5, card->width() * 9 / 16 / 5);
}

} // namespace zorva::test
