#pragma once
// The tafsir views' text: styled spans set as justified prose in the body style,
// a block of the laid-out text (its quote box above its commentary), and the
// plain text a reader sees, for the tests and the scripted user.

#include "mushafcore/ui/arabic_prose.h"
#include "mushafcore/ui/tafsir_style.h"
#include "quran/render/text_markup.h"
#include "tafsir/tafsir_blocks.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace mushafcore {

// The spans, children flattened into their parent's style, over the base style.
std::vector<ProseRun> tafsirProseRuns(const std::vector<StyledSpan>& spans, const TafsirTextStyle& base);
// Justified, 14 between paragraphs, never stretching the Prophet's name.
ArabicProse* tafsirProse(const std::vector<StyledSpan>& spans, const TafsirTextStyle& base, Qt::LayoutDirection direction,
                         QWidget* parent, bool justify = true);
// The spans' text, one paragraph a line, blank paragraphs dropped.
QString tafsirShownText(const std::vector<StyledSpan>& spans);

// A tajweed note or word information built by buildMarkedContentSpan, as
// selectable right-to-left text, kept to its reading edge or, with `justify`,
// flush with both edges (the last line of a paragraph keeps to the reading edge).
QLabel* markedContentLabel(const StyledSpan& span, const QFont& font, qreal lineHeight, QWidget* parent,
                           bool justify = false);

// The quote of a block: a faint box in the quote green, a bar on its start side.
class TafsirQuoteBox : public QWidget {
    Q_OBJECT
public:
    TafsirQuoteBox(const std::vector<StyledSpan>& quote, bool isDark, double fontSize, QWidget* parent = nullptr);
    static QColor quoteColour(bool isDark) { return QColor(isDark ? 0xFF6FCF8Eu : 0xFF008000u); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isDark;
};

// A round close button of `side` pixels that dismisses the dialog holding it.
class TafsirCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    TafsirCloseButton(const QColor& colour, const QString& tooltip, int side, const QString& name,
                      QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QByteArray m_svg;
};

class TafsirBlockView : public QWidget {
    Q_OBJECT
public:
    TafsirBlockView(const TafsirBlock& block, const TafsirStyle& style, double fontSize, bool isDark,
                    QWidget* parent = nullptr);
};

} // namespace mushafcore
