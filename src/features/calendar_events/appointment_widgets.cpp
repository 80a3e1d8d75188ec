/*
 * Builds the widgets that list appointments, and the actions and dialogs behind them. The
 * appointments screen, the upcoming section and the day details all make their tiles through one
 * helper, whose callbacks start the editor or the deletion as detached coroutines. The store is
 * the shared state: the screen and the day details listen to its change signal and build
 * themselves anew instead of patching single tiles. Code that opens something from a widget looks
 * up the store and navigator through that widget, so the widget must sit below the objects that
 * hand them down.
 */
#include "features/calendar_events/appointment_widgets.h"

#include "features/calendar/calendar_style.h"
#include "features/calendar_events/appointment_editor.h"
#include "features/calendar_events/appointment_format.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/clock.h"
#include "base/async.h"
#include "base/log.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "widgets/text_scale.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace zorva {

namespace {

constexpr int kAppointmentTileRadius = 16;
constexpr int kAppointmentTileGap = 8;
// Limits the upcoming section only; the appointments screen lists everything the store returns.
constexpr int kUpcomingShown = 5;
constexpr int kCountdownWidth = 96; // times the text scale: the number and its unit grow with it
constexpr int kReminderDialogWidth = 520;
constexpr int kDeleteDialogWidth = 460;

// Starts the editor from a plain click handler, which can't await. The values go in as parameters
// because a coroutine copies its parameters into its own frame. Captures would live in the
// temporary lambda, which is gone once the call returns, while the dialog is still open.
void editLater(QWidget* context, std::optional<QDate> day, std::optional<CalendarEvent> event)
{
    fireAndForget([](QWidget* c, std::optional<QDate> d, std::optional<CalendarEvent> e) -> QCoro::Task<> {
        co_await AppointmentEditor::open(c, d, e);
    }(context, day, event),
                  QStringLiteral("appointment editor"));
}

// Takes parameters instead of captures for the same reason as editLater. The event is copied, so
// the deletion doesn't depend on the tile that asked for it.
void removeLater(QWidget* context, CalendarEventStore* store, const CalendarEvent& event)
{
    fireAndForget([](QWidget* c, CalendarEventStore* s, CalendarEvent e) -> QCoro::Task<> {
        co_await AppointmentActions::remove(c, s, std::move(e));
    }(context, store, event),
                  QStringLiteral("appointment delete"));
}

// Stacks one tile per dated event in the order of the list. The same `now` goes to each tile, so
// their countdowns agree with each other. A caller that passes `collected` gets the tiles appended
// to it; they still belong to the returned column.
QWidget* tilesOf(CalendarEventStore& store, const QList<DatedEvent>& list, const QDateTime& now, QWidget* parent,
                 QList<AppointmentTile*>* collected = nullptr)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kAppointmentTileGap);
    for (const DatedEvent& item : list) {
        CalendarEventStore* s = &store;
        // Each callback holds its own copy of the event, since the list may be gone by the time of
        // a click. The column is the context from which the editor and the delete dialog are
        // opened.
        auto* tile = new AppointmentTile(
            store.hijri(), item.event, item.day, now, [column, e = item.event] { editLater(column, std::nullopt, e); },
            [column, s, e = item.event] { removeLater(column, s, e); }, column);
        tile->setObjectName(QStringLiteral("appointment-") + item.event.id);
        layout->addWidget(tile);
        if (collected)
            collected->append(tile);
    }
    return column;
}

} // namespace

// Null when nothing above the context hands a store down, so callers have to check.
CalendarEventStore* appointmentStoreOf(const QWidget* context)
{
    return handedDown<CalendarEventStore*>(context).value_or(nullptr);
}

// --- actions ---

void AppointmentActions::say(QWidget* context, const QString& text)
{
    // The notice on display is hidden first so that the new one takes its place. Without a host
    // above the context the text is dropped.
    if (NoticeHost* host = NoticeHost::of(context)) {
        host->hideCurrentNotice();
        host->showNotice(text);
    }
}

// Runs a change to the store and turns any exception into false, a log line and a notice, so
// callers need no try block. The action is taken by value: it then lives in this coroutine's
// frame, and its captures stay valid until the awaited task ends.
QCoro::Task<bool> AppointmentActions::guard(QWidget* context, std::function<QCoro::Task<>()> action)
{
    // The widget may be destroyed while the action is suspended; the guarded pointer then reads as
    // null and the notice is skipped.
    QPointer<QWidget> alive(context);
    try {
        co_await action();
        co_return true;
    } catch (...) {
        logLine(QStringLiteral("[appointments] save failed: ") + errorText(std::current_exception()));
    }
    if (alive)
        say(alive, AppLocalizations::of().apptSaveFailed());
    co_return false;
}

