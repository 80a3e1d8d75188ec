#pragma once
// A page that shows what it loads: the bar with its title and back button, over
// a ring while the load runs, the load's failure with its retry, or the content.
// Screens that read a pack build on it and only make their content.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace zorva {

class ContentRoot;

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
    // A failed load of `ids`: when one of them is not installed, what is missing and
    // how to bring it (the page loads again with `retry` once a pack is installed);
    // else showFailure, whose retry can help with a file that could not be read.
    void showLoadFailure(const ContentRoot& root, const QStringList& ids, const QString& name,
                         const QString& message, const QString& retryLabel, std::function<void()> retry);
    // The page takes `content` and lets go of what it showed before.
    void showContent(QWidget* content);

    bool isLoading() const;
    bool showsFailure() const;

    // The interface language's code ("ar" or "en") the content is loaded in.
    const QString& contentLanguage() const { return m_contentLanguage; }

protected:
    // For a changeEvent of a page whose content follows the interface language:
    // after a switch of its code (queued, once the event is over) the content
    // language follows and `reload` runs; after a palette change `redraw` runs.
    void followInterface(QEvent* event, std::function<void()> reload, std::function<void()> redraw);

private:
    void replaceShown(QWidget* next, bool failure);

    QStackedLayout* m_body = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_shown = nullptr;
    bool m_shownIsFailure = false;
    QString m_contentLanguage;
    QString m_title;
};

} // namespace zorva
