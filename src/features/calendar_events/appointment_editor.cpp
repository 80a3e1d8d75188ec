/*
 * Edits one appointment in a dialog and writes it to the CalendarEventStore. AppointmentForm keeps
 * the draft in plain members; rebuild() first copies the typed title and note into them, then
 * deletes the body and makes every control anew from them. The choice controls queue their
 * changes, because a rebuild deletes the control that sent the signal. save(), removeIt() and the
 * two pickers are coroutines that wait for a dialog or the store, then check through a QPointer
 * that the form still exists. AppointmentEditor::open() puts the form in a dialog, and the form's
 * callback ends it with true or false, which becomes the result.
 */
#include "features/calendar_events/appointment_editor.h"

#include "features/calendar/calendar_style.h"
#include "features/calendar/hijri_conversion.h"
#include "features/calendar_events/appointment_format.h"
#include "features/calendar_events/appointment_widgets.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include "widgets/zorva_date_picker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kSwatch = 44;

// A round choice: an icon kind or a colour swatch.
class RoundChoice : public QAbstractButton {
public:
    // The chosen state is fixed here and painting reads m_chosen, not isChecked(), so a click
    // alone does not move the mark. That happens when the form rebuilds its choices.
    RoundChoice(QString icon, QColor fill, bool chosen, QColor ring, QWidget* parent)
        : QAbstractButton(parent), m_icon(std::move(icon)), m_fill(fill), m_chosen(chosen), m_ring(ring)
    {
        setFixedSize(kSwatch, kSwatch);
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        setChecked(chosen);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The widget is 44 pixels wide, so this box is 40. A swatch's disc has a radius of 16. Its
        // ring has a radius of 19 and a pen of 3, so it covers 17.5 to 20.5, which leaves a gap of
        // 1.5 to the disc and stays inside the widget's 22.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Without an icon name the button is a colour swatch: it is painted from m_fill alone, and
        // m_ring is not used.
        if (m_icon.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_fill);
            p.drawEllipse(box.adjusted(4, 4, -4, -4));
            if (m_chosen) {
                p.setPen(QPen(m_fill, 3));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(box.adjusted(1, 1, -1, -1));
                // The tick is drawn in the surface colour so that it stands out against the fill;
                // its box is 40 - 24 = 16 pixels wide.
                ZorvaIcons::paint(p, box.adjusted(12, 12, -12, -12), QStringLiteral("check"), scheme.surface);
            }
            return;
        }
        // An icon choice shows its state by colour: ring, tinted disc and icon take m_ring when
        // chosen, and muted scheme colours otherwise.
        p.setPen(m_chosen ? QPen(m_ring, 2) : Qt::NoPen);
        p.setBrush(m_chosen ? withOpacity(m_ring, 0.18) : withOpacity(scheme.ink, 0.06));
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        ZorvaIcons::paint(p, box.adjusted(10, 10, -10, -10), m_icon, m_chosen ? m_ring : scheme.hint);
    }

private:
    QString m_icon;
    QColor m_fill;
    bool m_chosen;
    QColor m_ring;
};

ZorvaText* heading(const QString& text, const ZorvaScheme& scheme, QWidget* parent)
{
    // The style is read back and only its weight changed, so size and family still follow the text
    // role.
    auto* t = calendar_ui::text(text, ZorvaTextRole::LabelLarge, scheme.ink, parent);
    ZorvaTextStyle bold = t->textStyle();
    bold.weight = QFont::Bold;
    t->setTextStyle(bold);
    return t;
}

