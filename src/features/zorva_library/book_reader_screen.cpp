/*
 * Shows one PDF book with its reading tools and keeps the reader's page, bookmarks, notes, marks
 * and comfort settings. The constructor builds the widgets once and starts load, which fills
 * m_state and m_document and then builds the gallery. Later actions change m_state, call refresh
 * to bring the controls in line with it, and save at once or after a delay. Page moves end in
 * changed, whether they come from keys, the slider, a swipe or a touch. Dialogs are awaited, so
 * the code after them first checks that the screen still exists.
 */
#include "features/zorva_library/book_reader_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/zorva_library/library_highlights.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/mushaf_book_surface.h"
#include "l10n/plural.h"
#include "platform/desktop_window.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_page_gallery.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

bool readerInArabic()
{
    return AppLocalizations::of().localeName() == QLatin1String("ar");
}

// The warmth and dim veils over the pages; pointer events pass through.
class ReaderVeils : public QWidget {
public:
    explicit ReaderVeils(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void set(double dim, double warmth)
    {
        m_dim = dim;
        m_warmth = warmth;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor amber = QColor::fromRgba(LibraryBookReaderScreen::kWarmthColor);
        // Warmth scales the tint up to kWarmthOpacity, so a warmth of 0 paints a fully transparent
        // colour.
        amber.setAlphaF(float(std::clamp(m_warmth * LibraryBookReaderScreen::kWarmthOpacity, 0.0, 1.0)));
        painter.fillRect(rect(), amber);
        // Dim is the alpha of a black sheet: 0.5 becomes 128 of 255.
        painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(std::clamp(m_dim, 0.0, 1.0) * 255))));
    }

private:
    double m_dim = 0;
    double m_warmth = 0;
};

// The blank left leaf of a book with an odd number of pages: plain white paper.
class ReaderBlankSheet : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

ZorvaButton* readerIconButton(const QString& icon, const QString& tip, const QString& name, QWidget* parent)
{
    auto* button = new ZorvaButton(ZorvaButton::Kind::Text, QString(), icon, parent);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setObjectName(name);
    return button;
}

// Hands the new layout back through column, so the caller can add its fields below the heading.
QWidget* readerDialogColumn(QWidget* content, QVBoxLayout*& column, const QString& title)
{
    column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* heading = new QLabel(title, content);
    QFont font = heading->font();
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize
    // would return -1.
    font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.3));
    heading->setFont(font);
    column->addWidget(heading);
    return content;
}

} // namespace

LibraryBookReaderScreen::LibraryBookReaderScreen(QString bookKey, QString title, QString file,
                                                 LibraryBookReaderServices services, QWidget* parent)
    : QWidget(parent), m_bookKey(std::move(bookKey)), m_title(std::move(title)), m_file(std::move(file)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("libraryBookReader"));
    setFocusPolicy(Qt::StrongFocus);
    // Services left empty fall back to the application's own. This must come before the store is
    // made, since the store is built on the profiles.
    if (!m_services.profiles)
        m_services.profiles = &ProfileManager::instance();
    if (!m_services.clock)
        m_services.clock = &Clock::system();
    if (!m_services.setFullScreen)
        m_services.setFullScreen = [](bool on) {
            // Without a desktop window the call does nothing, so the reader also works where none
            // was created.
            if (DesktopWindow::hasInstance())
                DesktopWindow::instance().setFullScreen(on);
        };
    m_store = std::make_unique<LibraryReaderStore>(*m_services.profiles);
    const AppLocalizations& l10n = AppLocalizations::of();

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Buttons made here go into m_actions, which refresh enables and disables as a group. The name
    // given is the key by which action() finds them.
    auto add = [&](const QString& icon, const QString& tip, const QString& name, auto slot) {
        ZorvaButton* button = readerIconButton(icon, tip, name, actions);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
        m_actions.append(button);
        return button;
    };
    add(u"tune"_qs, l10n.libraryReadingSettings(), u"settings"_qs,
        [this] { fireAndForget(openSettings(), u"library: reading settings"_qs); });
    add(u"draw"_qs, l10n.libraryHighlightAndWrite(), u"annotate"_qs, [this] { toggleAnnotation(); });
    add(u"format_list_bulleted"_qs, l10n.libraryMyHighlights(), u"highlights"_qs,
        [this] { fireAndForget(openHighlights(), u"library: highlights"_qs); });
    add(u"sticky_note_2"_qs, l10n.libraryPageNote(), u"note"_qs,
        [this] { fireAndForget(editNote(), u"library: page note"_qs); });
    ZorvaButton* bookmarks = add(u"bookmarks"_qs, l10n.librarySavedBookmarks(), u"bookmarks"_qs, [this] {
        // The menu is built anew on each click, so it lists the bookmarks as they stand at that
        // moment.
        QMenu menu(this);
        for (int page : std::as_const(m_state.bookmarks)) {
            QAction* item = menu.addAction(fillIn(AppLocalizations::of().libraryPageNumbered(),
                                                  {{u"page", QString::number(page)}}));
            connect(item, &QAction::triggered, this, [this, page] { go(page, false); });
        }
        menu.exec(QCursor::pos());
    });
    Q_UNUSED(bookmarks);
    add(u"bookmark_border"_qs, l10n.libraryBookmarkPage(), u"bookmark"_qs, [this] { toggleBookmark(); });
    // Kept out of m_actions because refresh shows or hides it by page count and does not disable
    // it. That is why action() looks for it separately.
    auto* pageButton = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QString(), actions);
    pageButton->setObjectName(u"pageOf"_qs);
    connect(pageButton, &QPushButton::clicked, this, [this] { fireAndForget(openPageDialog(), u"library: go to page"_qs); });
    row->addWidget(pageButton);
    m_pageButton = pageButton;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, m_title, {actions}));
    auto* body = new QWidget(this);
    // Holds the loading, error and reading views; refresh picks the one that shows.
    m_bodyStack = new QStackedLayout(body);
    column->addWidget(body, 1);

    m_loadingView = new QWidget(body);
    auto* spinner = new QProgressBar(m_loadingView);
    // An empty range turns the bar into a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(240);
    (new QVBoxLayout(m_loadingView))->addWidget(spinner, 0, Qt::AlignCenter);
    m_bodyStack->addWidget(m_loadingView);

    m_errorView = new QWidget(body);
    auto* errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->setSpacing(16);
    errorColumn->addStretch();
    errorColumn->addWidget(new QLabel(l10n.libraryFileUnreadable(), m_errorView), 0, Qt::AlignCenter);
    auto* retry = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.libraryRetry(), QString(), m_errorView);
    retry->setObjectName(u"retry"_qs);
    connect(retry, &QPushButton::clicked, this, [this] { fireAndForget(load(), u"library: load"_qs); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();
    m_bodyStack->addWidget(m_errorView);

    m_readingView = new QWidget(body);
    m_readingView->installEventFilter(this);
    m_bodyStack->addWidget(m_readingView);
    m_veils = new ReaderVeils(m_readingView);

    auto* back = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), u"keyboard_return"_qs, m_readingView);
    back->setObjectName(u"returnToMyPage"_qs);
    connect(back, &QPushButton::clicked, this, [this] { returnToSavedPage(); });
    m_returnButton = back;

    // Below the pages rather than over them: the bar never hides the lines being marked.
    m_annotationBar = new QWidget(this);
    m_annotationBar->setObjectName(u"annotationBar"_qs);
    m_annotationBar->setAutoFillBackground(true);
    m_annotationBar->setBackgroundRole(QPalette::Base);

    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(u"readerBottomBar"_qs);
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(8, 4, 8, 4);
    // Previous and next keep their physical sides: the chevrons point the way the pages move.
    m_previous = readerIconButton(u"chevron_left"_qs, l10n.libraryPreviousPage(), u"previous"_qs, m_bottomBar);
    m_next = readerIconButton(u"chevron_right"_qs, l10n.libraryNextPage(), u"next"_qs, m_bottomBar);
    m_slider = new QSlider(Qt::Horizontal, m_bottomBar);
    m_slider->setObjectName(u"pageSlider"_qs);
    m_fullScreenButton = readerIconButton(u"fullscreen"_qs, l10n.libraryFullScreen(), u"fullScreen"_qs, m_bottomBar);
    bottom->addWidget(m_previous);
    bottom->addWidget(m_slider, 1);
    bottom->addWidget(m_next);
    bottom->addWidget(m_fullScreenButton);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { turn(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { turn(+1); });
    // The signal also comes while the handle is dragged, so the pages follow it, and they jump
    // rather than slide. A value equal to the current page needs no move.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value != m_state.page)
            go(value, false);
    });
    connect(m_fullScreenButton, &QAbstractButton::clicked, this,
            [this] { fireAndForget(toggleFullScreen(), u"library: full screen"_qs); });
    column->addWidget(m_annotationBar);
    column->addWidget(m_bottomBar);

    // Puts the controls in their empty state first: there is no gallery yet, so the actions are
    // disabled and the bottom bar is hidden.
    refresh();
    fireAndForget(load(), u"library: load"_qs);
}

