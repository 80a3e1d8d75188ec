/*
 * Builds the task list from the store and rebuilds it whole when the store changes, a minute
 * passes or the palette changes. Ticking, deleting and clearing run as coroutines that pass a
 * change to guardJournalChange and leave the tiles alone; the list catches up through the store's
 * changed signal. Writing a task happens in a dialog whose draft due time is set by a date step
 * and a time step and reaches the store only on save. Widgets can be destroyed while a coroutine
 * waits, so code that uses them after an await checks a QPointer first.
 */
#include "features/journal/journal_tasks_view.h"

#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/journal/journal_feedback.h"
#include "features/journal/journal_widgets.h"
#include "features/journal/personal_journal_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "widgets/zorva_date_picker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

bool tasksArabic()
{
    return !AppLocalizations::of().isEnglish();
}

// The date step: today to five years on.
QCoro::Task<std::optional<QDate>> pickJournalDate(QWidget* context, QDate initial, QDate first, QDate last)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Capturing by reference works only because this same coroutine awaits the dialog: the
    // parameters and locals stay in its frame until the dialog has closed.
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* body = journalDialogBody(column);
        QCalendarWidget* calendar =
            zorvaDatePicker(QLocale(l10n.isEnglish() ? QLocale::English : QLocale::Arabic), first, last, initial, body);
        calendar->setObjectName(QStringLiteral("journalDatePicker"));
        column->addWidget(calendar);
        QHBoxLayout* row = journalEndRow();
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.journalOk());
        ok->setObjectName(QStringLiteral("journalDateOk"));
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
        QObject::connect(ok, &QPushButton::clicked, &dialog,
                         [&dialog, calendar] { dialog.done(calendar->selectedDate()); });
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [&dialog](QDate date) { dialog.done(date); });
        row->addWidget(cancel);
        row->addWidget(ok);
        column->addLayout(row);
        return body;
    };
    const auto result = co_await showZorvaDialog(context, builder);
    if (!result)
        co_return std::nullopt;
    co_return result->toDate();
}

// The time step, typed in.
QCoro::Task<std::optional<QTime>> pickJournalTime(QWidget* context, QTime proposed)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
            QVBoxLayout* column = nullptr;
            QWidget* body = journalDialogBody(column);
            column->addWidget(content_ui::text(l10n.journalPickTime(), ZorvaTextRole::TitleMedium));
            auto* edit = new QTimeEdit(proposed, body);
            edit->setObjectName(QStringLiteral("journalTimePicker"));
            edit->setLocale(QLocale(l10n.isEnglish() ? QLocale::English : QLocale::Arabic));
            // With no AM/PM marker the clock runs to 24 hours, so the hour proposed at 14:20 shows
            // as 15:00 and not 03:00. Seconds stay hidden, and timeStep drops them.
            edit->setDisplayFormat(QStringLiteral("hh:mm"));
            column->addWidget(edit);
            dialog.setInitialFocus(edit);
            QHBoxLayout* row = journalEndRow();
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalCancel());
            auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.journalOk());
            ok->setObjectName(QStringLiteral("journalTimeOk"));
            QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
            QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, edit] { dialog.done(edit->time()); });
            row->addWidget(cancel);
            row->addWidget(ok);
            column->addLayout(row);
            return body;
        };
    const auto result = co_await showZorvaDialog(
        context, builder,
        ZorvaDialogOptions{.maxWidth = 360});
    if (!result)
        co_return std::nullopt;
    co_return result->toTime();
}

