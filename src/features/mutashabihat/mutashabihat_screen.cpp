/*
 * Builds the two similar-verse screens on one shared loading page and opens them through the
 * navigator. A screen's constructor starts a load of the links from the catalog; the page shows a
 * ring meanwhile, then either a message with Retry or the widget that the screen's buildReady
 * makes from the links. The browse screen turns the links into rows by surah or juz, and a clicked
 * row passes its ayat on through the openers. The list screen looks its ayat up in the reader's
 * model and draws a card for each one that still has a similar verse there. Each rebuild makes the
 * whole body anew, so what must survive one is kept in the page's fields.
 */
#include "features/mutashabihat/mutashabihat_screen.h"

#include "base/async.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/surah_name.h"
#include "features/mutashabihat/mutashabihat_widgets.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>

namespace zorva {

namespace {

constexpr int kMutashabihatPadding = 16;
constexpr int kMutashabihatRowGap = 8;
constexpr int kIndexRowHeight = 64;
// Shared by the browse rows and the boxes of similar verses inside a card, so a change here shows
// on both screens.
constexpr double kRowRadius = 12;
constexpr double kCardRadius = 16;
// Opacity of the primary colour behind a similar verse, which sets its box apart from the card's
// plain surface.
constexpr double kSimilarBoxTint = 0.06;
constexpr int kCardPadding = 16;

// One surah or juz of the browse screen.
class MutashabihatIndexRow : public ZorvaInkWell {
public:
    // A count of zero settles the whole look here: the "none" text, no chevron, and a row that is
    // disabled and dimmed. The row doesn't follow later changes; a rebuild of the screen makes new
    // rows.
    MutashabihatIndexRow(int number, const QString& name, int count, QWidget* parent = nullptr)
        : ZorvaInkWell(kRowRadius, parent)
    {
        // The name carries the bare number, so surah 2 and juz 2 are both "mutashabihatRow_2"; the
        // browse mode tells them apart.
        setObjectName(QStringLiteral("mutashabihatRow_") + QString::number(number));
        setMinimumHeight(kIndexRowHeight);
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        row->addWidget(new ZorvaNumberBadge(content_ui::number(number)));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        ZorvaText* title = content_ui::text(name, ZorvaTextRole::TitleMedium);
        title->setMaxLines(1);
        title->setOverflow(ZorvaTextOverflow::Ellipsis);
        texts->addWidget(title);
        m_countText = count > 0 ? fillIn(l10n.mutashabihatRowCount(), {{u"count", content_ui::number(count)}})
                                : l10n.mutashabihatRowNone();
        ZorvaText* countLine = content_ui::text(m_countText, ZorvaTextRole::BodySmall, ZorvaScheme(palette()).hint);
        countLine->setObjectName(QStringLiteral("mutashabihatRowCount"));
        texts->addWidget(countLine);
        row->addLayout(texts, 1);
        if (count > 0) {
            // The chevron points to the reading direction's end.
            auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 24);
            chevron->setMirroredInRightToLeft(true);
            chevron->setColor(ZorvaScheme(palette()).hint);
            // A click on the icon has to reach the row beneath it, which is the actual button.
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(chevron);
        } else {
            // Disabling stops clicks and keyboard focus; the effect below makes that visible by
            // drawing the row and its children at 0.55 opacity.
            setEnabled(false);
            auto* dim = new QGraphicsOpacityEffect(this);
            dim->setOpacity(MutashabihatScreen::kDimmed);
            setGraphicsEffect(dim);
        }
        // Joins name and count into one phrase for a screen reader, such as "Juz' 1, None". It
        // needs m_countText, so it comes after the count has been worded.
        setAccessibleName(name + QStringLiteral(", ") + m_countText);
    }
    QString countText() const { return m_countText; }

private:
    QString m_countText;
};

// The screens' scrolling column inside the reading width.
QWidget* mutashabihatColumn(QVBoxLayout*& column, const MutashabihatLinks& links)
{
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(kMutashabihatPadding, kMutashabihatPadding, kMutashabihatPadding,
                               kMutashabihatPadding);
    // Without automatic spacing the callers add each gap themselves, which lets the gap after the
    // note differ from the one between rows or cards.
    column->setSpacing(0);
    column->addWidget(new MutashabihatSourceNote(links.usesCuratedList()));
    return new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
}

} // namespace

