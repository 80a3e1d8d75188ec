#pragma once
// The word sheet's three word audio buttons (the word, its ayah's words, a
// repeated segment), which follow the word audio service's state, and the
// dialog that picks the segment and how long to repeat it.

#include "mushafcore/page_reader_state.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_style.h"

#include <QWidget>

class QLabel;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class SheetButton;
class WordInfoCtrl;

class WordAudioButtons : public QWidget {
    Q_OBJECT
public:
    WordAudioButtons(WordRef word, WordInfoCtrl& ctrl, bool isDark, WordInfoBottomSheetStyle style,
                     QString languageCode, QWidget* parent = nullptr);

    SheetButton* wordButton() const { return m_word; }
    SheetButton* ayahButton() const { return m_ayah; }
    SheetButton* repeatButton() const { return m_repeat; }

private:
    void refresh();
    void openRepeatSheet();

    WordRef m_wordRef;
    WordInfoCtrl& m_ctrl;
    bool m_isDark;
    WordInfoBottomSheetStyle m_style;
    QString m_lang;
    SheetButton* m_word;
    SheetButton* m_ayah;
    SheetButton* m_repeat;
};

class WordRepeatSheet : public QWidget {
    Q_OBJECT
public:
    WordRepeatSheet(WordRef word, int wordCount, WordInfoCtrl& ctrl, bool isDark, QString languageCode,
                    QWidget* parent = nullptr);

    int from() const { return m_from; }
    int to() const { return m_to; }
    bool countMode() const { return m_countMode; }
    int repeatCount() const { return m_repeatCount; }
    int seconds() const { return m_seconds; }

    // The stepper buttons by row: "from", "to", "times", "seconds"; minus or plus.
    SheetButton* stepButton(const QString& row, bool plus) const;
    SheetButton* countChip() const { return m_countChip; }
    SheetButton* secondsChip() const { return m_secondsChip; }
    SheetButton* playButton() const { return m_play; }
    // The value as shown in a stepper row.
    QString shownValue(const QString& row) const;

    // Western digits, or Arabic-Indic ones for "ar".
    static QString number(int value, const QString& languageCode);

signals:
    void closeRequested();

private:
    struct Stepper {
        QWidget* row = nullptr;
        SheetButton* minus = nullptr;
        SheetButton* plus = nullptr;
        QLabel* value = nullptr;
    };
    Stepper makeStepper(const QString& label, const std::function<void(int delta)>& step);
    void refresh();
    void play();

    WordRef m_wordRef;
    int m_wordCount;
    WordInfoCtrl& m_ctrl;
    bool m_isDark;
    QString m_lang;
    int m_from;
    int m_to;
    bool m_countMode = true;
    int m_repeatCount = 3;
    int m_seconds = 15;
    Stepper m_fromStepper;
    Stepper m_toStepper;
    Stepper m_timesStepper;
    Stepper m_secondsStepper;
    SheetButton* m_countChip = nullptr;
    SheetButton* m_secondsChip = nullptr;
    SheetButton* m_play = nullptr;
};

// Null when the ayah has no words yet (its layout is not loaded).
zorva::ZorvaDialog* openWordRepeatSheet(QWidget* context, const WordRef& word, WordInfoCtrl& ctrl, bool isDark,
                             const QString& languageCode);

} // namespace mushafcore
