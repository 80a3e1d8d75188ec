/*
 * Builds the section where the user picks between computed prayer times and an imported timetable,
 * along with the import, template and removal steps behind its buttons. An import asks for a file,
 * reads and parses it, then shows either an error window that can loop back to the file choice or
 * a preview that must be accepted before the settings change. The widgets hold no state of their
 * own: clicks go to PrayerSettings, and its change signal makes refresh() redraw everything. Work
 * that waits for a window or a save runs as coroutines, which check a QPointer after each wait
 * because the widget may be gone.
 */
#include "features/prayer_times/prayer_times_source_section.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "utils/clock.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_overflow_bar.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>

#include <stdexcept>

namespace zorva {

namespace {

// Caps the refused lines listed in a window. With 23 refusals, 20 are listed and one closing line
// reports the other 3.
constexpr int kShownRejections = 20;
constexpr int kButtonGap = 8;
constexpr int kPreviewEntryGap = 16;
constexpr int kPreviewEntryRowGap = 4;

QString columnName(PrayerTimetableColumn column, const AppLocalizations& l10n)
{
    // Indexed by the enum's integer value, so the order must match PrayerTimetableColumn. The date
    // slot is not read, since date returns before the lookup, but it keeps the later indexes
    // aligned.
    static const char* const names[] = {"date", "fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
    if (column == PrayerTimetableColumn::date)
        return l10n.timetableDateColumn();
    return l10n.prayerName(QString::fromLatin1(names[int(column)]));
}

// Takes its language from the current app localization, not from the caller, so it suits texts
// built for the running interface only.
QString shortDate(const QDate& date)
{
    const bool english = AppLocalizations::of().isEnglish();
    const QLocale locale(english ? QLocale::English : QLocale::Arabic);
    return arabicDigits(locale.toString(date, QStringLiteral("d MMM yyyy")), !english);
}

QString rangeLabel(const PrayerTimetable& timetable)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return fillIn(l10n.timetableRange(), {{u"count", arabicDigits(timetable.dayCount(), !l10n.isEnglish())},
                                          {u"from", shortDate(timetable.first())},
                                          {u"to", shortDate(timetable.last())}});
}

// Shows a short notice through the host found from the context widget; when there is no host the
// text is dropped silently.
void brief(QWidget* context, const QString& text)
{
    if (NoticeHost* host = NoticeHost::of(context))
        host->showNotice(text);
}

// The frame of the import windows: icon and title, an optional subtitle, a
// scrolling body and the actions at the end edge, each closing with its value.
QWidget* windowFrame(const QString& icon, std::optional<QColor> color, const QString& title,
                     const std::optional<QString>& subtitle, const QList<QWidget*>& body,
                     const QList<QPair<QString, bool>>& actions, const QString& objectName,
                     bool lastOnError = false)
{
    // Created without a parent. The parts added to its layouts become its children, so deleting
    // the frame deletes them too.
    auto* frame = new QWidget;
    frame->setObjectName(objectName);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QPalette pal = frame->palette();
    const ZorvaScheme scheme(pal);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* iconView = new ZorvaIconView(icon, 28);
    if (color)
        iconView->setColor(*color);
    else
        iconView->setColorRole(QPalette::Highlight);
    header->addWidget(iconView);
    auto* heading = new ZorvaText(title, prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, 700));
    heading->setObjectName(QStringLiteral("windowTitle"));
    header->addWidget(heading, 1);
    column->addLayout(header);
    if (subtitle)
        column->addWidget(new ZorvaText(*subtitle, prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint)));
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : body)
        contentColumn->addWidget(part);
    // Takes up the spare height, so a short body stays at the top instead of its lines spreading
    // apart.
    contentColumn->addStretch();
    // The stretch factor gives the scroll area the remaining height, so a long list of lines
    // scrolls while the title and the buttons stay in view.
    column->addWidget(new ZorvaScrollArea(content), 1);
    // At the end edge; under each other when the window is too narrow for a row.
    auto* buttonsBox = new QWidget;
    buttonsBox->setObjectName(QStringLiteral("windowActions"));
    auto* buttons = new ZorvaOverflowBar(buttonsBox);
    // The bindings are references into actions, which lets the address comparison below single out
    // the last entry even if two labels read the same. Iterating over copies would break that
    // test.
    for (const auto& [label, value] : actions) {
        auto* button = new QPushButton(label);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("windowValue", value);
        // A destructive last action stands on the error colour.
        if (lastOnError && &label == &actions.last().first)
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; }")
                                      .arg(scheme.error.name(), QColor(Qt::white).name()));
        // The dialog is looked up at the click because the frame does not sit in one yet while it
        // is being built. The value is copied into the handler, since the actions list is gone by
        // the time a button is pressed.
        QObject::connect(button, &QPushButton::clicked, frame, [frame, value = value] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(frame))
                dialog->done(value);
        });
        buttons->addWidget(button);
    }
    column->addWidget(buttonsBox);
    return frame;
}

