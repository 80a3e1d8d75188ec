#pragma once
// The word sheet's mistake controls (mark the word once more, its count, clear
// it) and the settings row that switches the page's mistake shading. Both talk
// to the application's word-mistakes service only through WordMistakeOps, and
// show nothing while it is not attached.

#include "mushafcore/page_reader_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace mushafcore {

class QuranCtrl;
class SheetButton;

struct WordMistakeOps {
    std::function<bool()> isEnabled;
    std::function<QCoro::Task<>(bool)> setEnabled;
    std::function<QCoro::Task<>(WordRef)> markMistake;
    std::function<QCoro::Task<>(WordRef)> clearMistake;
};

// Where the controls find the application's word-mistakes delegate; returns
// null (or is empty) while none is attached.
std::function<const WordMistakeOps*()>& wordMistakeOpsHook();
const WordMistakeOps* currentWordMistakeOps();

class WordMistakeControls : public QWidget {
    Q_OBJECT
public:
    // `ctrl` gives the published counts and the mistake colour; null: none and the default.
    WordMistakeControls(WordRef word, bool isDark, QString languageCode, QuranCtrl* ctrl, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    SheetButton* markButton() const { return m_mark; }
    SheetButton* clearButton() const { return m_clear; }
    QLabel* countChip() const { return m_chip; }
    void rebuild();

private:
    QCoro::Task<> run(std::function<QCoro::Task<>()> operation);

    WordRef m_word;
    bool m_isDark;
    QString m_lang;
    QPointer<QuranCtrl> m_ctrl;
    bool m_busy = false;
    SheetButton* m_mark = nullptr;
    QLabel* m_chip = nullptr;
    SheetButton* m_clear = nullptr;
};

class WordMistakesToggleControl : public QWidget {
    Q_OBJECT
public:
    WordMistakesToggleControl(QColor accent, QColor text, QString languageCode, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    QAbstractButton* toggle() const { return m_switch; }
    void rebuild();

private:
    QColor m_accent;
    QColor m_text;
    QString m_lang;
    bool m_busy = false;
    QAbstractButton* m_switch = nullptr;
};

} // namespace mushafcore
