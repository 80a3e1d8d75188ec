#include "features/journal/journal_widgets.h"

#include "features/content_status/content_ui.h"
#include "features/journal/journal_feedback.h"
#include "features/journal/personal_journal_store.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

PersonalJournalStore* journalStoreOf(const QWidget* context)
{
    return handedDown<PersonalJournalStore*>(context).value_or(nullptr);
}

JournalCard::JournalCard(double radius, QWidget* parent) : QWidget(parent), m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
}

void JournalCard::setColors(QColor fill, QColor border)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    update();
}

void JournalCard::paintEvent(QPaintEvent*)
{
    content_ui::paintCard(*this, m_radius, m_fill, m_border);
}

void JournalCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}

QWidget* journalEmptyState(const QString& icon, const QString& title, const QString& text,
                           const QString& buttonLabel, std::function<void()> action, const QString& objectName)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(32, 48, 32, 32);
    column->setSpacing(12);
    column->addStretch(1);
    auto* picture = new ZorvaIconView(icon, 72, box);
    picture->setColor(ZorvaEduTheme::emeraldOn(box->palette()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* heading = content_ui::text(title, ZorvaTextRole::TitleLarge, std::nullopt, box);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* body = content_ui::text(text, ZorvaTextRole::BodyMedium, ZorvaScheme::of(*box).hint, box);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, buttonLabel, QStringLiteral("add"), box);
    button->setObjectName(objectName + QStringLiteral("Add"));
    QObject::connect(button, &QPushButton::clicked, box, [action] { action(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return box;
}

QToolButton* journalIconButton(const QString& icon, const QColor& tint, const QString& tooltip, int size)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(size, size));
    button->setIcon(ZorvaIcons::icon(icon, tint, size));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void makeDestructive(ZorvaButton* button, bool filled)
{
    const QColor error = ZorvaEduTheme::errorOn(button->palette());
    if (filled) {
        button->setStyleSheet(QStringLiteral("QPushButton{background:%1;}").arg(error.name()));
        button->setTint(QColor(Qt::white));
    } else {
        button->setTint(error);
    }
}

QWidget* journalDialogBody(QVBoxLayout*& column)
{
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                               content_ui::kDialogPadding);
    column->setSpacing(12);
    return body;
}

QHBoxLayout* journalEndRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(content_ui::kButtonGap);
    row->addStretch(1);
    return row;
}

QCoro::Task<> saveFromComposer(QWidget* composer, std::function<void(bool)> setSaving,
                               std::function<QCoro::Task<>()> change, QString message)
{
    QPointer<QWidget> self(composer);
    setSaving(true);
    const bool ok = co_await guardJournalChange(composer, std::move(change));
    if (!self)
        co_return;
    setSaving(false);
    if (!ok)
        co_return;
    showJournalSnack(composer, message);
    if (ZorvaDialog* dialog = ZorvaDialog::of(composer))
        dialog->done(true);
}

QCoro::Task<> deleteFromComposer(QWidget* composer, QString title, std::function<QCoro::Task<>()> change,
                                 QString message)
{
    QPointer<QWidget> self(composer);
    if (!co_await confirmJournalDelete(composer, AppLocalizations::of().journalCannotUndo(), title) || !self)
        co_return;
    if (!co_await guardJournalChange(composer, std::move(change)) || !self)
        co_return;
    showJournalSnack(composer, message);
    if (ZorvaDialog* dialog = ZorvaDialog::of(composer))
        dialog->done(true);
}

} // namespace zorva
