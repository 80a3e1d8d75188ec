/*
 * Shows a zakat calculator with three pages in a stack, for money, livestock and crops, and keeps
 * the date of the last payment. build() creates the widgets and can run again at any time, because
 * typed texts, switches and choices live in members and are put back into the new widgets. Each
 * input writes its member and then calls the refresh method of its page, which empties the result
 * card and fills it again from the members. The payment date and the source references arrive
 * through coroutines, which check that the screen still exists after waiting and then call their
 * own refresh method. The refresh methods need the cards that build() makes, so build() comes
 * first.
 */
#include "features/zakat/zakat_calculator_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QButtonGroup>
#include "widgets/zorva_date_picker.h"

#include <QCalendarWidget>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {

namespace {

constexpr int kZakatPadding = 24;
constexpr int kZakatGap = 16;
constexpr int kZakatCardPadding = 16;
// Counts characters. Six digits reach 999,999 at most, which lets the head count be narrowed to
// int without overflow.
constexpr int kZakatWholeLength = 6;
// Counts the separator as well as the digits.
constexpr int kZakatDecimalLength = 15;
constexpr int kZakatHintLines = 3;
constexpr int kZakatErrorLines = 2;
// The date picker opens back to 1 January of the year this many years ago.
constexpr int kZakatYearsBack = 20;

// Every interface language other than English is treated as Arabic for digits, separators and date
// order.
bool zakatArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString zakatShaped(const QString& text)
{
    return zakatArabic() ? shapeArabicDigits(text) : text;
}

// Hands back the card and, through `column`, the layout inside it. The layout belongs to the card.
// The colours are functions of a palette, so they are not fixed at the time of this call.
ZorvaCard* zakatCard(QVBoxLayout*& column, ZorvaCard::Colour fill, ZorvaCard::Colour border)
{
    auto* box = new ZorvaCard(ZorvaCard::Look{.radius = 16, .fill = std::move(fill), .border = std::move(border)});
    column = new QVBoxLayout(box);
    column->setContentsMargins(kZakatCardPadding, kZakatCardPadding, kZakatCardPadding, kZakatCardPadding);
    column->setSpacing(10);
    return box;
}

ZorvaCard* zakatSurfaceCard(QVBoxLayout*& column)
{
    return zakatCard(column, [](const QPalette& p) { return ZorvaScheme(p).surface; },
                [](const QPalette& p) { return ZorvaScheme(p).divider; });
}

QWidget* zakatInfoCard(const QString& text)
{
    QVBoxLayout* column = nullptr;
    ZorvaCard* box = zakatCard(column, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.08); },
                          [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.25); });
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new ZorvaIconView(QStringLiteral("info"), 22);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(content_ui::text(text, ZorvaTextRole::BodyMedium), 1);
    column->addLayout(row);
    return box;
}

ZorvaText* zakatNote(const QString& text, bool startAligned)
{
    ZorvaText* out = content_ui::text(text, ZorvaTextRole::BodySmall, ZorvaScheme(qApp->palette()).hint);
    out->setAlignment(startAligned ? Qt::AlignLeading : Qt::AlignHCenter);
    return out;
}

// A note that stands for the card's result: read out when it appears or changes.
ZorvaText* zakatLiveNote(const QString& text, ZorvaLiveRegion& live)
{
    ZorvaText* out = zakatNote(text, false);
    live.say(out, text);
    return out;
}

// Builds a row with the label on the stretching side and the figure at the end. `name` goes to the
// figure, not to the row. The row's accessible name joins both texts, as in "Due: 25", and the
// money and crops pages announce exactly that text, so a change of its form also changes what is
// read out.
QWidget* zakatResultLine(const QString& label, const QString& value, bool emphasised, const QString& name = {})
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content_ui::text(label, ZorvaTextRole::BodyLarge), 1);
    ZorvaText* figure =
        emphasised ? content_ui::text(value, ZorvaTextRole::HeadlineSmall, ZorvaEduTheme::emeraldOn(qApp->palette()))
                   : content_ui::text(value, ZorvaTextRole::TitleMedium);
    if (!name.isEmpty())
        figure->setObjectName(name);
    row->addWidget(figure, 0, Qt::AlignVCenter);
    line->setAccessibleName(label + QStringLiteral(": ") + value);
    return line;
}

QWidget* zakatDivider()
{
    return ZorvaRule::horizontal();
}

// The value of a decimal field: 0 when empty, none when it is not a number.
std::optional<double> zakatTyped(const QString& text)
{
    // Text of spaces alone counts as empty too. Blank debts therefore mean no debts, and a blank
    // gold price becomes 0, which leads to the request for a price and not to the invalid number
    // error.
    if (text.trimmed().isEmpty())
        return 0.0;
    return parseTypedDecimal(text);
}

// Gives the counted name of one part of a due. The switch has no default branch, so a compiler can
// warn when a new animal is added without a text; a value outside the enum gives an empty string.
QString zakatAnimalText(const LivestockPart& part)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (part.animal) {
    case LivestockAnimal::sheep: return t.zakatSheepCount(part.count);
    case LivestockAnimal::bintMakhad: return t.zakatBintMakhadCount(part.count);
    case LivestockAnimal::bintLabun: return t.zakatBintLabunCount(part.count);
    case LivestockAnimal::hiqqa: return t.zakatHiqqaCount(part.count);
    case LivestockAnimal::jadhaa: return t.zakatJadhaaCount(part.count);
    case LivestockAnimal::tabi: return t.zakatTabiCount(part.count);
    case LivestockAnimal::musinna: return t.zakatMusinnaCount(part.count);
    }
    return {};
}

