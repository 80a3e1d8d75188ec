#pragma once
// A reciter's round picture: the published or packaged picture scaled to cover
// the circle, inside a thin ring of the given colour; a tinted circle with a
// person icon when there is no picture or it cannot be loaded.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace mushafcore {

class ReciterAvatar : public QWidget {
    Q_OBJECT
public:
    ReciterAvatar(QString name, QColor colour, qreal diameter, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    // The picture shown; null while the fallback shows.
    const QImage& picture() const { return m_picture; }
    bool showsFallback() const { return m_picture.isNull(); }
    QSize sizeHint() const override;

signals:
    // A published picture arrived (or failed) after the view was built.
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadPicture();

    QString m_name;
    QColor m_colour;
    qreal m_diameter;
    QImage m_picture;
};

} // namespace mushafcore