// Adds a due section to the base composer, between its text field and its buttons. m_due is a
// draft: the chips and pickers change only that and redraw the section through showDue, and
// saveChange copies it when the base class saves. Cancelling the dialog therefore leaves the
// stored task as it was.
class JournalTaskComposer : public JournalComposer {
public:
    // The base class is built before the members, so setupFor reads existing before the move into
    // m_existing empties it.
    JournalTaskComposer(PersonalJournalStore& store, std::optional<JournalTask> existing)
        : JournalComposer(setupFor(existing)), m_store(store), m_existing(std::move(existing))
    {
        if (m_existing)
            m_due = m_existing->dueAt;
        textField()->installEventFilter(this);
        const AppLocalizations& l10n = AppLocalizations::of();
        column()->addWidget(content_ui::text(l10n.journalDue(), ZorvaTextRole::TitleSmall));
        m_dueBox = new QWidget(body());
        m_dueLayout = new QVBoxLayout(m_dueBox);
        m_dueLayout->setContentsMargins(0, 0, 0, 0);
        column()->addWidget(m_dueBox);
        // addButtons appends to the same column, so it has to come after the due box for the
        // buttons to end up at the bottom.
        addButtons();
        showDue();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == textField() && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the main keys or the keypad saves, and returning true keeps the line break
            // out of the text. Shift+Enter falls through to the editor, which starts a new line.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
                startSave();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // Rebuilds the section from m_due: chips that offer a date when it is empty, otherwise a chip
    // with the due time, a clear button and a note. Nothing observes m_due, so each later change
    // to it must be followed by a call to this.
    void showDue()
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        // takeAt hands over the item, and what it holds is released by kind. Widgets get
        // deleteLater because this can run inside the clicked signal of the very button being
        // replaced. A row has its own widgets cleared first; the layout is itself the item, so the
        // delete at the end frees it.
        while (QLayoutItem* item = m_dueLayout->takeAt(0)) {
            if (QWidget* widget = item->widget())
                widget->deleteLater();
            if (QLayout* layout = item->layout()) {
                clearLayout(layout, LayoutWidgets::hideThenDeleteLater);
            }
            delete item;
        }
        const QDateTime now = m_store.clock().now();
        if (!m_due) {
            auto* chips = new QHBoxLayout;
            const auto chip = [&](const QString& label, const QString& name, std::function<void()> action) {
                auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, label, QString(), m_dueBox);
                button->setObjectName(name);
                connect(button, &QPushButton::clicked, this, action);
                chips->addWidget(button);
            };
            chip(l10n.journalDueToday(), QStringLiteral("journalDueToday"), [this] {
                // The clock is read at the click and not when the chip is built, so a composer
                // left open past midnight still offers the right day.
                const QDateTime local = m_store.clock().now().toLocalTime();
                // The hour after the current one; at 23:30 that is midnight of today's date.
                fireAndForget(timeStep(local.date(), QTime((local.time().hour() + 1) % 24, 0)),
                              QStringLiteral("[journal] due today"));
            });
            chip(l10n.journalDueTomorrow(), QStringLiteral("journalDueTomorrow"), [this] {
                // Only the date of the later moment is used: 14:20 on the 5th leads to 09:00 on
                // the 6th, whatever the hour of the click.
                const QDateTime later = m_store.clock().now().toLocalTime().addSecs(24 * 3600);
                fireAndForget(timeStep(later.date(), QTime(9, 0)), QStringLiteral("[journal] due tomorrow"));
            });
            chip(l10n.journalPickDate(), QStringLiteral("journalDuePick"),
                 [this] { fireAndForget(dateStep(), QStringLiteral("[journal] due date")); });
            chips->addStretch(1);
            m_dueLayout->addLayout(chips);
            return;
        }
        auto* chipRow = new QHBoxLayout;
        auto* chipButton = new ZorvaButton(ZorvaButton::Kind::Tonal, journalWhen(*m_due, now), QStringLiteral("alarm"),
                                           m_dueBox);
        chipButton->setObjectName(QStringLiteral("journalDueChip"));
        connect(chipButton, &QPushButton::clicked, this,
                [this] { fireAndForget(dateStep(), QStringLiteral("[journal] due date")); });
        chipRow->addWidget(chipButton);
        QToolButton* clear = journalIconButton(QStringLiteral("close"), ZorvaScheme::of(*this).hint, l10n.journalRemoveDue(), 18);
        clear->setObjectName(QStringLiteral("journalDueClear"));
        connect(clear, &QToolButton::clicked, this, [this] {
            // Clears only the draft; an existing task keeps its stored due time until the save.
            m_due.reset();
            showDue();
        });
        chipRow->addWidget(clear);
        chipRow->addStretch(1);
        m_dueLayout->addLayout(chipRow);
        m_dueLayout->addWidget(content_ui::text(l10n.journalDueNote(), ZorvaTextRole::BodySmall,
                                                ZorvaScheme::of(*this).hint, m_dueBox));
    }

    // Asks for a date and hands it to timeStep. m_due is written only there, so cancelling either
    // dialog keeps the earlier due time.
    QCoro::Task<> dateStep()
    {
        QPointer<JournalTaskComposer> self(this);
        const QDate today = m_store.clock().now().toLocalTime().date();
        // The initial day has to lie within the picker's range, which starts today. A due date of
        // today or later is offered again, while a missing or past one, such as three days ago,
        // becomes tomorrow.
        const QDate initial = m_due && m_due->toLocalTime().date() >= today
                                  ? m_due->toLocalTime().date()
                                  : m_store.clock().now().toLocalTime().addSecs(24 * 3600).date();
        const std::optional<QDate> date = co_await pickJournalDate(this, initial, today, today.addYears(5));
        if (!self || !date)
            co_return;
        // Worked out before the await: a temporary date-time inside it would be destroyed twice.
        const QTime held = m_due ? m_due->toLocalTime().time() : QTime(9, 0);
        // Cuts the held time to the minute, so 14:45:30 is proposed as 14:45.
        const QTime proposed(held.hour(), held.minute());
        co_await timeStep(*date, proposed);
    }

    // The last step of the today, tomorrow and picked date paths. The date is settled by the
    // caller, and proposed is just the value the field starts with.
    QCoro::Task<> timeStep(QDate date, QTime proposed)
    {
        QPointer<JournalTaskComposer> self(this);
        const std::optional<QTime> time = co_await pickJournalTime(this, proposed);
        if (!self || !time)
            co_return;
        // Joined as local time, which is what this QDateTime constructor assumes, with the seconds
        // at zero.
        m_due = QDateTime(date, QTime(time->hour(), time->minute()));
        showDue();
    }

    // Static because it supplies the base class's constructor argument, before any member of this
    // object exists. Its editing flag decides whether a Delete button is made, and its name
    // becomes the prefix of object names such as journalTaskSave.
    static Setup setupFor(const std::optional<JournalTask>& existing)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        return Setup{.name = QStringLiteral("journalTask"),
                     .logName = QStringLiteral("task"),
                     .title = existing ? l10n.journalEditTask() : l10n.journalNewTask(),
                     .hint = l10n.journalTaskHint(),
                     .text = existing ? existing->text : QString(),
                     .fieldIcon = QStringLiteral("edit_note"),
                     .minLines = 1,
                     .maxLines = 4,
                     .editing = existing.has_value(),
                     .required = l10n.journalTaskRequired(),
                     .saved = l10n.journalTaskSaved(),
                     .deleteTitle = l10n.journalDeleteTaskTitle(),
                     .deleted = l10n.journalTaskDeleted()};
    }

    // Gives the base class the change as a function to run. The draft is copied here, so the
    // function never reads the composer, which may be gone or edited while the store works.
    std::function<QCoro::Task<>()> saveChange(const QString& text) override
    {
        PersonalJournalStore* store = &m_store;
        const std::optional<QDateTime> due = m_due;
        const std::optional<JournalTask> existing = m_existing;
        return [store, text, due, existing]() -> QCoro::Task<> {
            // The last argument is true just when due is empty, so removing a due time is passed
            // on explicitly: with 15:00 set it is false, after the clear button it is true.
            if (existing)
                return store->updateTask(existing->copyWith(text, due, std::nullopt, !due.has_value()));
            return store->addTask(text, due);
        };
    }

    // Dereferences m_existing, so it needs an existing task. That holds because the Delete button
    // leads here, addButtons makes it only when editing is set, and setupFor sets that only for an
    // existing task.
    std::function<QCoro::Task<>()> deleteChange() override
    {
        PersonalJournalStore* store = &m_store;
        const QString id = m_existing->id;
        return [store, id] { return store->deleteTask(id); };
    }

    PersonalJournalStore& m_store;
    std::optional<JournalTask> m_existing;
    std::optional<QDateTime> m_due;
    QWidget* m_dueBox;
    QVBoxLayout* m_dueLayout;
};

} // namespace

