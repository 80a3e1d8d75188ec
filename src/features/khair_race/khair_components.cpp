/*
 * Builds the reusable widgets of the khair race screens and runs their modal dialogs. The widgets
 * take their texts from the current localization and their colours from the palette. The dialogs
 * share one path: a coroutine makes a builder lambda, khairShow opens it, a button inside the
 * window ends the dialog with a QVariant or dismisses it, and the coroutine turns that optional
 * value into a typed answer. Buttons look up their dialog from an owner widget at click time, so
 * the owner has to sit inside the dialog by then. An empty optional means the user gave no answer,
 * and callers must keep it apart from a real one.
 */
#include "features/khair_race/khair_components.h"

#include "base/async.h"
#include "base_ui/readable_ink.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/khair_race/khair_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPointer>

namespace zorva {

namespace {

// The double values cap the width of each kind of dialog and travel through khairWindowOptions;
// the int values lay out the inside of a window.
constexpr double kKhairWindowMaxJoin = 480;
constexpr double kKhairWindowMaxConfirm = 460;
constexpr double kKhairWindowMaxChoice = 440;
constexpr double kKhairWindowMaxName = 480;
constexpr double kKhairWindowMaxSharing = 520;
constexpr double kKhairWindowMaxCode = 480;
constexpr int kKhairWindowPadding = 24;
constexpr int kKhairWindowTitleGap = 16;
constexpr int kKhairWindowActionsGap = 24;
constexpr int kKhairActionGap = 8;
constexpr int kKhairShareIcon = 22;
constexpr int kKhairAyahSize = 28;

// The dialog shell: title, content, then the actions at the end.
class KhairWindow : public QWidget {
public:
    // Takes over the widgets it is given: adding them to the layouts makes them children of this
    // window, so callers pass them without a parent and must not delete them. The actions get
    // their parent when their row joins the column.
    KhairWindow(const QString& title, const QList<QWidget*>& content, const QList<QWidget*>& actions)
    {
        setObjectName(QStringLiteral("khairWindow"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kKhairWindowPadding, kKhairWindowPadding, kKhairWindowPadding, kKhairWindowPadding);
        // Automatic spacing is off so that the two explicit gaps are exact. Content parts
        // therefore touch each other and must bring their own margins.
        column->setSpacing(0);
        ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleLarge);
        heading->setObjectName(QStringLiteral("khairWindowTitle"));
        column->addWidget(heading);
        column->addSpacing(kKhairWindowTitleGap);
        for (QWidget* part : content)
            column->addWidget(part);
        column->addSpacing(kKhairWindowActionsGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(kKhairActionGap);
        // The stretch in front pushes the actions to the trailing edge, which swaps sides with the
        // layout direction.
        row->addStretch(1);
        for (QWidget* action : actions)
            row->addWidget(action);
        column->addLayout(row);
    }
};

// The owner serves two ends: it is the context of the connection, which ends when the owner is
// destroyed, and the starting point for finding the dialog. The search waits for the click because
// the owner has no parent yet while the builder runs.
ZorvaButton* khairCancelButton(QWidget* owner)
{
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().khairCancel());
    cancel->setObjectName(QStringLiteral("khairCancel"));
    QObject::connect(cancel, &QPushButton::clicked, owner, [owner] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(owner))
            dialog->dismiss();
    });
    return cancel;
}

// The result function runs at the click and not when the button is made, so it reads the state the
// user has left in the window, such as the text of a field. Whatever it captures must live as long
// as the owner.
ZorvaButton* khairDoneButton(QWidget* owner, const QString& label, const QString& name,
                             std::function<QVariant()> result)
{
    auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, label);
    button->setObjectName(name);
    QObject::connect(button, &QPushButton::clicked, owner, [owner, result = std::move(result)] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(owner))
            dialog->done(result());
    });
    return button;
}

ZorvaDialogOptions khairWindowOptions(double maxWidth)
{
    ZorvaDialogOptions options;
    options.maxWidth = maxWidth;
    return options;
}

