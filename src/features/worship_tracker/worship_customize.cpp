/*
 * Builds the dialogs in which the user adapts the worship list: the customise dialog, the editor
 * for an own worship, and the choice shown before deleting one. The customise dialog draws itself
 * from the store and sends changes back through the guard; the store's change signal then makes it
 * rebuild. The editor and the delete choice write nothing themselves but hand a result to the
 * waiting coroutine, which does the saving. Since dialogs and store can go away during such a
 * wait, the coroutines hold the store through a QPointer and check it before use.
 */
#include "features/worship_tracker/worship_customize.h"

#include "base_ui/clear_layout.h"
#include "features/worship_tracker/worship_labels.h"
#include "features/worship_tracker/worship_tracker_store.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/zorva_accessible.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_close_button.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace zorva {

namespace {

const AppLocalizations& customizeTexts() { return AppLocalizations::of(); }

// Colours the icon of a disabled button with the hint colour at half strength. It reads the
// enabled state once, so call it after setEnabled(); an enabled button is left as it is.
void dimWorshipButton(QAbstractButton* button)
{
    if (button->isEnabled())
        return;
    if (auto* icon = button->findChild<ZorvaIconView*>())
        icon->setColor(withOpacity(ZorvaScheme::of(*button).hint, 0.5));
}

ZorvaText* customizeHeading(const QString& title)
{
    ZorvaText* heading = worship_ui::text(title, int(ZorvaTextRole::TitleSmall));
    heading->setObjectName(u"customizeHeading"_qs);
    markAccessibleHeading(heading);
    return heading;
}

} // namespace

// Lists the weekdays 1 (Monday) to 7 (Sunday) starting from `f`, where 0 stands for Sunday and 6
// for Saturday. Adding 6 is a step back by one that never goes below zero. With f = 6 the first
// value is (12 % 7) + 1 = 6, followed by 7, 1, 2 and so on to 5.
QList<int> worshipWeekOrder(int f)
{
    QList<int> out;
    for (int i = 0; i < 7; ++i)
        out.append(((f + i + 6) % 7) + 1);
    return out;
}

int worshipTypedTimes(const QString& typed)
{
    // Eastern digits are turned into western ones before parsing. Empty or unreadable text counts
    // as 1, "0" is raised to 1 and "5000" is lowered to 1000. The limits are applied to the 64-bit
    // value, so the cast to int loses nothing.
    const std::optional<qint64> n = parseTypedInt(westernDigits(typed.trimmed()));
    return int(std::clamp<qint64>(n.value_or(1), 1, 1000));
}

// --- editor ---

