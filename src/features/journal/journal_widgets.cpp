/*
 * Provides the shared parts of the journal's screens and dialogs, and a base composer that turns a
 * text field into a save or a delete. The composer checks the text, gets the change from its
 * subclass as a function, and leaves running it to two free coroutines that show the outcome and
 * close the dialog. These take their arguments by value and watch the composer through a QPointer,
 * since it can be destroyed while they wait. A subclass adds its own rows to the column first and
 * then calls addButtons.
 */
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
#include "base/async.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

// Gives nullptr when no store is handed down to context, so callers have to check.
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
    // Acts when the left button is released inside the card, so dragging off before letting go
    // cancels the click. A card without a handler ignores it.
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
    // This stretch of 1 and the 2 at the end share the spare height: with 300 pixels left over,
    // 100 go above and 200 below.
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
    // action must not be empty, as it is called unchecked.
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
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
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

// column is an output: it is set to the new layout, which belongs to the returned body. The body
// has no parent until the caller places it.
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
    // The leading stretch pushes whatever is appended to the end of the row. addButtons inserts
    // Delete at index 0, before the stretch, so it sits at the opposite end from Cancel and Save.
    row->addStretch(1);
    return row;
}

QCoro::Task<> saveFromComposer(QWidget* composer, std::function<void(bool)> setSaving,
                               std::function<QCoro::Task<>()> change, QString message)
{
    QPointer<QWidget> self(composer);
    setSaving(true);
    const bool ok = co_await guardJournalChange(composer, std::move(change));
    // The setSaving callback points into the composer, so it must not be called once the composer
    // is gone.
    if (!self)
        co_return;
    setSaving(false);
    // After a failure the buttons work again and the dialog stays open with its text, so the user
    // can retry.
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
    // A failed deletion leaves the dialog open, just as a declined confirmation does.
    if (!co_await guardJournalChange(composer, std::move(change)) || !self)
        co_return;
    showJournalSnack(composer, message);
    if (ZorvaDialog* dialog = ZorvaDialog::of(composer))
        dialog->done(true);
}

JournalComposer::JournalComposer(Setup setup) : m_setup(std::move(setup))
{
    setObjectName(m_setup.name + QStringLiteral("Composer"));
    m_body = journalDialogBody(m_column);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    m_column->addWidget(content_ui::text(m_setup.title, ZorvaTextRole::TitleLarge));
    m_text = new QPlainTextEdit(m_body);
    m_text->setObjectName(m_setup.name + QStringLiteral("Text"));
    m_text->setPlaceholderText(m_setup.hint);
    m_text->setPlainText(m_setup.text);
    m_text->setTabChangesFocus(true);
    // The height follows the font: with a line spacing of 20, one to four lines give a range of 44
    // to 104 pixels.
    const int line = m_text->fontMetrics().lineSpacing();
    m_text->setMinimumHeight(line * m_setup.minLines + 24);
    m_text->setMaximumHeight(line * m_setup.maxLines + 24);
    if (m_setup.fieldIcon.isEmpty()) {
        m_column->addWidget(m_text);
    } else {
        auto* fieldRow = new QHBoxLayout;
        auto* icon = new ZorvaIconView(m_setup.fieldIcon, 24, m_body);
        icon->setColor(ZorvaScheme::of(*this).hint);
        fieldRow->addWidget(icon, 0, Qt::AlignTop);
        fieldRow->addWidget(m_text, 1);
        m_column->addLayout(fieldRow);
    }
    m_error = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaEduTheme::errorOn(palette()), m_body);
    m_error->setObjectName(m_setup.name + QStringLiteral("Error"));
    m_error->hide();
    m_column->addWidget(m_error);
}

// Creates m_save, which setSaving uses unchecked, so it must run before a save can start.
void JournalComposer::addButtons()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QHBoxLayout* row = journalEndRow();
    if (m_setup.editing) {
        m_delete = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalDelete());
        m_delete->setObjectName(m_setup.name + QStringLiteral("Delete"));
        makeDestructive(m_delete, false);
        connect(m_delete, &QPushButton::clicked, this, [this] {
            fireAndForget(remove(), QStringLiteral("[journal] %1 delete").arg(m_setup.logName));
        });
        row->insertWidget(0, m_delete);
    }
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.journalSave(), QStringLiteral("check"));
    m_save->setObjectName(m_setup.name + QStringLiteral("Save"));
    connect(m_save, &QPushButton::clicked, this, [this] { startSave(); });
    row->addWidget(cancel);
    row->addWidget(m_save);
    m_column->addLayout(row);
}

void JournalComposer::startSave()
{
    fireAndForget(save(), QStringLiteral("[journal] %1 save").arg(m_setup.logName));
}

QCoro::Task<> JournalComposer::save()
{
    // Save is disabled while a save runs, but a subclass can also call startSave from a key press,
    // so a second save has to be stopped here.
    if (m_saving)
        co_return;
    // Trimming first makes a text of only spaces or line breaks count as empty.
    const QString text = m_text->toPlainText().trimmed();
    if (text.isEmpty()) {
        m_error->setText(m_setup.required);
        m_error->show();
        co_return;
    }
    m_error->hide();
    std::function<void(bool)> onSaving = [this](bool saving) { setSaving(saving); };
    // saveChange is called before anything is awaited, so the change is fixed at this point and
    // later edits don't alter it.
    co_await saveFromComposer(this, onSaving, saveChange(text), m_setup.saved);
}

QCoro::Task<> JournalComposer::remove()
{
    if (m_saving)
        co_return;
    co_await deleteFromComposer(this, m_setup.deleteTitle, deleteChange(), m_setup.deleted);
}

void JournalComposer::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    // Delete exists only when editing, hence the check.
    if (m_delete)
        m_delete->setEnabled(!saving);
}

} // namespace zorva
