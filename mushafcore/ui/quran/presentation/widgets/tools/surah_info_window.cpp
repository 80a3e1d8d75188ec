/*
 * Builds and shows the panel that presents one surah: a numbered title, a bar with the place of
 * revelation and the verse count, and two tabs of scrollable prose. The way in is
 * surahInfoBottomSheetWidget, which finds a reader, checks the index, settles on a parent widget
 * and hands a builder to showReaderDialog. The SurahInfoWindow made there assembles its whole
 * content in the constructor; later changes come from tab clicks, which showTab turns into a page
 * and a checked button. One index links a caption, its texts, its button and its page, so these
 * must stay in the same order.
 */
#include "mushafcore/ui/surah_info_window.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/reader_tools_rules.h"
#include "mushafcore/ui/arabic_prose.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/ui/tool_widgets.h"
#include "quran/reader_log.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mushafcore {
namespace {

using namespace tools;

// Sets the colour through WindowText, the palette role QLabel draws plain text with, so no style
// sheet is needed. The parent owns the label.
QLabel* infoLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A rounded box filled and bordered in one colour.
class FramedBar : public QWidget {
public:
    FramedBar(QColor fill, QColor border, qreal radius, QWidget* parent)
        : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A default-constructed border colour is invalid and means no outline; the title chip
        // relies on this.
        p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
        p.setBrush(m_fill);
        // A one-pixel pen is centred on the path, so the half-pixel inset keeps the whole stroke
        // inside the widget and its straight edges sharp.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// The surah number drawn over a tinted ornament. The digits are converted to their Arabic form and
// the SVG is fetched once, in the constructor, so a repaint merely draws.
class NumberBadge : public QWidget {
public:
    NumberBadge(int number, const SurahInfoStyle& style, QWidget* parent)
        : QWidget(parent), m_text(convertNumbersAccordingToLang(QString::number(number), QStringLiteral("ar"))),
          m_style(style),
          m_svg(ReaderIcons::svg(QStringLiteral("packages/mushafcore/assets/svg/suraNum.svg"), QStringLiteral("circle")))
    {
        setFixedSize(50, 50);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        ReaderIcons::paintTinted(p, rect(), m_svg, m_style.badgeTint);
        p.setFont(familyFont(QStringLiteral("kufi"), 16, 700));
        p.setPen(m_style.numberColor);
        p.drawText(rect().translated(0, 1), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    SurahInfoStyle m_style;
    QByteArray m_svg;
};

// The two prose blocks of a tab, the second under a faint rule.
QWidget* surahProse(const QString& first, const QString& second, const QColor& colour, const QString& family, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Captures by reference, so it must not outlive this call. Both blocks share family and colour
    // and differ in size: 20 pixels for the first, 18 for the second.
    auto prose = [&](const QString& text, qreal size) {
        ArabicProse::Options options;
        options.font = QFont(family);
        options.font.setPixelSize(int(size));
        options.color = colour;
        options.paragraphSpacing = 14;
        options.neverStretched = {ArabicProse::kProphetName};
        return new ArabicProse(text, options, box);
    };
    // Presence is judged by the paragraphs found, not by string length, so a text that yields no
    // paragraphs adds neither a block nor a rule.
    const bool hasFirst = !ArabicProse::paragraphsOf(first).isEmpty();
    const bool hasSecond = !ArabicProse::paragraphsOf(second).isEmpty();
    if (hasFirst)
        column->addWidget(prose(first, 20));
    // The rule and its two 18-pixel gaps separate blocks, so they need both. With one block alone,
    // that block starts at the top of the box.
    if (hasFirst && hasSecond) {
        column->addSpacing(18);
        auto* rule = new QWidget(box);
        rule->setFixedHeight(1);
        // A plain QWidget does not paint its palette's Window colour unless it fills its own
        // background; without this the rule would be invisible.
        rule->setAutoFillBackground(true);
        QPalette pal = rule->palette();
        pal.setColor(QPalette::Window, faded(colour, 0.18));
        rule->setPalette(pal);
        column->addWidget(rule);
        column->addSpacing(18);
    }
    if (hasSecond)
        column->addWidget(prose(second, 18));
    return box;
}

} // namespace

SurahInfoWindow::SurahInfoWindow(const SurahNamesModel& surah, bool isDark, const SurahInfoStyle& style, QWidget* parent)
    : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("surahInfoWindow"));
    // Child widgets and layouts inherit this direction, so the first item of each row stands on
    // the right: the badge is to the right of the name, and the first tab is the rightmost.
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(surahInfoFrameSize(style.maxWidth, style.maxHeight).toSize());
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 46));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(24);
    // The widget takes ownership of the effect. The shadow follows what is actually painted, so it
    // traces the rounded shape from paintEvent rather than the full rectangle.
    setGraphicsEffect(shadow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8 + 16, 16, 16);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addStretch(1);
    titleRow->addWidget(new NumberBadge(surah.number, style, this));
    // faded multiplies the alpha a colour already has, so dividing by that alpha first gives a
    // final opacity of 0.08: for a frame alpha of 0.5 the factor is 0.16, and 0.5 * 0.16 = 0.08.
    // The lower bound of 0.01 prevents division by zero; a fully transparent frame colour stays
    // transparent. The empty braces pass an invalid border, hence no outline.
    auto* chip = new FramedBar(faded(style.frameColor, 0.08 / std::max(0.01f, style.frameColor.alphaF())), {}, 12, this);
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(16, 10, 16, 10);
    auto* name = infoLabel(surah.name, familyFont(QStringLiteral("naskh"), 22, 700), style.nameColor, chip);
    name->setObjectName(QStringLiteral("surahInfoName"));
    chipLayout->addWidget(name);
    titleRow->addWidget(chip);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(12);

    // The facts: labels are Arabic whatever the interface language.
    // The packaged metadata names the place in English ("Meccan"/"Medinan"); the
    // facts bar is Arabic, so the place is said in Arabic too.
    const QString arabic = QStringLiteral("ar");
    // An empty type leaves the label blank instead of falling through to the Medinan wording,
    // which is used for every non-empty type that isMeccan does not accept.
    m_revelation = surah.revelationType.isEmpty()        ? QString()
                   : IndexRules::isMeccan(surah.revelationType) ? ql::toolsMeccan(arabic)
                                                                : ql::toolsMedinan(arabic);
    m_ayahCount = qlFill(ql::surahInfoAyahCount(arabic),
                         {{u"count", convertNumbersAccordingToLang(QString::number(surah.ayahsNumber), arabic)}});
    auto* facts = new FramedBar(style.frameColor, style.frameColor, 8, this);
    facts->setFixedHeight(38);
    auto* factsRow = new QHBoxLayout(facts);
    factsRow->setContentsMargins(8, 0, 8, 0);
    const QFont factFont = familyFont(QStringLiteral("kufi"), 14);
    auto* place = infoLabel(m_revelation, factFont, style.labelColor, facts);
    place->setObjectName(QStringLiteral("surahInfoPlace"));
    factsRow->addWidget(place, 1);
    auto* divider = new QWidget(facts);
    divider->setFixedSize(1, 22);
    divider->setAutoFillBackground(true);
    QPalette dividerPal = divider->palette();
    dividerPal.setColor(QPalette::Window, faded(AppColors::getTextColor(isDark), 0.3));
    divider->setPalette(dividerPal);
    factsRow->addWidget(divider);
    auto* count = infoLabel(m_ayahCount, factFont, style.labelColor, facts);
    count->setObjectName(QStringLiteral("surahInfoCount"));
    // An explicit minimum replaces the one derived from the text, so a long count can shrink with
    // the bar instead of forcing it wider.
    count->setMinimumWidth(10);
    factsRow->addWidget(count, 1);
    auto* factsMargin = new QHBoxLayout;
    factsMargin->setContentsMargins(8, 0, 8, 0);
    factsMargin->addWidget(facts);
    column->addLayout(factsMargin);
    column->addSpacing(12);

    auto* tabBar = new FramedBar(style.frameColor, style.frameColor, 8, this);
    tabBar->setFixedHeight(38);
    auto* tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    const QStringList captions{ql::surahInfoSurahNames(QString()),
                               ql::surahInfoAboutTheSurah(QString())};
    m_pages = new QStackedWidget(this);
    const QColor accent = AppColors::getAccent(isDark);
    const QString proseFamily = QFont().family();
    // Entry 0 belongs to the names tab and entry 1 to the about tab, matching captions. Reordering
    // one list without the other would put prose under the wrong caption.
    const std::pair<QString, QString> texts[2] = {{surah.surahNames, surah.surahNamesFromBook},
                                                  {surah.surahInfo, surah.surahInfoFromBook}};
    for (int i = 0; i < 2; ++i) {
        const QFont tabFont = familyFont(QStringLiteral("kufi"), 12);
        // Both tabs need tabBar as their parent, because auto-exclusive buttons uncheck one
        // another among siblings. The same font is given for the selected and unselected state, so
        // switching changes colour and fill but not the lettering.
        auto* tab = new PillTabButton(captions[i],
                                      {QMarginsF(), 8, style.selectedTabColor, tabFont, tabFont,
                                       faded(AppColors::getTextColor(isDark), 0.55), style.labelColor},
                                      tabBar);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(tab, &QAbstractButton::clicked, this, [this, i] { showTab(i); });
        tabRow->addWidget(tab, 1);
        m_tabs.push_back(tab);

        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the holder follow the viewport's width, so the prose wraps to the panel and long
        // text scrolls vertically.
        scroll->setWidgetResizable(true);
        // Viewport and holder both stay unfilled so that the background painted by the window
        // shows through behind the prose box.
        scroll->viewport()->setAutoFillBackground(false);
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(8, 8, 8, 8);
        auto* box = new FramedBar(faded(accent, 0.05), faded(accent, 0.14), 16, holder);
        box->setObjectName(QStringLiteral("surahInfoBox%1").arg(i));
        box->setMaximumWidth(int(style.maxWidth));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(16, 16, 16, 16);
        boxLayout->addWidget(surahProse(texts[i].first, texts[i].second, style.textColor, proseFamily, box));
        holderLayout->addWidget(box);
        // Takes up the spare height, so a short text keeps its box at the top instead of
        // stretching it.
        holderLayout->addStretch(1);
        scroll->setWidget(holder);
        // Must come after setWidget, because QScrollArea switches the widget's background filling
        // on when it adopts it.
        holder->setAutoFillBackground(false);
        m_pages->addWidget(scroll);
    }
    auto* tabMargin = new QHBoxLayout;
    tabMargin->setContentsMargins(8, 0, 8, 0);
    tabMargin->addWidget(tabBar);
    column->addLayout(tabMargin);
    column->addWidget(m_pages, 1);
    // Comes last because showTab needs the filled page stack and the button list. The stack
    // already stands at its first page; what this adds is the checked state of the first button.
    showTab(0);
}

