/*
 * Opens a dialog card for one ayah with two tabs, tafsir text and tajweed, and lets the reader
 * turn through the ayahs of the same Quran page. The entry points work out size, style and
 * controllers, pack them into one argument struct, and hand copies of it down to the card and its
 * page area. Control comes back up through the tafsir controller's update tags: a content tag
 * rebuilds the whole card body, a font size tag rebuilds single ayah cards. Ayah pages are built
 * lazily and the tajweed tab anew at each showing, so both rely on stacked widgets whose indexes
 * must stay in step with the tabs and ayahs.
 */
#include "mushafcore/ui/tafsir_window.h"

#include "base_ui/zorva_dialog.h"
#include "core/l10n/reader_l10n.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/asbab_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tajweed_aya_ctrl.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "quran/presentation/widgets/single_ayah_widget.h"
#include "quran/presentation/widgets/tafsir/tafsir_prose.h"
#include "quran/reader_log.h"
#include "quran/render/text_markup.h"
#include "tafsir/tafsir_blocks.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

const QString kTafsirUiLog = QStringLiteral("TafsirUi");
constexpr int kTafsirWindowRadius = 16;
constexpr int kAyahPageRadius = 14;
constexpr qreal kAyahPageBorder = 1.2;
// Size of the verse at the top of each card. It is fixed: the reader's font size setting changes
// only the text below the verse.
constexpr qreal kWindowAyahSize = 24;
// A drag this far sideways turns the ayah page.
constexpr int kPageDragTurn = 60;

void tafsirUiLog(const QString& line) { readerLog(kTafsirUiLog, line); }

// Maps the old two-letter codes for Indonesian and Hebrew to the current ones, so later text
// lookups see a single code per language. Other codes pass through unchanged.
QString canonicalWindowLanguage(QString code)
{
    if (code == QLatin1String("in"))
        return QStringLiteral("id");
    if (code == QLatin1String("iw"))
        return QStringLiteral("he");
    return code;
}

// Draws a divider as a plain widget filled through its palette. The height is rounded and kept at
// one pixel or more, so 1.5 becomes 2 and 0.3 becomes 1 instead of vanishing.
QWidget* tafsirRule(const QColor& colour, qreal height, QWidget* parent)
{
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(std::max(1, int(std::lround(height))));
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, colour);
    rule->setPalette(palette);
    return rule;
}

TextStyle tafsirSpanStyle(const QColor& colour, double size, std::optional<int> weight = std::nullopt)
{
    TextStyle style;
    style.color = colour;
    style.fontSize = size;
    style.weight = weight;
    return style;
}

StyledSpan tafsirTextSpan(const QString& text, const TextStyle& style)
{
    StyledSpan span;
    span.text = text;
    span.style = style;
    return span;
}

} // namespace

// --- opening --------------------------------------------------------------------------

TafsirWindowReader TafsirWindowReader::filled(const QWidget* context) const
{
    // Works on a copy, and what the caller has already set wins over the shared instances. The
    // window code below dereferences these pointers without checking them, so arguments must pass
    // through here first.
    TafsirWindowReader out = *this;
    if (!out.quran)
        out.quran = &QuranCtrl::instance();
    if (!out.tafsir)
        out.tafsir = &TafsirCtrl::instance();
    if (!out.tajweed)
        out.tajweed = &TajweedAyaCtrl::instance();
    if (!out.asbab)
        out.asbab = &AsbabCtrl::instance();
    // The locale name is cut at the first underscore, so "ar_EG" gives "ar". With no context
    // widget the default locale is used.
    if (out.languageCode.isEmpty())
        out.languageCode = (context ? context->locale() : QLocale()).name().section(u'_', 0, 0);
    // Runs for a code given by the caller too, not just for one taken from the locale.
    out.languageCode = canonicalWindowLanguage(out.languageCode);
    return out;
}