// A plain function, not a coroutine: it passes on the task and keeps nothing alive itself. The
// builder comes by reference, so callers hold it in a named local of their own coroutine frame
// until the task has finished.
QCoro::Task<std::optional<QVariant>> khairShow(QWidget* context, double maxWidth, const ZorvaDialog::Builder& builder)
{
    return showZorvaDialog(context, builder, khairWindowOptions(maxWidth));
}

// The words "race to the good" of al-Baqarah 148 as the packaged text writes them:
// the fifth and sixth words, pause marks aside.
std::optional<QString> khairAyahWords()
{
    // Each early exit returns an empty optional: no controller, no model, no loaded verses, or too
    // few words. The header then leaves its phrase hidden.
    if (!mushafcore::QuranCtrl::hasInstance())
        return std::nullopt;
    const auto model = mushafcore::QuranCtrl::instance().model();
    if (!model || model->allAyahs().empty())
        return std::nullopt;
    // The verse number comes first and the surah number second; swapping them would ask for
    // another verse.
    const QString text = model->getSingleAyahByAyahAndSurahNumber(148, 2).text;
    QStringList words;
    for (const QString& token : text.split(u' ', Qt::SkipEmptyParts)) {
        // A token without a single letter is a free-standing mark and must not be counted. With
        // tokens A B mark C D E F, the kept words are A to F and indexes 4 and 5 give E and F;
        // counting the mark would give D and E.
        bool letters = false;
        for (const QChar c : token)
            letters = letters || c.isLetter();
        if (letters)
            words.append(token);
    }
    if (words.size() < 6)
        return std::nullopt;
    // U+FD3F and U+FD3E are the ornate parentheses. They are not mirrored in right-to-left text,
    // so the "right" one has to come first in the string to open the phrase.
    return QString(QChar(0xFD3F)) + words[4] + u' ' + words[5] + QChar(0xFD3E);
}

} // namespace

// The one switch for digit style here: any language other than English counts as using Arabic
// digits.
bool khairArabicDigits()
{
    return !AppLocalizations::of().isEnglish();
}

// QString::number yields bare digits with no group separators, so 1200 starts out as "1200" before
// the digit style is applied.
QString khairNumber(qint64 value)
{
    return arabicDigits(QString::number(value), khairArabicDigits());
}

// Prefers the name and falls back to the handle. Both are trimmed first, so a name made of spaces
// counts as missing. An empty result tells KhairAvatar to show an icon instead.
QString khairAvatarLetter(const KhairPerson& person)
{
    QString source = person.name.trimmed();
    if (source.isEmpty())
        source = person.handle.trimmed();
    if (source.isEmpty())
        return QString();
    // A character outside the basic plane takes two QChars, and cutting between them would leave
    // an unprintable half. "Ali" gives length 1, a leading emoji gives 2, and a lone high
    // surrogate at the end of the string stays at 1.
    const qsizetype length = source.at(0).isHighSurrogate() && source.size() > 1 ? 2 : 1;
    return source.left(length);
}

KhairAvatar::KhairAvatar(KhairPerson person, int size, QWidget* parent)
    : QWidget(parent), m_letter(khairAvatarLetter(person)), m_size(size)
{
    setObjectName(QStringLiteral("khairAvatar"));
    setFixedSize(size, size);
    // The icon is placed by hand, which works because the widget's size is fixed. For size 48 the
    // icon is 48 * 2 / 3 = 32 wide and sits at (48 - 32) / 2 = 8 from both edges.
    if (m_letter.isEmpty()) {
        auto* icon = new ZorvaIconView(QStringLiteral("person"), size * 2 / 3, this);
        icon->setColor(ZorvaScheme(palette()).primary);
        icon->move((size - size * 2 / 3) / 2, (size - size * 2 / 3) / 2);
    }
}

void KhairAvatar::paintEvent(QPaintEvent*)
{
    // The scheme is read again at each paint, so the circle and the letter follow a changed
    // palette.
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(scheme.primary, 0.18));
    painter.drawEllipse(rect());
    // The circle is already drawn here; the icon is a child widget and paints itself on top of it.
    if (m_letter.isEmpty())
        return;
    // For size 48 the padding is 8, the inner square is 32 high and the letter is 32 * 3 / 4 = 24
    // pixels. The floor of 8 below keeps very small avatars at a valid font size: at size 12 the
    // formula alone would give 6.
    const int padding = m_size / 6;
    const QRect inner = rect().adjusted(padding, padding, -padding, -padding);
    QFont font = scheme.text(ZorvaTextRole::TitleMedium).font();
    font.setBold(true);
    font.setPixelSize(std::max(8, inner.height() * 3 / 4));
    painter.setFont(font);
    painter.setPen(scheme.primary);
    painter.drawText(inner, Qt::AlignCenter, m_letter);
}

