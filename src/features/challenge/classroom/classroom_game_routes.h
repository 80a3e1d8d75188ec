#pragma once
// The classroom game on the teacher's LAN server: GET /classroom/game serves a
// student's view (seating them while the game is in the lobby) and POST
// /classroom/game/answer takes their answer; the server has checked the pairing
// code first. Until students carry tokens of their own, a seat belongs to the
// address that took it: an answer for that seat from any other address is not
// counted. The student's side is ClassroomLanClient.

#include "features/lan/lan_publish_server.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zorva {

class ClassroomGameController;

class ClassroomGameRoutes : public LanRouteSet {
public:
    static constexpr int kMaxNameLength = 60;

    explicit ClassroomGameRoutes(ClassroomGameController& controller);
    void mount(LanRouteTable& routes) override;

private:
    void serveView(const LanRequest& request, QHttpServerResponder& responder);
    void takeAnswer(const LanRequest& request, QHttpServerResponder& responder);

    ClassroomGameController& m_controller;
    // Student id to the address that took its seat.
    QHash<QString, QString> m_seatPeers;
    int m_seatsOf = 0;
};

// A failed request, in the interface language.
class ClassroomLanException : public std::runtime_error {
public:
    explicit ClassroomLanException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ClassroomLanClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;

    ClassroomLanClient(QString host, quint16 port, QString code, QObject* parent = nullptr);
    ~ClassroomLanClient() override;

    // The game view, or none when no game is open. Throws ClassroomLanException.
    QCoro::Task<std::optional<Json>> gameState(QString studentId, QString studentName);
    // Whether the answer was counted. Throws ClassroomLanException.
    QCoro::Task<bool> answerGame(QString studentId, int round, int choice);

private:
    QCoro::Task<Json> request(QString method, QString path, QList<std::pair<QString, QString>> query, QByteArray body);

    QString m_host;
    quint16 m_port;
    QString m_code;
    QNetworkAccessManager* m_network;
};

} // namespace zorva