CustomWorshipEditor::CustomWorshipEditor(std::optional<CustomWorship> existing, std::function<QDateTime()> now,
                                         QWidget* parent)
    : QWidget(parent), m_existing(std::move(existing)), m_now(std::move(now))
{
    setObjectName(u"customWorshipEditor"_qs);
    const AppLocalizations& t = customizeTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(worship_ui::text(m_existing ? t.worshipEditWorship() : t.worshipAddWorship(),
                                       int(ZorvaTextRole::TitleMedium)));
    column->addWidget(worship_ui::text(t.worshipNameLabel(), int(ZorvaTextRole::LabelMedium)));
    m_name = new QLineEdit(m_existing ? m_existing->name : QString());
    m_name->setObjectName(u"worshipName"_qs);
    m_name->setPlaceholderText(t.worshipNameHint());
    m_name->setMaxLength(60);
    m_name->setAccessibleName(t.worshipNameLabel());
    column->addWidget(m_name);
    m_error = worship_ui::text(t.worshipNameError(), int(ZorvaTextRole::BodySmall), ZorvaEduTheme::errorOn(palette()));
    m_error->setObjectName(u"worshipNameError"_qs);
    m_error->hide();
    column->addWidget(m_error);
    // textEdited reports only typing by the user, so the error goes away at the first correction
    // after a failed save.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        if (m_nameError) {
            m_nameError = false;
            m_error->hide();
        }
    });
    column->addWidget(worship_ui::text(t.worshipTimesLabel(), int(ZorvaTextRole::LabelMedium)));
    m_target = new QLineEdit(m_existing ? QString::number(m_existing->timesADay) : u"1"_qs);
    m_target->setObjectName(u"worshipTimes"_qs);
    m_target->setMaxLength(4);
    m_target->setAccessibleName(t.worshipTimesLabel());
    // Accepts western, Arabic-Indic and Persian digits. Zero length is allowed so that the field
    // can be cleared, and so Return still works when it is empty, because QLineEdit emits
    // returnPressed only for acceptable input. The range itself is enforced by
    // worshipTypedTimes().
    m_target->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromUtf8("[0-9٠-٩۰-۹]{0,4}")), m_target));
    column->addWidget(m_target);
    ZorvaText* help = worship_ui::text(t.worshipTimesHelp(), int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint);
    help->setMaxLines(3);
    column->addWidget(help);
    // Return in the name field moves on to the times field; there it saves.
    connect(m_name, &QLineEdit::returnPressed, m_target, [this] { m_target->setFocus(); });

    column->addWidget(worship_ui::text(t.worshipDaysHeading(), int(ZorvaTextRole::TitleSmall)));
    auto* chipsBox = new QWidget;
    auto* flow = new ZorvaFlow(8, false, chipsBox);
    m_everyDay = new ZorvaChoiceChip(t.worshipEveryDay());
    m_everyDay->setObjectName(u"everyDay"_qs);
    flow->addWidget(m_everyDay);
    // An empty set stands for every day. refresh() then sets the chips from the set, so a chip's
    // own toggling on a click does not count.
    connect(m_everyDay, &QAbstractButton::clicked, this, [this] {
        m_weekdays.clear();
        refresh();
    });
    if (m_existing)
        m_weekdays = m_existing->weekdays;
    // Qt numbers Sunday as 7, and the remainder turns that into the 0 that worshipWeekOrder()
    // expects; Monday to Saturday keep 1 to 6.
    m_order = worshipWeekOrder(int(worship_ui::locale().firstDayOfWeek()) % 7);
    for (int day : m_order) {
        // 1 January 2024 was a Monday, so 2024-01-N is weekday N.
        auto* chip = new ZorvaChoiceChip(worship_ui::locale().toString(QDate(2024, 1, day), u"dddd"_qs));
        chip->setObjectName(u"weekday-"_qs + QString::number(day));
        flow->addWidget(chip);
        // The chips are appended in the order of m_order, and refresh() relies on both lists
        // sharing their indexes.
        m_dayChips.append(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, day] { toggleDay(day); });
    }
    column->addWidget(chipsBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.worshipCancel());
    cancel->setObjectName(u"editorCancel"_qs);
    auto* saveButton = new ZorvaButton(ZorvaButton::Kind::Filled, t.worshipSave());
    saveButton->setObjectName(u"editorSave"_qs);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    // When save() returns nothing, the dialog stays open with the error showing. Otherwise the
    // worship travels as JSON text, which showCustomWorshipEditor() parses back.
    const auto finish = [this] {
        if (const std::optional<CustomWorship> worship = save())
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(QString::fromStdString(worship->toJson().dump()));
    };
    connect(saveButton, &QAbstractButton::clicked, this, finish);
    connect(m_target, &QLineEdit::returnPressed, this, finish);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    // Comes last because it needs the chips and the loaded weekdays to be in place.
    refresh();
}

// Keeps a single form for "every day", the empty set. With days 1 to 6 chosen, adding 7 would make
// seven, so the set is cleared and the "every day" chip lights up instead of the day chips. Taking
// away the last chosen day leads to the same state.
void CustomWorshipEditor::toggleDay(int day)
{
    if (m_weekdays.count(day))
        m_weekdays.erase(day);
    else
        m_weekdays.insert(day);
    if (m_weekdays.size() == 7)
        m_weekdays.clear();
    refresh();
}

void CustomWorshipEditor::refresh()
{
    m_everyDay->setChecked(m_weekdays.empty());
    for (int i = 0; i < m_order.size(); ++i)
        m_dayChips[i]->setChecked(m_weekdays.count(m_order[i]) > 0);
}

// Returns nothing and shows the error when the name is empty after trimming. The times field
// cannot fail, as its text is brought into range.
std::optional<CustomWorship> CustomWorshipEditor::save()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_nameError = true;
        m_error->show();
        return std::nullopt;
    }
    const int count = worshipTypedTimes(m_target->text());
    // An edited worship is made from the existing one, so no new id or start day is generated for
    // it.
    if (m_existing)
        return m_existing->copyWith(name, count, m_weekdays);
    // Without a clock function the system time is used. The id and the day key come from the same
    // reading, so they cannot fall on different sides of midnight.
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    return CustomWorship{u"c_"_qs + QString::number(now.toMSecsSinceEpoch() * 1000), name, worshipDayKey(now.date()),
                         count, m_weekdays};
}