// Takes 72% of the width and 82% of the height, each held within fixed limits. A 1000 by 700
// window gives 720 by 574; an empty size counts as 400 by 600 and gives 420 by 492, the width
// being raised to its minimum.
QSizeF ShowTafsirExtension::windowSize(QSizeF applicationWindow)
{
    const QSizeF window = applicationWindow.isEmpty() ? QSizeF(400, 600) : applicationWindow;
    return {std::clamp(0.72 * window.width(), 420.0, 900.0), std::clamp(0.82 * window.height(), 400.0, 760.0)};
}

// Returns the open dialog, or null when there is no window to open over or the dialog fails to
// open. Standard exceptions thrown inside the try block are logged and not passed on, so callers
// must test the result.
zorva::ZorvaDialog* ShowTafsirExtension::showTafsirOnTap(int ayahNumber, int ayahUQNumber, QWidget* context,
                                                         std::optional<TafsirStyle> style, bool isDark, int pageIndex,
                                                         TafsirWindowReader reader)
{
    tafsirUiLog(QStringLiteral("showTafsirOnTap called"));
    const ResolvedTafsirStyle resolved = resolveTafsirStyle(context, style, isDark);
    const auto number = [](const std::optional<qreal>& value) {
        return value ? QString::number(*value) : QStringLiteral("null");
    };
    tafsirUiLog(QStringLiteral("TafsirStyle source=%1 width=%2 height=%3")
                    .arg(toName(resolved.source), number(resolved.style.widthOfBottomSheet),
                         number(resolved.style.heightOfBottomSheet)));
    tafsirUiLog(QStringLiteral("عرض نافذة التفسير مع تحميل البيانات بالتوازي"));
    tafsirUiLog(QStringLiteral("resolvedTafsirStyle.widthOfBottomSheet = ") + number(resolved.style.widthOfBottomSheet));
    try {
        if (!context || !context->window())
            throw std::runtime_error("no window to show the tafsir over");
        TafsirWindowArgs args;
        args.applicationWindow = QSizeF(context->window()->size());
        const QSizeF size = windowSize(args.applicationWindow);
        args.ayahNumber = ayahNumber;
        args.ayahUQNumber = ayahUQNumber;
        args.pageIndex = pageIndex;
        args.isDark = isDark;
        args.style = resolved.style;
        // Fills in controllers and language before the arguments are copied into the builder
        // below, since the card reads them in its constructor.
        args.reader = reader.filled(context);
        ReaderDialogOptions options;
        options.backgroundColor = QColor(0, 0, 0, 0);
        options.maxWidth = size.width();
        options.maxHeight = size.height();
        options.semanticLabel = ql::tafsirWindowTabTafsir(args.reader.languageCode);
        // The lambda holds its own copy of the arguments, so it does not depend on the locals of
        // this call.
        zorva::ZorvaDialog* dialog =
            showReaderDialog([args](zorva::ZorvaDialog*) -> QWidget* { return new ShowTafseer(args); }, context, options);
        if (!dialog)
            throw std::runtime_error("the dialog did not open");
        // This line reaches the log when the dialog closes, not when it appears.
        QObject::connect(dialog, &zorva::ZorvaDialog::closed, [] { tafsirUiLog(QStringLiteral("تم عرض نافذة التفسير بنجاح")); });
        return dialog;
    } catch (const std::exception& error) {
        tafsirUiLog(QStringLiteral("خطأ في عرض نافذة التفسير المنبثقة: ") + QString::fromUtf8(error.what()));
    }
    return nullptr;
}

// Suspends until the dialog delivers its result, so a caller can await the end of the reading. If
// no dialog opened, it finishes at once.
QCoro::Task<> QuranLibrary::showTafsir(int ayahNumberInSurah, int ayahNumber, QWidget* context, bool isDark,
                                       int pageIndex)
{
    TafsirCtrl::instance();
    // Held in a QPointer because Qt may delete the dialog on its own; the pointer then reads as
    // null instead of dangling.
    QPointer<zorva::ZorvaDialog> dialog = ShowTafsirExtension::showTafsirOnTap(
        ayahNumberInSurah, ayahNumber, context, TafsirStyle::defaults(context, isDark), isDark, pageIndex);
    if (dialog)
        co_await dialog->result();
}

// --- the window -------------------------------------------------------------------------