QCoro::Task<> openJournalTaskComposer(QWidget* context, std::optional<JournalTask> existing)
{
    PersonalJournalStore* store = journalStoreOf(context);
    // With no store handed down to context, no dialog opens and the task completes at once.
    if (!store)
        co_return;
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
        auto* composer = new JournalTaskComposer(*store, existing);
        dialog.setInitialFocus(composer->textField());
        return composer;
    };
    // The result isn't needed, since the composer has already saved or deleted through the store
    // before it closes the dialog.
    co_await showZorvaDialog(context, builder);
}

JournalTasksView::JournalTasksView(PersonalJournalStore& store, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent), m_store(store), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("journalTasksView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 24);
    m_column->setSpacing(kGap);
    outer->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content), this));
    // Overdue marks and relative wording follow the clock.
    m_minuteTick = new QTimer(this);
    m_minuteTick->setInterval(kMinuteMs);
    connect(m_minuteTick, &QTimer::timeout, this, &JournalTasksView::refresh);
    m_minuteTick->start();
    // Changes made by this view and by the composer both arrive through this signal, which is why
    // toggle, remove and clearDone don't call refresh.
    connect(&m_store, &Observable::changed, this, &JournalTasksView::refresh);
    refresh();
}

void JournalTasksView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Tiles take their colours from the palette once, when they are built, so new colours need a
    // rebuild.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