// Asks for confirmation, then removes the event through guard(). The result is true only after a
// confirmed removal that raised no error and with the context still there.
QCoro::Task<bool> AppointmentActions::remove(QWidget* context, CalendarEventStore* store, CalendarEvent event)
{
    if (!store)
        co_return false;
    QPointer<QWidget> alive(context);
    // The title is copied into the builder, so the dialog's content doesn't rely on the event
    // parameter.
    ZorvaDialog::Builder builder = [title = event.title](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(12);
        column->addWidget(calendar_ui::text(fillIn(l.apptDeleteHeading(), {{u"title", title}}), ZorvaTextRole::TitleLarge,
                                            scheme.ink, content));
        column->addWidget(calendar_ui::text(l.apptDeleteBody(), ZorvaTextRole::BodyMedium, scheme.ink, content));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l.apptCancel(), QString(), content);
        cancel->setObjectName(QStringLiteral("appointmentDeleteCancel"));
        // The value given to done() becomes the answer that the awaiting code reads below.
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(false); });
        auto* confirm = new ZorvaButton(ZorvaButton::Kind::Filled, l.apptDelete(), QString(), content);
        confirm->setObjectName(QStringLiteral("appointmentDeleteConfirm"));
        // Red marks the button that can't be undone, in the shade that suits the current palette.
        confirm->setTint(ZorvaEduTheme::errorOn(scheme.context));
        QObject::connect(confirm, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(true); });
        buttons->addWidget(cancel);
        buttons->addWidget(confirm);
        column->addLayout(buttons);
        return content;
    };
    ZorvaDialogOptions options;
    options.maxWidth = kDeleteDialogWidth;
    const std::optional<QVariant> answer = co_await showZorvaDialog(context, std::move(builder), options);
    // A dialog closed without an answer, a Cancel, and a context destroyed in the meantime all
    // leave the event in place.
    if (!answer || !answer->toBool() || !alive)
        co_return false;
    const QString id = event.id;
    // A plain lambda that hands back the store's task. guard() keeps it, and with it the id, until
    // that task is finished.
    std::function<QCoro::Task<>()> change = [store, id]() { return store->remove(id); };
    const bool removed = co_await guard(alive, std::move(change));
    if (!removed || !alive)
        co_return false;
    say(alive, AppLocalizations::of().apptDeleted());
    co_return true;
}

// --- tile ---

