/*
 * Builds the window for one ayah: a fixed header with its reference and text, and under it a body
 * that changes with the state of the data. The registry's change signal, the Retry button and the
 * constructor lead to an m_body value, and rebuildBody replaces the body widget to match it.
 * Loading runs as a coroutine numbered by m_loadToken, so a result that a later change has
 * overtaken is dropped. Once the map is loaded, buildTabs picks an imam and nests the local
 * helpers: chips for the tabs, a card for each stop, a row for each ruling. Colours and texts are
 * read while widgets are built, mostly from the current palette and language.
 */
#include "features/mushaf/waqf_imams_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/surah_name.h"
#include "features/mushaf/waqf_imams_binding.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kWaqfPadding = 20;
constexpr int kWaqfHeaderGap = 16;
constexpr int kWaqfChipSpacing = 8;
constexpr int kWaqfCardGap = 8;
constexpr int kWaqfNoteIcon = 36;
constexpr int kWaqfBoxRadius = 14;
constexpr double kWaqfAyahSize = 22;
constexpr double kWaqfStopSize = 21;
constexpr double kWaqfQuranLineHeight = 2.0;
// Opacities from 0 to 1, applied with withOpacity over a theme colour, so the tints follow the
// palette instead of being colours of their own.
constexpr double kWaqfGoldOpacity = 0.14;
constexpr double kWaqfPillOpacity = 0.12;
constexpr double kWaqfHeaderTint = 0.08;
constexpr double kWaqfCardTint = 0.04;

bool waqfEnglish() { return AppLocalizations::of().isEnglish(); }
// An exact match: a locale name with a region, such as "ar_EG", would get Western digits.
bool waqfArabicDigits() { return AppLocalizations::of().localeName() == u"ar"; }
QString waqfNumber(int value) { return arabicDigits(value, waqfArabicDigits()); }

// Holds pointers to the getters and not the texts, so each lookup is answered in the language in
// force at that moment.
struct WaqfImamTexts {
    QString (AppLocalizations::*name)() const;
    QString (AppLocalizations::*source)() const; // author, «title», editor; null for none
};

// Indexed by the numeric value of WaqfImam, so the rows must stay in the order of the enum, and a
// new imam needs a row here before imamName or sourceLine is called for him.
const WaqfImamTexts kWaqfImamTexts[] = {
    {&AppLocalizations::waqfImamNahhas, nullptr},
    {&AppLocalizations::waqfImamDani, &AppLocalizations::waqfImamDaniSource},
    {&AppLocalizations::waqfImamSajawandi, &AppLocalizations::waqfImamSajawandiSource},
    {&AppLocalizations::waqfImamAnsari, &AppLocalizations::waqfImamAnsariSource},
    {&AppLocalizations::waqfImamUshmuni, nullptr},
};

ZorvaTextStyle waqfStyle(const QPalette& palette, ZorvaTextRole role, const QColor& color,
                         std::optional<int> weight = std::nullopt)
{
    return prayerUiStyle(palette, role, color, weight);
}

// Takes the theme's Quran style and replaces only its height, so the ayah at 22 and the stop words
// at 21 keep the same proportion between lines.
ZorvaTextStyle waqfQuranStyle(const QColor& color, double size)
{
    ZorvaTextStyle style = ZorvaEduTheme::quranStyle(color, size);
    style.height = kWaqfQuranLineHeight;
    return style;
}

// The Minimum vertical policy makes the size hint a lower bound: a layout short of room may not
// squeeze the label below it, though it may give it more.
ZorvaText* wrappedText(const QString& text, const ZorvaTextStyle& style)
{
    auto* label = new ZorvaText(text, style);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

// An icon in the hint colour over a centred text, with an optional button; a live region.
QWidget* waqfNote(const QPalette& palette, const QString& icon, const QString& text, QWidget* button = nullptr)
{
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("waqfNote"));
    note->setAccessibleName(text);
    note->setAccessibleDescription(QStringLiteral("live"));
    const ZorvaScheme scheme(palette);
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    auto* glyph = new ZorvaIconView(icon, kWaqfNoteIcon);
    glyph->setColor(scheme.hint);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    auto* label = wrappedText(text, waqfStyle(palette, ZorvaTextRole::BodyMedium, scheme.ink));
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    // Adding the button to the layout makes the note its parent, so the caller hands over
    // ownership.
    if (button)
        column->addWidget(button, 0, Qt::AlignHCenter);
    return note;
}

