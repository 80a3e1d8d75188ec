/*
 * Builds the widgets and small helpers that the classroom screens have in common. The widgets
 * create their children in the constructor and finish with restyle(), which takes text styles and
 * colours from the current scheme; the two cards read the scheme again when they paint. A courier
 * file is read and decoded by classroomReadCourierFile and ends as text or as a reason, which
 * classroomFileProblem puts into words; saving goes through an atomic file. Questions, dialogs and
 * the teacher's answers are coroutines, so a widget can disappear while one is suspended.
 */
#include "features/classroom/classroom_ui.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/detail_joiner.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "utils/clock.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/device_identity.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "features/tasmee/tasmee_screens.h"
#include "services/app_settings.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <memory>

namespace zorva {

namespace {

// Also the margin of the card of computers, so a change here moves both cards.
constexpr int kSwitchCardPadding = 16;
constexpr int kSwitchCardRadius = 16;
constexpr int kSwitchIcon = 24;
constexpr int kColumnPadding = 24;
constexpr int kColumnGap = 8;

// Adds the dot itself, so `extension` must come without one: "Work" and "pdf" give "Work (*.pdf)".
QString classroomFilter(const QString& label, const QString& extension)
{
    return label + u" (*."_qs + extension + u')';
}

} // namespace

// Neither lambda captures anything and both take their arguments by value, so a suspended call
// depends neither on this object nor on the caller's strings.
ClassroomFiles ClassroomFiles::platform()
{
    ClassroomFiles files;
    files.save = [](QWidget* context, QString suggested, QString label,
                    QString extension) -> QCoro::Task<std::optional<QString>> {
        const QString path = chooseSaveFile(context, FileKind::documents, suggested, classroomFilter(label, extension));
        // An empty path means nothing was chosen; it becomes nullopt so that callers need not test
        // for an empty string.
        co_return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };
    files.open = [](QWidget* context, QString label, QString extension, bool many) -> QCoro::Task<QStringList> {
        const QString filter = classroomFilter(label, extension);
        if (many)
            co_return chooseOpenFiles(context, FileKind::documents, filter);
        const QString path = chooseOpenFile(context, FileKind::documents, filter);
        // Without a choice the list is empty, not a list holding one empty path, so both branches
        // can be handled by looping over the result.
        co_return path.isEmpty() ? QStringList() : QStringList{path};
    };
    return files;
}

// Gives back a copy, so a caller may keep it after `context` has gone. Dialogs handed down win
// over the platform's.
ClassroomFiles ClassroomFiles::of(const QWidget* context)
{
    if (std::optional<ClassroomFiles> handed = handedDown<ClassroomFiles>(context))
        return *handed;
    return platform();
}

ZorvaButton* classroomCancelButton(QWidget* content)
{
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().classroomCancel(), QString(), content);
    // The dialog is looked up at the click, not here, because the button may be made before
    // `content` is placed in one. With `content` as the context object, the connection ends when
    // it is destroyed.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(content))
            dialog->dismiss();
    });
    return cancel;
}

QCoro::Task<bool> classroomConfirm(QWidget* context, QString body, QString confirmLabel, QString title)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<std::optional<QVariant>> asking = content_ui::showMessage(
        context, title, body, {{l10n.classroomCancel(), false, false}, {confirmLabel, true, true}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Closing the question without an answer counts as no, just like an answer of false.
    co_return answer && answer->toBool();
}

ClassroomEmptyState::ClassroomEmptyState(const QString& hint, const QString& icon, const QString& title, QWidget* parent)
    : ZorvaThemedWidget(parent)
{
    setObjectName(u"classroomEmptyState"_qs);
    // Centred on the page, and no wider than a reading column: a long hint
    // wraps there instead of running across a wide window.
    auto* block = new QWidget;
    block->setObjectName(u"classroomEmptyBlock"_qs);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, block, this));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    // This stretch and the equal one at the end share the spare height, which keeps the icon and
    // texts in the vertical middle.
    column->addStretch(1);
    auto* image = new ZorvaIconView(icon, kIconSize, block);
    image->setColorRole(QPalette::PlaceholderText);
    column->addWidget(image, 0, Qt::AlignHCenter);
    m_title = new ZorvaText(title, ZorvaTextStyle(), block);
    m_title->setAlignment(Qt::AlignHCenter);
    m_hint = new ZorvaText(hint, ZorvaTextStyle(), block);
    m_hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_hint);
    column->addStretch(1);
    // Has to come after both texts exist, since restyle() uses them without a null check; until
    // then they carry a default style.
    restyle();
}

