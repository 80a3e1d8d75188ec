/*
 * Builds the widgets that show Arabic library entries: verse, wisdom, block, passage and source
 * cards, plus a note for the English interface. Library texts go through arabicText, which fixes
 * them right to left, while the interface's own labels come from content_ui::text. The card
 * functions stack their content in a column, and all but the wisdom card, which extends an
 * ArabicReadingHeader, wrap it in an ArabicReadingPanel that supplies padding and border. Copying
 * and link opening are callbacks handed in by the caller. The functions return widgets without a
 * parent, so the caller has to place them in a layout or otherwise own them.
 */
#include "features/arabic_language/arabic_language_widgets.h"

#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kArabicRadius = 16;
constexpr int kArabicPadding = 16;
constexpr int kArabicGap = 10;

// A library text of the entry's body: right to left whatever the interface,
// and selectable, so that any part of it can be copied with the system's copy.
class ArabicBodyText : public ZorvaSelectableText {
public:
    ArabicBodyText(const QString& text, const ZorvaTextStyle& style)
    {
        setObjectName(QStringLiteral("arabicBodyText"));
        // Sized to the whole text: the page scrolls, never the text.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextDirection(Qt::RightToLeft);
        setText(text, style);
    }
    // Qt::AlignLeading, Qt::AlignHCenter or Qt::AlignTrailing, in the text's direction.
    void setTextAlignment(Qt::Alignment alignment)
    {
        // Starts from the document's current option, so changing the alignment leaves its other
        // settings, such as the wrap mode, as they were.
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }
};

// Builds one body text from the theme's style for the role; color and weight replace that style's
// values only when given. The application palette is used because the widget does not exist yet,
// and it is read once, at creation. The result has no parent until a layout adopts it.
ArabicBodyText* arabicText(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                           std::optional<int> weight = std::nullopt)
{
    // The text views lay out paragraphs, not line feeds: each line break of the
    // library's texts becomes a line separator so it still breaks the line.
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    ZorvaTextStyle style = ZorvaScheme(qApp->palette()).text(role);
    if (color)
        style.color = *color;
    if (weight)
        style.weight = weight;
    return new ArabicBodyText(lines, style);
}

// Sets the direction on the outermost widget only: Qt passes it down to children that have set
// none of their own, so rows inside are mirrored too. Returns the same widget so that it can wrap
// a return expression.
QWidget* arabicRightToLeft(QWidget* widget)
{
    widget->setLayoutDirection(Qt::RightToLeft);
    return widget;
}

QToolButton* arabicCopyButton(const QString& tooltip, const QString& text, const ArabicCopyAction& copy)
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("arabicCopy"));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(ZorvaIcons::icon(QStringLiteral("content_copy"), ZorvaEduTheme::goldOn(QPalette()), 20));
    // The lambda holds its own copies of the action and the text, so the entry they came from may
    // be gone by the time of a click. With an empty action the click does nothing.
    QObject::connect(button, &QToolButton::clicked, button, [copy, text] {
        if (copy)
            copy(text);
    });
    // Makes the text readable from outside as a dynamic property. The click uses the captured
    // copy, so changing the property does not change what is copied.
    button->setProperty("copyText", text);
    return button;
}

QWidget* arabicDivider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, ZorvaScheme(pal).divider);
    line->setPalette(pal);
    return line;
}

} // namespace

// Stacks icon, title and text, centred. The title view is created even for an empty title, while
// an empty text adds nothing. arabicWisdomCard builds on this: it hides the title view and appends
// to the column, so the layout has to stay a QVBoxLayout.
ArabicReadingHeader::ArabicReadingHeader(const QString& icon, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("arabicReadingHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kArabicPadding, kArabicPadding + 4, kArabicPadding, kArabicPadding + 4);
    column->setSpacing(kArabicGap);
    auto* iconView = new ZorvaIconView(icon, 40);
    iconView->setColor(ZorvaEduTheme::goldOn(palette()));
    column->addWidget(iconView, 0, Qt::AlignHCenter);
    auto* titleView = content_ui::text(title, ZorvaTextRole::TitleLarge, ZorvaScheme::of(*this).primary);
    // Takes the finished style back from the view and changes only its weight, which keeps the
    // role's size and the primary colour.
    ZorvaTextStyle bold = titleView->textStyle();
    bold.weight = QFont::Bold;
    titleView->setTextStyle(bold);
    titleView->setAlignment(Qt::AlignHCenter);
    titleView->setAccessibleDescription(QStringLiteral("heading"));
    column->addWidget(titleView);
    if (!text.isEmpty()) {
        auto* body = content_ui::text(text, ZorvaTextRole::BodyMedium);
        body->setAlignment(Qt::AlignHCenter);
        column->addWidget(body);
    }
}

void ArabicReadingHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, withOpacity(scheme.primary, 0.10));
    gradient.setColorAt(1, withOpacity(gold, 0.12));
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel border whole: in a widget 200 wide the path runs
    // from 0.5 to 199.5, so the stroke covers 0 to 1 and 199 to 200 and is not cut at the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kArabicRadius, kArabicRadius);
    // The opaque-looking base goes first because the gradient is only 10 to 12 percent strong;
    // alone it would let the parent's background show through.
    painter.fillPath(path, scheme.surface);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(withOpacity(gold, 0.6), 1));
    painter.drawPath(path);
}

