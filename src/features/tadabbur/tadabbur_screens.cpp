/*
 * Builds the pages for browsing the cards: a searchable surah list, one surah's cards in tabs by
 * kind, the favourites and an about page. The first three swap the body of a slot between a busy
 * view, a failure or sign-in view and the content as their loads progress. Cards come from the
 * repository, which is handed a service only when there is an account session. Loads run as
 * coroutines that can outlive their page, so they check a guarded pointer after a wait before
 * touching the page again.
 */
#include "features/tadabbur/tadabbur_screens.h"

#include "base/async.h"
#include "base/log.h"
#include "content/live/zorva_accounts.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/surah_name.h"
#include "features/quran_topics/quran_study_page.h"
#include "features/quran_topics/quran_verse_card.h"
#include "features/account/zorva_sign_in.h"
#include "features/tadabbur/tadabbur_card.h"
#include "features/tadabbur/tadabbur_favorites.h"
#include "features/tadabbur/tadabbur_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/quran_ctrl.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_text.h"
#include "widgets/zorva_tab_bar.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>
#include <QTabBar>

namespace zorva {

namespace {

// Must not exceed the repository's own limit of 114: a row beyond it would open a page whose
// request throws TadabburArgumentError.
constexpr int kTadabburSurahCount = 114;
constexpr int kTadabburRowHeight = 60;
constexpr double kTadabburRowRadius = 12;
constexpr int kTadabburAboutIcon = 64;

QColor tadabburBannerFill(const QPalette& context)
{
    return withOpacity(ZorvaScheme(context).primary, tadabbur_style::kPanelTint);
}

QCoro::Task<> tadabburCoreData()
{
    // Asks for the instance only when one exists already, so opening a page does not create the
    // controller; without one there is nothing to wait for.
    if (mushafcore::QuranCtrl::hasInstance())
        co_await mushafcore::QuranCtrl::instance().ensureCoreDataLoaded();
}

std::unique_ptr<TadabburService> tadabburServiceFor(ZorvaAccountSession* session)
{
    // A null session gives a null service, which the repository takes as a request to answer from
    // memory or the vault alone.
    return session ? std::make_unique<TadabburService>(*session) : nullptr;
}

std::optional<QString> tadabburAccountOf(const ZorvaAccountSession* session)
{
    if (!session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = session->account();
    return account ? std::optional<QString>(account->uid) : std::nullopt;
}

QWidget* tadabburCreditBanner()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* box = new ZorvaRoundedBox(12, tadabburBannerFill);
    box->setObjectName(QStringLiteral("tadabburCreditBanner"));
    const ZorvaScheme scheme(box->palette());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 22);
    book->setColor(scheme.primary);
    row->addWidget(book, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    ZorvaText* line = content_ui::text(tadabburSourceLine(), ZorvaTextRole::BodyMedium);
    ZorvaTextStyle bold = scheme.text(ZorvaTextRole::BodyMedium);
    bold.weight = QFont::Bold;
    line->setTextStyle(bold);
    line->setTextDirection(Qt::RightToLeft);
    texts->addWidget(line);
    if (t.isEnglish())
        texts->addWidget(content_ui::text(t.tadabburInArabic(), ZorvaTextRole::BodySmall, scheme.hint));
    row->addLayout(texts, 1);
    return box;
}

QWidget* tadabburLocked()
{
    auto* message = new ZorvaMessage(QStringLiteral("lock"), AppLocalizations::of().tadabburNotAvailable());
    message->setObjectName(QStringLiteral("tadabburWithdrawn"));
    return message;
}

// One tappable row of the surah list. A surah without a known count gets no count label at all,
// and the accessible name joins name and count with a comma so that the row is announced as one
// item.
class TadabburSurahRow : public ZorvaInkWell {
public:
    TadabburSurahRow(int surah, const QString& name, std::optional<QString> count, std::function<void()> onTap)
        : ZorvaInkWell(kTadabburRowRadius)
    {
        setObjectName(QStringLiteral("tadabburSurah_") + QString::number(surah));
        setMinimumHeight(kTadabburRowHeight);
        const ZorvaScheme scheme(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        row->addWidget(new ZorvaNumberBadge(content_ui::number(surah)));
        ZorvaText* title = content_ui::text(name, ZorvaTextRole::TitleMedium);
        title->setMaxLines(1);
        title->setOverflow(ZorvaTextOverflow::Ellipsis);
        // Mouse events pass through the label to the row, so a press on the text counts as a press
        // on the button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title, 1, Qt::AlignVCenter);
        if (count) {
            ZorvaText* shown = content_ui::text(*count, ZorvaTextRole::LabelMedium, scheme.hint);
            shown->setObjectName(QStringLiteral("tadabburCount"));
            shown->setMaxLines(1);
            shown->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(shown, 0, Qt::AlignVCenter);
        }
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
        chevron->setMirroredInRightToLeft(true);
        chevron->setColor(scheme.hint);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
        setAccessibleName(count ? name + QStringLiteral(", ") + *count : name);
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    }
};

// Expects a query already trimmed, stripped of diacritics and lowercased, as fillRows() prepares
// it; one with capitals would miss. Names are tried in the interface language, in Arabic and in
// English, so a reader can type the Arabic or the English name in either interface.
bool tadabburSurahMatches(int surah, const QString& query)
{
    if (query.isEmpty())
        return true;
    if (surahNameIn(content_ui::languageCode(), surah).toLower().contains(query))
        return true;
    if (ArabicText::stripDiacritics(surahNameIn(QStringLiteral("ar"), surah)).contains(query))
        return true;
    if (surahNameIn(QStringLiteral("en"), surah).toLower().contains(query))
        return true;
    // The number must match whole, so 2 finds surah 2 but not 12 or 20.
    return QString::number(surah) == query;
}

} // namespace

TadabburParts TadabburParts::app()
{
    return {&TadabburConfig::instance(), &TadabburRepository::instance(), &TadabburFavorites::instance()};
}

// Null has three causes: no accounts object handed down to this widget, profiles not loaded yet,
// or no active profile. The pages accept null and then work without a service.
ZorvaAccountSession* tadabburSession(const QWidget* context)
{
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(context).value_or(nullptr);
    ProfileManager& profiles = ProfileManager::instance();
    if (!accounts || !profiles.isLoaded())
        return nullptr;
    const std::optional<ProfileModel> active = profiles.activeProfile();
    return active ? &accounts->of(active->id) : nullptr;
}

QWidget* tadabburSignInCard(ZorvaAccountSession* session)
{
    return zorvaSignInPage(session, AppLocalizations::of().tadabburSignInReason(), QStringLiteral("tadabburSignIn"));
}

// --- failure view ---

TadabburFailureView::TadabburFailureView(std::exception_ptr error, ZorvaAccountSession* session,
                                         std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_shows(Shows::failed)
{
    std::optional<TadabburFailure> failure;
    // The exception is rethrown only to learn its type. A null pointer or an exception of another
    // type leaves the reason empty, which ends in the general failure message.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const TadabburException& known) {
        failure = known.failure();
    } catch (...) {
    }
    const AppLocalizations& t = AppLocalizations::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* shown = nullptr;
    // Being signed out leads to the sign-in card only when there is a session to sign in to;
    // without one it falls through to the general message with its retry button.
    if (failure == TadabburFailure::signedOut && session) {
        m_shows = Shows::signIn;
        shown = tadabburSignInCard(session);
    } else if (failure == TadabburFailure::withdrawn) {
        // Withdrawal offers no retry, since the repository refuses every request while the switch
        // is off.
        m_shows = Shows::withdrawn;
        shown = tadabburLocked();
    } else if (failure == TadabburFailure::offline) {
        m_shows = Shows::offline;
        shown = new ZorvaMessage(QStringLiteral("cloud_off"), t.tadabburOffline(), t.tadabburRetry(), retry);
        shown->setObjectName(QStringLiteral("tadabburOffline"));
    } else {
        shown = new ZorvaMessage(QStringLiteral("error_outline"), t.tadabburLoadFailed(), t.tadabburRetry(), retry);
        shown->setObjectName(QStringLiteral("tadabburFailed"));
    }
    layout->addWidget(shown);
}

// --- the surah list ---

TadabburScreen::TadabburScreen(TadabburParts parts, ZorvaAccountSession* session, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_session(session), m_service(tadabburServiceFor(session))
{
    setObjectName(QStringLiteral("tadabburScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    QAbstractButton* favorites =
        content_ui::barIconButton(QStringLiteral("favorite_border"), t.tadabburFavorites(), QStringLiteral("tadabburOpenFavorites"));
    QAbstractButton* about =
        content_ui::barIconButton(QStringLiteral("info"), t.tadabburAbout(), QStringLiteral("tadabburOpenAbout"));
    m_slot = content_ui::pageWithBar(this, t.featTadabburTitle(), {favorites, about});
    connect(favorites, &QAbstractButton::clicked, this, [this] {
        fireAndForget(pushQuranStudyPage(this, new TadabburFavoritesScreen(m_parts, m_session),
                                         QStringLiteral("tadabbur_favorites")),
                      QStringLiteral("[tadabbur] favourites screen"));
    });
    connect(about, &QAbstractButton::clicked, this, [this] {
        fireAndForget(pushQuranStudyPage(this, new TadabburAboutScreen, QStringLiteral("tadabbur_about")),
                      QStringLiteral("[tadabbur] about screen"));
    });
    // Whatever applies a configuration, this page's own refresh or a withdrawal met by the
    // repository, reaches rebuild() this way.
    connect(m_parts.config, &Observable::changed, this, &TadabburScreen::rebuild);
    // The busy body goes in before start(): a QCoro task runs at once, and if nothing makes it
    // wait it reaches rebuild() inside this constructor, whose body would then be overwritten.
    m_slot->setBody(quranStudyBusy());
    fireAndForget(start(), QStringLiteral("[tadabbur] list"));
}

TadabburScreen::~TadabburScreen() = default;

QCoro::Task<> TadabburScreen::start()
{
    QPointer<TadabburScreen> self(this);
    co_await tadabburCoreData();
    if (!self)
        co_return;
    m_coreLoaded = true;
    rebuild();
    if (!m_session)
        co_return;
    // Connected before the session loads, so a change announced during the load is not missed.
    connect(m_session, &Observable::changed, this, &TadabburScreen::onSession);
    QPointer<ZorvaAccountSession> session = m_session;
    co_await session->load();
    // Called even if the session has already signalled a change: m_lastAccount keeps the repeat
    // from fetching the configuration twice for one account.
    if (self)
        onSession();
}

void TadabburScreen::onSession()
{
    const std::optional<QString> account = tadabburAccountOf(m_session);
    // The configuration is fetched once for each change of account. Signing out stores the empty
    // account too, so signing in again with the same one counts as a change.
    if (account != m_lastAccount) {
        m_lastAccount = account;
        if (account)
            fireAndForget(refresh(), QStringLiteral("[tadabbur] config"));
    }
    rebuild();
}

QCoro::Task<> TadabburScreen::refresh()
{
    if (!m_service)
        co_return;
    QPointer<TadabburScreen> self(this);
    TadabburConfig* config = m_parts.config;
    std::optional<TadabburConfigValue> value;
    try {
        value = co_await m_service->config();
    } catch (const TadabburException& error) {
        logLine(QStringLiteral("[tadabbur] config not read: ") + tadabburFailureName(error.failure()));
    }
    // If the page closed during the request, the answer is dropped. Applying it notifies this
    // page's rebuild() through the connection made in the constructor.
    if (value && self)
        co_await config->apply(std::move(*value));
}

void TadabburScreen::rebuild()
{
    // The order of the tests matters: the sign-in state is looked at only once the session is
    // loaded, and the switch only for a signed-in reader.
    Body body = Body::list;
    if (!m_coreLoaded || !m_session || !m_session->loaded())
        body = Body::loading;
    else if (!m_session->signedIn())
        body = Body::signIn;
    else if (!m_parts.config->enabled())
        body = Body::withdrawn;
    // With an unchanged body only the rows are refilled, so a configuration change keeps the
    // search field and what was typed in it. m_shown lets the very first call through, when m_body
    // does not yet stand for a body that rebuild() made.
    if (body == m_body && m_shown) {
        if (body == Body::list)
            fillRows();
        return;
    }
    m_shown = true;
    m_body = body;
    // These point into the body about to be replaced; cleared now, they make fillRows() return
    // early while no list is shown.
    m_search = nullptr;
    m_rows = nullptr;
    m_rowWidgets.clear();
    m_listed.clear();
    switch (body) {
    case Body::loading: m_slot->setBody(quranStudyBusy()); break;
    case Body::signIn: m_slot->setBody(tadabburSignInCard(m_session)); break;
    case Body::withdrawn: m_slot->setBody(tadabburLocked()); break;
    case Body::list: {
        QVBoxLayout* column = nullptr;
        QWidget* list = quranStudyColumn(column, 6);
        column->addWidget(tadabburCreditBanner());
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("tadabburSearch"));
        m_search->setPlaceholderText(AppLocalizations::of().tadabburFindSurah());
        m_search->setClearButtonEnabled(true);
        m_search->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme(palette()).hint, 22),
                            QLineEdit::LeadingPosition);
        connect(m_search, &QLineEdit::textChanged, this, &TadabburScreen::fillRows);
        column->addWidget(m_search);
        m_rows = new QVBoxLayout;
        m_rows->setSpacing(6);
        column->addLayout(m_rows);
        column->addStretch();
        m_slot->setBody(list);
        fillRows();
        break;
    }
    }
    emit bodyChanged();
}

void TadabburScreen::fillRows()
{
    if (!m_rows)
        return;
    // deleteLater keeps the old rows until control returns to the event loop, so a row still
    // handling an event is not destroyed under it.
    for (QWidget* row : std::as_const(m_rowWidgets))
        row->deleteLater();
    m_rowWidgets.clear();
    m_listed.clear();
    const QString query = ArabicText::stripDiacritics(m_search->text().trimmed()).toLower();
    const AppLocalizations& t = AppLocalizations::of();
    for (int surah = 1; surah <= kTadabburSurahCount; ++surah) {
        if (!tadabburSurahMatches(surah, query))
            continue;
        std::optional<QString> count;
        // A surah's counts are added up for its label: 1 and 2 show as 3. A surah missing from the
        // configuration has no label, which differs from a sum of 0.
        if (const std::optional<QList<int>> numbers = m_parts.config->countsFor(surah)) {
            int sum = 0;
            for (int number : *numbers)
                sum += number;
            count = fillIn(t.tadabburCardCount(), {{u"count", content_ui::number(sum)}});
        }
        auto* row = new TadabburSurahRow(surah, surahNameIn(content_ui::languageCode(), surah), count, [this, surah] {
            fireAndForget(pushQuranStudyPage(this, new TadabburSurahScreen(m_parts, surah, std::nullopt, m_session),
                                             QStringLiteral("tadabbur_surah")),
                          QStringLiteral("[tadabbur] surah screen"));
        });
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
        m_listed.append(surah);
    }
}

// --- a surah ---

TadabburSurahScreen::TadabburSurahScreen(TadabburParts parts, int surah, std::optional<int> ayah,
                                         ZorvaAccountSession* session, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_surah(surah), m_ayah(ayah), m_session(session),
      m_service(tadabburServiceFor(session))
{
    setObjectName(QStringLiteral("tadabburSurahScreen"));
    const QString name = surahNameIn(content_ui::languageCode(), surah);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, name.isEmpty() ? AppLocalizations::of().featTadabburTitle() : name));
    m_slot = new ZorvaBodySlot;
    column->addWidget(m_slot, 1);
    // Remembered before the connection is made, so a signal that leaves the account unchanged does
    // not load the surah a second time.
    m_lastAccount = tadabburAccountOf(session);
    if (m_session)
        connect(m_session, &Observable::changed, this, &TadabburSurahScreen::onSession);
    retry();
}

TadabburSurahScreen::~TadabburSurahScreen() = default;

TadabburCardList* TadabburSurahScreen::currentList() const
{
    // Null while loading or after a failure, since load() clears m_pages and only showCards() sets
    // it again.
    return m_pages ? qobject_cast<TadabburCardList*>(m_pages->currentWidget()) : nullptr;
}

void TadabburSurahScreen::onSession()
{
    const std::optional<QString> account = tadabburAccountOf(m_session);
    if (account == m_lastAccount)
        return;
    m_lastAccount = account;
    // Signing out leaves the present body alone; only a newly signed-in account starts another
    // load.
    if (account)
        retry();
}

void TadabburSurahScreen::retry()
{
    // Each load gets the next number, and a load whose number is no longer m_attempt gives up
    // after its wait. If load 1 is still waiting when a retry starts load 2, load 1 resumes, finds
    // 1 against 2 and leaves the page alone.
    fireAndForget(load(++m_attempt), QStringLiteral("[tadabbur] surah"));
}

QCoro::Task<> TadabburSurahScreen::load(int attempt)
{
    QPointer<TadabburSurahScreen> self(this);
    m_body = Body::loading;
    // Cleared before the slot replaces the body they belong to; a null m_tabs also makes
    // showCards() begin at the first tab after a reload.
    m_tabs = nullptr;
    m_pages = nullptr;
    m_slot->setBody(quranStudyBusy());
    emit bodyChanged();
    co_await tadabburCoreData();
    if (!self || attempt != m_attempt)
        co_return;
    TadabburSurahPtr cards;
    std::exception_ptr failure;
    try {
        cards = co_await m_parts.repository->surah(m_surah, m_service.get());
    } catch (...) {
        // Only stored here: the page may have gone or moved on to a newer load, so the error is
        // shown after the check that follows.
        failure = std::current_exception();
    }
    if (!self || attempt != m_attempt)
        co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    m_cards = cards;
    showCards();
}

void TadabburSurahScreen::showFailure(const std::exception_ptr& failure)
{
    m_body = Body::failed;
    m_slot->setBody(new TadabburFailureView(failure, m_session, [this] { retry(); }));
    emit bodyChanged();
}

void TadabburSurahScreen::clearAyah()
{
    // m_cards still covers the whole surah, so dropping the filter needs no new load.
    m_ayah.reset();
    showCards();
}

void TadabburSurahScreen::showCards()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Read from the old bar before it is replaced, so the tab stays put when the ayah filter is
    // lifted: on the third tab shownTab is 2, and 2 is set on the new bar and pages.
    const int shownTab = m_tabs ? m_tabs->currentIndex() : 0;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new ZorvaTabBar;
    m_tabs->setObjectName(QStringLiteral("tadabburTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_pages = new QStackedWidget;
    // Indexed by the kind's integer value, so the order here has to follow the values of
    // TadabburKind, and a new kind needs a name here too.
    const QString names[] = {t.tadabburKindWaqfa(), t.tadabburKindAmal(), t.tadabburKindTawjih(),
                             t.tadabburKindMaani()};
    for (TadabburKind kind : kTadabburKinds) {
        // With an ayah set, both the list and the count in the tab label are limited to it; a kind
        // without cards still gets its tab, with a count of 0.
        const QList<TadabburEntry> entries = m_cards->ofKind(kind, m_ayah);
        m_tabs->addTab(fillIn(t.tadabburTabLabel(),
                              {{u"kind", names[int(kind)]}, {u"count", content_ui::number(int(entries.size()))}}));
        m_pages->addWidget(new TadabburCardList(entries, false, *m_parts.favorites));
    }
    // Tabs and pages are added in the same loop, so one index names the same kind in both.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabs);
    if (m_ayah) {
        auto* filter = new QWidget;
        filter->setObjectName(QStringLiteral("tadabburAyahFilter"));
        auto* row = new QHBoxLayout(filter);
        row->setContentsMargins(16, 8, 16, 0);
        auto* chip = new ZorvaRoundedBox(10, tadabburBannerFill);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 3, 10, 3);
        chipRow->addWidget(content_ui::text(fillIn(t.tadabburAyahChip(), {{u"ayah", content_ui::number(*m_ayah)}}),
                                            ZorvaTextRole::LabelMedium, ZorvaScheme(palette()).primary));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        row->addStretch();
        auto* whole = new ZorvaButton(ZorvaButton::Kind::Text, t.tadabburWholeSurah(), QStringLiteral("unfold_more"));
        whole->setObjectName(QStringLiteral("tadabburWholeSurah"));
        connect(whole, &QAbstractButton::clicked, this, &TadabburSurahScreen::clearAyah);
        row->addWidget(whole);
        column->addWidget(filter);
    }
    column->addWidget(m_pages, 1);
    m_tabs->setCurrentIndex(shownTab);
    m_pages->setCurrentIndex(shownTab);
    m_body = Body::cards;
    m_slot->setBody(body);
    emit bodyChanged();
}

// --- favourites ---

TadabburFavoritesScreen::TadabburFavoritesScreen(TadabburParts parts, ZorvaAccountSession* session, QWidget* parent)
    : QWidget(parent), m_parts(parts), m_session(session), m_service(tadabburServiceFor(session))
{
    setObjectName(QStringLiteral("tadabburFavoritesScreen"));
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().tadabburFavorites());
    // During a load or after a failure there is no list to update; a load that succeeds ends in
    // showList(), which asks the favourites afresh.
    connect(m_parts.favorites, &Observable::changed, this, [this] {
        if (m_body == Body::cards)
            showList();
    });
    retry();
}

