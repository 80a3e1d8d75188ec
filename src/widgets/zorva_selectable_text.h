#pragma once
// Text the user can select and copy (with the standard selection menu), in a
// ZorvaTextStyle with spans, shown on at most a number of lines; a longer text
// scrolls inside those lines, or, folded, shows only them.

#include "widgets/zorva_text.h"

#include <QHash>
#include <QTextEdit>

#include <optional>

namespace zorva {

class ZorvaSelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit ZorvaSelectableText(QWidget* parent = nullptr);

    void setContent(const QList<ZorvaTextSpan>& spans, const ZorvaTextStyle& style);
    void setText(const QString& text, const ZorvaTextStyle& style);
    const QList<ZorvaTextSpan>& spans() const { return m_spans; }
    // 0: as many lines as the text needs.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Folded: the lines past the limit are hidden rather than scrolled to, and
    // the wheel scrolls the page around the text.
    void setFolded(bool folded);
    // The lines the whole text takes at that width, whatever the limit.
    int lineCountAt(int width) const;
    // Absent: the widget's layout direction.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();

    QList<ZorvaTextSpan> m_spans;
    ZorvaTextStyle m_style;
    int m_maxLines = 0;
    bool m_folded = false;
    std::optional<Qt::LayoutDirection> m_direction;
    mutable QHash<int, int> m_heights;
};

} // namespace zorva