// Throws away every row and builds the column anew, so no tile has to be kept in step with its
// task. Open tasks come first, then the done ones, each group in the order the store gives.
void JournalTasksView::refresh()
{
    // Deletion is deferred because the change that leads here may have started in a click on one
    // of these tiles. Hiding comes first, or the old rows would stay visible among the new ones
    // until the event loop deletes them.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    // While the store is closed the column stays blank, without even the empty state and its Add
    // button.
    if (!m_store.isOpen())
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QList<JournalTask> tasks = m_store.tasks();
    if (tasks.isEmpty()) {
        // The wrapper tests m_onAdd because the empty state calls its action unchecked, and
        // calling an empty std::function throws.
        m_column->addWidget(journalEmptyState(QStringLiteral("task_alt"), l10n.journalNoTasksTitle(),
                                              l10n.journalNoTasksText(), l10n.journalAddTask(),
                                              [this] { if (m_onAdd) m_onAdd(); }, QStringLiteral("journalNoTasks")));
        return;
    }
    // One reading of the clock serves all tiles, so they agree on what is overdue.
    const QDateTime now = m_store.clock().now();
    QList<JournalTask> open;
    QList<JournalTask> done;
    for (const JournalTask& task : tasks)
        (task.isOpen() ? open : done).append(task);
    m_column->addWidget(progressCard(int(done.size()), int(tasks.size())));
    if (!open.isEmpty()) {
        m_column->addWidget(sectionHeader(l10n.journalToDo(), int(open.size()), nullptr));
        for (const JournalTask& task : open)
            m_column->addWidget(taskTile(task, now));
    }
    if (!done.isEmpty()) {
        auto* clear = new ZorvaButton(ZorvaButton::Kind::Text, l10n.journalClearDone());
        clear->setObjectName(QStringLiteral("journalClearDone"));
        connect(clear, &QPushButton::clicked, this,
                [this] { fireAndForget(clearDone(), QStringLiteral("[journal] clear done")); });
        m_column->addWidget(sectionHeader(l10n.journalDoneSection(), int(done.size()), clear));
        for (const JournalTask& task : done)
            m_column->addWidget(taskTile(task, now));
    }
    m_column->addStretch(1);
}