QString zakatAgeNote(LivestockAnimal animal)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (animal) {
    case LivestockAnimal::sheep: return t.zakatAgeSheep();
    case LivestockAnimal::bintMakhad: return t.zakatAgeBintMakhad();
    case LivestockAnimal::bintLabun: return t.zakatAgeBintLabun();
    case LivestockAnimal::hiqqa: return t.zakatAgeHiqqa();
    case LivestockAnimal::jadhaa: return t.zakatAgeJadhaa();
    case LivestockAnimal::tabi: return t.zakatAgeTabi();
    case LivestockAnimal::musinna: return t.zakatAgeMusinna();
    }
    return {};
}

// The locale may write the numbers in its own digits, so they are first turned into western ones
// and then shaped by the same rule as all other figures. Only the order of day and month differs
// between the two patterns.
QString zakatHawlDate(const QDate& date)
{
    const QLocale locale(zakatArabic() ? QLocale::Arabic : QLocale::English);
    const QString text = zakatArabic() ? locale.toString(date, QStringLiteral("d MMMM yyyy"))
                                    : locale.toString(date, QStringLiteral("MMMM d, yyyy"));
    return zakatShaped(westernDigits(text));
}

// Limits the content to the reading width and makes it scroll, so each page of the stack keeps its
// own scroll position.
QWidget* zakatSectionPage(QWidget* content)
{
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
    return scroll;
}

QWidget* zakatSectionColumn(QVBoxLayout*& column)
{
    auto* page = new QWidget;
    column = new QVBoxLayout(page);
    column->setContentsMargins(kZakatPadding, kZakatPadding, kZakatPadding, kZakatPadding);
    column->setSpacing(kZakatGap);
    return page;
}

} // namespace

QString zakatFigure(double value, bool arabic)
{
    // Rounded to cents first so that 0.999 shows as 1, not 1.00 trimmed to "1." .
    const double rounded = std::round(value * 100) / 100;
    QString text = QString::number(rounded, 'f', 2);
    // The zeros are cut only behind a point: "1200.00" shrinks to "1200." and then to "1200". The
    // point stops the loop before it reaches the zeros of the whole part.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // From here the whole part is handled apart from the decimals, which keep their point, so that
    // grouping never touches the digits behind it.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point);
    const bool negative = whole.startsWith(QLatin1Char('-'));
    // The sign is taken off before grouping and put back after it. Left in place, it would count
    // as a digit and "-123" would become "-,123".
    if (negative)
        whole.remove(0, 1);
    // Works from the right, so an inserted comma does not move the places still to come. For
    // "1234567" the commas go in at 4 and then at 1. The test `at > 0` keeps a comma from the
    // front of "123".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    text = (negative ? QStringLiteral("-") : QString()) + whole + decimals;
    if (!arabic)
        return text;
    // U+066C is the Arabic thousands separator and U+066B the Arabic decimal separator.
    text.replace(QLatin1Char(','), QChar(0x066C));
    text.replace(QLatin1Char('.'), QChar(0x066B));
    return shapeArabicDigits(text);
}

// Joins the animals of one way to pay. One part stands alone and two are put into the localized
// "and" pattern, which lets each language set their order. Any other number of parts gives an
// empty text.
QString zakatAlternativeText(const LivestockAlternative& alternative)
{
    QString text;
    if (alternative.size() == 1)
        text = zakatAnimalText(alternative.front());
    else if (alternative.size() == 2)
        text = fillIn(AppLocalizations::of().zakatAnd(),
                      {{u"first", zakatAnimalText(alternative[0])}, {u"second", zakatAnimalText(alternative[1])}});
    return zakatShaped(text);
}

// --- number field ---

ZakatNumberField::ZakatNumberField(const QString& label, const QString& hint, const QString& icon, bool wholeNumber,
                                   QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(content_ui::text(label, ZorvaTextRole::LabelLarge));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ZorvaIconView(icon, 22), 0, Qt::AlignVCenter);
    m_edit = new QLineEdit;
    // The visible label is a separate text widget, so the edit needs the name itself to be
    // announced with it.
    m_edit->setAccessibleName(label);
    m_edit->setInputMethodHints(wholeNumber ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    // Accepts western, Arabic-Indic and extended Arabic-Indic digits. Decimal fields also take a
    // point, a comma and the Arabic decimal separator.
    const QString characters = wholeNumber ? QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9]")
                                           : QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9.,\u066B]");
    const int length = wholeNumber ? kZakatWholeLength : kZakatDecimalLength;
    m_edit->setMaxLength(length);
    // Limits which characters can be typed and how many, not whether they form a number. "1.2.3"
    // gets through in a decimal field, and it is the parsing in the refresh methods that decides
    // whether the error line is shown.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(characters + QStringLiteral("{0,%1}").arg(length)), m_edit));
    row->addWidget(m_edit, 1);
    column->addLayout(row);
    ZorvaText* hintText = content_ui::text(hint, ZorvaTextRole::BodySmall, ZorvaScheme(qApp->palette()).hint);
    hintText->setMaxLines(kZakatHintLines);
    column->addWidget(hintText);
    m_error = content_ui::text(AppLocalizations::of().zakatInvalidNumber(), ZorvaTextRole::BodySmall,
                               ZorvaEduTheme::errorOn(qApp->palette()));
    m_error->setObjectName(QStringLiteral("zakatFieldError"));
    m_error->setMaxLines(kZakatErrorLines);
    // The error text is set once and stays in the layout; setInvalid() only shows or hides it.
    m_error->hide();
    column->addWidget(m_error);
}

