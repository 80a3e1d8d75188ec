/*
 * Shows the book catalogue as a searchable grid of cards and carries a tapped book through volume
 * choice and download to the reader. The first show starts a load that fills the screen in two
 * passes, from the saved copy and then from the refreshed list. Books, installed parts, running
 * progress, search text and category are held as plain state, and the cards are rebuilt from it,
 * so code that changes this state has to call rebuildGrid() afterwards. The work runs in
 * coroutines on the screen, which may be deleted while one is suspended; a QPointer is checked
 * before members are touched again.
 */
#include "features/zorva_library/library_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/zorva_library/library_categories.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "services/settings_store.h"
#include "theme/zorva_icons.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

// Built on the first call and shared from then on: setDefaultServices() writes it and
// openZorvaLibrary() copies it. Fields left empty here are filled in by the screen's constructor,
// in its own copy.
ZorvaLibraryServices& libraryDefaultServices()
{
    static ZorvaLibraryServices services;
    return services;
}

// Root of the default storage: downloaded books go here and cover images into its "covers"
// subfolder.
QString libraryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(u"library"_qs);
}

// One book of the grid: cover, title, author, then "Read"/"Download" or the
// first part's download progress, in which case the card takes no taps.
class LibraryBookCard : public QWidget {
public:
    // An empty `progress` means no download is running and the card takes taps. A negative value
    // means a download of unknown size, and 0 to 1 is the fraction done.
    LibraryBookCard(const LibraryBook& book, const QImage& cover, bool installed, std::optional<double> progress,
                    std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_cover(cover), m_onTap(std::move(onTap)), m_enabled(!progress.has_value())
    {
        setObjectName(u"book:"_qs + book.id);
        setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const QString lang = content_ui::languageCode();
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 8);
        column->setSpacing(6);
        m_coverArea = new QWidget(this);
        // Clicks over the cover pass through to the card, whose own mouseReleaseEvent() handles
        // the tap.
        m_coverArea->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_coverArea, 1);
        // Without an image a book icon fills the area. With one, the area stays an empty
        // placeholder and paintEvent() draws the picture underneath it.
        if (m_cover.isNull()) {
            auto* icon = new ZorvaIconView(u"menu_book"_qs, 72, m_coverArea);
            (new QVBoxLayout(m_coverArea))->addWidget(icon, 0, Qt::AlignCenter);
        }
        auto* title = new QLabel(book.title(lang), this);
        title->setObjectName(u"bookTitle"_qs);
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setWeight(QFont::DemiBold);
        title->setFont(bold);
        // Room for two lines of the wrapped title; longer titles are cut off so that they can't
        // squeeze the cover, which takes the remaining height.
        title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
        title->setContentsMargins(8, 0, 8, 0);
        column->addWidget(title);
        if (const QString author = book.author(lang); !author.isEmpty()) {
            auto* by = new QLabel(title->fontMetrics().elidedText(author, Qt::ElideRight, 220), this);
            by->setForegroundRole(QPalette::PlaceholderText);
            by->setContentsMargins(8, 0, 8, 0);
            column->addWidget(by);
        }
        if (progress) {
            auto* bar = new QProgressBar(this);
            bar->setObjectName(u"bookProgress"_qs);
            bar->setTextVisible(false);
            bar->setMaximumHeight(6);
            // A range of 0 to 0 turns the bar into Qt's busy indicator. Otherwise the fraction is
            // shown in thousandths, so 0.25 becomes 250 of 1000.
            if (*progress < 0)
                bar->setRange(0, 0);
            else
                bar->setRange(0, 1000), bar->setValue(int(*progress * 1000));
            column->addWidget(bar);
        } else {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(8, 0, 8, 0);
            row->addWidget(new ZorvaIconView(installed ? u"chrome_reader_mode"_qs : u"download"_qs, 18, this));
            auto* action = new QLabel(installed ? l10n.libraryRead() : l10n.libraryDownload(), this);
            action->setObjectName(u"bookAction"_qs);
            row->addWidget(action, 1);
            // The volume count appears from two parts up; for a single part it would say nothing.
            if (book.parts.size() >= 2) {
                auto* volumes = new QLabel(
                    fillIn(l10n.libraryVolumes(), {{u"count", QString::number(book.parts.size())}}), this);
                volumes->setObjectName(u"bookVolumes"_qs);
                row->addWidget(volumes);
            }
            column->addLayout(row);
        }
    }

    bool tappable() const { return m_enabled; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inward on each side, so that the one-pixel border lies wholly inside the
        // widget and falls on pixel centres, where it stays sharp.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(frame, 12, 12);
        const QRect area = m_coverArea->geometry();
        // The rounded clip applies to the cover and its ground. It has to be dropped by restore()
        // before the border is drawn, or the outer edge of the line could be trimmed.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(frame, 12, 12);
        painter.setClipPath(clip);
        // The cover's ground: a step darker than the card, like the highest surface container.
        painter.fillRect(area, palette().color(QPalette::Base).darker(112));
        if (!m_cover.isNull()) {
            // Scaled to cover the area, cut at the sides that overflow.
            const QSize scaled = m_cover.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            // Centred, so the overflow is cut equally on both sides. In an area of 230 by 200 a
            // cover of 400 by 600 scales to 230 by 345, and the extra 145 pixels of height are
            // split between top and bottom.
            const QRect target(area.center() - QPoint(scaled.width() / 2, scaled.height() / 2), scaled);
            painter.drawImage(target, m_cover);
        }
        painter.restore();
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 12, 12);
    }
    // A tap counts on release and only inside the card: Qt sends the release to the widget that
    // was pressed, so dragging off the card before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_enabled && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QImage m_cover;
    // Reserves the cover's place in the column; paintEvent() reads its geometry to know where to
    // draw.
    QWidget* m_coverArea = nullptr;
    std::function<void()> m_onTap;
    // Fixed at construction. A card changes between tappable and busy by being replaced in
    // rebuildGrid().
    bool m_enabled;
};

} // namespace

