/*
 * Shows one khatmah's progress and lets the user change its page, portions, reminder and
 * existence. The screen holds just the khatmah's id: it reads the current state from the store,
 * builds a view from it, and builds anew whenever the store reports a change. Clicks start
 * coroutines that ask through a dialog where needed, then write to the store through a common
 * guard that catches and reports failures. Since the screen or the store may vanish while a
 * coroutine waits, both are held through weak pointers and tested again after each dialog. The
 * portion checklist is the one part that survives a rebuild, so that its portions need not be
 * worked out each time.
 */
#include "features/khatmah/khatmah_progress_screen.h"

#include "base/detail_joiner.h"
#include "features/content_status/content_ui.h"
#include "features/donation/donation_card.h"
#include "features/khatmah/khatmah_plan.h"
#include "features/khatmah/khatmah_quran.h"
#include "features/khatmah/khatmah_store.h"
#include "features/khatmah/khatmah_widgets.h"
#include "features/notification_center/notification_center_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/quran_quoted_text.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QStyleOption>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace zorva {

namespace {

QString shownNumber(int n) { return arabicDigits(n, khatmah_ui::arabic()); }

QString pickerPageText(int page)
{
    return AppLocalizations::of().khatmahPageLabel() + QLatin1Char(' ') + shownNumber(page);
}

// Colours are read from `within` and not from the card, because progressCard calls this while the
// new card has no parent to take a palette from. Gold swaps the divider colour of the border for a
// half-transparent accent.
void lookAsProgressCard(KhatmahCard* card, const QWidget* within, bool gold = false)
{
    const QColor accent = ZorvaEduTheme::goldOn(within->palette());
    card->setLook(18, within->palette().color(QPalette::Base),
                  gold ? withOpacity(accent, 0.55) : ZorvaScheme::of(*within).divider, gold);
}

// The card comes back without a parent; it gets one when the caller adds it to a layout.
KhatmahCard* progressCard(QWidget* within, bool gold = false)
{
    auto* c = new KhatmahCard;
    lookAsProgressCard(c, within, gold);
    return c;
}

// A small rounded pill in the accent colour with an icon and a bold label.
class ProgressChip : public QWidget {
public:
    ProgressChip(const QString& icon, const QString& label, const QColor& accent, QWidget* parent = nullptr)
        : QWidget(parent), m_accent(accent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(6);
        m_mark = new ZorvaIconView(icon, 16);
        row->addWidget(m_mark);
        m_label = khatmah_ui::text(label, ZorvaTextRole::LabelMedium, accent);
        row->addWidget(m_label);
        // Has to come last, since restyle() works on both the icon and the label. It also replaces
        // the plain accent the label was just given with one readable on the pill.
        restyle();
    }
    ZorvaText* label() const { return m_label; }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // The ground is mixed from the palette's surface, so both it and the ink chosen for it go
        // stale when the palette changes.
        if (event->type() == QEvent::PaletteChange)
            restyle();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_ground);
        // A radius of half the height rounds the ends into full semicircles at whatever height the
        // label gives.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    // The weight of the accent in the mix with the surface.
    static constexpr double kFill = 0.12;

    // The pill is the accent laid faintly over the surface, painted opaque so that its
    // ground is known whatever card it lies on; the label and its icon take the
    // accent, deepened or lightened as far as they must be to read on it.
    void restyle()
    {
        m_ground = ZorvaEduTheme::mix(ZorvaScheme(palette()).surface, m_accent, kFill);
        m_ground.setAlpha(255);
        const QColor ink = ZorvaEduTheme::readableOn(m_accent, m_ground);
        update();
        m_mark->setColor(ink);
        ZorvaTextStyle style = m_label->textStyle();
        // The ground and the icon are already up to date here; the label's style is set again only
        // when its ink really changed.
        if (style.color == ink)
            return;
        style.color = ink;
        m_label->setTextStyle(style);
    }

    QColor m_accent;
    QColor m_ground;
    ZorvaIconView* m_mark;
    ZorvaText* m_label;
};

// A thin rounded bar filled to a share 0..1.
class GoalBar : public QWidget {
public:
    // The share is stored as given and not clamped here, so callers pass a value from 0 to 1; a
    // larger one would draw past the widget's edge.
    GoalBar(double share, const QColor& color, QWidget* parent = nullptr)
        : QWidget(parent), m_share(share), m_color(color)
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF whole(rect());
        // The empty track is the same colour at low opacity, so a share of 0 still shows where the
        // bar is.
        painter.setBrush(withOpacity(m_color, 0.18));
        painter.drawRoundedRect(whole, 4, 4);
        if (m_share <= 0)
            return;
        QRectF filled = whole;
        filled.setWidth(whole.width() * m_share);
        // In right-to-left layouts the bar fills from the right: with a share of 0.25 on a width
        // of 200, the filled 50 lie between 150 and 200.
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(whole.right());
        painter.setBrush(m_color);
        painter.drawRoundedRect(filled, 4, 4);
    }

private:
    double m_share;
    QColor m_color;
};

QString wirdSurahName(int surah) { return khatmahSurahName(surah, khatmah_ui::arabic()); }

} // namespace

// ---- Page picker -------------------------------------------------------------------------------