// A row with an icon, a label and a value at the end, opening a picker on a click.
QToolButton* pickerRow(const QString& icon, const QString& label, const QString& value, const ZorvaScheme& scheme,
                       QWidget* parent)
{
    auto* row = new QToolButton(parent);
    row->setAutoRaise(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A QToolButton takes its size hint from its own text and icon, which are not set here, and
    // not from the layout placed inside it. Without a minimum height the row could become too low
    // for its labels.
    row->setMinimumHeight(44);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* i = new ZorvaIconView(icon, 22, row);
    i->setColor(scheme.hint);
    layout->addWidget(i);
    layout->addWidget(calendar_ui::text(label, ZorvaTextRole::BodyMedium, scheme.ink, row), 1);
    auto* shown = calendar_ui::text(value, ZorvaTextRole::TitleSmall, scheme.ink, row);
    ZorvaTextStyle bold = shown->textStyle();
    bold.weight = QFont::Bold;
    shown->setTextStyle(bold);
    layout->addWidget(shown);
    // The texts are child widgets and the button has no text of its own, so a screen reader needs
    // the label and value joined into one name.
    row->setAccessibleName(label + AppLocalizations::of().commonListSeparator() + value);
    return row;
}

} // namespace

// closed is called with true after a save or a removal and with false on cancel; the form does not
// close anything itself. existing is moved into m_existing, so the body has to read the member and
// not the parameter.
AppointmentForm::AppointmentForm(CalendarEventStore& store, std::optional<CalendarEvent> existing,
                                 std::optional<QDate> day, std::function<void(bool)> closed, QWidget* parent)
    : QWidget(parent), m_store(store), m_existing(std::move(existing)), m_closed(std::move(closed))
{
    setObjectName(QStringLiteral("appointmentForm"));
    // rebuild() adds the body to this layout, so it must exist before the first call at the end of
    // the constructor.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The first day of an existing appointment wins, then the day passed in, then today by the
    // store's clock. firstDay() may give nothing even for an existing appointment, so the later
    // choices apply to it too.
    std::optional<QDate> start = m_existing ? m_existing->firstDay(store.hijri()) : std::nullopt;
    if (!start)
        start = day;
    // Clamped so that the date picker later opens on a day within its own limits.
    m_date = HijriConversion::clampPickable(start.value_or(store.clock().now().toLocalTime().date()));
    if (m_existing) {
        m_title = m_existing->title;
        m_note = m_existing->note;
        m_calendar = m_existing->calendar;
        m_repeat = m_existing->repeat;
        m_remind = m_existing->remind;
        m_lead = m_existing->lead;
        m_minute = m_existing->minuteOfDay;
        m_icon = m_existing->icon;
        m_color = m_existing->color;
    }
    rebuild();
}

// Like the setters below, it changes the draft and rebuilds at once, which deletes every control
// in the body. Code that runs inside a signal of one of those controls has to queue the call.
void AppointmentForm::setDate(const QDate& date)
{
    m_date = HijriConversion::clampPickable(date);
    rebuild();
}

// Minutes after midnight, so 14:30 is 870; no value means an appointment without a time.
void AppointmentForm::setMinute(std::optional<int> minute)
{
    m_minute = minute;
    rebuild();
}

// Only the way built() writes the date depends on this. m_date stays a Gregorian date, so
// switching back and forth does not shift the day.
void AppointmentForm::setCalendar(EventCalendar calendar)
{
    m_calendar = calendar;
    rebuild();
}

void AppointmentForm::setRepeat(EventRepeat repeat)
{
    m_repeat = repeat;
    rebuild();
}

// Switching the reminder off hides the lead choices but leaves m_lead alone, so switching it on
// again brings back the earlier choice.
void AppointmentForm::setRemind(bool remind)
{
    m_remind = remind;
    rebuild();
}

void AppointmentForm::setLead(EventLead lead)
{
    m_lead = lead;
    rebuild();
}