// Affects screens opened later through openZorvaLibrary(); a screen that already exists keeps the
// copy it was built with.
void ZorvaLibraryScreen::setDefaultServices(ZorvaLibraryServices services)
{
    libraryDefaultServices() = std::move(services);
}

// Fills whatever the caller left empty with the live defaults, then builds the loading view and
// the ready view side by side. Nothing is fetched here; that waits for the first showEvent().
ZorvaLibraryScreen::ZorvaLibraryScreen(ZorvaLibraryServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(u"zorvaLibraryScreen"_qs);
    if (!m_services.settings)
        m_services.settings = &SettingsStore::instance();
    if (!m_services.gateway)
        m_services.gateway.emplace(LiveGateway::defaultAddress(), LibraryCatalog::kTimeout);
    if (!m_services.downloads)
        m_services.downloads = std::make_shared<LibraryBookDownloads>(libraryFolder());
    if (!m_services.covers)
        m_services.covers = std::make_shared<LibraryCovers>(QDir(libraryFolder()).filePath(u"covers"_qs),
                                                            libraryAllowedHosts(), Clock::system());
    // Has to follow the defaults above, because it dereferences the gateway and the settings
    // pointer, and both may arrive empty.
    m_catalog = std::make_unique<LibraryCatalog>(*m_services.gateway, *m_services.settings, m_services.seedFile);
    const AppLocalizations& l10n = AppLocalizations::of();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, l10n.libraryTitle()));
    auto* body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    column->addWidget(body, 1);

    m_loadingView = new QWidget(body);
    auto* loading = new QVBoxLayout(m_loadingView);
    loading->addStretch();
    auto* middle = new QWidget(m_loadingView);
    middle->setMaximumWidth(360);
    auto* stacked = new QVBoxLayout(middle);
    auto* icon = new ZorvaIconView(u"local_library"_qs, 64, middle);
    icon->setColorRole(QPalette::Highlight);
    stacked->addWidget(icon, 0, Qt::AlignCenter);
    auto* headline = new QLabel(l10n.libraryTitle(), middle);
    QFont big = headline->font();
    // QFontInfo gives the real pixel size even when the font was set in points, where
    // QFont::pixelSize() would return -1. A size of 15 becomes 24.
    big.setPixelSize(int(QFontInfo(big).pixelSize() * 1.6));
    headline->setFont(big);
    stacked->addWidget(headline, 0, Qt::AlignCenter);
    stacked->addWidget(new QLabel(l10n.libraryLoading(), middle), 0, Qt::AlignCenter);
    auto* running = new QProgressBar(middle);
    running->setRange(0, 0);
    running->setTextVisible(false);
    stacked->addWidget(running);
    loading->addWidget(middle, 0, Qt::AlignHCenter);
    loading->addStretch();
    m_stack->addWidget(m_loadingView);

    m_readyView = new QWidget(body);
    auto* ready = new QVBoxLayout(m_readyView);
    ready->setContentsMargins(16, 12, 16, 0);
    ready->setSpacing(10);
    m_toolbar = new QWidget(m_readyView);
    auto* toolbar = new QHBoxLayout(m_toolbar);
    toolbar->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(m_readyView);
    m_search->setObjectName(u"librarySearch"_qs);
    m_search->setPlaceholderText(l10n.librarySearchHint());
    m_search->setMinimumHeight(40);
    m_search->setClearButtonEnabled(true);
    // textChanged also fires for the clear button and for text set by code, so both refresh the
    // grid as typing does.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    toolbar->addWidget(m_search, 1);
    m_category = new QComboBox(m_readyView);
    m_category->setObjectName(u"libraryCategory"_qs);
    m_category->setFixedWidth(220);
    m_category->setToolTip(l10n.libraryCategory());
    m_category->setAccessibleName(l10n.libraryCategory());
    // activated fires for a choice made by the user, not for changes made by code. rebuildMenu()
    // and setCategory() can therefore clear and reselect entries without calling back into this
    // handler.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        const QString id = m_category->itemData(index).toString();
        // The "all books" entry carries an empty id, which becomes "no category filter".
        setCategory(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    toolbar->addWidget(m_category);
    ready->addWidget(m_toolbar);
    m_failureLine = new QLabel(l10n.libraryRefreshFailed(), m_readyView);
    m_failureLine->setObjectName(u"libraryFailure"_qs);
    m_failureLine->setForegroundRole(QPalette::PlaceholderText);
    m_failureLine->hide();
    ready->addWidget(m_failureLine);
    auto* scroll = new QScrollArea(m_readyView);
    // Lets the grid's host follow the width of the scroll area; layoutGrid() derives the columns
    // from that width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_gridHost = new QWidget;
    auto* hostColumn = new QVBoxLayout(m_gridHost);
    hostColumn->setContentsMargins(0, 0, 0, 16);
    m_grid = new QGridLayout;
    m_grid->setSpacing(kGap);
    // Keeps a short last row at the leading edge instead of spreading its cards over the full
    // width.
    m_grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    hostColumn->addLayout(m_grid);
    m_empty = new QLabel(l10n.libraryNoMatches(), m_gridHost);
    m_empty->setObjectName(u"libraryNoMatches"_qs);
    m_empty->setAlignment(Qt::AlignCenter);
    hostColumn->addWidget(m_empty);
    hostColumn->addStretch();
    scroll->setWidget(m_gridHost);
    ready->addWidget(scroll, 1);
    m_scroll = scroll;

    // No catalogue at all: nothing to search, only what brings the books.
    m_noCatalogue = new QWidget(m_readyView);
    m_noCatalogue->setObjectName(u"libraryNoCatalogue"_qs);
    auto* nothing = new QVBoxLayout(m_noCatalogue);
    nothing->addStretch();
    auto* shelf = new ZorvaIconView(u"local_library"_qs, 64, m_noCatalogue);
    shelf->setColorRole(QPalette::Highlight);
    nothing->addWidget(shelf, 0, Qt::AlignCenter);
    auto* noBooks = new QLabel(l10n.libraryNoBooks(), m_noCatalogue);
    noBooks->setObjectName(u"libraryNoBooks"_qs);
    QFont larger = noBooks->font();
    larger.setPixelSize(int(QFontInfo(larger).pixelSize() * 1.3));
    noBooks->setFont(larger);
    noBooks->setAlignment(Qt::AlignCenter);
    nothing->addWidget(noBooks, 0, Qt::AlignCenter);
    m_noCatalogueReason = new QLabel(m_noCatalogue);
    m_noCatalogueReason->setObjectName(u"libraryNoBooksReason"_qs);
    m_noCatalogueReason->setWordWrap(true);
    m_noCatalogueReason->setAlignment(Qt::AlignCenter);
    // A wrapped line under a centring layout gets no more room than its hint: its width
    // is fixed and its height follows its text (showCatalogue()).
    m_noCatalogueReason->setFixedWidth(kNoCatalogueWidth);
    m_noCatalogueReason->setForegroundRole(QPalette::PlaceholderText);
    nothing->addWidget(m_noCatalogueReason, 0, Qt::AlignCenter);
    nothing->addStretch();
    m_noCatalogue->hide();
    ready->addWidget(m_noCatalogue, 1);
    m_stack->addWidget(m_readyView);
    // The loading view stays in front until showCatalogue() switches to the ready view.
    m_stack->setCurrentWidget(m_loadingView);
}