KhatmahPagePicker::KhatmahPagePicker(int page, int ayahUq, QWidget* parent)
    : QWidget(parent), m_page(std::clamp(page, 1, kKhatmahPages)), m_ayahUq(ayahUq)
{
    setObjectName(QStringLiteral("khatmahPagePicker"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(khatmah_ui::text(l10n.khatmahPickerTitle(), ZorvaTextRole::TitleLarge));
    column->addWidget(khatmah_ui::text(l10n.khatmahPickerText(), ZorvaTextRole::BodyMedium,
                                       ZorvaScheme::of(*this).hint));

    auto* fields = new QHBoxLayout;
    fields->setSpacing(12);
    m_juz = khatmah_ui::juzBox();
    // `activated` fires for choices made by the user and not for setCurrentIndex, so refresh() can
    // select the juz without landing in pickJuz and throwing away the typed page.
    connect(m_juz, &QComboBox::activated, this, [this](int index) { pickJuz(m_juz->itemData(index).toInt()); });
    fields->addWidget(khatmah_ui::labelled(l10n.khatmahJuzLabel(), m_juz), 1);
    m_field = new QLineEdit(QString::number(m_page));
    m_field->setObjectName(QStringLiteral("khatmahPickerPage"));
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    // `textEdited` likewise stays silent on setText, which lets pickJuz write the page into the
    // field without calling typed().
    connect(m_field, &QLineEdit::textEdited, this, &KhatmahPagePicker::typed);
    connect(m_field, &QLineEdit::returnPressed, this, &KhatmahPagePicker::save);
    fields->addWidget(khatmah_ui::labelled(l10n.khatmahPageLabel(), m_field), 1);
    column->addLayout(fields);

    m_ayahBox = new QWidget;
    auto* ayahColumn = new QVBoxLayout(m_ayahBox);
    ayahColumn->setContentsMargins(0, 0, 0, 0);
    // The ayah choice needs the page texts. Without them m_ayah is not created, and refresh()
    // tests for that and hides the empty box.
    if (khatmah_quran::pagesLoaded()) {
        m_ayah = new KhatmahAyahField;
        m_ayah->setObjectName(QStringLiteral("khatmahPickerAyah"));
        // Fixes the width to about 12 characters, so that the long ayah openings in the list don't
        // stretch the dialog.
        m_ayah->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_ayah->setMinimumContentsLength(12);
        connect(m_ayah, &QComboBox::activated, this, [this](int index) {
            // The item data is the ayah's uq, or 0 for the start of the page.
            m_ayahUq = m_ayah->itemData(index).toInt();
            refresh();
        });
        ayahColumn->addWidget(khatmah_ui::labelled(l10n.khatmahAyahLabel(), m_ayah));
    }
    column->addWidget(m_ayahBox);
    m_position = khatmah_ui::text(QString(), ZorvaTextRole::LabelLarge);
    m_position->setObjectName(QStringLiteral("khatmahPickerPosition"));
    column->addWidget(m_position);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.khatmahCancel());
    cancel->setObjectName(QStringLiteral("khatmahPickerCancel"));
    auto* saveButton = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.khatmahSave(), QStringLiteral("check"));
    saveButton->setObjectName(QStringLiteral("khatmahPickerSave"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Looked up at the click because the picker is created before the dialog takes it in, so
        // there is no dialog to find in the constructor.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    connect(saveButton, &QPushButton::clicked, this, &KhatmahPagePicker::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    // Needs all the fields above to exist, so it closes the constructor.
    refresh();
}

// Runs on each keystroke. Text that isn't a number, such as an emptied field, leaves the last good
// page in place, and that page is what save() would hand over.
void KhatmahPagePicker::typed(const QString& text)
{
    const std::optional<qint64> typedPage = parseTypedInt(text);
    if (!typedPage)
        return;
    // Clamped as 64 bits before narrowing, so a very long number ends at the last page instead of
    // wrapping. The field keeps what was typed.
    const int page = int(std::clamp<qint64>(*typedPage, 1, kKhatmahPages));
    // A chosen ayah belongs to its page, so it is dropped when the page changes and kept when the
    // same number is typed again.
    if (page != m_page) {
        m_page = page;
        m_ayahUq = 0;
    }
    refresh();
}

// Moves to the first page of the juz and to the start of that page. The index is clamped because
// the table has exactly 30 entries.
void KhatmahPagePicker::pickJuz(int juz)
{
    m_page = juzStartPages()[std::clamp(juz, 1, 30) - 1];
    m_ayahUq = 0;
    m_field->setText(QString::number(m_page));
    m_field->setCursorPosition(int(m_field->text().size()));
    refresh();
}

// Hands over the ayah first and the page second; showKhatmahPagePicker reads the pair by position,
// so the two must change together. Outside a dialog this does nothing.
void KhatmahPagePicker::save()
{
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(QVariantList{m_ayahUq, m_page});
}

QString KhatmahPagePicker::positionLine() const
{
    const bool arabic = khatmah_ui::arabic();
    QuranPageLocation place;
    // With an ayah chosen, the line describes that ayah. Otherwise only the surah name of the page
    // is taken over, since naming an ayah would suggest a choice the user hasn't made.
    if (m_ayahUq >= 1)
        place = quranLocationForAyahUq(m_ayahUq, arabic);
    else
        place.surahName = quranLocationForPage(m_page, arabic).surahName;
    // An unknown surah name yields an empty line, which refresh() takes as the sign to hide the
    // label.
    if (place.surahName.isEmpty())
        return QString();
    QStringList pieces{place.surahName};
    if (m_ayahUq >= 1 && place.ayah)
        pieces << fillIn(AppLocalizations::of().khatmahAyahPart(), {{u"n", shownNumber(*place.ayah)}});
    pieces << pickerPageText(m_page);
    return joinDetails(pieces, arabic);
}

// Items may carry a shorter text for the closed box under kClosedTextRole; one without it, like
// the start of the page, shows its ordinary text.
QString KhatmahAyahField::closedText() const
{
    const QVariant closed = currentData(kClosedTextRole);
    return closed.isValid() ? closed.toString() : currentText();
}

// Only the text painted in the closed box is replaced. The items themselves keep their full text
// with the opening words, which is what the open list shows.
void KhatmahAyahField::initStyleOption(QStyleOptionComboBox* option) const
{
    QComboBox::initStyleOption(option);
    option->currentText = closedText();
}

// Brings the juz, the ayah list and the position line in step with m_page and m_ayahUq. It leaves
// the page field alone, so the cursor doesn't jump while the user types.
void KhatmahPagePicker::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    // Box entries count from 0 and juz numbers from 1. For a page in the middle of a juz this
    // selects the juz around it without moving the page.
    m_juz->setCurrentIndex(khatmahJuzOfPage(m_page) - 1);
    if (m_ayah) {
        // Entries numbered 0 or below are not ayahs that can be picked, so they are filtered out
        // before the list is filled.
        const std::vector<khatmah_quran::Ayah> ayat = [&] {
            std::vector<khatmah_quran::Ayah> kept;
            for (const khatmah_quran::Ayah& ayah : khatmah_quran::pageAyahs(m_page))
                if (ayah.numberInSurah > 0)
                    kept.push_back(ayah);
            return kept;
        }();
        m_ayah->clear();
        m_ayah->addItem(l10n.khatmahStartOfPage(), 0);
        // Index 0 is the start of the page, and it stays selected when no ayah on the page matches
        // m_ayahUq, as after a change of page.
        int shown = 0;
        for (const khatmah_quran::Ayah& ayah : ayat) {
            const QString surah = khatmahSurahName(ayah.surah, arabic);
            m_ayah->addItem(fillIn(l10n.khatmahAyahItem(), {{u"surah", surah},
                                                            {u"ayah", shownNumber(ayah.numberInSurah)},
                                                            {u"opening", khatmahAyahOpening(ayah.plainText)}}),
                            ayah.uq);
            // Must follow addItem at once, because it addresses the item just added as the last
            // one.
            m_ayah->setItemData(m_ayah->count() - 1,
                                fillIn(l10n.khatmahAyahClosed(), {{u"surah", surah}, {u"ayah", shownNumber(ayah.numberInSurah)}}),
                                KhatmahAyahField::kClosedTextRole);
            if (ayah.uq == m_ayahUq)
                shown = m_ayah->count() - 1;
        }
        m_ayah->setCurrentIndex(shown);
        m_ayahBox->setVisible(!ayat.empty());
    } else {
        m_ayahBox->setVisible(false);
    }
    const QString line = positionLine();
    m_position->setText(line);
    m_position->setVisible(!line.isEmpty());
}

// Opens the picker in a dialog and waits. The result is empty when the dialog is dismissed, which
// callers treat as no change.
QCoro::Task<std::optional<KhatmahPosition>> showKhatmahPagePicker(QWidget* context, int page, int ayahUq)
{
    ZorvaDialogOptions options;
    options.maxWidth = 520;
    // Page and ayah are captured by value, so the builder depends on nothing from the caller when
    // the dialog runs it.
    ZorvaDialog::Builder builder = [page, ayahUq](ZorvaDialog& dialog) -> QWidget* {
        auto* picker = new KhatmahPagePicker(page, ayahUq);
        dialog.setInitialFocus(picker->pageField());
        return picker;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    if (!result)
        co_return std::nullopt;
    const QVariantList pair = result->toList();
    // The dialog's result is an untyped value, so its shape is checked before the two entries are
    // read by index.
    if (pair.size() != 2)
        co_return std::nullopt;
    co_return KhatmahPosition{pair[0].toInt(), pair[1].toInt()};
}

// ---- Wird checklist ----------------------------------------------------------------------------

namespace {

// One portion: its number, pages, label, first and last ayah, and its tick.
class WirdRow : public ZorvaInkWell {
public:
    WirdRow(const KhatmahWird& wird, const QString& label, const std::optional<KhatmahWirdEnds>& ends, bool done,
            QWidget* parent = nullptr)
        : ZorvaInkWell(12, parent)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool arabic = khatmah_ui::arabic();
        const ZorvaScheme& scheme = ZorvaScheme::of(*this);
        const QColor success = ZorvaEduTheme::successOn(palette());
        const QColor accent = ZorvaEduTheme::goldOn(palette());
        setObjectName(QStringLiteral("khatmahWird_%1").arg(wird.number));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 10, 8, 10);
        row->setSpacing(12);

        auto* badge = new KhatmahCard;
        // A radius of 17 on a square of 34 makes the badge a circle.
        badge->setLook(17, withOpacity(done ? success : accent, 0.16), Qt::transparent);
        badge->setFixedSize(34, 34);
        auto* badgeLayout = new QVBoxLayout(badge);
        badgeLayout->setContentsMargins(0, 0, 0, 0);
        ZorvaText* badgeNumber =
            khatmah_ui::text(shownNumber(wird.number), ZorvaTextRole::LabelLarge, done ? success : accent);
        badgeNumber->setAlignment(Qt::AlignCenter);
        badgeLayout->addWidget(badgeNumber);
        row->addWidget(badge, 0, Qt::AlignTop);

        // Gathers the row's texts as they are built, so that the accessible name at the end says
        // what the row shows, in the same order.
        QStringList spoken{fillIn(l10n.khatmahWirdNumber(), {{u"n", shownNumber(wird.number)}})};
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        const QString title = fillIn(l10n.khatmahWirdPages(), {{u"first", shownNumber(wird.firstPage)},
                                                                {u"last", shownNumber(wird.lastPage)}});
        ZorvaText* heading = khatmah_ui::text(title, ZorvaTextRole::TitleSmall);
        heading->setMaxLines(1);
        column->addWidget(heading);
        spoken << title;
        if (!label.isEmpty()) {
            ZorvaText* labelText = khatmah_ui::text(label, ZorvaTextRole::BodySmall, scheme.hint);
            labelText->setMaxLines(1);
            labelText->setOverflow(ZorvaTextOverflow::Ellipsis);
            column->addWidget(labelText);
            spoken << label;
        }
        // Without known ends the row shows just its pages and its label.
        if (ends) {
            const QString start = fillIn(l10n.khatmahWirdStarts(), {{u"surah", wirdSurahName(ends->first.surah)},
                                                                    {u"ayah", shownNumber(ends->first.ayah)},
                                                                    {u"opening", ends->first.opening}});
            // A portion made of units can end in the middle of a page, so its end is told by surah
            // and ayah. A portion made of pages names its last page as well.
            const QString end =
                wird.units ? fillIn(l10n.khatmahWirdEndsUnits(),
                                    {{u"surah", wirdSurahName(ends->last.surah)}, {u"ayah", shownNumber(ends->last.ayah)}})
                           : fillIn(l10n.khatmahWirdEndsPage(), {{u"page", shownNumber(wird.lastPage)},
                                                                  {u"surah", wirdSurahName(ends->last.surah)},
                                                                  {u"ayah", shownNumber(ends->last.ayah)}});
            // The start line quotes the opening words of an ayah, so it uses the Quran text widget
            // where the end line is plain text.
            QuranQuotedText::Props props;
            props.text = start;
            props.maxLines = 2;
            props.overflow = ZorvaTextOverflow::Ellipsis;
            auto* startText = new QuranQuotedText(props);
            startText->setObjectName(QStringLiteral("khatmahWirdStart"));
            column->addWidget(startText);
            ZorvaText* endText = khatmah_ui::text(end, ZorvaTextRole::BodySmall, scheme.hint);
            endText->setMaxLines(2);
            endText->setOverflow(ZorvaTextOverflow::Ellipsis);
            column->addWidget(endText);
            spoken << start << end;
        }
        row->addLayout(column, 1);
        auto* tick = new ZorvaIconView(done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                       24);
        tick->setObjectName(done ? QStringLiteral("khatmahWirdDone") : QStringLiteral("khatmahWirdOpen"));
        tick->setColor(done ? success : scheme.divider);
        row->addWidget(tick, 0, Qt::AlignVCenter);
        // The whole row is the button, so its children let clicks through to it. This has to run
        // after the layouts are filled, since findChildren sees only widgets that already have the
        // row as an ancestor.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        spoken << (done ? l10n.khatmahWirdDone() : l10n.khatmahWirdLeft());
        setCheckable(true);
        // setChecked emits no `clicked`, the signal the checklist listens to, so showing a
        // finished portion is not taken for a tap.
        setChecked(done);
        // Arabic text is joined with the Arabic comma, other languages with the Latin one.
        setAccessibleName(spoken.join(arabic ? QStringLiteral("، ") : QStringLiteral(", ")));
    }
};

} // namespace

