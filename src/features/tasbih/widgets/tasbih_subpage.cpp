/*
 * Lays out a page with a bar above a body that can be replaced, and lets the keyboard close it.
 * The page takes the focus when shown, so Escape reaches keyPressEvent, which removes the page's
 * route from its navigator.
 */
#include "features/tasbih/widgets/tasbih_subpage.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_navigator.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace zorva {

TasbihSubpage::TasbihSubpage(const QString& title, QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = content_ui::pageBar(this, title);
    markBackWithEscape(bar);
    column->addWidget(bar);
}

void markBackWithEscape(QWidget* bar)
{
    // A bar without a child of this name is left as it is.
    if (auto* back = bar->findChild<QWidget*>(QStringLiteral("pageBack")))
        back->setToolTip(AppLocalizations::of().tasbihBackEsc());
}

void TasbihSubpage::setBody(QWidget* body)
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_body) {
        column->removeWidget(m_body);
        // Out of the tree at once: the old body may be what is being clicked.
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = body;
    column->addWidget(body, 1);
}

void TasbihSubpage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void TasbihSubpage::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held Escape are passed on, so one long press that closed something above does
    // not close this page as well.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> TasbihSubpage::open(QWidget* context, QString routeName, QWidget* page)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator) {
        // open() takes over the page: without a navigator to show it, the page is deleted here,
        // and the caller must not touch it again.
        delete page;
        co_return;
    }
    co_await navigator->pushAndWait(page, routeName);
}

} // namespace zorva
