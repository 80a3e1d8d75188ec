#pragma once
// A paragraph drawn in a ZorvaTextStyle: line height with even or proportional
// leading, a limit on the lines with the last one cut by an ellipsis, strike-
// through, start/centre alignment that follows the text direction, and spans in
// styles of their own. QLabel has none of the line rules, so every component of
// this folder draws its texts with it.

#include "theme/zorva_text_style.h"

#include <QHash>
#include <QList>
#include <QPalette>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace zorva {

// One line of `text` painted in `style` into `rect` (centred vertically, cut at its
// end by an ellipsis when too wide), for rows that are painted rather than made
// of widgets: a Latin word whose face lacks one of its letters is drawn whole in
// the Latin face, as a ZorvaText draws it, instead of taking that letter alone
// from whatever face the system offers.
void paintZorvaTextLine(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
                        const ZorvaTextStyle& style, Qt::LayoutDirection direction);

enum class ZorvaTextOverflow { Clip, Ellipsis };

struct ZorvaTextSpan {
    QString text;
    // Absent: the paragraph's own style. A span without a line height takes the paragraph's.
    std::optional<ZorvaTextStyle> style;
    bool operator==(const ZorvaTextSpan&) const = default;
};

class ZorvaText : public QWidget {
    Q_OBJECT
public:
    explicit ZorvaText(const QString& text = QString(), const ZorvaTextStyle& style = ZorvaTextStyle(),
                       QWidget* parent = nullptr);
    ~ZorvaText() override;

    QString text() const;
    void setText(const QString& text);
    const QList<ZorvaTextSpan>& spans() const { return m_spans; }
    void setSpans(const QList<ZorvaTextSpan>& spans);
    const ZorvaTextStyle& textStyle() const { return m_style; }
    void setTextStyle(const ZorvaTextStyle& style);
    // 0: as many lines as the text needs.
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    ZorvaTextOverflow overflow() const { return m_overflow; }
    void setOverflow(ZorvaTextOverflow overflow);
    // Qt::AlignLeading (the default), Qt::AlignHCenter or Qt::AlignTrailing.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool strike);
    // Absent: the widget's layout direction.
    std::optional<Qt::LayoutDirection> textDirection() const { return m_direction; }
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);

    // The lines shown at a width, whether the text was cut there, and the text of
    // each shown line (the last with its ellipsis).
    int lineCountAt(int width) const;
    bool isCutAt(int width) const;
    QStringList shownLinesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // How many times the text was laid out at a width of its own since it was made.
    int layoutsMade() const { return m_layoutsMade; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid;
    const Laid& laidOut(int width) const;
    void invalidate();
    void forgetLayout();
    Qt::LayoutDirection direction() const;

    QList<ZorvaTextSpan> m_spans;
    ZorvaTextStyle m_style;
    int m_maxLines = 0;
    ZorvaTextOverflow m_overflow = ZorvaTextOverflow::Clip;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    bool m_strikeOut = false;
    std::optional<Qt::LayoutDirection> m_direction;

    // The palette the colours above were given under, so that a theme switch
    // moves them to the same roles of the new one.
    QPalette m_seen;

    mutable std::unique_ptr<Laid> m_laid;
    mutable QHash<int, int> m_heights;
    mutable double m_naturalWidth = -1;
    // The unbounded layout's height and lines (start, length), known with the natural
    // width; and the narrowest width found to break the text into those same lines
    // (-1 until one is found): at it and wider, the height is the unbounded one.
    mutable int m_naturalHeight = 0;
    mutable QList<std::pair<int, int>> m_naturalLines;
    mutable int m_naturalFrom = -1;
    mutable int m_layoutsMade = 0;
};

} // namespace zorva
