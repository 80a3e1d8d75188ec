/*
 * Shows recent sessions from the store as clickable cards and builds the whole body anew whenever
 * the store reports a change. Each card carries its own copy of a session record, which a click
 * hands to resume(). That method checks that the dhikr still exists, lets the store take up the
 * session and then removes the page. The two free functions format a session's length and start
 * for the cards.
 */
#include "features/tasbih/pages/tasbih_sessions_page.h"

#include "base_ui/zorva_card.h"
#include "features/content_status/content_ui.h"
#include "features/tasbih/services/tasbih_store.h"
#include "features/tasbih/widgets/tasbih_inks.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLocale>

namespace zorva {

namespace {

const AppLocalizations& sessionsTexts() { return AppLocalizations::of(); }

QString sessionsSeparator(bool arabic) { return arabic ? QStringLiteral("، ") : QStringLiteral(", "); }

} // namespace

QString tasbihDuration(qint64 seconds)
{
    const qint64 s = std::max<qint64>(0, seconds);
    // Seconds are padded to two digits and minutes are not: 125 gives "2:05" and 3725 gives
    // "62:05". Negative input has become "0:00" by the clamp above.
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString tasbihSessionStart(const QDateTime& start, bool arabic)
{
    // An explicit locale makes month names and the AM/PM mark follow the language asked for, not
    // the system's. In English the result looks like "Mar 5 2:07 PM"; in Arabic the day comes
    // before the month.
    const QLocale locale(arabic ? QStringLiteral("ar") : QStringLiteral("en"));
    const QString day = locale.toString(start.date(), arabic ? QStringLiteral("d MMM") : QStringLiteral("MMM d"));
    const QString time = locale.toString(start.time(), arabic ? QStringLiteral("h:mm AP") : QStringLiteral("h:mm AP"));
    return arabicDigits(day + u' ' + time, arabic);
}

TasbihSessionsPage::TasbihSessionsPage(TasbihStore& store, QWidget* parent)
    : TasbihSubpage(AppLocalizations::of().tasbihSessions(), parent), m_store(store)
{
    setObjectName(QStringLiteral("tasbihSessionsPage"));
    // With this as the context object, Qt drops the connection when the page is destroyed. The
    // direct call below fills the page before any change is reported.
    connect(&m_store, &Observable::changed, this, &TasbihSessionsPage::rebuild);
    rebuild();
}

void TasbihSessionsPage::rebuild()
{
    const AppLocalizations& t = sessionsTexts();
    const bool arabic = tasbih_ui::arabic();
    const std::vector<TasbihSessionRecord>& sessions = m_store.history().sessions;
    if (sessions.empty()) {
        auto* empty = new ZorvaMessage(QStringLiteral("history"), t.tasbihNoSessions());
        empty->setObjectName(QStringLiteral("tasbihNoSessions"));
        setBody(empty);
        return;
    }
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    const TasbihInks inks = TasbihInks::of(*this);
    ZorvaText* heading = tasbih_ui::text(t.tasbihLatestSessions(), ZorvaTextRole::LabelLarge, inks.hint, list);
    heading->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(heading);
    // With 3 sessions all 3 are shown, with 25 only the first 10. The explicit template type is
    // needed because size() and kShown have different types.
    const std::size_t shown = std::min<std::size_t>(sessions.size(), kShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // A copy, not a reference: the click handler below captures it by value, so it stays valid
        // when the store's session list changes later.
        const TasbihSessionRecord record = sessions[i];
        const std::optional<TasbihEntry> entry = m_store.entryFor(record.key);
        // A session whose dhikr has been deleted is still listed, under the text saved in its
        // record; clicking it leads to the notice in resume().
        const QString phrase = entry ? entry->shown(t) : record.text;
        const QString start = tasbihSessionStart(QDateTime::fromMSecsSinceEpoch(record.start), arabic);
        const QString duration = arabicDigits(tasbihDuration(record.seconds), arabic);
        auto* card = new ZorvaCard(ZorvaCard::Look{
            .radius = 14,
            .fill = [](const QPalette& p) { return p.color(QPalette::Base); },
            .border = [](const QPalette& p) { return p.color(QPalette::Mid); },
        });
        card->setObjectName(QStringLiteral("tasbihSession"));
        card->setCursor(Qt::PointingHandCursor);
        // Phrase, taps, start and duration are joined into one name, so a screen reader can
        // announce the card as a single item.
        card->setAccessibleName(QStringList{phrase,
                                            arabicDigits(t.tasbihTapsCount(int(record.taps)), arabic), start,
                                            duration}
                                    .join(sessionsSeparator(arabic)));
        card->setAccessibleDescription(t.tasbihResumeHint());
        card->setAction([this, record] { resume(record); });
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        ZorvaText* title = tasbih_ui::text(phrase, ZorvaTextRole::TitleMedium, std::nullopt, card);
        title->setObjectName(QStringLiteral("tasbihSessionPhrase"));
        title->setMaxLines(2);
        title->setOverflow(ZorvaTextOverflow::Ellipsis);
        ZorvaText* subtitle =
            tasbih_ui::text(start + sessionsSeparator(arabic) + duration, ZorvaTextRole::BodySmall, inks.hint, card);
        subtitle->setObjectName(QStringLiteral("tasbihSessionWhen"));
        subtitle->setMaxLines(1);
        subtitle->setOverflow(ZorvaTextOverflow::Ellipsis);
        words->addWidget(title);
        words->addWidget(subtitle);
        // The stretch of 1 gives the spare width to the words, leaving the tap count at its own
        // size at the end of the row.
        row->addLayout(words, 1);
        ZorvaTextStyle tapsStyle = ZorvaScheme::of(*card).text(ZorvaTextRole::HeadlineSmall);
        tapsStyle.weight = 600;
        tapsStyle.color = inks.gold;
        auto* taps = new ZorvaText(arabicDigits(record.taps, arabic), tapsStyle, card);
        taps->setObjectName(QStringLiteral("tasbihSessionTaps"));
        row->addWidget(taps, 0, Qt::AlignVCenter);
        // The texts lie on top of the card and would receive the mouse themselves; made
        // transparent to it, they let clicks anywhere reach the card's action. The casts give the
        // braced list a single element type.
        for (QWidget* child : {static_cast<QWidget*>(title), static_cast<QWidget*>(subtitle),
                               static_cast<QWidget*>(taps)})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(card);
    }
    // Takes up the leftover height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list));
    setBody(scroll);
}

void TasbihSessionsPage::resume(const TasbihSessionRecord& record)
{
    // The dhikr may have been deleted after the session was recorded. The page then stays open, so
    // another session can be chosen.
    if (!m_store.entryFor(record.key)) {
        if (NoticeHost* host = NoticeHost::of(this))
            host->hideCurrentNotice();
        content_ui::notice(this, sessionsTexts().tasbihDhikrDeleted());
        return;
    }
    // The page is left only when the store accepts the session; on false nothing changes here.
    if (!m_store.resume(record))
        return;
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// The page keeps a reference to the store, so the store must outlive the page.
QCoro::Task<> TasbihSessionsPage::open(QWidget* context, TasbihStore& store)
{
    co_await TasbihSubpage::open(context, QStringLiteral("rosary/sessions"), new TasbihSessionsPage(store));
}

} // namespace zorva