// Stores the state, leaves full screen, then takes down the pages before the document they draw
// from. The order of the last two steps matters.
LibraryBookReaderScreen::~LibraryBookReaderScreen()
{
    // From here on applyComfort returns at once, so a late call cannot rebuild the gallery.
    m_closing = true;
    // A delayed save still waiting is dropped, because the write below stores the same state now.
    m_saveTimer.stop();
    // Only a book that loaded writes its state: a reader closed early leaves what was stored.
    if (m_loaded)
        fireAndForget(m_store->write(m_bookKey, m_state), u"library: save"_qs);
    // Otherwise the window would stay in full screen after the reader is gone.
    if (m_fullScreen && m_services.setFullScreen)
        m_services.setFullScreen(false);
    // The page views hold pointers to m_state.marks, m_liveStroke and m_marksRevision. Members are
    // destroyed before QWidget deletes its children, so leaving the gallery to the base class
    // would let the pages outlive what they point to.
    delete m_gallery;
    m_gallery = nullptr;
    if (m_document) {
        // The document's worker outlives the screen until its last render ends.
        auto* document = m_document.release();
        // The document comes in as a parameter, not a capture, because parameters are moved into
        // the coroutine frame while this lambda ends with the block. The unique_ptr then deletes
        // the document after close() has finished.
        auto closing = [](LibraryPdfDocument* doc) -> QCoro::Task<> {
            std::unique_ptr<LibraryPdfDocument> owned(doc);
            co_await owned->close();
        };
        fireAndForget(closing(document), u"library: close the PDF"_qs);
    }
}

QAbstractButton* LibraryBookReaderScreen::action(const QString& name) const
{
    // Looks through the toolbar first, then at the page button, then at the whole widget tree. The
    // last step also finds buttons such as "retry" or "toolUndo" by their object names.
    for (QAbstractButton* button : m_actions) {
        if (button->objectName() == name)
            return button;
    }
    if (name == QLatin1String("pageOf"))
        return m_pageButton;
    return findChild<QAbstractButton*>(name);
}

// Reads the stored state, opens the PDF and only then takes both over. It runs from the
// constructor and again from the retry button.
QCoro::Task<> LibraryBookReaderScreen::load()
{
    // A second call while one is running would open the document twice, so it ends here.
    if (m_loading)
        co_return;
    m_loading = true;
    m_error.reset();
    refresh();
    QPointer<LibraryBookReaderScreen> self(this);
    // Copies in the coroutine frame stay valid while the task is suspended, even if the screen and
    // its members are deleted meanwhile.
    const QString key = m_bookKey;
    const QString file = m_file;
    LibraryReaderStore* store = m_store.get();
    try {
        // The state stays in a local until the document has opened. If opening fails, m_loaded
        // remains false and nothing is written over the stored state.
        LibraryReaderState read = co_await store->read(key);
        if (!self)
            co_return;
        std::unique_ptr<LibraryPdfDocument> document = co_await LibraryPdfDocument::open(file);
        // The screen went away during opening, so nobody else holds this document and it must be
        // closed here.
        if (!self) {
            co_await document->close();
            co_return;
        }
        // The stored page may lie beyond the end of the file: page 320 in a file of 300 pages
        // becomes 300.
        read.page = std::clamp(read.page, 1, document->pageCount());
        m_state = std::move(read);
        m_pageCount = document->pageCount();
        m_document = std::move(document);
        m_loaded = true;
        // The gallery reads the state, the page count and the document, so it is built after all
        // three are set.
        makeGallery();
    } catch (const std::exception& error) {
        // The failure may arrive after the screen was deleted, and m_error could not be set then.
        if (!self)
            co_return;
        m_error = QString::fromUtf8(error.what());
        qDebug().noquote() << u"library: the book could not be opened: "_qs + *m_error;
    }
    // Reached after success and after failure. With m_error set, refresh shows the error view,
    // whose button can start load again because this flag is clear.
    m_loading = false;
    refresh();
}