ZorvaText* lineText(const QString& text, ZorvaTextRole role, const QColor& color, std::optional<int> weight = {})
{
    auto* label = new ZorvaText(text);
    label->setTextStyle(prayerUiStyle(label->palette(), role, color, weight));
    return label;
}

// Returns a heading with the full number of refused lines, then the capped list. An empty input
// would still give a heading with a count of zero, so callers check for that first.
QList<QWidget*> rejectedLines(const QList<PrayerTimetableRejection>& rejected)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = l10n.isEnglish();
    QList<QWidget*> out;
    out.append(lineText(fillIn(l10n.timetableRefusedLines(),
                               {{u"count", arabicDigits(qsizetype(rejected.size()), !english)}}),
                        ZorvaTextRole::BodyMedium, ZorvaScheme(QApplication::palette()).error, 700));
    for (qsizetype i = 0; i < rejected.size() && i < kShownRejections; ++i) {
        out.append(lineText(fillIn(l10n.timetableRefusedLine(), {{u"line", arabicDigits(rejected[i].line, !english)},
                                                                 {u"reason", timetableLineReason(rejected[i], english)}}),
                            ZorvaTextRole::BodySmall, ZorvaScheme(QApplication::palette()).ink));
    }
    if (rejected.size() > kShownRejections)
        out.append(lineText(fillIn(l10n.timetableMoreRefusedLines(),
                                   {{u"count", arabicDigits(rejected.size() - kShownRejections, !english)}}),
                            ZorvaTextRole::BodySmall, ZorvaScheme(QApplication::palette()).ink));
    return out;
}