// The layout reparents content to the panel, which then owns it. The padding is added here, which
// is why the card functions set their own column margins to zero.
ArabicReadingPanel::ArabicReadingPanel(QWidget* content, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kArabicPadding, kArabicPadding, kArabicPadding, kArabicPadding);
    column->addWidget(content);
}

void ArabicReadingPanel::paintEvent(QPaintEvent*)
{
    content_ui::paintCard(*this, kArabicRadius, ZorvaScheme::of(*this).surface,
                          withOpacity(ZorvaEduTheme::goldOn(palette()), 0.6));
}

// Starts stacked, since the final width is not known during construction; resizeEvent switches to
// two columns once there is room. The right-to-left direction also puts grid column 0 on the
// right, so the first half of a verse is read first.
VerseLines::VerseLines(QList<ArabicLanguageVerse> verses, QWidget* parent) : QWidget(parent), m_verses(std::move(verses))
{
    setObjectName(QStringLiteral("verseLines"));
    setLayoutDirection(Qt::RightToLeft);
    arrange(false);
}

void VerseLines::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kSideBySideWidth;
    // arrange deletes the child texts and the layout, so it is queued to run after the current
    // resize has been handled. Using this as the context drops the call if the widget is destroyed
    // first. A width of exactly kSideBySideWidth already counts as wide.
    if (wide != m_sideBySide)
        QMetaObject::invokeMethod(this, [this, wide] { arrange(wide); }, Qt::QueuedConnection);
}

void VerseLines::arrange(bool sideBySide)
{
    // Rebuilds only on a real change, so a repeated queued call for the same arrangement costs
    // nothing. m_arranged lets the very first call through, when there is no grid yet.
    if (m_arranged && sideBySide == m_sideBySide)
        return;
    m_arranged = true;
    m_sideBySide = sideBySide;
    // A widget can hold only one layout, so the old one has to be deleted before the new grid is
    // installed on this. Its items are cleared first, because deleting a layout does not delete
    // the widgets it arranged.
    if (QLayout* old = layout()) {
        clearLayout(old, LayoutWidgets::deleteNow);
        delete old;
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kHalfGap);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const ArabicLanguageVerse& verse : m_verses) {
        // An empty spacer row precedes each verse but the first, setting verses further apart than
        // the halves of one verse. Two stacked verses use rows 0 and 1, spacer 2, then rows 3 and
        // 4; side by side they use row 0, spacer 1, then row 2.
        if (row > 0)
            grid->setRowMinimumHeight(row++, 6);
        ArabicBodyText* first = arabicText(verse.first, ZorvaTextRole::BodyLarge);
        // A verse without a second half spans both columns and is centred in either arrangement.
        if (!verse.second) {
            first->setTextAlignment(Qt::AlignHCenter);
            grid->addWidget(first, row++, 0, 1, 2);
            continue;
        }
        ArabicBodyText* second = arabicText(*verse.second, ZorvaTextRole::BodyLarge);
        if (sideBySide) {
            first->setTextAlignment(Qt::AlignHCenter);
            second->setTextAlignment(Qt::AlignHCenter);
            // The row advances only after the second half is added, so both halves land in the
            // same row.
            grid->addWidget(first, row, 0);
            grid->addWidget(second, row++, 1);
        } else {
            // Right to left: leading is the right edge.
            first->setTextAlignment(Qt::AlignLeading);
            second->setTextAlignment(Qt::AlignTrailing);
            grid->addWidget(first, row++, 0, 1, 2);
            grid->addWidget(second, row++, 0, 1, 2);
        }
    }
    // Equal stretch shares the width evenly, so the gap between the halves lines up from verse to
    // verse.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// Shows a numbered verse with its copy button and, below a divider, the explanation if there is
