/*
 * Draws the challenges page and turns clicks into store changes. ChallengesScreen owns the store
 * and rebuilds its buttons and body from the store's record on each change signal, so a card is
 * only a snapshot and never updates itself. A click on a card calls back into a coroutine of the
 * screen, which runs the store call through guard(), where an exception becomes a log line and a
 * notice. Adding and removing ask in a dialog first. Since the screen can be destroyed while a
 * coroutine waits, the coroutines hold guarded pointers and test them before touching the screen
 * or store again.
 */
#include "features/challenges/challenges_screen.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "features/worship_tracker/worship_widgets.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "utils/day_key.h"
#include "base/log.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_placed_tiles.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "features/contests/contest_banner.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>

#include <cmath>

namespace zorva {

namespace {

const AppLocalizations& challengeTexts() { return AppLocalizations::of(); }

// Replaces each occurrence of the name in braces, so with name "n" and value "2" the text "Part
// {n}" becomes "Part 2". A text without the placeholder comes back unchanged.
QString challengeFill(QString text, const char* name, const QString& value)
{
    return text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
}

// The cards in as many columns of at least 420 as fit, each as tall as its row's tallest.
QList<QRect> challengeTileRects(const QList<QWidget*>& tiles, int width)
{
    QList<QRect> rects;
    const ChallengeGrid grid = challengeGridFor(width);
    // The width is rounded down but the x positions below use the exact one, so rounding doesn't
    // add up across columns. At width 1300 there are 3 columns of 422.67: the cards are 422 wide
    // and start at 0, 438 and 877.
    const int tileWidth = int(std::floor(grid.tileWidth));
    int y = 0;
    for (int row = 0; row * grid.columns < tiles.size(); ++row) {
        int tallest = 0;
        // The row takes two passes because its height is known only once each of its cards is
        // measured. The second bound ends a last row that isn't full. With cards 200 and 240 high
        // both get 240, and the next row starts at 256.
        for (int c = 0; c < grid.columns && row * grid.columns + c < tiles.size(); ++c)
            tallest = std::max(tallest, tiles[row * grid.columns + c]->heightForWidth(tileWidth));
        for (int c = 0; c < grid.columns && row * grid.columns + c < tiles.size(); ++c)
            rects.append(QRect(int(c * (grid.tileWidth + 16)), y, tileWidth, tallest));
        y += tallest + 16;
    }
    return rects;
}

QWidget* streakLine(qint64 streak, bool arabic)
{
    auto* row = new QWidget;
    row->setObjectName(u"challengeStreak"_qs);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* flame = new ZorvaIconView(u"local_fire_department"_qs, 18);
    flame->setColor(ZorvaEduTheme::goldOn(row->palette()));
    line->addWidget(flame);
    line->addWidget(worship_ui::text(challengeTexts().challengeStreak(int(streak), arabicDigits(streak, arabic)),
                                     int(ZorvaTextRole::LabelLarge)));
    line->addStretch(1);
    return row;
}

QString iconOf(const Challenge& c)
{
    switch (c.kind) {
    case ChallengeKind::fajr:
        return u"wb_twilight"_qs;
    case ChallengeKind::mosque:
        return u"mosque"_qs;
    case ChallengeKind::adhkarAfterPrayer:
        return u"spa"_qs;
    case ChallengeKind::custom:
        break;
    }
    // Reached only by custom challenges. The switch has no default, so a compiler can warn when a
    // new kind is added without an icon.
    return u"flag"_qs;
}

} // namespace

QString challengeLevelLabel(int level)
{
    const AppLocalizations& t = challengeTexts();
    // challengeLevelForPoints() yields 0..4, so the default stands for level 4 and would also take
    // a value outside that range.
    switch (level) {
    case 0:
        return t.challengesLevel0();
    case 1:
        return t.challengesLevel1();
    case 2:
        return t.challengesLevel2();
    case 3:
        return t.challengesLevel3();
    default:
        return t.challengesLevel4();
    }
}

QString challengeTitleOf(const Challenge& c)
{
    const AppLocalizations& t = challengeTexts();
    // Built-in kinds take their title from the current language and ignore the stored title; only
    // a custom challenge shows the text held in it.
    switch (c.kind) {
    case ChallengeKind::fajr:
        return t.challengesFajrTitle();
    case ChallengeKind::mosque:
        return t.challengesMosqueTitle();
    case ChallengeKind::adhkarAfterPrayer:
        return t.challengesAdhkarTitle();
    case ChallengeKind::custom:
        break;
    }
    return c.title;
}

ChallengeGrid challengeGridFor(double width)
{
    ChallengeGrid grid;
    // A number n of columns needs n * 420 + (n - 1) * 16, which fits when n is at most (width +
    // 16) / 436. Width 856 gives 872 / 436 = 2 columns of 420, while 855 gives one column of 855.
    // The lower limit of 1 keeps a narrow page at one column and the divisor below above zero.
    grid.columns = std::max(1, int(std::floor((width + 16) / 436)));
    grid.tileWidth = (width - (grid.columns - 1) * 16) / grid.columns;
    return grid;
}

// --- card ---

ChallengeCard::ChallengeCard(const QString& title, const QString& subtitle, const QString& icon, const QStringList& parts,
                             int required, const ChallengeProgress& progress, const QDateTime& now,
                             std::function<void(int)> onToggle, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
{
    const AppLocalizations& t = challengeTexts();
    const bool arabic = worship_ui::arabic();
    // The day key and the streak both come from the one moment passed in, so a card built around
    // midnight can't mix two days.
    const QString today = dayKey(now.date());
    const std::set<int> done = progress.doneOn(today);
    const qint64 streak = progress.streakOn(now);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapped texts and chips make the height depend on the width. The flag tells layouts so, and
    // challengeTileRects() measures the card through heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    auto* iconBox = new ZorvaRoundedBox(12, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.14); });
    iconBox->setFixedSize(44, 44);
    auto* iconView = new ZorvaIconView(icon, 26, iconBox);
    iconView->setColor(gold);
    // Centres the 26 icon in the 44 box: (44 - 26) / 2 = 9.
    iconView->move(9, 9);
    header->addWidget(iconBox, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(worship_ui::text(title, int(ZorvaTextRole::TitleMedium)));
    if (!subtitle.isEmpty())
        titles->addWidget(worship_ui::text(subtitle, int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint));
    header->addLayout(titles, 1);
    QAbstractButton* del = worship_ui::iconButton(u"delete_outline"_qs, t.challengesDelete());
    del->setObjectName(u"challengeDelete"_qs);
    connect(del, &QAbstractButton::clicked, this, [onDelete] { onDelete(); });
    header->addWidget(del, 0, Qt::AlignTop);
    column->addLayout(header);

    // With parts, each chip toggles its own index. Without them, the other branch offers one
    // button that stands for part 0, in line with partCount() counting an empty list as 1.
    if (!parts.isEmpty()) {
        auto* chipsBox = new QWidget;
        auto* flow = new ZorvaFlow(8, false, chipsBox);
        for (int i = 0; i < parts.size(); ++i) {
            auto* chip = new WorshipChip(parts[i], done.count(i) > 0, [onToggle, i] { onToggle(i); });
            chip->setObjectName(u"part-"_qs + QString::number(i));
            flow->addWidget(chip);
        }
        column->addWidget(chipsBox);
        column->addSpacing(4);
        const int n = int(done.size());
        QString line = challengeFill(t.challengesPartsLine(), "done", arabicDigits(n, arabic));
        // With 2 of 5 parts done the line shows 2 and 3. The clamp keeps the second number at 0
        // should the saved progress hold more indexes than there are parts.
        line = challengeFill(line, "left", arabicDigits(std::max(0, required - n), arabic));
        ZorvaText* footer = worship_ui::text(line, int(ZorvaTextRole::BodyMedium));
        footer->setObjectName(u"challengeParts"_qs);
        column->addWidget(footer);
        if (streak > 0)
            column->addWidget(streakLine(streak, arabic));
    } else {
        auto* footer = new QHBoxLayout;
        auto* side = new QVBoxLayout;
        if (streak > 0)
            side->addWidget(streakLine(streak, arabic));
        if (progress.t > 0) {
            ZorvaText* total = worship_ui::text(t.challengeTotalDone(int(progress.t), arabicDigits(progress.t, arabic)),
                                                int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint);
            total->setObjectName(u"challengeTotal"_qs);
            side->addWidget(total);
        }
        footer->addLayout(side, 1);
        const bool doneToday = done.count(0) > 0;
        ZorvaButton* action = nullptr;
        if (doneToday) {
            action = new ZorvaButton(ZorvaButton::Kind::Outlined, t.challengesDoneToday(), u"check_circle"_qs);
            action->setTint(ZorvaEduTheme::successOn(palette()));
            action->setCheckable(true);
            action->setChecked(true);
        } else {
            action = new ZorvaButton(ZorvaButton::Kind::Filled, progress.s ? t.challengesDoneToday() : t.challengesStart());
        }
        action->setObjectName(u"challengeAction"_qs);
        // A click flips a checkable button by itself. Setting it back first keeps the button at
        // the saved state, so its look changes only when the store accepts the toggle and the
        // screen rebuilds; a failed save leaves it as it was. On the filled button, which isn't
        // checkable, the call does nothing.
        connect(action, &QAbstractButton::clicked, this, [action, doneToday, onToggle] {
            action->setChecked(doneToday);
            onToggle(0);
        });
        footer->addWidget(action, 0, Qt::AlignBottom);
        column->addLayout(footer);
    }
    // Takes up the spare height when another card in the row is taller, so the content stays at
    // the top.
    column->addStretch(1);
}

void ChallengeCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    content_ui::paintCard(*this, 16, scheme.surface, scheme.divider);
}

// --- add dialog ---

AddChallengeDialog::AddChallengeDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"addChallengeDialog"_qs);
    const AppLocalizations& t = challengeTexts();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(worship_ui::text(t.challengesNew(), int(ZorvaTextRole::TitleMedium)));
    m_title = new QLineEdit;
    m_title->setObjectName(u"challengeTitle"_qs);
    m_title->setPlaceholderText(t.challengesTitleHint());
    m_title->setMaxLength(kTitleMaxLength);
    connect(m_title, &QLineEdit::returnPressed, this, &AddChallengeDialog::submit);
    column->addWidget(m_title);
    auto* counter = worship_ui::text(QString(), int(ZorvaTextRole::LabelSmall), ZorvaScheme::of(*this).hint);
    counter->setObjectName(u"challengeTitleCounter"_qs);
    counter->setAlignment(Qt::AlignTrailing);
    const auto count = [this, counter] {
        const bool arabic = worship_ui::arabic();
        // size() counts in the same units as the line edit's maximum length, so the counter
        // reaches the limit exactly when typing stops being accepted.
        counter->setText(arabicDigits(m_title->text().size(), arabic) + u'/' + arabicDigits(kTitleMaxLength, arabic));
    };
    connect(m_title, &QLineEdit::textChanged, counter, count);
    // No textChanged has fired yet, so the first call writes the starting zero.
    count();
    column->addWidget(counter);
    column->addWidget(worship_ui::text(t.challengesType(), int(ZorvaTextRole::TitleSmall)));
    auto* types = new QHBoxLayout;
    m_oneTime = new ZorvaChoiceChip(t.challengesOneTime(), true);
    m_oneTime->setObjectName(u"typeOneTime"_qs);
    m_withParts = new ZorvaChoiceChip(t.challengesHasParts(), false);
    m_withParts->setObjectName(u"typeHasParts"_qs);
    // Connected to clicked, which setChecked() doesn't emit, so setHasParts() can set both chips
    // without calling itself again.
    connect(m_oneTime, &QAbstractButton::clicked, this, [this] { setHasParts(false); });
    connect(m_withParts, &QAbstractButton::clicked, this, [this] { setHasParts(true); });
    types->addWidget(m_oneTime);
    types->addWidget(m_withParts);
    types->addStretch(1);
    column->addLayout(types);
    m_partsBox = new QWidget;
    new QVBoxLayout(m_partsBox);
    m_partsBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_partsBox);
    // These fields start with no parent. The setHasParts() call at the end of the constructor
    // hands them to the dialog, which then owns them.
    for (int i = 0; i < 2; ++i) {
        auto* field = new QLineEdit;
        field->setMaxLength(40);
        m_parts.append(field);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.challengesCancel());
    auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengesAdd());
    add->setObjectName(u"challengeSubmit"_qs);
    // The dialog is looked up at click time, because this widget is built before the dialog shows
    // it; with none around it the click does nothing.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* d = ZorvaDialog::of(this))
            d->dismiss();
    });
    connect(add, &QAbstractButton::clicked, this, &AddChallengeDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);
    // Must come last: it uses both chips, the parts box and its layout, and the two fields.
    setHasParts(false);
}