ShowTafseer::ShowTafseer(TafsirWindowArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("tafsir_window"));
    // The card reads right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    // Leaves the widget's own background unpainted, so the area outside the rounded corners drawn
    // in paintEvent stays see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    m_lang = m_args.reader.languageCode;
    // Uses the same calculation as the dialog's maximum size, so card and dialog agree. Change the
    // two together.
    setFixedSize(ShowTafsirExtension::windowSize(m_args.applicationWindow).toSize());
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, m_args.isDark ? 110 : 50));
    setGraphicsEffect(shadow);
    // This layout must exist before rebuild runs, because rebuild adds the new body through
    // layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Other tags are ignored here; the font size tag is handled by each ayah card, which avoids
    // replacing the tabs and pages for it. The connection ends with this widget.
    connect(m_args.reader.tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
        if (tags.contains(TafsirCtrl::kContentTag))
            rebuild();
    });
}

void ShowTafseer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kTafsirWindowRadius, kTafsirWindowRadius);
    painter.fillPath(path, m_args.style.backgroundColor);
}

QStringList ShowTafseer::tabLabels() const
{
    return {ql::tafsirWindowTabTafsir(m_lang), ql::tafsirWindowTabTajweed(m_lang)};
}

// Reports 0 until the first rebuild has created the tab bar, which is what that rebuild reads as
// its starting tab.
int ShowTafseer::currentTab() const { return m_tabs ? m_tabs->currentIndex() : 0; }

void ShowTafseer::showTab(int index)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
}

// Replaces everything inside the card while keeping the reader's place: the open tab and the ayah
// page are read from the old widgets first, then given to the new ones.
void ShowTafseer::rebuild()
{
    const int tab = currentTab();
    if (m_pages)
        m_keptPage = m_pages->currentIndex();
    // Hidden at once so that old and new body are not seen together, but deleted later, because a
    // rebuild may start from a signal sent while a child of the old body is still on the call
    // stack.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const TafsirStyle& style = m_args.style;
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->addStretch(1);
    top->addWidget(new TafsirCloseButton(AppColors::getTextColor(m_args.isDark), ql::tafsirWindowClose(m_lang), 36,
                                         QStringLiteral("tafsir_window_close"), m_body));
    column->addLayout(top);

    m_tabs = new QTabBar(m_body);
    m_tabs->setObjectName(QStringLiteral("tafsir_window_tabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setDocumentMode(true);
    for (const QString& label : tabLabels())
        m_tabs->addTab(label);
    m_tabs->setFont(style.tabLabelStyle.font);
    // Colours are written with their alpha part, so a translucent style colour stays translucent.
    // The transparent bottom border on unselected tabs reserves the same 3 pixels as the selected
    // one, so labels don't shift.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab{color:%1;background:transparent;padding:10px 12px;"
                                         "border:none;border-bottom:3px solid transparent}"
                                         "QTabBar::tab:selected{color:%2;border-bottom:3px solid %3}")
                              .arg(style.unselectedTabLabelStyle.color.name(QColor::HexArgb),
                                   style.tabLabelStyle.color.name(QColor::HexArgb), style.titleColor.name(QColor::HexArgb)));
    column->addWidget(m_tabs);
    column->addWidget(tafsirRule(style.dividerColor, 1, m_body));

    m_stack = new QStackedWidget(m_body);
    column->addWidget(m_stack, 1);

    // The tafsir tab: the header row, then the ayah pages.
    auto* tafsirTab = new QWidget(m_stack);
    auto* tafsirColumn = new QVBoxLayout(tafsirTab);
    tafsirColumn->setContentsMargins(0, 8, 0, 0);
    tafsirColumn->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(4, 0, 4, 0);
    QWidget* title = nullptr;
    // A custom title widget is used for Arabic only; other languages get a plain label. The title
    // text is stored in both cases, since it can't be read back from a widget of unknown kind.
    if (m_lang == QLatin1String("ar") && style.titleWidget) {
        title = style.titleWidget(tafsirTab);
        m_title = ql::tafsirWindowTabTafsir(QStringLiteral("ar"));
    } else {
        m_title = ql::tafsirWindowTabTafsir(m_lang);
        title = readerTextLabel(m_title, readerUiFont(QStringLiteral("en"), 20, QFont::Bold), style.titleColor, tafsirTab);
    }
    title->setObjectName(QStringLiteral("tafsir_window_title"));
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(new ChangeTafsirDialog(*m_args.reader.tafsir, m_args.isDark, m_lang, tafsirTab));
    header->addStretch(1);
    auto* bar = new QWidget(tafsirTab);
    bar->setFixedSize(2, 22);
    bar->setStyleSheet(QStringLiteral("background:#D0D0D0;border-radius:1px"));
    header->addWidget(bar);
    // The font size control is optional: a style that supplies no factory for it leaves the header
    // ending at the small bar.
    if (style.fontSizeWidget)
        header->addWidget(style.fontSizeWidget(style, tafsirTab, m_args.reader.tafsir));
    tafsirColumn->addLayout(header);
    // Receives the page kept from the previous body, which takes precedence over the ayah the
    // window was opened on.
    m_pages = new TafsirPagesBuild(m_args, m_keptPage, tafsirTab);
    tafsirColumn->addWidget(m_pages, 1);
    m_stack->addWidget(tafsirTab);
    // The tajweed tab is built when it is shown, and again at each showing.
    m_stack->addWidget(new QWidget(m_stack));
    // Connected only after the tabs were added, because adding the first tab already changes the
    // current index and would call fillTab before the stack has its pages.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { fillTab(index); });
    m_tabs->setCurrentIndex(std::clamp(tab, 0, 1));
    // Needed for tab 0: it is already current, so setting it again sends no signal and nothing
    // else would fill it.
    fillTab(m_tabs->currentIndex());
}