// One imam's tab: his name and, when his data is loaded, the number of his stops on the ayah.
class WaqfImamChip : public QAbstractButton {
public:
    // An empty count means there is no data for this imam, while 0 means his data holds no stop on
    // this ayah; the first draws no badge, the second a muted one. The selection is fixed for the
    // chip's life, and the window builds new chips when another imam is picked.
    WaqfImamChip(const QString& name, std::optional<int> count, bool selected)
        : m_name(name), m_count(count), m_selected(selected)
    {
        setCursor(Qt::PointingHandCursor);
        setCheckable(false);
        setText(name);
        setAccessibleName(count ? name + AppLocalizations::of().waqfImamsTabCount() + waqfNumber(*count) : name);
        // Set on the widget itself so that sizeHint and paintEvent measure the name with the same
        // font. Only the font of the style is used, which is why an empty colour will do.
        QFont font = waqfStyle(palette(), ZorvaTextRole::LabelLarge, QColor()).font();
        setFont(font);
    }
    bool isSelectedTab() const { return m_selected; }
    std::optional<int> count() const { return m_count; }

    // Must add up the same parts that paintEvent places. A name 60 pixels wide with an 18 pixel
    // badge gives 24 + 60 + 6 + 18 = 108; without a count it is 84.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        int width = 2 * kPaddingH + metrics.horizontalAdvance(m_name);
        if (m_count)
            width += kBadgeGap + badgeWidth(metrics);
        return {width, kHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        // Moved in by half a pixel so that the one pixel outline falls on whole pixels and is not
        // cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_selected) {
            fillRoundedRect(painter, box, kRadius, withOpacity(scheme.primary, 0.16));
            painter.setPen(QPen(scheme.primary, 1));
        } else {
            painter.setPen(QPen(scheme.divider, 1));
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, kRadius, kRadius);

        const QFontMetrics metrics(font());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int nameWidth = metrics.horizontalAdvance(m_name);
        // Name and badge are placed for left to right first, then mirrored by hand, since a custom
        // painter gets no help from the layout direction. QRect's right edge is left + width - 1,
        // hence the ones: in a chip 108 wide a 60 pixel name moves to 36..95 and its 18 pixel
        // badge to 12..29, leaving 12 pixels at both ends.
        QRect nameRect(kPaddingH, 0, nameWidth, height());
        if (rtl)
            nameRect.moveRight(width() - kPaddingH - 1);
        painter.setPen(m_selected ? scheme.primary : scheme.ink);
        painter.drawText(nameRect, Qt::AlignCenter, m_name);
        if (!m_count)
            return;
        const int side = badgeWidth(metrics);
        QRect badge(nameRect.right() + 1 + kBadgeGap, (height() - kBadgeHeight) / 2, side, kBadgeHeight);
        if (rtl)
            badge.moveRight(nameRect.left() - 1 - kBadgeGap);
        // A zero count keeps its badge but in the hint colour, so the tabs with stops stand out.
        const QColor fill = *m_count > 0 ? scheme.primary : withOpacity(scheme.hint, 0.35);
        fillRoundedRect(painter, badge, kBadgeHeight / 2.0, fill);
        QFont small = ZorvaEduTheme::digitStyle(waqfStyle(palette(), ZorvaTextRole::LabelSmall, QColor())).font();
        small.setPixelSize(11);
        painter.setFont(small);
        painter.setPen(*m_count > 0 ? scheme.onPrimary : scheme.ink);
        painter.drawText(badge, Qt::AlignCenter, waqfNumber(*m_count));
    }

