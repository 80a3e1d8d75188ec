#pragma once
// The end of a tasmee session on the mushaf: the result (score, grade, wrong
// words of all words, takes) and the marker's optional note. "Save session"
// answers the note as typed, an empty one too; cancelling answers nothing.

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QTextEdit;

namespace zorva {

class ZorvaButton;
class ZorvaText;

class TasmeeFinishDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoteLines = 3;

    TasmeeFinishDialog(int score, int wrong, int words, int takes, QWidget* parent = nullptr);

    QTextEdit* noteField() const { return m_note; }
    ZorvaText* scoreText() const { return m_score; }
    ZorvaText* gradeText() const { return m_grade; }
    // Null when there are no takes.
    ZorvaText* takesText() const { return m_takes; }
    ZorvaButton* saveButton() const { return m_save; }
    ZorvaButton* cancelButton() const { return m_cancel; }

private:
    QTextEdit* m_note = nullptr;
    ZorvaText* m_score = nullptr;
    ZorvaText* m_grade = nullptr;
    ZorvaText* m_takes = nullptr;
    ZorvaButton* m_save = nullptr;
    ZorvaButton* m_cancel = nullptr;
};

// The note when the user saves; none when the dialog is cancelled or dismissed.
QCoro::Task<std::optional<QString>> showTasmeeFinishDialog(QWidget* context, int score, int wrong, int words,
                                                           int takes);

} // namespace zorva