// Brings the stack to the given tab. Index 0 only switches; index 1 first swaps in a fresh tajweed
// page.
void ShowTafseer::fillTab(int index)
{
    if (!m_stack)
        return;
    if (index == 1) {
        QWidget* old = m_stack->widget(1);
        m_tajweed = new TajweedAyaTab(m_args.ayahUQNumber, m_args.ayahNumber, *m_args.reader.quran, *m_args.reader.tajweed,
                                      m_args.isDark, m_args.style, m_lang, m_stack);
        // Inserting at 1 pushes the old page to 2, and removing that one leaves the stack with two
        // pages again, so stack indexes keep matching tab indexes.
        m_stack->insertWidget(1, m_tajweed);
        if (old) {
            m_stack->removeWidget(old);
            old->deleteLater();
        }
    }
    m_stack->setCurrentIndex(index);
}

// --- the ayah pages ----------------------------------------------------------------------

TafsirPagesBuild::TafsirPagesBuild(TafsirWindowArgs args, int keptPage, QWidget* parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("tafsir_ayah_pages"));
    setFocusPolicy(Qt::StrongFocus);
    QuranCtrl& quran = *m_args.reader.quran;
    // The page index counts from zero. One outside the loaded pages leaves the ayah list empty,
    // and the area then shows a blank or a notice instead of cards.
    if (m_args.pageIndex >= 0 && size_t(m_args.pageIndex) < quran.state().pages.size())
        m_ayahs = quran.state().pages[size_t(m_args.pageIndex)];
    int start = 0;
    for (size_t i = 0; i < m_ayahs.size(); ++i)
        if (m_ayahs[i].number == m_args.ayahUQNumber)
            start = int(i);
    // A kept page is used only if it is a valid index; otherwise the ayah that was tapped is
    // shown, or the first one if its number is not on this page.
    m_current = keptPage >= 0 && keptPage < count() ? keptPage : start;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);
    // Shows whatever the controller already holds, so the area is not left without content during
    // the load below.
    rebuildArea();
    // Every build asks for the selected entry again; the area follows once it has settled.
    QPointer<TafsirPagesBuild> self(this);
    // The pointers are passed as parameters, not captured: parameters are copied into the
    // coroutine frame, while captures would die with this temporary lambda at the first
    // suspension. Both are guarded pointers because a rebuild or a closed window can delete this
    // widget during the wait.
    [](QPointer<TafsirPagesBuild> self, QPointer<TafsirCtrl> tafsir) -> QCoro::Task<> {
        try {
            co_await initializeTafsirData(tafsir);
        } catch (const std::exception&) {
            // Logged by the load; the pages show what the controller holds.
        }
        if (self)
            self->rebuildArea();
    }(self, QPointer<TafsirCtrl>(m_args.reader.tafsir));
}