// Opens the editor and waits for its result. The result is empty when the dialog is dismissed or
// its text does not parse, so callers can treat both as "nothing to save".
QCoro::Task<std::optional<CustomWorship>> showCustomWorshipEditor(QWidget* context, std::optional<CustomWorship> existing,
                                                                  std::function<QDateTime()> now)
{
    const bool adding = !existing;
    // The builder keeps its own copies of the worship and the clock function, so it does not
    // depend on the caller's variables.
    ZorvaDialog::Builder builder = [existing, now, adding](ZorvaDialog& dialog) {
        auto* editor = new CustomWorshipEditor(existing, now);
        // Only a new worship puts the cursor in the name field at once; when editing, the initial
        // focus is not set here.
        if (adding)
            dialog.setInitialFocus(editor->nameField());
        return editor;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    if (!result)
        co_return std::nullopt;
    const std::optional<Json> json = tryParseJson(result->toString().toUtf8());
    if (!json)
        co_return std::nullopt;
    co_return CustomWorship::fromJson(*json);
}

// Has three outcomes: empty when the user cancels, false to delete the worship but keep its
// record, and true to erase the record too. Callers must test for a value first, since an empty
// result and false mean different things.
QCoro::Task<std::optional<bool>> showDeleteWorshipChoice(QWidget* context)
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    ZorvaDialog::Builder builder = [](ZorvaDialog& dialog) {
            const AppLocalizations& t = customizeTexts();
            auto* box = new QWidget;
            box->setObjectName(u"worshipDeleteChoice"_qs);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(12);
            column->addWidget(worship_ui::text(t.worshipDeleteTitle(), int(ZorvaTextRole::TitleMedium)));
            column->addWidget(worship_ui::text(t.worshipDeleteText(), int(ZorvaTextRole::BodyMedium)));
            auto* keep = new ZorvaButton(ZorvaButton::Kind::Filled, t.worshipDeleteKeep());
            keep->setObjectName(u"deleteKeep"_qs);
            auto* erase = new ZorvaButton(ZorvaButton::Kind::Filled, t.worshipDeleteErase());
            erase->setObjectName(u"deleteErase"_qs);
            erase->setStyleSheet(QStringLiteral("background: %1;").arg(ZorvaEduTheme::errorOn(box->palette()).name()));
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.worshipCancel());
            column->addWidget(keep);
            column->addWidget(erase);
            column->addWidget(cancel, 0, Qt::AlignHCenter);
            ZorvaDialog* d = &dialog;
            // The box is the context of these connections, so they end with it and the raw dialog
            // pointer is not used after the content is gone.
            QObject::connect(keep, &QAbstractButton::clicked, box, [d] { d->done(false); });
            QObject::connect(erase, &QAbstractButton::clicked, box, [d] { d->done(true); });
            QObject::connect(cancel, &QAbstractButton::clicked, box, [d] { d->dismiss(); });
            return box;
        };
    const std::optional<QVariant> result = co_await showZorvaDialog(
        context, std::move(builder),
        options);
    if (!result)
        co_return std::nullopt;
    co_return result->toBool();
}

// --- customise dialog ---

WorshipCustomizeDialog::WorshipCustomizeDialog(WorshipTrackerStore& store, WorshipGuard guard, bool female,
                                               QWidget* parent)
    : QWidget(parent), m_store(store), m_guard(std::move(guard)), m_female(female)
{
    setObjectName(u"worshipCustomizeDialog"_qs);
    const AppLocalizations& t = customizeTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(worship_ui::text(t.worshipCustomizeList(), int(ZorvaTextRole::TitleLarge)), 1);
    QAbstractButton* close = worship_ui::iconButton(u"close"_qs, t.worshipClose());
    close->setObjectName(u"customizeClose"_qs);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(worship_ui::text(t.worshipCustomizeHint(), int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint));
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ZorvaScrollArea(holder), 1);
    m_body = holder;
    // Any change in the store redraws the whole body, so the click handlers only write to the
    // store and do not update the rows themselves.
    connect(&store, &Observable::changed, this, &WorshipCustomizeDialog::rebuild);
    rebuild();
}