void ZakatNumberField::setInvalid(bool invalid)
{
    m_invalid = invalid;
    m_error->setVisible(invalid);
}

// --- screen ---

ZakatCalculatorScreen::ZakatCalculatorScreen(ProfileToolData& profiles, Clock& clock, const ContentRoot* root,
                                             QWidget* parent)
    : QWidget(parent), m_store(profiles), m_clock(clock), m_root(root)
{
    setObjectName(QStringLiteral("zakatCalculatorScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    // Has to run before the two loads below. Their coroutines start at once and call refresh
    // methods that use the widgets created here.
    build();
    fireAndForget(loadHawl(), QStringLiteral("[zakat] load"));
    if (m_root) {
        // A library pack installed while the screen is open brings its references.
        connect(&m_root->registry(), &Observable::changed, this,
                [this] { fireAndForget(loadSources(), QStringLiteral("[zakat] sources")); });
    }
    // Also called without a content root, since that is what turns the empty source lists into the
    // "not installed" note.
    fireAndForget(loadSources(), QStringLiteral("[zakat] sources"));
}

// Reads the references for the livestock and crops pages and replaces whatever was read before.
// Without a root it skips the reading and records an empty result.
QCoro::Task<> ZakatCalculatorScreen::loadSources()
{
    std::optional<ZakatSources> read;
    if (m_root) {
        // The screen may be closed while the reading is suspended. The guard is made before the
        // wait and tested before any member is touched.
        QPointer<ZakatCalculatorScreen> self(this);
        QCoro::Task<std::optional<ZakatSources>> loading = ZakatSources::load(*m_root);
        read = co_await std::move(loading);
        if (!self)
            co_return;
    }
    m_sources = std::move(read);
    // Separates "not read yet", which shows the heading alone, from "read and nothing found",
    // which shows the note.
    m_sourcesRead = true;
    refreshSources();
}

// Fills the source lists of both pages from the last reading. It can be called at any time after
// build(), whether or not a reading has finished, and it starts by emptying the holders, so
// repeated calls do not add rows twice.
void ZakatCalculatorScreen::refreshSources()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const std::pair<QWidget*, const QList<ZakatSource>*> lists[] = {
        {m_livestockSources, m_sources ? &m_sources->livestock : nullptr},
        {m_cropsSources, m_sources ? &m_sources->crops : nullptr},
    };
    // The holders and their layouts are made by build(); only their contents are replaced here.
    for (const auto& [holder, list] : lists) {
        if (!holder)
            continue;
        QLayout* column = holder->layout();
        clearLayout(column, LayoutWidgets::deleteNow, NestedLayouts::emptied);
        ZorvaText* heading = content_ui::text(t.zakatSources(), ZorvaTextRole::TitleSmall);
        ZorvaTextStyle bold = heading->textStyle();
        bold.weight = int(QFont::Bold);
        heading->setTextStyle(bold);
        column->addWidget(heading);
        if (!m_sourcesRead)
            continue;
        // A null list means that no sources were read at all, an empty one that this page has
        // none. Both end in the same note.
        if (!list || list->isEmpty()) {
            ZorvaText* missing = zakatNote(t.zakatSourcesNotInstalled(), true);
            missing->setObjectName(QStringLiteral("zakatSourcesNotInstalled"));
            column->addWidget(missing);
            continue;
        }
        for (const ZakatSource& source : *list) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("zakatSource"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            line->setSpacing(10);
            auto* icon = new ZorvaIconView(QStringLiteral("menu_book"), 18);
            icon->setColor(ZorvaEduTheme::emeraldOn(qApp->palette()));
            line->addWidget(icon, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            ZorvaText* title = content_ui::text(zakatShaped(source.title), ZorvaTextRole::BodyMedium);
            title->setObjectName(QStringLiteral("zakatSourceTitle"));
            // The direction is fixed for both lines whatever the interface language: titles run
            // right to left and addresses left to right, so the punctuation in an address is not
            // reordered in an Arabic layout.
            title->setTextDirection(Qt::RightToLeft);
            texts->addWidget(title);
            ZorvaText* address = content_ui::text(source.address, ZorvaTextRole::BodySmall, scheme.hint);
            address->setObjectName(QStringLiteral("zakatSourceAddress"));
            address->setTextDirection(Qt::LeftToRight);
            address->setAlignment(Qt::AlignTrailing);
            texts->addWidget(address);
            line->addLayout(texts, 1);
            column->addWidget(row);
        }
    }
}

void ZakatCalculatorScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts, digits and many colours are resolved when the widgets are made, so a new language or
    // palette needs a full rebuild. It is queued because build() removes the child widgets, which
    // must not happen while Qt is still delivering this event to them.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &ZakatCalculatorScreen::build, Qt::QueuedConnection);
}

// Replaces the whole content of the screen. All widget pointers held in members are set again
// here, and the refresh methods at the end run only after every page exists. The values typed so
// far, the chosen section, the payment date and the sources are kept, since they are not stored in
// widgets.
void ZakatCalculatorScreen::build()
{
    const AppLocalizations& t = AppLocalizations::of();
    clearLayout(layout(), LayoutWidgets::deleteNow, NestedLayouts::emptied);
    auto* screen = static_cast<QVBoxLayout*>(layout());
    screen->addWidget(content_ui::pageBar(this, t.zakatTitle()));
    // The order of the labels, the values of Section and the order of the pages added to the stack
    // must agree, because one number serves as index for all three.
    m_segments = new ZorvaSegmented({t.zakatMoney(), t.zakatLivestock(), t.zakatCrops()}, int(m_section));
    m_segments->setObjectName(QStringLiteral("zakatSections"));
    m_segments->setAccessibleName(t.zakatSections());
    connect(m_segments, &ZorvaSegmented::chosen, this, [this](int index) { showSection(Section(index)); });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(kZakatPadding, 8, kZakatPadding, 8);
    bar->addStretch(1);
    bar->addWidget(m_segments);
    bar->addStretch(1);
    screen->addLayout(bar);
    m_stack = new QStackedWidget;
    m_stack->addWidget(zakatSectionPage(buildMoney()));
    m_stack->addWidget(zakatSectionPage(buildLivestock()));
    m_stack->addWidget(zakatSectionPage(buildCrops()));
    m_stack->setCurrentIndex(int(m_section));
    screen->addWidget(m_stack, 1);
    refreshMoney();
    refreshLivestock();
    refreshCrops();
    refreshHawl();
    refreshSources();
}

// The single place that changes the page. It sets the segmented control as well, because the call
// can also come from the button on the livestock page, where the control was not the one clicked.
void ZakatCalculatorScreen::showSection(Section zakatSectionPage)
{
    m_section = zakatSectionPage;
    m_segments->setSelected(int(zakatSectionPage));
    m_stack->setCurrentIndex(int(zakatSectionPage));
}

QWidget* ZakatCalculatorScreen::buildMoney()
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* page = zakatSectionColumn(column);
    page->setObjectName(QStringLiteral("zakatMoneySection"));
    column->addWidget(zakatInfoCard(t.zakatMoneyInfo()));
    // Creates one money field and ties it to its member text. `value` must refer to a member: the
    // connected lambda keeps the reference and writes through it long after this method has
    // returned.
    const auto field = [&](ZakatNumberField*& out, QString& value, const QString& label, const QString& hint,
                           const QString& icon, const char* name) {
        out = new ZakatNumberField(label, hint, icon, false);
        out->setObjectName(QLatin1String(name));
        // The kept text is set before the signal is connected. In the other order it would call
        // refreshMoney() while the later fields and the result card are not yet made.
        out->edit()->setText(value);
        connect(out->edit(), &QLineEdit::textChanged, this, [this, &value](const QString& text) {
            value = text;
            refreshMoney();
        });
        column->addWidget(out);
    };
    field(m_assetsField, m_assets, t.zakatAssets(), t.zakatAssetsHint(), QStringLiteral("account_balance_wallet"),
          "zakatAssets");
    field(m_debtsField, m_debts, t.zakatDebts(), t.zakatDebtsHint(), QStringLiteral("receipt_long"), "zakatDebts");
    const QString grams = zakatShaped(QString::number(qRound(ZakatService::kGoldNisabGrams)));
    field(m_priceField, m_price, t.zakatGoldPrice(), fillIn(t.zakatGoldPriceHint(), {{u"grams", grams}}),
          QStringLiteral("paid"), "zakatGoldPrice");
    QVBoxLayout* resultColumn = nullptr;
    // Starts out empty. refreshMoney() reaches the layout through the card, so the local pointer
    // is not needed again.
    m_moneyResult = zakatSurfaceCard(resultColumn);
    m_moneyResult->setObjectName(QStringLiteral("zakatMoneyResult"));
    column->addWidget(m_moneyResult);
    column->addWidget(new ZorvaSectionHeading(t.zakatHawlHeading()));
    QVBoxLayout* hawlColumn = nullptr;
    m_hawlCard = zakatSurfaceCard(hawlColumn);
    m_hawlCard->setObjectName(QStringLiteral("zakatHawlCard"));
    column->addWidget(m_hawlCard);
    column->addStretch(1);
    return page;
}

