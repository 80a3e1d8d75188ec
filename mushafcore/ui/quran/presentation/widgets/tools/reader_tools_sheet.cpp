/*
 * Opens the reader's index, search and bookmarks as sheets in a dialog, and shows or hides the
 * chrome around the page. The openers all pass through openReaderTool(), which sizes the dialog
 * from the window and fills it with a ToolSheet, whose body depends on the tool kind. The
 * bookmarks body and the thematic opener come from replaceable function slots, so either may be
 * empty. Separately, QuranReaderChromeVisibility listens to the reader's control flag and the
 * auto-scroll state, and rebuilds its content when the resulting visibility changes.
 */
#include "mushafcore/ui/reader_tools_sheet.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/reader_tools_rules.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/ui/index_tab.h"
#include "mushafcore/ui/search_tab.h"
#include "mushafcore/ui/tool_widgets.h"
#include "quran/data/models/styles_models/quran_top_bar_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace mushafcore {
namespace {

// Measures the whole window the widget stands in, not the widget; without one, 1000 by 800 stands
// in so that a sheet still gets a size.
QSizeF windowSizeOf(QWidget* context)
{
    QWidget* top = context ? context->window() : nullptr;
    return top ? QSizeF(top->size()) : QSizeF(1000, 800);
}

} // namespace

// Returned by reference so that a caller can assign the builder. It is read when a bookmarks sheet
// is built, so a later change does not touch a sheet already open.
QuranReaderTools::BookmarksBody& QuranReaderTools::bookmarksBody()
{
    static BookmarksBody body;
    return body;
}

QuranReaderTools::ThematicOpener& QuranReaderTools::thematicOpener()
{
    static ThematicOpener opener;
    return opener;
}

// Read once at each opening and passed on as a plain flag, so an open sheet keeps the palette it
// started with.
static bool readerPaletteIsDark() { return QuranReaderTheme::instance().isDarkPage(); }

void QuranReaderTools::openIndex(QWidget* context, const QString& languageCode)
{
    openReaderTool(context, readerPaletteIsDark(), ToolKind::fihris, languageCode);
}

void QuranReaderTools::openSearch(QWidget* context, const QString& languageCode)
{
    openReaderTool(context, readerPaletteIsDark(), ToolKind::search, languageCode);
}

void QuranReaderTools::openBookmarks(QWidget* context, const QString& languageCode)
{
    openReaderTool(context, readerPaletteIsDark(), ToolKind::bookmarks, languageCode);
}

void QuranReaderTools::openGoToPage(QWidget* context, const QString& languageCode)
{
    zorva::ZorvaDialog* dialog = openReaderTool(context, readerPaletteIsDark(), ToolKind::fihris, languageCode);
    auto* index = dialog ? dialog->findChild<IndexTab*>() : nullptr;
    if (!index)
        return;
    index->showSubTab(IndexTab::SubTab::pages);
    // Found by the object name PageJumpSlider gives its field. The shown number is selected so
    // that the first typed digit replaces it.
    if (auto* field = index->findChild<QLineEdit*>(QStringLiteral("pageJumpField"))) {
        field->selectAll();
        field->setFocus(Qt::OtherFocusReason);
        // Once the sheet is shown, or the dialog's own first focus would take it back.
        QTimer::singleShot(0, field, [field] {
            // The field is also the timer's context object, so this call is dropped if the field
            // is destroyed before it runs.
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        });
    }
}

void QuranReaderTools::openThematic(QWidget* context, const QString& languageCode)
{
    // With no opener set, the request does nothing.
    if (thematicOpener())
        thematicOpener()(context, readerPaletteIsDark(), languageCode);
}

// Returns null without a context, so callers check the result before they look for anything inside
// the sheet.
zorva::ZorvaDialog* openReaderTool(QWidget* context, bool isDark, ToolKind kind, const QString& languageCode)
{
    if (!context)
        return nullptr;
    const QSizeF window = windowSizeOf(context);
    const ToolSheetSize size = toolSheetSize(window);
    ReaderDialogOptions options;
    // The same source gives ToolSheet its background; the sheet paints none itself, so the
    // dialog's surface is what shows.
    options.backgroundColor = QuranTopBarStyle::defaults(isDark, languageCode).backgroundColor;
    options.maxWidth = size.maxWidth;
    // The search and the index are typed into, and both close before they move
    // the page: the page beneath holds still while they are open, so their
    // keystrokes need not paint it again. The bookmarks' edits show on the page.
    options.stillBeneath = kind != ToolKind::bookmarks;
    // The builder captures a guarded pointer by value, which turns null if the opening widget is
    // destroyed.
    QPointer<QWidget> styleContext(context);
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [=](zorva::ZorvaDialog* host) -> QWidget* { return new ToolSheet(kind, isDark, languageCode, styleContext, host); }, context,
        options);
    if (dialog && kind == ToolKind::search)
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("quranSearchField"))) {
            field->setFocus(Qt::OtherFocusReason);
            // Asked for again on the next turn of the event loop, so that the dialog's own first
            // focus does not keep the keyboard from the search field.
            QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        }
    return dialog;
}

// A 1600 by 900 window gives a height of 774, and a 900 by 1200 one gives 960.
qreal ToolSheet::heightFor(QSizeF window) { return toolSheetSize(window).height; }

