#pragma once
// A teacher's computer on this machine that keeps to the wire format but not to
// its word: it lists the items it is given, answers every file with the length it
// announces, sends only so many bytes of it and hangs up (or, held, waits for
// hangUp), and counts the file requests and the bytes it queued.

#include "features/lan/lan_item.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace zorva::test {

class HostileTeacher : public QObject {
public:
    // Each file is announced as `announced` bytes long; `sent` of them go out.
    HostileTeacher(const QList<LanItem>& items, qint64 announced, qint64 sent) : m_announced(announced), m_sent(sent)
    {
        Json list = Json::array();
        for (const LanItem& item : items)
            list.push_back(item.toJson());
        m_list = jsonBytes(list);
        EXPECT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Files stay open after their bytes until hangUp.
    void hold() { m_held = true; }
    void hangUp()
    {
        m_held = false;
        for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
            socket->disconnectFromHost();
    }
    int fileRequests() const { return m_fileRequests; }
    qint64 bytesOut() const { return m_bytesOut; }

private:
    void serve(QTcpSocket* socket)
    {
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->endsWith("\r\n\r\n"))
                return void(socket->readAll());
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            const QByteArray line = head->left(head->indexOf("\r\n"));
            head->append("\r\n\r\n");
            if (line.startsWith("GET /manifest")) {
                socket->write("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\ncontent-length: " +
                              QByteArray::number(m_list.size()) + "\r\nconnection: close\r\n\r\n" + m_list);
                socket->disconnectFromHost();
            } else if (line.startsWith("GET /files/")) {
                ++m_fileRequests;
                socket->write("HTTP/1.1 200 OK\r\ncontent-length: " + QByteArray::number(m_announced) +
                              "\r\nconnection: close\r\n\r\n");
                pump(socket, std::make_shared<qint64>(m_sent));
            } else {
                socket->write("HTTP/1.1 200 OK\r\ncontent-length: 0\r\nconnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Keeps a quarter of a megabyte queued until `remaining` is out, then hangs up.
    void pump(QTcpSocket* socket, std::shared_ptr<qint64> remaining)
    {
        const auto fill = [this, socket, remaining] {
            while (*remaining > 0 && socket->bytesToWrite() < 256 * 1024) {
                const qint64 size = std::min<qint64>(64 * 1024, *remaining);
                socket->write(QByteArray(size, 'h'));
                *remaining -= size;
                m_bytesOut += size;
            }
            if (*remaining == 0) {
                *remaining = -1;
                if (!m_held)
                    socket->disconnectFromHost();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, this, fill);
        fill();
    }

    QTcpServer m_server;
    QByteArray m_list;
    qint64 m_announced;
    qint64 m_sent;
    int m_fileRequests = 0;
    bool m_held = false;
    qint64 m_bytesOut = 0;
};

} // namespace zorva::test
