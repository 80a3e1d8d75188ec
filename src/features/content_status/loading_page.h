#pragma once
// A page that shows what it loads: the bar with its title and back button, over
// a ring while the load runs, the load's failure with its retry, or the content.
// Screens that read a pack build on it and only make their content.

#include <QString>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace zorva {

class LoadingPage : public QWidget {
    Q_OBJECT
public:
    explicit LoadingPage(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // What the page showed before stays until the load ends.
    void showLoading();
    // `name` names the message for the tests and the scripted user; its button calls `retry`.
    void showFailure(const QString& name, const QString& message, const QString& retryLabel,
                     std::function<void()> retry);
    // The page takes `content` and lets go of what it showed before.
    void showContent(QWidget* content);

    bool isLoading() const;
    bool showsFailure() const;

private:
    void replaceShown(QWidget* next, bool failure);

    QStackedLayout* m_body = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_shown = nullptr;
    bool m_shownIsFailure = false;
};

} // namespace zorva
