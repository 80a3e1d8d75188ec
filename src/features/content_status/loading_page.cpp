/*
 * Keeps a stacked body under a title bar and switches it between a ring that lives as long as the
 * page and one replaceable widget, either a failure or the content. The failure and content
 * setters all end in replaceShown, which retires the widget before, while showLoading only turns
 * the stack back to the ring and leaves that widget in place. isLoading and showsFailure judge by
 * the stack's current widget.
 */
#include "features/content_status/loading_page.h"

#include "content/content_root.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QStackedLayout>

namespace zorva {

LoadingPage::LoadingPage(const QString& title, QWidget* parent)
    : QWidget(parent), m_contentLanguage(content_ui::languageCode()), m_title(title)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, title));
    auto* holder = new QWidget;
    m_body = new QStackedLayout(holder);
    column->addWidget(holder, 1);
    m_loading = new QWidget;
    auto* centre = new QVBoxLayout(m_loading);
    centre->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
    m_body->addWidget(m_loading);
}

void LoadingPage::setTitle(const QString& title)
{
    // Kept besides the heading, because a later showLoadFailure hands it to the view it builds.
    m_title = title;
    if (auto* heading = findChild<ZorvaText*>(QStringLiteral("pageTitle")))
        heading->setText(title);
}

void LoadingPage::showLoading()
{
    m_body->setCurrentWidget(m_loading);
}

void LoadingPage::showFailure(const QString& name, const QString& message, const QString& retryLabel,
                              std::function<void()> retry)
{
    auto* failure = new ZorvaMessage(QStringLiteral("error_outline"), message, retryLabel, std::move(retry));
    failure->setObjectName(name);
    replaceShown(failure, true);
}

void LoadingPage::showLoadFailure(const ContentRoot& root, const QStringList& ids, const QString& name,
                                  const QString& message, const QString& retryLabel, std::function<void()> retry)
{
    // Only an unreadable problem gets the plain retry message; every other answer leads to the
    // view for missing content.
    if (contentProblem(root, ids) == ContentProblem::unreadable) {
        showFailure(name, message, retryLabel, std::move(retry));
        return;
    }
    auto* missing = new ContentNotInstalledView(m_title, root.registry(), std::move(retry));
    replaceShown(missing, true);
}

void LoadingPage::showContent(QWidget* content)
{
    replaceShown(content, false);
}

bool LoadingPage::isLoading() const
{
    return m_body->currentWidget() == m_loading;
}

bool LoadingPage::showsFailure() const
{
    // The flag alone is not enough: after showLoading it still says failure while the ring covers
    // the old message.
    return m_shownIsFailure && m_shown && m_body->currentWidget() == m_shown;
}

void LoadingPage::followInterface(QEvent* event, std::function<void()> reload, std::function<void()> redraw)
{
    if (event->type() != QEvent::LanguageChange && event->type() != QEvent::PaletteChange)
        return;
    QPointer<LoadingPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, reload = std::move(reload), redraw = std::move(redraw)] {
            if (!self)
                return;
            // Compared when the queued call runs: of two language events in a row from "en" to
            // "ar", the first reloads and the second finds the codes equal and only redraws.
            if (self->m_contentLanguage != content_ui::languageCode()) {
                // Set before reload runs, so that a reload asking contentLanguage() gets the new
                // code.
                self->m_contentLanguage = content_ui::languageCode();
                reload();
            } else {
                redraw();
            }
        },
        Qt::QueuedConnection);
}

void LoadingPage::replaceShown(QWidget* next, bool failure)
{
    // The old widget may be the failure whose retry button is still in its click:
    // it leaves the page now and is deleted once that click has returned.
    if (m_shown) {
        m_body->removeWidget(m_shown);
        m_shown->hide();
        // removeWidget leaves the parent as it was; only this takes the widget out of the page's
        // children.
        m_shown->setParent(nullptr);
        m_shown->deleteLater();
    }
    m_shown = next;
    m_shownIsFailure = failure;
    m_body->addWidget(next);
    m_body->setCurrentWidget(next);
}

} // namespace zorva