// one. The number's digits follow the interface language, but the card itself is right to left in
// both.
QWidget* arabicVerseCard(const ArabicLanguageEntry& entry, const ArabicLanguagePassage& passage, int number,
                         const ArabicCopyAction& copy)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kArabicGap);
    auto* header = new QHBoxLayout;
    const bool arabic = !content_ui::english();
    auto* pill = content_ui::text(arabicDigits(number, arabic), ZorvaTextRole::LabelLarge,
                                  ZorvaEduTheme::goldOn(QPalette()));
    pill->setObjectName(QStringLiteral("verseNumber"));
    pill->setAccessibleName(t.arabicLanguageVerse() + arabicDigits(number, arabic));
    header->addWidget(pill);
    header->addStretch();
    // Only the verse text is quoted; unlike in arabicPassagePanel, the explanation is not part of
    // the copy.
    header->addWidget(arabicCopyButton(t.arabicLanguageCopyVerse(), entry.quote(passage.text), copy));
    column->addLayout(header);
    column->addWidget(new VerseLines(passage.verseLines()));
    if (!passage.explanation.isEmpty()) {
        column->addWidget(arabicDivider());
        column->addWidget(arabicText(passage.explanation, ZorvaTextRole::BodyMedium, ZorvaScheme(QPalette()).hint));
    }
    return arabicRightToLeft(new ArabicReadingPanel(content));
}

// Puts all of the entry's passages in one card, each followed by its explanation if present, then
// a divider, the author and an optional biography. It reuses ArabicReadingHeader for the icon and
// painted background, and has no copy button.
QWidget* arabicWisdomCard(const ArabicLanguageEntry& entry)
{
    // The braces matter: with parentheses this line would declare a function instead of a
    // variable.
    const ZorvaScheme scheme{QPalette()};
    auto* card = new ArabicReadingHeader(QStringLiteral("format_quote"), QString(), QString());
    card->setObjectName(QStringLiteral("arabicWisdomCard"));
    // The header's empty title goes; the wisdom card shows no title.
    for (ZorvaText* text : card->findChildren<ZorvaText*>())
        text->hide();
    // The cast is unchecked and relies on the ArabicReadingHeader constructor installing a
    // QVBoxLayout; another layout type there would make this undefined behaviour.
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    for (const ArabicLanguagePassage& passage : entry.passages) {
        ArabicBodyText* text = arabicText(passage.text.trimmed(), ZorvaTextRole::TitleLarge, scheme.primary, QFont::Bold);
        text->setTextAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        if (!passage.explanation.isEmpty()) {
            ArabicBodyText* explanation = arabicText(passage.explanation, ZorvaTextRole::BodyMedium);
            explanation->setTextAlignment(Qt::AlignHCenter);
            column->addWidget(explanation);
        }
    }
    column->addWidget(arabicDivider());
    ArabicBodyText* author = arabicText(entry.author, ZorvaTextRole::BodyMedium, scheme.hint);
    author->setTextAlignment(Qt::AlignHCenter);
    column->addWidget(author);
    if (!entry.biography.isEmpty()) {
        ArabicBodyText* biography = arabicText(entry.biography, ZorvaTextRole::BodySmall, scheme.hint);
        biography->setTextAlignment(Qt::AlignHCenter);
        column->addWidget(biography);
    }
    return arabicRightToLeft(card);
}

// Puts each example on its own line by turning an Arabic comma plus space into a comma plus line
// feed: "a، b، c" becomes three lines. A comma without a following space is left alone. arabicText
// later turns the line feeds into line separators.
QString arabicExampleText(const QString& text)
{
    QString out = text;
    return out.replace(QStringLiteral(u"، "), QStringLiteral(u"،\n"));
}