ToolSheet::ToolSheet(ToolKind kind, bool isDark, QString languageCode, QPointer<QWidget> styleContext, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_opener(styleContext)
{
    setObjectName(QStringLiteral("toolSheet"));
    // Child widgets inherit this direction, and the page slider's drag, arrow keys and drawing all
    // read it.
    setLayoutDirection(qlIsRtl(languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    const QuranTopBarStyle topBar = QuranTopBarStyle::defaults(isDark, languageCode);
    m_background = topBar.backgroundColor;
    const QColor text = topBar.textColor;
    const QColor primary = AppColors::getAccent(isDark);
    switch (kind) {
    case ToolKind::fihris:
        m_title = ql::toolsIndex(languageCode);
        break;
    case ToolKind::search:
        m_title = ql::toolsSearch(languageCode);
        break;
    case ToolKind::bookmarks:
        m_title = ql::toolsBookmarks(languageCode);
        break;
    }
    // The widget the dialog belongs to is measured first, and the opener only when there is none.
    m_height = heightFor(windowSizeOf(parent && parent->parentWidget() ? parent->parentWidget() : styleContext.data()));
    setAttribute(Qt::WA_StyledBackground, false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 16);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    // Balances the close button at the other end, so the title is centred in the sheet and not
    // merely in the space left over.
    header->addSpacing(40);
    auto* title = new QLabel(m_title, this);
    title->setObjectName(QStringLiteral("toolSheetTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(tools::toolFont(languageCode, 17, 800));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, text);
    title->setPalette(pal);
    header->addWidget(title, 1);
    auto* close = new tools::ToolIconButton(QStringLiteral("close"), {40, 22, tools::faded(text, 0.75), {}, {}},
                                            ql::toolsClose(languageCode), this);
    close->setObjectName(QStringLiteral("toolSheetClose"));
    connect(close, &QAbstractButton::clicked, this, [this] { tools::closeToolSheet(this); });
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(6);

    switch (kind) {
    case ToolKind::fihris:
        // The style is looked up from the widget that opened the sheet, so one placed on the
        // reader's window applies here; the defaults are built from the accent when none is found.
        m_body = new IndexTab(isDark, languageCode,
                              IndexTabTheme::resolve(styleContext, [&] { return IndexTabStyle::defaults(isDark, primary); }),
                              this);
        break;
    case ToolKind::search:
        m_body = new SearchTab(isDark, languageCode,
                               SearchTabTheme::resolve(styleContext, [&] { return SearchTabStyle::defaults(isDark, primary); }),
                               this);
        break;
    case ToolKind::bookmarks:
        // An empty slot and a builder that returns null both lead to a blank widget, since the
        // lines below need a body.
        if (const QuranReaderTools::BookmarksBody& make = QuranReaderTools::bookmarksBody())
            m_body = make(languageCode, isDark, this);
        if (!m_body)
            m_body = new QWidget(this);
        // A name the builder chose is kept; only an unnamed body gets the common one.
        m_body->setObjectName(m_body->objectName().isEmpty() ? QStringLiteral("bookmarksBody") : m_body->objectName());
        break;
    }
    column->addWidget(m_body, 1);
}

void ToolSheet::paintEvent(QPaintEvent*) {}

// As wide and as high as the dialog lets it be, up to the sheet's own height.
QSize ToolSheet::sizeHint() const { return {4000, int(m_height)}; }

QuranReaderChromeVisibility::QuranReaderChromeVisibility(Builder builder, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QuranCtrl* ctrl = QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr;
    // The flag goes up before the signal is connected, so raising it does not build the content;
    // the direct call at the end does that once.
    if (ctrl) {
        // The chrome shows whenever the mushaf screen opens.
        ctrl->isShowControl.set(true);
        connect(&ctrl->isShowControl, &ReaderValueBase::changed, this, &QuranReaderChromeVisibility::rebuild);
    }
    if (AutoScrollCtrl::isRegistered())
        connect(&AutoScrollCtrl::instance().state(), &AutoScrollState::changed, this,
                &QuranReaderChromeVisibility::rebuild);
    rebuild();
}

void QuranReaderChromeVisibility::rebuild()
{
    QuranCtrl* ctrl = QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr;
    // Without a reader controller the flag counts as down.
    const bool flag = ctrl && ctrl->isShowControl.get();
    bool running = false, paused = false;
    if (AutoScrollCtrl::isRegistered()) {
        const AutoScrollState& state = AutoScrollCtrl::instance().state();
        running = state.isRunning();
        paused = state.isPaused();
    }
    // With the flag up, running auto-scroll hides the chrome and pausing it brings the chrome
    // back; with the flag down and no scrolling it stays hidden.
    const bool visible = visibleFor(flag, running, paused);
    // Signals that leave the visibility as it was keep the existing content and its state. m_built
    // lets the first call through even when the result equals the starting value of m_visible.
    if (m_built && visible == m_visible)
        return;
    m_built = true;
    m_visible = visible;
    // Deleting the old content also takes it out of the layout, so the new one never stands beside
    // it. The builder is called for the hidden state too, and may return null to show nothing.
    delete m_content;
    m_content = m_builder ? m_builder(this, visible) : nullptr;
    if (m_content)
        layout()->addWidget(m_content);
}

} // namespace mushafcore