CalendarEvent AppointmentForm::built() const
{
    CalendarEvent event;
    if (m_existing) {
        // Starting from a full copy keeps whatever the form does not edit, such as the creation
        // time. A new event gets both of its times from a single clock reading, so they are equal.
        event = *m_existing;
    } else {
        const QDateTime now = m_store.clock().now();
        event.createdAt = now;
        event.editedAt = now;
    }
    // The fields hold the newest text; the members are only brought up to date by rebuild() and
    // save(). Trimming here makes a title of blanks count as empty in save().
    event.title = (m_titleField ? m_titleField->text() : m_title).trimmed();
    event.note = (m_noteField ? m_noteField->toPlainText() : m_note).trimmed();
    event.calendar = m_calendar;
    // Year, month and day are stored in the calendar the appointment is pinned to, so the same
    // m_date gives different numbers for the two choices.
    if (m_calendar == EventCalendar::hijri) {
        const std::optional<HijriDate> h = m_store.hijri().fromDate(m_date);
        event.year = h ? h->year : m_date.year();
        event.month = h ? h->month : m_date.month();
        event.day = h ? h->day : m_date.day();
    } else {
        event.year = m_date.year();
        event.month = m_date.month();
        event.day = m_date.day();
    }
    event.minuteOfDay = m_minute;
    event.remind = m_remind;
    event.repeat = m_repeat;
    event.lead = m_lead;
    event.icon = m_icon;
    event.color = m_color;
    return event;
}

void AppointmentForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts and colours are read while the controls are made, so a change of language or theme
    // shows only after a rebuild.
    calendar_ui::rebuildAfterChange(event, this, m_rebuildQueued, [this] { rebuild(); });
}

void AppointmentForm::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Without Ctrl both go on to
    // the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        fireAndForget(save(), QStringLiteral("appointment save"));
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> AppointmentForm::save()
{
    // Ctrl+Enter reaches this method even while the Save button is disabled, so a second save has
    // to be stopped here and not only by the button.
    if (m_saving)
        co_return;
    const CalendarEvent event = built();
    if (event.title.isEmpty()) {
        m_title = QString();
        m_note = m_noteField ? m_noteField->toPlainText() : m_note;
        // The mark stays set from here on. rebuild() shows the message only while the title is
        // blank as well, so it disappears with the first rebuild after something has been typed.
        m_titleInvalid = true;
        rebuild();
        co_return;
    }
    // The form can be destroyed while the store is working. The pointer then becomes null, and no
    // member may be used after the wait without checking it.
    QPointer<AppointmentForm> self(this);
    // Set before the rebuild, so that the new Save and Delete buttons come up disabled.
    m_saving = true;
    m_title = event.title;
    m_note = event.note;
    rebuild();
    CalendarEventStore* store = &m_store;
    const bool isNew = !m_existing;
    // It captures the store pointer and a copy of the event, not the form, so the change can
    // finish without the form. The captures of a coroutine lambda live in the function object and
    // not in the coroutine, so that object must last until the change is done.
    std::function<QCoro::Task<>()> change = [store, event, isNew]() -> QCoro::Task<> {
        if (isNew)
            co_await store->add(event);
        else
            co_await store->update(event);
    };
    const bool saved = co_await AppointmentActions::guard(this, std::move(change));
    if (!self)
        co_return;
    m_saving = false;
    if (saved) {
        AppointmentActions::say(this, AppLocalizations::of().apptSaved());
        // The callback ends the dialog that holds the form, so no member is used after it.
        m_closed(true);
        co_return;
    }
    // After a failed save the buttons are enabled again, and the draft is still there for another
    // try.
    rebuild();
}

QCoro::Task<> AppointmentForm::removeIt()
{
    // A new appointment is not in the store yet, so there is nothing to remove.
    if (!m_existing)
        co_return;
    QPointer<AppointmentForm> self(this);
    const bool removed = co_await AppointmentActions::remove(this, &m_store, *m_existing);
    // If nothing was removed, the form stays open with its draft.
    if (self && removed)
        m_closed(true);
}