KhatmahWirdChecklist::KhatmahWirdChecklist(const Khatmah& khatmah, Tap tap, QWidget* parent)
    : QWidget(parent), m_khatmah(khatmah), m_tap(std::move(tap))
{
    setObjectName(QStringLiteral("khatmahWirdChecklist"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = progressCard(this);
    outer->addWidget(m_frame);
    m_column = new QVBoxLayout(m_frame);
    m_column->setContentsMargins(16, 16, 16, 12);
    m_column->setSpacing(8);
    // The first call always fills the list: m_key starts out empty, while a computed key holds
    // separators at the least.
    rebuildIfNeeded();
}

// Takes a new copy of the khatmah. The portions are worked out again only if something they depend
// on changed, but ticks and figures are redrawn each time.
void KhatmahWirdChecklist::setKhatmah(const Khatmah& khatmah)
{
    m_khatmah = khatmah;
    rebuildIfNeeded();
}

// A language change needs new labels, and the language is part of the key, so it goes through the
// key test. A palette change alters only colours, so redrawing is enough.
void KhatmahWirdChecklist::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Deferred: these arrive while the application restyles its widgets, which must not
    // see widgets vanish under it.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &KhatmahWirdChecklist::rebuildIfNeeded, Qt::QueuedConnection);
    else if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &KhatmahWirdChecklist::redraw, Qt::QueuedConnection);
}