// Shows a refusal with an icon, its text and a retry button. The retry function must hold a
// target, since the click handler calls it without testing it, unlike khairButton, which accepts
// an empty action. Offline has an icon of its own; the other refusals share one.
KhairProblem::KhairProblem(KhairRefusal refusal, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_refusal(refusal)
{
    setObjectName(QStringLiteral("khairProblem"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto* icon = new ZorvaIconView(refusal == KhairRefusal::offline ? QStringLiteral("cloud_off")
                                                                    : QStringLiteral("error_outline"),
                                   khair_style::kProblemIcon);
    icon->setColor(scheme.hint);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* text = content_ui::text(khairRefusalText(t, refusal), ZorvaTextRole::BodyLarge);
    text->setObjectName(QStringLiteral("khairProblemText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    m_retry = new ZorvaButton(ZorvaButton::Kind::Tonal, t.khairTryAgain());
    m_retry->setObjectName(QStringLiteral("khairRetry"));
    connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    // The panel itself carries the message as its accessible name, so assistive tools can announce
    // the problem without going into the children.
    setAccessibleName(text->text());
}

KhairAyahHeader::KhairAyahHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("khairAyahHeader"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The box receives a function rather than a fixed colour, so the tint is worked out from the
    // palette handed to it.
    auto* box = new ZorvaRoundedBox(20, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, khair_style::kHeaderTint);
    });
    outer->addWidget(box);
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(6);
    // The verse in the primary colour, deepened or lightened as far as it must be to
    // read, as the large text it is, on the box's tint over the window or a surface.
    const auto tinted = [&scheme](const QColor& under) {
        return ZorvaEduTheme::mix(under, scheme.primary, khair_style::kHeaderTint);
    };
    // The calls are nested: the inner one adjusts the primary colour against the tinted window,
    // and the outer one starts from that result and adjusts it against the tinted surface.
    const QColor ink = ZorvaEduTheme::readableOn(
        ZorvaEduTheme::readableOn(scheme.primary, tinted(palette().color(QPalette::Window)), kLargeTextContrast),
        tinted(scheme.surface), kLargeTextContrast);
    ZorvaTextStyle style = ZorvaEduTheme::quranStyle(ink, kKhairAyahSize);
    style.height = 1.6;
    m_phrase = new ZorvaText(QString(), style);
    m_phrase->setObjectName(QStringLiteral("khairAyahPhrase"));
    m_phrase->setAlignment(Qt::AlignHCenter);
    m_phrase->setTextDirection(Qt::RightToLeft);
    // Hidden until fill() has words to show, so without them the header is just the reference line
    // and leaves no gap.
    m_phrase->hide();
    column->addWidget(m_phrase);
    ZorvaText* reference =
        content_ui::text(AppLocalizations::of().khairAyahReference(), ZorvaTextRole::BodySmall, scheme.hint);
    reference->setObjectName(QStringLiteral("khairAyahReference"));
    reference->setAlignment(Qt::AlignHCenter);
    reference->setTextDirection(Qt::RightToLeft);
    column->addWidget(reference);
    // Must stay last. A QCoro task starts running at once, and with no controller present fill()
    // runs to its end inside this constructor, so m_phrase has to exist already.
    fireAndForget(fill(), QStringLiteral("khair: ayah header"));
}

QCoro::Task<> KhairAyahHeader::fill()
{
    // The header may be destroyed while the core data loads. The guarded pointer lives in the
    // coroutine frame and turns null in that case, so it has to be tested after the wait before
    // any member is touched.
    QPointer<KhairAyahHeader> self(this);
    if (mushafcore::QuranCtrl::hasInstance())
        co_await mushafcore::QuranCtrl::instance().ensureCoreDataLoaded();
    if (!self)
        co_return;
    if (const std::optional<QString> words = khairAyahWords()) {
        m_phrase->setText(*words);
        m_phrase->show();
    }
}

// An empty action gives a visible but disabled button, which is how callers show an option that
// can't be used now. The returned button has no parent; the caller has to place it.
ZorvaButton* khairButton(const QString& label, const QString& icon, bool primary, std::function<void()> action,
                         const QString& objectName)
{
    auto* button = new ZorvaButton(primary ? ZorvaButton::Kind::Filled : ZorvaButton::Kind::Tonal, label, icon);
    button->setObjectName(objectName);
    button->setMinimumHeight(khair_style::kButtonHeight);
    button->setEnabled(bool(action));
    // The action is moved away here, so the enabled state had to be taken from it beforehand. The
    // button is its own context, so the connection lasts as long as the button.
    if (action)
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

// Equal stretch factors share the width evenly, whatever the length of the labels, as far as their
// minimum sizes allow. The pair becomes the parent of both widgets.
QWidget* khairButtonPair(QWidget* first, QWidget* second)
{
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return pair;
}

// The whole field is one clickable surface. Label and value are laid out once from the arguments,
// so a new value needs a new field.
KhairPickerField::KhairPickerField(const QString& label, const QString& value, QWidget* parent)
    : ZorvaInkWell(16, parent), m_value(value)
{
    const ZorvaScheme scheme(palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ZorvaText* small = content_ui::text(label, ZorvaTextRole::LabelSmall, scheme.hint);
    small->setMaxLines(1);
    // The texts and the arrow let mouse events through, otherwise a press on them might not reach
    // the field underneath.
    small->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(small);
    ZorvaTextStyle bold = scheme.text(ZorvaTextRole::BodyMedium);
    bold.weight = QFont::Bold;
    auto* shown = new ZorvaText(value, bold);
    shown->setMaxLines(2);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    auto* arrow = new ZorvaIconView(QStringLiteral("arrow_drop_down"), 24);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    setAccessibleName(label + QStringLiteral(": ") + value);
}

// Returns the card and hands its layout back through column, which must not be null as it is
// written without a test. The heading is already in that layout, so widgets the caller adds come
// below it.
QWidget* khairSection(const QString& title, QVBoxLayout** column, const QString& objectName)
{
    auto* card = new ZorvaRoundedBox(16, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, 0.06);
    });
    card->setObjectName(objectName);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(khair_style::kSectionPadding, khair_style::kSectionPadding,
                               khair_style::kSectionPadding, khair_style::kSectionPadding);
    layout->setSpacing(8);
    ZorvaTextStyle heading = ZorvaScheme(card->palette()).text(ZorvaTextRole::TitleMedium);
    heading.weight = 800;
    layout->addWidget(new ZorvaText(title, heading));
    *column = layout;
    return card;
}

QWidget* khairThinBar()
{
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("khairBusyBar"));
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which shows activity
    // without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

// Without a notice host for the context the refusal is dropped silently, so callers can't rely on
// the user having seen it.
void showKhairRefusal(QWidget* context, KhairRefusal refusal)
{
    if (NoticeHost* host = NoticeHost::of(context))
        host->showNotice(khairRefusalText(AppLocalizations::of(), refusal));
}

// True means the user pressed the filled button, whether it read as joining or as opening a group
// they already belong to. Membership changes just the texts, so the caller has to check the
// preview's status to tell the two apart.
QCoro::Task<bool> confirmKhairJoin(QWidget* context, KhairPreview preview)
{
    const ZorvaDialog::Builder builder = [preview](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& t = AppLocalizations::of();
        // The holder exists before the window because the buttons need an owner while the window's
        // argument list is still being built.
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QWidget*> content;
        ZorvaText* line = content_ui::text(fillIn(t.khairJoinPreview(), {{u"name", preview.name},
                                                                          {u"owner", preview.ownerName},
                                                                          {u"count", khairNumber(preview.count)}}),
                                           ZorvaTextRole::BodyLarge);
        line->setObjectName(QStringLiteral("khairJoinLine"));
        content.append(line);
        const bool member = preview.status == KhairPreviewStatus::member;
        if (member)
            content.append(content_ui::text(t.khairAlreadyMember(), ZorvaTextRole::BodySmall));
        auto* window = new KhairWindow(
            t.featKhairRaceTitle(), content,
            {khairCancelButton(holder),
             khairDoneButton(holder, member ? t.khairOpenGroup() : t.khairJoin(), QStringLiteral("khairJoinConfirm"),
                             [] { return QVariant(true); })});
        layout->addWidget(window);
        return holder;
    };
    // Builder and task are both named locals, so they stay in this coroutine's frame while it is
    // suspended on the open dialog.
    QCoro::Task<std::optional<QVariant>> shown = khairShow(context, kKhairWindowMaxJoin, builder);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // A missing answer stops the test before the value is read, so closing without an answer
    // counts as no.
    co_return answer && answer->toBool();
}

// The question is the window's title and there is no content, so the title gap and the actions gap
// add up: 16 + 24 = 40 pixels between the question and the buttons.
QCoro::Task<bool> confirmKhair(QWidget* context, QString action, QString question)
{
    const ZorvaDialog::Builder builder = [action, question](ZorvaDialog&) -> QWidget* {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new KhairWindow(question, {},
                                              {khairCancelButton(holder),
                                               khairDoneButton(holder, action, QStringLiteral("khairConfirm"),
                                                               [] { return QVariant(true); })}));
            return holder;
        };
    QCoro::Task<std::optional<QVariant>> shown = khairShow(context, kKhairWindowMaxConfirm, builder);
    const std::optional<QVariant> answer = co_await std::move(shown);
    co_return answer && answer->toBool();
}

// Picking a row answers at once with its index; there is no confirm button. The labels decide the
// number of rows. A current value outside their range, such as -1, leaves every row unmarked, and
// picking the current row again still returns its index.
QCoro::Task<std::optional<int>> askKhairChoice(QWidget* context, QStringList labels, QStringList icons, int current,
                                               QString title)
{
    const ZorvaDialog::Builder builder = [labels, icons, current, title](ZorvaDialog&) -> QWidget* {
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            QList<QWidget*> rows;
            for (int i = 0; i < labels.size(); ++i) {
                auto* row = new ZorvaInkWell(12);
                row->setObjectName(QStringLiteral("khairChoice_%1").arg(i));
                row->setCheckable(true);
                row->setChecked(i == current);
                row->setAccessibleName(labels[i]);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(12, 10, 12, 10);
                line->setSpacing(12);
                // The icon list may be shorter than the labels or empty; rows beyond its end show
                // text alone.
                if (i < icons.size()) {
                    auto* icon = new ZorvaIconView(icons[i], 22);
                    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
                    line->addWidget(icon);
                }
                ZorvaText* label = content_ui::text(labels[i], ZorvaTextRole::BodyLarge);
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                line->addWidget(label, 1);
                if (i == current) {
                    auto* check = new ZorvaIconView(QStringLiteral("check"), 22);
                    check->setColor(ZorvaScheme(row->palette()).primary);
                    check->setAttribute(Qt::WA_TransparentForMouseEvents);
                    line->addWidget(check);
                }
                QObject::connect(row, &QAbstractButton::clicked, holder, [holder, i] {
                    if (ZorvaDialog* dialog = ZorvaDialog::of(holder))
                        dialog->done(i);
                });
                rows.append(row);
            }
            layout->addWidget(new KhairWindow(title, rows, {khairCancelButton(holder)}));
            return holder;
        };
    QCoro::Task<std::optional<QVariant>> shown = khairShow(context, kKhairWindowMaxChoice, builder);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // Cancelling has to be sorted out before the conversion, because toInt() would make it 0,
    // which is the index of the first row.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toInt();
}

namespace {

// A window with one text field whose filled button is enabled while the trimmed
// text is not empty; Enter answers like the button.
class KhairTextWindow : public QWidget {
public:
    KhairTextWindow(const QString& title, const QString& label, const QString& hint, const QString& action,
                    int maxLength, bool leftToRight, const QString& name)
    {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QWidget*> content;
        if (!label.isEmpty())
            content.append(content_ui::text(label, ZorvaTextRole::LabelMedium));
        m_field = new QLineEdit;
        m_field->setObjectName(QStringLiteral("khairTextField"));
        m_field->setPlaceholderText(hint);
        // A limit of 0 means no limit, and then no counter is created either; m_counter stays
        // null, which is why follow tests it.
        if (maxLength > 0)
            m_field->setMaxLength(maxLength);
        if (leftToRight)
            m_field->setLayoutDirection(Qt::LeftToRight);
        content.append(m_field);
        if (maxLength > 0) {
            m_counter = content_ui::text(QString(), ZorvaTextRole::LabelSmall);
            m_counter->setAlignment(Qt::AlignRight);
            content.append(m_counter);
        }
        m_done = khairDoneButton(this, action, QStringLiteral("khairTextDone"),
                                 [this] { return QVariant(m_field->text().trimmed()); });
        layout->addWidget(new KhairWindow(title, content, {khairCancelButton(this), m_done}));
        // The counter uses the raw length, as setMaxLength does, while the button looks at the
        // trimmed text. Typing three spaces with a limit of 40 shows 3/40 and keeps the button
        // disabled; "ab " also counts 3 but answers "ab".
        const auto follow = [this, maxLength] {
            m_done->setEnabled(!m_field->text().trimmed().isEmpty());
            if (m_counter)
                m_counter->setText(khairNumber(m_field->text().size()) + u'/' + khairNumber(maxLength));
        };
        connect(m_field, &QLineEdit::textChanged, this, follow);
        // Enter goes through the button's own click, so there is one path that builds the answer
        // and an empty field can't be sent.
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            if (m_done->isEnabled())
                m_done->click();
        });
        // textChanged has not fired yet, so this first call disables the button and fills in the
        // counter. It needs m_done and m_counter to be set up already.
        follow();
    }
    QLineEdit* field() const { return m_field; }

private:
    QLineEdit* m_field = nullptr;
    ZorvaText* m_counter = nullptr;
    ZorvaButton* m_done = nullptr;
};

// Common path of the name and code questions. The texts come by value and the builder copies them,
// so they don't depend on the caller's strings.
QCoro::Task<std::optional<QString>> khairAskText(QWidget* context, double maxWidth, QString title, QString label,
                                                 QString hint, QString action, int maxLength, bool leftToRight,
                                                 QString name)
{
    const ZorvaDialog::Builder builder = [=](ZorvaDialog& dialog) -> QWidget* {
        auto* window = new KhairTextWindow(title, label, hint, action, maxLength, leftToRight, name);
        dialog.setInitialFocus(window->field());
        return window;
    };
    QCoro::Task<std::optional<QVariant>> shown = khairShow(context, maxWidth, builder);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // An empty text is treated like a cancelled dialog, so callers receive either no value or a
    // non-empty, trimmed one.
    if (!answer || answer->toString().isEmpty())
        co_return std::nullopt;
    co_return answer->toString();
}

} // namespace