// Recalculates the money page on each change of a field. All three fields must be readable before
// any figure is shown; otherwise the card holds only the request to correct them.
void ZakatCalculatorScreen::refreshMoney()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = zakatArabic();
    QLayout* column = m_moneyResult->layout();
    clearLayout(column, LayoutWidgets::deleteNow, NestedLayouts::emptied);
    const std::optional<double> assets = zakatTyped(m_assets);
    const std::optional<double> debts = zakatTyped(m_debts);
    const std::optional<double> price = zakatTyped(m_price);
    // All marks are set before the early return, so several wrong fields show their errors
    // together and a corrected one loses its error even while another is still wrong.
    m_assetsField->setInvalid(!assets);
    m_debtsField->setInvalid(!debts);
    m_priceField->setInvalid(!price);
    if (!assets || !debts || !price) {
        column->addWidget(zakatLiveNote(t.zakatCorrectFigure(), m_moneyLive));
        return;
    }
    const double due = ZakatService::amountDue(*assets, *debts, *price);
    column->addWidget(
        zakatResultLine(t.zakatNetWealth(), zakatFigure(ZakatService::netAssets(*assets, *debts), arabic), false));
    column->addWidget(zakatDivider());
    column->addWidget(zakatResultLine(t.zakatNisabThreshold(), zakatFigure(ZakatService::nisabValue(*price), arabic), false,
                                 QStringLiteral("zakatNisabValue")));
    column->addWidget(zakatDivider());
    QWidget* dueLine = zakatResultLine(t.zakatDue(), zakatFigure(due, arabic), true, QStringLiteral("zakatMoneyDue"));
    column->addWidget(dueLine);
    // Announces the due line alone, not the net wealth and threshold above it.
    m_moneyLive.say(dueLine, dueLine->accessibleName());
    // A note follows only when nothing is due or the price is missing. With a price of 0 the user
    // is asked for the price; with a price above 0 and nothing due, the wealth is said to be below
    // the threshold.
    if (*price > 0 && due > 0)
        return;
    column->addWidget(zakatNote(*price > 0 ? t.zakatBelowNisab() : t.zakatEnterGoldPrice(), false));
}