// --- shared ------------------------------------------------------------------

MutashabihatOpeners MutashabihatOpeners::app()
{
    MutashabihatOpeners openers;
    // Hands the inner task straight back, so whoever runs this opener waits for the list route
    // itself.
    openers.list = [](QWidget* context, std::vector<AyahRef> ayahs, QString title, bool fromMushaf) {
        return openMutashabihatList(context, std::move(ayahs), std::move(title), fromMushaf);
    };
    openers.mushaf = [](QWidget* context, mushafcore::AyahModel verse, bool fromMushaf) -> QCoro::Task<> {
        // Two ways to the ayah: from elsewhere a mushaf screen is opened on it and awaited; from
        // the reader, one is already there, so the list only has to jump it and step aside.
        if (!fromMushaf) {
            QCoro::Task<> opening = openMushaf(context, std::nullopt, verse.number);
            co_await std::move(opening);
            co_return;
        }
        // Back in the reader at the ayah; its selection flashes on while the list goes.
        fireAndForget(mushafcore::QuranLibrary::jumpToAyah(verse.page(), verse.number),
                      QStringLiteral("mutashabihat: jump to ayah"));
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(context))
            navigator->removeRoute(context);
        co_return;
    };
    return openers;
}

// Checks the surah against the loaded model, then searches its ayat by their number in the surah.
// With 114 surahs loaded, 200:1 stops at the range check, while 2:999 passes it and runs through
// the loop without a match. Both give nullopt, as does a reader model that doesn't exist yet, so
// callers must be ready to skip an ayah.
std::optional<mushafcore::AyahModel> mutashabihatVerse(AyahRef ref)
{
    if (!mushafcore::QuranCtrl::hasInstance())
        return std::nullopt;
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranCtrl::instance().surahs();
    // Keeps the index below valid: surah numbers start at 1 and the vector at 0, so a surah of 0
    // would otherwise wrap to a huge index.
    if (ref.surah < 1 || ref.surah > int(surahs.size()))
        return std::nullopt;
    for (const mushafcore::AyahModel& ayah : surahs[size_t(ref.surah - 1)].ayahs) {
        if (ayah.numberInSurah == ref.ayah)
            return ayah;
    }
    return std::nullopt;
}

// The language comes from the current localizations and not from the widget, so a label keeps its
// wording until the body is rebuilt.
QString mutashabihatRefLabel(const QWidget* /*context*/, AyahRef ref)
{
    return fillIn(AppLocalizations::of().mutashabihatRef(),
                  {{u"surah", surahNameIn(AppLocalizations::of().localeName(), ref.surah)}, {u"ayah", content_ui::number(ref.ayah)}});
}

// Sets up the page bar and an empty holder, and leaves the load to the derived constructor. A load
// started here could reach the pure virtual buildReady before the derived part exists. The catalog
// is held by reference and must outlive the page.
MutashabihatLoadingPage::MutashabihatLoadingPage(MutashabihatCatalog& catalog, const QString& title,
                                                 MutashabihatOpeners openers, QWidget* parent)
    : QWidget(parent), m_catalog(catalog), m_openers(std::move(openers))
{
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, title));
    // The holder takes the changing body, so a rebuild replaces its content and leaves the page
    // bar alone.
    auto* holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
}

// The new token makes any load still under way stale. The ring is put up before the load starts,
// because a load that finishes at once would otherwise have its result covered by it.
void MutashabihatLoadingPage::startLoad()
{
    const int token = ++m_token;
    m_body = Body::loading;
    m_links.reset();
    rebuild();
    fireAndForget(awaitLoad(token), QStringLiteral("mutashabihat: screen load"));
}

void MutashabihatLoadingPage::retry() { startLoad(); }