// Resolves to true only when the user asks for another file. The message and the list are taken by
// value because the coroutine is suspended while the window is open and references to the caller's
// temporaries could dangle.
QCoro::Task<bool> showImportError(QWidget* context, QString message, QList<PrayerTimetableRejection> rejected)
{
    ZorvaDialog::Builder builder = [message, rejected](ZorvaDialog&) -> QWidget* {
        QList<QWidget*> body{lineText(message, ZorvaTextRole::BodyMedium, ZorvaScheme(QApplication::palette()).ink)};
        if (!rejected.isEmpty())
            body += rejectedLines(rejected);
        const AppLocalizations& l10n = AppLocalizations::of();
        return windowFrame(QStringLiteral("error"), ZorvaScheme(QApplication::palette()).error,
                           l10n.timetableImportFailed(), std::nullopt, body,
                           {{l10n.commonCancel(), false}, {l10n.timetableImportAnother(), true}},
                           QStringLiteral("timetableImportError"));
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    // A window closed without a choice gives no value, which counts as cancel.
    co_return result && result->toBool();
}

// Needs a result whose timetable is set, as the builder dereferences it unchecked;
// importPrayerTimetable tests this before calling. Resolves to true only when the user accepts the
// timetable, and changes no setting itself.
QCoro::Task<bool> showPreview(QWidget* context, PrayerTimetableImport result)
{
    ZorvaDialog::Builder builder = [result](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool english = l10n.isEnglish();
        const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
        const ZorvaScheme scheme(QApplication::palette());
        // Refers into the copy of the result held by the builder, so it stays valid while the
        // window is being put together.
        const PrayerTimetable& timetable = *result.timetable;
        QList<QWidget*> body{lineText(rangeLabel(timetable), ZorvaTextRole::BodyMedium, scheme.ink, 700),
                             lineText(l10n.timetableFirstDays(), ZorvaTextRole::TitleSmall, scheme.primary)};
        const QLocale locale(english ? QLocale::English : QLocale::Arabic);
        const std::vector<QDate> dates = timetable.days().dates();
        // Shows the first three dates at most; a timetable with two days simply shows two.
        for (std::size_t i = 0; i < dates.size() && i < 3; ++i) {
            body.append(lineText(arabicDigits(locale.toString(dates[i], QStringLiteral("ddd, d MMM yyyy")), !english),
                                 ZorvaTextRole::BodyMedium, scheme.ink, 700));
            // One entry a prayer, each whole: a narrow window wraps between them.
            auto* entries = new QWidget;
            entries->setObjectName(QStringLiteral("timetablePreviewTimes"));
            auto* flow = new ZorvaFlow(kPreviewEntryGap, false, entries);
            flow->setRowGap(kPreviewEntryRowGap);
            // Times are worked out in the system time zone. If the day yields none, the date
            // heading is still followed by an empty row.
            if (const auto times = timetable.timesOn(dates[i], QTimeZone::systemTimeZone())) {
                for (const PrayerEvent event : kPrayerCycle) {
                    // A prayer missing from the day keeps its entry: its name is shown and
                    // formatClock receives an empty value in place of a time.
                    const auto it = times->find(event);
                    ZorvaText* entry = lineText(
                        l10n.prayerName(toName(event)) + u' '
                            + formatClock(it == times->end() ? std::nullopt : std::optional(it->second), language),
                        ZorvaTextRole::BodySmall, scheme.ink);
                    entry->setObjectName(QStringLiteral("timetablePreviewEntry"));
                    entry->setMaxLines(1);
                    flow->addWidget(entry);
                }
            }
            body.append(entries);
        }
        // A file with some bad lines can still be used, so the refusals are shown here, before the
        // user decides, and not as an error.
        if (!result.rejected.isEmpty())
            body += rejectedLines(result.rejected);
        body.append(lineText(l10n.timetableOutsideComputed(), ZorvaTextRole::BodySmall, scheme.ink));
        body.append(lineText(l10n.timetableTimesAsWritten(), ZorvaTextRole::BodySmall, scheme.ink));
        return windowFrame(QStringLiteral("table_chart"), std::nullopt, l10n.timetablePreviewTitle(),
                           timetable.name(), body, {{l10n.commonCancel(), false}, {l10n.timetableUseIt(), true}},
                           QStringLiteral("timetablePreview"));
    };
    const std::optional<QVariant> chosen = co_await showZorvaDialog(context, std::move(builder));
    co_return chosen && chosen->toBool();
}

// Waits for a settings change and reports how it went. Failures are logged and shown as a notice
// and do not reach the caller. An empty done text means success is silent, as for the source
// switch, where the radio buttons already show the outcome.
QCoro::Task<> runSetting(QWidget* context, QCoro::Task<> action, QString done)
{
    // The widget can be destroyed while the change is being saved, so it is tested again before
    // either notice is shown. The change itself does not depend on the widget surviving.
    QPointer<QWidget> guard(context);
    try {
        // A QCoro task starts running when it is created, so the change is already under way here.
        // An exception thrown inside it is kept in the task and rethrown by this await, which is
        // why the try block surrounds the await and not the call that made the task.
        co_await std::move(action);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[prayer] the timetable setting was not saved: ") + QString::fromUtf8(error.what()));
        if (guard)
            brief(guard, AppLocalizations::of().timetableTryAgain());
        co_return;
    }
    if (guard && !done.isEmpty())
        brief(guard, done);
}

} // namespace

