#pragma once
// A student's screen of the classroom game: the teacher's address, port and
// pairing code, a seat in the live classroom, then the game as the teacher's computer shows it, read about
// once a second with never more than one read in flight, with a countdown
// corrected by the teacher's clock. It keeps no game logic of its own.

#include "utils/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QTimer;

namespace zorva {

class ChallengeCountdownBar;
class ChallengeQuestionCard;
class Clock;
class LiveClassroomClient;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaText;

class ClassroomGameStudentScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 1000;
    static constexpr int kRedrawMs = 250;
    static constexpr char kDefaultPort[] = "47611";

    // The student id comes with the teacher's assignment file; none until imported.
    using StudentId = std::function<std::optional<QString>()>;
    // Brings the teacher's assignment file, from a file or over the network, and
    // answers the student id it gave (none: still no file).
    using BringWork = std::function<QCoro::Task<std::optional<QString>>(QWidget* context, bool overNetwork)>;
    ClassroomGameStudentScreen(StudentId studentId, QString name, Clock& clock, QWidget* parent = nullptr);

    // Without an id the page offers to bring the file this way.
    void setBringWork(BringWork bring);
    // The two ways in while no file was imported; null once there is an id.
    ZorvaButton* importButton() const { return m_importWork; }
    ZorvaButton* overNetworkButton() const { return m_networkWork; }
    ~ClassroomGameStudentScreen() override;

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* codeField() const { return m_code; }
    bool joined() const { return m_joined; }
    const std::optional<Json>& lastView() const { return m_view; }
    std::optional<QString> error() const { return m_error; }
    ChallengeQuestionCard* card() const { return m_card; }
    ChallengeCountdownBar* countdown() const { return m_bar; }
    qint64 clockOffsetMs() const { return m_offsetMs; }
    // Seconds left of the question on show, by the teacher's clock.
    int secondsLeft() const;

    void join();
    void answer(int round, int choice);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showBody();
    QWidget* connectForm();
    QWidget* gameView();
    QWidget* questionPage(const Json& view);
    void redraw();
    bool canPick(const Json& view) const;
    QCoro::Task<> read();
    QCoro::Task<> send(int round, int choice);
    QCoro::Task<> bring(bool overNetwork);
    QWidget* noWorkView();

    StudentId m_studentIdSource;
    BringWork m_bringWork;
    ZorvaButton* m_importWork = nullptr;
    ZorvaButton* m_networkWork = nullptr;
    bool m_bringing = false;
    std::optional<QString> m_studentId;
    QString m_name;
    Clock& m_clock;
    ZorvaBodySlot* m_slot;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    ZorvaText* m_formError = nullptr;
    std::unique_ptr<LiveClassroomClient> m_client;
    bool m_joined = false;
    std::optional<Json> m_view;
    qint64 m_offsetMs = 0;
    std::optional<QString> m_error;
    bool m_reading = false;
    std::optional<int> m_sentRound;
    std::optional<int> m_sentChoice;
    QTimer* m_poll;
    QTimer* m_redraw;
    QString m_shownKey;
    ChallengeQuestionCard* m_card = nullptr;
    ChallengeCountdownBar* m_bar = nullptr;
    ZorvaText* m_seconds = nullptr;
};

} // namespace zorva
