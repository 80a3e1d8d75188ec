#pragma once
// The frame of the counter's secondary pages: a bar with back and the title,
// the body under it; Escape (pressed, not held) closes the page.

#include <QCoroTask>
#include <QWidget>

namespace zorva {

// The page bar's back button tells that Escape does the same.
void markBackWithEscape(QWidget* bar);

class TasbihSubpage : public QWidget {
    Q_OBJECT
public:
    TasbihSubpage(const QString& title, QWidget* parent = nullptr);

    // Puts `body` under the bar in place of the one before.
    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }

    // Pushes `page` on the navigator that shows `context` and completes when it leaves.
    static QCoro::Task<> open(QWidget* context, QString routeName, QWidget* page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_body = nullptr;
};

} // namespace zorva