// Builds the view of one page, counted from 1. The view gets pointers to the shared marks, live
// stroke and revision, so it must not outlive the screen. Its callbacks carry ink, erasing and
// touches back here; a touch makes that page current, so in a spread the note, bookmark and undo
// tools act on the leaf last touched.
LibraryPdfPage* LibraryBookReaderScreen::makePage(int page, QWidget* parent)
{
    LibraryPdfPage::Inputs inputs;
    inputs.image = m_document->image(page);
    inputs.page = page;
    inputs.annotating = m_annotating;
    inputs.marks = &m_state.marks;
    inputs.liveStroke = &m_liveStroke;
    inputs.revision = &m_marksRevision;
    inputs.callbacks.inkDown = [this](int p, QSizeF box, QPointF at) { inkDown(p, box, at); };
    inputs.callbacks.inkMove = [this](int p, QSizeF box, QPointF at) { inkMove(p, box, at); };
    inputs.callbacks.inkUp = [this] { inkUp(); };
    inputs.callbacks.eraseHighlight = [this](int p, QSizeF box, QPointF at) { eraseHighlight(p, box, at); };
    inputs.callbacks.touch = [this](int p) { changed(p); };
    // Retry asks the document again: the failed page left its cache, so it renders afresh.
    auto made = std::make_shared<QPointer<LibraryPdfPage>>();
    // The callback is made before the view exists, so it holds a shared slot that is filled once
    // the view is built. The slot is a QPointer and turns null when the view is deleted, which
    // makes a late retry harmless.
    inputs.callbacks.retry = [this, made, page] {
        if (*made && m_document)
            (*made)->setImage(m_document->image(page));
    };
    auto* view = new LibraryPdfPage(std::move(inputs), parent);
    view->setObjectName(u"page%1"_qs.arg(page));
    *made = view;
    return view;
}

// Puts two pages side by side. With the right-to-left direction, first is the right leaf and first
// + 1 the left one.
QWidget* LibraryBookReaderScreen::makeSpread(int first)
{
    auto* spread = new QWidget;
    // A book of this library opens right to left in both interface languages.
    spread->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(spread);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // How far into the book the spread lies: page 51 of 101 gives 50 / 100, or 0.5. Books of one
    // or two pages use 0, which also avoids dividing by zero for a single page.
    const double progress = m_pageCount > 2 ? double(first - 1) / double(m_pageCount - 1) : 0.0;
    for (int page : {first, first + 1}) {
        QWidget* sheet = nullptr;
        // With an odd page count the last spread has no second page, and a blank sheet takes its
        // place.
        if (page <= m_pageCount) {
            sheet = makePage(page, nullptr);
        } else {
            sheet = new ReaderBlankSheet;
        }
        auto* leaf = new mushafcore::MushafBookSurface(page == first, progress, m_document->aspectRatio(), Qt::white,
                                                       false, sheet, spread);
        leaf->setObjectName(u"leaf%1"_qs.arg(page));
        row->addWidget(leaf, 1);
    }
    return spread;
}

// Builds the widget the gallery shows at an index counted from 0. Outside spread mode each view
// holds one page, so index 4 is page 5.
QWidget* LibraryBookReaderScreen::makeView(int index)
{
    if (m_state.mode == LibraryReadMode::spread)
        return makeSpread(libraryFirstPageOfView(index, m_state.mode));
    auto* holder = new QWidget;
    auto* inside = new QVBoxLayout(holder);
    inside->setContentsMargins(8, 8, 8, 8);
    inside->addWidget(makePage(index + 1, holder));
    return holder;
}

// Replaces the gallery with one for the current mode. The number of views, the direction and the
// snapping all depend on it, so a change of mode needs a new gallery. It opens at the view holding
// m_state.page, which keeps the reader's place.
void LibraryBookReaderScreen::makeGallery()
{
    delete m_gallery;
    const Qt::Orientation orientation = m_state.mode == LibraryReadMode::vertical ? Qt::Vertical : Qt::Horizontal;
    m_gallery = new ZorvaPageGallery(libraryViewCount(m_pageCount, m_state.mode), [this](int index) { return makeView(index); },
                                     orientation, viewIndex(m_state.page), m_readingView);
    m_gallery->setObjectName(u"bookGallery"_qs);
    m_gallery->setLayoutDirection(Qt::RightToLeft);
    // Vertical reading scrolls freely, while the other modes settle on whole views.
    m_gallery->setSnapping(m_state.mode != LibraryReadMode::vertical);
    m_gallery->setScaleRange(1.0, 4.0);
    // While annotating, a drag has to draw a stroke and not swipe or zoom the pages.
    m_gallery->setGesturesEnabled(!m_annotating);
    m_gallery->setAutoFillBackground(true);
    m_gallery->setBackgroundRole(QPalette::AlternateBase);
    // A swipe reports only the view it came to rest on, so the first page of that view becomes the
    // current one.
    connect(m_gallery, &ZorvaPageGallery::settled, this,
            [this](int index) { changed(libraryFirstPageOfView(index, m_state.mode)); });
    m_gallery->show();
    // The new gallery lies above its older siblings. The veils must go back over it, and then the
    // return button over the veils, so that it is neither tinted nor hidden.
    m_veils->raise();
    m_returnButton->raise();
    layoutOverlays();
}

QList<LibraryPdfPage*> LibraryBookReaderScreen::pageViews() const
{
    // Searches the widget tree instead of keeping a list, so views the gallery has deleted cannot
    // turn up here.
    return m_gallery ? m_gallery->findChildren<LibraryPdfPage*>() : QList<LibraryPdfPage*>{};
}