QCoro::Task<> AppointmentForm::pickDate()
{
    QPointer<AppointmentForm> self(this);
    // The builder gets a copy of the date and so does not depend on the form.
    const QDate current = m_date;
    ZorvaDialog::Builder builder = [current](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 12);
        QCalendarWidget* calendar =
            zorvaDatePicker(calendar_ui::arabic() ? QLocale(QLocale::Arabic) : QLocale(QLocale::English),
                            HijriConversion::firstPickable(), HijriConversion::lastPickable(), current, content);
        calendar->setObjectName(QStringLiteral("appointmentDatePicker"));
        column->addWidget(calendar);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().apptCancel(), QString(), content);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().apptSave(), QString(), content);
        ok->setObjectName(QStringLiteral("appointmentDateChosen"));
        QObject::connect(ok, &QPushButton::clicked, &dialog,
                         [d = &dialog, calendar] { d->done(calendar->selectedDate()); });
        // Activating a day, by double click or Enter, accepts it at once, without the confirming
        // button.
        QObject::connect(calendar, &QCalendarWidget::activated, &dialog, [d = &dialog](QDate date) { d->done(date); });
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        column->addLayout(buttons);
        return content;
    };
    const std::optional<QVariant> picked = co_await showZorvaDialog(this, std::move(builder));
    // Without a date in the result the draft stays as it was.
    if (self && picked && picked->canConvert<QDate>())
        setDate(picked->toDate());
}

QCoro::Task<> AppointmentForm::pickTime()
{
    QPointer<AppointmentForm> self(this);
    // With no time set, this constant is only where the picker starts. m_minute changes only when
    // a time is confirmed, so cancelling leaves the appointment without one.
    const int start = m_minute.value_or(kNoTimeReminderMinute);
    ZorvaDialog::Builder builder = [start](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 12);
        // The inverse of the sum sent back on confirming: 870 gives 870 / 60 = 14 and 870 % 60 =
        // 30, shown as 14:30, and 14 * 60 + 30 is 870 again. The result lies between 0 and 1439.
        auto* edit = new QTimeEdit(QTime(start / 60, start % 60), content);
        edit->setObjectName(QStringLiteral("appointmentTimePicker"));
        edit->setDisplayFormat(QStringLiteral("hh:mm"));
        column->addWidget(edit);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().apptCancel(), QString(), content);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().apptSave(), QString(), content);
        ok->setObjectName(QStringLiteral("appointmentTimeChosen"));
        QObject::connect(ok, &QPushButton::clicked, &dialog,
                         [d = &dialog, edit] { d->done(edit->time().hour() * 60 + edit->time().minute()); });
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        column->addLayout(buttons);
        dialog.setInitialFocus(edit);
        return content;
    };
    ZorvaDialogOptions options;
    options.maxWidth = 360;
    const std::optional<QVariant> picked = co_await showZorvaDialog(this, std::move(builder), options);
    if (self && picked && picked->canConvert<int>())
        setMinute(picked->toInt());
}

