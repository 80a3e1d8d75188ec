#pragma once
// Text the user can select and copy (with the standard selection menu), in a
// ZorvaTextStyle with spans, shown on at most a number of lines; a longer text
// scrolls inside those lines.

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
    // Absent: the widget's layout direction.
    void setTextDirection(std::optional<Qt::LayoutDirection> direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QList<ZorvaTextSpan> m_spans;
    ZorvaTextStyle m_style;
    int m_maxLines = 0;
    std::optional<Qt::LayoutDirection> m_direction;
    mutable QHash<int, int> m_heights;
};

} // namespace zorva