// Places the gallery, veils and return button by hand, because they overlap and no layout manages
// them.
void LibraryBookReaderScreen::layoutOverlays()
{
    const QRect area = m_readingView->rect();
    if (m_gallery)
        m_gallery->setGeometry(area);
    m_veils->setGeometry(area);
    // The size follows the button's text, so this has to run again after refresh changes the page
    // number in it.
    const QSize back = m_returnButton->sizeHint();
    m_returnButton->setGeometry(QRect(QPoint((area.width() - back.width()) / 2, 12), back));
}

void LibraryBookReaderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

bool LibraryBookReaderScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The reading area changes size when the bottom bar comes and goes.
    if (watched == m_readingView && event->type() == QEvent::Resize)
        layoutOverlays();
    return QWidget::eventFilter(watched, event);
}

bool LibraryBookReaderScreen::event(QEvent* event)
{
    // The reader's own keys win over the window's shortcuts (Escape, Home, End, the arrows) while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        // These are the keys keyPressEvent handles, and the two lists must agree. A key missing
        // here could be taken by a window shortcut before it reaches the reader.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_F11:
            // Accepting the override tells Qt to deliver the key as an ordinary key press.
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void LibraryBookReaderScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Lets the keys work at once, without a click into the reader first.
    setFocus(Qt::OtherFocusReason);
}

// Brings the controls in line with m_state and the flags beside it. It may be called at any time,
// also before a book has loaded, and it changes neither the state nor what is stored.
void LibraryBookReaderScreen::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // An error wins over the other two views; without one, the loading view stays until there is a
    // gallery.
    m_bodyStack->setCurrentWidget(m_error ? m_errorView : (m_gallery ? m_readingView : m_loadingView));
    const bool loaded = m_gallery != nullptr;
    for (QAbstractButton* button : std::as_const(m_actions))
        button->setEnabled(loaded);
    // Must follow the loop above, which enables the whole group: with no bookmarks this button is
    // switched off again.
    if (auto* bookmarks = action(u"bookmarks"_qs))
        bookmarks->setEnabled(loaded && !m_state.bookmarks.isEmpty());
    if (auto* bookmark = qobject_cast<ZorvaButton*>(action(u"bookmark"_qs)))
        bookmark->setIconName(m_state.bookmarks.contains(m_state.page) ? u"bookmark"_qs : u"bookmark_border"_qs);
    if (auto* note = qobject_cast<ZorvaButton*>(action(u"note"_qs)))
        note->setIconName(m_state.notes.count(m_state.page) ? u"sticky_note_2"_qs : u"note_add"_qs);
    if (auto* annotate = qobject_cast<ZorvaButton*>(action(u"annotate"_qs)))
        annotate->setIconName(m_annotating ? u"edit"_qs : u"draw"_qs);
    m_pageButton->setVisible(m_pageCount > 0);
    m_pageButton->setText(fillIn(l10n.libraryPageOf(), {{u"page", QString::number(m_state.page)},
                                                        {u"count", QString::number(m_pageCount)}}));
    static_cast<ReaderVeils*>(m_veils)->set(m_state.dim, m_state.warmth);

    // There is nothing to turn in a book of one page, and while annotating the tool bar takes this
    // place.
    m_bottomBar->setVisible(loaded && m_pageCount >= 2 && !m_annotating);
    const int view = viewIndex(m_state.page);
    m_previous->setEnabled(view >= 1);
    m_next->setEnabled(view < libraryViewCount(m_pageCount, m_state.mode) - 1);
    {
        // Without the blocker, setting the range or value here would emit valueChanged and could
        // call go from inside refresh.
        const QSignalBlocker quiet(m_slider);
        // The upper end is at least 2, so the range stays valid before loading and for a single
        // page, when the bar is hidden anyway.
        m_slider->setRange(1, std::max(m_pageCount, 2));
        m_slider->setValue(std::clamp(m_state.page, 1, std::max(m_pageCount, 2)));
        m_slider->setToolTip(fillIn(l10n.libraryPageNumbered(), {{u"page", QString::number(m_state.page)}}));
    }
    auto* full = static_cast<ZorvaButton*>(m_fullScreenButton);
    full->setIconName(m_fullScreen ? u"fullscreen_exit"_qs : u"fullscreen"_qs);
    full->setToolTip(m_fullScreen ? l10n.libraryExitFullScreen() : l10n.libraryFullScreen());

    if (const auto page = m_returnPoint.page()) {
        m_returnButton->setText(fillIn(l10n.libraryBackToMyPage(), {{u"page", arabicDigits(*page, readerInArabic())}}));
        m_returnButton->show();
    } else {
        m_returnButton->hide();
    }
    if (m_gallery)
        m_gallery->setGesturesEnabled(!m_annotating);
    // Page views already built took the flag when they were made, so they have to be told of a
    // change.
    for (LibraryPdfPage* page : pageViews())
        page->setAnnotating(m_annotating);
    refreshAnnotationBar();
    // Comes last, because the return button's text and the height of the bars may have changed
    // above.
    layoutOverlays();
}

