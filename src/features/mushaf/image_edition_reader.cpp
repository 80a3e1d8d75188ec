/*
 * Shows an edition made of page pictures, with a shared cache of decoded leaves. The screen starts
 * on a loading body, load() finds the leaf folder and the surah list, and rebuildBody() then swaps
 * in the page deck or an error with a retry. Each page change comes back through onPageChanged(),
 * which records the place, decodes the neighbours and reads the bookmark and khatmah flags afresh.
 * Store calls are coroutines that can outlive the screen, so they copy what they need and check a
 * QPointer before touching members after a wait.
 */
#include "features/mushaf/image_edition_reader.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base/log.h"
#include "features/mushaf/edition_deck.h"
#include "features/mushaf/edition_index_screen.h"
#include "features/mushaf/edition_reader_chrome.h"
#include "features/mushaf/edition_store.h"
#include "features/mushaf/mushaf_source.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/user_action.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_body_slot.h"

#include <QBoxLayout>
#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>

#include <stdexcept>

namespace zorva {

namespace {

bool readerEnglish() { return AppLocalizations::of().isEnglish(); }
const ZorvaPaletteSpec& paletteSpec() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()); }

// Shared by all leaves in the process, so a picture decoded ahead is found when its leaf is built.
// QCache has no locking, so callers must stay on one thread.
QCache<QString, QImage>& leafCache()
{
    // A few pages either side of the one shown.
    static QCache<QString, QImage> cache(8);
    return cache;
}

} // namespace

// --- leaf ---

QImage ImageEditionLeaf::picture(const QString& file)
{
    if (QImage* cached = leafCache().object(file))
        return *cached;
    QImageReader reader(file);
    QImage image = reader.read();
    // A failed decode is not cached, so the next call reads the file again. That is what lets a
    // retry succeed once the file is restored.
    if (image.isNull())
        return image;
    // The cache owns the new QImage and may delete it on a later insert, so callers get an
    // implicitly shared copy and never the pointer.
    leafCache().insert(file, new QImage(image));
    return image;
}

void ImageEditionLeaf::forget(const QString& file) { leafCache().remove(file); }
bool ImageEditionLeaf::isCached(const QString& file) { return leafCache().contains(file); }
void ImageEditionLeaf::clearCache() { leafCache().clear(); }

ImageEditionLeaf::ImageEditionLeaf(QString file, QString accessibleText, QWidget* parent)
    : QWidget(parent), m_file(std::move(file))
{
    setAccessibleName(accessibleText);
    reload();
}

// Runs at construction and again on each retry. It keeps at most one error widget: a retry that
// fails leaves the present one in place.
void ImageEditionLeaf::reload()
{
    const QImage loaded = picture(m_file);
    // The previous picture stays until a new one is decoded.
    if (!loaded.isNull())
        m_picture = loaded;
    if (loaded.isNull() && !m_error) {
        m_error = new EditionReaderError([this] {
            forget(m_file);
            reload();
        }, this);
        m_error->setGeometry(rect());
        m_error->show();
    } else if (!loaded.isNull() && m_error) {
        m_error->hide();
        // Deletion is deferred because this code may be running inside the retry callback of the
        // very widget being removed.
        m_error->deleteLater();
        m_error = nullptr;
    }
    update();
}

void ImageEditionLeaf::resizeEvent(QResizeEvent*)
{
    // The error is not in a layout, so it has to be sized by hand here and when it is created.
    if (m_error)
        m_error->setGeometry(rect());
}

void ImageEditionLeaf::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull() || m_error)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect space = rect().adjusted(0, kMargin, 0, -kMargin);
    // Fits the whole picture without cropping. In a leaf of 600 by 800 the margins leave 784 rows,
    // so a 120 by 180 picture is drawn 522 by 784 and centred.
    QSize fitted = m_picture.size().scaled(space.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(space.center());
    painter.drawImage(target, m_picture);
}

// --- reader ---

ImageEditionReaderScreen::IndexOpener& ImageEditionReaderScreen::indexOpener()
{
    static IndexOpener opener = [](QWidget* context, const ImageMushafSource& source, int page,
                                   ProfileManager* profiles) { return openEditionIndex(context, source, page, profiles); };
    return opener;
}