void AddChallengeDialog::setHasParts(bool hasParts)
{
    m_hasParts = hasParts;
    // Both chips are set on each call, which keeps exactly one checked. It also undoes the flip
    // when the user clicks the chip that was already chosen.
    m_oneTime->setChecked(!hasParts);
    m_withParts->setChecked(hasParts);
    rebuildParts();
}

void AddChallengeDialog::addPart()
{
    auto* field = new QLineEdit;
    field->setMaxLength(40);
    m_parts.append(field);
    rebuildParts();
    // Focus comes after the rebuild, which hides and moves every field and would take the focus
    // away again.
    field->setFocus();
}

void AddChallengeDialog::removePart(int index)
{
    // At least one field always stays. A field no longer in the list gives index -1 from the
    // button's lookup and is ignored here too.
    if (m_parts.size() < 2 || index < 0 || index >= m_parts.size())
        return;
    // The field leaves the list before the rebuild, so no new row is made for it.
    QLineEdit* field = m_parts.takeAt(index);
    field->deleteLater();
    rebuildParts();
}

void AddChallengeDialog::rebuildParts()
{
    // The fields outlive the rows around them, so their texts survive a switch of type.
    for (QLineEdit* field : m_parts)
        field->setParent(this), field->hide();
    // Must follow the loop above: deleting a row deletes its children, so a field still inside
    // would go with it and leave a dangling pointer in m_parts. The deletion is deferred because
    // the click that led here may come from a button in this very layout.
    clearLayout(m_partsBox->layout(), LayoutWidgets::hideThenDeleteLater);
    m_partsBox->setVisible(m_hasParts);
    // In one-time mode the fields stay hidden under the dialog with their texts, and submit()
    // skips them by the same flag.
    if (!m_hasParts)
        return;
    const AppLocalizations& t = challengeTexts();
    auto* column = static_cast<QVBoxLayout*>(m_partsBox->layout());
    for (int i = 0; i < m_parts.size(); ++i) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        QLineEdit* field = m_parts[i];
        // Names and hints follow the current position, so after a removal the remaining parts are
        // numbered anew. The name counts from 0, the hint from 1.
        field->setObjectName(u"partField-"_qs + QString::number(i));
        field->setPlaceholderText(challengeFill(t.challengesPartHint(), "n", arabicDigits(i + 1, worship_ui::arabic())));
        field->setParent(row);
        // The field was hidden explicitly above, and setParent() hides a widget as well, so
        // showing the row alone wouldn't bring it back.
        field->show();
        line->addWidget(field, 1);
        QAbstractButton* remove = worship_ui::iconButton(u"remove_circle_outline"_qs, t.challengesRemovePart(), 36);
        remove->setObjectName(u"removePart"_qs);
        // Same limit as in removePart(): the last remaining field can't be removed.
        remove->setEnabled(m_parts.size() >= 2);
        // Captures the field rather than its position and looks up the index when clicked.
        connect(remove, &QAbstractButton::clicked, this, [this, field] { removePart(int(m_parts.indexOf(field))); });
        line->addWidget(remove);
        if (i + 1 < m_parts.size()) {
            QLineEdit* next = m_parts[i + 1];
            // Return moves on to the next part. With the next field as context, the connection
            // ends when that field is deleted. The last field has no next one, and Return in a
            // part never submits the dialog.
            connect(field, &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
        }
        column->addWidget(row);
    }
    column->addWidget(worship_ui::text(t.challengesPartsNote(), int(ZorvaTextRole::BodySmall), ZorvaScheme::of(*this).hint));
    auto* addPartButton = new ZorvaButton(ZorvaButton::Kind::Text, t.challengesAddPart(), u"add"_qs);
    addPartButton->setObjectName(u"addPart"_qs);
    connect(addPartButton, &QAbstractButton::clicked, this, &AddChallengeDialog::addPart);
    column->addWidget(addPartButton, 0, Qt::AlignLeading);
}