void ClassroomEmptyState::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_title->setTextStyle(scheme.text(ZorvaTextRole::TitleMedium));
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.color = scheme.hint;
    m_hint->setTextStyle(hint);
}

// The switch shows the opposite of the setting: it is checked when readTeacherOn() is false. Every
// read and write here therefore negates the value. `settings` is held by reference and must
// outlive the card.
ReadTeacherSwitch::ReadTeacherSwitch(AppSettings& settings, QWidget* parent)
    : ZorvaThemedWidget(parent), m_settings(settings)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSwitchCardPadding, kSwitchCardPadding, kSwitchCardPadding, kSwitchCardPadding);
    row->setSpacing(kSwitchCardPadding);
    row->addWidget(new ZorvaIconView(u"phone_disabled"_qs, kSwitchIcon, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    m_title = new ZorvaText(l10n.classroomReadTeacherOffTitle(), ZorvaTextStyle(), this);
    m_subtitle = new ZorvaText(l10n.classroomReadTeacherOffSubtitle(), ZorvaTextStyle(), this);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_switch = new ZorvaSwitch(!settings.readTeacherOn(), this);
    m_switch->setObjectName(u"readTeacherOffSwitch"_qs);
    m_switch->setAccessibleName(l10n.classroomReadTeacherOffTitle());
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Checking the switch gives off = true and stores readTeacherOn = false. The write is started
    // without waiting for it to end.
    connect(m_switch, &QAbstractButton::toggled, this, [this](bool off) {
        fireAndForget(m_settings.setReadTeacherOn(!off), u"classroom"_qs);
    });
    // Every open view of the switch follows the setting.
    connect(&settings, &Observable::changed, this, [this] {
        // setChecked() emits toggled when the state changes, which would write the setting back in
        // answer to its own change. The blocker stops that loop, but also hides this update from
        // any other listener on the switch's signals.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(!m_settings.readTeacherOn());
    });
    restyle();
}

void ReadTeacherSwitch::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_title->setTextStyle(scheme.text(ZorvaTextRole::TitleSmall));
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodySmall);
    hint.color = scheme.hint;
    m_subtitle->setTextStyle(hint);
    // The card's background is drawn by paintEvent, not held in a child, so new colours show only
    // after a repaint.
    update();
}

void ReadTeacherSwitch::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, kSwitchCardRadius, scheme.surface, scheme.divider);
}

// Draws one line per row, in the order given. The trust and refuse lists grow together, so index i
// in either belongs to rows[i]. With no rows, only the heading and the hint appear.
ClassroomDevicesPanel::ClassroomDevicesPanel(std::vector<ClassroomDeviceRow> rows, Answer answer, QWidget* parent)
    : ZorvaThemedWidget(parent), m_answer(std::move(answer))
{
    setObjectName(u"classroomDevices"_qs);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSwitchCardPadding, kSwitchCardPadding, kSwitchCardPadding, kSwitchCardPadding);
    column->setSpacing(kColumnGap);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(kColumnGap);
    auto* mark = new ZorvaIconView(u"devices"_qs, kSwitchIcon, this);
    mark->setColorRole(QPalette::Highlight);
    heading->addWidget(mark, 0, Qt::AlignVCenter);
    heading->addWidget(content_ui::text(l10n.classroomDevicesTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this), 1);
    column->addLayout(heading);
    ZorvaText* hint = content_ui::text(l10n.classroomDevicesHint(), ZorvaTextRole::BodySmall, std::nullopt, this);
    // Collected so that restyle() can tint the hint and each detail line again when the scheme
    // changes.
    m_hints << hint;
    column->addWidget(hint);
    for (const ClassroomDeviceRow& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(kColumnGap);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        ZorvaText* name = content_ui::text(row.studentName, ZorvaTextRole::BodyLarge, std::nullopt, this);
        name->setObjectName(u"classroomDeviceStudent"_qs);
        texts->addWidget(name);
        // The signer's name is shown as it arrived with the row, while the fingerprint is worked
        // out from the public key.
        ZorvaText* detail = content_ui::text(
            fillIn(l10n.classroomDeviceLine(),
                   {{u"signer", row.signer}, {u"fingerprint", DeviceIdentity::fingerprintOf(row.publicKeyHex)}}),
            ZorvaTextRole::BodySmall, std::nullopt, this);
        detail->setObjectName(u"classroomDeviceDetail"_qs);
        m_hints << detail;
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        auto* refuse = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomRefuseDevice(), QString(), this);
        refuse->setObjectName(u"classroomRefuseDevice"_qs);
        // The visible label is the same on every line; the student's name tells the buttons apart
        // for a screen reader.
        refuse->setAccessibleName(l10n.classroomRefuseDevice() + u' ' + row.studentName);
        auto* trust = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.classroomTrustDevice(), u"verified_user"_qs, this);
        trust->setObjectName(u"classroomTrustDevice"_qs);
        trust->setAccessibleName(l10n.classroomTrustDevice() + u' ' + row.studentName);
        // The row is captured by copy, because `rows` is gone once the constructor returns, long
        // before a click.
        connect(refuse, &QPushButton::clicked, this, [this, row] { fireAndForget(decide(row, false), u"classroom"_qs); });
        connect(trust, &QPushButton::clicked, this, [this, row] { fireAndForget(decide(row, true), u"classroom"_qs); });
        line->addWidget(refuse, 0, Qt::AlignVCenter);
        line->addWidget(trust, 0, Qt::AlignVCenter);
        m_refuse << refuse;
        m_trust << trust;
        column->addLayout(line);
    }
    restyle();
}

