/*
 * Lists a book's highlights by colour and asks for the name of a highlight.
 * LibraryHighlightIndex::of() sorts the highlighter strokes by ink, and LibraryHighlightsPanel
 * shows that index in two views, the colours and then the highlights of one colour, with m_ink
 * telling which is shown. Choosing a highlight closes the dialog with its page number, which
 * openLibraryHighlights() returns to its caller. LibraryHighlightNameDialog works the same way
 * with a text, through askLibraryHighlightName(). Both widgets keep a reference to their dialog,
 * so the dialog has to outlive them.
 */
#include "features/zorva_library/library_highlights.h"

#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QHBoxLayout>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Decides whether numbers are written in Arabic digits; rebuild() asks again each time it fills
// the list.
bool highlightsInArabic()
{
    return AppLocalizations::of().localeName() == QLatin1String("ar");
}

// A filled circle in an ink's colour at the start of a row.
class HighlightInkDot : public QWidget {
public:
    HighlightInkDot(quint32 color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        // Drawn one pixel inside the widget, so the smoothed edge is not cut off.
        painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

private:
    quint32 m_color;
};

// One row: dot, text, and a trailing text; the whole row is one button.
QPushButton* highlightRow(quint32 color, const QString& text, bool muted, const QString& trailing, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setFlat(true);
    // The button has no text of its own, only child widgets, so a screen reader needs the name set
    // here.
    row->setAccessibleName(text + QLatin1Char(' ') + trailing);
    row->setMinimumHeight(48);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 8, 4);
    line->addWidget(new HighlightInkDot(color, row));
    const ZorvaScheme scheme = ZorvaScheme::of(*row);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
    if (muted)
        style.color = scheme.hint;
    auto* label = new ZorvaText(text, style, row);
    label->setObjectName(QStringLiteral("highlightName"));
    label->setMaxLines(2);
    label->setOverflow(ZorvaTextOverflow::Ellipsis);
    // Without this the label could take the mouse events, and a click on the text might not press
    // the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(label, 1, Qt::AlignVCenter);
    auto* end = new QLabel(trailing, row);
    QFont font = end->font();
    // QFontInfo gives the real pixel size; QFont::pixelSize() is -1 when the font was set in
    // points.
    font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.15));
    font.setWeight(QFont::Medium);
    end->setFont(font);
    line->addWidget(end);
    return row;
}

// Shown in place of rows, both when the book has no highlights and when the chosen colour has
// none; `message` tells which.
QWidget* howToHighlight(const QString& message, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(message, box);
    QFont font = title->font();
    font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.15));
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setWordWrap(true);
    auto* hint = new QLabel(AppLocalizations::of().libraryHowToHighlight(), box);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(title);
    column->addWidget(hint);
    return box;
}

} // namespace

LibraryHighlightIndex LibraryHighlightIndex::of(const LibraryMarks& marks)
{
    LibraryHighlightIndex index;
    // Gives an ink without strokes an empty list, so the panel can show it with a count of 0.
    for (LibraryHighlighterInk ink : LibraryInk::inks)
        index.m_byInk[ink] = {};
    // std::map keeps the pages ascending; each page's list is in drawing order.
    for (const auto& [page, strokes] : marks) {
        for (const LibraryStrokeRef& stroke : strokes) {
            if (stroke->tool != LibraryMarkTool::highlighter)
                continue;
            for (LibraryHighlighterInk ink : LibraryInk::inks) {
                // Strokes store a colour, not an ink, so the ink is found by an exact match. A
                // highlighter stroke in any other colour is left out of the index and of its
                // counts.
                if (LibraryInk::colorOf(ink) == stroke->color) {
                    index.m_byInk[ink].append(LibraryHighlight{page, stroke->name});
                    break;
                }
            }
        }
    }
    return index;
}

// The map holds an entry per ink even without highlights, so the lists themselves have to be
// looked at.
bool LibraryHighlightIndex::isEmpty() const
{
    for (const auto& [ink, list] : m_byInk) {
        if (!list.isEmpty())
            return false;
    }
    return true;
}

QString libraryHighlighterInkName(LibraryHighlighterInk ink)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (ink) {
    case LibraryHighlighterInk::yellow:
        return l10n.libraryInkYellow();
    case LibraryHighlighterInk::green:
        return l10n.libraryInkGreen();
    case LibraryHighlighterInk::blue:
        return l10n.libraryInkBlue();
    case LibraryHighlighterInk::pink:
        return l10n.libraryInkPink();
    case LibraryHighlighterInk::orange:
        return l10n.libraryInkOrange();
    }
    // Reached only by a value outside the enumeration.
    return {};
}

LibraryHighlightsPanel::LibraryHighlightsPanel(LibraryHighlightIndex index, ZorvaDialog& dialog, QWidget* parent)
    : QWidget(parent), m_index(std::move(index)), m_dialog(dialog)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    auto* back = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("arrow_back"), this);
    back->setToolTip(AppLocalizations::of().libraryBackToColours());
    back->setAccessibleName(back->toolTip());
    connect(back, &QPushButton::clicked, this, [this] { show(std::nullopt); });
    m_back = back;
    m_title = new QLabel(this);
    QFont font = m_title->font();
    font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.5));
    m_title->setFont(font);
    header->addWidget(back);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    // The list takes the room it needs and scrolls when the dialog has less:
    // an ink with many highlights must still reach its last one.
    auto* rows = new QWidget;
    m_content = new QVBoxLayout(rows);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(0);
    auto* scroll = new ZorvaScrollArea(rows, this);
    scroll->setObjectName(QStringLiteral("libraryHighlightsScroll"));
    column->addWidget(scroll, 1);
    // Has to come last: rebuild() uses m_back, m_title and m_content, which are all set above.
    // With no ink chosen yet, the panel opens on the colours.
    rebuild();
}