ZorvaLibraryScreen::~ZorvaLibraryScreen() = default;

// Before the first list arrives this is a shared empty list, so callers need no null check. The
// reference points into m_books afterwards, and load() may replace that content, so don't hold it
// across a co_await.
const QList<LibraryBook>& ZorvaLibraryScreen::books() const
{
    static const QList<LibraryBook> kNone;
    return m_books ? *m_books : kNone;
}

// Loading starts with the first show and is not repeated when the screen is hidden and shown
// again. The flag is set before load() because a QCoro task starts running at once.
void ZorvaLibraryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        fireAndForget(load(), u"library: load"_qs);
    }
}

// Two passes over the same steps: covers first, then the books, the menu and the grid, then the
// scan for installed parts. With no saved copy the first pass is skipped and the loading view
// stays up until refresh() answers.
QCoro::Task<> ZorvaLibraryScreen::load()
{
    QPointer<ZorvaLibraryScreen> self(this);
    if (auto saved = m_catalog->cached()) {
        // Covers are fetched before the books are shown, so the first cards already carry their
        // pictures. This wait is bounded by kCoverLimit.
        co_await prepareCovers(*saved);
        if (!self)
            co_return;
        m_books = std::move(*saved);
        showCatalogue();
        rebuildMenu();
        rebuildGrid();
        co_await scan();
        if (!self)
            co_return;
    }
    LibraryCatalogResult result = co_await m_catalog->refresh();
    // The screen may have been closed during the wait; from here on its members can be touched
    // only if it still exists.
    if (!self)
        co_return;
    co_await prepareCovers(result.books);
    if (!self)
        co_return;
    m_books = std::move(result.books);
    // Set before showCatalogue(), which picks the failure line and the reason text from it.
    m_failure = result.failure;
    showCatalogue();
    rebuildMenu();
    rebuildGrid();
    co_await scan();
}