void AddChallengeDialog::submit()
{
    const QString title = m_title->text().trimmed();
    // A blank title leaves the dialog open and gives no message.
    if (title.isEmpty())
        return;
    QStringList parts;
    // Parts are trimmed and blank ones dropped, while equal names are kept. "Read", "  " and
    // "Write" give two parts. If all are blank the list is empty, and the challenge is added as
    // one without parts.
    if (m_hasParts)
        for (QLineEdit* field : m_parts)
            if (!field->text().trimmed().isEmpty())
                parts.append(field->text().trimmed());
    if (ZorvaDialog* d = ZorvaDialog::of(this))
        d->done(QVariantList{parts, title});
}

// --- screen ---

ChallengesScreen::ChallengesScreen(ProfileToolData& profiles, Clock& clock, std::function<bool()> female, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"challengesScreen"_qs);
    m_actionBox = content_ui::actionRow(8);
    m_holder = content_ui::pageWithBar(this, challengeTexts().challengesTitle(), {m_actionBox});
    m_store = std::make_unique<ChallengesStore>(profiles, clock, std::move(female));
    connect(m_store.get(), &Observable::changed, this, &ChallengesScreen::rebuild);
    // Runs once by hand, after the action row, holder and store exist, so the page has a body
    // before the store's first signal.
    rebuild();
}