QString LibraryHighlightsPanel::titleText() const
{
    return m_title->text();
}

// Switches the view: an ink shows its highlights, std::nullopt goes back to the colours.
void LibraryHighlightsPanel::show(std::optional<LibraryHighlighterInk> ink)
{
    m_ink = ink;
    rebuild();
    // The keyboard always starts on the first row.
    QTimer::singleShot(0, this, [guard = QPointer(this)] {
        if (guard && !guard->m_rows.isEmpty())
            guard->m_rows.first()->setFocus(Qt::OtherFocusReason);
    });
}

void LibraryHighlightsPanel::rebuild()
{
    // show() can be called from the clicked signal of one of these rows, so they must not be
    // deleted on the spot. The loop below meets them again through the layout, which is harmless,
    // since a second deleteLater() has no further effect.
    for (QWidget* row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    // Also removes the hint box, which is not in m_rows. takeAt() hands over the layout item, so
    // it is deleted here, separately from its widget.
    while (QLayoutItem* item = m_content->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = highlightsInArabic();
    m_back->setVisible(m_ink.has_value());
    m_title->setText(m_ink ? libraryHighlighterInkName(*m_ink) : l10n.libraryMyHighlights());
    // Comes before the views, so a book without highlights shows the hint instead of a column of
    // zeros. m_rows stays empty in that case, which callers have to check before they use the
    // first row.
    if (m_index.isEmpty()) {
        m_content->addWidget(howToHighlight(l10n.libraryNoHighlights(), this));
        return;
    }
    if (!m_ink) {
        for (LibraryHighlighterInk ink : LibraryInk::inks) {
            QPushButton* row = highlightRow(LibraryInk::colorOf(ink), libraryHighlighterInkName(ink), false,
                                            arabicDigits(m_index.count(ink), arabic), this);
            connect(row, &QPushButton::clicked, this, [this, ink] { show(ink); });
            m_content->addWidget(row);
            m_rows.append(row);
        }
        return;
    }
    const QList<LibraryHighlight>& list = m_index.of(*m_ink);
    if (list.isEmpty()) {
        m_content->addWidget(howToHighlight(l10n.libraryNoHighlightsInColour(), this));
        return;
    }
    for (const LibraryHighlight& highlight : list) {
        const QString page = fillIn(l10n.libraryHighlightPage(), {{u"page", arabicDigits(highlight.page, arabic)}});
        // A highlight without a name gets the "untitled" text in the muted colour, which sets it
        // apart from one that really bears that name.
        QPushButton* row = highlightRow(LibraryInk::colorOf(*m_ink), highlight.name.value_or(l10n.libraryUntitled()),
                                        !highlight.name.has_value(), page, this);
        // The page is copied into the handler, and as the dialog's result it has to stay an int,
        // the type openLibraryHighlights() checks for.
        connect(row, &QPushButton::clicked, this, [this, target = highlight.page] { m_dialog.done(target); });
        m_content->addWidget(row);
        m_rows.append(row);
    }
}

LibraryHighlightNameDialog::LibraryHighlightNameDialog(ZorvaDialog& dialog, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new QLabel(l10n.libraryHighlightName(), this);
    QFont font = title->font();
    font.setPixelSize(int(QFontInfo(font).pixelSize() * 1.3));
    title->setFont(font);
    column->addWidget(title);
    m_field = new QLineEdit(this);
    // Keeps the typed text within the length limit of a stroke's name, so nothing has to be cut
    // when it is saved.
    m_field->setMaxLength(LibraryPageStroke::kMaxNameLength);
    m_field->setPlaceholderText(l10n.libraryHighlightNameHint());
    column->addWidget(m_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* skip = new ZorvaButton(ZorvaButton::Kind::Text, l10n.librarySkip(), QString(), this);
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.librarySave(), QString(), this);
    buttons->addWidget(skip);
    buttons->addWidget(save);
    column->addLayout(buttons);
    m_skip = skip;
    m_save = save;
    // Skip passes no text, whereas Save and the Return key pass the field as it stands, even when
    // it is empty. An empty name and a skipped one are therefore different outcomes.
    connect(skip, &QPushButton::clicked, this, [&dialog] { dialog.dismiss(); });
    auto saveText = [this, &dialog] { dialog.done(m_field->text()); };
    connect(save, &QPushButton::clicked, this, saveText);
    connect(m_field, &QLineEdit::returnPressed, this, saveText);
    dialog.setInitialFocus(m_field);
}

// Gives the page of the chosen highlight, or nothing when the dialog closes without one. `index`
// is taken by value because a coroutine may outlive a caller's temporary.
QCoro::Task<std::optional<int>> openLibraryHighlights(QWidget* context, LibraryHighlightIndex index)
{
    // Made apart from the co_await: GCC mishandles a lambda's captures inside one.
    ZorvaDialog::Builder build = [index](ZorvaDialog& dialog) -> QWidget* {
        auto* panel = new LibraryHighlightsPanel(index, dialog);
        // The panel may hold only the hint, and then there is no row to focus.
        if (!panel->rows().isEmpty())
            dialog.setInitialFocus(panel->rows().first());
        return panel;
    };
    const auto result = co_await showZorvaDialog(context, std::move(build));
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}

QCoro::Task<std::optional<QString>> askLibraryHighlightName(QWidget* context)
{
    // This lambda captures nothing, so it can stand inside the co_await, unlike the builder in
    // openLibraryHighlights().
    const auto result = co_await showZorvaDialog(
        context, [](ZorvaDialog& dialog) -> QWidget* { return new LibraryHighlightNameDialog(dialog); });
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

} // namespace zorva
