#pragma once
// The parts of the student's teachers list: the banner with the count of free
// teachers, one card per teacher, the confirmation before a request, the card of
// the request waiting in a queue, the cooldown card, the empty list and the
// list's error. Each shows what it is given; the screen decides when.

#include "content/live/read_teacher_models.h"
#include "features/read_teacher/read_teacher_store.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

class QPalette;

namespace zorva {

class AppLocalizations;
class ZorvaText;

struct ReadListLook {
    static constexpr double kCardRadius = 20;
    static constexpr int kCardPadding = 16;
    static constexpr int kTeacherAvatar = 52;
    static constexpr int kQueuedAvatar = 44;
    static constexpr int kConfirmAvatar = 68;
    static constexpr int kSendingRing = 22;
    static constexpr int kLineIcon = 18;
    static constexpr int kEmptyCircle = 112;
    static constexpr int kEmptyIcon = 48;

    // The gender's deep tone (the first colour of its gradient).
    static QColor deep(ReadGender gender);
    static QColor gradientEnd(ReadGender gender);
    // The gender's wash: its deep tone faint on the scheme.
    static QColor washOn(ReadGender gender, const QPalette& context);
    // The soft shadow of a card on the gender's gradient: its deep tone, below it.
    static void castShadow(QWidget& card, ReadGender gender);
};

// "1 session completed", by the interface language's number forms.
QString readSessionsText(const AppLocalizations& l10n, qint64 sessions);

// The count of teachers who are free now, over the gender's gradient.
class ReadTeachersBanner : public QWidget {
    Q_OBJECT
public:
    ReadTeachersBanner(ReadGender gender, int available, QWidget* parent = nullptr);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadGender m_gender;
    ZorvaText* m_title;
};

// One teacher: avatar, name, rating and sessions, whether free, the queue, and
// the request button (disabled without an action; a ring while sending to them).
class ReadTeacherCard : public QWidget {
    Q_OBJECT
public:
    ReadTeacherCard(const ReadTeacher& teacher, bool sending, std::function<void()> request,
                    QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_busy;
    ReadGender m_gender;
};

// The student's request while it waits in the teacher's queue.
class ReadQueuedCard : public QWidget {
    Q_OBJECT
public:
    ReadQueuedCard(const ReadRequest& request, const ReadStudent& student, bool teacherBusy,
                   std::function<void()> cancel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadGender m_gender;
};

// The time left until the next request may be sent.
class ReadCooldownCard : public QWidget {
    Q_OBJECT
public:
    ReadCooldownCard(double secondsLeft, const ReadStudent& student, QWidget* parent = nullptr);
    void setSecondsLeft(double secondsLeft);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadStudent m_student;
    ZorvaText* m_text;
};

// No teacher of the gender is on line.
QWidget* readTeachersEmpty(ReadGender gender);
// The list's failure with a retry.
QWidget* readTeachersInlineError(const QString& message, std::function<void()> retry);

// "Send a request to ...?": true for "Send request", false for "Not now" or a dismissal.
QCoro::Task<bool> askReadConfirm(QWidget* context, ReadTeacher teacher, ReadStudent student);

} // namespace zorva
