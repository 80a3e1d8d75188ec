#pragma once
// Answers the next file dialog the program shows: lets the test look at it as the
// user first sees it, then chooses a path (or cancels) as the user would.

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>

#include <functional>

namespace zorva::test {

class FileDialogAnswer : public QObject {
public:
    // `choice` empty: the user cancels.
    FileDialogAnswer(QString choice, std::function<void(QFileDialog&)> look = {})
        : m_choice(std::move(choice)), m_look(std::move(look))
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogAnswer() override { qApp->removeEventFilter(this); }

    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QFileDialog*>(watched) : nullptr;
        if (!dialog)
            return false;
        ++m_shown;
        if (m_look)
            m_look(*dialog);
        QPointer<QFileDialog> open(dialog);
        const QString choice = m_choice;
        // Once the dialog's own loop runs.
        QMetaObject::invokeMethod(dialog, [open, choice] {
            if (!open)
                return;
            if (choice.isEmpty()) {
                open->reject();
                return;
            }
            open->selectFile(choice);
            // QFileDialog keeps its accept() protected; QDialog's is the public door to it.
            static_cast<QDialog*>(open.data())->accept();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    QString m_choice;
    std::function<void(QFileDialog&)> m_look;
    int m_shown = 0;
};

} // namespace zorva::test