// Builds the whole body from the draft members, so a change to one choice also updates whatever
// depends on it. References to controls of the old body are invalid after this call.
void AppointmentForm::rebuild()
{
    // Typed text lives only in the fields until now, and they are about to be deleted. On the
    // first call there are no fields, so the values set by the constructor stay.
    if (m_titleField)
        m_title = m_titleField->text();
    if (m_noteField)
        m_note = m_noteField->toPlainText();
    // Has to be read before the body is deleted, because the focus goes with the old field.
    const bool titleHadFocus = m_titleField && m_titleField->hasFocus();
    delete m_body;
    // Both fields were children of the deleted body, so the old pointers must not be used again.
    m_titleField = nullptr;
    m_noteField = nullptr;
    const AppLocalizations& l = AppLocalizations::of();
    const QString lang = calendar_ui::language();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(10);
    column->addWidget(calendar_ui::text(m_existing ? l.apptEdit() : l.apptAdd(), ZorvaTextRole::TitleLarge, scheme.ink, m_body));

    m_titleField = new QLineEdit(m_title, m_body);
    m_titleField->setObjectName(QStringLiteral("appointmentTitleField"));
    m_titleField->setPlaceholderText(l.apptWhat());
    m_titleField->setAccessibleName(l.apptWhat());
    column->addWidget(m_titleField);
    if (m_titleInvalid && m_title.trimmed().isEmpty()) {
        auto* error = calendar_ui::text(l.apptWhatMissing(), ZorvaTextRole::BodySmall,
                                        ZorvaEduTheme::errorOn(scheme.context), m_body);
        error->setObjectName(QStringLiteral("appointmentTitleError"));
        column->addWidget(error);
    }
    m_noteField = new QPlainTextEdit(m_note, m_body);
    m_noteField->setObjectName(QStringLiteral("appointmentNoteField"));
    m_noteField->setPlaceholderText(l.apptNote());
    m_noteField->setAccessibleName(l.apptNote());
    // Tab moves to the next control instead of inserting a tab character, so the rows below can be
    // reached from the keyboard.
    m_noteField->setTabChangesFocus(true);
    // Room for three lines plus 16 pixels for frame and margins: with a line spacing of 20 that is
    // 76.
    m_noteField->setFixedHeight(m_noteField->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(m_noteField);
    connect(m_titleField, &QLineEdit::returnPressed, m_noteField, [this] { m_noteField->setFocus(); });

    auto* dateRow = pickerRow(QStringLiteral("calendar_month"), l.apptDate(), appointmentGregorianDate(m_date, lang), scheme, m_body);
    dateRow->setObjectName(QStringLiteral("appointmentDateRow"));
    connect(dateRow, &QToolButton::clicked, this, [this] { fireAndForget(pickDate(), QStringLiteral("appointment date")); });
    column->addWidget(dateRow);
    auto* timeLine = new QHBoxLayout;
    auto* timeRow = pickerRow(QStringLiteral("schedule"), l.apptTime(),
                              m_minute ? appointmentClock(*m_minute, lang) : l.apptNoTime(), scheme, m_body);
    timeRow->setObjectName(QStringLiteral("appointmentTimeRow"));
    connect(timeRow, &QToolButton::clicked, this, [this] { fireAndForget(pickTime(), QStringLiteral("appointment time")); });
    timeLine->addWidget(timeRow, 1);
    // The button to remove the time exists only while there is one, so it comes and goes with a
    // rebuild.
    if (m_minute) {
        auto* clear = calendar_ui::iconButton(QStringLiteral("close"), l.apptRemoveTime(), scheme.hint, m_body);
        clear->setObjectName(QStringLiteral("appointmentRemoveTime"));
        // setMinute() rebuilds and so deletes this very button. Queued, it runs from the event
        // loop after the click has been handled; called directly, it would destroy the sender in
        // the middle of its own signal. The choices below follow the same pattern.
        connect(clear, &QToolButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, [this] { setMinute(std::nullopt); }, Qt::QueuedConnection); });
        timeLine->addWidget(clear);
    }
    column->addLayout(timeLine);

    column->addWidget(heading(l.apptPinTo(), scheme, m_body));
    // The helper may capture locals by reference because it is used only during this call. The
    // click handler inside it lives longer, so it takes its calendar by value.
    const auto pinOption = [&](EventCalendar calendar, const QString& title, const QString& date, const char* name) {
        const bool chosen = m_calendar == calendar;
        auto* option = new QToolButton(m_body);
        option->setObjectName(QString::fromLatin1(name));
        option->setAutoRaise(true);
        option->setCursor(Qt::PointingHandCursor);
        option->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        option->setMinimumHeight(52);
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(8, 4, 8, 4);
        auto* mark = new ZorvaIconView(chosen ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                                       22, option);
        mark->setColor(chosen ? scheme.primary : scheme.hint);
        row->addWidget(mark);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(calendar_ui::text(title, ZorvaTextRole::BodyMedium, chosen ? scheme.primary : scheme.ink, option));
        texts->addWidget(calendar_ui::text(date, ZorvaTextRole::BodySmall, scheme.hint, option));
        row->addLayout(texts, 1);
        option->setAccessibleName(title + l.commonListSeparator() + date);
        connect(option, &QToolButton::clicked, this, [this, calendar] {
            QMetaObject::invokeMethod(this, [this, calendar] { setCalendar(calendar); }, Qt::QueuedConnection);
        });
        column->addWidget(option);
    };
    // Both options show the same m_date, each written in its own calendar, so the user sees which
    // day and month would be pinned.
    pinOption(EventCalendar::hijri, l.apptPinHijri(), appointmentHijriDate(m_store.hijri(), m_date, lang), "appointmentPinHijri");
    pinOption(EventCalendar::gregorian, l.apptPinGregorian(), appointmentGregorianDate(m_date, lang),
              "appointmentPinGregorian");
    column->addWidget(calendar_ui::text(l.apptPinHint(), ZorvaTextRole::BodySmall, scheme.hint, m_body));

    column->addWidget(heading(l.apptRepeatHeading(), scheme, m_body));
    auto* repeats = new QWidget(m_body);
    auto* repeatFlow = new ZorvaFlow(8, false, repeats);
    const std::pair<EventRepeat, QString> repeatChoices[] = {{EventRepeat::none, l.apptRepeatNone()},
                                                             {EventRepeat::weekly, l.apptRepeatWeekly()},
                                                             {EventRepeat::monthly, l.apptRepeatMonthly()},
                                                             {EventRepeat::yearly, l.apptRepeatYearly()}};
    for (const auto& [repeat, label] : repeatChoices) {
        auto* chip = new ZorvaChoiceChip(label, repeat == m_repeat, repeats);
        chip->setObjectName(QStringLiteral("appointmentRepeat-") + toName(repeat));
        // A plain copy for the click handler, since capturing a structured binding in a lambda is
        // only allowed from C++20 on.
        const EventRepeat value = repeat;
        connect(chip, &QAbstractButton::clicked, this, [this, value] {
            QMetaObject::invokeMethod(this, [this, value] { setRepeat(value); }, Qt::QueuedConnection);
        });
        repeatFlow->addWidget(chip);
    }
    column->addWidget(repeats);
    if (m_repeat == EventRepeat::monthly || m_repeat == EventRepeat::yearly) {
        auto* hint = calendar_ui::text(l.apptRepeatHint(), ZorvaTextRole::BodySmall, scheme.hint, m_body);
        hint->setObjectName(QStringLiteral("appointmentRepeatHint"));
        column->addWidget(hint);
    }

    // The chosen icon is drawn in the appointment's colour, so picking another swatch has to
    // repaint the icon row too, which the full rebuild does.
    const QColor chosenColour = ZorvaEduTheme::appointmentColor(scheme.context, m_color);
    column->addWidget(heading(l.apptIconHeading(), scheme, m_body));
    auto* icons = new QWidget(m_body);
    auto* iconFlow = new ZorvaFlow(8, false, icons);
    for (int i = 0; i < kAppointmentIconCount; ++i) {
        auto* choice = new RoundChoice(appointmentIconName(i), QColor(), i == m_icon, chosenColour, icons);
        choice->setObjectName(QStringLiteral("appointmentIcon-%1").arg(i));
        choice->setToolTip(appointmentIconLabel(l, i));
        choice->setAccessibleName(appointmentIconLabel(l, i));
        // The member can be set at once because that deletes nothing; only the rebuild has to wait
        // until the click has been handled.
        connect(choice, &QAbstractButton::clicked, this, [this, i] {
            m_icon = i;
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        iconFlow->addWidget(choice);
    }
    column->addWidget(icons);
    column->addWidget(heading(l.apptColourHeading(), scheme, m_body));
    auto* colours = new QWidget(m_body);
    auto* colourFlow = new ZorvaFlow(8, false, colours);
    // m_color holds the index from 0 to 7, while the label counts from 1: index 0 is read out as
    // colour 1, in Arabic digits when the language is Arabic.
    for (int i = 0; i < 8; ++i) {
        const QColor colour = ZorvaEduTheme::appointmentColor(scheme.context, i);
        auto* swatch = new RoundChoice(QString(), colour, i == m_color, colour, colours);
        swatch->setObjectName(QStringLiteral("appointmentColour-%1").arg(i));
        const QString label = fillIn(l.apptColourLabel(), {{u"n", arabicDigits(i + 1, lang == QLatin1String("ar"))}});
        swatch->setToolTip(label);
        swatch->setAccessibleName(label);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] {
            m_color = i;
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        colourFlow->addWidget(swatch);
    }
    column->addWidget(colours);

    auto* remind = new QCheckBox(l.apptRemind(), m_body);
    remind->setObjectName(QStringLiteral("appointmentRemind"));
    remind->setChecked(m_remind);
    // Connected after setChecked() on purpose. With m_remind true, setting the new box would
    // otherwise emit toggled, queue setRemind() and rebuild, and the next box would do the same
    // again without end.
    connect(remind, &QCheckBox::toggled, this, [this](bool on) {
        QMetaObject::invokeMethod(this, [this, on] { setRemind(on); }, Qt::QueuedConnection);
    });
    column->addWidget(remind);
    column->addWidget(calendar_ui::text(l.apptRemindHint(), ZorvaTextRole::BodySmall, scheme.hint, m_body));
    if (m_remind) {
        auto* leads = new QWidget(m_body);
        auto* leadFlow = new ZorvaFlow(8, false, leads);
        const std::pair<EventLead, QString> leadChoices[] = {
            {EventLead::atTime, l.apptLeadAtTime()}, {EventLead::hourBefore, l.apptLeadHour()}, {EventLead::dayBefore, l.apptLeadDay()}};
        for (const auto& [lead, label] : leadChoices) {
            auto* chip = new ZorvaChoiceChip(label, lead == m_lead, leads);
            chip->setObjectName(QStringLiteral("appointmentLead-") + toName(lead));
            const EventLead value = lead;
            connect(chip, &QAbstractButton::clicked, this, [this, value] {
                QMetaObject::invokeMethod(this, [this, value] { setLead(value); }, Qt::QueuedConnection);
            });
            leadFlow->addWidget(chip);
        }
        column->addWidget(leads);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (m_existing) {
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l.apptDelete(), QString(), m_body);
        remove->setObjectName(QStringLiteral("appointmentFormDelete"));
        remove->setTint(ZorvaEduTheme::errorOn(scheme.context));
        // Delete is blocked along with Save while a save is running; Cancel stays available.
        remove->setEnabled(!m_saving);
        connect(remove, &QPushButton::clicked, this, [this] { fireAndForget(removeIt(), QStringLiteral("appointment delete")); });
        buttons->addWidget(remove);
    }
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l.apptCancel(), QString(), m_body);
    cancel->setObjectName(QStringLiteral("appointmentFormCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_closed(false); });
    buttons->addWidget(cancel);
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, l.apptSave(), QStringLiteral("check"), m_body);
    save->setObjectName(QStringLiteral("appointmentFormSave"));
    save->setEnabled(!m_saving);
    // this-> is needed because the local button named save hides the method.
    connect(save, &QPushButton::clicked, this, [this] { fireAndForget(this->save(), QStringLiteral("appointment save")); });
    buttons->addWidget(save);
    column->addLayout(buttons);
    layout()->addWidget(m_body);
    // The rebuild destroyed the old title field, so the focus is given to the new one. For a new
    // appointment that happens on each rebuild, for an existing one only if the title had it
    // before.
    if (titleHadFocus || !m_existing)
        m_titleField->setFocus();
}

// Gives true if the appointment was saved or removed, and false if the dialog was cancelled or no
// store was found for context.
QCoro::Task<bool> AppointmentEditor::open(QWidget* context, std::optional<QDate> date, std::optional<CalendarEvent> existing)
{
    CalendarEventStore* store = appointmentStoreOf(context);
    if (!store)
        co_return false;
    // date and existing are captured by value, so the builder keeps its own copies whenever the
    // dialog calls it.
    ZorvaDialog::Builder builder = [store, date, existing](ZorvaDialog& dialog) -> QWidget* {
        auto* form = new AppointmentForm(*store, existing, date, [d = &dialog](bool done) {
            if (done)
                d->done(true);
            else
                d->done(false);
        });
        // The constructor has already run rebuild(), so the title field exists at this point.
        dialog.setInitialFocus(form->titleField());
        // The form can grow taller than the window, for example when the lead choices appear, so
        // it is placed in a scroll area.
        return new ZorvaScrollArea(form);
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    // A dialog that ends without a value counts as no change.
    co_return result && result->toBool();
}

} // namespace zorva
