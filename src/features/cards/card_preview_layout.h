#pragma once
// The card screens' body: the card scaled to fit beside its controls, the card
// at the start side, and the save shortcut bound while the focus is inside.

#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaScaledStage;
class ZorvaScrollArea;

struct CardPreviewGeometry {
    double controlsWidth = 0;
    double previewWidth = 0;
    double height = 0;
    bool operator==(const CardPreviewGeometry&) const = default;
};
// Controls: 40 % of the width, at most 420; the preview what is left after the
// gaps, at most 646; both as high as the space less 48.
CardPreviewGeometry cardPreviewGeometry(QSizeF available);

class CardPreviewLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;

    // Takes both widgets; `card` is drawn scaled and exported at its own size.
    CardPreviewLayout(QWidget* card, QWidget* controls, std::function<void()> onSave, QWidget* parent = nullptr);

    QWidget* card() const { return m_card; }
    // The scale the card is drawn at, and where (in this widget).
    double previewScale() const;
    QRect previewRect() const;
    QRect controlsRect() const;
    ZorvaScrollArea* controlsScroll() const { return m_scroll; }
    // Scrolls the controls so that `first` to `last` (two of them, say a field
    // and its error) are in view.
    void reveal(QWidget* first, QWidget* last);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_card;
    ZorvaScaledStage* m_stage;
    ZorvaScrollArea* m_scroll;
};

} // namespace zorva