QCoro::Task<std::optional<QString>> askKhairGroupName(QWidget* context)
{
    const AppLocalizations& t = AppLocalizations::of();
    QCoro::Task<std::optional<QString>> asked =
        khairAskText(context, kKhairWindowMaxName, t.khairCreateGroup(), t.khairGroupName(), t.khairGroupNameHint(),
                     t.khairCreateGroup(), khair_style::kNameLimit, false, QStringLiteral("khairNameWindow"));
    co_return co_await std::move(asked);
}

// The empty label leaves out the line above the field, 0 turns off the length limit and the
// counter, and the code is laid out left to right in every language.
QCoro::Task<std::optional<QString>> askKhairCode(QWidget* context)
{
    const AppLocalizations& t = AppLocalizations::of();
    QCoro::Task<std::optional<QString>> asked = khairAskText(context, kKhairWindowMaxCode, t.khairCodeTitle(), QString(),
                                                             t.khairCodeHint(), t.khairJoin(), 0, true,
                                                             QStringLiteral("khairCodeWindow"));
    co_return co_await std::move(asked);
}

namespace {

// Edits copies of the group's shared items and pause state. Nothing reaches the group from here;
// the choices leave the window through the save button's result.
class KhairSharingWindow : public QWidget {
public:
    explicit KhairSharingWindow(const KhairGroup& group) : m_items(group.share), m_paused(group.paused)
    {
        setObjectName(QStringLiteral("khairSharingWindow"));
        const AppLocalizations& t = AppLocalizations::of();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QList<QWidget*> content;
        content.append(content_ui::text(t.khairSharingNote(), ZorvaTextRole::BodySmall));
        auto* pauseRow = new QWidget;
        auto* pauseLine = new QHBoxLayout(pauseRow);
        pauseLine->setContentsMargins(0, 8, 0, 8);
        pauseLine->addWidget(content_ui::text(t.khairPauseSharing(), ZorvaTextRole::BodyLarge), 1);
        m_pause = new ZorvaSwitch(m_paused);
        m_pause->setObjectName(QStringLiteral("khairPause"));
        m_pause->setAccessibleName(t.khairPauseSharing());
        pauseLine->addWidget(m_pause);
        content.append(pauseRow);
        content.append(ZorvaRule::horizontal());
        for (KhairItem item : khairItems()) {
            auto* box = new QCheckBox(khairItemLabel(t, item));
            box->setObjectName(QStringLiteral("khairShare_") + toName(item));
            // The item's icon between the tick and the label, greyed with the box while sharing is paused.
            box->setIcon(ZorvaIcons::icon(khairItemIcon(item), ZorvaScheme(box->palette()).ink, kKhairShareIcon));
            box->setIconSize(QSize(kKhairShareIcon, kKhairShareIcon));
            // Set before the handler is connected, so loading the initial ticks doesn't run it.
            // The handler captures the item by value because the loop variable changes.
            box->setChecked(m_items.count(item) > 0);
            connect(box, &QCheckBox::toggled, this, [this, item](bool on) {
                if (on)
                    m_items.insert(item);
                else
                    m_items.erase(item);
            });
            m_boxes.append(box);
            content.append(box);
        }
        connect(m_pause, &QAbstractButton::toggled, this, [this](bool on) {
            m_paused = on;
            follow();
        });
        // The dialog carries a single QVariant, so the choices are packed into a map with the
        // items as names. askKhairSharing unpacks it, and the keys "items" and "paused" must match
        // on both sides.
        auto* save = khairDoneButton(this, t.khairSave(), QStringLiteral("khairSharingSave"), [this] {
            QVariantList items;
            for (KhairItem item : m_items)
                items.append(toName(item));
            return QVariant(QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("paused"), m_paused}});
        });
        layout->addWidget(new KhairWindow(fillIn(t.khairSharingTitle(), {{u"name", group.name}}), content,
                                          {khairCancelButton(this), save}));
        // The switch was given its initial state before its handler was connected, so a group that
        // is already paused needs this call to grey out its boxes.
        follow();
    }