// Loads tafsir rows or a translation, depending on the kind of entry selected. Failures are logged
// and thrown on to the awaiting caller. The controller is not touched after the wait, so its
// deletion in between does no harm at that point.
QCoro::Task<> TafsirPagesBuild::initializeTafsirData(QPointer<TafsirCtrl> tafsir)
{
    tafsirUiLog(QStringLiteral("بدء تهيئة بيانات التفسير"));
    try {
        if (!tafsir)
            throw std::runtime_error("the tafsir controller is gone");
        if (tafsir->showsTafsirRows())
            co_await tafsir->fetchData();
        else
            co_await tafsir->fetchTranslate();
        tafsirUiLog(QStringLiteral("تم تحميل بيانات التفسير بنجاح"));
    } catch (const std::exception& error) {
        tafsirUiLog(QStringLiteral("خطأ في تهيئة التفسير: ") + QString::fromUtf8(error.what()));
        throw;
    }
}

// True as soon as either source holds anything; it does not say that the ayah in view has a text.
bool TafsirPagesBuild::hasContent() const
{
    const TafsirCtrl* tafsir = m_args.reader.tafsir;
    return tafsir && (!tafsir->tafsirRows.get().empty() || !tafsir->translations.get().empty());
}

// Empties the stack and fills it again, either with one placeholder per ayah or with a single
// notice or blank widget. Pages built earlier are thrown away, so new data reaches the cards this
// way.
void TafsirPagesBuild::rebuildArea()
{
    while (m_stack->count() > 0) {
        QWidget* page = m_stack->widget(0);
        // Removing a widget from a QStackedWidget does not delete it, hence the separate deletion.
        m_stack->removeWidget(page);
        page->deleteLater();
    }
    // Must be cleared together with the stack: a leftover entry would make setCurrentIndex take a
    // placeholder for a finished page.
    m_built.assign(m_ayahs.size(), nullptr);
    if (!hasContent() || m_ayahs.empty()) {
        const TafsirCtrl* tafsir = m_args.reader.tafsir;
        // The notice waits until loading has ended, so it does not flash up while an entry is
        // still on its way. In the remaining cases the area stays blank.
        if (tafsir && !tafsir->isLoading.get() && !tafsir->isAvailable(tafsir->selectedIndex.get())) {
            // The chosen entry is not on this computer: say so, and what can be done.
            const QString lang = m_args.reader.languageCode;
            auto* missing = new QLabel(qlFill(ql::tafsirNotInstalled(lang),
                                              {{u"name", tafsirShownName(tafsir->selectedTafsir(), lang)},
                                               {u"chooser", ql::tafsirChooserTitle(lang)}}),
                                       m_stack);
            missing->setObjectName(QStringLiteral("tafsir_not_installed"));
            missing->setWordWrap(true);
            missing->setAlignment(Qt::AlignCenter);
            // The notice is in the interface language, so it sets its own direction instead of
            // inheriting the right-to-left one of the card.
            missing->setLayoutDirection(qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight);
            missing->setContentsMargins(24, 24, 24, 24);
            missing->setStyleSheet(QStringLiteral("color:%1;font-size:16px").arg(AppColors::getTextColor(m_args.isDark).name()));
            m_stack->addWidget(missing);
            return;
        }
        m_stack->addWidget(new QWidget(m_stack));
        return;
    }
    // Placeholders; a page is built when it comes into view.
    for (size_t i = 0; i < m_ayahs.size(); ++i)
        m_stack->addWidget(new QWidget(m_stack));
    setCurrentIndex(m_current);
}

