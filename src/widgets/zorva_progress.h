#pragma once
// The waiting indicator: an arc turning in a circle while something loads. It
// turns only while shown and while motion is allowed; otherwise it rests.

#include <QWidget>

#include <memory>

namespace zorva {

class ZorvaAnimationController;

class ZorvaProgressRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCycleMs = 1400;
    static constexpr double kStroke = 4;

    explicit ZorvaProgressRing(int size = 36, QWidget* parent = nullptr);
    ~ZorvaProgressRing() override;

    bool isTurning() const;
    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateMotion();

    int m_size;
    std::unique_ptr<ZorvaAnimationController> m_turn;
};

} // namespace zorva