// Rebuilds the tool bar from the current mode, colours and page. Nothing in it is updated in
// place, so whatever changes one of these has to call this again.
void LibraryBookReaderScreen::refreshAnnotationBar()
{
    // A widget accepts no second layout while it still has one, so the old one goes first.
    delete m_annotationBar->layout();
    // Later, not now: this runs inside the clicked() of one of these buttons.
    for (QWidget* child : m_annotationBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Taken out of the bar at once, so that neither the new layout nor the next rebuild meets
        // the old buttons while they wait for deletion.
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_annotationBar->setVisible(m_annotating);
    if (!m_annotating)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(m_annotationBar);
    column->setContentsMargins(12, 8, 12, 8);
    // The eraser has no colour, so its bar lacks the row of swatches and is lower.
    if (m_annotationMode != LibraryAnnotationMode::eraser) {
        auto* colours = new QHBoxLayout;
        colours->addStretch();
        const bool pen = m_annotationMode == LibraryAnnotationMode::pen;
        const quint32 current = pen ? m_penColor : m_highlighterColor;
        for (quint32 color : pen ? LibraryInk::pens : LibraryInk::highlighters) {
            auto* swatch = new QPushButton(m_annotationBar);
            // The colour is written as eight hexadecimal digits with leading zeros: 0x80ff gives
            // "ink000080ff".
            swatch->setObjectName(u"ink%1"_qs.arg(color, 8, 16, QLatin1Char('0')));
            swatch->setToolTip(l10n.libraryToolColour());
            swatch->setAccessibleName(l10n.libraryToolColour());
            swatch->setCheckable(true);
            swatch->setChecked(color == current);
            swatch->setFixedSize(32, 32);
            // name() leaves out the alpha, so a translucent highlighter colour is shown as a solid
            // swatch.
            swatch->setStyleSheet(u"QPushButton{border-radius:16px;background:%1;border:%2;}"_qs.arg(
                QColor::fromRgba(color).name(), color == current ? u"3px solid palette(text)"_qs : u"1px solid gray"_qs));
            connect(swatch, &QPushButton::clicked, this, [this, color] { setToolColor(color); });
            colours->addWidget(swatch);
        }
        colours->addStretch();
        column->addLayout(colours);
    }
    auto* tools = new QHBoxLayout;
    tools->addStretch();
    auto tool = [&](const QString& icon, const QString& tip, const QString& name, bool selected, bool enabled, auto slot) {
        ZorvaButton* button = readerIconButton(icon, tip, name, m_annotationBar);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setEnabled(enabled);
        connect(button, &QPushButton::clicked, this, slot);
        tools->addWidget(button);
    };
    // Undo and clear act on the current page only, so marks on other pages do not enable them.
    const bool strokes = hasStrokesOnPage();
    tool(u"brush"_qs, l10n.libraryHighlighter(), u"toolHighlighter"_qs,
         m_annotationMode == LibraryAnnotationMode::highlighter, true,
         [this] { setAnnotationMode(LibraryAnnotationMode::highlighter); });
    tool(u"edit"_qs, l10n.libraryPen(), u"toolPen"_qs, m_annotationMode == LibraryAnnotationMode::pen, true,
         [this] { setAnnotationMode(LibraryAnnotationMode::pen); });
    tool(u"cleaning_services"_qs, l10n.libraryEraser(), u"toolEraser"_qs,
         m_annotationMode == LibraryAnnotationMode::eraser, true, [this] { setAnnotationMode(LibraryAnnotationMode::eraser); });
    tool(u"undo"_qs, l10n.libraryUndo(), u"toolUndo"_qs, false, strokes, [this] { undoMark(); });
    tool(u"delete"_qs, l10n.libraryClearPageMarks(), u"toolClear"_qs, false, strokes, [this] { clearMarks(); });
    tool(u"check"_qs, l10n.libraryDone(), u"toolDone"_qs, false, true, [this] { toggleAnnotation(); });
    tools->addStretch();
    column->addLayout(tools);
}

// Takes a page as the current one, after the gallery has moved or a page was touched. It does not
// move the gallery itself.
void LibraryBookReaderScreen::changed(int page)
{
    // Runs before the comparison, because the return point may be cleared although the page number
    // stays the same; the button then still has to go.
    const bool cleared = m_returnPoint.follow(page, m_state.mode);
    if (page != m_state.page) {
        m_state.page = page;
        // Delayed, so that leafing quickly through the book does not write once for each page.
        scheduleSave();
        refresh();
    } else if (cleared) {
        refresh();
    }
}

void LibraryBookReaderScreen::turn(int step)
{
    // A turn by key or wheel would take the page away from under the marks being made.
    if (m_annotating)
        return;
    go(libraryTurnTarget(m_state.page, step, m_state.mode));
}

// Moves to a page, brought into the range of the book. Only a step to a neighbouring view can
// slide; anything else jumps. Going from one leaf to the other in the same spread moves no view,
// but changed still makes that page current.
void LibraryBookReaderScreen::go(int page, bool animate)
{
    if (!m_gallery || m_pageCount <= 0)
        return;
    page = std::clamp(page, 1, m_pageCount);
    const int target = viewIndex(page);
    if (animate && std::abs(target - viewIndex(m_state.page)) == 1) {
        QPointer<LibraryBookReaderScreen> self(this);
        // The page becomes current when the slide ends, so until then m_state.page is still the
        // old one. The screen may be deleted during the slide, hence the guarded pointer.
        m_gallery->slideTo(target, kSlideMs, [self, page] {
            if (self)
                self->changed(page);
        });
        return;
    }
    m_gallery->jumpTo(target);
    changed(page);
}

void LibraryBookReaderScreen::wheelEvent(QWheelEvent* event)
{
    // Vertical reading scrolls instead of turning, and a purely sideways wheel movement has no
    // direction to turn in. The event is left for others to handle.
    if (m_state.mode == LibraryReadMode::vertical || m_annotating || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const QDateTime now = m_services.clock->now();
    // One flick sends many wheel events. Those that follow a turn within kWheelGap are accepted
    // but dropped, so they neither turn again nor reach the parent.
    if (m_lastWheelTurn.msecsTo(now) < kWheelGap.count())
        return;
    m_lastWheelTurn = now;
    // A downward scroll (negative angle) reads on.
    turn(event->angleDelta().y() < 0 ? +1 : -1);
}

void LibraryBookReaderScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // The book runs from right to left, so the left arrow reads on and the right arrow goes back.
    case Qt::Key_Left:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        turn(+1);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        turn(-1);
        break;
    case Qt::Key_Home:
        go(1, false);
        break;
    case Qt::Key_End:
        go(m_pageCount, false);
        break;
    case Qt::Key_F11:
        fireAndForget(toggleFullScreen(), u"library: full screen"_qs);
        break;
    // Each press leaves one level: first annotating, then full screen, and only then the reader
    // itself.
    case Qt::Key_Escape:
        if (m_annotating)
            toggleAnnotation();
        else if (m_fullScreen)
            fireAndForget(toggleFullScreen(), u"library: full screen"_qs);
        else if (auto* navigator = ZorvaNavigator::of(this))
            navigator->pop();
        break;
    default:
        // Returns before accept(), so a key the reader does not use can travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LibraryBookReaderScreen::toggleBookmark()
{
    if (!m_gallery)
        return;
    QList<int> marks = m_state.bookmarks;
    if (marks.contains(m_state.page))
        marks.removeAll(m_state.page);
    else
        marks.append(m_state.page);
    // Kept in page order, which is the order the bookmarks menu shows.
    std::sort(marks.begin(), marks.end());
    m_state.bookmarks = marks;
    refresh();
    scheduleSave(true);
}

void LibraryBookReaderScreen::toggleAnnotation()
{
    if (!m_gallery)
        return;
    // Marks are not made in vertical mode, so the reader changes to spreads first. This has to
    // come before the flag is flipped: applyComfort sets m_annotating to false, and doing it
    // afterwards would end annotating at once. The reader stays in spread mode when annotating is
    // over.
    if (!m_annotating && m_state.mode == LibraryReadMode::vertical)
        applyComfort(LibraryReadMode::spread, m_state.dim, m_state.warmth);
    m_annotating = !m_annotating;
    refresh();
    // Leaving the tools writes the marks now instead of waiting for the delayed save.
    if (!m_annotating)
        scheduleSave(true);
}

void LibraryBookReaderScreen::setAnnotationMode(LibraryAnnotationMode mode)
{
    m_annotationMode = mode;
    refreshAnnotationBar();
    // The bar may have gained or lost its row of colours.
    layoutOverlays();
}

void LibraryBookReaderScreen::setToolColor(quint32 color)
{
    // The eraser shows no swatches, so any mode other than the pen means the highlighter here.
    if (m_annotationMode == LibraryAnnotationMode::pen)
        m_penColor = color;
    else
        m_highlighterColor = color;
    refreshAnnotationBar();
}

// Applies mode, dim and warmth together and ends annotating. It does not save; openSettings does
// so when its dialog closes, and toggleAnnotation when annotating ends.
void LibraryBookReaderScreen::applyComfort(LibraryReadMode mode, double dim, double warmth)
{
    if (m_closing)
        return;
    m_annotating = false;
    const bool modeChanged = mode != m_state.mode;
    m_state.mode = mode;
    m_state.dim = std::clamp(dim, 0.0, LibraryReaderState::kMaxDim);
    m_state.warmth = std::clamp(warmth, 0.0, 1.0);
    // Only a new mode needs a new gallery, and makeGallery reads m_state.mode, so that is set
    // first. A change of dim or warmth only repaints the veils through refresh.
    if (modeChanged && m_gallery)
        makeGallery();
    refresh();
}

QCoro::Task<> LibraryBookReaderScreen::toggleFullScreen()
{
    const bool on = !m_fullScreen;
    m_services.setFullScreen(on);
    m_fullScreen = on;
    refresh();
    // Nothing is awaited; the statement makes this a coroutine, so it can return a task.
    co_return;
}

QCoro::Task<> LibraryBookReaderScreen::openHighlights()
{
    if (!m_gallery)
        co_return;
    QPointer<LibraryBookReaderScreen> self(this);
    const auto page = co_await openLibraryHighlights(this, LibraryHighlightIndex::of(m_state.marks));
    // No page means the list was closed without a choice, and the reader stays where it is.
    if (self && page && m_pageCount > 0)
        self->jumpToHighlight(*page);
}

void LibraryBookReaderScreen::jumpToHighlight(int page)
{
    page = std::clamp(page, 1, m_pageCount);
    // Records the page being left, so it must run before go changes m_state.page.
    m_returnPoint.jump(m_state.page, page, m_state.mode);
    refresh();
    go(page, false);
}

void LibraryBookReaderScreen::returnToSavedPage()
{
    if (const auto page = m_returnPoint.takeBack()) {
        refresh();
        go(*page, false);
    }
}

QCoro::Task<> LibraryBookReaderScreen::editNote()
{
    if (!m_gallery)
        co_return;
    // Fixed before the dialog opens, so the note goes to the page it was opened for even if
    // another becomes current meanwhile.
    const int page = m_state.page;
    const auto found = m_state.notes.find(page);
    const QString before = found == m_state.notes.end() ? QString() : found->second;
    QPointer<LibraryBookReaderScreen> self(this);
    // Made apart from the co_await: GCC mishandles a lambda's captures inside one.
    ZorvaDialog::Builder build = [page, before](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* content = new QWidget;
        QVBoxLayout* column = nullptr;
        readerDialogColumn(content, column, fillIn(l10n.libraryNoteOnPage(), {{u"page", QString::number(page)}}));
        auto* field = new QPlainTextEdit(before, content);
        field->setObjectName(u"noteField"_qs);
        field->setPlaceholderText(l10n.libraryNoteHint());
        // Room for four to eight lines: with a line spacing of 20 the field is 92 to 172 pixels
        // high.
        const int line = field->fontMetrics().lineSpacing();
        field->setMinimumHeight(line * 4 + 12);
        field->setMaximumHeight(line * 8 + 12);
        column->addWidget(field);
        auto* buttons = new QHBoxLayout;
        if (!before.isEmpty()) {
            auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.libraryDelete(), u"delete"_qs, content);
            // Deleting answers with an empty text and so takes the same path as saving an empty
            // field.
            QObject::connect(remove, &QPushButton::clicked, content, [&dialog] { dialog.done(QString()); });
            buttons->addWidget(remove);
        }
        buttons->addStretch();
        auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.librarySave(), QString(), content);
        save->setObjectName(u"noteSave"_qs);
        QObject::connect(save, &QPushButton::clicked, content, [&dialog, field] { dialog.done(field->toPlainText()); });
        buttons->addWidget(save);
        column->addLayout(buttons);
        dialog.setInitialFocus(field);
        return content;
    };
    const auto result = co_await showZorvaDialog(this, std::move(build));
    // No result means the dialog was dismissed, which leaves the note as it was. An empty text is
    // a result and removes it.
    if (!self || !result)
        co_return;
    // A note of nothing but spaces counts as empty.
    const QString text = result->toString().trimmed();
    if (text.isEmpty())
        m_state.notes.erase(page);
    else
        m_state.notes[page] = text;
    refresh();
    scheduleSave(true);
}