// Empties the body and builds all rows anew from the store's current settings and record. The
// handlers capture values from this pass, and a later change replaces them together with their
// buttons.
void WorshipCustomizeDialog::rebuild()
{
    QLayout* layout = m_body->layout();
    // A rebuild can be set off by a click on a button in the old content. Deleting later keeps
    // that button alive until its signal has returned, and hiding it first keeps the old rows from
    // showing beside the new ones.
    clearLayout(layout, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& t = customizeTexts();
    const bool arabic = worship_ui::arabic();
    const QDate today = m_store.clock().now().date();
    const WorshipSettings& settings = m_store.settings();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The tasks started below may run on after this dialog is gone, so they capture the store
    // pointer and a copy of the guard rather than `this`.
    QPointer<WorshipTrackerStore> store(&m_store);
    const WorshipGuard guard = m_guard;
    for (WorshipSection section : worshipSections()) {
        // The user's own worships get their own rows at the end, with buttons to move, edit and
        // delete them.
        if (section == WorshipSection::mine)
            continue;
        column->addSpacing(6);
        column->addWidget(customizeHeading(worshipSectionTitle(t, section, today, m_female)));
        for (const QString& id : worshipSectionIds(section)) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            const QString title = worshipItemTitle(t, id, arabic, today, m_female);
            line->addWidget(worship_ui::text(title, int(ZorvaTextRole::BodyMedium)), 1);
            // The switch says "shown" while the settings hold the hidden ids, so the value is
            // inverted here and again when it is stored.
            auto* toggle = new ZorvaSwitch(!settings.hidden.count(id));
            toggle->setObjectName(u"show-"_qs + id);
            toggle->setAccessibleName(title);
            connect(toggle, &QAbstractButton::clicked, this, [store, guard, id, toggle] {
                // Read at once and passed on by value, because a rebuild may delete the switch
                // before the task runs.
                const bool show = toggle->isChecked();
                if (store)
                    fireAndForget(guard([store, id, show]() -> QCoro::Task<> {
                                      // Checked again inside the task, since the store may have
                                      // gone away between the click and the moment the guard runs
                                      // this.
                                      if (store)
                                          co_await store->setHidden(id, !show);
                                  }),
                                  u"[worship-tracker] hide"_qs);
            });
            line->addWidget(toggle);
            column->addWidget(row);
        }
    }
    column->addSpacing(6);
    column->addWidget(customizeHeading(t.worshipDailyPortion()));
    auto* portion = new QHBoxLayout;
    const int pages = settings.wirdPages;
    QAbstractButton* minus = worship_ui::iconButton(u"remove"_qs, t.worshipPageFewer());
    minus->setObjectName(u"pagesFewer"_qs);
    QAbstractButton* plus = worship_ui::iconButton(u"add"_qs, t.worshipPageMore());
    plus->setObjectName(u"pagesMore"_qs);
    // Keeps the daily portion between 1 and 604 pages: at 1 only "more" works, at 604 only
    // "fewer".
    minus->setEnabled(pages >= 2);
    plus->setEnabled(pages < 604);
    dimWorshipButton(minus);
    dimWorshipButton(plus);
    const auto step = [store, guard](int to) {
        fireAndForget(guard([store, to]() -> QCoro::Task<> {
                          if (store)
                              co_await store->setWirdPages(to);
                      }),
                      u"[worship-tracker] pages"_qs);
    };
    // The target is worked out from the number shown when the row was built: at 5 pages the
    // buttons ask for 4 and 6. The rebuild after the change gives the new buttons the new number.
    connect(minus, &QAbstractButton::clicked, this, [step, pages] { step(pages - 1); });
    connect(plus, &QAbstractButton::clicked, this, [step, pages] { step(pages + 1); });
    ZorvaText* count = worship_ui::text(t.worshipWirdPages(pages, worship_ui::digits(pages)), int(ZorvaTextRole::TitleSmall));
    count->setObjectName(u"pagesCount"_qs);
    count->setAlignment(Qt::AlignHCenter);
    portion->addWidget(minus);
    portion->addWidget(count, 1);
    portion->addWidget(plus);
    column->addLayout(portion);

    const QStringList order = worshipCustomOrder(settings, m_store.record().customs);
    if (!order.isEmpty()) {
        column->addSpacing(6);
        column->addWidget(customizeHeading(t.worshipSectionMine()));
        for (int i = 0; i < order.size(); ++i) {
            const QString id = order[i];
            // The result is dereferenced without a test, so worshipCustomOrder() must return only
            // ids that are present in the record's customs.
            const auto found = std::find_if(m_store.record().customs.begin(), m_store.record().customs.end(),
                                            [&](const CustomWorship& c) { return c.id == id; });
            // A copy, because the edit handler keeps it after the record may have changed.
            const CustomWorship worship = *found;
            auto* row = new QWidget;
            row->setObjectName(u"custom-"_qs + id);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(worship_ui::text(worship.name, int(ZorvaTextRole::BodyMedium)), 1);
            QAbstractButton* up = worship_ui::iconButton(u"arrow_upward"_qs, t.worshipMoveUp());
            up->setObjectName(u"moveUp"_qs);
            QAbstractButton* down = worship_ui::iconButton(u"arrow_downward"_qs, t.worshipMoveDown());
            down->setObjectName(u"moveDown"_qs);
            QAbstractButton* editButton = worship_ui::iconButton(u"edit"_qs, t.worshipEditWorship());
            editButton->setObjectName(u"editCustom"_qs);
            QAbstractButton* del = worship_ui::iconButton(u"delete"_qs, t.worshipDelete());
            del->setObjectName(u"deleteCustom"_qs);
            if (auto* icon = del->findChild<ZorvaIconView*>())
                icon->setColor(ZorvaEduTheme::errorOn(palette()));
            // The first row cannot move up and the last cannot move down; a single row has both
            // buttons disabled.
            up->setEnabled(i > 0);
            down->setEnabled(i + 1 < order.size());
            dimWorshipButton(up);
            dimWorshipButton(down);
            // The delta counts places in the order, -1 for up and 1 for down. The row is named by
            // its id and not its index, so the call still means the same worship if the order has
            // changed meanwhile.
            const auto move = [store, guard, id](int delta) {
                fireAndForget(guard([store, id, delta]() -> QCoro::Task<> {
                                  if (store)
                                      co_await store->moveCustom(id, delta);
                              }),
                              u"[worship-tracker] move"_qs);
            };
            connect(up, &QAbstractButton::clicked, this, [move] { move(-1); });
            connect(down, &QAbstractButton::clicked, this, [move] { move(1); });
            connect(editButton, &QAbstractButton::clicked, this,
                    [this, worship] { fireAndForget(edit(worship), u"[worship-tracker] edit"_qs); });
            connect(del, &QAbstractButton::clicked, this,
                    [this, id] { fireAndForget(remove(id), u"[worship-tracker] delete"_qs); });
            for (QAbstractButton* b : {up, down, editButton, del})
                line->addWidget(b);
            column->addWidget(row);
        }
    }
    layout->addWidget(content);
}