TadabburFavoritesScreen::~TadabburFavoritesScreen() = default;

void TadabburFavoritesScreen::retry()
{
    fireAndForget(load(++m_attempt), QStringLiteral("[tadabbur] favourites"));
}

QCoro::Task<> TadabburFavoritesScreen::load(int attempt)
{
    QPointer<TadabburFavoritesScreen> self(this);
    m_body = Body::loading;
    m_list = nullptr;
    m_slot->setBody(quranStudyBusy());
    emit bodyChanged();
    co_await tadabburCoreData();
    if (!self || attempt != m_attempt)
        co_return;
    // Grouping by surah means one request per surah however many favourites it holds: two cards of
    // surah 2 and one of surah 5 make two requests. Keys that do not parse are left out, and the
    // map's order puts the result in surah order.
    QMap<int, QSet<int>> bySurah;
    for (const QString& key : m_parts.favorites->keys())
        if (const std::optional<TadabburFavorites::Key> parsed = TadabburFavorites::parse(key))
            bySurah[parsed->surah].insert(parsed->id);
    QList<TadabburEntry> loaded;
    std::exception_ptr failure;
    try {
        for (auto it = bySurah.cbegin(); it != bySurah.cend(); ++it) {
            // Requests run one after another, and the first failure ends the loop: the cards
            // collected so far are dropped and the failure view takes the place of the list.
            const TadabburSurahPtr cards = co_await m_parts.repository->surah(it.key(), m_service.get());
            if (!self)
                co_return;
            for (const TadabburEntry& entry : cards->entries)
                if (it.value().contains(entry.id))
                    loaded.append(entry);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || attempt != m_attempt)
        co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    m_loaded = std::move(loaded);
    m_body = Body::cards;
    showList();
}

void TadabburFavoritesScreen::showFailure(const std::exception_ptr& failure)
{
    m_body = Body::failed;
    m_slot->setBody(new TadabburFailureView(failure, m_session, [this] { retry(); }));
    emit bodyChanged();
}

void TadabburFavoritesScreen::showList()
{
    // m_loaded keeps cards whose favourite mark was removed, and this filter hides them; marking
    // one again brings it back without a load.
    QList<TadabburEntry> shown;
    for (const TadabburEntry& entry : std::as_const(m_loaded))
        if (m_parts.favorites->contains(entry))
            shown.append(entry);
    m_list = new TadabburCardList(shown, true, *m_parts.favorites, AppLocalizations::of().tadabburNoFavorites());
    m_slot->setBody(m_list);
    emit bodyChanged();
}

// --- about ---

TadabburAboutScreen::TadabburAboutScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tadabburAboutScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    // The paragraphs are taken from the Arabic texts whatever the interface language; an English
    // interface gets one extra line below them.
    const AppLocalizations& arabic = AppLocalizations::forLanguage(false);
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, t.tadabburAbout());
    QVBoxLayout* column = nullptr;
    QWidget* content = quranStudyColumn(column, 14);
    const ZorvaScheme scheme(palette());
    auto* book = new ZorvaIconView(QStringLiteral("menu_book"), kTadabburAboutIcon);
    book->setColor(ZorvaEduTheme::goldOn(palette()));
    column->addWidget(book, 0, Qt::AlignHCenter);
    const auto paragraph = [&](const QString& text, bool bold) {
        ZorvaText* view = content_ui::text(text, ZorvaTextRole::BodyLarge);
        if (bold) {
            ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
            style.weight = QFont::Bold;
            view->setTextStyle(style);
        }
        view->setTextDirection(Qt::RightToLeft);
        column->addWidget(view);
    };
    paragraph(arabic.tadabburAboutBook(), true);
    paragraph(arabic.tadabburAboutCentre(), true);
    paragraph(arabic.tadabburAboutPermission(), false);
    paragraph(arabic.tadabburAboutPermit(), false);
    paragraph(arabic.tadabburAboutRights(), false);
    if (t.isEnglish())
        column->addWidget(content_ui::text(t.tadabburInArabic(), ZorvaTextRole::BodyMedium, scheme.hint));
    column->addStretch();
    slot->setBody(content);
}

QCoro::Task<> openTadabbur(QWidget* context)
{
    co_await pushQuranStudyPage(context, new TadabburScreen(TadabburParts::app(), tadabburSession(context)),
                                QStringLiteral("tadabbur"));
}

QCoro::Task<> openTadabburSurah(QWidget* context, int surah, std::optional<int> ayah)
{
    // With an ayah the page opens filtered to it and can widen to the whole surah; without one it
    // starts with the whole surah.
    co_await pushQuranStudyPage(
        context, new TadabburSurahScreen(TadabburParts::app(), surah, ayah, tadabburSession(context)),
        QStringLiteral("tadabbur_surah"));
}

} // namespace zorva
