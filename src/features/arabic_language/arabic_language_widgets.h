#pragma once
// The reading components of the Arabic-language entry screen. Library texts are
// Arabic, so every block that shows them is right to left whatever the interface
// language; the labels around them follow the interface.

#include "features/arabic_language/arabic_language.h"

#include <QWidget>

#include <functional>

class QBoxLayout;

namespace zorva {

class ZorvaText;

// What the copy buttons of the cards do with their text (the screen's copy action).
using ArabicCopyAction = std::function<void(const QString& text)>;

// Rounded card, soft primary-to-gold gradient, thin gold border: icon, title, text.
class ArabicReadingHeader : public QWidget {
    Q_OBJECT
public:
    ArabicReadingHeader(const QString& icon, const QString& title, const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Content in a rounded surface panel with a thin gold border.
class ArabicReadingPanel : public QWidget {
    Q_OBJECT
public:
    explicit ArabicReadingPanel(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The half-lines of a poem's verses: side by side from kSideBySideWidth on,
// stacked (first to the right, second to the left) below it.
class VerseLines : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideBySideWidth = 560;
    static constexpr int kHalfGap = 32;

    explicit VerseLines(QList<ArabicLanguageVerse> verses, QWidget* parent = nullptr);
    bool sideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool sideBySide);

    QList<ArabicLanguageVerse> m_verses;
    bool m_sideBySide = false;
    bool m_arranged = false;
};

QWidget* arabicVerseCard(const ArabicLanguageEntry& entry, const ArabicLanguagePassage& passage, int number,
                         const ArabicCopyAction& copy);
QWidget* arabicWisdomCard(const ArabicLanguageEntry& entry);
QWidget* arabicBlockCard(const ArabicLanguageEntry& entry, const ArabicLanguageBlock& block, const ArabicCopyAction& copy);
QWidget* arabicPassagePanel(const ArabicLanguageEntry& entry, const ArabicLanguagePassage& passage,
                            const ArabicCopyAction& copy);
QWidget* arabicSourcePanel(const ArabicLanguageEntry& entry, const std::function<void(const QUrl&)>& openLink);
// "Text in Arabic" with a translate icon; nothing in the Arabic interface.
QWidget* arabicTextNote();
// The example list: each "، " ends a line.
QString arabicExampleText(const QString& text);

} // namespace zorva