// Draws the payment date card in one of three states: a ring while loading, a retry button after a
// failure, or the date with its two buttons. The date buttons appear only in the last state, so a
// new date cannot be chosen from this card before the stored one has been read.
void ZakatCalculatorScreen::refreshHawl()
{
    const AppLocalizations& t = AppLocalizations::of();
    QLayout* column = m_hawlCard->layout();
    clearLayout(column, LayoutWidgets::deleteNow, NestedLayouts::emptied);
    if (m_hawlLoad == HawlLoad::loading) {
        column->addWidget(new ZorvaProgressRing(36));
        column->setAlignment(Qt::AlignHCenter);
        return;
    }
    if (m_hawlLoad == HawlLoad::failed) {
        ZorvaText* failed = content_ui::text(t.zakatHawlUnreadable(), ZorvaTextRole::BodyMedium);
        failed->setAlignment(Qt::AlignHCenter);
        column->addWidget(failed);
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Tonal, t.zakatRetry());
        retry->setObjectName(QStringLiteral("zakatHawlRetry"));
        // The card is rebuilt by what the button starts: the click returns first.
        connect(retry, &QAbstractButton::clicked, this,
                [this] { fireAndForget(loadHawl(), QStringLiteral("[zakat] load")); }, Qt::QueuedConnection);
        column->addWidget(retry);
        column->setAlignment(retry, Qt::AlignHCenter);
        return;
    }
    if (!m_lastPaid) {
        ZorvaText* none = content_ui::text(t.zakatNoPaymentDate(), ZorvaTextRole::BodyMedium);
        none->setObjectName(QStringLiteral("zakatNoPaymentDate"));
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
    } else {
        // The stored day has no time, so midnight at its start is passed on as the moment of
        // payment.
        const QDateTime next = ZakatService::nextHawl(QDateTime(*m_lastPaid, QTime(0, 0)));
        column->addWidget(zakatResultLine(t.zakatLastPaid(), zakatHawlDate(*m_lastPaid), false, QStringLiteral("zakatLastPaid")));
        column->addWidget(zakatResultLine(t.zakatNextHawl(), zakatHawlDate(next.date()), false, QStringLiteral("zakatNextHawl")));
        // Compares moments, not days, with both in local time.
        if (next < m_clock.now().toLocalTime()) {
            ZorvaText* passed = content_ui::text(t.zakatHawlPassed(), ZorvaTextRole::BodyMedium,
                                                 ZorvaEduTheme::errorOn(palette()));
            passed->setObjectName(QStringLiteral("zakatHawlPassed"));
            passed->setAlignment(Qt::AlignHCenter);
            column->addWidget(passed);
        }
    }
    auto* buttons = new QWidget;
    auto* flow = new ZorvaFlow(8, true, buttons);
    auto* choose = new ZorvaButton(ZorvaButton::Kind::Outlined, t.zakatChooseDate(), QStringLiteral("calendar_month"));
    choose->setObjectName(QStringLiteral("zakatChooseDate"));
    // Queued like the retry button, because saving a date ends in refreshHawl(), which removes the
    // button that was clicked.
    connect(choose, &QAbstractButton::clicked, this,
            [this] { fireAndForget(choosePaidDate(), QStringLiteral("[zakat] choose")); }, Qt::QueuedConnection);
    auto* today = new ZorvaButton(ZorvaButton::Kind::Filled, t.zakatPaidToday(), QStringLiteral("check"));
    today->setObjectName(QStringLiteral("zakatPaidToday"));
    connect(today, &QAbstractButton::clicked, this,
            [this] { fireAndForget(savePaidDate(m_clock.now().toLocalTime()), QStringLiteral("[zakat] save")); },
            Qt::QueuedConnection);
    flow->addWidget(choose);
    flow->addWidget(today);
    column->addWidget(buttons);
}