// Takes a snapshot of the controller's state for one ayah. The index must lie within the ayah
// list; setCurrentIndex ensures that by clamping.
QWidget* TafsirPagesBuild::buildPage(int index)
{
    TafsirCtrl& tafsir = *m_args.reader.tafsir;
    ActualTafsirWidget::Inputs inputs;
    inputs.isDark = m_args.isDark;
    inputs.style = m_args.style;
    inputs.ayah = m_ayahs[size_t(index)];
    inputs.ayahUQNumber = inputs.ayah.number;
    // Rows are matched by ayah number, counted on from the first ayah of the page: if that is 8,
    // index 2 looks for row 10. This relies on the numbers on a page being consecutive. Without a
    // match the row keeps its default value.
    const int wanted = m_ayahs.front().number + index;
    for (const TafsirTableData& row : tafsir.tafsirRows.get())
        if (row.id == wanted) {
            inputs.tafsir = row;
            break;
        }
    inputs.isTafsir = tafsir.showsTafsirRows();
    inputs.translations = tafsir.translations.get();
    inputs.fontSize = tafsir.fontSize();
    inputs.selectedName = tafsirShownName(tafsir.selectedTafsir(), m_args.reader.languageCode);
    inputs.pageIndex = m_args.pageIndex;
    auto* page = new ActualTafsirWidget(std::move(inputs), tafsir, *m_args.reader.quran);
    page->setObjectName(QStringLiteral("tafsir_ayah_page_%1").arg(index));
    return page;
}

// Turns to a page and builds it on first view. Out-of-range values are clamped, so callers can
// pass current plus or minus one freely and turning past either end just stays put.
void TafsirPagesBuild::setCurrentIndex(int index)
{
    // The count differs when the stack holds the single notice or blank widget instead of one page
    // per ayah; there is nothing to turn then.
    if (m_ayahs.empty() || !hasContent() || size_t(m_stack->count()) != m_ayahs.size())
        return;
    m_current = std::clamp(index, 0, count() - 1);
    if (!m_built[size_t(m_current)]) {
        QWidget* placeholder = m_stack->widget(m_current);
        QWidget* page = buildPage(m_current);
        // The page goes in front of its placeholder, which moves up by one and is then removed, so
        // the indexes of all other pages stay the same.
        m_stack->insertWidget(m_current, page);
        m_stack->removeWidget(placeholder);
        placeholder->deleteLater();
        m_built[size_t(m_current)] = page;
    }
    m_stack->setCurrentIndex(m_current);
}

// Gives null for an index out of range and for a page that has not been viewed since the last
// rebuild.
ActualTafsirWidget* TafsirPagesBuild::builtPage(int index) const
{
    if (index < 0 || size_t(index) >= m_built.size())
        return nullptr;
    return qobject_cast<ActualTafsirWidget*>(m_built[size_t(index)].data());
}

void TafsirPagesBuild::keyPressEvent(QKeyEvent* event)
{
    // Right to left: the next ayah lies to the left.
    if (event->key() == Qt::Key_Left) {
        setCurrentIndex(m_current + 1);
        event->accept();
    } else if (event->key() == Qt::Key_Right) {
        setCurrentIndex(m_current - 1);
        event->accept();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Remembers where a possible drag starts and takes the focus, so the arrow keys work after a
// click.
void TafsirPagesBuild::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position().toPoint();
    setFocus();
    QWidget::mousePressEvent(event);
}

void TafsirPagesBuild::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressAt) {
        // The distance must exceed the limit: a drag of 61 pixels turns the page, one of exactly
        // 60 does not. However long the drag, it turns a single page.
        const int dx = event->position().toPoint().x() - m_pressAt->x();
        // Dragging the page to the right brings the next ayah in from the left.
        if (dx > kPageDragTurn)
            setCurrentIndex(m_current + 1);
        else if (dx < -kPageDragTurn)
            setCurrentIndex(m_current - 1);
    }
    m_pressAt.reset();
    QWidget::mouseReleaseEvent(event);
}

