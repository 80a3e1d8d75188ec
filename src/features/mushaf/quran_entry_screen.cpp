/*
 * Builds the Quran entry screen and the list of other editions, and opens readers from them.
 * openQuranEntry completes a QuranEntryServices set and hands it to the first screen, which passes
 * its own set on to the second. Both screens empty and refill one column in rebuild(), first on
 * construction and then whenever the content registry or the downloads report a change. Work
 * started by a tap runs as a coroutine, so code after an await checks that the screen still exists
 * before touching it. Services may be absent, and cards or actions that depend on them drop out.
 */
#include "features/mushaf/quran_entry_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/mushaf_edition.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/app_pictures.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/browser_link.h"
#include "widgets/tinted_picture.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_library.h"
#include "widgets/handed_down.h"

#include "features/khatmah/khatmah_list_view.h"
#include "features/khatmah/khatmah_store.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

#include <stdexcept>

namespace zorva {

namespace {

bool entryEnglish() { return AppLocalizations::of().isEnglish(); }

constexpr int kEntryGap = 12;
constexpr int kEntryPadding = 16;
constexpr int kPictureSize = 30;

// A packaged feature picture in one colour, else the fallback icon.
QWidget* cardPicture(const QString& asset, const QString& fallbackIcon, const QColor& color)
{
    // A null image means the asset could not be had, and the icon of the same nominal size takes
    // its place.
    const QImage picture = AppPictures::picture(asset);
    if (picture.isNull()) {
        auto* icon = new ZorvaIconView(fallbackIcon, kPictureSize);
        icon->setColor(color);
        return icon;
    }
    auto* label = new QLabel;
    const qreal ratio = label->devicePixelRatioF();
    // Tinted at device resolution to stay sharp: at a ratio of 2 the image is 60 by 60 pixels.
    // Setting the ratio on the image afterwards makes it count as 30 by 30 again; without that it
    // would overflow the fixed label.
    QImage tinted = tintedPicture(picture, color, QSize(kPictureSize, kPictureSize) * ratio);
    tinted.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(tinted));
    label->setFixedSize(kPictureSize, kPictureSize);
    return label;
}

// The screen's column inside the reading width, under its bar.
QVBoxLayout* pageColumn(QWidget* page, const QString& title, QWidget*& body)
{
    auto* screen = new QVBoxLayout(page);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(page, title));
    // Handed back through the reference parameter. The bar sits in the outer layout and the cards
    // in the returned column, so clearing the column on a rebuild leaves the bar alone.
    body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kEntryPadding, kEntryPadding, kEntryPadding, kEntryPadding);
    column->setSpacing(kEntryGap);
    screen->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body), page), 1);
    return column;
}

// The screen is the context object of both connections, so Qt drops them when it is destroyed and
// the captured screen pointer is not used afterwards. Either service may be null; that source of
// changes is then not watched.
void watchContent(QWidget* screen, const QuranEntryServices& services, const std::function<void()>& rebuild)
{
    if (services.root)
        QObject::connect(&services.root->registry(), &Observable::changed, screen, rebuild);
    if (services.downloads)
        QObject::connect(services.downloads, &Observable::changed, screen, rebuild);
}

// The gold notice that the editions are still being improved.
class DevelopmentNotice : public QWidget {
public:
    explicit DevelopmentNotice(const QString& text, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("editionsDevelopmentNotice"));
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        auto* icon = new ZorvaIconView(QStringLiteral("construction"), 22, this);
        icon->setColor(gold);
        row->addWidget(icon, 0, Qt::AlignTop);
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium);
        style.color = gold;
        m_text = new ZorvaText(text, style, this);
        row->addWidget(m_text, 1);
    }
    QString text() const { return m_text->text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        painter.setPen(QPen(withOpacity(gold, 0.45), 1));
        painter.setBrush(withOpacity(gold, 0.10));
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    ZorvaText* m_text;
};

} // namespace