private:
    // Pausing disables the boxes but leaves m_items alone. With two items ticked and sharing
    // paused, saving returns both items and paused = true, and resuming brings the same ticks
    // back.
    void follow()
    {
        for (QCheckBox* box : std::as_const(m_boxes))
            box->setEnabled(!m_paused);
    }

    KhairItemSet m_items;
    bool m_paused;
    ZorvaSwitch* m_pause = nullptr;
    QList<QCheckBox*> m_boxes;
};

} // namespace

// No value means nothing was saved. Saving with no box ticked is a different answer: a
// KhairSharing with an empty item set.
QCoro::Task<std::optional<KhairSharing>> askKhairSharing(QWidget* context, KhairGroup group)
{
    const ZorvaDialog::Builder builder = [group](ZorvaDialog&) -> QWidget* { return new KhairSharingWindow(group); };
    QCoro::Task<std::optional<QVariant>> shown = khairShow(context, kKhairWindowMaxSharing, builder);
    const std::optional<QVariant> answer = co_await std::move(shown);
    if (!answer)
        co_return std::nullopt;
    const QVariantMap map = answer->toMap();
    KhairSharing sharing;
    for (const QVariant& name : map.value(QStringLiteral("items")).toList())
        if (const auto item = khairItemFromName(name.toString()))
            sharing.items.insert(*item);
    sharing.paused = map.value(QStringLiteral("paused")).toBool();
    co_return sharing;
}

} // namespace zorva