// Turns pages on sideways scrolling only; events without a horizontal part go to the base class.
void TafsirPagesBuild::wheelEvent(QWheelEvent* event)
{
    const int dx = event->angleDelta().x();
    if (dx == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // Touchpads send many small steps, so they are summed up to 120, which Qt uses for one notch
    // of a common wheel. Three steps of 50 reach 150 and turn one page; the surplus 30 is dropped.
    // Steps in opposite directions cancel out.
    m_wheel += dx;
    if (std::abs(m_wheel) >= 120) {
        setCurrentIndex(m_current + (m_wheel > 0 ? 1 : -1));
        m_wheel = 0;
    }
    event->accept();
}

// --- one ayah card ------------------------------------------------------------------------

ActualTafsirWidget::ActualTafsirWidget(Inputs inputs, TafsirCtrl& tafsir, QuranCtrl& quran, QWidget* parent)
    : QScrollArea(parent), m_inputs(std::move(inputs)), m_tafsir(&tafsir), m_quran(&quran)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_StyledBackground);
    // A class in a namespace is named with "--" in a style sheet.
    setStyleSheet(QStringLiteral("mushafcore--ActualTafsirWidget{background:%1;border-radius:%2px;border-top:%3px solid %4;"
                                 "border-bottom:%3px solid %4} mushafcore--ActualTafsirWidget > QWidget > QWidget"
                                 "{background:transparent}")
                      .arg(m_inputs.style.pageBackgroundColor.name(QColor::HexArgb))
                      .arg(kAyahPageRadius)
                      .arg(kAyahPageBorder)
                      .arg(m_inputs.style.borderColor.name(QColor::HexArgb)));
    // Viewport and content are kept clear so that the background and borders styled on the scroll
    // area show through.
    viewport()->setAutoFillBackground(false);
    rebuild();
    connect(&tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
        if (tags.contains(TafsirCtrl::kFontSizeTag)) {
            if (m_tafsir)
                m_inputs.fontSize = m_tafsir->fontSize();
            // Only the font size is read afresh; the other inputs stay as they were when the page
            // was built.
            rebuild();
        }
    });
}

// Produces the translation text and its footnotes as separate span lists, so the caller can put a
// rule between them. The text list gets one empty span when no translation is loaded or the number
// is below 1, and the style's note when this ayah has no text.
TranslationSpans ActualTafsirWidget::buildTranslationSpans(const TafsirCtrl& tafsir, const AyahModel& ayah,
                                                           int ayahUQNumber, const TafsirStyle& style, double fontSize,
                                                           bool isDark)
{
    TranslationSpans out;
    if (tafsir.translations.get().empty() || ayahUQNumber < 1) {
        out.text.push_back(tafsirTextSpan(QString(), TextStyle{}));
        return out;
    }
    const std::optional<TranslationModel> translation = tafsir.getTranslationForAyahModel(ayah, ayahUQNumber);
    if (!translation || translation->cleanText().isEmpty()) {
        // The note has a size and font family of its own and does not follow the reader's font
        // size.
        TextStyle note = tafsirSpanStyle(AppColors::getTextColor(isDark), 18);
        note.family = QStringLiteral("cairo");
        out.text.push_back(tafsirTextSpan(style.previousAyahsNote, note));
        return out;
    }
    out.text = toStyledText(translation->text, isDark, style.textColor);
    const auto notes = translation->orderedFootnotesWithNumbers();
    // An empty footnote list tells rebuild to leave out both the rule and the notes.
    if (notes.empty())
        return out;
    // Sizes step down from the body text: with a font size of 20 the heading is 19, the ordinals
    // 18 and the notes 17.
    out.footnotes.push_back(tafsirTextSpan(style.footnotesTitle + u'\n', tafsirSpanStyle(style.textColor, 0.95 * fontSize, 700)));
    for (const auto& [ordinal, note] : notes) {
        out.footnotes.push_back(
            tafsirTextSpan(QStringLiteral("(%1) ").arg(ordinal), tafsirSpanStyle(style.textColor, 0.9 * fontSize, 700)));
        out.footnotes.push_back(tafsirTextSpan(note.second + QStringLiteral("\n\n"), tafsirSpanStyle(style.textColor, 0.85 * fontSize)));
    }
    return out;
}