void KhatmahWirdChecklist::rebuildIfNeeded()
{
    const Khatmah& k = m_khatmah;
    QStringList surahs;
    for (int surah : k.surahs)
        surahs << QString::number(surah);
    // Holds what the portions, labels and ends depend on. The current page is left out because it
    // moves only the ticks. Anything new that wirds() or the labels come to read must be added
    // here, or the list will keep showing old portions.
    const QString key = QStringList{QString::number(k.targetDays), khatmah_ui::language(), toName(k.plan),
                                    QString::number(k.startPage), surahs.join(u','), toName(k.unit)}
                            .join(u'|');
    if (key == m_key) {
        redraw();
        return;
    }
    m_key = key;
    // Counts how often the portions were really worked out, as opposed to merely redrawn.
    ++m_fills;
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    // m_wirds, m_labels and m_ends run in parallel and redraw() reads them by one index, so each
    // turn of the loop must add exactly one label and one entry of ends.
    m_wirds = k.wirds();
    m_labels.clear();
    m_ends.clear();
    for (const KhatmahWird& wird : m_wirds) {
        if (wird.units)
            m_labels << khatmahUnitsLabel(*wird.units, l10n, arabic);
        else if (k.plan == KhatmahPlan::sahaba)
            m_labels << sahabaPortionLabel(sahabaPortionFor(wird.firstPage), l10n, arabic);
        else
            m_labels << quranLocationForPage(wird.firstPage, arabic).surahName;

        // Unit portions end at ayahs, not pages, so their ends come from the quarter table rather
        // than from the pages they touch.
        if (wird.units) {
            std::optional<KhatmahWirdEnds> ends;
            // With no Quran data loaded there is nothing to look up, and the row goes without its
            // start and end.
            if (khatmah_quran::surahCount() > 0) {
                const auto [first, last] = khatmahUnitAyahs(*wird.units);
                // Finds the ayah's uq from surah and number, then its text for the opening words;
                // a miss in either step gives nothing.
                auto endOf = [](const KhatmahAyahRef& ref) -> std::optional<KhatmahAyahEnd> {
                    const std::optional<int> uq = khatmah_quran::uqOf(ref.surah, ref.ayah);
                    const std::optional<khatmah_quran::Ayah> ayah = uq ? khatmah_quran::ayahByUq(*uq) : std::nullopt;
                    if (!ayah)
                        return std::nullopt;
                    return KhatmahAyahEnd{ref.ayah, khatmahAyahOpening(ayah->plainText), ref.surah};
                };
                const std::optional<KhatmahAyahEnd> a = endOf(first);
                const std::optional<KhatmahAyahEnd> b = endOf(last);
                // A row shows both ends or neither, since one alone would leave the portion open
                // on one side.
                if (a && b)
                    ends = KhatmahWirdEnds{*a, *b};
            }
            // An empty entry is added too, to keep the index in step with m_wirds.
            m_ends.push_back(ends);
            continue;
        }
        // Says which surahs count on pages shared with others. It stays empty for the even plan,
        // where each ayah on the pages belongs to the portion.
        std::function<bool(int)> keep;
        if (k.plan == KhatmahPlan::surahs) {
            // The lambda owns a copy of the chosen surahs and so doesn't depend on the khatmah
            // staying as it is.
            const std::vector<int> chosen = k.surahs;
            keep = [chosen](int surah) { return std::find(chosen.begin(), chosen.end(), surah) != chosen.end(); };
        } else if (k.plan == KhatmahPlan::sahaba) {
            const SahabaPortion portion = sahabaPortionFor(wird.firstPage);
            // Page 106 holds the end of surah 4 and the start of surah 5. For portion 2, which
            // begins there with surah 5, the filter keeps surah 4 from being named as the start.
            keep = [portion](int surah) { return surah >= portion.firstSurah && surah <= portion.lastSurah; };
        }
        m_ends.push_back(khatmahWirdEnds(wird, keep));
    }
    redraw();
}

// The three figures as displayed, in the order redraw() adds them: total, done, left.
QStringList KhatmahWirdChecklist::stats() const
{
    QStringList shown;
    for (ZorvaText* stat : m_stats)
        shown << stat->text();
    return shown;
}

// Rebuilds the contents of the frame from the stored portions; the frame and its layout stay. Call
// it only after m_wirds, m_labels and m_ends have been filled together.
void KhatmahWirdChecklist::redraw()
{
    // The checklist outlives the screen's redraws, so its frame follows the palette here.
    lookAsProgressCard(m_frame, this);
    // The old rows are deleted later and not at once, because a tap on a row can lead through the
    // store's change signal back to here while that row is still handling its click.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    // Both lists point at widgets that are about to be deleted, so they are emptied before the new
    // ones are added.
    m_rows.clear();
    m_stats.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme& scheme = ZorvaScheme::of(*this);
    const QColor accent = ZorvaEduTheme::goldOn(palette());
    const QColor success = ZorvaEduTheme::successOn(palette());

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* mark = new ZorvaIconView(QStringLiteral("checklist"), 22);
    mark->setColor(accent);
    heading->addWidget(mark);
    heading->addWidget(khatmah_ui::text(m_khatmah.plan == KhatmahPlan::sahaba ? l10n.khatmahSevenPortions()
                                                                              : l10n.khatmahDailyPortions(),
                                        ZorvaTextRole::TitleMedium),
                       1);
    m_column->addLayout(heading);

    const int total = int(m_wirds.size());
    const int done = m_khatmah.wirdsDoneIn(m_wirds);
    auto* figures = new QHBoxLayout;
    // Adds one column with a number over its caption. The equal stretch shares the width evenly
    // among the figures, whatever the length of the captions.
    auto stat = [&](int value, const QString& label, const QColor& color) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(0);
        ZorvaText* number = khatmah_ui::text(shownNumber(value), ZorvaTextRole::HeadlineSmall, color);
        number->setAlignment(Qt::AlignHCenter);
        number->setMaxLines(1);
        ZorvaText* caption = khatmah_ui::text(label, ZorvaTextRole::LabelSmall, scheme.hint);
        caption->setAlignment(Qt::AlignHCenter);
        caption->setMaxLines(2);
        caption->setOverflow(ZorvaTextOverflow::Ellipsis);
        cell->addWidget(number);
        cell->addWidget(caption);
        figures->addLayout(cell, 1);
        m_stats << number;
    };
    stat(total, l10n.khatmahWirdTotal(), scheme.ink);
    stat(done, l10n.khatmahWirdDone(), success);
    stat(total - done, l10n.khatmahWirdLeft(), accent);
    m_column->addLayout(figures);
    m_column->addWidget(khatmah_ui::text(l10n.khatmahTickExplanation(), ZorvaTextRole::BodySmall, scheme.hint));
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    m_column->addWidget(rule);

    for (int i = 0; i < total; ++i) {
        // A copy, because the click handler below keeps it, while m_wirds is replaced when the
        // plan changes.
        const KhatmahWird wird = m_wirds[size_t(i)];
        // The same test as in wirdsDoneIn, so the number of ticked rows agrees with the figure
        // above them.
        auto* row = new WirdRow(wird, m_labels.value(i), m_ends[size_t(i)],
                                m_khatmah.currentPage >= wird.lastPage);
        connect(row, &QAbstractButton::clicked, this, [this, wird] {
            if (m_tap)
                m_tap(wird);
        });
        m_rows << row;
        m_column->addWidget(row);
    }
}

// ---- Progress screen ---------------------------------------------------------------------------