private:
    static constexpr int kHeight = 34;
    static constexpr int kRadius = 8;
    static constexpr int kPaddingH = 12;
    static constexpr int kBadgeGap = 6;
    static constexpr int kBadgeHeight = 18;

    int badgeWidth(const QFontMetrics& metrics) const
    {
        // Never narrower than it is high, so one digit sits in a circle and longer numbers stretch
        // it into a pill. The fallback of 0 only keeps the call valid without a count; both
        // callers check for one first.
        return std::max(kBadgeHeight, metrics.horizontalAdvance(waqfNumber(m_count.value_or(0))) + 8);
    }

    QString m_name;
    std::optional<int> m_count;
    bool m_selected;
};

// Stacks the grade pill, the imam's note when there is one, and the page reference. The returned
// row has no parent; the layout it is added to takes it over.
QWidget* waqfRulingRow(const QPalette& palette, WaqfImam imam, const WaqfRuling& ruling)
{
    const ZorvaScheme scheme(palette);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("waqfRuling"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // Grades that allow a stop are drawn in the primary colour, the others in the error colour.
    // The same tone colours the pill's text and, thinned, its background.
    const QColor tone = waqfGradeAllowsStop(ruling.grade) ? scheme.primary : ZorvaEduTheme::errorOn(palette);
    // The tone is captured by value because the background function outlives this call.
    auto* pill = new ZorvaRoundedBox(10, [tone](const QPalette&) { return withOpacity(tone, kWaqfPillOpacity); });
    pill->setObjectName(QStringLiteral("waqfGradePill"));
    // Exposes the colour as a property, so it can be read back without looking at pixels.
    pill->setProperty("tone", tone);
    auto* pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(10, 3, 10, 3);
    pillLayout->addWidget(new ZorvaText(waqfGradeLabel(ruling.grade, waqfEnglish()),
                                        waqfStyle(palette, ZorvaTextRole::LabelLarge, tone, 700)));
    auto* pillRow = new QHBoxLayout;
    pillRow->addWidget(pill);
    // The stretch takes the spare width, so the pill stays as wide as its label at the leading
    // edge.
    pillRow->addStretch();
    column->addLayout(pillRow);

    if (!ruling.note.isEmpty()) {
        QuranQuotedText::Props props;
        props.text = ruling.note;
        // The note is laid out right to left whatever the interface language is.
        props.textDirection = Qt::RightToLeft;
        props.style = waqfStyle(palette, ZorvaTextRole::BodyMedium, scheme.ink);
        column->addWidget(new QuranQuotedText(props));
    }
    // The interface font draws Arabic-Indic digits in Western shapes; numbers take the digit face.
    auto* reference = wrappedText(waqf_texts::rulingReference(imam, ruling),
                                  ZorvaEduTheme::digitStyle(waqfStyle(palette, ZorvaTextRole::BodySmall, scheme.hint)));
    reference->setObjectName(QStringLiteral("waqfReference"));
    column->addWidget(reference);
    return row;
}

// Needs at least one word in stop.words, since the last one is taken without a check. A stop with
// several rulings gets one card with the rulings under each other.
QWidget* waqfStopCard(const QPalette& palette, WaqfImam imam, const WaqfStop& stop)
{
    const ZorvaScheme scheme(palette);
    auto* card = new ZorvaRoundedBox(kWaqfBoxRadius, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, kWaqfCardTint);
    });
    card->setObjectName(QStringLiteral("waqfStopCard"));
    // The words are split over two labels below, so the card carries the whole phrase as its
    // accessible name.
    card->setAccessibleName(AppLocalizations::of().waqfImamsStopAt() + stop.words.join(u' '));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(0);

    // The stop's words always read right to left, the word stopped on last and gilded.
    auto* words = new QWidget;
    words->setLayoutDirection(Qt::RightToLeft);
    auto* line = new QHBoxLayout(words);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    const ZorvaTextStyle quran = waqfQuranStyle(scheme.ink, kWaqfStopSize);
    // Three words give a lead label with the first two and a gilded label with the third; a
    // one-word stop has no lead label at all. The leading U+200F is a right-to-left mark: the
    // ellipsis has no direction of its own and would otherwise depend on its surroundings. The
    // trailing space parts the lead from the gilded word, as the line has no spacing.
    if (stop.words.size() > 1) {
        auto* lead = new ZorvaText(QStringLiteral("\u200F… ") + stop.words.mid(0, stop.words.size() - 1).join(u' ') + u' ', quran);
        lead->setObjectName(QStringLiteral("waqfLeadWords"));
        lead->setTextDirection(Qt::RightToLeft);
        line->addWidget(lead);
    }
    const QColor gold = ZorvaEduTheme::goldOn(palette);
    auto* mark = new ZorvaRoundedBox(6, [gold](const QPalette&) { return withOpacity(gold, kWaqfGoldOpacity); });
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(4, 0, 4, 0);
    auto* last = new ZorvaText(stop.words.last(), waqfQuranStyle(gold, kWaqfStopSize));
    last->setObjectName(QStringLiteral("waqfStopWord"));
    last->setTextDirection(Qt::RightToLeft);
    markLayout->addWidget(last);
    line->addWidget(mark);
    line->addStretch();
    column->addWidget(words);

    for (const WaqfRuling& ruling : stop.rulings) {
        // The column's own spacing is 0, so the gap comes before each ruling, the first included,
        // where it parts the ruling from the words.
        column->addSpacing(kWaqfCardGap);
        column->addWidget(waqfRulingRow(palette, imam, ruling));
    }
    return card;
}

} // namespace