ChallengesScreen::~ChallengesScreen()
{
    // Cutting the connection first means that a change signalled while the store is disposed of
    // can't call rebuild() on a screen being destroyed.
    disconnect(m_store.get(), nullptr, this, nullptr);
    m_store->dispose();
}

void ChallengesScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts and several colours are fixed when the widgets are built, so a new language or palette
    // needs new widgets. The rebuild is queued so that they aren't replaced while the event is
    // still being delivered.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &ChallengesScreen::rebuild, Qt::QueuedConnection);
}

void ChallengesScreen::rebuild()
{
    const AppLocalizations& t = challengeTexts();
    // A rebuild can start from a click on one of these buttons, so they are hidden now and deleted
    // later. They come back only when the store is loaded, which keeps the user from adding or
    // restoring before that.
    clearLayout(m_actionBox->layout(), LayoutWidgets::hideThenDeleteLater);
    if (m_store->loaded()) {
        if (m_store->hasHidden()) {
            auto* restore = new ZorvaButton(ZorvaButton::Kind::Text, t.challengesRestore(), u"restore"_qs);
            restore->setObjectName(u"restoreChallenges"_qs);
            connect(restore, &QAbstractButton::clicked, this, [this] {
                QPointer<ChallengesStore> store(m_store.get());
                // The store and screen go in as parameters because a coroutine copies those into
                // its frame, while a lambda's captures live in the lambda object, here a temporary
                // that is gone after this statement.
                fireAndForget(
                    [](ChallengesScreen* screen, QPointer<ChallengesStore> store) -> QCoro::Task<> {
                        std::function<QCoro::Task<>()> save = [store]() -> QCoro::Task<> {
                            if (store)
                                co_await store->restoreHidden();
                        };
                        // guard() takes the function by value, so the captures of save live in its
                        // frame for the whole wait.
                        co_await screen->guard(std::move(save));
                    }(this, store),
                    u"[challenges] restore"_qs);
            });
            m_actionBox->layout()->addWidget(restore);
        }
        auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, t.challengesNew(), u"add"_qs);
        add->setObjectName(u"newChallenge"_qs);
        connect(add, &QAbstractButton::clicked, this, [this] { fireAndForget(addCustom(), u"[challenges] add"_qs); });
        m_actionBox->layout()->addWidget(add);
    }
    QWidget* body = nullptr;
    // Tested before loaded(), so a store that failed and holds no record offers a retry instead of
    // the loading body.
    if (m_store->failed()) {
        body = new ZorvaMessage(u"error_outline"_qs, t.challengesOpenFailed(), t.challengesRetry(),
                                [this] { fireAndForget(m_store->reload(), u"[challenges] load"_qs); });
        body->setObjectName(u"challengesFailed"_qs);
    } else if (!m_store->loaded()) {
        body = zorvaLoadingBody();
    } else {
        body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Grid, buildBody()));
    }
    m_holder->setBody(body);
}