QCoro::Task<> LibraryBookReaderScreen::openPageDialog()
{
    if (m_pageCount <= 0)
        co_return;
    const int count = m_pageCount;
    const int current = m_state.page;
    QPointer<LibraryBookReaderScreen> self(this);
    // Made apart from the co_await: GCC mishandles a lambda's captures inside one.
    ZorvaDialog::Builder build = [count, current](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* content = new QWidget;
        QVBoxLayout* column = nullptr;
        readerDialogColumn(content, column, l10n.libraryGoToPage());
        auto* field = new QLineEdit(QString::number(current), content);
        field->setObjectName(u"pageField"_qs);
        field->setPlaceholderText(l10n.libraryPageNumber());
        field->setAccessibleName(l10n.libraryPageNumber());
        column->addWidget(field);
        column->addWidget(new QLabel(fillIn(l10n.libraryPageRange(), {{u"count", QString::number(count)}}), content));
        auto* go = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.libraryGoToPage(), QString(), content);
        go->setObjectName(u"pageGo"_qs);
        column->addWidget(go, 0, Qt::AlignRight);
        // Accepts a whole number from 1 to count, with spaces around it allowed; 0, count + 1 and
        // words give nothing. The button and the Return key both go through this check, so Return
        // cannot send a page that the disabled button would refuse.
        auto chosen = [field, count]() -> std::optional<int> {
            bool ok = false;
            const int page = field->text().trimmed().toInt(&ok);
            return ok && page >= 1 && page <= count ? std::optional<int>(page) : std::nullopt;
        };
        auto update = [go, chosen] { go->setEnabled(chosen().has_value()); };
        QObject::connect(field, &QLineEdit::textChanged, content, update);
        auto submit = [&dialog, chosen] {
            if (const auto page = chosen())
                dialog.done(*page);
        };
        QObject::connect(go, &QPushButton::clicked, content, submit);
        QObject::connect(field, &QLineEdit::returnPressed, content, submit);
        // The field had its text before the signal was connected, so the button's first state is
        // set by hand.
        update();
        dialog.setInitialFocus(field);
        // Typing then replaces the current page number.
        field->selectAll();
        return content;
    };
    const auto result = co_await showZorvaDialog(this, std::move(build));
    if (self && result && result->canConvert<int>())
        self->go(result->toInt(), false);
}