// The page is clamped to the edition, so 999 opens 522 of 522 and 0 opens 1. The inner max keeps
// the upper bound from falling below the lower, which std::clamp requires. Members are initialised
// in declaration order, so m_source is already set here, while the source argument has been moved
// from.
ImageEditionReaderScreen::ImageEditionReaderScreen(std::shared_ptr<const ImageMushafSource> source, int page,
                                                   ProfileManager* profiles, QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_profiles(profiles),
      m_currentPage(std::clamp(page, 1, std::max(1, m_source->edition().pageCount)))
{
    setObjectName(QStringLiteral("imageEditionReader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new ZorvaBodySlot;
    layout->addWidget(m_body);
    // With no folder yet this shows the loading body. It must precede load(), which runs at once
    // up to its first wait and may already replace the body.
    rebuildBody();
    fireAndForget(load(), QStringLiteral("image edition"));
    fireAndForget(loadState(), QStringLiteral("image edition state"));
    record(m_currentPage);
}

ImageEditionReaderScreen::~ImageEditionReaderScreen() = default;

// The last surah starting on or before the current page wins, which relies on m_surahs being in
// ascending page order. With starts 2, 3 and 5, page 4 names the second, and page 1 names none and
// shows the edition title alone.
QString ImageEditionReaderScreen::title() const
{
    QString title = m_source->edition().texts().title;
    QString surah;
    for (const MushafTextSurah& entry : m_surahs)
        if (entry.startPage <= m_currentPage)
            surah = entry.name;
    if (!surah.isEmpty())
        title += detailJoiner(!AppLocalizations::of().isEnglish()) + surah;
    return title;
}

// Runs once at construction and again from the error's retry. Success and failure both end in
// rebuildBody(), which reads the members set just before it.
QCoro::Task<> ImageEditionReaderScreen::load()
{
    QPointer<ImageEditionReaderScreen> self(this);
    // Kept alive for the read, even if the reader closes meanwhile.
    const std::shared_ptr<const ImageMushafSource> source = m_source;
    const QString id = source->edition().id;
    try {
        const std::optional<QString> folder = source->leavesDirectory();
        // Thrown so that a missing folder takes the same path as unreadable contents.
        if (!folder)
            throw std::runtime_error("edition leaves missing");
        QCoro::Task<MushafContents> task = source->contents();
        const MushafContents contents = co_await std::move(task);
        if (!self)
            co_return;
        // Folder and surahs must be in place before rebuildBody(): the folder decides that a deck
        // is built, and the surahs feed the title.
        m_folder = folder;
        m_surahs = contents.surahs;
        m_failed = false;
        rebuildBody();
        precacheAround(m_currentPage);
    } catch (...) {
        // Logs through the copied id, since the screen may be gone by now.
        logLine(QStringLiteral("[edition] ") + id + QStringLiteral(" unreadable: ") + errorText(std::current_exception()));
        if (self) {
            m_failed = true;
            rebuildBody();
        }
    }
}

// Without a profile manager the flags stay false. If the read fails they keep their previous
// values and only the log tells.
QCoro::Task<> ImageEditionReaderScreen::loadState()
{
    if (!m_profiles)
        co_return;
    QPointer<ImageEditionReaderScreen> self(this);
    // The store reads the edition while the reader may close: it keeps a copy.
    const MushafEdition edition = m_source->edition();
    const QString id = edition.id;
    try {
        QCoro::Task<EditionState> task = EditionStore::read(*m_profiles, edition);
        const EditionState state = co_await std::move(task);
        if (!self)
            co_return;
        // Looks up the page current after the wait, which may differ from the one shown when the
        // read began.
        m_bookmarked = state.bookmarks.contains(m_currentPage);
        m_khatmahActive = state.khatmah.active;
        rebuildChrome();
        emit stateChanged();
    } catch (...) {
        logLine(QStringLiteral("[edition] ") + id + QStringLiteral(" state unreadable: ")
                + errorText(std::current_exception()));
    }
}

void ImageEditionReaderScreen::record(int page)
{
    if (!m_profiles)
        return;
    // The lambda captures nothing on purpose. Parameters are copied into the coroutine's frame,
    // whereas captures would die with the temporary lambda at the first suspension. The screen is
    // not used either, so the write can finish after it closes, but the profile manager must
    // outlive it.
    fireAndForget([](ProfileManager* profiles, MushafEdition edition, int page) -> QCoro::Task<> {
        try {
            QCoro::Task<EditionKhatmah> recorded = EditionStore::recordPage(*profiles, edition, page);
            co_await std::move(recorded);
        } catch (...) {
            logLine(QStringLiteral("[edition] ") + edition.id + QStringLiteral(" place not saved: ")
                    + errorText(std::current_exception()));
        }
    }(m_profiles, m_source->edition(), page),
                  QStringLiteral("edition place"));
}

void ImageEditionReaderScreen::precacheAround(int page)
{
    if (!m_folder)
        return;
    const int count = m_source->edition().pageCount;
    const QString folder = *m_folder;
    const auto source = m_source;
    // After the frame, so a turn shows before its neighbours decode.
    QTimer::singleShot(0, this, [folder, count, page] {
        for (int neighbour : {page - 1, page + 1})
            if (neighbour >= 1 && neighbour <= count)
                ImageEditionLeaf::picture(ImageMushafSource::leafFile(folder, neighbour));
    });
}

void ImageEditionReaderScreen::onPageChanged(int index)
{
    // The deck counts from 0 and pages from 1. This must be set first because the calls below read
    // it.
    m_currentPage = index + 1;
    record(m_currentPage);
    precacheAround(m_currentPage);
    fireAndForget(loadState(), QStringLiteral("image edition state"));
    // Updates the title at once; the bookmark and khatmah flags follow when loadState() returns.
    rebuildChrome();
}

// Picks the body from the state: failed, then loading, then ready. Both pointers are cleared
// first, so m_deck is set only while pages are shown, and isReady() and the chrome can rely on it.
void ImageEditionReaderScreen::rebuildBody()
{
    m_deck = nullptr;
    m_error = nullptr;
    if (m_failed) {
        m_error = new EditionReaderError([this] {
            // The flag is cleared before rebuilding, so the loading body replaces the error while
            // the second attempt runs.
            m_failed = false;
            rebuildBody();
            fireAndForget(load(), QStringLiteral("image edition"));
        });
        m_body->setBody(m_error);
    } else if (!m_folder) {
        m_body->setBody(zorvaLoadingBody());
    } else {
        const QString folder = *m_folder;
        // Builds one leaf per index when the deck asks for it. The folder is captured by value and
        // the page is index + 1, so index 4 gives the leaf of page 5.
        m_deck = new EditionDeck(m_source->edition().pageCount, m_currentPage - 1, [this, folder](int index) -> QWidget* {
            const int page = index + 1;
            const bool arabic = !readerEnglish();
            return new ImageEditionLeaf(ImageMushafSource::leafFile(folder, page),
                                        fillIn(AppLocalizations::forLanguage(!arabic).textReaderPage(),
                                               {{u"title", m_source->edition().texts().title},
                                                {u"page", arabicDigits(page, arabic)}}));
        });
        connect(m_deck, &EditionDeck::pageChanged, this, &ImageEditionReaderScreen::onPageChanged);
        connect(m_deck, &EditionDeck::tapped, this, &ImageEditionReaderScreen::toggleChrome);
        connect(m_deck, &EditionDeck::openIndexRequested, this,
                [this] { fireAndForget(openIndex(), QStringLiteral("edition index")); });
        connect(m_deck, &EditionDeck::backRequested, this, &ImageEditionReaderScreen::back);
        m_body->setBody(m_deck);
    }
    rebuildChrome();
    emit stateChanged();
}

void ImageEditionReaderScreen::rebuildChrome()
{
    EditionTopBar::Props props;
    props.title = title();
    props.bookmarked = m_bookmarked;
    props.bookmarkColor = paletteSpec().accent;
    props.onBack = [this] { back(); };
    props.onBookmark = [this] { runUserAction(this, toggleBookmark(), QStringLiteral("edition bookmark")); };
    props.onIndex = [this] { fireAndForget(openIndex(), QStringLiteral("edition index")); };
    m_chrome.rebuild(m_deck != nullptr, m_khatmahActive, std::move(props));
}

void ImageEditionReaderScreen::toggleChrome()
{
    m_chrome.toggle();
    rebuildChrome();
}

// The store answers with the new state, true when the page is now bookmarked. A failure leaves the
// mark as it was and is logged.
QCoro::Task<> ImageEditionReaderScreen::toggleBookmark()
{
    if (!m_profiles)
        co_return;
    QPointer<ImageEditionReaderScreen> self(this);
    const MushafEdition edition = m_source->edition();
    try {
        QCoro::Task<bool> task = EditionStore::toggleBookmark(*m_profiles, edition, m_currentPage);
        const bool now = co_await std::move(task);
        if (!self)
            co_return;
        m_bookmarked = now;
        rebuildChrome();
        emit stateChanged();
    } catch (...) {
        logLine(QStringLiteral("[edition] bookmark not saved: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<> ImageEditionReaderScreen::openIndex()
{
    QPointer<ImageEditionReaderScreen> self(this);
    // The opener receives a plain reference, so this copy keeps the source alive until it returns.
    const auto source = m_source;
    QCoro::Task<std::optional<int>> opened = indexOpener()(this, *source, m_currentPage, m_profiles);
    const std::optional<int> page = co_await std::move(opened);
    if (!self)
        co_return;
    // An empty result means no page was chosen. The deck is checked as well, because it is null
    // while loading or failed.
    if (page && m_deck)
        m_deck->jumpTo(*page - 1);
    // Read again even when no page was chosen, since a khatmah may have been changed in the index.
    QCoro::Task<> state = loadState();
    co_await std::move(state);
}

void ImageEditionReaderScreen::back()
{
    // Outside a navigator there is no route to remove, and going back does nothing.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

void ImageEditionReaderScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteSpec().pageBackground);
}

void ImageEditionReaderScreen::resizeEvent(QResizeEvent*) { m_chrome.place(); }

} // namespace zorva
