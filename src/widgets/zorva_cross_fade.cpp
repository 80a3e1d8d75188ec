#include "widgets/zorva_cross_fade.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace zorva {

namespace {

// The old picture over the window, at the opacity its animation gives it; it
// lets every click through and goes away when the fade ends.
class FadingPicture : public QWidget {
public:
    FadingPicture(QWidget* window, QPixmap picture, int durationMs)
        : QWidget(window), m_picture(std::move(picture)), m_fade(new ZorvaAnimationController(durationMs, this))
    {
        setObjectName(QStringLiteral("zorvaCrossFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        connect(m_fade, &ZorvaAnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        connect(m_fade, &ZorvaAnimationController::finished, this, &QObject::deleteLater);
        show();
        raise();
        m_fade->forward();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(1 - m_fade->value());
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
    ZorvaAnimationController* m_fade;
};

} // namespace

void crossFadeFrom(QWidget* window, int durationMs)
{
    if (!window || !window->isVisible() || Motion::instance().reduceMotion())
        return;
    // A fade still running is replaced by one from the look shown now.
    for (QWidget* running : window->findChildren<QWidget*>(QStringLiteral("zorvaCrossFade"), Qt::FindDirectChildrenOnly))
        delete running;
    new FadingPicture(window, window->grab(), durationMs);
}

} // namespace zorva