KhatmahProgressScreen::KhatmahProgressScreen(KhatmahStore& store, Clock& clock, QString id, Reader read,
                                             QWidget* parent)
    : QWidget(parent), m_store(&store), m_clock(clock), m_id(std::move(id)), m_read(std::move(read))
{
    setObjectName(QStringLiteral("khatmahProgressScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().khatmahProgressTitle()));
    // The bar sits outside this holder, so a rebuild empties only m_body and leaves the bar
    // standing.
    auto* holder = new QWidget;
    m_body = new QVBoxLayout(holder);
    m_body->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(holder, 1);
    // A change anywhere in the store triggers a rebuild, also one to another khatmah; the
    // checklist's key keeps that cheap.
    connect(&store, &Observable::changed, this, &KhatmahProgressScreen::rebuild);
    // Shows the state at once, which is the loading ring if the store hasn't loaded yet; the
    // store's next change then replaces it.
    rebuild();
}

void KhatmahProgressScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Deferred, like the checklist's own redraw.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &KhatmahProgressScreen::rebuild, Qt::QueuedConnection);
}

// Replaces everything below the bar. The order matters: note the scroll position, bring the
// checklist out of the old view, clear, build, and then drop the checklist if the new view didn't
// take it.
void KhatmahProgressScreen::rebuild()
{
    int scrolled = 0;
    // The view is new each time, so without this a tick far down the checklist would throw the
    // reader back to the top.
    if (auto* scroll = m_content ? qobject_cast<ZorvaScrollArea*>(m_content) : nullptr)
        scrolled = scroll->verticalScrollBar()->value();
    // The checklist keeps its portions across redraws, so it outlives the view around it.
    // Held by the screen itself meanwhile: it never leaves the window.
    if (m_checklist) {
        m_checklist->hide();
        // Has to happen before the clearing below, which deletes the old view together with the
        // children it still has.
        m_checklist->setParent(this);
    }
    clearLayout(m_body, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    // The scroll area is on its way to deletion, and in the loading and missing states no new one
    // takes its place, so the pointer must not stay.
    m_content = nullptr;

    // Looked up by id afresh, never kept between rebuilds, so the view can't show an outdated
    // copy.
    std::optional<Khatmah> k = m_store && m_store->loaded() ? m_store->byId(m_id) : std::nullopt;
    // Loading is told apart from missing: before the store has loaded, an absent khatmah says
    // nothing about whether it exists.
    if (!m_store || !m_store->loaded()) {
        auto* spinner = new ZorvaProgressRing(32);
        spinner->setObjectName(QStringLiteral("khatmahProgressLoading"));
        m_body->addWidget(spinner, 0, Qt::AlignCenter);
    } else if (!k) {
        ZorvaText* missing = khatmah_ui::text(AppLocalizations::of().khatmahListEmpty(), ZorvaTextRole::BodyLarge);
        missing->setObjectName(QStringLiteral("khatmahProgressMissing"));
        missing->setAlignment(Qt::AlignCenter);
        m_body->addWidget(missing, 0, Qt::AlignCenter);
    } else {
        auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, buildView(*k)));
        scroll->setObjectName(QStringLiteral("khatmahProgressScroll"));
        m_body->addWidget(scroll, 1);
        m_content = scroll;
        // Sized before the position is restored, because a scroll bar clamps a value to its
        // current range and would turn it into 0 while that range is still empty.
        scroll->widget()->adjustSize();
        scroll->verticalScrollBar()->setValue(scrolled);
    }
    // The screen is still the parent only when buildView() didn't place the checklist in a new
    // view, that is while loading or when the khatmah is gone. It would otherwise linger as a
    // hidden child.
    if (m_checklist && m_checklist->parentWidget() == this) {
        m_checklist->deleteLater();
        m_checklist = nullptr;
    }
}

namespace {

// What every part of the progress view is drawn with.
struct ProgressLook {
    QColor accent;
    QColor hint;
    // Read once per view, so that dates and day counts on all the cards refer to the same moment,
    // even across midnight.
    QDateTime now;
};

// The rounds finished before this one, each with its dates.
KhatmahCard* progressRoundsCard(QWidget* screen, const Khatmah& k, const ProgressLook& look)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString language = khatmah_ui::language();
    KhatmahCard* rounds = progressCard(screen);
    rounds->setObjectName(QStringLiteral("khatmahRounds"));
    auto* list = new QVBoxLayout(rounds);
    list->setContentsMargins(16, 12, 16, 12);
    // The stored rounds are the latest ones, so their numbers count back from the completions: 5
    // completions with 3 rounds kept gives 5 + 1 - 3 = 3, and the titles read 3, 4 and 5. The max
    // keeps the first number from dropping below 1.
    const int first = std::max(k.completions + 1 - int(k.rounds.size()), 1);
    for (size_t i = 0; i < k.rounds.size(); ++i) {
        if (i > 0) {
            auto* rule = new QFrame;
            rule->setFrameShape(QFrame::HLine);
            list->addWidget(rule);
        }
        ZorvaText* title = khatmah_ui::text(fillIn(l10n.khatmahRoundTitle(), {{u"n", shownNumber(first + int(i))}}),
                                            ZorvaTextRole::TitleSmall, look.accent);
        title->setObjectName(QStringLiteral("khatmahRoundTitle"));
        list->addWidget(title);
        const KhatmahRound& round = k.rounds[i];
        // A round without a dates line still gets its title.
        if (const std::optional<QString> line =
                khatmahDatesLine(l10n, language, true, round.done, look.now, round.start))
            list->addWidget(khatmah_ui::text(*line, ZorvaTextRole::BodySmall, look.hint));
    }
    return rounds;
}

// The finished khatmah: the completion line, starting again, the charity line and the donation row.
KhatmahCard* progressCompletionCard(QWidget* screen, const ProgressLook& look, std::function<void()> restart)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The only card here drawn with the gold look.
    KhatmahCard* finished = progressCard(screen, true);
    finished->setObjectName(QStringLiteral("khatmahCompletion"));
    auto* inner = new QVBoxLayout(finished);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(10);
    auto* line = new QHBoxLayout;
    auto* verified = new ZorvaIconView(QStringLiteral("verified"), 24);
    verified->setColor(look.accent);
    line->addWidget(verified);
    line->addWidget(khatmah_ui::text(l10n.khatmahCompletionText(), ZorvaTextRole::TitleSmall), 1);
    inner->addLayout(line);
    auto* again = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.khatmahRestart(), QStringLiteral("replay"));
    again->setObjectName(QStringLiteral("khatmahRestart"));
    // The button is also the connection's context, so the callback goes when the button does.
    QObject::connect(again, &QPushButton::clicked, again, std::move(restart));
    inner->addWidget(again);
    ZorvaText* charity = khatmah_ui::text(l10n.khatmahCharityLine(), ZorvaTextRole::BodySmall, look.hint);
    charity->setAlignment(Qt::AlignHCenter);
    inner->addWidget(charity);
    // The compact row, out of the keyboard's way as it is everywhere.
    inner->addWidget(new DonationCard(true));
    return finished;
}

// The ring with the percentage and the page, which a click on the page edits.
KhatmahRing* progressRing(const Khatmah& k, const ProgressLook& look, std::function<void()> editPage)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    auto* ring = new KhatmahRing(200, 14);
    ring->setObjectName(QStringLiteral("khatmahProgressRing"));
    ring->setColor(look.accent);
    ring->setProgress(k.progress());
    // The layout sits on the ring itself, so the texts lie inside it, and the stretches above and
    // below centre them.
    auto* ringColumn = new QVBoxLayout(ring);
    ringColumn->addStretch(1);
    // Rounded to the nearest whole percent: page 100 of 604 is 16.56 and shows as 17.
    ZorvaText* percent = khatmah_ui::text(arabicPercent(std::lround(k.progress() * 100), arabic),
                                          ZorvaTextRole::DisplaySmall);
    percent->setObjectName(QStringLiteral("khatmahProgressPercent"));
    percent->setAlignment(Qt::AlignHCenter);
    ringColumn->addWidget(percent);
    // The total is the whole print even when only some surahs are chosen, because the current page
    // is a page number of the print and not a count of pages read.
    const QString pageLine = fillIn(l10n.khatmahPageOf(), {{u"page", shownNumber(k.currentPage)}, {u"total", shownNumber(604)}});
    auto* editPageButton = new ZorvaButton(ZorvaButton::Kind::Text, pageLine, QStringLiteral("edit"));
    editPageButton->setObjectName(QStringLiteral("khatmahEditPage"));
    editPageButton->setAccessibleName(fillIn(l10n.khatmahEditPageAccessible(), {{u"page", shownNumber(k.currentPage)}}));
    QObject::connect(editPageButton, &QPushButton::clicked, editPageButton, std::move(editPage));
    ringColumn->addWidget(editPageButton, 0, Qt::AlignHCenter);
    ringColumn->addStretch(1);
    return ring;

}