// Shows one titled part of an entry. An example block gets its own icon and a tinted box with one
// example per line; other blocks show their text as it is.
QWidget* arabicBlockCard(const ArabicLanguageEntry& entry, const ArabicLanguageBlock& block, const ArabicCopyAction& copy)
{
    const ZorvaScheme scheme{QPalette()};
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kArabicGap);
    auto* header = new QHBoxLayout;
    auto* icon = new ZorvaIconView(block.example ? QStringLiteral("edit_note") : QStringLiteral("menu_book"), 22);
    icon->setColor(scheme.primary);
    header->addWidget(icon);
    header->addWidget(arabicText(block.heading, ZorvaTextRole::TitleSmall, scheme.primary, QFont::Bold), 1);
    // The copy holds title and heading joined by a dash, a blank line, then the block's text, all
    // passed through entry.quote. It takes block.text itself, so the line breaks added for
    // displaying examples are not copied.
    header->addWidget(arabicCopyButton(AppLocalizations::of().arabicLanguageCopyPart(),
                                 entry.quote(entry.title + QStringLiteral(" — ") + block.heading
                                             + QStringLiteral("\n\n") + block.text),
                                 copy));
    column->addLayout(header);
    if (block.example) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("arabicExamples"));
        box->setAttribute(Qt::WA_StyledBackground);
        // Selecting by object name keeps the background off the text inside the box. HexArgb is
        // needed to carry the opacity, written as about 0f for 0.06; the default name format drops
        // alpha and would give a solid colour.
        box->setStyleSheet(QStringLiteral("#arabicExamples { background: %1; border-radius: 10px; }")
                               .arg(withOpacity(scheme.primary, 0.06).name(QColor::HexArgb)));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 10, 12, 10);
        boxLayout->addWidget(arabicText(arabicExampleText(block.text), ZorvaTextRole::BodyLarge));
        column->addWidget(box);
    } else {
        column->addWidget(arabicText(block.text, ZorvaTextRole::BodyLarge));
    }
    return arabicRightToLeft(new ArabicReadingPanel(content));
}

QWidget* arabicPassagePanel(const ArabicLanguageEntry& entry, const ArabicLanguagePassage& passage,
                            const ArabicCopyAction& copy)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kArabicGap);
    column->addWidget(arabicText(passage.text.trimmed(), ZorvaTextRole::TitleMedium));
    // The quote is made from the untrimmed text, though the panel shows it trimmed. An explanation
    // is appended after the quote, separated by a blank line.
    QString copied = entry.quote(passage.text);
    if (!passage.explanation.isEmpty()) {
        column->addWidget(arabicDivider());
        column->addWidget(arabicText(passage.explanation, ZorvaTextRole::BodyMedium));
        copied += QStringLiteral("\n\n") + passage.explanation;
    }
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(arabicCopyButton(AppLocalizations::of().arabicLanguageCopyPart(), copied, copy));
    column->addLayout(foot);
    return arabicRightToLeft(new ArabicReadingPanel(content));
}

// Not wrapped in arabicRightToLeft, so the label and button follow the interface's direction,
// while the source text stays right to left on its own.
QWidget* arabicSourcePanel(const ArabicLanguageEntry& entry, const std::function<void(const QUrl&)>& openLink)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme{QPalette()};
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kArabicGap);
    column->addWidget(content_ui::text(t.arabicLanguageSource(), ZorvaTextRole::TitleSmall, scheme.primary));
    column->addWidget(arabicText(entry.source, ZorvaTextRole::BodyMedium));
    auto* open = new ZorvaButton(ZorvaButton::Kind::Text, t.arabicLanguageOpenSource(), QStringLiteral("open_in_new"));
    open->setObjectName(QStringLiteral("arabicOpenSource"));
    // Keeps copies of the callback and the URL, so the button does not depend on entry staying
    // alive. An empty openLink makes the click do nothing.
    QObject::connect(open, &QAbstractButton::clicked, open, [openLink, url = entry.sourceUrl] {
        if (openLink)
            openLink(url);
    });
    // Leading is the left edge in a left-to-right interface and the right edge in a right-to-left
    // one; the alignment also keeps the button from stretching across the panel.
    column->addWidget(open, 0, Qt::AlignLeading);
    return new ArabicReadingPanel(content);
}

// Tells readers of the English interface that the texts are in Arabic. In any other language it
// returns nullptr, so the caller has to check the result before adding it to a layout.
QWidget* arabicTextNote()
{
    if (!content_ui::english())
        return nullptr;
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("arabicTextNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new ZorvaIconView(QStringLiteral("translate"), 16);
    icon->setColorRole(QPalette::PlaceholderText);
    row->addWidget(icon);
    row->addWidget(content_ui::text(AppLocalizations::of().arabicLanguageTextInArabic(), ZorvaTextRole::BodySmall,
                                    ZorvaScheme(QPalette()).hint));
    row->addStretch();
    return note;
}

} // namespace zorva