QWidget* ChallengesScreen::buildBody()
{
    const AppLocalizations& t = challengeTexts();
    const bool arabic = worship_ui::arabic();
    // One moment from the store's own clock serves the count and every card, so they all agree on
    // which day it is.
    const QDateTime now = m_store->clock().now();
    const QString today = dayKey(now.date());
    auto* page = new QWidget;
    page->setObjectName(u"challengesBody"_qs);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    ZorvaText* intro = worship_ui::text(t.challengesIntro(), int(ZorvaTextRole::BodyMedium));
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);
    const std::vector<Challenge> list = m_store->challenges();
    const ChallengesRecord& record = m_store->record();
    int doneToday = 0;
    // Only fully completed challenges count: one with 3 of its 5 parts checked adds nothing here.
    for (const Challenge& c : list)
        if (record.progressOf(c.id).isCompleteOn(today, c.partCount()))
            ++doneToday;
    const QColor primary = ZorvaScheme::of(*page).primary;
    column->addWidget(new ContestBanner);
    auto* strip = new ZorvaStatStrip({
        {arabicDigits(record.points, arabic), t.challengesMyPoints(), primary},
        {arabicDigits(doneToday, arabic) + u" / "_qs + arabicDigits(qint64(list.size()), arabic), t.challengesDoneToday(),
         ZorvaEduTheme::goldOn(page->palette())},
        {challengeLevelLabel(challengeLevelForPoints(record.points)), t.challengesLevel(), primary},
    });
    strip->setObjectName(u"challengeStats"_qs);
    column->addWidget(strip);
    QList<QWidget*> cards;
    // The callbacks hold a guarded pointer to the screen and their own copy of the challenge,
    // since the list is local and gone by the time of a click.
    QPointer<ChallengesScreen> self(this);
    for (const Challenge& c : list) {
        QString subtitle;
        QStringList parts = c.parts;
        switch (c.kind) {
        case ChallengeKind::fajr:
            subtitle = t.challengesFajrText();
            break;
        case ChallengeKind::mosque:
            subtitle = t.challengesMosqueText();
            break;
        case ChallengeKind::adhkarAfterPrayer:
            subtitle = t.challengesAdhkarText();
            break;
        case ChallengeKind::custom:
            break;
        }
        // A built-in challenge stores keys for its parts, which are turned into prayer names for
        // display only. The callbacks get the untouched challenge, and check-ins go by index, so
        // the language has no effect on saved progress.
        if (c.builtIn)
            for (QString& part : parts)
                part = t.prayerName(part);
        auto* card = new ChallengeCard(
            challengeTitleOf(c), subtitle, iconOf(c), parts, c.partCount(), record.progressOf(c.id), now,
            [self, c](int part) {
                if (self)
                    fireAndForget(self->toggle(c, part), u"[challenges] toggle"_qs);
            },
            [self, c] {
                if (self)
                    fireAndForget(self->remove(c), u"[challenges] remove"_qs);
            });
        card->setObjectName(u"challenge-"_qs + c.id);
        cards.append(card);
    }
    column->addWidget(new ZorvaPlacedTiles(cards, challengeTileRects, 436));
    column->addStretch(1);
    return page;
}