// An edition is hidden only when it is not available locally and the downloads report its pack as
// unpublished. One that is already available stays listed even if unpublished, and without a
// downloads service nothing is hidden.
bool editionOffered(const MushafEdition& edition, const ContentRoot* root, const ContentDownloads* downloads)
{
    if (root && root->isAvailable(edition.feature))
        return true;
    return !downloads || !downloads->isUnpublished(edition.packId);
}

// Uses the same test as OtherEditionsScreen::rebuild, so the entry screen does not offer a card
// that leads to a list without editions. Change the two together.
bool anyOtherEdition(const ContentRoot* root, const ContentDownloads* downloads)
{
    for (const MushafEdition* edition : otherEditions())
        if (editionOffered(*edition, root, downloads))
            return true;
    return false;
}

QString quranEntryReadSubtitle(std::optional<int> lastPage, const QuranPageLocation& location, bool arabic)
{
    // The language follows the parameter, not the app's current setting, so words and digits agree
    // with the surah name the caller looked up.
    const AppLocalizations& l10n = AppLocalizations::forLanguage(!arabic);
    // Without a known page or a surah name the subtitle is the plain invitation to continue, not a
    // line with gaps.
    if (!lastPage || location.surahName.isEmpty())
        return l10n.quranEntryContinueReading();
    QStringList parts{location.surahName};
    // The ayah is optional: with it the line has three parts, surah, ayah and page; without it,
    // surah and page.
    if (location.ayah)
        parts << fillIn(l10n.quranEntryAyah(), {{u"ayah", arabicDigits(*location.ayah, arabic)}});
    parts << fillIn(l10n.editionIndexPage(), {{u"page", arabicDigits(*lastPage, arabic)}});
    return parts.join(QStringLiteral(" • "));
}

// Fills only the empty slots of a copy, so whatever a caller set is kept. openQiyam and the two
// reader makers get no default: if they are empty here they stay empty, which leaves out the qiyam
// card and makes openEdition stop early.
QuranEntryServices QuranEntryServices::resolved(const QWidget* context) const
{
    QuranEntryServices services = *this;
    if (!services.root)
        services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    if (!services.downloads)
        services.downloads = SharedContentDownloads::get();
    if (!services.profiles)
        services.profiles = &ProfileManager::instance();
    if (!services.khatmahs)
        services.khatmahs = khatmahStoreFor(context);
    if (!services.lastPage)
        services.lastPage = [] { return mushafcore::QuranLibrary::accountStateSnapshot().lastPage; };
    if (!services.locate)
        services.locate = quranLocationForPage;
    // The qualification is needed: inside this member function a bare openMushaf would name the
    // data member being assigned, not the free function.
    if (!services.openMushaf)
        services.openMushaf = [](QWidget* context) { return zorva::openMushaf(context); };
    return services;
}

QCoro::Task<> openQuranEntry(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // The caller's widget is used for both lookups, because the new screen has no parent yet
    // through which something could be handed down.
    const QuranEntryServices services = handedDown<QuranEntryServices>(context).value_or(QuranEntryServices{});
    co_await navigator->pushAndWait(new QuranEntryScreen(services.resolved(context)), QStringLiteral("quran"));
}

// Takes the services by value, so they live in the coroutine's own frame and do not depend on the
// calling screen. They arrive already resolved from QuranEntryScreen.
QCoro::Task<> openOtherEditions(QWidget* context, QuranEntryServices services)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new OtherEditionsScreen(std::move(services)), QStringLiteral("editions"));
}

// --- entry screen ---

QuranEntryScreen::QuranEntryScreen(QuranEntryServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("quranEntryScreen"));
    m_column = pageColumn(this, AppLocalizations::of().quranEntryHolyQuran(), m_body);
    // Read before the first rebuild(), which only uses the stored value. A content change rebuilds
    // the cards but does not read the page again; readMushaf does.
    if (m_services.lastPage)
        m_lastPage = m_services.lastPage();
    watchContent(this, m_services, [this] { rebuild(); });
    rebuild();
}