namespace waqf_texts {

QString menuHas(int count)
{
    return AppLocalizations::of().waqfImams() + QStringLiteral(" (") + waqfNumber(count) + u')';
}

QString ayahRef(const QString& surahName, int ayah)
{
    return fillIn(AppLocalizations::of().waqfImamsVerse(), {{u"surah", surahName}, {u"ayah", waqfNumber(ayah)}});
}

QString imamName(WaqfImam imam)
{
    return (AppLocalizations::of().*kWaqfImamTexts[static_cast<int>(imam)].name)();
}

// Gives an empty string when the table has no source getter; rulingReference and buildTabs both
// test for that and leave the source out.
QString sourceLine(WaqfImam imam)
{
    const auto line = kWaqfImamTexts[static_cast<int>(imam)].source;
    return line ? (AppLocalizations::of().*line)() : QString();
}

QString rulingReference(WaqfImam imam, const WaqfRuling& ruling)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // A volume below 1 means the reference has none. Volume 2, page 14 reads "vol. 2, p. 14" in
    // English, and volume 0, page 37 reads "p. 37".
    const QString page = ruling.vol >= 1 ? fillIn(l10n.waqfImamsVolumePage(),
                                                  {{u"volume", waqfNumber(ruling.vol)}, {u"page", waqfNumber(ruling.page)}})
                                         : fillIn(l10n.waqfImamsPage(), {{u"page", waqfNumber(ruling.page)}});
    const QString source = sourceLine(imam);
    return source.isEmpty() ? page : source + QStringLiteral(" — ") + page;
}

} // namespace waqf_texts

