#pragma once
// Small pieces the journal's screens share: the clickable card of a dua or task,
// the empty state, icon buttons and where a screen finds the journal store.

#include <QColor>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zorva {

class PersonalJournalStore;
class ZorvaButton;
class ZorvaText;

// The store the root handed down to `context`, if any.
PersonalJournalStore* journalStoreOf(const QWidget* context);

class JournalCard : public QWidget {
    Q_OBJECT
public:
    JournalCard(double radius, QWidget* parent = nullptr);
    void setColors(QColor fill, QColor border);
    // Run on a click anywhere on the card outside its buttons.
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double m_radius;
    QColor m_fill;
    QColor m_border;
    std::function<void()> m_onClick;
};

QWidget* journalEmptyState(const QString& icon, const QString& title, const QString& text,
                           const QString& buttonLabel, std::function<void()> action, const QString& objectName);
QToolButton* journalIconButton(const QString& icon, const QColor& tint, const QString& tooltip, int size = 22);
// A filled button in the error colour.
void makeDestructive(ZorvaButton* button, bool filled);

// The padded column of a journal dialog, and a row that puts its buttons at the end.
QWidget* journalDialogBody(QVBoxLayout*& column);
QHBoxLayout* journalEndRow();

// A composer's save or delete: runs the change guarded, and on success shows
// `message` and closes the composer's dialog. `setSaving` brackets the save.
QCoro::Task<> saveFromComposer(QWidget* composer, std::function<void(bool)> setSaving,
                               std::function<QCoro::Task<>()> change, QString message);
QCoro::Task<> deleteFromComposer(QWidget* composer, QString title, std::function<QCoro::Task<>()> change,
                                 QString message);

// The dialog that writes one journal entry: its title, the text field with its
// error line, then what the entry adds of its own, then delete (when editing),
// cancel and save. Saving refuses an empty text and shows why under the field.
class JournalComposer : public QWidget {
public:
    QPlainTextEdit* textField() const { return m_text; }

protected:
    struct Setup {
        QString name; // object names: name + "Composer", "Text", "Error", "Save", "Delete"
        QString logName;
        QString title;
        QString hint;
        QString text;
        QString fieldIcon; // drawn before the field; none when empty
        int minLines = 1;
        int maxLines = 4;
        bool editing = false;
        QString required;
        QString saved;
        QString deleteTitle;
        QString deleted;
    };
    explicit JournalComposer(Setup setup);

    QWidget* body() const { return m_body; }
    QVBoxLayout* column() const { return m_column; }
    // Ends the column with the row of buttons; called once the entry's own parts are in.
    void addButtons();
    void startSave();

    // The store changes that save `text` and that delete the edited entry.
    virtual std::function<QCoro::Task<>()> saveChange(const QString& text) = 0;
    virtual std::function<QCoro::Task<>()> deleteChange() = 0;

private:
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void setSaving(bool saving);

    Setup m_setup;
    bool m_saving = false;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPlainTextEdit* m_text = nullptr;
    ZorvaText* m_error = nullptr;
    ZorvaButton* m_save = nullptr;
    ZorvaButton* m_delete = nullptr;
};

} // namespace zorva