// Runs one answer for a row. All buttons of the panel, not just this row's, are disabled first, so
// a second answer cannot be started from here while the first is pending. After success they stay
// disabled; after a failure they come back and the exception travels on to fireAndForget.
QCoro::Task<> ClassroomDevicesPanel::decide(ClassroomDeviceRow row, bool trusted)
{
    // The panel can be destroyed during the co_await below, and this pointer then turns null.
    QPointer<ClassroomDevicesPanel> alive(this);
    for (ZorvaButton* button : m_trust + m_refuse)
        button->setEnabled(false);
    // The caller redraws its list when the answer has landed, which replaces this panel.
    Answer answer = m_answer;
    try {
        // Called through the local copy, not m_answer: the copy lives in the coroutine's frame, so
        // the callable and its captures last until the answer is finished even if the panel does
        // not.
        QCoro::Task<> answering = answer(std::move(row), trusted);
        co_await std::move(answering);
    } catch (...) {
        // The button lists are members, so they may be touched only while the panel still exists.
        if (alive)
            for (ZorvaButton* button : m_trust + m_refuse)
                button->setEnabled(true);
        throw;
    }
}

// Only the hint-coloured texts are set here; the heading and student names are left to the style
// content_ui::text gave them.
void ClassroomDevicesPanel::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    for (ZorvaText* hint : std::as_const(m_hints))
        hint->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    update();
}

void ClassroomDevicesPanel::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, kSwitchCardRadius, withOpacity(scheme.primary, 0.06), scheme.primary);
}

// The page has no parent, so the caller must place it in a layout or otherwise take ownership.
QWidget* classroomLoading()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// `column` is overwritten with the layout of the inner body, not of the returned widget. It is
// valid only while that body lives. The returned scroll area has no parent, so the caller takes it
// over.
QWidget* classroomScrollColumn(QVBoxLayout*& column)
{
    auto* body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(kColumnPadding, kColumnPadding, kColumnPadding, kColumnPadding);
    column->setSpacing(kColumnGap);
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body));
}

QString classroomRejectionLabel(CourierRejection rejection)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // There is no default branch, so a compiler can warn when a new rejection is added. badPayload
    // leaves the switch and shares the last return, which also covers a value outside the
    // enumerators.
    switch (rejection) {
    case CourierRejection::malformed:
        return l10n.classroomRejectMalformed();
    case CourierRejection::unsupportedVersion:
        return l10n.classroomRejectVersion();
    case CourierRejection::wrongKind:
        return l10n.classroomRejectKind();
    case CourierRejection::badSignature:
        return l10n.classroomRejectSignature();
    case CourierRejection::badPayload:
        break;
    }
    return l10n.classroomRejectPayload();
}

QColor classroomOverdueRed(const QWidget& widget)
{
    return ZorvaScheme::of(widget).dark ? QColor(0xF0, 0x71, 0x67) : QColor(0xC0, 0x39, 0x2B);
}

// Chooses between two cases only: whatever is not English gets the Arabic joiner, digits and date
// form below.
bool classroomEnglish() { return AppLocalizations::of().isEnglish(); }