// Turns a refusal into a sentence in the language the caller names, which need not be the current
// interface language.
QString timetableLineReason(const PrayerTimetableRejection& rejection, bool english)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    switch (rejection.reason) {
    case PrayerTimetableLineError::columnCount: return l10n.timetableMissingColumns();
    case PrayerTimetableLineError::date: return l10n.timetableBadDate();
    case PrayerTimetableLineError::time:
        // Only this reason names a column. If the refusal carries none, the text falls back to the
        // date column.
        return fillIn(l10n.timetableBadTime(),
                      {{u"column", columnName(rejection.column.value_or(PrayerTimetableColumn::date), l10n)}});
    case PrayerTimetableLineError::order: return l10n.timetableBadOrder();
    case PrayerTimetableLineError::duplicate: return l10n.timetableRepeatedDate();
    }
    return QString();
}

// Explains why an import gave no timetable, so it is meant for results without one. With no file
// error set, the file was readable but no day in it could be used, and the text is the same as for
// noDays.
QString timetableFileErrorText(const PrayerTimetableImport& result, bool english)
{
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    if (!result.fileError)
        return l10n.timetableNoUsableDay();
    switch (*result.fileError) {
    case PrayerTimetableFileError::empty: return l10n.timetableFileEmpty();
    case PrayerTimetableFileError::tooLarge: return l10n.timetableFileTooLarge();
    case PrayerTimetableFileError::encoding: return l10n.timetableNotUtf8();
    case PrayerTimetableFileError::header: {
        QStringList names;
        // Names every missing column in one message, so the user can correct the header in a
        // single pass.
        for (const PrayerTimetableColumn column : result.missing)
            names.append(columnName(column, l10n));
        return fillIn(l10n.timetableMissingHeader(), {{u"columns", names.join(l10n.commonListSeparator())}});
    }
    case PrayerTimetableFileError::tooManyDays:
        return fillIn(l10n.timetableTooManyDays(), {{u"count", arabicDigits(PrayerTimetable::kMaxDays, !english)}});
    case PrayerTimetableFileError::noDays: break;
    }
    return l10n.timetableNoUsableDay();
}

// The chooser used with real file dialogs. It finishes without suspending, but returns a task so
// that it fits the same awaited call as a chooser that does wait. An empty path from the dialog
// becomes an empty optional, which callers treat as cancelled.
QCoro::Task<std::optional<QString>> chooseTimetableFile(QWidget* context, bool save)
{
    const QString filter = AppLocalizations::of().timetableFileFilter() + QStringLiteral(" (*.csv)");
    const QString file = save ? chooseSaveFile(context, FileKind::documents, QStringLiteral("prayer_timetable_template.csv"), filter)
                              : chooseOpenFile(context, FileKind::documents, filter);
    co_return file.isEmpty() ? std::nullopt : std::optional(file);
}