// The juz and the pages left, centred.
QHBoxLayout* progressChips(const Khatmah& k, const ProgressLook& look)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Together with the stretch at the end this centres the chips.
    chips->addStretch(1);
    auto* juzChip = new ProgressChip(QStringLiteral("menu_book"),
                             fillIn(l10n.khatmahJuzChip(), {{u"n", shownNumber(khatmahJuzOfPage(k.currentPage))}}), look.accent);
    juzChip->setObjectName(QStringLiteral("khatmahJuzChip"));
    chips->addWidget(juzChip);
    // For chosen surahs pagesLeft() counts only pages inside their runs, so this number and the
    // page line in the ring need not add up to 604.
    auto* leftChip = new ProgressChip(QStringLiteral("flag"), fillIn(l10n.khatmahRemainingChip(), {{u"n", shownNumber(k.pagesLeft())}}),
                              look.accent);
    leftChip->setObjectName(QStringLiteral("khatmahRemainingChip"));
    chips->addWidget(leftChip);
    chips->addStretch(1);
    return chips;

}

// Today's goal: the pages read of it, the portion, the bar and the day of the plan.
KhatmahCard* progressTodayCard(QWidget* screen, const Khatmah& k, const ProgressLook& look)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    KhatmahCard* today = progressCard(screen);
    today->setObjectName(QStringLiteral("khatmahToday"));
    auto* todayColumn = new QVBoxLayout(today);
    todayColumn->setContentsMargins(16, 14, 16, 14);
    todayColumn->setSpacing(8);
    auto* todayHead = new QHBoxLayout;
    const bool reached = k.goalPagesDone() >= k.dailyGoal();
    auto* todayMark = new ZorvaIconView(reached ? QStringLiteral("check_circle") : QStringLiteral("calendar_today"), 22);
    todayMark->setColor(reached ? look.accent : look.hint);
    todayHead->addWidget(todayMark);
    // Parts and sahaba plans have a definite portion to name; the other two have a number of pages
    // a day.
    const QString todayTitle = k.plan == KhatmahPlan::parts    ? l10n.khatmahWirdOfDay()
                               : k.plan == KhatmahPlan::sahaba ? l10n.khatmahTodayPortion()
                                                               : l10n.khatmahTodayGoal();
    todayHead->addWidget(khatmah_ui::text(todayTitle, ZorvaTextRole::TitleSmall), 1);
    ZorvaText* goal = khatmah_ui::text(fillIn(l10n.khatmahGoalPages(), {{u"done", shownNumber(k.goalPagesDone())},
                                                                         {u"goal", shownNumber(k.dailyGoal())}}),
                                       ZorvaTextRole::TitleSmall, look.accent);
    goal->setObjectName(QStringLiteral("khatmahGoal"));
    todayHead->addWidget(goal);
    todayColumn->addLayout(todayHead);
    // Stays empty for the even and surahs plans, and for a parts plan with no portion left, and
    // then no line is added.
    QString portionLabel;
    if (k.plan == KhatmahPlan::sahaba)
        portionLabel = sahabaPortionLabel(sahabaPortionFor(k.currentPage), l10n, arabic);
    else if (k.plan == KhatmahPlan::parts)
        if (const std::optional<KhatmahWird> wird = k.partsWird(); wird && wird->units)
            portionLabel = khatmahUnitsLabel(*wird->units, l10n, arabic);
    if (!portionLabel.isEmpty())
        todayColumn->addWidget(khatmah_ui::text(portionLabel, ZorvaTextRole::BodyMedium));
    // Reading beyond the goal fills the bar and no more: 25 pages of 21 are clamped to 1. The test
    // for zero keeps the division defined.
    auto* bar = new GoalBar(k.dailyGoal() > 0 ? std::clamp(double(k.goalPagesDone()) / k.dailyGoal(), 0.0, 1.0) : 0.0,
                            look.accent);
    bar->setObjectName(QStringLiteral("khatmahGoalBar"));
    todayColumn->addWidget(bar);
    QString dayLine;
    if (k.plan == KhatmahPlan::parts) {
        const std::optional<KhatmahWird> wird = k.partsWird();
        // When no portion is left open, the number falls back to the total, so a finished plan
        // reads as its last portion of all.
        dayLine = fillIn(l10n.khatmahPortionOf(), {{u"n", shownNumber(wird ? wird->number : k.wirdCount())},
                                                   {u"total", shownNumber(k.wirdCount())}});
    } else if (k.plan == KhatmahPlan::sahaba) {
        // Here the day is the portion the current page lies in, not the calendar day, so it moves
        // on with the reading.
        dayLine = fillIn(l10n.khatmahDayOf(), {{u"n", shownNumber(sahabaPortionFor(k.currentPage).number)},
                                               {u"total", shownNumber(7)}});
    } else {
        // The other plans go by the calendar: elapsed days are 0 on the day of starting, hence the
        // 1 added.
        dayLine = fillIn(l10n.khatmahDayOf(),
                         {{u"n", shownNumber(k.elapsedDaysAt(look.now) + 1)}, {u"total", shownNumber(k.wirdCount())}});
    }
    ZorvaText* day = khatmah_ui::text(dayLine, ZorvaTextRole::BodySmall, look.hint);
    day->setObjectName(QStringLiteral("khatmahDayLine"));
    todayColumn->addWidget(day);
    return today;

}

// The daily reminder with its time and a way to turn it off, or the offer of one.
KhatmahCard* progressReminderCard(QWidget* screen, const Khatmah& k, const ProgressLook& look,
                                  std::function<void()> edit, std::function<void()> clear)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    KhatmahCard* reminder = progressCard(screen);
    reminder->setObjectName(QStringLiteral("khatmahReminder"));
    auto* reminderRow = new QHBoxLayout(reminder);
    reminderRow->setContentsMargins(16, 14, 12, 14);
    reminderRow->setSpacing(12);
    // A negative number of minutes means no reminder, and clearReminder() stores -1 for it. Zero
    // is a valid time, so the test must include it.
    const bool on = k.reminderMinutes >= 0;
    auto* bell = new ZorvaIconView(on ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"), 24);
    bell->setColor(on ? look.accent : look.hint);
    reminderRow->addWidget(bell, 0, Qt::AlignTop);
    auto* reminderText = new QVBoxLayout;
    reminderText->addWidget(khatmah_ui::text(l10n.khatmahDailyReminder(), ZorvaTextRole::TitleSmall));
    reminderText->addWidget(khatmah_ui::text(on ? l10n.khatmahReminderOn() : l10n.khatmahReminderOff(),
                                             ZorvaTextRole::BodySmall, look.hint));
    reminderRow->addLayout(reminderText, 1);
    if (on) {
        auto* time = new ZorvaButton(ZorvaButton::Kind::Tonal, reminderTimeLabel(k.reminderMinutes, arabic),
                                     QStringLiteral("schedule"));
        time->setObjectName(QStringLiteral("khatmahReminderChip"));
        // `edit` is copied, since the other branch uses it too and only one of them runs.
        QObject::connect(time, &QPushButton::clicked, time, edit);
        reminderRow->addWidget(time, 0, Qt::AlignVCenter);
        auto* off = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("close"));
        off->setObjectName(QStringLiteral("khatmahReminderOff"));
        // This button has an icon and no text, so the tooltip and the accessible name are all that
        // say what it does.
        off->setToolTip(l10n.khatmahTurnOff());
        off->setAccessibleName(l10n.khatmahTurnOff());
        QObject::connect(off, &QPushButton::clicked, off, std::move(clear));
        reminderRow->addWidget(off, 0, Qt::AlignVCenter);
    } else {
        auto* remind = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.khatmahRemindMe());
        remind->setObjectName(QStringLiteral("khatmahRemindMe"));
        QObject::connect(remind, &QPushButton::clicked, remind, edit);
        reminderRow->addWidget(remind, 0, Qt::AlignVCenter);
    }
    return reminder;

}

} // namespace