QCoro::Task<> QuranEntryScreen::readMushaf()
{
    // The screen may be destroyed while the reader is open, and a coroutine does not keep `this`
    // alive. The guarded pointer becomes null in that case.
    QPointer<QuranEntryScreen> self(this);
    if (m_services.openMushaf) {
        QCoro::Task<> opened = m_services.openMushaf(this);
        co_await std::move(opened);
    }
    // The null test must come before any member is used. A screen that exists but is not visible
    // is left as it is.
    if (!self || !self->isVisible())
        co_return;
    // Reading may have moved the last page, so it is fetched again before the subtitle is rebuilt.
    if (m_services.lastPage)
        m_lastPage = m_services.lastPage();
    rebuild();
}

void QuranEntryScreen::rebuild()
{
    // Deletion has to be deferred: with no openMushaf set, readMushaf gets here without
    // suspending, while the tap handler of the old read card is still running. Deleting that card
    // at once would destroy the closure being executed.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    const bool english = entryEnglish();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);

    // Stays empty when no page is known or nothing can locate it; quranEntryReadSubtitle then
    // falls back to its general text.
    QuranPageLocation location;
    if (m_lastPage && m_services.locate)
        location = m_services.locate(*m_lastPage, !english);
    ZorvaActionTile::Props read;
    read.leading = cardPicture(QStringLiteral("assets/icons/features/islamic_ruqyah.png"),
                               QStringLiteral("menu_book"), scheme.primary);
    read.title = AppLocalizations::of().quranEntryReadMushaf();
    read.subtitle = quranEntryReadSubtitle(m_lastPage, location, !english);
    read.onTap = [this] { fireAndForget(readMushaf(), QStringLiteral("quran entry")); };
    m_readCard = new ZorvaActionTile(std::move(read));
    m_readCard->setObjectName(QStringLiteral("quranEntryRead"));
    m_column->addWidget(m_readCard);

    // The old card went with the cleared layout and may not be replaced, so the pointer is reset
    // before the condition. m_editionsCard below follows the same rule.
    m_qiyamCard = nullptr;
    if (m_services.openQiyam) {
        ZorvaActionTile::Props qiyam;
        qiyam.leading = cardPicture(QStringLiteral("assets/icons/features/quran.png"),
                                    QStringLiteral("vertical_align_center"), scheme.primary);
        qiyam.title = AppLocalizations::of().quranEntryQiyamMushaf();
        qiyam.subtitle = AppLocalizations::of().quranEntryQiyamSubtitle();
        qiyam.onTap = [this] { fireAndForget(m_services.openQiyam(this), QStringLiteral("qiyam mushaf")); };
        m_qiyamCard = new ZorvaActionTile(std::move(qiyam));
        m_qiyamCard->setObjectName(QStringLiteral("quranEntryQiyam"));
        m_column->addWidget(m_qiyamCard);
    }

    m_editionsCard = nullptr;
    // Decided anew on each rebuild, so the card can appear or vanish as packs are installed or
    // their published state changes.
    if (anyOtherEdition(m_services.root, m_services.downloads)) {
        ZorvaActionTile::Props editions;
        editions.leading = cardPicture(QStringLiteral("assets/icons/features/quran_supplication.png"),
                                       QStringLiteral("library_books"), scheme.secondary);
        editions.color = scheme.secondary;
        editions.title = AppLocalizations::of().quranEntryOtherQuranEditions();
        editions.subtitle = AppLocalizations::of().quranEntryEditionsList();
        editions.onTap = [this] {
            // The services are copied at the moment of the tap, which gives the second screen a
            // set of its own.
            fireAndForget(openOtherEditions(this, m_services), QStringLiteral("other editions"));
        };
        m_editionsCard = new ZorvaActionTile(std::move(editions));
        m_editionsCard->setObjectName(QStringLiteral("quranEntryEditions"));
        m_column->addWidget(m_editionsCard);
    }
    if (m_services.khatmahs)
        m_column->addWidget(new KhatmahListView(*m_services.khatmahs, m_services.khatmahs->clock()));
    // Takes up the spare height so that the cards stay at the top.
    m_column->addStretch(1);
}