// Shows a dialog whose controls act on the reader at once, through applyComfort. There is no way
// to cancel: closing it in whatever way keeps and saves the last settings.
QCoro::Task<> LibraryBookReaderScreen::openSettings()
{
    if (!m_gallery)
        co_return;
    QPointer<LibraryBookReaderScreen> self(this);
    // Made apart from the co_await: GCC mishandles a lambda's captures inside one.
    ZorvaDialog::Builder build = [self](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        auto* content = new QWidget;
        QVBoxLayout* column = nullptr;
        readerDialogColumn(content, column, l10n.libraryReadingSettings());
        column->addWidget(new QLabel(l10n.libraryReadingMode(), content));
        auto* chips = new QHBoxLayout;
        struct Chip {
            LibraryReadMode mode;
            QString label;
            QString icon;
            QString name;
        };
        // The order must match the values of LibraryReadMode, because the code below turns a
        // position in this list into a mode.
        const Chip list[] = {{LibraryReadMode::spread, l10n.libraryTwoPages(), u"auto_stories"_qs, u"modeSpread"_qs},
                             {LibraryReadMode::single, l10n.librarySinglePage(), u"menu_book"_qs, u"modeSingle"_qs},
                             {LibraryReadMode::vertical, l10n.libraryVerticalScrolling(), u"swap_vert"_qs, u"modeVertical"_qs}};
        QList<ZorvaButton*> buttons;
        for (const Chip& chip : list) {
            auto* button = new ZorvaButton(ZorvaButton::Kind::Outlined, chip.label, chip.icon, content);
            button->setObjectName(chip.name);
            button->setCheckable(true);
            button->setChecked(self && self->m_state.mode == chip.mode);
            chips->addWidget(button);
            buttons.append(button);
        }
        column->addLayout(chips);
        column->addWidget(new QLabel(l10n.libraryPageBrightness(), content));
        auto* brightness = new QSlider(Qt::Horizontal, content);
        brightness->setObjectName(u"brightness"_qs);
        brightness->setRange(0, 75);
        // The slider runs opposite to dim: its value is kMaxDim less the dim, in hundredths.
        // Rounding matters, since 0.29 × 100 comes out just under 29 and would be cut to 28.
        brightness->setValue(self ? int(std::lround((LibraryReaderState::kMaxDim - self->m_state.dim) * 100)) : 75);
        column->addWidget(brightness);
        column->addWidget(new QLabel(l10n.libraryPageWarmth(), content));
        auto* warmth = new QSlider(Qt::Horizontal, content);
        warmth->setObjectName(u"warmth"_qs);
        warmth->setRange(0, 100);
        warmth->setValue(self ? int(std::lround(self->m_state.warmth * 100)) : 0);
        column->addWidget(warmth);
        // Sends all three settings each time; without a chosen mode the current one is kept.
        auto apply = [self, buttons, brightness, warmth](std::optional<LibraryReadMode> chosen) {
            if (!self)
                return;
            const LibraryReadMode mode = chosen.value_or(self->m_state.mode);
            // A click toggles a checkable button, so clicking the active mode would uncheck it.
            // Setting every button again keeps exactly the current mode checked.
            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setChecked(LibraryReadMode(i) == mode);
            self->applyComfort(mode, LibraryReaderState::kMaxDim - brightness->value() / 100.0, warmth->value() / 100.0);
        };
        for (int i = 0; i < buttons.size(); ++i)
            QObject::connect(buttons[i], &QPushButton::clicked, content, [apply, i] { apply(LibraryReadMode(i)); });
        // Connected after the starting values were set, so that filling in the sliders does not
        // already apply anything.
        QObject::connect(brightness, &QSlider::valueChanged, content, [apply] { apply(std::nullopt); });
        QObject::connect(warmth, &QSlider::valueChanged, content, [apply] { apply(std::nullopt); });
        auto* done = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.libraryDone(), QString(), content);
        done->setObjectName(u"settingsDone"_qs);
        QObject::connect(done, &QPushButton::clicked, content, [&dialog] { dialog.done(true); });
        column->addWidget(done, 0, Qt::AlignRight);
        return content;
    };
    co_await showZorvaDialog(this, std::move(build));
    if (self)
        self->scheduleSave(true);
}

bool LibraryBookReaderScreen::hasStrokesOnPage() const
{
    const auto found = m_state.marks.find(m_state.page);
    return found != m_state.marks.end() && !found->second.isEmpty();
}