QWidget* KhatmahProgressScreen::buildView(const Khatmah& k)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = khatmah_ui::arabic();
    const QString language = khatmah_ui::language();
    const QColor accent = ZorvaEduTheme::goldOn(palette());
    const ZorvaScheme& scheme = ZorvaScheme::of(*this);
    const QDateTime now = m_clock.now();
    // The handlers below capture this weak pointer instead of `this`, because the coroutines they
    // start can go on after the screen is gone.
    QPointer<KhatmahProgressScreen> self(this);
    const ProgressLook look{accent, scheme.hint, now};

    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("khatmahProgressView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(20, 20, 20, 28);
    column->setSpacing(14);
    // Adds a centred line to the column under an object name; a missing colour leaves the text
    // role's own.
    auto centred = [&](const QString& text, ZorvaTextRole role, std::optional<QColor> color, const QString& name) {
        ZorvaText* line = khatmah_ui::text(text, role, color);
        line->setAlignment(Qt::AlignHCenter);
        line->setObjectName(name);
        column->addWidget(line);
        return line;
    };
    // Turns a call to one of the screen's coroutines into a click handler. It checks that the
    // screen still exists, starts the coroutine and leaves it to run. The action is copied into
    // the handler, so each click can start it again.
    auto run = [self](auto action) {
        return [self, action] {
            if (self)
                fireAndForget(action(self.data()), QStringLiteral("khatmah"));
        };
    };

    centred(khatmahName(k, l10n), ZorvaTextRole::HeadlineSmall, std::nullopt, QStringLiteral("khatmahProgressName"));
    if (const std::optional<QString> dates = khatmahCurrentDatesLine(k, l10n, language, now))
        centred(*dates, ZorvaTextRole::BodyMedium, scheme.hint, QStringLiteral("khatmahProgressDates"));
    // A finished round counts on top of the stored completions: 2 completions and a khatmah that
    // is done show 3.
    const int times = k.completions + (k.done ? 1 : 0);
    if (times > 0)
        centred(fillIn(l10n.khatmahTimesCompleted(), {{u"n", shownNumber(times)}}), ZorvaTextRole::TitleSmall, accent,
                QStringLiteral("khatmahTimesCompleted"));

    if (!k.rounds.empty())
        column->addWidget(progressRoundsCard(this, k, look));

    if (k.done)
        column->addWidget(
            progressCompletionCard(this, look, run([](KhatmahProgressScreen* s) { return s->restart(); })));

    column->addWidget(progressRing(k, look, run([](KhatmahProgressScreen* s) { return s->editPage(); })), 0,
                      Qt::AlignHCenter);

    const QuranPageLocation place = khatmahPlace(k, arabic);
    if (!place.surahName.isEmpty()) {
        QString text = place.surahName;
        // The ayah is named only when one was chosen exactly; with just a page known, the surah
        // name stands alone.
        if (k.ayahUq >= 1 && place.ayah)
            text += detailJoiner(arabic) + fillIn(l10n.khatmahAyahPart(), {{u"n", shownNumber(*place.ayah)}});
        centred(text, ZorvaTextRole::TitleSmall, std::nullopt, QStringLiteral("khatmahProgressPlace"));
    }

    column->addLayout(progressChips(k, look));

    column->addWidget(progressTodayCard(this, k, look));

    auto* read = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.khatmahContinueReading(), QStringLiteral("play_arrow"));
    read->setObjectName(QStringLiteral("khatmahContinueReading"));
    read->setMinimumHeight(48);
    connect(read, &QPushButton::clicked, this, [self] {
        if (!self || !self->m_store)
            return;
        // Takes the khatmah from the store at the moment of the click, so reading continues from
        // the stored position and not from the one this view was built with.
        if (const std::optional<Khatmah> current = self->m_store->byId(self->m_id); current && self->m_read)
            fireAndForget(self->m_read(self, *self->m_store, *current), QStringLiteral("khatmah"));
    });
    column->addWidget(read);
    auto* update = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.khatmahUpdatePage(), QStringLiteral("edit_note"));
    update->setObjectName(QStringLiteral("khatmahUpdatePage"));
    update->setMinimumHeight(44);
    connect(update, &QPushButton::clicked, this, run([](KhatmahProgressScreen* s) { return s->editPage(); }));
    column->addWidget(update);

    // Created once and afterwards only given the new khatmah, which lets it keep its portions. Its
    // callback holds the weak pointer like the other handlers.
    if (!m_checklist)
        m_checklist = new KhatmahWirdChecklist(k, [self](const KhatmahWird& wird) {
            if (self)
                fireAndForget(self->toggleWird(wird), QStringLiteral("khatmah"));
        });
    else
        m_checklist->setKhatmah(k);
    // Moves the checklist from the screen into the new view. rebuild() looks at its parent
    // afterwards to learn whether this happened.
    column->addWidget(m_checklist);
    // rebuild() hid it before taking it out of the old view, and a widget hidden explicitly stays
    // hidden in its new parent.
    m_checklist->show();

    column->addWidget(progressReminderCard(this, k, look,
                                           run([](KhatmahProgressScreen* s) { return s->editReminder(); }),
                                           run([](KhatmahProgressScreen* s) { return s->clearReminder(); })));

    auto* erase = new ZorvaButton(ZorvaButton::Kind::Text, l10n.khatmahDelete(), QStringLiteral("delete"));
    erase->setObjectName(QStringLiteral("khatmahDelete"));
    erase->setTint(ZorvaEduTheme::errorOn(palette()));
    connect(erase, &QPushButton::clicked, this, run([](KhatmahProgressScreen* s) { return s->remove(); }));
    column->addWidget(erase, 0, Qt::AlignHCenter);
    return view;
}

// Runs a store action and turns an exception into a log line, a notice and an empty result. With
// an optional as T, the outer level tells failure and the inner one an action that ran but yielded
// nothing. The action is taken by value on purpose: its coroutine reads the lambda's captures
// while suspended, so the lambda has to live in this frame until the wait is over.
template <typename T>
QCoro::Task<std::optional<T>> KhatmahProgressScreen::guard(std::function<QCoro::Task<T>()> action)
{
    // Taken now: the message still shows after the screen has closed meanwhile.
    QPointer<QWidget> anchor(window());
    const QString failed = AppLocalizations::of().khatmahNotSaved();
    try {
        // The co_await must stand inside the try; returning the task unawaited would let its
        // exception pass by the handler.
        co_return co_await action();
    } catch (...) {
        logLine(QStringLiteral("[khatmah] not saved: ") + errorText(std::current_exception()));
        // The window may have closed during the action; the failure is then in the log only.
        if (anchor)
            khatmah_ui::notice(anchor, failed);
    }
    co_return std::nullopt;
}