// --- other editions ---

OtherEditionsScreen::OtherEditionsScreen(QuranEntryServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("otherEditionsScreen"));
    m_column = pageColumn(this, AppLocalizations::of().quranEntryOtherQuranEditions(), m_body);
    // The column is created first, since rebuild() fills it, and the watch is set up before the
    // first fill.
    watchContent(this, m_services, [this] { rebuild(); });
    rebuild();
}

// Ids in display order, as the last rebuild() left them.
QStringList OtherEditionsScreen::shownEditions() const
{
    QStringList ids;
    for (const Shown& shown : m_shown)
        ids << shown.id;
    return ids;
}

// False has two meanings: the edition is shown but not installed, or it is not shown at all.
bool OtherEditionsScreen::isInstalledCard(const QString& editionId) const
{
    for (const Shown& shown : m_shown)
        if (shown.id == editionId)
            return shown.installed;
    return false;
}

// The pointer is good only until the next rebuild(), which replaces the cards; do not store it.
QWidget* OtherEditionsScreen::card(const QString& editionId) const
{
    for (const Shown& shown : m_shown)
        if (shown.id == editionId)
            return shown.card;
    return nullptr;
}

void OtherEditionsScreen::rebuild()
{
    // Emptied together with the layout, so that card() cannot return a widget that is on its way
    // to deletion.
    m_shown.clear();
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    m_column->addWidget(new DevelopmentNotice(AppLocalizations::of().quranEntryEditionsBeta()));
    for (const MushafEdition* edition : otherEditions()) {
        if (!editionOffered(*edition, m_services.root, m_services.downloads))
            continue;
        // Fixed for the life of the card: an installed edition gets a tap action, another one a
        // download button. When a download finishes, it takes a change signal and a rebuild to
        // switch the card over. Without a content root everything counts as not installed.
        const bool installed = m_services.root && m_services.root->providesPrefix(contentFeaturePrefix(edition->feature));
        QWidget* card = editionCard(*edition, installed);
        m_shown.append({edition->id, installed, card});
        m_column->addWidget(card);
    }
    m_column->addStretch(1);
}