// Waits for the links and turns the outcome into a body. A thrown std::exception leaves links
// empty, so it ends in the same failed state as a load that returns nothing.
QCoro::Task<> MutashabihatLoadingPage::awaitLoad(int token)
{
    // The page can be deleted while the load is awaited; this pointer then turns null, and the
    // coroutine leaves without touching a member.
    QPointer<MutashabihatLoadingPage> self(this);
    MutashabihatCatalog::Links links;
    try {
        QCoro::Task<MutashabihatCatalog::Links> loading = m_catalog.load();
        links = co_await std::move(loading);
    } catch (const std::exception&) {
        // The screen says it could not prepare them and offers Retry.
    }
    // The pointer is tested first because m_token lives in the page. If retry() starts load 2
    // while load 1 is running, load 1 comes back with token 1 against m_token 2 and is dropped,
    // leaving the screen to load 2.
    if (!self || token != m_token)
        co_return;
    m_links = links;
    m_body = m_links ? Body::ready : Body::failed;
    rebuild();
}

// Replaces the body with one for the current state. buildReady gets *m_links, so Body::ready may
// be set only when the links are there, as awaitLoad does.
void MutashabihatLoadingPage::rebuild()
{
    if (m_content) {
        m_holder->removeWidget(m_content);
        // Deleted later, as the call may stem from a widget inside the old body. Until the event
        // loop runs, the old widgets are still children of the holder and can be found by name.
        m_content->deleteLater();
        m_content = nullptr;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (m_body) {
    case Body::loading: {
        m_content = new QWidget;
        auto* centre = new QVBoxLayout(m_content);
        auto* ring = new ZorvaProgressRing(36);
        ring->setObjectName(QStringLiteral("mutashabihatLoading"));
        centre->addWidget(ring, 0, Qt::AlignCenter);
        break;
    }
    case Body::failed: {
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.mutashabihatLoadFailed(),
                                         l10n.mutashabihatRetry(), [this] {
                                             // Queued so that the button's click is over before
                                             // retry() takes the message away. With the page as
                                             // the receiver, the call is dropped if the page is
                                             // gone by then.
                                             QMetaObject::invokeMethod(this, [this] { retry(); }, Qt::QueuedConnection);
                                         });
        message->setObjectName(QStringLiteral("mutashabihatFailed"));
        m_content = message;
        break;
    }
    case Body::ready:
        m_content = buildReady(*m_links);
        break;
    }
    m_holder->addWidget(m_content, 1);
    // Sent once the new body is in place, so a listener can look up its widgets. The first one is
    // sent from within the constructor, before anyone can connect.
    emit bodyChanged();
}

// --- browse screen -------------------------------------------------------------

MutashabihatScreen::MutashabihatScreen(MutashabihatCatalog& catalog, MutashabihatOpeners openers, QWidget* parent)
    : MutashabihatLoadingPage(catalog, AppLocalizations::of().mutashabihatScreenTitle(), std::move(openers), parent)
{
    setObjectName(QStringLiteral("mutashabihatScreen"));
    // Called from this constructor, where buildReady already resolves to this class even if the
    // load finishes at once.
    startLoad();
}

// A choice made while loading or after a failure is only remembered; buildReady reads m_browse
// when the links arrive.
void MutashabihatScreen::setBrowse(Browse browse)
{
    if (m_browse == browse)
        return;
    m_browse = browse;
    if (body() == Body::ready)
        rebuild();
}

