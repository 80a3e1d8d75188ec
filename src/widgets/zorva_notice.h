#pragma once
// A short notice in an application dialog: a title beside the close button, a
// message, and a button that closes it. Escape and a click outside close it too.

#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

class QPushButton;

namespace zorva {

class ZorvaText;

class ZorvaNotice : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kMaxWidth = 440;
    static constexpr int kGap = 16;
    static constexpr double kLineHeight = 1.6;

    ZorvaNotice(const QString& title, const QString& message, QWidget* parent = nullptr);

    ZorvaText* titleText() const { return m_title; }
    ZorvaText* messageText() const { return m_message; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void restyle() override;

private:
    ZorvaText* m_title;
    ZorvaText* m_message;
    QPushButton* m_close;
};

// Shows a notice over the window that shows `context`; ends when it is closed.
QCoro::Task<void> showZorvaNotice(QWidget* context, QString title, QString message);

} // namespace zorva