// Gives true when the action ends without an exception, false otherwise. An action that finds its
// store gone simply returns, so true doesn't prove that something was saved, and callers that go
// on must still test their own pointers.
QCoro::Task<bool> ChallengesScreen::guard(std::function<QCoro::Task<>()> action)
{
    QPointer<ChallengesScreen> self(this);
    try {
        co_await action();
        co_return true;
    } catch (...) {
        logLine(QStringLiteral("[challenges] save failed: ") + errorText(std::current_exception()));
    }
    // The failure is logged either way, but the notice needs a live screen, which may have closed
    // during the wait.
    if (self)
        content_ui::notice(self, challengeTexts().challengesNotSaved());
    co_return false;
}

// The challenge is taken by value so that it stays valid in this frame across the waits.
QCoro::Task<> ChallengesScreen::toggle(Challenge challenge, int part)
{
    QPointer<ChallengesScreen> self(this);
    QPointer<ChallengesStore> store(m_store.get());
    // Carries the result out of the save function, as guard() returns only success or failure. If
    // the store is gone or throws, it keeps its default of not completed, and no praise is shown.
    auto checkIn = std::make_shared<ChallengeCheckIn>();
    std::function<QCoro::Task<>()> save = [store, challenge, part, checkIn]() -> QCoro::Task<> {
        if (!store)
            co_return;
        const ChallengeCheckIn result = co_await store->toggle(challenge, part);
        *checkIn = result;
    };
    const bool ok = co_await guard(std::move(save));
    // A check-in that doesn't complete the day ends here without a message; the rebuilt card is
    // the only feedback.
    if (!ok || !self || !checkIn->completedToday)
        co_return;
    const AppLocalizations& t = challengeTexts();
    // A completed day gets one reply: a short notice, or the dialog in its place when a new level
    // was reached.
    if (!checkIn->newLevel) {
        content_ui::notice(self, challengeFill(t.challengesWellDone(), "title", challengeTitleOf(challenge)));
        co_return;
    }
    const QString label = challengeLevelLabel(*checkIn->newLevel);
    ZorvaDialogOptions options;
    options.maxWidth = 420;
    // The builder captures only the finished label, so it needs neither the screen nor the
    // challenge.
    ZorvaDialog::Builder builder = [label](ZorvaDialog& dialog) {
            const AppLocalizations& texts = challengeTexts();
            auto* box = new QWidget;
            box->setObjectName(u"levelUpDialog"_qs);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(24, 28, 24, 24);
            column->setSpacing(16);
            auto* trophy = new ZorvaIconView(u"emoji_events"_qs, 64);
            trophy->setColor(ZorvaEduTheme::goldOn(box->palette()));
            column->addWidget(trophy, 0, Qt::AlignHCenter);
            ZorvaText* text = worship_ui::text(challengeFill(texts.challengesLevelUp(), "level", label),
                                               int(ZorvaTextRole::TitleMedium));
            text->setAlignment(Qt::AlignHCenter);
            column->addWidget(text);
            auto* great = new ZorvaButton(ZorvaButton::Kind::Filled, texts.challengesGreat());
            great->setObjectName(u"levelUpGreat"_qs);
            ZorvaDialog* d = &dialog;
            QObject::connect(great, &QAbstractButton::clicked, box, [d] { d->done(true); });
            column->addWidget(great, 0, Qt::AlignHCenter);
            return box;
        };
    // The answer isn't used, as closing the dialog in any way has the same effect.
    co_await showZorvaDialog(
        self, std::move(builder),
        options);
}