QWidget* MutashabihatScreen::buildReady(const MutashabihatLinks& links)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* scroll = mutashabihatColumn(column, links);
    scroll->setObjectName(QStringLiteral("mutashabihatBrowse"));
    column->addSpacing(kMutashabihatPadding);
    // Segment 0 is surahs and 1 is juzs; the handler below maps the index back the same way, so
    // the two must change together.
    auto* selector = new ZorvaSegmented({l10n.mutashabihatSurahs(), l10n.mutashabihatJuzs()},
                                        m_browse == Browse::surah ? 0 : 1);
    selector->setObjectName(QStringLiteral("mutashabihatBrowseMode"));
    connect(selector, &ZorvaSegmented::chosen, this, [this](int index) {
        // Rebuilt after the click has finished with the segment it came from.
        QMetaObject::invokeMethod(
            this, [this, index] { setBrowse(index == 0 ? Browse::surah : Browse::juz); }, Qt::QueuedConnection);
    });
    column->addWidget(selector, 0, Qt::AlignHCenter);
    column->addSpacing(kMutashabihatPadding);

    // The count is taken before the ayat are moved into the click handler. The handler keeps its
    // own copy of the ayat and the name, as the links' result and the loop's strings are gone by
    // the time of a click. An empty row gets no handler at all.
    auto addRow = [&](int number, const QString& name, std::vector<AyahRef> ayahs) {
        auto* row = new MutashabihatIndexRow(number, name, int(ayahs.size()));
        if (!ayahs.empty()) {
            connect(row, &QAbstractButton::clicked, this, [this, ayahs = std::move(ayahs), name] {
                // An opener may be left unset; calling an empty std::function would throw.
                if (openers().list)
                    fireAndForget(openers().list(this, ayahs, name, false), QStringLiteral("mutashabihat: open list"));
            });
        }
        column->addWidget(row);
        column->addSpacing(kMutashabihatRowGap);
    };
    if (m_browse == Browse::surah) {
        // Without a reader model the surah view has no rows, while the juz view below still lists
        // its fixed 30.
        const int surahs =
            mushafcore::QuranCtrl::hasInstance() ? int(mushafcore::QuranCtrl::instance().surahs().size()) : 0;
        for (int number = 1; number <= surahs; ++number)
            addRow(number, surahNameIn(AppLocalizations::of().localeName(), number), links.ayahsOfSurah(number));
    } else {
        for (int juz = 1; juz <= 30; ++juz) {
            const QString name = fillIn(l10n.mutashabihatJuzName(), {{u"number", content_ui::number(juz)}});
            addRow(juz, name, links.ayahsOfJuz(juz));
        }
    }
    column->addStretch();
    return scroll;
}

// --- list screen ---------------------------------------------------------------

MutashabihatListScreen::MutashabihatListScreen(MutashabihatCatalog& catalog, QString title, std::vector<AyahRef> ayahs,
                                               bool fromMushaf, MutashabihatOpeners openers, QWidget* parent)
    : MutashabihatLoadingPage(catalog, title, std::move(openers), parent)
    , m_ayahs(std::move(ayahs))
    , m_fromMushaf(fromMushaf)
{
    setObjectName(QStringLiteral("mutashabihatListScreen"));
    startLoad();
}

QWidget* MutashabihatListScreen::buildReady(const MutashabihatLinks& links)
{
    // The cards' content is gathered before any widget is made, since only then is it known
    // whether to show a list or the message. An ayah missing from the model is skipped, as is a
    // missing similar verse, and an ayah left with no similar verse gets no card. The order of
    // m_ayahs is kept, and an ayah given twice gets two cards.
    std::vector<std::pair<mushafcore::AyahModel, std::vector<mushafcore::AyahModel>>> entries;
    for (const AyahRef& ref : m_ayahs) {
        const std::optional<mushafcore::AyahModel> verse = mutashabihatVerse(ref);
        if (!verse)
            continue;
        std::vector<mushafcore::AyahModel> similar;
        for (const AyahRef& other : links.similarTo(ref.surah, ref.ayah)) {
            if (std::optional<mushafcore::AyahModel> found = mutashabihatVerse(other))
                similar.push_back(std::move(*found));
        }
        if (!similar.empty())
            entries.emplace_back(*verse, std::move(similar));
    }
    if (entries.empty()) {
        auto* message = new ZorvaMessage(QStringLiteral("compare_arrows"), AppLocalizations::of().mutashabihatNoneHere());
        message->setObjectName(QStringLiteral("mutashabihatNoneHere"));
        return message;
    }
    QVBoxLayout* column = nullptr;
    QWidget* scroll = mutashabihatColumn(column, links);
    scroll->setObjectName(QStringLiteral("mutashabihatList"));
    bool first = true;
    for (const auto& [verse, similar] : entries) {
        // The first card follows the note directly.
        if (!first)
            column->addSpacing(kCardGap);
        first = false;
        column->addWidget(card(verse, similar));
    }
    column->addStretch();
    return scroll;
}

