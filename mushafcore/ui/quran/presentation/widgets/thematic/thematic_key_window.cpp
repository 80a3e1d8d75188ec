/*
 * Builds the colour key: a swatch and name for each topic id, with descriptions and a source line
 * when the division's data is present. The window reads ThematicMushaf once, in its constructor,
 * and does not follow later changes, so a key built before loading stays without those texts.
 * ThematicSwatch works out its two colours on construction and merely paints them afterwards.
 * openThematicKey() wraps the window in a reader dialog.
 */
#include "quran/presentation/widgets/thematic/thematic_key_window.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/thematic_mushaf.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

constexpr int kSwatchSize = 16;
constexpr qreal kSwatchRing = 1.5;

QString keyTitle(const QString& lang) { return ql::thematicColourKey(lang); }

} // namespace

// The table holds functions, not finished names, so it is built once and still answers in
// whichever language is asked for on each call.
QString thematicTopicLabel(const QString& id, const QString& lang)
{
    static const std::map<QString, QString (*)(const QString&)> names = {
        {QStringLiteral("blue"), &ql::thematicTopicBlue},     {QStringLiteral("green"), &ql::thematicTopicGreen},
        {QStringLiteral("brown"), &ql::thematicTopicBrown},   {QStringLiteral("yellow"), &ql::thematicTopicYellow},
        {QStringLiteral("purple"), &ql::thematicTopicPurple}, {QStringLiteral("orange"), &ql::thematicTopicOrange},
        {QStringLiteral("red"), &ql::thematicTopicRed},
    };
    const auto found = names.find(id);
    return found == names.end() ? id : found->second(lang);
}

ThematicSwatch::ThematicSwatch(const QString& topic, bool lightShade, bool isDark, ThematicMushaf& thematic,
                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("thematicSwatch_") + topic);
    setFixedSize(kSwatchSize, kSwatchSize);
    // A topic without a colour gets the text colour at 40% opacity, so the swatch still shows
    // something neutral.
    m_base = thematic.colorOf(topic).value_or(withOpacity(AppColors::getTextColor(isDark), 0.4));
    // The tint laid over the page colour, so the swatch shows what the page shows.
    const QColor tint = ThematicMushaf::tint(m_base, isDark, lightShade);
    // The tint's alpha is taken off the colour and used as the mixing weight, which yields an
    // opaque fill. At an alpha of 0.26 the result is 74% page colour and 26% topic colour.
    m_fill = mixColor(AppColors::getBackgroundColor(isDark), QColor(tint.rgb()), tint.alphaF());
}

void ThematicSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_fill);
    painter.setPen(QPen(m_base, kSwatchRing));
    // Half the ring lies outside the ellipse's path. With a ring of 1.5 the inset is 0.75, so a
    // 16-pixel swatch gets an ellipse 14.5 wide and the ring's outer edge just meets the widget's
    // edge.
    const qreal inset = kSwatchRing / 2;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

// A null thematic falls back to the shared instance. The body is made without a parent because the
// scroll area takes ownership of it further down.
ThematicKeyWindow::ThematicKeyWindow(bool isDark, const QString& lang, QWidget* parent, ThematicMushaf* thematic)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("thematicKey"));
    ThematicMushaf& source = thematic ? *thematic : ThematicMushaf::instance();
    const QColor text = AppColors::getTextColor(isDark);
    auto* body = new QWidget();
    body->setLayoutDirection(qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(18, 8, 18, 16);
    column->setSpacing(12);
    // Null until the division is loaded; the names and swatches do not need it, but the
    // descriptions and the source line do.
    const ThematicMushafData* data = source.data();
    for (const char* id : ThematicMushafData::kTopicIds) {
        const QString topic = QLatin1String(id);
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        row->addWidget(new ThematicSwatch(topic, false, isDark, source, body), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel* name = readerTextLabel(thematicTopicLabel(topic, lang), readerUiFont(lang, 14, QFont::Medium), text, body);
        name->setObjectName(QStringLiteral("thematicTopicName"));
        texts->addWidget(name);
        // Stays empty if there is no data, the topic is not in it, or its description is blank; in
        // all three cases the line is left out.
        QString covers;
        if (data)
            for (const ThematicTopic& known : data->topics)
                if (known.id == topic)
                    covers = known.covers;
        if (!covers.isEmpty()) {
            // Descriptions are Arabic in every language.
            QLabel* line = readerTextLabel(covers, readerUiFont(QStringLiteral("ar"), 13), withOpacity(text, 0.7), body);
            line->setObjectName(QStringLiteral("thematicTopicCovers"));
            line->setWordWrap(true);
            line->setLayoutDirection(Qt::RightToLeft);
            // Without AlignAbsolute, Qt mirrors AlignRight in a right-to-left label and the text
            // would end up on the left.
            line->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    if (data) {
        auto* divider = new QFrame(body);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color:%1;").arg(withOpacity(text, 0.15).name(QColor::HexArgb)));
        column->addWidget(divider);
        // The title and publisher are escaped because the line is shown as rich text; a "<" or "&"
        // in them would otherwise be read as markup. The span gives them the Arabic font inside a
        // line set in the reader's language.
        const QString line = qlFill(ql::thematicSourceLine(lang),
                                    {{u"source", QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                                                     .arg(qlFontFamily(qlUiFont(QStringLiteral("ar"))),
                                                          (data->title + QStringLiteral(" — ") + data->publisher)
                                                              .toHtmlEscaped())}});
        QLabel* sourceLine = readerTextLabel(line, readerUiFont(lang, 12), withOpacity(text, 0.6), body);
        sourceLine->setObjectName(QStringLiteral("thematicSource"));
        sourceLine->setTextFormat(Qt::RichText);
        sourceLine->setWordWrap(true);
        column->addWidget(sourceLine);
    }
    column->addStretch(1);

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    // Has to follow setWidget(), which turns the fill on; otherwise the body would cover the
    // window's background.
    body->setAutoFillBackground(false);

    ZorvaWindow::Options options;
    options.isDark = isDark;
    options.languageCode = lang;
    options.title = keyTitle(lang);
    options.leadingIcon = QStringLiteral("palette");
    options.direction = qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight;
    auto* window = new ZorvaWindow(scroll, options, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(window);
}

// The key window is built without a parent here and handed to the dialog. The builder refers to
// this call's arguments, so it must run before the call ends.
void openThematicKey(QWidget* context, bool isDark, const QString& lang, ThematicMushaf* thematic)
{
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* ) -> QWidget* { return new ThematicKeyWindow(isDark, lang, nullptr, thematic); }, context,
        ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt, keyTitle(lang)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("thematicKeyDialog"));
}

} // namespace mushafcore