QWidget* JournalTasksView::progressCard(int done, int all)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool finished = done == all;
    const QColor colour = finished ? ZorvaEduTheme::successOn(palette()) : ZorvaEduTheme::emeraldOn(palette());
    auto* card = new JournalCard(kRadius);
    card->setObjectName(QStringLiteral("journalProgress"));
    // JournalCard sets a pointing hand for clickable cards. This one has no click handler, so it
    // goes back to the arrow.
    card->setCursor(Qt::ArrowCursor);
    card->setColors(withOpacity(colour, 0.08), withOpacity(colour, 0.22));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    auto* row = new QHBoxLayout;
    auto* icon = new ZorvaIconView(finished ? QStringLiteral("celebration") : QStringLiteral("checklist"), 24, card);
    icon->setColor(colour);
    row->addWidget(icon);
    const QString text = finished ? l10n.journalAllDone()
                                  : fillIn(l10n.journalProgress(), {{u"done", arabicDigits(done, tasksArabic())},
                                                                    {u"all", arabicDigits(all, tasksArabic())}});
    auto* label = content_ui::text(text, ZorvaTextRole::TitleSmall, colour, card);
    label->setObjectName(QStringLiteral("journalProgressText"));
    row->addWidget(label, 1);
    column->addLayout(row);
    auto* bar = new QProgressBar(card);
    bar->setObjectName(QStringLiteral("journalProgressBar"));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    // QProgressBar shows a busy animation for a range of 0 to 0, so the maximum is kept at 1 or
    // more. For 2 of 5 tasks the range is 0 to 5 and the bar fills to 40%.
    bar->setRange(0, std::max(all, 1));
    bar->setValue(all == 0 ? 0 : done);
    bar->setAccessibleName(QString());
    // HexArgb keeps the alpha of the faint track; plain name() would drop it and paint the track
    // as strong as the chunk.
    bar->setStyleSheet(QStringLiteral("QProgressBar{border:none;border-radius:4px;background:%1;}"
                                      "QProgressBar::chunk{border-radius:4px;background:%2;}")
                           .arg(withOpacity(colour, 0.18).name(QColor::HexArgb), colour.name()));
    column->addWidget(bar);
    return card;
}

// trailing may be null. Otherwise the layout makes header its parent, so it is deleted along with
// the header, and the label's stretch pushes it to the far end of the row.
QWidget* JournalTasksView::sectionHeader(const QString& title, int count, QWidget* trailing)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 12, 4, 0);
    const QString separator = detailJoiner(tasksArabic());
    auto* label = content_ui::text(title + separator + arabicDigits(count, tasksArabic()), ZorvaTextRole::TitleSmall,
                                   std::nullopt, header);
    label->setObjectName(QStringLiteral("journalSection"));
    label->setAccessibleDescription(QStringLiteral("heading"));
    row->addWidget(label, 1);
    if (trailing)
        row->addWidget(trailing);
    return header;
}