// Chooses between the toolbar with the grid and the "no books" panel. Call it after m_books and
// m_failure are set, since it reads both.
void ZorvaLibraryScreen::showCatalogue()
{
    m_stack->setCurrentWidget(m_readyView);
    const bool none = books().isEmpty();
    m_toolbar->setVisible(!none);
    m_scroll->setVisible(!none);
    m_noCatalogue->setVisible(none);
    // With nothing saved to show, the notice of a saved copy would be wrong.
    m_failureLine->setVisible(m_failure.has_value() && !none);
    const AppLocalizations& l10n = AppLocalizations::of();
    // Comparing an empty optional with a value gives false, so the "unavailable" text is used for
    // any state other than offline, including no failure at all.
    m_noCatalogueReason->setText(m_failure == LibraryCatalogFailure::offline ? l10n.libraryNoBooksOffline()
                                                                             : l10n.libraryNoBooksUnavailable());
    // The height depends on the wrapped text, so it must be measured after setText().
    m_noCatalogueReason->setFixedHeight(m_noCatalogueReason->heightForWidth(kNoCatalogueWidth));
}

// Fetches up to kCoversAhead covers that are not held yet, starting from the top of the list. With
// 30 different covers the first call takes ten and a second call the next ten, as long as the
// first ten arrived. Books without a held cover show the icon.
QCoro::Task<> ZorvaLibraryScreen::prepareCovers(QList<LibraryBook> books)
{
    QList<QString> addresses;
    for (const LibraryBook& book : books) {
        if (!book.coverUrl.isEmpty() && !m_coverImages.contains(book.coverUrl))
            addresses.append(book.coverUrl);
        if (addresses.size() >= kCoversAhead)
            break;
    }
    QPointer<ZorvaLibraryScreen> self(this);
    std::shared_ptr<LibraryCovers> covers = m_services.covers;
    // Shared with the loads rather than owned by the screen, so a load that ends after the screen
    // is gone still has somewhere to write.
    auto images = std::make_shared<QHash<QString, QImage>>();
    std::vector<QCoro::Task<LimitResult>> loads;
    for (const QString& address : addresses) {
        // The captures live in the function object, not in the coroutine's frame, so that object
        // must outlive the load; it is moved into runWithinLimit() below.
        std::function<QCoro::Task<>()> loadOne = [covers, address, images]() -> QCoro::Task<> {
            const QImage image = co_await covers->load(LibraryCoverImage{address});
            images->insert(address, image);
        };
        // The tasks start as they are created, so the covers load side by side and the whole wait
        // stays near one kCoverLimit instead of the sum of them.
        loads.push_back(runWithinLimit(Clock::system(), kCoverLimit, std::move(loadOne)));
    }
    for (auto& load : loads) {
        const LimitResult outcome = co_await std::move(load);
        // A missing cover is logged and nothing more; the book still appears, and a later call may
        // try its address again.
        if (outcome.outcome != LimitOutcome::Finished)
            qDebug().noquote() << u"library: cover unavailable: "_qs
                                      + (outcome.outcome == LimitOutcome::TimedOut ? u"timed out"_qs : u"LibraryCoverUnavailable"_qs);
    }
    if (self)
        m_coverImages.insert(*images);
}

