#pragma once
// The one painted button of the word sheet and its dialogs: an optional
// Material icon (or a spinner in its place) and an optional label, on a rounded
// fill with an optional outline, laid out in a row or in a column.

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace mushafcore {

class SheetButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString icon; // Material name
        int iconSize = 18;
        QString label;
        QFont font;
        QColor foreground;
        QColor fill = Qt::transparent;
        QColor outline = Qt::transparent;
        qreal radius = 10;
        bool vertical = false;
        bool spinner = false;
        int minHeight = 36;
    };
    explicit SheetButton(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(Look look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
    QByteArray m_svg;
};

} // namespace mushafcore
