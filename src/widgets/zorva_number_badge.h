#pragma once
// A round badge with a number in it, in the primary colour on a light tint of it:
// the leading mark of numbered rows (surahs, juz').

#include <QWidget>

namespace zorva {

class ZorvaNumberBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    static constexpr double kTint = 0.12;

    // `text` is the number as it is shown, in the interface's digits.
    explicit ZorvaNumberBadge(QString text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace zorva
