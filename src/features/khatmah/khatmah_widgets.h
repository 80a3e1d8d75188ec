#pragma once
// Small pieces the khatmah screens share: the progress ring, a card frame,
// texts in a role of the scheme, the yes/no question and the notice.

#include "theme/zorva_theme_data.h"

#include <QCoroTask>
#include <QColor>
#include <QString>
#include <QWidget>

class QComboBox;

#include <optional>

namespace zorva {

class ZorvaText;

namespace khatmah_ui {

bool arabic();
QString language();
ZorvaText* text(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                QWidget* parent = nullptr);
void notice(const QWidget* context, const QString& text);
// A field under its small label.
QWidget* labelled(const QString& label, QWidget* field);
// The 30 juz, "Juz N", each with its number as data.
QComboBox* juzBox();
// The question before a change: true only for the confirm button.
QCoro::Task<bool> confirm(QWidget* context, QString title, QString body, QString cancel, QString confirmLabel,
                          bool destructive = false);

} // namespace khatmah_ui

// A circular gauge of a share 0..1, drawn in the gold or the accent colour over a faint track.
class KhatmahRing : public QWidget {
    Q_OBJECT
public:
    KhatmahRing(int size, double stroke, QWidget* parent = nullptr);
    void setProgress(double share);
    double progress() const { return m_progress; }
    void setColor(const QColor& color);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    double m_stroke;
    double m_progress = 0;
    QColor m_color;
};

// A rounded card with a fill and a 1-pixel border.
class KhatmahCard : public QWidget {
    Q_OBJECT
public:
    explicit KhatmahCard(QWidget* parent = nullptr);
    void setLook(double radius, QColor fill, QColor border, bool goldGradient = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius = 16;
    QColor m_fill;
    QColor m_border;
    bool m_gradient = false;
};

} // namespace zorva
