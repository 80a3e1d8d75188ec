#pragma once
// Shows real, interactive widgets drawn at a uniform scale: a frameless
// graphics view whose scene holds the widgets through proxies, so painting,
// hit testing and input all go through the one scale transform. The scaling
// layouts of this folder lay their children out on it in unscaled coordinates.

#include <QGraphicsView>
#include <QHash>

class QGraphicsProxyWidget;

namespace zorva {

class ZorvaScaledStage : public QGraphicsView {
    Q_OBJECT
public:
    explicit ZorvaScaledStage(QWidget* parent = nullptr);

    void addChild(QWidget* widget);
    void removeChild(QWidget* widget);
    QList<QWidget*> children() const { return m_order; }

    // Places a child in the unscaled space; a hidden child is neither drawn nor hit.
    void place(QWidget* widget, const QRectF& unscaled, bool visible = true);
    // Scales the whole stage about its top-left corner; 0 draws nothing.
    void setStageScale(double scale);
    double stageScale() const { return m_scale; }
    // The transform from a child's coordinates to the stage's (widget) coordinates.
    QTransform childTransform(QWidget* widget) const;

signals:
    // A child's size hint changed: the owning layout measures again.
    void childLayoutRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateSceneRect();

    QGraphicsScene m_scene;
    // Each child sits in a transparent holder, the proxy's top-level widget, so
    // the child paints as an ordinary child (rounded corners show what is behind).
    QHash<QWidget*, QGraphicsProxyWidget*> m_proxies;
    QList<QWidget*> m_order;
    double m_scale = 1;
};

} // namespace zorva