QCoro::Task<> KhatmahProgressScreen::editPage()
{
    // Read from the store now, so that the picker opens on the stored page and ayah.
    const std::optional<Khatmah> k = m_store ? m_store->byId(m_id) : std::nullopt;
    if (!k)
        co_return;
    QPointer<KhatmahProgressScreen> self(this);
    const std::optional<KhatmahPosition> chosen = co_await showKhatmahPagePicker(this, k->currentPage, k->ayahUq);
    // The dialog can stay open for any length of time, so the screen and the store are tested
    // before members are touched again. A dismissed picker ends here too.
    if (!chosen || !self || !m_store)
        co_return;
    // From here on the work uses local copies only, so the position is still saved if the screen
    // closes meanwhile.
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    // Taken before the wait, since window() needs a living screen.
    const QPointer<QWidget> anchor(window());
    std::function<QCoro::Task<std::optional<Khatmah>>()> save =
        [store, id, chosen]() -> QCoro::Task<std::optional<Khatmah>> {
        if (!store)
            co_return std::nullopt;
        co_return co_await store->setPosition(id, chosen->page, chosen->ayahUq);
    };
    const std::optional<std::optional<Khatmah>> saved = co_await guard<std::optional<Khatmah>>(std::move(save));
    // Three ways to end without a notice: the action failed and guard has already told the user,
    // the store gave back no khatmah, or the window is gone.
    if (!saved || !*saved || !anchor)
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    // Compares the page the store ended up with against the one asked for. A difference is
    // reported as a choice outside the chosen surahs. The clamp mirrors the valid range, so an
    // out-of-range request isn't mistaken for one.
    khatmah_ui::notice(anchor, (*saved)->currentPage == std::clamp(chosen->page, 1, kKhatmahPages)
                                   ? l10n.khatmahPageUpdated()
                                   : l10n.khatmahOutsideSurahs());
}

// There is one current page and no tick per portion, so ticking a portion also ticks those before
// it, and unticking it also unticks those after it. The portion is passed by value because the row
// that was tapped may be gone before the coroutine ends.
QCoro::Task<> KhatmahProgressScreen::toggleWird(KhatmahWird wird)
{
    const std::optional<Khatmah> k = m_store ? m_store->byId(m_id) : std::nullopt;
    if (!k)
        co_return;
    // Decided by the stored page and not by the row's check mark, which the click itself has
    // already flipped.
    const bool done = k->currentPage >= wird.lastPage;
    // For a portion of pages 85 to 104, ticking goes to 104 and unticking to 84. A portion
    // starting on page 1 would give 0, which the clamp raises to 1.
    const int target = std::clamp(done ? wird.firstPage - 1 : wird.lastPage, 1, kKhatmahPages);
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    std::function<QCoro::Task<std::optional<Khatmah>>()> tick =
        [store, id, target, done]() -> QCoro::Task<std::optional<Khatmah>> {
        if (!store)
            co_return std::nullopt;
        // The last argument is true when ticking and false when taking a tick back.
        co_return co_await store->recordPage(id, target, !done);
    };
    // The result isn't needed: guard reports a failure, and the view follows the store's change
    // signal.
    co_await guard<std::optional<Khatmah>>(std::move(tick));
}

QCoro::Task<> KhatmahProgressScreen::editReminder()
{
    const std::optional<Khatmah> k = m_store ? m_store->byId(m_id) : std::nullopt;
    if (!k)
        co_return;
    QPointer<KhatmahProgressScreen> self(this);
    // Without a reminder the picker opens at 1200 minutes, which is 20 hours; -1 would be no time
    // to start from.
    const std::optional<int> minutes = co_await pickReminderTime(this, k->reminderMinutes >= 0 ? k->reminderMinutes : 1200,
                                                                AppLocalizations::of().khatmahDailyReminder());
    // Dismissing the picker leaves the reminder as it was; turning it off is left to
    // clearReminder().
    if (!minutes || !self || !m_store)
        co_return;
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    const int value = *minutes;
    std::function<QCoro::Task<std::optional<Khatmah>>()> set = [store, id, value]() -> QCoro::Task<std::optional<Khatmah>> {
        if (!store)
            co_return std::nullopt;
        co_return co_await store->setReminder(id, value);
    };
    co_await guard<std::optional<Khatmah>>(std::move(set));
}

// Asks nothing and goes straight to the store. A store that is already gone is caught inside the
// action, so no test is needed before it.
QCoro::Task<> KhatmahProgressScreen::clearReminder()
{
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    std::function<QCoro::Task<std::optional<Khatmah>>()> clear = [store, id]() -> QCoro::Task<std::optional<Khatmah>> {
        if (!store)
            co_return std::nullopt;
        co_return co_await store->setReminder(id, -1);
    };
    co_await guard<std::optional<Khatmah>>(std::move(clear));
}

QCoro::Task<> KhatmahProgressScreen::restart()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<KhatmahProgressScreen> self(this);
    const bool yes = co_await khatmah_ui::confirm(this, l10n.khatmahRestartTitle(), l10n.khatmahRestartBody(),
                                                  l10n.khatmahCancel(), l10n.khatmahRestart());
    // Saying no ends here with nothing changed, as does a screen or store that vanished while the
    // question was open.
    if (!yes || !self || !m_store)
        co_return;
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    const QPointer<QWidget> anchor(window());
    std::function<QCoro::Task<std::optional<Khatmah>>()> begin = [store, id]() -> QCoro::Task<std::optional<Khatmah>> {
        if (!store)
            co_return std::nullopt;
        co_return co_await store->restart(id);
    };
    const std::optional<std::optional<Khatmah>> again = co_await guard<std::optional<Khatmah>>(std::move(begin));
    // Success is told only when the store returned the restarted khatmah. The text is fetched
    // after the wait, so it is in the language of that moment.
    if (again && *again && anchor)
        khatmah_ui::notice(anchor, AppLocalizations::of().khatmahRestarted());
}

QCoro::Task<> KhatmahProgressScreen::remove()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<KhatmahProgressScreen> self(this);
    const bool yes = co_await khatmah_ui::confirm(this, l10n.khatmahDelete(), l10n.khatmahDeleteBody(),
                                                  l10n.khatmahKeepGoing(), l10n.khatmahDelete(), true);
    if (!yes || !self || !m_store)
        co_return;
    QPointer<KhatmahStore> store = m_store;
    const QString id = m_id;
    // Wraps the removal so that it yields a value: true once it has gone through, false if the
    // store had vanished. An exception makes guard return empty instead.
    std::function<QCoro::Task<bool>()> erase = [store, id]() -> QCoro::Task<bool> {
        if (!store)
            co_return false;
        co_await store->remove(id);
        co_return true;
    };
    const std::optional<bool> gone = co_await guard<bool>(std::move(erase));
    // The screen is tested once more, because the steps that follow touch its members and its
    // route.
    if (!gone || !*gone || !self)
        co_return;
    *m_deleted = true;
    // Removes this very route and not whichever is on top, since another may have been opened
    // above it during the wait. It comes last, as nothing should use the screen once its route is
    // gone.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

} // namespace zorva