// Repeats until a timetable is previewed or the user gives up. The settings are held by reference
// across the waits and must outlive the whole import, while the chooser is copied into the
// coroutine.
QCoro::Task<> importPrayerTimetable(QWidget* context, PrayerSettings& settings, TimetableFileChooser chooser)
{
    QPointer<QWidget> guard(context);
    for (;;) {
        // The raw context pointer is still valid on later passes, because continue is reached only
        // right after the guard was found set.
        const std::optional<QString> file = co_await chooser(context, false);
        if (!file || !guard)
            co_return;
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool english = l10n.isEnglish();
        // Only a plain file, perhaps behind a link of the person's: a pipe would hold the
        // screen for ever, and one that grew is read no further than one byte past the limit.
        QByteArray bytes;
        // Doubles as the failure flag: empty means the bytes can be parsed. C++ forbids co_await
        // inside a catch handler, so the handlers only record the text and the window opens after
        // the try block.
        QString failure;
        try {
            StoredRead read = readStoredFile(*file, PrayerTimetableCsv::kMaxBytes, Links::Followed);
            if (read.kind == StoredRead::Kind::TooLarge) {
                failure = l10n.timetableFileTooLarge();
            } else if (read.kind != StoredRead::Kind::Bytes) {
                logLine(QStringLiteral("[prayer] the timetable file could not be read: not a plain file"));
                failure = l10n.timetableCannotOpen();
            }
            // Runs for the refused kinds as well, but the bytes are then left unused because the
            // failure text is tested before parsing.
            bytes = std::move(read.bytes);
        } catch (const FileSystemError& error) {
            logLine(QStringLiteral("[prayer] the timetable file could not be read: ") + error.reason());
            failure = l10n.timetableCannotOpen();
        }
        if (!failure.isEmpty()) {
            if (!guard)
                co_return;
            const bool again = co_await showImportError(guard, failure, QList<PrayerTimetableRejection>());
            if (!again || !guard)
                co_return;
            continue;
        }
        // Only the file name is passed on, without its folder.
        const PrayerTimetableImport result = PrayerTimetableCsv::parseBytes(bytes, QFileInfo(*file).fileName());
        if (!guard)
            co_return;
        // Having no timetable is what makes an import fail. Refused lines alone do not: if 28 days
        // parse and 2 lines are refused, the preview opens and lists the 2.
        if (!result.timetable) {
            const bool again = co_await showImportError(guard, timetableFileErrorText(result, english), result.rejected);
            if (!again || !guard)
                co_return;
            continue;
        }
        const bool use = co_await showPreview(guard, result);
        // Both tests are needed: the user may have cancelled, or the section may have been
        // destroyed while the preview was open. Nothing has been stored up to this point.
        if (use && guard) {
            QCoro::Task<> activation = settings.activateTimetable(*result.timetable);
            co_await runSetting(guard, std::move(activation), AppLocalizations::of().timetableInUse());
        }
        // Any answer to the preview ends the import. Only the error windows lead back to the file
        // choice.
        co_return;
    }
}

// ---------------------------------------------------------------------------