// Reads the stored payment date and moves the card from loading to ready or failed. It serves both
// the first load and the retry button.
QCoro::Task<> ZakatCalculatorScreen::loadHawl()
{
    QPointer<ZakatCalculatorScreen> self(this);
    // On a retry the card is switched back to the ring, which also removes the retry button while
    // the reading runs. If the state is already loading, nothing needs to be redrawn.
    if (m_hawlLoad != HawlLoad::loading) {
        m_hawlLoad = HawlLoad::loading;
        refreshHawl();
    }
    std::optional<QDate> date;
    bool failed = false;
    try {
        date = co_await m_store.lastPaid();
    } catch (...) {
        logLine(QStringLiteral("[zakat] reading the payment date failed: ") + errorText(std::current_exception()));
        // The failure is only noted here, so that success and failure pass through the same check
        // of the screen's existence below.
        failed = true;
    }
    if (!self)
        co_return;
    // After a failed reading this clears the date. The failed state is tested first in
    // refreshHawl(), so the card does not claim that no payment was made.
    m_lastPaid = date;
    m_hawlLoad = failed ? HawlLoad::failed : HawlLoad::ready;
    refreshHawl();
}

// Stores the date first and changes the screen only after that has worked. On an error the member
// and the card keep the earlier date and a notice is shown. The date is taken by value, since the
// coroutine still needs it after the caller's temporary is gone.
QCoro::Task<> ZakatCalculatorScreen::savePaidDate(QDateTime date)
{
    QPointer<ZakatCalculatorScreen> self(this);
    try {
        co_await m_store.setLastPaid(date);
    } catch (...) {
        logLine(QStringLiteral("[zakat] saving the payment date failed: ") + errorText(std::current_exception()));
        // The screen may have been closed during the saving. The error is logged in either case,
        // but the notice needs a living screen.
        if (self)
            content_ui::notice(self, AppLocalizations::of().zakatNotSaved());
        co_return;
    }
    if (!self)
        co_return;
    m_lastPaid = date.date();
    m_hawlLoad = HawlLoad::ready;
    refreshHawl();
}

// Asks for a day in a dialog and saves it. Days from 1 January twenty years back up to today can
// be picked; on any day in 2025 the first one is 1 January 2005.
QCoro::Task<> ZakatCalculatorScreen::choosePaidDate()
{
    const AppLocalizations& t = AppLocalizations::of();
    const QDateTime now = m_clock.now().toLocalTime();
    const QDate first(now.date().year() - kZakatYearsBack, 1, 1);
    // The calendar opens on the stored date only if it lies within the range that can be picked. A
    // missing, future or older date opens it on today.
    const QDate initial =
        m_lastPaid && *m_lastPaid <= now.date() && *m_lastPaid >= first ? *m_lastPaid : now.date();
    // Captures locals by reference. That holds because they live in the coroutine's frame, which
    // stays alive while the dialog is awaited.
    ZorvaDialog::Builder builder = [&](ZorvaDialog& dialog) -> QWidget* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                                   content_ui::kDialogPadding);
        QCalendarWidget* calendar = zorvaDatePicker(QLocale(t.isEnglish() ? QLocale::English : QLocale::Arabic),
                                                    first, now.date(), initial, body);
        calendar->setObjectName(QStringLiteral("zakatDatePicker"));
        column->addWidget(calendar);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.zakatCancel());
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, t.zakatOk());
        ok->setObjectName(QStringLiteral("zakatDateOk"));
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.dismiss(); });
        QObject::connect(ok, &QPushButton::clicked, &dialog,
                         [&dialog, calendar] { dialog.done(calendar->selectedDate()); });
        row->addWidget(cancel);
        row->addWidget(ok);
        column->addLayout(row);
        return body;
    };
    QPointer<ZakatCalculatorScreen> self(this);
    const std::optional<QVariant> picked = co_await showZorvaDialog(this, builder);
    // Without a picked value, as when the dialog is cancelled, the stored date stays as it is.
    if (!self || !picked)
        co_return;
    co_await savePaidDate(QDateTime(picked->toDate(), QTime(0, 0)));
}