AppointmentTile::AppointmentTile(const AppHijri& hijri, const CalendarEvent& event, const QDate& day,
                                 const QDateTime& now, std::function<void()> tapped, std::function<void()> deleted,
                                 QWidget* parent)
    : QWidget(parent), m_event(event), m_tapped(std::move(tapped))
{
    const QString lang = calendar_ui::language();
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme(parent ? parent->palette() : palette());
    const QColor accent = ZorvaEduTheme::appointmentColor(scheme.context, event.color);
    // Whole calendar days, which decide both the faded look of past events and the form of the
    // countdown block.
    const int n = appointmentDaysUntil(day, now);
    const bool past = n < 0;
    const QColor ink = past ? scheme.hint : accent;
    m_countdown = appointmentCountdown(event, day, now, lang);
    const QString dateLine = appointmentDateLine(hijri, event, day, lang);
    // The hand cursor appears only on tiles that react to a click; the reminder dialog passes no
    // callback.
    if (m_tapped)
        setCursor(Qt::PointingHandCursor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // The disc is painted through a callback, with a fainter fill for a past event: 0.08 opacity
    // instead of 0.16.
    auto* disc = new calendar_ui::Panel(
        [accent, past](const ZorvaScheme&) { return std::pair{withOpacity(accent, past ? 0.08 : 0.16), QColor(Qt::transparent)}; },
        0, this);
    auto* discLayout = new QVBoxLayout(disc);
    discLayout->setContentsMargins(9, 9, 9, 9);
    auto* icon = new ZorvaIconView(appointmentIconName(event.icon), 22, disc);
    icon->setColor(ink);
    discLayout->addWidget(icon);
    row->addWidget(disc, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = calendar_ui::text(event.title, ZorvaTextRole::TitleSmall, scheme.ink, this);
    ZorvaTextStyle bold = title->textStyle();
    bold.weight = QFont::Bold;
    title->setTextStyle(bold);
    // A long title is cut off after two lines, so one appointment can't push the others far down.
    title->setMaxLines(2);
    title->setOverflow(ZorvaTextOverflow::Ellipsis);
    title->setObjectName(QStringLiteral("appointmentTitle"));
    texts->addWidget(title);
    auto* lineRow = new QHBoxLayout;
    lineRow->setSpacing(4);
    // The small icon marks a repeating event; screen readers get the same fact as words at the end
    // of the accessible name.
    if (event.repeat != EventRepeat::none) {
        auto* repeat = new ZorvaIconView(QStringLiteral("repeat"), 14, this);
        repeat->setColor(accent);
        lineRow->addWidget(repeat, 0, Qt::AlignTop);
    }
    auto* line = calendar_ui::text(dateLine, ZorvaTextRole::BodySmall, scheme.hint, this);
    line->setObjectName(QStringLiteral("appointmentDateLine"));
    lineRow->addWidget(line, 1);
    texts->addLayout(lineRow);
    row->addLayout(texts, 1);

    auto* countdown = new QWidget(this);
    countdown->setObjectName(QStringLiteral("appointmentCountdownBlock"));
    countdown->setMaximumWidth(scaledByText(kCountdownWidth));
    auto* countColumn = new QVBoxLayout(countdown);
    countColumn->setContentsMargins(0, 0, 0, 0);
    countColumn->setSpacing(0);
    // Past, today and tomorrow read as a short text such as "Tomorrow". From two days on, a large
    // number stands over its unit, so 11 days show as "11" above "days".
    if (n < 2) {
        auto* text = calendar_ui::text(m_countdown, ZorvaTextRole::LabelLarge, ink, countdown);
        ZorvaTextStyle style = text->textStyle();
        style.weight = QFont::Bold;
        text->setTextStyle(style);
        text->setAlignment(Qt::AlignHCenter);
        text->setObjectName(QStringLiteral("appointmentCountdown"));
        countColumn->addWidget(text);
    } else {
        auto* number = calendar_ui::text(calendar_ui::number(n), ZorvaTextRole::HeadlineSmall, ink, countdown);
        ZorvaTextStyle style = number->textStyle();
        style.weight = 800;
        number->setTextStyle(style);
        number->setAlignment(Qt::AlignHCenter);
        number->setObjectName(QStringLiteral("appointmentDays"));
        countColumn->addWidget(number);
        // The unit depends on the number, because its word form changes with the count; Arabic has
        // "يومًا" for 11.
        auto* unit = calendar_ui::text(AppLocalizations::of().appointmentsDayUnit(n), ZorvaTextRole::LabelSmall, ink, countdown);
        unit->setAlignment(Qt::AlignHCenter);
        unit->setObjectName(QStringLiteral("appointmentDaysUnit"));
        countColumn->addWidget(unit);
    }
    row->addWidget(countdown, 0, Qt::AlignVCenter);
    // Without a callback there is no button and m_delete isn't set here.
    if (deleted) {
        auto* remove = calendar_ui::iconButton(QStringLiteral("delete_outline"), l.apptDelete(), scheme.hint, this);
        remove->setObjectName(QStringLiteral("appointmentDelete"));
        // The callback is copied into the connection, so it lives as long as the connection does.
        connect(remove, &QToolButton::clicked, this, [deleted] { deleted(); });
        row->addWidget(remove, 0, Qt::AlignVCenter);
        m_delete = remove;
    }
    // One label for the whole tile, in reading order. It uses the full countdown text even when
    // the tile shows the number and the unit apart.
    QStringList spoken{event.title, m_countdown, dateLine};
    QString label = spoken.join(l.commonListSeparator());
    // Arabic has its own comma, so the separator follows the language.
    if (event.repeat != EventRepeat::none)
        label += (lang == QLatin1String("ar") ? QStringLiteral("، ") : QStringLiteral(", ")) + l.apptRepeats();
    setAccessibleName(label);
}

// Draws the rounded background and border. The colours are read at paint time, unlike those of the
// labels, which were fixed in the constructor.
void AppointmentTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kAppointmentTileRadius, kAppointmentTileRadius);
    p.fillPath(path, withOpacity(scheme.context.color(QPalette::AlternateBase), 0.5));
    p.strokePath(path, QPen(withOpacity(scheme.divider, 0.6), 1));
}