PrayerTimesSourceSection::PrayerTimesSourceSection(PrayerSettings& settings, TimetableFileChooser chooser, Clock& clock,
                                                   QWidget* parent)
    : QWidget(parent), m_settings(settings), m_chooser(std::move(chooser)), m_clock(clock)
{
    setObjectName(QStringLiteral("prayerTimesSource"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ZorvaText(l10n.timetableSourceTitle(),
                                    prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.primary, 700)));
    // The group is exclusive by default, so checking one of the two buttons unchecks the other.
    auto* group = new QButtonGroup(this);
    m_computed = new QRadioButton(l10n.timetableSourceComputed());
    m_timetable = new QRadioButton(l10n.timetableSourceMosque());
    group->addButton(m_computed);
    group->addButton(m_timetable);
    const ZorvaTextStyle small = prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint);
    column->addWidget(m_computed);
    column->addWidget(new ZorvaText(l10n.timetableComputedHint(), small));
    column->addWidget(m_timetable);
    m_timetableLine = new ZorvaText(QString(), small);
    column->addWidget(m_timetableLine);
    m_notice = new ZorvaText;
    column->addWidget(m_notice);
    auto* formatHint = new ZorvaText(l10n.timetableFormatHint(), small);
    formatHint->setObjectName(QStringLiteral("timetableFormatHint"));
    column->addWidget(formatHint);
    // The buttons wrap onto another line in a narrow window.
    auto* buttonsBox = new QWidget;
    buttonsBox->setObjectName(QStringLiteral("timetableButtons"));
    auto* buttons = new ZorvaFlow(kButtonGap, false, buttonsBox);
    // Created without text, because its label depends on whether a timetable is stored; refresh()
    // sets it at the end of the constructor.
    auto* importButton = new QPushButton;
    importButton->setObjectName(QStringLiteral("timetableImport"));
    importButton->setIcon(ZorvaIcons::icon(QStringLiteral("upload"), scheme.onPrimary, 18));
    auto* templateButton = new QPushButton(l10n.timetableSaveTemplate());
    templateButton->setObjectName(QStringLiteral("timetableTemplate"));
    templateButton->setIcon(ZorvaIcons::icon(QStringLiteral("download"), scheme.onPrimary, 18));
    // Its label and icon in the error colour; it follows the theme with them.
    auto* removeButton = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.timetableRemove(), QStringLiteral("delete"));
    removeButton->setObjectName(QStringLiteral("timetableRemove"));
    removeButton->setTint(scheme.error);
    // The cast gives the list a single element type; without it the mixed pointer types would not
    // deduce.
    for (QPushButton* b : {importButton, templateButton, static_cast<QPushButton*>(removeButton)}) {
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    column->addWidget(buttonsBox);
    m_import = importButton;
    m_template = templateButton;
    m_remove = removeButton;

    // Listens to clicked, which setChecked() does not emit. With toggled, each refresh() would
    // write the source back to the settings.
    connect(m_computed, &QRadioButton::clicked, this, [this] {
        fireAndForget(runSetting(this, m_settings.setSource(PrayerTimesSource::computed), QString()),
                      QStringLiteral("times source"));
    });
    connect(m_timetable, &QRadioButton::clicked, this, [this] {
        // Qt has already checked this button by the time the handler runs. With nothing stored,
        // refresh() moves the mark back to computed and the click becomes an import, so cancelling
        // it leaves the choice as it was.
        if (!m_settings.timetable()) {
            refresh(); // the choice shows only once a timetable is in use
            fireAndForget(importPrayerTimetable(this, m_settings, m_chooser), QStringLiteral("timetable import"));
            return;
        }
        fireAndForget(runSetting(this, m_settings.setSource(PrayerTimesSource::timetable), QString()),
                      QStringLiteral("times source"));
    });
    connect(m_import, &QAbstractButton::clicked, this, [this] {
        fireAndForget(importPrayerTimetable(this, m_settings, m_chooser), QStringLiteral("timetable import"));
    });
    connect(m_template, &QAbstractButton::clicked, this,
            [this] { fireAndForget(saveTemplate(), QStringLiteral("timetable template")); });
    connect(m_remove, &QAbstractButton::clicked, this,
            [this] { fireAndForget(removeTimetable(), QStringLiteral("timetable removal")); });
    // The one path by which a saved change reaches the widgets. Click handlers therefore do not
    // update labels after a successful save.
    connect(&m_settings, &Observable::changed, this, [this] { refresh(); });
    refresh();
    followTheDate();
}

QDate PrayerTimesSourceSection::today() const
{
    return m_clock.now().date();
}

// Waits for the next midnight, refreshes, then arms itself again, so one call from the constructor
// keeps it going.
void PrayerTimesSourceSection::followTheDate()
{
    // A window left open overnight: the end notice is about the new day from its first minute.
    const QDateTime now = m_clock.now();
    // At 23:30 the target is 00:00 on the next date, a wait of 1,800,000 ms. The lower bound of 1
    // ms keeps the delay positive. Should the timer fire slightly early, the callback computes the
    // short remainder and refreshes again once the date has turned.
    QDateTime midnight = now;
    midnight.setDate(now.date().addDays(1));
    midnight.setTime(QTime(0, 0));
    m_midnight.start(m_clock, std::chrono::milliseconds(std::max<qint64>(1, now.msecsTo(midnight))), [this] {
        refresh();
        followTheDate();
    });
}

