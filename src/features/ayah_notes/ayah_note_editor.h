#pragma once
// The dialog that adds a note to an ayah or edits one: the text, an optional
// source and an optional kind.

#include "features/ayah_notes/ayah_note.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace zorva {

class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaText;

class AyahNoteEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxText = 2000;
    static constexpr int kMaxSource = 200;
    static constexpr int kMinLines = 4;
    static constexpr int kMaxLines = 10;

    AyahNoteEditor(int ayah, int uq, QString reference, int surah, std::optional<AyahNote> existing,
                   QWidget* parent = nullptr);

    // True when the note was saved; false when the editor was left any other way.
    static QCoro::Task<bool> open(QWidget* context, int ayah, int uq, QString reference, int surah,
                                  std::optional<AyahNote> existing = std::nullopt);

    bool canSave() const;
    bool saving() const { return m_saving; }
    QPlainTextEdit* textField() const { return m_text; }
    QLineEdit* sourceField() const { return m_source; }
    ZorvaButton* saveButton() const { return m_save; }
    std::optional<AyahNoteTag> chosenTag() const { return m_tag; }
    // Runs save; the same as "Save", Command+Enter and submitting the source.
    void requestSave();

private:
    QCoro::Task<> save();
    void refresh();

    int m_ayah;
    int m_uq;
    int m_surah;
    std::optional<AyahNote> m_existing;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_source = nullptr;
    ZorvaText* m_textCounter = nullptr;
    ZorvaText* m_sourceCounter = nullptr;
    ZorvaButton* m_save = nullptr;
    std::vector<std::pair<AyahNoteTag, ZorvaChoiceChip*>> m_chips;
    std::optional<AyahNoteTag> m_tag;
    bool m_saving = false;
};

} // namespace zorva