// The catalogue is kept by reference and must outlive the window. The registry may be null; the
// window then works but hears of no pack changes.
WaqfImamsWindow::WaqfImamsWindow(int surah, int ayah, WaqfImamsCatalog& catalog, ContentRegistry* registry,
                                 QWidget* parent)
    : QWidget(parent), m_surah(surah), m_ayah(ayah), m_catalog(catalog), m_registry(registry)
{
    setObjectName(QStringLiteral("waqfImamsWindow"));
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    const AppLocalizations& l10n = AppLocalizations::of();

    auto* icon = new ZorvaIconView(QStringLiteral("front_hand"), 24);
    icon->setColor(scheme.primary);
    auto* title = new ZorvaText(l10n.waqfImams(), waqfStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, 700));
    auto* frame = new QWidget;
    layOutTitledWindow(this, icon, title, frame, kWaqfPadding);

    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kWaqfPadding, kWaqfPadding, kWaqfPadding, kWaqfPadding);
    m_column->setSpacing(0);

    // The ayah: its reference, then its plain-spelling text when the reader holds it.
    auto* header = new ZorvaRoundedBox(kWaqfBoxRadius, [](const QPalette& context) {
        return withOpacity(ZorvaScheme(context).primary, kWaqfHeaderTint);
    });
    header->setObjectName(QStringLiteral("waqfAyahHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 10, 14, 10);
    headerColumn->setSpacing(4);
    // Goes through the digit style because the reference holds the ayah number.
    auto* reference = wrappedText(waqf_texts::ayahRef(surahNameIn(AppLocalizations::of().localeName(), surah), ayah),
                                  ZorvaEduTheme::digitStyle(waqfStyle(pal, ZorvaTextRole::TitleSmall, scheme.primary, 700)));
    reference->setObjectName(QStringLiteral("waqfAyahRef"));
    headerColumn->addWidget(reference);
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranCtrl::instance().surahs();
    // Surahs are numbered from 1 and the vector from 0, so surah 2 is read at index 1. A number
    // out of range, or a reader with no surahs loaded, leaves the header with the reference alone.
    if (surah >= 1 && surah <= static_cast<int>(surahs.size())) {
        // Looks the ayah up by its number in the surah and not by position; when none matches, no
        // text is added.
        for (const mushafcore::AyahModel& model : surahs[static_cast<size_t>(surah - 1)].ayahs) {
            if (model.numberInSurah != ayah)
                continue;
            auto* text = wrappedText(QuranQuotedText::quote(model.ayaTextEmlaey),
                                     waqfQuranStyle(scheme.ink, kWaqfAyahSize));
            text->setObjectName(QStringLiteral("waqfAyahText"));
            text->setTextDirection(Qt::RightToLeft);
            headerColumn->addWidget(text);
            break;
        }
    }
    m_column->addWidget(header);
    m_column->addSpacing(kWaqfHeaderGap);
    // This stretch must stay the last item: it pushes the content to the top, and rebuildBody
    // finds its place by counting back from it.
    m_column->addStretch();

    // Relies on layOutTitledWindow having given the frame a layout, since none is set here.
    frame->layout()->addWidget(new ZorvaScrollArea(content));

    if (m_registry)
        connect(m_registry, &Observable::changed, this, &WaqfImamsWindow::dependenciesChanged);
    // Comes last because it ends in rebuildBody, which inserts into m_column.
    dependenciesChanged();
}

// Runs at construction and on each registry change. m_selected is left alone, so a tab picked
// earlier is shown again after a reload.
void WaqfImamsWindow::dependenciesChanged()
{
    if (m_catalog.installed()) {
        startLoad();
        return;
    }
    // Raising the token also cancels a load still under way; without it, that load could put tabs
    // over the explanation after the pack has gone.
    ++m_loadToken;
    m_body = Body::explanation;
    m_loaded.reset();
    rebuildBody();
}

// The loading body is put up before the coroutine is started, because a QCoro task begins running
// at once and may set the next body before the call returns.
void WaqfImamsWindow::startLoad()
{
    const int token = ++m_loadToken;
    m_body = Body::loading;
    m_loaded.reset();
    rebuildBody();
    fireAndForget(awaitLoad(token), QStringLiteral("waqf: window load"));
}

QCoro::Task<> WaqfImamsWindow::awaitLoad(int token)
{
    // The window can be closed while the load is suspended, and the guard is what tells the
    // resumed coroutine so.
    QPointer<WaqfImamsWindow> self(this);
    std::optional<WaqfImamsMap> loaded;
    try {
        // Both the call and the wait are inside the try block, so an exception from either leaves
        // the optional empty, which is read below as a failure.
        QCoro::Task<WaqfImamsMap> loading = m_catalog.load();
        loaded = co_await std::move(loading);
    } catch (const std::exception&) {
        // Shown as the read error; the cause itself is not the reader's business.
    }
    // The guard is tested first, since m_loadToken may not be read once the window is gone. If
    // load 1 is pending when a registry change starts load 2, load 1 returns with token 1 against
    // 2 and is dropped.
    if (!self || token != m_loadToken)
        co_return;
    m_loaded = std::move(loaded);
    m_body = m_loaded ? Body::tabs : Body::failed;
    rebuildBody();
}

void WaqfImamsWindow::retry() { startLoad(); }

// The choice is kept in whatever state the window is; outside the tabs it takes effect the next
// time buildTabs runs.
void WaqfImamsWindow::selectImam(WaqfImam imam)
{
    m_selected = imam;
    if (m_body == Body::tabs)
        rebuildBody();
}

// Takes the first imam, in the order of allWaqfImams, who has a stop on this ayah. When nobody has
// one, the first imam is returned even if there is no data for him.
WaqfImam WaqfImamsWindow::firstWithStops(const WaqfImamsMap& imams) const
{
    for (WaqfImam imam : allWaqfImams()) {
        const auto it = imams.find(imam);
        if (it != imams.end() && !it->second.stopsIn(m_surah, m_ayah).isEmpty())
            return imam;
    }
    return WaqfImam::first;
}

void WaqfImamsWindow::rebuildBody()
{
    if (m_bodyWidget) {
        // Taken out of the layout at once but deleted later: a click on Retry reaches this point
        // while the button inside the old body is still emitting its signal, and deleting it here
        // would destroy the sender.
        m_column->removeWidget(m_bodyWidget);
        m_bodyWidget->deleteLater();
        m_bodyWidget = nullptr;
    }
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    const AppLocalizations& l10n = AppLocalizations::of();
    // Only buildTabs sets this again, so shownImam is empty whenever the body is not the tabs.
    m_shown.reset();
    switch (m_body) {
    case Body::explanation: {
        m_bodyWidget = new QWidget;
        auto* column = new QVBoxLayout(m_bodyWidget);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* text = wrappedText(l10n.waqfImamsExplanation(), waqfStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
        text->setObjectName(QStringLiteral("waqfExplanation"));
        column->addWidget(text);
        column->addWidget(new PackDownloadButton(QStringLiteral("waqf.imams")), 0, Qt::AlignLeading);
        break;
    }
    case Body::loading: {
        m_bodyWidget = new QWidget;
        auto* column = new QVBoxLayout(m_bodyWidget);
        column->setContentsMargins(0, 24, 0, 24);
        column->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignHCenter);
        break;
    }
    case Body::failed: {
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.waqfImamsRetry(), QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("waqfRetry"));
        // The member is named with its class because the local button is also called retry.
        connect(retry, &QPushButton::clicked, this, &WaqfImamsWindow::retry);
        m_bodyWidget = waqfNote(pal, QStringLiteral("error_outline"), l10n.waqfImamsReadError(), retry);
        break;
    }
    case Body::tabs:
        // The map is present here: only awaitLoad chooses the tabs, and only with a loaded map,
        // while the places that reset it also leave that state.
        m_bodyWidget = buildTabs(*m_loaded);
        break;
    }
    // With the old body removed, the column holds the header, the gap and the stretch, so count()
    // - 1 is 2 and the body lands just before the stretch.
    m_column->insertWidget(m_column->count() - 1, m_bodyWidget);
    // Sent after the new widget is in place, so a listener already finds it.
    emit bodyChanged();
}