// Asks the download store about each part of the listed books. The result is gathered in a local
// set and then replaces m_installed, so parts no longer on disk drop out too. Nothing in it
// suspends; the co_return makes it a coroutine so that load() can await it.
QCoro::Task<> ZorvaLibraryScreen::scan()
{
    QSet<QString> present;
    for (const LibraryBook& book : books()) {
        for (const LibraryBookPart& part : book.parts) {
            if (m_services.downloads->installed(book.id, part))
                present.insert(libraryPartKey(book.id, part));
        }
    }
    m_installed = present;
    rebuildGrid();
    co_return;
}

void ZorvaLibraryScreen::setSearch(const QString& text)
{
    // Trimmed and lower-cased once here, to match the lower-cased text in filtered(). Typing a
    // trailing space after "abc" leaves the same query and costs no rebuild.
    const QString cleaned = text.trimmed().toLower();
    if (cleaned == m_searchText)
        return;
    m_searchText = cleaned;
    rebuildGrid();
}

// Also moves the menu to the chosen entry, so a category set by code shows there as well. No id
// stands for the "all books" entry.
void ZorvaLibraryScreen::setCategory(std::optional<QString> id)
{
    m_chosenCategory = std::move(id);
    const int index = m_category->findData(m_chosenCategory.value_or(QString()));
    if (index >= 0)
        m_category->setCurrentIndex(index);
    rebuildGrid();
}

// A book has to pass both the category and the search text; an unset filter lets everything
// through. The order of the catalogue is kept.
QList<LibraryBook> ZorvaLibraryScreen::filtered() const
{
    const QString lang = content_ui::languageCode();
    QList<LibraryBook> shown;
    for (const LibraryBook& book : books()) {
        if (m_chosenCategory && LibraryCategories::resolve(book.category) != *m_chosenCategory)
            continue;
        if (!m_searchText.isEmpty()) {
            // The titleAr and authorAr texts are searched whatever the interface language. The
            // fields are joined with spaces, so a query can run from the end of a title into the
            // author's name.
            const QString haystack
                = QStringList{book.title(lang), book.author(lang), book.titleAr, book.authorAr}.join(u' ').toLower();
            if (!haystack.contains(m_searchText))
                continue;
        }
        shown.append(book);
    }
    return shown;
}

// Lists the categories that occur in the current books, without repeats. They go through the same
// resolve() as in filtered(), so that an entry's id matches the books it was made from.
void ZorvaLibraryScreen::rebuildMenu()
{
    QStringList ids;
    for (const LibraryBook& book : books()) {
        const QString id = LibraryCategories::resolve(book.category);
        if (!ids.contains(id))
            ids.append(id);
    }
    // Sorted by id, not by the label shown; the "all books" entry is added ahead of them.
    std::sort(ids.begin(), ids.end());
    m_category->clear();
    m_category->addItem(AppLocalizations::of().libraryAllBooks(), QString());
    for (const QString& id : std::as_const(ids))
        m_category->addItem(LibraryCategories::label(id), id);
    const int index = m_category->findData(m_chosenCategory.value_or(QString()));
    m_category->setCurrentIndex(std::max(0, index));
}