QString classroomJoiner() { return classroomEnglish() ? u"  \u00B7  "_qs : detailJoiner(true); }

QString classroomDigits(const QString& text) { return classroomEnglish() ? text : shapeArabicDigits(text); }

// Digits are shaped after the numbers are filled in, so the whole sentence is converted: under
// Arabic, 3 and 7 appear as ٣ and ٧.
QString classroomPageRange(qint64 from, qint64 to)
{
    return classroomDigits(
        fillIn(AppLocalizations::of().classroomPages(), {{u"from", QString::number(from)}, {u"to", QString::number(to)}}));
}

QString classroomDeadlineText(const Assignment& assignment, qint64 nowMillis)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // An assignment without a due date returns at once, so it is never worded as overdue.
    const std::optional<QDateTime> due = assignment.dueAt();
    if (!due)
        return l10n.classroomNoDeadline();
    const QString date = formatTasmeeDate(*due, !classroomEnglish());
    return fillIn(assignment.isOverdue(nowMillis) ? l10n.classroomOverdueSince() : l10n.classroomDue(),
                  {{u"date", date}});
}

// The id is only as unique as `micros`, which is why that should come from classroomMicrosNow().
// For example, prefix "a" and 1296 (36 × 36) give "a100".
QString classroomNewId(const QString& prefix, qint64 micros) { return prefix + QString::number(micros, 36); }

QCoro::Task<std::optional<DeviceIdentity>> classroomOpenIdentity(QString action)
{
    try {
        QCoro::Task<DeviceIdentity> opening = DeviceIdentity::open();
        DeviceIdentity identity = co_await std::move(opening);
        co_return identity;
    } catch (const DeviceIdentityUnavailable& locked) {
        logLine(action + u": "_qs + QString::fromUtf8(locked.what()));
    }
    co_return std::nullopt;
}

ClassroomFileText classroomReadCourierFile(const QString& path)
{
    // Only a plain file, perhaps behind a link of the person's: a pipe picked on the
    // stick would hold the screen for ever, and reads as no classroom file.
    // Nothing outside decides how much the app reads: past the cap it reads no further.
    StoredRead read;
    try {
        // The result says what was found, and only Kind::Bytes carries on to decoding. TooLarge
        // keeps its own type because the user reads a different message for it.
        read = readStoredFile(path, kMaxCourierFileBytes, Links::Followed);
    } catch (const FileSystemError&) {
        return CourierRejection::malformed;
    }
    if (read.kind == StoredRead::Kind::TooLarge)
        return ClassroomFileTooLarge{};
    if (read.kind != StoredRead::Kind::Bytes)
        return CourierRejection::malformed;
    const QByteArray& bytes = read.bytes;
    // Stateless makes a character cut off at the end an error instead of waiting for more input: a
    // file ending in the lone byte 0xC3 is malformed.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // The target must be a QString: decoding happens in this conversion. With `auto` it would be
    // put off, and hasError() would be asked before any byte was looked at.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return CourierRejection::malformed;
    return text;
}

// An empty result means the variant holds text, even text of zero length.
QString classroomFileProblem(const ClassroomFileText& text)
{
    if (std::holds_alternative<ClassroomFileTooLarge>(text))
        return AppLocalizations::of().classroomRejectTooLarge();
    if (const auto* rejection = std::get_if<CourierRejection>(&text))
        return classroomRejectionLabel(*rejection);
    return QString();
}

bool classroomSaveFile(QWidget* context, const QString& path, const QByteArray& bytes)
{
    try {
        AtomicFile file(path);
        file.write(bytes);
        // Until the commit the file at `path` is not replaced, so an exception in write() leaves
        // it as it was.
        file.commit();
        return true;
    } catch (const std::exception& error) {
        // The exact error goes to the log, while the user gets one general sentence.
        logLine(u"[classroom] file not saved: "_qs + QString::fromUtf8(error.what()));
        content_ui::notice(context, AppLocalizations::of().classroomSaveFailed());
        return false;
    }
}

// The clock gives milliseconds, so calls within one are told apart by adding 1: at 5 ms the
// results are 5000, then 5001, and at 6 ms 6000. If the clock is set back, counting goes on from
// the last value. `last` is neither locked nor kept between runs, so calls belong on one thread.
qint64 classroomMicrosNow()
{
    static qint64 last = 0;
    last = std::max(last + 1, Clock::system().now().toMSecsSinceEpoch() * 1000);
    return last;
}

} // namespace zorva