QWidget* ZakatCalculatorScreen::buildLivestock()
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* page = zakatSectionColumn(column);
    page->setObjectName(QStringLiteral("zakatLivestockSection"));
    column->addWidget(zakatInfoCard(t.zakatLivestockInfo()));
    auto* chips = new QWidget;
    auto* flow = new ZorvaFlow(8, false, chips);
    // Indexed by the value of LivestockKind, so the texts must stand in the order of that enum.
    // The same holds for the chips in `all`, which are looked up by kind.
    const QStringList labels{t.zakatCamels(), t.zakatCattle(), t.zakatSheepGoats()};
    QList<ZorvaChoiceChip*> all;
    for (const LivestockKind kind : kLivestockKinds) {
        auto* chip = new ZorvaChoiceChip(labels[int(kind)], kind == m_kind);
        chip->setObjectName(QStringLiteral("zakatKind%1").arg(int(kind)));
        all.append(chip);
        flow->addWidget(chip);
    }
    // A second loop is needed because each handler copies the list of chips. Connected in the
    // first loop, the early handlers would hold a list without the later chips.
    for (const LivestockKind kind : kLivestockKinds) {
        connect(all[int(kind)], &QAbstractButton::clicked, this, [this, kind, all] {
            m_kind = kind;
            // The chips are not in a button group, so exactly one is kept checked by hand. This
            // also checks a chip again when a click on the chosen one has switched it off.
            for (int i = 0; i < all.size(); ++i)
                all[i]->setChecked(i == int(kind));
            refreshLivestock();
        });
    }
    column->addWidget(chips);
    m_headField = new ZakatNumberField(t.zakatHead(), t.zakatHeadHint(), QStringLiteral("pets"), true);
    m_headField->setObjectName(QStringLiteral("zakatHead"));
    m_headField->edit()->setText(m_head);
    connect(m_headField->edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_head = text;
        refreshLivestock();
    });
    column->addWidget(m_headField);
    // Adds a titled switch bound to a member. As with the money fields, `flag` has to be a member,
    // because the handler writes to it later. An empty subtitle adds no line.
    const auto switchRow = [&](const QString& title, const QString& subtitle, bool& flag, const char* name) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(content_ui::text(title, ZorvaTextRole::BodyLarge));
        if (!subtitle.isEmpty())
            texts->addWidget(content_ui::text(subtitle, ZorvaTextRole::BodySmall, ZorvaScheme(qApp->palette()).hint));
        row->addLayout(texts, 1);
        auto* toggle = new ZorvaSwitch(flag);
        toggle->setObjectName(QLatin1String(name));
        toggle->setAccessibleName(title);
        connect(toggle, &QAbstractButton::toggled, this, [this, &flag](bool on) {
            flag = on;
            refreshLivestock();
        });
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addLayout(row);
    };
    switchRow(t.zakatGrazing(), t.zakatGrazingHint(), m_grazing, "zakatGrazing");
    switchRow(t.zakatForTrade(), QString(), m_trade, "zakatForTrade");
    QVBoxLayout* resultColumn = nullptr;
    m_livestockResult = zakatSurfaceCard(resultColumn);
    m_livestockResult->setObjectName(QStringLiteral("zakatLivestockResult"));
    column->addWidget(m_livestockResult);
    column->addWidget(zakatNote(t.zakatWaqas(), true));
    m_livestockSources = new QWidget;
    m_livestockSources->setObjectName(QStringLiteral("zakatLivestockSources"));
    // The layout attaches itself to the holder and is owned by it. refreshSources() expects to
    // find it there.
    new QVBoxLayout(m_livestockSources);
    m_livestockSources->layout()->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_livestockSources);
    column->addStretch(1);
    return page;
}

// Decides what the livestock card shows. The cases are tested in a fixed order: animals for trade,
// then animals that do not graze, then a count with nothing due, and only then the animals to be
// paid. Trade comes first, so its note appears whatever the grazing switch says.
void ZakatCalculatorScreen::refreshLivestock()
{
    const AppLocalizations& t = AppLocalizations::of();
    QLayout* column = m_livestockResult->layout();
    clearLayout(column, LayoutWidgets::deleteNow, NestedLayouts::emptied);
    // An empty or unreadable count becomes 0 and ends in the note about the least number. The
    // field shows no error for it.
    const int count = int(parseTypedInt(m_head).value_or(0));
    if (m_trade) {
        column->addWidget(zakatLiveNote(t.zakatTradeNote(), m_livestockLive));
        auto* money = new ZorvaButton(ZorvaButton::Kind::Outlined, t.zakatCalculateUnderMoney(), QStringLiteral("payments"));
        money->setObjectName(QStringLiteral("zakatToMoney"));
        // Needs no queued call, because changing the page leaves this card and its button in
        // place.
        connect(money, &QAbstractButton::clicked, this, [this] { showSection(Section::money); });
        column->addWidget(money);
        column->setAlignment(money, Qt::AlignHCenter);
        return;
    }
    if (!m_grazing) {
        column->addWidget(zakatLiveNote(t.zakatFodderNote(), m_livestockLive));
        return;
    }
    // The result is a list of alternatives, each made of one or more parts. The parts of one
    // alternative are paid together; the payer picks one of the alternatives.
    const LivestockDue due = ZakatLivestock::due(m_kind, count);
    if (due.empty()) {
        const QString nisab = zakatShaped(QString::number(ZakatLivestock::nisab(m_kind)));
        column->addWidget(zakatLiveNote(fillIn(t.zakatLeastNisab(), {{u"nisab", nisab}}), m_livestockLive));
        return;
    }
    ZorvaText* heading = content_ui::text(t.zakatDue(), ZorvaTextRole::TitleSmall);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    // The alternatives are one region, read out together.
    auto* ways = new QWidget;
    ways->setObjectName(QStringLiteral("zakatAlternatives"));
    auto* waysColumn = new QVBoxLayout(ways);
    waysColumn->setContentsMargins(0, 0, 0, 0);
    waysColumn->setSpacing(column->spacing());
    // Collects the same words that are shown, including the "or" between them, so that the
    // announcement matches the card.
    QStringList spoken;
    for (size_t i = 0; i < due.size(); ++i) {
        if (i > 0) {
            waysColumn->addWidget(zakatNote(t.zakatOr(), false));
            spoken << t.zakatOr();
        }
        ZorvaText* way = content_ui::text(zakatAlternativeText(due[i]), ZorvaTextRole::HeadlineSmall,
                                          ZorvaEduTheme::emeraldOn(palette()));
        way->setObjectName(QStringLiteral("zakatAlternative"));
        way->setAlignment(Qt::AlignHCenter);
        waysColumn->addWidget(way);
        spoken << way->text();
    }
    column->addWidget(ways);
    m_livestockLive.say(ways, t.zakatDue() + QStringLiteral(": ") + spoken.join(u' '));
    column->addWidget(zakatDivider());
    // Goes through the animals on the outside and searches the due for each, so an age note
    // appears once and in a fixed order even when an animal occurs in several alternatives.
    for (const LivestockAnimal animal : kLivestockAnimals) {
        const bool occurs = std::any_of(due.begin(), due.end(), [animal](const LivestockAlternative& a) {
            return std::any_of(a.begin(), a.end(), [animal](const LivestockPart& p) { return p.animal == animal; });
        });
        if (occurs)
            column->addWidget(zakatNote(zakatAgeNote(animal), true));
    }
    if (due.size() > 1)
        column->addWidget(zakatNote(t.zakatPayerChooses(), true));
}

