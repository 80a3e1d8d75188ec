#pragma once
// Joined students' computers that each start a large submission to the teacher's
// computer and send one byte of it: each holds a place in the room the LAN server
// keeps for bodies under way, until the filler lets go.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace zorva::test {

class LanRoomFiller {
public:
    // One connection a token, each announcing a body of `bodyBytes`.
    LanRoomFiller(quint16 port, const QString& code, const QList<QByteArray>& tokens, qint64 bodyBytes)
    {
        for (const QByteArray& token : tokens) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            socket->write("POST /classroom/submit?code=" + code.toLatin1() + " HTTP/1.1\r\nHost: x\r\nx-classroom-token: " +
                          token + "\r\nContent-Length: " + QByteArray::number(bodyBytes) + "\r\n\r\nx");
            m_sockets.push_back(std::move(socket));
        }
    }
    ~LanRoomFiller() { release(); }
    LanRoomFiller(const LanRoomFiller&) = delete;
    LanRoomFiller& operator=(const LanRoomFiller&) = delete;

    void release()
    {
        for (const std::unique_ptr<QTcpSocket>& socket : m_sockets)
            socket->abort();
        m_sockets.clear();
    }

private:
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

} // namespace zorva::test