// Serves the card's own ayah and each similar one. The same verse can stand in several cards, so
// its object name, such as "mutashabihatOpen_31_5", need not be unique on the screen.
QWidget* MutashabihatListScreen::openButton(const mushafcore::AyahModel& verse)
{
    auto* button = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().mutashabihatOpenInMushaf(),
                                   QStringLiteral("menu_book"));
    button->setObjectName(QStringLiteral("mutashabihatOpen_%1_%2").arg(verse.surahNumber).arg(verse.numberInSurah));
    // The verse is captured by value because the entries it comes from are local to buildReady and
    // gone before a click.
    connect(button, &QPushButton::clicked, this, [this, verse] {
        if (openers().mushaf)
            fireAndForget(openers().mushaf(this, verse, m_fromMushaf), QStringLiteral("mutashabihat: open mushaf"));
    });
    return button;
}

// Stacks the asked ayah, its button and a rule over one tinted box per similar verse. Buttons in
// both places open their own verse, not the card's.
QWidget* MutashabihatListScreen::card(const mushafcore::AyahModel& verse,
                                      const std::vector<mushafcore::AyahModel>& similar)
{
    auto* card = new ZorvaRoundedBox(kCardRadius, [](const QPalette& context) { return ZorvaScheme(context).surface; });
    card->setObjectName(QStringLiteral("mutashabihatCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(8);
    const AyahRef own{verse.surahNumber, verse.numberInSurah};
    ZorvaText* ref = content_ui::text(mutashabihatRefLabel(this, own), ZorvaTextRole::TitleSmall,
                                      ZorvaScheme(palette()).primary);
    ref->setTextStyle(ZorvaEduTheme::digitStyle(ref->textStyle()));
    column->addWidget(ref);
    // With no text to compare against, the asked ayah has no words marked as differing.
    column->addWidget(new MutashabihatAyahText(verse.ayaTextEmlaey, std::nullopt, true));
    column->addWidget(openButton(verse), 0, Qt::AlignTrailing);
    column->addWidget(ZorvaRule::horizontal());
    column->addWidget(content_ui::text(AppLocalizations::of().mutashabihatSimilarToIt(), ZorvaTextRole::LabelLarge,
                                       ZorvaScheme(palette()).hint));
    for (const mushafcore::AyahModel& other : similar) {
        auto* box = new ZorvaRoundedBox(kRowRadius, [](const QPalette& context) {
            return withOpacity(ZorvaScheme(context).primary, kSimilarBoxTint);
        });
        box->setObjectName(QStringLiteral("mutashabihatSimilar"));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(12, 10, 12, 6);
        inner->setSpacing(4);
        ZorvaText* otherRef =
            content_ui::text(mutashabihatRefLabel(this, {other.surahNumber, other.numberInSurah}),
                             ZorvaTextRole::LabelLarge, ZorvaScheme(palette()).primary);
        otherRef->setTextStyle(ZorvaEduTheme::digitStyle(otherRef->textStyle()));
        inner->addWidget(otherRef);
        // The comparison runs one way: words of the similar verse that the asked ayah lacks are
        // marked, while words found only in the asked ayah are not shown as missing.
        inner->addWidget(new MutashabihatAyahText(other.ayaTextEmlaey, verse.ayaTextEmlaey, false));
        inner->addWidget(openButton(other), 0, Qt::AlignTrailing);
        column->addWidget(box);
    }
    return card;
}

// The navigator is looked up before the screen is made, so without one there is no parentless
// widget left over and the task simply ends.
QCoro::Task<> openMutashabihat(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new MutashabihatScreen(MutashabihatCatalog::instance()),
                                    QStringLiteral("quran_mutashabihat"));
}

// The arguments are taken by value, so the coroutine owns the list and title and can move them
// into the screen.
QCoro::Task<> openMutashabihatList(QWidget* context, std::vector<AyahRef> ayahs, QString title, bool fromMushaf)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(
        new MutashabihatListScreen(MutashabihatCatalog::instance(), std::move(title), std::move(ayahs), fromMushaf),
        QStringLiteral("quran_mutashabihat_list"));
}

} // namespace zorva