QWidget* ZakatCalculatorScreen::buildCrops()
{
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = nullptr;
    QWidget* page = zakatSectionColumn(column);
    page->setObjectName(QStringLiteral("zakatCropsSection"));
    column->addWidget(zakatInfoCard(t.zakatCropsInfo()));
    m_harvestField = new ZakatNumberField(t.zakatHarvest(), t.zakatHarvestHint(), QStringLiteral("grass"), false);
    m_harvestField->setObjectName(QStringLiteral("zakatHarvest"));
    m_harvestField->edit()->setText(m_harvest);
    connect(m_harvestField->edit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_harvest = text;
        refreshCrops();
    });
    column->addWidget(m_harvestField);
    column->addWidget(content_ui::text(t.zakatWateringHeading(), ZorvaTextRole::TitleSmall));
    auto* group = new QButtonGroup(page);
    const QStringList labels{t.zakatWateringFree(), t.zakatWateringCostly(), t.zakatWateringHalf()};
    // Each radio button gets its enum value as its id in the group, and the handler below casts
    // the id back. The labels are indexed by the same value.
    for (const CropWatering watering : kCropWaterings) {
        auto* radio = new QRadioButton(labels[int(watering)]);
        radio->setObjectName(QStringLiteral("zakatWatering%1").arg(int(watering)));
        radio->setChecked(watering == m_watering);
        group->addButton(radio, int(watering));
        column->addWidget(radio);
    }
    // idClicked is emitted for clicks only, so the setChecked() call above does not start a
    // refresh before the result card exists.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        m_watering = CropWatering(id);
        refreshCrops();
    });
    column->addWidget(zakatNote(t.zakatWateringRule(), true));
    QVBoxLayout* resultColumn = nullptr;
    m_cropsResult = zakatSurfaceCard(resultColumn);
    m_cropsResult->setObjectName(QStringLiteral("zakatCropsResult"));
    column->addWidget(m_cropsResult);
    const QString kg = zakatShaped(QString::number(qRound(ZakatCrops::kNisabKilograms)));
    column->addWidget(zakatNote(fillIn(t.zakatCropNisabRule(), {{u"kg", kg}}), true));
    column->addWidget(zakatNote(t.zakatNoDeductions(), true));
    m_cropsSources = new QWidget;
    m_cropsSources->setObjectName(QStringLiteral("zakatCropsSources"));
    new QVBoxLayout(m_cropsSources);
    m_cropsSources->layout()->setContentsMargins(0, 8, 0, 0);
    column->addWidget(m_cropsSources);
    column->addStretch(1);
    return page;
}

// Recalculates the crops page. The threshold line does not depend on the input and is added first,
// so it stays visible when the harvest cannot be read.
void ZakatCalculatorScreen::refreshCrops()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = zakatArabic();
    QLayout* column = m_cropsResult->layout();
    clearLayout(column, LayoutWidgets::deleteNow, NestedLayouts::emptied);
    // Puts the formatted figure into the localized weight pattern, so each language places the
    // unit itself.
    const auto kilograms = [&](double value) {
        return fillIn(t.zakatKilograms(), {{u"figure", zakatFigure(value, arabic)}});
    };
    column->addWidget(zakatResultLine(t.zakatNisabThreshold(), kilograms(ZakatCrops::kNisabKilograms), false));
    column->addWidget(zakatDivider());
    const std::optional<double> harvest = zakatTyped(m_harvest);
    m_harvestField->setInvalid(!harvest);
    if (!harvest) {
        column->addWidget(zakatLiveNote(t.zakatCorrectFigure(), m_cropsLive));
        return;
    }
    const double due = ZakatCrops::due(m_watering, *harvest);
    QWidget* dueLine = zakatResultLine(t.zakatDue(), kilograms(due), true, QStringLiteral("zakatCropsDue"));
    column->addWidget(dueLine);
    m_cropsLive.say(dueLine, dueLine->accessibleName());
    // An empty harvest counts as 0 and gets this note too.
    if (due <= 0)
        column->addWidget(zakatNote(t.zakatHarvestBelowNisab(), false));
}

// Opens the calculator on the navigator found from `context` and does nothing if there is none.
// The coroutine goes on until pushAndWait() has finished.
QCoro::Task<> openZakatCalculator(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // The root may be null. The calculator still works then, and its source lists show the "not
    // installed" note.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new ZakatCalculatorScreen(ProfileManager::instance(), Clock::system(), root);
    co_await navigator->pushAndWait(screen, QStringLiteral("zakat_calculator"));
}

} // namespace zorva