// Recreates the cards from the current state instead of updating them in place, then lays them out
// and emits updated(). Progress reports call it too, so it runs often during a download.
void ZorvaLibraryScreen::rebuildGrid()
{
    for (QWidget* card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
    const QList<LibraryBook> shown = filtered();
    // "No matches" needs a loaded list; before that an empty grid just means loading.
    m_empty->setVisible(shown.isEmpty() && m_books.has_value());
    for (const LibraryBook& book : shown) {
        // Relies on a book having at least one part. The card's progress follows the first part's
        // key.
        const QString firstKey = libraryPartKey(book.id, book.parts.first());
        // One installed volume is enough for the card to say "Read"; pickPart() marks which ones
        // are on disk.
        bool anyInstalled = false;
        for (const LibraryBookPart& part : book.parts)
            anyInstalled = anyInstalled || m_installed.contains(libraryPartKey(book.id, part));
        std::optional<double> progress;
        if (m_progress.contains(firstKey))
            progress = m_progress.value(firstKey);
        // The id is captured by value because the tap comes long after this loop and its list are
        // gone.
        auto* card = new LibraryBookCard(book, m_coverImages.value(book.coverUrl), anyInstalled, progress,
                                         [this, id = book.id] { fireAndForget(open(id), u"library: open"_qs); },
                                         m_gridHost);
        m_cards.append(card);
    }
    layoutGrid();
    emit updated();
}

// Fits two to six columns and derives the card size from the width. At 1000 pixels there are 1000
// / 250 = 4 columns, the cards are (1000 - 3 * 16) / 4 = 238 wide and 238 / 0.72, rounded to 331,
// high. At 300 pixels the division gives 1, which is raised to 2.
void ZorvaLibraryScreen::layoutGrid()
{
    const int available = std::max(1, m_gridHost->width());
    m_columns = std::clamp(available / kCardWidth, 2, 6);
    const int cardWidth = std::max(1, (available - (m_columns - 1) * kGap) / m_columns);
    const int cardHeight = int(std::lround(cardWidth / kCardAspect));
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setFixedSize(cardWidth, cardHeight);
        // Row by row: with four columns, card 5 goes to row 1, column 1. Adding a card the grid
        // already holds moves it, so a resize can use the same loop.
        m_grid->addWidget(m_cards[i], i / m_columns, i % m_columns);
        // At once: a layout shows a new child only on the next turn of the event loop,
        // and progress rebuilds the cards faster than that while a download runs.
        m_cards[i]->show();
    }
}

void ZorvaLibraryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

// The volume's name is added only when the book has several parts and this one is titled;
// otherwise the reader gets the book's title alone.
QString ZorvaLibraryScreen::partTitle(const LibraryBook& book, const LibraryBookPart& part) const
{
    const QString title = book.title(content_ui::languageCode());
    if (book.parts.size() > 1 && !part.title.isEmpty())
        return fillIn(AppLocalizations::of().libraryTitleWithPart(), {{u"book", title}, {u"part", part.title}});
    return title;
}

// Returns the part to open, or nothing when the dialog closes without a choice. The book is taken
// by reference across a suspension, so the caller must keep it alive; open() holds a copy in its
// own frame.
QCoro::Task<std::optional<LibraryBookPart>> ZorvaLibraryScreen::pickPart(const LibraryBook& book)
{
    if (book.parts.size() == 1)
        co_return book.parts.first();
    QSet<QString> installed = m_installed;
    // Made apart from the co_await: GCC mishandles a lambda's captures inside one.
    ZorvaDialog::Builder build = [book, installed](ZorvaDialog& dialog) -> QWidget* {
            const AppLocalizations& l10n = AppLocalizations::of();
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 24, 24, 24);
            auto* title = new QLabel(l10n.libraryChooseVolume(), content);
            QFont font = title->font();
            font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.3));
            title->setFont(font);
            column->addWidget(title);
            for (int i = 0; i < book.parts.size(); ++i) {
                const LibraryBookPart& part = book.parts[i];
                const QString label = part.title.isEmpty()
                                          ? fillIn(l10n.libraryVolumeNumbered(), {{u"number", QString::number(i + 1)}})
                                          : part.title;
                const bool have = installed.contains(libraryPartKey(book.id, part));
                auto* row = new QPushButton(ZorvaIcons::icon(u"menu_book"_qs, content->palette().color(QPalette::Text), 20),
                                            label, content);
                if (have) // the done mark of a volume already on disk
                    row->setText(label + QLatin1Char(' ') + QChar(0x2713));
                // Object names count from 1 while the dialog's result counts from 0: the row
                // "volume3" returns 2.
                row->setObjectName(u"volume%1"_qs.arg(i + 1));
                row->setFlat(true);
                row->setMinimumHeight(44);
                row->setProperty("installed", have);
                QObject::connect(row, &QPushButton::clicked, content, [&dialog, i] { dialog.done(i); });
                column->addWidget(row);
            }
            return content;
        };
    const auto chosen = co_await showZorvaDialog(this, std::move(build), ZorvaDialogOptions{.maxWidth = 440});
    // A dialog closed without picking a row leaves no usable number, which counts as cancelled.
    if (!chosen || !chosen->canConvert<int>())
        co_return std::nullopt;
    const int index = chosen->toInt();
    if (index < 0 || index >= book.parts.size())
        co_return std::nullopt;
    co_return book.parts[index];
}