void AppointmentTile::mouseReleaseEvent(QMouseEvent* event)
{
    // The release has to fall inside the tile, so pressing and then dragging off cancels the tap.
    if (m_tapped && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_tapped();
}

// --- sections ---

QWidget* upcomingAppointmentsSection(CalendarEventStore& store, const QDateTime& now, QWidget* parent)
{
    if (!store.isLoaded())
        return nullptr;
    QList<DatedEvent> list = store.upcoming(now);
    if (list.isEmpty())
        return nullptr;
    const AppLocalizations& l = AppLocalizations::of();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("upcomingAppointments"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 32);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(new ZorvaSectionHeading(l.apptUpcomingHeading(), section), 1);
    auto* all = new ZorvaButton(ZorvaButton::Kind::Text, l.apptShowAll(), QString(), section);
    all->setObjectName(QStringLiteral("upcomingAppointmentsAll"));
    // The section is both the receiver and the context: the connection ends with it, and the store
    // and navigator are looked up from its place in the widget tree.
    QObject::connect(all, &QPushButton::clicked, section,
                     [section] { fireAndForget(openAppointments(section), QStringLiteral("appointments")); });
    head->addWidget(all);
    column->addLayout(head);
    // Keeps the first five entries: eight become five, while three stay three.
    list = list.mid(0, kUpcomingShown);
    column->addWidget(tilesOf(store, list, now, section));
    return section;
}

// Shows the events of one day with a button to add another, and replaces itself whenever the store
// changes. The parent must not be null, since its palette is read at once, and the replacement
// works only if the parent has a layout that holds the box.
QWidget* dayAppointments(CalendarEventStore& store, const QDate& day, QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::of();
    const ZorvaScheme scheme(parent->palette());
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dayAppointments"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    auto* heading = calendar_ui::text(l.apptTitle(), ZorvaTextRole::LabelLarge, scheme.ink, box);
    ZorvaTextStyle bold = heading->textStyle();
    bold.weight = QFont::Bold;
    heading->setTextStyle(bold);
    column->addWidget(heading);
    // A store that isn't loaded counts as having no events, so the box can be built before loading
    // ends and is replaced on a later change signal.
    const QList<CalendarEvent> events = store.isLoaded() ? store.on(day) : QList<CalendarEvent>{};
    if (events.isEmpty()) {
        auto* none = calendar_ui::text(l.apptNothingOnDay(), ZorvaTextRole::BodyMedium, scheme.hint, box);
        none->setObjectName(QStringLiteral("dayAppointmentsNone"));
        column->addWidget(none);
    } else {
        QList<DatedEvent> list;
        for (const CalendarEvent& event : events)
            list.append({day, event});
        // The time comes from the store's clock, which lets a test fix it.
        column->addWidget(tilesOf(store, list, store.clock().now(), box));
    }
    auto* add = new ZorvaButton(ZorvaButton::Kind::Tonal, l.apptAdd(), QStringLiteral("add"), box);
    add->setObjectName(QStringLiteral("dayAppointmentsAdd"));
    // Adding waits until the store has been loaded.
    add->setEnabled(store.isLoaded());
    QObject::connect(add, &QPushButton::clicked, box, [box, day] { editLater(box, day, std::nullopt); });
    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addStretch(1);
    column->addLayout(row);
    // The details follow additions, edits and deletions at once.
    QObject::connect(&store, &Observable::changed, box, [box, &store, day] {
        QWidget* parentWidget = box->parentWidget();
        // Nothing to replace when the box has no parent or the parent has no layout.
        if (!parentWidget || !parentWidget->layout())
            return;
        // The new box makes its own connection to the store, so it answers the next change in
        // turn.
        QWidget* fresh = dayAppointments(store, day, parentWidget);
        // The item that held the old box comes back to the caller, to free.
        delete parentWidget->layout()->replaceWidget(box, fresh);
        // Deleted later because the box is the receiver of the signal being handled; it must not
        // be destroyed inside its own handler.
        box->deleteLater();
    });
    return box;
}

// --- screen ---

AppointmentsScreen::AppointmentsScreen(CalendarEventStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("appointmentsScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Once a minute, because tiles keep the countdown they were built with and an event can pass
    // from upcoming to past while the screen is open.
    m_timer.setInterval(60'000);
    connect(&m_timer, &QTimer::timeout, this, [this] { rebuild(); });
    m_timer.start();
    connect(&m_store, &Observable::changed, this, [this] { rebuild(); });
    rebuild();
}

// Tab 0 lists upcoming appointments and any other value the past ones. The rebuild deletes the
// chips, so a chip's own click must not call this directly.
void AppointmentsScreen::showTab(int tab)
{
    m_tab = tab;
    rebuild();
}

// The tiles belong to the current body, so the pointers hold only until the next rebuild(). They
// come in the order in which they were created, which is the order of the list.
QList<AppointmentTile*> AppointmentsScreen::tiles() const
{
    return m_body ? m_body->findChildren<AppointmentTile*>() : QList<AppointmentTile*>{};
}

void AppointmentsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts and colours are fixed when widgets are built, so a change of language or theme needs
    // new content. The flag is shared with the helper to mark a rebuild that is already queued.
    calendar_ui::rebuildAfterChange(event, this, m_rebuildQueued, [this] { rebuild(); });
}

// Throws the whole body away and builds it again for the store's present state: failed, loading,
// or loaded with a list or an empty message. The old body is deleted at once, so code running
// inside a signal of one of its children must queue the call instead.
void AppointmentsScreen::rebuild()
{
    const AppLocalizations& l = AppLocalizations::of();
    delete m_body;
    // The button was a child of the deleted body. It stays null while the store is loading or has
    // failed.
    m_add = nullptr;
    m_body = new QWidget(this);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QBoxLayout* bar = calendar_ui::screenBar(m_body, l.apptTitle(), "appointmentsBack");
    column->addLayout(bar);
    // Read once, so the choice of list and the countdowns in it rest on the same moment.
    const QDateTime now = m_store.clock().now();
    // Tested before isLoaded(), so a failed load shows a message with a retry instead of an
    // endless progress ring.
    if (m_store.loadFailed()) {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l.apptUnreadable(), l.apptTryAgain(),
                                         [this] { fireAndForget(m_store.reload(), QStringLiteral("[appointments] load")); },
                                         m_body);
        message->setObjectName(QStringLiteral("appointmentsFailed"));
        column->addWidget(message, 1);
    } else if (!m_store.isLoaded()) {
        column->addStretch(1);
        column->addWidget(new ZorvaProgressRing(36, m_body), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else {
        auto* tabs = new QHBoxLayout;
        tabs->setContentsMargins(24, 0, 24, 8);
        for (int i = 0; i < 2; ++i) {
            auto* chip = new ZorvaChoiceChip(i == 0 ? l.apptTabUpcoming() : l.apptTabPast(), i == m_tab, m_body);
            chip->setObjectName(i == 0 ? QStringLiteral("appointmentsUpcomingTab") : QStringLiteral("appointmentsPastTab"));
            // The call is queued because showTab() deletes this chip through rebuild(); a direct
            // call would destroy it while it is still sending clicked.
            connect(chip, &QAbstractButton::clicked, this,
                    [this, i] { QMetaObject::invokeMethod(this, [this, i] { showTab(i); }, Qt::QueuedConnection); });
            tabs->addWidget(chip);
        }
        tabs->addStretch(1);
        auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, l.apptAdd(), QStringLiteral("add"), m_body);
        add->setObjectName(QStringLiteral("appointmentsAdd"));
        // The screen itself is the context, since it survives a rebuild while the button and the
        // body don't.
        connect(add, &QPushButton::clicked, this, [this] { editLater(this, std::nullopt, std::nullopt); });
        tabs->addWidget(add);
        m_add = add;
        column->addLayout(tabs);
        const QList<DatedEvent> list = m_tab == 0 ? m_store.upcoming(now) : m_store.past(now);
        if (list.isEmpty()) {
            const QString text = m_tab == 0 ? l.apptNoUpcoming() + QLatin1Char('\n') + l.apptNoUpcomingHint() : l.apptNoPast();
            auto* message = new ZorvaMessage(m_tab == 0 ? QStringLiteral("event_available") : QStringLiteral("history"),
                                             text, std::nullopt, nullptr, m_body);
            message->setObjectName(QStringLiteral("appointmentsEmpty"));
            column->addWidget(message, 1);
        } else {
            auto* content = new QWidget;
            auto* inner = new QVBoxLayout(content);
            inner->setContentsMargins(24, 16, 24, 88);
            inner->addWidget(tilesOf(m_store, list, now, content));
            inner->addStretch(1);
            auto* holder = new QWidget;
            auto* centred = new QHBoxLayout(holder);
            centred->setContentsMargins(0, 0, 0, 0);
            // The stretches of 1, 100 and 1 give the content nearly all the width until it reaches
            // its maximum of 960; the rest is then split evenly. A holder 1460 wide leaves about
            // 250 on each side.
            centred->addStretch(1);
            content->setMaximumWidth(960);
            centred->addWidget(content, 100);
            centred->addStretch(1);
            column->addWidget(new ZorvaScrollArea(holder, m_body), 1);
        }
    }
    Q_UNUSED(scheme);
    layout()->addWidget(m_body);
}

QCoro::Task<> openAppointments(QWidget* context)
{
    // Both are looked up from the context; if either is missing, the call ends without opening
    // anything.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    CalendarEventStore* store = appointmentStoreOf(context);
    if (!navigator || !store)
        co_return;
    co_await navigator->pushAndWait(new AppointmentsScreen(*store), QStringLiteral("appointments"));
}

// --- reminder dialog ---

QCoro::Task<> showAppointmentReminders(QWidget* context, QList<DueAppointment> reminders)
{
    CalendarEventStore* store = appointmentStoreOf(context);
    if (reminders.isEmpty() || !store)
        co_return;
    QPointer<QWidget> alive(context);
    // The list is copied into the builder; the store is held as a plain pointer and must still
    // exist when the content is built.
    ZorvaDialog::Builder builder = [reminders, store](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(dialog);
        const QDateTime now = store->clock().now();
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("appointmentReminders"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(8);
        QString title = l.apptReminderSeveral();
        // A single reminder gets a title that fits its day: an event of yesterday has n = -1 and
        // counts as gone, one of the next day has n = 1. Several keep the general title, since
        // their days may differ.
        if (reminders.size() == 1) {
            const int n = appointmentDaysUntil(reminders.first().day, now);
            title = n < 0 ? l.apptReminderGone() : n == 1 ? l.apptReminderTomorrow() : l.apptReminderToday();
        }
        auto* head = new QHBoxLayout;
        auto* icon = new ZorvaIconView(QStringLiteral("event_note"), 26, content);
        icon->setColor(scheme.primary);
        head->addWidget(icon);
        auto* heading = calendar_ui::text(title, ZorvaTextRole::TitleLarge, scheme.ink, content);
        heading->setObjectName(QStringLiteral("appointmentRemindersTitle"));
        head->addWidget(heading, 1);
        column->addLayout(head);
        for (const DueAppointment& due : reminders) {
            // Without callbacks the tile is for display only: no hand cursor, no tap and no delete
            // button.
            column->addWidget(new AppointmentTile(store->hijri(), due.event, due.day, now, nullptr, nullptr, content));
            // The tile itself doesn't show the note, so it follows as a text of its own.
            if (!due.event.note.isEmpty())
                column->addWidget(calendar_ui::text(due.event.note, ZorvaTextRole::BodyMedium, scheme.ink, content));
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* open = new ZorvaButton(ZorvaButton::Kind::Text, l.apptOpenMine(), QStringLiteral("event_note"), content);
        open->setObjectName(QStringLiteral("appointmentRemindersOpen"));
        // Only this button answers with true, which leads to the appointments screen once the
        // dialog has closed.
        QObject::connect(open, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(true); });
        auto* close = new ZorvaButton(ZorvaButton::Kind::Filled, l.apptClose(), QString(), content);
        close->setObjectName(QStringLiteral("appointmentRemindersClose"));
        QObject::connect(close, &QPushButton::clicked, &dialog, [d = &dialog] { d->dismiss(); });
        buttons->addWidget(open);
        buttons->addWidget(close);
        column->addLayout(buttons);
        // Keyboard focus starts on Close, so a key pressed at once doesn't open the other screen.
        dialog.setInitialFocus(close);
        return content;
    };
    ZorvaDialogOptions options;
    options.maxWidth = kReminderDialogWidth;
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    // Opened after the dialog has ended, and only if the context outlived it, because the store
    // and navigator are looked up through that widget again.
    if (result && result->toBool() && alive)
        co_await openAppointments(alive);
}

} // namespace zorva