QCoro::Task<> ChallengesScreen::remove(Challenge challenge)
{
    QPointer<ChallengesScreen> self(this);
    const AppLocalizations& t = challengeTexts();
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    // The question differs by origin, though both answers lead to the same store call below.
    const QString body = challenge.builtIn ? t.challengesDeleteBuiltIn() : t.challengesDeleteOwn();
    ZorvaDialog::Builder builder = [body](ZorvaDialog& dialog) {
            const AppLocalizations& texts = challengeTexts();
            auto* box = new QWidget;
            box->setObjectName(u"deleteChallengeDialog"_qs);
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(24, 24, 24, 24);
            column->setSpacing(12);
            column->addWidget(worship_ui::text(texts.challengesDeleteTitle(), int(ZorvaTextRole::TitleMedium)));
            column->addWidget(worship_ui::text(body, int(ZorvaTextRole::BodyMedium)));
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, texts.challengesCancel());
            cancel->setObjectName(u"deleteCancel"_qs);
            auto* confirm = new ZorvaButton(ZorvaButton::Kind::Filled, texts.challengesDelete());
            confirm->setObjectName(u"deleteConfirm"_qs);
            confirm->setStyleSheet(QStringLiteral("background: %1;").arg(ZorvaEduTheme::errorOn(box->palette()).name()));
            ZorvaDialog* d = &dialog;
            QObject::connect(cancel, &QAbstractButton::clicked, box, [d] { d->done(false); });
            QObject::connect(confirm, &QAbstractButton::clicked, box, [d] { d->done(true); });
            buttons->addWidget(cancel);
            buttons->addWidget(confirm);
            column->addLayout(buttons);
            return box;
        };
    const std::optional<QVariant> answer = co_await showZorvaDialog(
        this, std::move(builder),
        options);
    // Only an explicit confirm goes on: no answer at all, false from the cancel button or a closed
    // screen all leave the challenge in place. The screen is tested before m_store is read, since
    // the store belongs to it.
    if (!answer || !answer->toBool() || !self)
        co_return;
    QPointer<ChallengesStore> store(m_store.get());
    std::function<QCoro::Task<>()> save = [store, challenge]() -> QCoro::Task<> {
        if (store)
            co_await store->remove(challenge);
    };
    co_await guard(std::move(save));
}