// Takes the worship by value because the coroutine is suspended while the editor is open, and a
// reference into the record might not last that long.
QCoro::Task<> WorshipCustomizeDialog::edit(CustomWorship worship)
{
    QPointer<WorshipCustomizeDialog> self(this);
    QPointer<WorshipTrackerStore> store(&m_store);
    const WorshipGuard guard = m_guard;
    Clock* clock = &m_store.clock();
    std::function<QDateTime()> clockNow = [clock] { return clock->now(); };
    const std::optional<CustomWorship> saved = co_await showCustomWorshipEditor(this, worship, std::move(clockNow));
    // Ends without a change when the editor was dismissed or the store has gone. From here on only
    // local copies are used, as this dialog may have been closed during the wait.
    if (!saved || !store)
        co_return;
    const CustomWorship value = *saved;
    std::function<QCoro::Task<>()> save = [store, value]() -> QCoro::Task<> {
        if (store)
            co_await store->saveCustom(value);
    };
    // The write goes through the guard like the other changes made in this dialog.
    co_await guard(std::move(save));
}

QCoro::Task<> WorshipCustomizeDialog::remove(QString id)
{
    QPointer<WorshipTrackerStore> store(&m_store);
    // The guard is copied before the wait, so that m_guard is not read after this dialog may have
    // been destroyed.
    const WorshipGuard guard = m_guard;
    const std::optional<bool> erase = co_await showDeleteWorshipChoice(this);
    // Tests whether there is an answer, not what it is: a result of false still deletes the
    // worship and only keeps its record.
    if (!erase || !store)
        co_return;
    const bool eraseRecord = *erase;
    std::function<QCoro::Task<>()> save = [store, id, eraseRecord]() -> QCoro::Task<> {
        if (store)
            co_await store->deleteCustom(id, eraseRecord);
    };
    co_await guard(std::move(save));
}

} // namespace zorva