// Builds a complete new content widget, the verse above and the tafsir or translation below, and
// records the shown text and its direction alongside. If a controller is gone, the current content
// stays.
void ActualTafsirWidget::rebuild()
{
    if (!m_tafsir || !m_quran)
        return;
    const TafsirStyle& style = m_inputs.style;
    auto* content = new QWidget;
    content->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    SingleAyahInputs ayah;
    ayah.surahNumber = m_inputs.ayah.surahNumber;
    ayah.ayahNumber = m_inputs.ayah.numberInSurah;
    ayah.isTajweed = m_quran->isTajweedShown();
    ayah.isDark = m_inputs.isDark;
    ayah.textColor = style.textColor;
    ayah.fontSize = kWindowAyahSize;
    ayah.ayahs = m_inputs.ayah;
    // The inputs count pages from zero, while the verse widget is given the number counted from
    // one, so index 0 is passed as 1.
    ayah.pageIndex = m_inputs.pageIndex + 1;
    ayah.textAlign = ParagraphAlign::centre;
    auto* verse = new SingleAyahWidget(*m_quran, ayah, content);
    verse->setObjectName(QStringLiteral("tafsir_window_ayah"));
    column->addWidget(verse);
    column->addWidget(tafsirRule(style.dividerColor, 1.5, content));
    const double size = m_inputs.fontSize;
    if (m_inputs.isTafsir) {
        m_direction = Qt::RightToLeft;
        auto* body = new TafsirBodyView(toStyledText(m_inputs.tafsir.tafsirText, m_inputs.isDark, style.textColor), style,
                                        size, m_inputs.isDark, content);
        column->addWidget(body);
        m_shown = tafsirShownText(toStyledText(m_inputs.tafsir.tafsirText, m_inputs.isDark, style.textColor));
    } else {
        const TranslationSpans spans =
            buildTranslationSpans(*m_tafsir, m_inputs.ayah, m_inputs.ayahUQNumber, style, size, m_inputs.isDark);
        // The text's own language sets its direction, whatever the translation is called
        // in the interface: its first letter that has a direction.
        const QString plain = tafsirShownText(spans.text);
        // Only an empty text falls back on the name of the selected entry to choose the direction.
        m_direction = plain.isEmpty() ? (isRtlLanguage(m_inputs.selectedName) ? Qt::RightToLeft : Qt::LeftToRight)
                                      : (plain.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        const TafsirTextStyle base = tafsirBodyTextStyle(style, size);
        column->addWidget(tafsirProse(spans.text, base, m_direction, content));
        m_shown = tafsirShownText(spans.text);
        if (!spans.footnotes.empty()) {
            auto* rule = tafsirRule(style.dividerColor, 1, content);
            rule->setObjectName(QStringLiteral("tafsir_footnotes_rule"));
            column->addWidget(rule);
            QWidget* notes = tafsirProse(spans.footnotes, base, m_direction, content);
            notes->setObjectName(QStringLiteral("tafsir_footnotes"));
            column->addWidget(notes);
            // Footnotes are joined on after a line break, so the recorded text follows the order
            // on screen.
            m_shown += u'\n' + tafsirShownText(spans.footnotes);
        }
    }
    // Takes up the spare height, so a short text stays at the top instead of being spread over the
    // card.
    column->addStretch(1);
    // Set last, once the layout is complete. The scroll area takes ownership and deletes the
    // content it held before, so pointers into the old content must not be kept.
    setWidget(content);
}

// --- a tafsir text -------------------------------------------------------------------------

TafsirBodyView::TafsirBodyView(const std::vector<StyledSpan>& spans, const TafsirStyle& style, double fontSize,
                               bool isDark, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tafsir_body"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    // The spans are split into blocks, each with its own widget in reading order; the column
    // spacing makes the gap between them.
    const std::vector<TafsirBlock> blocks = layoutTafsirSpans(spans);
    m_blocks = int(blocks.size());
    for (const TafsirBlock& block : blocks)
        column->addWidget(new TafsirBlockView(block, style, fontSize, isDark, this));
}

} // namespace mushafcore
