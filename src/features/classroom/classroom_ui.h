#pragma once
// What the classroom screens share: the yes/no question before a destructive
// action, the empty-list block, the card with the machine-wide switch for Read
// to a Teacher, the file dialogs (handed down in tests and scripted flows), the
// reasons a file was refused, the overdue red, and the texts of page ranges
// and deadlines.

#include "features/classroom/classroom_records.h"
#include "features/classroom/courier_document.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class QVBoxLayout;

namespace zorva {

class AppSettings;
struct DeviceIdentity;
class ZorvaButton;
class ZorvaSwitch;
class ZorvaText;

// The file dialogs of the classroom: a place to save, one file or several to open.
struct ClassroomFiles {
    // (context, suggested file name, file-type label, extension without the dot)
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString, QString, QString)> save;
    // (context, file-type label, extension)
    std::function<QCoro::Task<QStringList>(QWidget*, QString, QString, bool many)> open;

    // The platform's dialogs.
    static ClassroomFiles platform();
    // What is handed down to `context`, else the platform's dialogs.
    static ClassroomFiles of(const QWidget* context);
};

// "Cancel" at the end of a dialog: closes the dialog that shows `content` without a result.
ZorvaButton* classroomCancelButton(QWidget* content);

// Title, body, then Cancel and a tonal button with `confirmLabel`; true only for that button.
QCoro::Task<bool> classroomConfirm(QWidget* context, QString body, QString confirmLabel, QString title);

// A centred block for an empty list: a large icon, the title and the hint under it.
class ClassroomEmptyState : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 64;
    static constexpr int kGap = 12;
    static constexpr int kPadding = 32;

    ClassroomEmptyState(const QString& hint, const QString& icon, const QString& title, QWidget* parent = nullptr);
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* hintText() const { return m_hint; }

protected:
    void restyle() override;

private:
    ZorvaText* m_title;
    ZorvaText* m_hint;
};

// The card whose switch hides Read to a Teacher from every profile of this computer.
class ReadTeacherSwitch : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit ReadTeacherSwitch(AppSettings& settings, QWidget* parent = nullptr);
    ZorvaSwitch* toggle() const { return m_switch; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppSettings& m_settings;
    ZorvaSwitch* m_switch;
    ZorvaText* m_title;
    ZorvaText* m_subtitle;
};

// One computer whose work waits for the teacher.
struct ClassroomDeviceRow {
    QString studentId;
    QString studentName;
    QString publicKeyHex;
    // The name the computer signed or sent the work with.
    QString signer;
    bool operator==(const ClassroomDeviceRow&) const = default;
};

// The card of computers to confirm: per computer the student's roster name,
// the name it signed with and its fingerprint, and "Trust this computer" and
// "Refuse". The buttons are disabled while an answer is on its way.
class ClassroomDevicesPanel : public ZorvaThemedWidget {
    Q_OBJECT
public:
    using Answer = std::function<QCoro::Task<>(ClassroomDeviceRow row, bool trusted)>;

    ClassroomDevicesPanel(std::vector<ClassroomDeviceRow> rows, Answer answer, QWidget* parent = nullptr);
    QList<ZorvaButton*> trustButtons() const { return m_trust; }
    QList<ZorvaButton*> refuseButtons() const { return m_refuse; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> decide(ClassroomDeviceRow row, bool trusted);

    Answer m_answer;
    QList<ZorvaButton*> m_trust;
    QList<ZorvaButton*> m_refuse;
    QList<ZorvaText*> m_hints;
};

// A progress ring in the middle of the page.
QWidget* classroomLoading();
// A scrolling column at most the reading width wide; `column` gets its layout.
QWidget* classroomScrollColumn(QVBoxLayout*& column);

// What the user reads for a refused file.
QString classroomRejectionLabel(CourierRejection rejection);
// #F07167 in a dark scheme, #C0392B in a light one.
QColor classroomOverdueRed(const QWidget& widget);
// Arabic-Indic digits under the Arabic catalogue.
QString classroomDigits(const QString& text);
bool classroomEnglish();
// Between the parts of a detail line: a spaced middle dot in English, the Arabic comma
// in Arabic.
QString classroomJoiner();
// "Pages 3–7".
QString classroomPageRange(qint64 from, qint64 to);
// "No deadline", "Due ..." or "Overdue since ...".
QString classroomDeadlineText(const Assignment& assignment, qint64 nowMillis);
// `prefix` and the microseconds in lowercase base 36.
QString classroomNewId(const QString& prefix, qint64 micros);

// A courier file's text, or why it cannot be one: too large (read no further),
// unreadable or not UTF-8 (malformed).
struct ClassroomFileTooLarge {};
using ClassroomFileText = std::variant<QString, CourierRejection, ClassroomFileTooLarge>;
ClassroomFileText classroomReadCourierFile(const QString& path);
// What the user reads when a file could not be taken.
QString classroomFileProblem(const ClassroomFileText& text);
// Written whole or not at all; a failure is told in the window's notice and gives false.
bool classroomSaveFile(QWidget* context, const QString& path, const QByteArray& bytes);
// The current time in microseconds, never the same twice: new ids are made from it.
// This computer's identity, or none when its key is sealed and the keyring is
// closed: the caller then tells the user classroomKeyLocked(). `action` names
// the caller in the log.
QCoro::Task<std::optional<DeviceIdentity>> classroomOpenIdentity(QString action);
qint64 classroomMicrosNow();

} // namespace zorva