// Starts a stroke, or erases at once when the eraser is chosen. The stroke lives in m_liveStroke
// and enters m_state.marks only when the pointer is lifted.
void LibraryBookReaderScreen::inkDown(int page, QSizeF box, QPointF position)
{
    if (m_annotationMode == LibraryAnnotationMode::eraser) {
        erase(page, box, position, false);
        return;
    }
    const bool pen = m_annotationMode == LibraryAnnotationMode::pen;
    m_liveStroke.setValue(LibraryLiveStroke{page, pen ? LibraryMarkTool::pen : LibraryMarkTool::highlighter,
                                            pen ? m_penColor : m_highlighterColor,
                                            {libraryNormalized(box, position)}});
}

void LibraryBookReaderScreen::inkMove(int page, QSizeF box, QPointF position)
{
    if (m_annotationMode == LibraryAnnotationMode::eraser) {
        erase(page, box, position, false);
        return;
    }
    // A stroke belongs to the page where it began; movement reported by another page does not
    // extend it.
    const auto& live = m_liveStroke.value();
    if (live && live->page == page)
        m_liveStroke.setValue(live->extendTo(libraryNormalized(box, position)));
}

void LibraryBookReaderScreen::inkUp()
{
    // A copy is needed, since clearing the live value on the next line would empty a reference.
    // With the eraser there is no live stroke, and the method ends below.
    const std::optional<LibraryLiveStroke> live = m_liveStroke.value();
    m_liveStroke.setValue(std::nullopt);
    if (!live || live->points.isEmpty())
        return;
    // A finished stroke is const and shared, so copying the map of marks does not copy its points.
    auto stroke = std::make_shared<const LibraryPageStroke>(
        LibraryPageStroke{live->tool, live->color, live->points, std::nullopt});
    LibraryMarks marks = m_state.marks;
    marks[live->page].append(stroke);
    setMarks(std::move(marks));
    // The highlight is stored before its name is asked for, so closing that dialog leaves it in
    // place without a name.
    if (stroke->tool == LibraryMarkTool::highlighter)
        fireAndForget(nameHighlight(live->page, stroke), u"library: highlight name"_qs);
}

void LibraryBookReaderScreen::eraseHighlight(int page, QSizeF box, QPointF position)
{
    erase(page, box, position, true);
}

void LibraryBookReaderScreen::erase(int page, QSizeF box, QPointF position, bool highlightsOnly)
{
    const auto found = m_state.marks.find(page);
    if (found == m_state.marks.end())
        return;
    // At most one stroke is removed for each call, and the result is its place in the page's list.
    const auto winner = libraryEraseTarget(found->second, box, position, highlightsOnly);
    if (!winner)
        return;
    LibraryMarks marks = m_state.marks;
    marks[page].removeAt(*winner);
    // A page without strokes is taken out of the map, so that clearMarks and undoMark can treat a
    // missing entry as nothing to do.
    if (marks[page].isEmpty())
        marks.erase(page);
    setMarks(std::move(marks));
    // setMarks has started the delayed save; this replaces it with one that runs now.
    if (highlightsOnly)
        scheduleSave(true);
}

void LibraryBookReaderScreen::undoMark()
{
    auto found = m_state.marks.find(m_state.page);
    if (found == m_state.marks.end() || found->second.isEmpty())
        return;
    LibraryMarks marks = m_state.marks;
    // Strokes are appended as they are drawn, so the last one is the newest, whichever tool made
    // it. Naming a highlight keeps its place and does not disturb this order.
    marks[m_state.page].removeLast();
    if (marks[m_state.page].isEmpty())
        marks.erase(m_state.page);
    setMarks(std::move(marks));
}

void LibraryBookReaderScreen::clearMarks()
{
    if (!m_state.marks.count(m_state.page))
        return;
    LibraryMarks marks = m_state.marks;
    marks.erase(m_state.page);
    setMarks(std::move(marks));
}

void LibraryBookReaderScreen::setMarks(LibraryMarks marks)
{
    // The lists are shared copies: the map handed to the painters is replaced whole, never edited.
    m_state.marks = std::move(marks);
    // The page views were given the revision along with the marks. It goes up after the new map is
    // in place, so whoever reacts to it reads the new marks.
    m_marksRevision.setValue(m_marksRevision.value() + 1);
    // A first or last stroke on the page changes whether undo and clear are enabled.
    refreshAnnotationBar();
    layoutOverlays();
    scheduleSave();
}

// Asks for a name and puts it on a highlight that is already stored. The marks may change while
// the dialog is open, so the stroke is looked up again afterwards.
QCoro::Task<> LibraryBookReaderScreen::nameHighlight(int page, LibraryStrokeRef stroke)
{
    QPointer<LibraryBookReaderScreen> self(this);
    const auto typed = co_await askLibraryHighlightName(this);
    if (!self)
        co_return;
    const auto name = LibraryPageStroke::cleanName(typed);
    if (!name)
        co_return;
    auto found = m_state.marks.find(page);
    if (found == m_state.marks.end())
        co_return;
    // Searches for the stroke itself and not for a remembered position, which an erased neighbour
    // would have shifted.
    const qsizetype index = found->second.indexOf(stroke);
    if (index < 0)
        co_return; // undone or erased meanwhile
    LibraryMarks marks = m_state.marks;
    // The stored stroke is const, so a named copy takes its place at the same position.
    marks[page][index] = std::make_shared<const LibraryPageStroke>(stroke->named(name));
    setMarks(std::move(marks));
}

// Each call restarts the wait, so a run of quick changes ends in one write after the last of them.
// An immediate save also cancels the one still waiting.
void LibraryBookReaderScreen::scheduleSave(bool immediate)
{
    m_saveTimer.stop();
    if (immediate) {
        save();
        return;
    }
    m_saveTimer.start(*m_services.clock, kSaveDelay, [this] { save(); });
}

void LibraryBookReaderScreen::save()
{
    // Before loading, m_state holds only default values, and writing them would replace the
    // reader's stored state.
    if (!m_loaded)
        return;
    fireAndForget(m_store->write(m_bookKey, m_state), u"library: save"_qs);
}

// Opens the reader on the navigator around context and does nothing when there is none. The
// context is used only before the first suspension, and the texts are taken by value, so the
// caller need not keep any of them alive.
QCoro::Task<> openLibraryBookReader(QWidget* context, QString bookKey, QString title, QString file,
                                    LibraryBookReaderServices services)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LibraryBookReaderScreen(std::move(bookKey), std::move(title), std::move(file), std::move(services));
    co_await navigator->pushAndWait(screen, QString());
}

} // namespace zorva
