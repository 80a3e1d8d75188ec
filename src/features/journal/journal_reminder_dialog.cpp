/*
 * Shows the due tasks as cards and lays the whole column out again when the journal locks or
 * unlocks, or when a task is finished with others still left. The list handed in is the widget's
 * own copy of what waits, and it shrinks only after a Done change has succeeded. The store
 * supplies the change itself, the clock and the lock state, while the task texts come from that
 * list. The open-tasks button ends the dialog with true, which showJournalReminders awaits before
 * it opens the journal.
 */
#include "features/journal/journal_reminder_dialog.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/journal/journal_feedback.h"
#include "features/journal/journal_widgets.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/journal/personal_journal_store.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

JournalReminderDialog::JournalReminderDialog(PersonalJournalStore& store, QList<JournalTaskReminder> reminders,
                                             QWidget* parent)
    : QWidget(parent), m_store(store), m_left(std::move(reminders))
{
    setObjectName(QStringLiteral("journalReminderDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                                 content_ui::kDialogPadding);
    m_column->setSpacing(12);
    m_open = m_store.isOpen();
    // A change that leaves the lock state as it was is ignored. On a flip the Done buttons come or
    // go, but the texts stay those of m_left, so a reminder made without its text keeps the
    // neutral wording after unlocking.
    connect(&m_store, &Observable::changed, this, [this] {
        if (m_store.isOpen() != m_open) {
            m_open = m_store.isOpen();
            rebuild();
        }
    });
    rebuild();
}

// Two or more reminders share one title whatever their kind; the repeat wording needs exactly one
// left. The size check also keeps first() off an empty list, which falls through to the last
// title.
QString JournalReminderDialog::title() const
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_left.size() > 1)
        return l10n.journalRemindMany();
    if (m_left.size() == 1 && m_left.first().isRepeat)
        return l10n.journalRemindRepeat();
    return l10n.journalRemindOne();
}

void JournalReminderDialog::rebuild()
{
    // A Done click can lead here while that button is still emitting its signal, so the old
    // widgets are hidden now and deleted later.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor accent = ZorvaEduTheme::emeraldOn(palette());
    auto* head = new QHBoxLayout;
    auto* alarm = new ZorvaIconView(QStringLiteral("alarm"), 28, this);
    alarm->setColor(accent);
    head->addWidget(alarm);
    auto* heading = content_ui::text(title(), ZorvaTextRole::TitleLarge, std::nullopt, this);
    heading->setObjectName(QStringLiteral("journalReminderTitle"));
    head->addWidget(heading, 1);
    m_column->addLayout(head);
    // Read once, so all the cards are worded against the same moment.
    const QDateTime now = m_store.clock().now();
    bool anyOnTime = false;
    bool anyUnknown = false;
    for (const JournalTaskReminder& reminder : m_left) {
        anyOnTime = anyOnTime || !reminder.isRepeat;
        anyUnknown = anyUnknown || !reminder.due.text;
        auto* card = new JournalCard(14, this);
        card->setObjectName(QStringLiteral("journalReminderCard"));
        card->setCursor(Qt::ArrowCursor);
        card->setColors(withOpacity(accent, 0.06), Qt::transparent);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 10, 10);
        auto* lines = new QVBoxLayout;
        ZorvaTextStyle strong = scheme.text(ZorvaTextRole::BodyLarge);
        strong.weight = QFont::DemiBold;
        auto* text = new ZorvaText(reminder.due.text.value_or(l10n.journalRemindLocked()), strong, card);
        text->setObjectName(QStringLiteral("journalReminderText"));
        lines->addWidget(text);
        lines->addWidget(content_ui::text(journalWhen(reminder.due.time, now), ZorvaTextRole::BodySmall, scheme.hint, card));
        row->addLayout(lines, 1);
        // Marking a task done needs its id and an open journal; without either the card carries
        // text alone.
        if (reminder.due.taskId && m_open) {
            auto* done = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.journalRemindDone(), QStringLiteral("check"), card);
            done->setObjectName(QStringLiteral("journalReminderDone"));
            connect(done, &QPushButton::clicked, this,
                    [this, reminder] { fireAndForget(this->done(reminder), QStringLiteral("[journal] reminder done")); });
            row->addWidget(done, 0, Qt::AlignVCenter);
        }
        m_column->addWidget(card);
    }
    if (anyOnTime) {
        auto* note = content_ui::text(l10n.journalRemindNote(), ZorvaTextRole::BodySmall, scheme.hint, this);
        note->setObjectName(QStringLiteral("journalReminderNote"));
        m_column->addWidget(note);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // One reminder without its text, or a locked journal, is enough to offer the way to the tasks.
    if (anyUnknown || !m_open) {
        auto* open = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalOpenTasks(), QStringLiteral("task_alt"), this);
        open->setObjectName(QStringLiteral("journalReminderOpen"));
        connect(open, &QPushButton::clicked, this, [this] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(true);
        });
        row->addWidget(open);
    }
    // "Later" goes with the note: both need at least one reminder that isn't a repeat. With
    // repeats alone the button says "Close".
    auto* close = new ZorvaButton(ZorvaButton::Kind::Filled, anyOnTime ? l10n.journalLater() : l10n.journalClose(),
                                  QString(), this);
    close->setObjectName(QStringLiteral("journalReminderClose"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    row->addWidget(close);
    m_column->addLayout(row);
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->setInitialFocus(close);
    // Each rebuild replaces the button that had the focus, so the new one takes it again.
    close->setFocus();
}

// The reminder is taken by value so that it lives in the coroutine's frame, past the click that
// started it.
QCoro::Task<> JournalReminderDialog::done(JournalTaskReminder reminder)
{
    if (!reminder.due.taskId)
        co_return;
    QPointer<JournalReminderDialog> self(this);
    // The change captures the store and the id but not the dialog, which may be closed while the
    // change runs.
    PersonalJournalStore* store = &m_store;
    const QString id = *reminder.due.taskId;
    std::function<QCoro::Task<>()> work = [store, id] { return store->setTaskDone(id, true); };
    // The await comes first, so self is tested after the wait. On failure the card stays and can
    // be pressed again.
    if (!co_await guardJournalChange(this, work) || !self)
        co_return;
    // Matching by id drops every reminder of that task at once.
    m_left.removeIf([&](const JournalTaskReminder& r) { return r.due.taskId == reminder.due.taskId; });
    if (m_left.isEmpty()) {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
        co_return;
    }
    rebuild();
}

QCoro::Task<> showJournalReminders(QWidget* context, QList<JournalTaskReminder> reminders)
{
    PersonalJournalStore* store = journalStoreOf(context);
    if (!store || reminders.isEmpty())
        co_return;
    // The context may be destroyed while the dialog is up, and the journal is then not opened.
    QPointer<QWidget> guard(context);
    // Captures by reference hold because store and reminders sit in this coroutine's frame, which
    // stays alive across the await below.
    ZorvaDialog::Builder builder = [&](ZorvaDialog&) -> QWidget* { return new JournalReminderDialog(*store, reminders); };
    const auto result = co_await showZorvaDialog(
        context, builder,
        ZorvaDialogOptions{.maxWidth = JournalReminderDialog::kMaxWidth});
    // Only the open-tasks button passes true.
    if (result && result->toBool() && guard)
        co_await openPersonalJournal(guard, PersonalJournalTab::tasks);
}

} // namespace zorva