// Runs a book from tap to reader: find it, choose a part, download it if it is not on disk, then
// open the file. An unknown id or a cancelled choice ends quietly.
QCoro::Task<> ZorvaLibraryScreen::open(QString bookId)
{
    const auto found = std::find_if(books().begin(), books().end(), [&](const LibraryBook& b) { return b.id == bookId; });
    if (found == books().end())
        co_return;
    // A copy, because load() may replace the list while the dialog or the download is waiting,
    // which would leave the iterator dangling.
    const LibraryBook book = *found;
    // A busy card takes no taps, but open() is public and can be called directly, so the check is
    // repeated here.
    if (m_progress.contains(libraryPartKey(book.id, book.parts.first())))
        co_return;
    QPointer<ZorvaLibraryScreen> self(this);
    const auto part = co_await pickPart(book);
    if (!self || !part)
        co_return;
    const QString key = libraryPartKey(book.id, *part);
    // Held by this coroutine as well, so the download service stays alive if the screen closes in
    // the middle of a download.
    std::shared_ptr<LibraryBookDownloads> downloads = m_services.downloads;
    std::optional<QString> file = downloads->installed(book.id, *part);
    if (!file) {
        // One download a part at a time: a second tap on a running part waits for nothing.
        if (m_progress.contains(key))
            co_return;
        // Entered before the download is awaited, so that another open() of the same part finds
        // the key and stops.
        m_progress.insert(key, 0.0);
        rebuildGrid();
        try {
            LibraryBookDownloads::Progress onProgress = [self, key](qint64 received, qint64 total) {
                // A report that arrives after the key was removed must be dropped; inserting it
                // again would put the card back into its busy state.
                if (!self || !self->m_progress.contains(key))
                    return;
                // 300 of 1200 bytes gives 0.25. Without a known total the value is -1, which the
                // card shows as a busy bar.
                self->m_progress.insert(key, total >= 1 ? double(received) / double(total) : -1.0);
                self->rebuildGrid();
            };
            file = co_await downloads->download(book.id, *part, std::move(onProgress));
        } catch (const LibraryDownloadException& error) {
            if (!self)
                co_return;
            // Clearing the entry brings back the "Download" action, so the reader can try again.
            m_progress.remove(key);
            rebuildGrid();
            const AppLocalizations& l10n = AppLocalizations::of();
            const QString message = error.failure() == LibraryDownloadFailure::offline ? l10n.libraryNeedsInternet()
                                    : error.failure() == LibraryDownloadFailure::insufficientSpace
                                        ? l10n.libraryNoSpace()
                                        : l10n.libraryDownloadFailed();
            qDebug().noquote() << u"library: download failed: "_qs + error.message();
            if (NoticeHost* notices = NoticeHost::of(this))
                notices->showNotice(message);
            co_return;
        }
        if (!self)
            co_return;
        // The part moves from running to installed in one step before the rebuild, without a new
        // scan of the disk.
        m_progress.remove(key);
        m_installed.insert(key);
        rebuildGrid();
    }
    const QString title = partTitle(book, *part);
    // A supplied openReader takes the place of the built-in book reader and gets the same part
    // key, title and file.
    if (m_services.openReader)
        co_await m_services.openReader(this, key, title, *file);
    else
        co_await openLibraryBookReader(this, key, title, *file, m_services.reader);
}

// Does nothing when `context` has no navigator. The screen gets a copy of the default services, so
// the gaps its constructor fills do not leak back into the shared ones.
QCoro::Task<> openZorvaLibrary(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new ZorvaLibraryScreen(libraryDefaultServices()), QString());
}

} // namespace zorva