QWidget* OtherEditionsScreen::editionCard(const MushafEdition& edition, bool installed)
{
    const MushafStrings strings = edition.texts();
    // Created without a parent and filled first, because only afterwards is it known whether the
    // tile needs a footer.
    auto* footer = new QWidget;
    auto* below = new QVBoxLayout(footer);
    below->setContentsMargins(ZorvaActionTile::kPaddingH, 0, ZorvaActionTile::kPaddingH, ZorvaActionTile::kPaddingV);
    below->setSpacing(8);
    if (!installed) {
        auto* button = m_services.downloads ? new PackDownloadButton(*m_services.downloads, edition.packId)
                                            : new PackDownloadButton(edition.packId);
        below->addWidget(button, 0, Qt::AlignLeading);
    }
    if (edition.creditUrl) {
        QString shown = *edition.creditUrl;
        // Cuts the scheme from the visible text only: for "https" the mark is found at index 5, so
        // the first 5 + 3 = 8 characters go. Text without "://" is shown whole.
        if (const qsizetype scheme = shown.indexOf(QStringLiteral("://")); scheme >= 0)
            shown = shown.mid(scheme + 3);
        auto* credit = new ZorvaButton(ZorvaButton::Kind::Text, QStringLiteral("by ") + shown);
        credit->setObjectName(QStringLiteral("editionCredit"));
        // A web address reads left to right even when the interface runs right to left.
        credit->setLayoutDirection(Qt::LeftToRight);
        QFont font = credit->font();
        font.setUnderline(true);
        credit->setFont(font);
        // Carries the full address, since the visible text has lost its scheme.
        credit->setAccessibleDescription(*edition.creditUrl);
        // A copy for the click handler, which runs long after this function has returned; the
        // stripped text could not be opened in its place.
        const QString address = *edition.creditUrl;
        connect(credit, &QPushButton::clicked, this, [this, address] {
            fireAndForget(BrowserLink::open(this, address,
                                            AppLocalizations::of().quranEntryBrowserFailed(),
                                            AppLocalizations::of().quranEntryLinkFailed()),
                          QStringLiteral("edition credit"));
        });
        below->addWidget(credit, 0, Qt::AlignHCenter);
    }

    ZorvaActionTile::Props props;
    props.icon = QStringLiteral("menu_book");
    // An installed edition without a credit adds nothing to the layout, so its tile gets no footer
    // and no empty band.
    props.footer = below->count() ? footer : nullptr;
    props.footerDivider = false;
    if (installed) {
        props.title = strings.title;
        props.subtitle = AppLocalizations::of().quranEntryContinueReading();
        // Only the pointer is captured, so the edition must outlive the card. rebuild() passes
        // entries of otherEditions(), not local copies.
        const MushafEdition* chosen = &edition;
        props.onTap = [this, chosen] { fireAndForget(openEdition(*chosen), QStringLiteral("edition")); };
    } else {
        props.title = strings.downloadLabel;
        props.subtitle = strings.description;
        props.trailing = new QWidget; // not a button: no chevron
    }
    // An unused footer has no parent that would free it. This has to come before props is moved
    // from, because it reads props.footer.
    if (!props.footer)
        delete footer;
    auto* tile = new ZorvaActionTile(std::move(props));
    tile->setObjectName(QStringLiteral("editionCard_") + edition.id);
    return tile;
}

// Each way of not knowing the place ends at the edition's first page: no profiles, no saved page,
// or a failed read. An edition therefore still opens when its state cannot be read.
QCoro::Task<int> OtherEditionsScreen::startPage(const MushafEdition& edition)
{
    if (!m_services.profiles)
        co_return edition.firstPage;
    try {
        const EditionState state = co_await EditionStore::read(*m_services.profiles, edition);
        co_return state.lastPage.value_or(edition.firstPage);
    } catch (...) {
        // The failure is logged and swallowed, and control falls through to the co_return below.
        logLine(QStringLiteral("[edition] place unreadable: ") + errorText(std::current_exception()));
    }
    co_return edition.firstPage;
}

// The edition is taken by reference and used after the awaits, so it must stay alive until the
// coroutine ends.
QCoro::Task<> OtherEditionsScreen::openEdition(const MushafEdition& edition)
{
    QPointer<OtherEditionsScreen> self(this);
    const int page = co_await startPage(edition);
    // Reading the saved place may suspend, and the screen can be gone afterwards. self is tested
    // first because m_services belongs to the screen.
    if (!self || !m_services.root)
        co_return;
    // Image and text editions need different readers. The chosen maker may be empty, in which case
    // the tap does nothing.
    const QuranEntryServices::ReaderMaker& maker = edition.isImage() ? m_services.makeImageReader
                                                                     : m_services.makeTextReader;
    if (!maker)
        co_return;
    QWidget* reader = maker(edition, *m_services.root, page);
    if (!reader)
        co_return;
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator) {
        // Until it is pushed the reader belongs to this function, so leaving without a navigator
        // has to delete it.
        delete reader;
        co_return;
    }
    // Each edition gets its own route name, built from its id.
    co_await navigator->pushAndWait(reader, QStringLiteral("edition-") + edition.id);
}

} // namespace zorva