QCoro::Task<> ChallengesScreen::addCustom()
{
    QPointer<ChallengesScreen> self(this);
    ZorvaDialog::Builder builder = [](ZorvaDialog& dialog) {
        auto* box = new AddChallengeDialog;
        // Lets the user type the title at once; the field exists as soon as the dialog's
        // constructor has run.
        dialog.setInitialFocus(box->titleField());
        return box;
    };
    const std::optional<QVariant> answer = co_await showZorvaDialog(this, std::move(builder));
    if (!answer || !self)
        co_return;
    const QVariantList values = answer->toList();
    // submit() always sends two values. An answer that isn't such a list turns into one of another
    // size and is dropped, which also keeps the reads below in range.
    if (values.size() != 2)
        co_return;
    const QStringList parts = values[0].toStringList();
    const QString title = values[1].toString();
    QPointer<ChallengesStore> store(m_store.get());
    std::function<QCoro::Task<>()> save = [store, title, parts]() -> QCoro::Task<> {
        if (store)
            co_await store->addCustom(title, parts);
    };
    co_await guard(std::move(save));
}

QCoro::Task<> openChallenges(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Checked before the screen is created, so nothing is left without an owner when the widget
    // has no navigator.
    if (!navigator)
        co_return;
    ProfileManager& profiles = ProfileManager::instance();
    // The profile is looked up at each call rather than once here, so the answer follows a switch
    // of the active profile. Having no active profile counts as false.
    auto* screen = new ChallengesScreen(profiles, Clock::system(), [&profiles] {
        const std::optional<ProfileModel> profile = profiles.activeProfile();
        return profile && profile->gender == ProfileGender::Female;
    });
    co_await navigator->pushAndWait(screen, QStringLiteral("challenges"));
}

} // namespace zorva