// Rebuilds the visible state from the settings and the clock alone, so it can be called at any
// time and any number of times.
void PrayerTimesSourceSection::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const std::optional<PrayerTimetable>& stored = m_settings.timetable();
    // A timetable can be stored while computed times are in use. Its range and the remove button
    // then stay visible, but the notice is hidden.
    const bool inUse = stored && m_settings.timesSource() == PrayerTimesSource::timetable;
    // Qt ignores unchecking the checked button of an exclusive group, so when switching to
    // computed this line has no effect and the next one moves the mark. Both calls are needed to
    // cover the two directions.
    m_timetable->setChecked(inUse);
    m_computed->setChecked(!inUse);
    m_timetableLine->setText(stored ? rangeLabel(*stored) : l10n.timetableMosqueHint());
    const ZorvaScheme scheme(palette());
    m_notice->setVisible(inUse);
    if (inUse) {
        // Dereferencing is valid here because inUse is true only when a timetable is stored. An
        // empty result means there is no ending to announce, and the general hint is shown
        // instead.
        const std::optional<PrayerTimetableEnd> end = stored->endOn(today());
        const QString last = shortDate(stored->last());
        if (end) {
            m_notice->setText(fillIn(*end == PrayerTimetableEnd::soon ? l10n.timetableEndsSoon() : l10n.timetableEnded(),
                                     {{u"date", last}}));
            m_notice->setTextStyle(prayerUiStyle(palette(), ZorvaTextRole::BodySmall, ZorvaScheme(palette()).secondary, 700));
        } else {
            m_notice->setText(l10n.timetableOutsideComputed());
            m_notice->setTextStyle(prayerUiStyle(palette(), ZorvaTextRole::BodySmall, scheme.hint));
        }
    }
    m_import->setText(stored ? l10n.timetableImportAnother() : l10n.timetableImportMosque());
    m_remove->setVisible(stored.has_value());
}

// Asks where to save, then writes an example file for the current year. The choice is the only
// wait, so after the check that follows it the object can be used directly.
QCoro::Task<> PrayerTimesSourceSection::saveTemplate()
{
    QPointer<PrayerTimesSourceSection> self(this);
    const std::optional<QString> file = co_await m_chooser(this, true);
    if (!file || !self)
        co_return;
    // The three leading bytes are the UTF-8 byte order mark, which helps spreadsheet programs read
    // non-Latin text in the right encoding. The year comes from the injected clock.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + PrayerTimetableCsv::templateText(today().year()).toUtf8();
    try {
        writeFileAtomic(*file, bytes);
    } catch (const FileSystemError& error) {
        logLine(QStringLiteral("[prayer] the timetable template was not saved: ") + error.reason());
        brief(this, AppLocalizations::of().timetableTryAgain());
        co_return;
    }
    brief(this, AppLocalizations::of().timetableTemplateSaved());
}

// Removes the stored timetable after a confirmation. Closing the window or cancelling leaves the
// settings untouched.
QCoro::Task<> PrayerTimesSourceSection::removeTimetable()
{
    QPointer<PrayerTimesSourceSection> self(this);
    ZorvaDialog::Builder builder = [](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        return windowFrame(QStringLiteral("delete"), ZorvaScheme(QApplication::palette()).error,
                           l10n.timetableRemove(), std::nullopt,
                           {lineText(l10n.timetableRemoveQuestion(), ZorvaTextRole::BodyMedium,
                                     ZorvaScheme(QApplication::palette()).ink)},
                           {{l10n.commonCancel(), false}, {l10n.timetableRemove(), true}},
                           QStringLiteral("timetableRemoveWindow"), true);
    };
    const std::optional<QVariant> chosen = co_await showZorvaDialog(this, std::move(builder));
    if (self && chosen && chosen->toBool()) {
        // The removal starts with this call, so it must stay behind the confirmation test. No
        // success notice is passed, as the settings' change signal is what updates the section.
        QCoro::Task<> removal = m_settings.removeTimetable();
        co_await runSetting(self, std::move(removal), QString());
    }
}

QString PrayerTimesSourceSection::timetableLine() const { return m_timetableLine->text(); }
// Visibility is judged relative to this section, so the text is returned even while the section
// itself is not on screen, and an empty string only when the notice is hidden within it.
QString PrayerTimesSourceSection::noticeText() const { return m_notice->isVisibleTo(this) ? m_notice->text() : QString(); }
QAbstractButton* PrayerTimesSourceSection::importButton() const { return m_import; }
QAbstractButton* PrayerTimesSourceSection::templateButton() const { return m_template; }
QAbstractButton* PrayerTimesSourceSection::removeButton() const { return m_remove; }

} // namespace zorva