// Expects the index of an existing tab, 0 or 1. Checking one button unchecks its sibling through
// auto-exclusivity, and setChecked does not emit clicked, so the connected lambda is not triggered
// again.
void SurahInfoWindow::showTab(int index)
{
    m_pages->setCurrentIndex(index);
    static_cast<QAbstractButton*>(m_tabs[size_t(index)])->setChecked(true);
}

// Paints the panel's background with 18-pixel corners. The area outside them is left untouched,
// which is why the hosting dialog gets a transparent background.
void SurahInfoWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_style.backgroundColor);
    p.drawRoundedRect(rect(), 18, 18);
}

// Hands out a reference to one shared function, so assigning through it installs a fallback for
// later calls. Until then it is empty and tests as false.
std::function<QWidget*()>& SurahInfoExtension::navigatorContext()
{
    static std::function<QWidget*()> fallback;
    return fallback;
}

zorva::ZorvaDialog* SurahInfoExtension::surahInfoBottomSheetWidget(QWidget* context, int surahIndex, QSizeF windowSize, bool isDark,
                                                        const SurahInfoStyle& style, QuranCtrl* reader)
{
    Q_UNUSED(windowSize);
    const QString log = QStringLiteral("TafsirUi");
    QuranCtrl* ctrl = reader ? reader : QuranCtrl::hasInstance() ? &QuranCtrl::instance() : nullptr;
    // The index counts from zero: a list of 114 surahs accepts 0 to 113. The sign is tested first,
    // as a negative value cast to size_t would become huge. A missing reader also ends here with
    // null.
    if (!ctrl || surahIndex < 0 || size_t(surahIndex) >= ctrl->surahNames.get().size())
        return nullptr;
    const SurahNamesModel surah = ctrl->surahNames.get()[size_t(surahIndex)];

    QWidget* usable = nullptr;
    // A widget that is hidden, or whose window has not been created yet, is refused as a parent,
    // and the shared fallback is tried instead.
    if (context && context->isVisible() && context->testAttribute(Qt::WA_WState_Created)) {
        readerLog(log, QStringLiteral("السياق المرسل صالح"));
        usable = context;
    } else {
        readerLog(log, QStringLiteral("السياق المرسل غير صالح، محاولة استخدام بديل"));
    }
    if (!usable && navigatorContext()) {
        usable = navigatorContext()();
        if (usable)
            readerLog(log, QStringLiteral("استُخدم سياق التطبيق العام بديلًا"));
    }
    if (!usable) {
        readerLog(log, QStringLiteral("لا يوجد سياق صالح لعرض التفسير، يُرجى التأكد من تمرير سياق من شاشة نشطة"));
        return nullptr;
    }
    ReaderDialogOptions options;
    options.backgroundColor = QColor(0, 0, 0, 0);
    options.maxWidth = style.maxWidth;
    options.maxHeight = style.maxHeight;
    // The builder captures by value, so it holds its own surah and style and does not depend on
    // the arguments of this call. The host becomes the window's parent and so owns it.
    return showReaderDialog([=](zorva::ZorvaDialog* host) -> QWidget* { return new SurahInfoWindow(surah, isDark, style, host); },
                           usable, options);
}

} // namespace mushafcore