// Builds the chips first and then exactly one outcome for the shown imam: no data, ayah not
// covered, no stops, or the cards. The early returns come after the chips, so the other tabs stay
// within reach in every case.
QWidget* WaqfImamsWindow::buildTabs(const WaqfImamsMap& imams)
{
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    const AppLocalizations& l10n = AppLocalizations::of();
    // The default is not stored in m_selected, so until the reader picks a tab it is worked out
    // afresh from each loaded map.
    const WaqfImam shown = m_selected.value_or(firstWithStops(imams));
    m_shown = shown;

    auto* tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("waqfTabs"));
    auto* column = new QVBoxLayout(tabs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(kWaqfChipSpacing);
    for (WaqfImam imam : allWaqfImams()) {
        const auto it = imams.find(imam);
        const std::optional<int> count =
            it == imams.end() ? std::nullopt
                              : std::optional<int>(static_cast<int>(it->second.stopsIn(m_surah, m_ayah).size()));
        auto* chip = new WaqfImamChip(waqf_texts::imamName(imam), count, imam == shown);
        chip->setObjectName(QStringLiteral("waqfTab_") + waqfImamId(imam));
        // Captures the imam and not the chip, because the chip is replaced by the rebuild it sets
        // off.
        connect(chip, &QAbstractButton::clicked, this, [this, imam] {
            // Rebuilt after the click has finished with the chip it came from.
            QMetaObject::invokeMethod(this, [this, imam] { selectImam(imam); }, Qt::QueuedConnection);
        });
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);

    const auto data = imams.find(shown);
    if (data == imams.end()) {
        column->addWidget(waqfNote(pal, QStringLiteral("menu_book"), l10n.waqfImamsNoData()));
        return tabs;
    }
    const ZorvaTextStyle small = waqfStyle(pal, ZorvaTextRole::BodySmall, scheme.hint);
    const QString source = waqf_texts::sourceLine(shown);
    if (!source.isEmpty()) {
        auto* line = wrappedText(fillIn(AppLocalizations::of().waqfImamsSource(), {{u"source", source}}), small);
        line->setObjectName(QStringLiteral("waqfSource"));
        column->addWidget(line);
    }
    // Depends on the imam alone and comes before the coverage check, so it shows with his data
    // even where he has no stop.
    if (shown == WaqfImam::third) {
        auto* note = wrappedText(l10n.waqfImamsAyahEndsNote(), small);
        note->setObjectName(QStringLiteral("waqfAyahEndsNote"));
        column->addWidget(note);
    }
    // Must come before the check for stops: an ayah outside the book's coverage also has an empty
    // list, and would otherwise be reported as one without stops. A book covering 2:255 only takes
    // this path for 2:256.
    if (!data->second.covers(m_surah, m_ayah)) {
        column->addWidget(waqfNote(pal, QStringLiteral("hourglass_empty"), l10n.waqfImamsNotCovered()));
        return tabs;
    }
    const QList<WaqfStop> stops = data->second.stopsIn(m_surah, m_ayah);
    if (stops.isEmpty()) {
        column->addWidget(waqfNote(pal, QStringLiteral("check_circle"), l10n.waqfImamsNoStops()));
        return tabs;
    }
    auto* cards = new QVBoxLayout;
    cards->setSpacing(kWaqfCardGap);
    for (const WaqfStop& stop : stops)
        cards->addWidget(waqfStopCard(pal, shown, stop));
    column->addLayout(cards);
    return tabs;
}

// Suspends until the dialog's task completes and ignores the value it returns.
QCoro::Task<> openWaqfImams(QWidget* context, int surah, int ayah)
{
    ZorvaDialogOptions options;
    options.maxWidth = WaqfImamsWindow::kMaxWidth;
    ContentRegistry* registry = WaqfImamsBinding::instance().registry();
    // Captures its values by copy, so the builder does not depend on this function's variables
    // when the dialog runs it.
    ZorvaDialog::Builder builder = [surah, ayah, registry](ZorvaDialog&) -> QWidget* {
        return new WaqfImamsWindow(surah, ayah, WaqfImamsCatalog::instance(), registry);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

} // namespace zorva
