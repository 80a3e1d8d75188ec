#pragma once
// The dialogs of the teacher lock: the password dialog (set, change or remove)
// opened from the classroom hub, and the unlock dialog that stands before it.

#include <QCoroTask>
#include <QWidget>

class QLineEdit;

namespace zorva {

class TeacherGate;
class ZorvaButton;
class ZorvaText;

class TeacherPasswordDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 12;

    TeacherPasswordDialog(TeacherGate& gate, QString profileId, bool isProtected, QWidget* parent = nullptr);

    QLineEdit* currentField() const { return m_current; }
    QLineEdit* newField() const { return m_new; }
    ZorvaButton* saveButton() const { return m_save; }
    ZorvaButton* removeButton() const { return m_remove; }
    ZorvaText* errorText() const { return m_error; }

    // Closes the dialog with true after a change.
    QCoro::Task<> run(bool remove);

private:
    void setBusy(bool busy);
    void showError(const QString& text);

    TeacherGate& m_gate;
    QString m_profileId;
    bool m_protected;
    bool m_busy = false;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    ZorvaButton* m_cancel = nullptr;
    ZorvaButton* m_remove = nullptr;
    ZorvaButton* m_save = nullptr;
    ZorvaText* m_error = nullptr;
};

// Before the classroom: the password, or, for a lock whose record is damaged, why
// no password can open it and a new password that resets it.
class TeacherUnlockDialog : public QWidget {
    Q_OBJECT
public:
    TeacherUnlockDialog(TeacherGate& gate, QString profileId, bool damaged = false, QWidget* parent = nullptr);

    bool damaged() const { return m_damaged; }

    QLineEdit* field() const { return m_field; }
    ZorvaButton* unlockButton() const { return m_unlock; }
    ZorvaText* errorText() const { return m_error; }

    // Checks the password, or resets a damaged lock with the new one.
    QCoro::Task<> unlock();

private:
    void setBusy(bool busy);

    TeacherGate& m_gate;
    QString m_profileId;
    bool m_damaged;
    bool m_busy = false;
    QLineEdit* m_field;
    ZorvaButton* m_cancel;
    ZorvaButton* m_unlock;
    ZorvaText* m_error;
};

// True after a change; nothing when cancelled or dismissed.
QCoro::Task<bool> showTeacherPasswordDialog(QWidget* context, TeacherGate& gate, QString profileId, bool isProtected);
// True when the right password was given, or a damaged lock was reset.
QCoro::Task<bool> showTeacherUnlockDialog(QWidget* context, TeacherGate& gate, QString profileId, bool damaged = false);

} // namespace zorva
