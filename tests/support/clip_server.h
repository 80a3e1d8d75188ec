#pragma once
// A loopback server of recitation audio for the stream tests and benchmarks:
// every GET or HEAD of a path with ".mp3" answers the clip, unless the test
// scripted that path's answer (a 404, an empty body, a cut connection, a slow
// first byte, another body). It counts how many clip requests run at once.

#include "support/http_test_server.h"

#include <QHash>
#include <QTimer>

#include <algorithm>

namespace zorva::test {

class ClipServer {
public:
    explicit ClipServer(QByteArray clip) : m_clip(std::move(clip))
    {
        m_http.setFallback([this](const HttpRequest& request) { return answer(request); });
    }

    HttpTestServer& http() { return m_http; }
    QUrl base() const { return m_http.url(QStringLiteral("/")); }
    QUrl url(const QString& path) const { return m_http.url(path); }
    const QByteArray& clip() const { return m_clip; }

    // The answer for one path in place of the clip.
    void script(const QByteArray& path, HttpResponse response) { m_scripted.insert(path, std::move(response)); }
    // Every clip answer waits this long before its first byte.
    void setDelayMs(int delay) { m_delayMs = delay; }

    // Clip requests not answered yet, now and at most (meaningful with a delay).
    int open() const { return m_open; }
    int mostOpen() const { return m_mostOpen; }
    QList<QByteArray> clipPaths() const
    {
        QList<QByteArray> paths;
        for (const HttpRequest& request : m_http.requests())
            if (request.method == "GET")
                paths << request.path;
        return paths;
    }
    int count(const QByteArray& path) const { return m_http.requestCount(path); }

private:
    HttpResponse answer(const HttpRequest& request)
    {
        HttpResponse response = m_scripted.contains(request.path) ? m_scripted.value(request.path)
                                : request.path.endsWith(".mp3")
                                    ? HttpResponse::text(200, m_clip, "audio/mpeg")
                                    : HttpResponse::text(404, "not found");
        if (response.delayMs == 0)
            response.delayMs = m_delayMs;
        if (request.method == "GET") {
            m_mostOpen = std::max(m_mostOpen, ++m_open);
            // The answer goes out after its delay, from a timer made after this one: the
            // count drops just before the client can see the answer and ask again.
            QTimer::singleShot(response.delayMs, &m_http, [this] { --m_open; });
        }
        return response;
    }

    HttpTestServer m_http;
    QByteArray m_clip;
    QHash<QByteArray, HttpResponse> m_scripted;
    int m_delayMs = 0;
    int m_open = 0;
    int m_mostOpen = 0;
};

} // namespace zorva::test