// Builds a tile for the state the task has now; a later change replaces the tile and never updates
// it. The click handlers hold their own copies of task, because the lists in refresh are gone by
// the time of a click.
QWidget* JournalTasksView::taskTile(const JournalTask& task, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool done = !task.isOpen();
    const bool overdue = task.isOverdue(now);
    const QColor primary = ZorvaEduTheme::emeraldOn(palette());
    const QColor error = ZorvaEduTheme::errorOn(palette());
    const QColor success = ZorvaEduTheme::successOn(palette());
    auto* card = new JournalCard(kRadius);
    card->setObjectName(QStringLiteral("task-") + task.id);
    const QColor border = withOpacity(overdue ? error : primary, done ? 0.10 : 0.22);
    card->setColors(done ? withOpacity(scheme.divider, 0.45) : scheme.surface, border);
    card->setOnClick([this, task] { fireAndForget(toggle(task), QStringLiteral("[journal] toggle task")); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    // done is tested before overdue, here and in the time line below, so neither the tick nor the
    // wording of a finished task can show it as overdue.
    QToolButton* tick = journalIconButton(done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                          done ? success : overdue ? error : primary,
                                          done ? l10n.journalMarkNotDone() : l10n.journalMarkDone(), 26);
    tick->setObjectName(QStringLiteral("journalTaskTick"));
    tick->setAccessibleDescription(done ? l10n.journalDoneSection() : QString());
    // The button accepts its own click, so the click doesn't travel on to the card and toggle the
    // task through both handlers.
    connect(tick, &QToolButton::clicked, this,
            [this, task] { fireAndForget(toggle(task), QStringLiteral("[journal] toggle task")); });
    row->addWidget(tick, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    ZorvaTextStyle textStyle = scheme.text(ZorvaTextRole::BodyLarge);
    textStyle.height = 1.5;
    if (done)
        textStyle.color = scheme.hint;
    auto* text = new ZorvaText(task.text, textStyle, card);
    text->setObjectName(QStringLiteral("journalTaskLine"));
    text->setStrikeOut(done);
    // Lets clicks on the text reach the card underneath, so they toggle the task too.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(text);
    // Stays empty for an open task without a due time, which leaves out the whole time row.
    QString when;
    QString icon;
    QColor colour;
    if (done) {
        // The dereferences in this chain need doneAt to be set on a task that isn't open and dueAt
        // on one that is overdue.
        when = fillIn(l10n.journalDoneAt(), {{u"when", journalWhen(*task.doneAt, now)}});
        icon = QStringLiteral("check");
        colour = success;
    } else if (overdue) {
        when = l10n.journalOverdue() + detailJoiner(tasksArabic()) + journalWhen(*task.dueAt, now);
        icon = QStringLiteral("alarm_off");
        colour = error;
    } else if (task.dueAt) {
        when = journalWhen(*task.dueAt, now);
        icon = QStringLiteral("alarm");
        colour = primary;
    }
    if (!when.isEmpty()) {
        auto* timeRow = new QHBoxLayout;
        timeRow->setSpacing(4);
        auto* small = new ZorvaIconView(icon, 14, card);
        small->setColor(colour);
        timeRow->addWidget(small);
        auto* whenText = content_ui::text(when, ZorvaTextRole::BodySmall, colour, card);
        whenText->setObjectName(QStringLiteral("journalTaskWhen"));
        whenText->setAttribute(Qt::WA_TransparentForMouseEvents);
        timeRow->addWidget(whenText, 1);
        lines->addLayout(timeRow);
    }
    row->addLayout(lines, 1);
    QToolButton* edit = journalIconButton(QStringLiteral("edit"), scheme.hint, l10n.journalEditTask(), 20);
    edit->setObjectName(QStringLiteral("journalTaskEdit"));
    connect(edit, &QToolButton::clicked, this, [this, task] {
        fireAndForget(openJournalTaskComposer(this, task), QStringLiteral("[journal] edit task"));
    });
    row->addWidget(edit, 0, Qt::AlignTop);
    // This local name hides the method, which is why the handler below has to write this->remove.
    QToolButton* remove = journalIconButton(QStringLiteral("delete_outline"), scheme.hint, l10n.journalDelete(), 20);
    remove->setObjectName(QStringLiteral("journalTaskRemove"));
    connect(remove, &QToolButton::clicked, this,
            [this, task] { fireAndForget(this->remove(task), QStringLiteral("[journal] delete task")); });
    row->addWidget(remove, 0, Qt::AlignTop);
    return card;
}

// Takes the task by value, since the tile and the handler holding the original can be deleted
// while the store works.
QCoro::Task<> JournalTasksView::toggle(JournalTask task)
{
    PersonalJournalStore* store = &m_store;
    const QString id = task.id;
    // The target state comes from the tile's copy and isn't a flip of whatever is stored. For an
    // open task it is true, and a second click on the same tile asks for true again instead of
    // reopening the task.
    const bool done = task.isOpen();
    std::function<QCoro::Task<>()> work = [store, id, done] { return store->setTaskDone(id, done); };
    co_await guardJournalChange(this, work);
}

QCoro::Task<> JournalTasksView::remove(JournalTask task)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<JournalTasksView> self(this);
    // The user may decline, or the view may be gone by the time the dialog closes. && runs left to
    // right, so self is tested after the await and not before it.
    if (!co_await confirmJournalDelete(this, l10n.journalCannotUndo(), l10n.journalDeleteTaskTitle()) || !self)
        co_return;
    PersonalJournalStore* store = &m_store;
    const QString id = task.id;
    std::function<QCoro::Task<>()> work = [store, id] { return store->deleteTask(id); };
    // The message appears only for a deletion that went through, and only while the view is still
    // there to show it.
    if (co_await guardJournalChange(this, work) && self)
        showJournalSnack(this, l10n.journalTaskDeleted());
}

// Takes the same steps as remove, with one confirmation for all done tasks. No list is passed
// along, so the store settles which tasks go when the change runs, not when the button was
// clicked.
QCoro::Task<> JournalTasksView::clearDone()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<JournalTasksView> self(this);
    if (!co_await confirmJournalDelete(this, l10n.journalCannotUndo(), l10n.journalClearDoneTitle()) || !self)
        co_return;
    PersonalJournalStore* store = &m_store;
    std::function<QCoro::Task<>()> work = [store] { return store->clearDoneTasks(); };
    if (co_await guardJournalChange(this, work) && self)
        showJournalSnack(this, l10n.journalDoneCleared());
}

} // namespace zorva
