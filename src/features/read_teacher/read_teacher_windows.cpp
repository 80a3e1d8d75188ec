/*
 * Builds the student's short dialogs from one description, a ReadWindowLook, and hands back the
 * answer as an awaited bool. Each public function fills in a look and passes it to readShowWindow,
 * which opens the dialog with readWindowContent as its builder. A clicked button closes the dialog
 * with its own value, and a dialog closed without one counts as false. greetWithSafetyNotice puts
 * the once-a-day check and the storing of the day in front of the notice.
 */
#include "features/read_teacher/read_teacher_windows.h"

#include "base_ui/zorva_dialog.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPointer>

#include <utility>
#include <vector>

namespace zorva {
namespace {

// One button of a window; `value` is what the awaiting caller receives when it is clicked, and
// `objectName` is the name by which it can be found in the dialog.
struct ReadWindowButton {
    QString label;
    ZorvaButton::Kind kind;
    bool value;
    QString objectName;
};

// Everything a window shows, held by value so that it can outlive the function that filled it in.
// Buttons appear in the order of the vector, and the last one gets the focus.
struct ReadWindowLook {
    QString icon;        // a glyph name, or empty
    bool errorTone = false;
    QString avatarName;  // shown in place of the icon when set
    ReadGender avatarGender = ReadGender::male;
    QString title;
    QString text;
    std::vector<ReadWindowButton> buttons;
};

// Title, text and buttons in one column; a button closes the dialog with its value.
QWidget* readWindowContent(const ReadWindowLook& look, ZorvaDialog& dialog)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("readWindow"));
    // Read from the dialog's surface because `content` has no parent yet whose palette it could
    // follow.
    const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    // The avatar wins over the icon; with both names empty the column starts at the title.
    if (!look.avatarName.isEmpty()) {
        column->addWidget(new ReadAvatar(look.avatarName, look.avatarGender, 64), 0, Qt::AlignHCenter);
    } else if (!look.icon.isEmpty()) {
        auto* icon = new ZorvaIconView(look.icon, 36);
        if (look.errorTone)
            icon->setColor(scheme.error);
        column->addWidget(icon, 0, Qt::AlignHCenter);
    }
    ZorvaTextStyle titleStyle = scheme.text(ZorvaTextRole::TitleLarge);
    if (look.errorTone)
        titleStyle.color = scheme.error;
    auto* title = new ZorvaText(look.title, titleStyle);
    title->setObjectName(QStringLiteral("readWindowTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* text = new ZorvaText(look.text, scheme.text(ZorvaTextRole::BodyMedium));
    text->setObjectName(QStringLiteral("readWindowText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The click handler keeps a guarded pointer, which turns null once the dialog is destroyed,
    // instead of the reference given to this function.
    QPointer<ZorvaDialog> owner(&dialog);
    for (const ReadWindowButton& entry : look.buttons) {
        auto* button = new ZorvaButton(entry.kind, entry.label);
        button->setObjectName(entry.objectName);
        // Copied out of the entry, since the handler runs long after the loop and must not refer
        // to `look`.
        const bool value = entry.value;
        QObject::connect(button, &QAbstractButton::clicked, content, [owner, value] {
            if (owner)
                owner->done(value);
        });
        row->addWidget(button);
        // Comparing addresses works because the loop goes by reference. In the nudge, the focus
        // therefore starts on "readNudgeNow" and not on "readNudgeLater".
        if (&entry == &look.buttons.back())
            dialog.setInitialFocus(button);
    }
    column->addLayout(row);
    return content;
}

// Shows a look and waits for its answer. `look` is taken by value because the coroutine is
// suspended while the dialog is open.
QCoro::Task<bool> readShowWindow(QWidget* context, ReadWindowLook look, double maxWidth, bool dismissible)
{
    ZorvaDialogOptions options;
    options.maxWidth = maxWidth;
    options.barrierDismissible = dismissible;
    // The builder carries its own copy of the look and makes the content once the dialog exists.
    ZorvaDialog::Builder builder = [look](ZorvaDialog& dialog) { return readWindowContent(look, dialog); };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> result = co_await std::move(showing);
    // An empty result means the dialog closed without a value; it gives false, the same as a
    // button whose value is false.
    co_return result && result->toBool();
}

} // namespace

// Opened as not dismissible, so a click outside does not close it. Its single button has nothing
// to choose, and the answer is dropped.
QCoro::Task<> showReadSafetyNotice(QWidget* context, ReadGender studentGender)
{
    const AppLocalizations& t = AppLocalizations::of();
    ReadWindowLook look;
    look.icon = QStringLiteral("warning_amber");
    look.errorTone = true;
    look.title = t.readNoticeTitle();
    look.text = studentGender == ReadGender::female ? t.readNoticeFemale() : t.readNoticeMale();
    look.buttons.push_back({t.readNoticeOk(), ZorvaButton::Kind::Filled, true, QStringLiteral("readNoticeOk")});
    QCoro::Task<bool> showing = readShowWindow(context, std::move(look), 480, false);
    co_await std::move(showing);
}

// `store` is held by reference across two waits, so the caller must keep it alive until the day
// has been stored.
QCoro::Task<bool> greetWithSafetyNotice(QWidget* context, const ReadTeacherStore& store, ReadGender studentGender,
                                        QDate today)
{
    // The widget may be destroyed while the store is being read or written; the guard then turns
    // null.
    QPointer<QWidget> guard(context);
    QCoro::Task<bool> asking = store.noticeReadOn(today);
    const bool shownToday = co_await std::move(asking);
    if (shownToday)
        co_return false;
    QCoro::Task<> marking = store.markNoticeRead(today);
    co_await std::move(marking);
    // The day is already stored at this point. If the screen has gone, the result is false, and a
    // later call for the same day returns false as well.
    if (!guard)
        co_return false;
    QCoro::Task<> showing = showReadSafetyNotice(guard, studentGender);
    co_await std::move(showing);
    co_return true;
}

// `teacherName` is passed by value and used twice: for the avatar and for the name placeholder in
// the text. "Later" and a dismissal both give false.
QCoro::Task<bool> askReadNudge(QWidget* context, QString teacherName, ReadGender gender)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool female = gender == ReadGender::female;
    ReadWindowLook look;
    look.avatarName = teacherName;
    look.avatarGender = gender;
    look.title = female ? t.readNudgeTitleFemale() : t.readNudgeTitleMale();
    look.text = fillIn(female ? t.readNudgeTextFemale() : t.readNudgeTextMale(), {{u"name", teacherName}});
    look.buttons.push_back({t.readNudgeLater(), ZorvaButton::Kind::Text, false, QStringLiteral("readNudgeLater")});
    look.buttons.push_back({t.readNudgeNow(), ZorvaButton::Kind::Filled, true, QStringLiteral("readNudgeNow")});
    QCoro::Task<bool> showing = readShowWindow(context, std::move(look), 440, true);
    const bool answer = co_await std::move(showing);
    co_return answer;
}

// Only the withdraw button gives true. Staying, Escape and a click outside all end as false, so
// leaving always takes an explicit choice.
QCoro::Task<bool> askLeaveReadQueue(QWidget* context)
{
    const AppLocalizations& t = AppLocalizations::of();
    ReadWindowLook look;
    look.icon = QStringLiteral("logout");
    look.title = t.readLeaveTitle();
    look.text = t.readLeaveText();
    look.buttons.push_back({t.readLeaveStay(), ZorvaButton::Kind::Text, false, QStringLiteral("readLeaveStay")});
    look.buttons.push_back(
        {t.readLeaveWithdraw(), ZorvaButton::Kind::Filled, true, QStringLiteral("readLeaveWithdraw")});
    QCoro::Task<bool> showing = readShowWindow(context, std::move(look), 460, true);
    const bool answer = co_await std::move(showing);
    co_return answer;
}

} // namespace zorva
