/*
 * Lays one note out as a card and runs the four actions on it. The constructor reads its own copy
 * of the note once, so a changed note needs a new card; nothing here updates the labels
 * afterwards. Copying finishes within the click, while image, edit and delete are coroutines
 * started from their buttons. Edit and delete hand the note to the editor or the store and leave
 * the card as it is. Both can outlast the card, so they keep what they need in locals before they
 * wait for a dialog.
 */
#include "features/ayah_notes/ayah_note_card.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/ayah_notes/ayah_note_ayah.h"
#include "features/ayah_notes/ayah_note_editor.h"
#include "features/ayah_notes/ayah_note_tag_label.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/verse_image.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace zorva {

namespace {

// The button shows an icon without words, so the tooltip doubles as its accessible name. It is
// made without a parent and gets one when its row joins the card's layout.
QToolButton* ayahNoteAction(const QString& icon, const QString& tooltip, const QColor& tint, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setIcon(ZorvaIcons::icon(icon, tint, 20));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The start-side pill that names the note's kind.
class AyahNoteKindPill : public QWidget {
public:
    // The fixed size policy holds the pill to the size of its label plus the margins, so it does
    // not stretch across the card.
    explicit AyahNoteKindPill(const QString& label, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ayahNoteKind"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 3, 10, 3);
        ZorvaText* text = content_ui::text(label, ZorvaTextRole::LabelSmall, ZorvaScheme(palette()).primary);
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    // A corner radius of half the height turns both ends into half circles: a pill 22 high gets a
    // radius of 11. The colour is read from the palette at each paint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(ZorvaScheme(palette()).primary, 0.14));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// The day is taken in the reader's local time, which can differ from the stored one: 23:30 UTC on
// 4 March is 5 March at UTC+3. English then reads "Mar 5, 2024"; Arabic puts the day first and
// passes the text through the digit shaping.
QString AyahNoteCard::dateText(const QDateTime& time)
{
    const bool english = AppLocalizations::of().isEnglish();
    const QLocale locale(english ? QLocale::English : QLocale::Arabic);
    // The abbreviated "yMMMd" pattern of each language.
    const QString pattern = english ? QStringLiteral("MMM d, yyyy") : QStringLiteral("d MMM yyyy");
    const QString text = locale.toString(time.toLocalTime().date(), pattern);
    return english ? text : shapeArabicDigits(text);
}

// An empty onTap makes a card that reacts to its buttons but not to a tap on its surface. With
// showAyah false the reference and the quoted ayah are left out, for places where the ayah is
// already known.
AyahNoteCard::AyahNoteCard(AyahNote note, bool showAyah, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_note(std::move(note)), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("ayahNoteCard"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, 8);
    column->setSpacing(8);
    if (showAyah) {
        ZorvaText* reference = content_ui::text(AyahNoteAyah::reference(this, m_note), ZorvaTextRole::TitleSmall,
                                                scheme.primary);
        // The style is copied, changed and set back as a whole, so the digit style and the weight
        // both have to be on the copy before setTextStyle.
        ZorvaTextStyle bold = ZorvaEduTheme::digitStyle(reference->textStyle());
        bold.weight = QFont::ExtraBold;
        reference->setTextStyle(bold);
        reference->setObjectName(QStringLiteral("ayahNoteReference"));
        column->addWidget(reference);
        // The ayah is looked up while the card is built. If the reader's text is not loaded by
        // then, or the ayah's text is blank, the card shows the reference alone.
        if (const std::optional<mushafcore::AyahModel> ayah = AyahNoteAyah::of(m_note.uq);
            ayah && !ayah->text.trimmed().isEmpty()) {
            ZorvaTextStyle quran = ZorvaEduTheme::quranStyle(scheme.ink, kAyahSize);
            quran.height = kAyahLineHeight;
            auto* text = new ZorvaText(ayah->text.trimmed(), quran);
            text->setObjectName(QStringLiteral("ayahNoteAyahText"));
            // The ayah runs right to left in the English interface too, so the direction is set
            // here and not taken from the layout.
            text->setTextDirection(Qt::RightToLeft);
            text->setMaxLines(2);
            text->setOverflow(ZorvaTextOverflow::Ellipsis);
            // Screen readers read the note, not the ayah quoted above it.
            text->setAccessibleName(QString());
            text->setAccessibleDescription(QString());
            column->addWidget(text);
        }
    }
    // A note without a kind gets no pill and no gap. The leading alignment puts the pill at the
    // start side, which is the right in a right-to-left layout.
    if (m_note.tag)
        column->addWidget(new AyahNoteKindPill(ayahNoteTagLabel(l10n, *m_note.tag)), 0, Qt::AlignLeading);
    // Unlike the ayah above, the note gets no line limit here.
    ZorvaText* text = content_ui::text(m_note.text, ZorvaTextRole::BodyLarge, scheme.ink);
    ZorvaTextStyle body = text->textStyle();
    body.height = kTextLineHeight;
    text->setTextStyle(body);
    text->setObjectName(QStringLiteral("ayahNoteText"));
    column->addWidget(text);
    if (m_note.source) {
        auto* sourceRow = new QHBoxLayout;
        sourceRow->setSpacing(6);
        auto* book = new ZorvaIconView(QStringLiteral("menu_book"), kSourceIconSize);
        book->setColor(scheme.hint);
        // Top alignment keeps the icon beside the first line when the source wraps.
        sourceRow->addWidget(book, 0, Qt::AlignTop);
        ZorvaText* source = content_ui::text(*m_note.source, ZorvaTextRole::BodySmall, scheme.hint);
        source->setObjectName(QStringLiteral("ayahNoteSource"));
        sourceRow->addWidget(source, 1);
        column->addLayout(sourceRow);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(2);
    ZorvaText* date = content_ui::text(dateText(m_note.updated), ZorvaTextRole::LabelSmall, scheme.hint);
    date->setObjectName(QStringLiteral("ayahNoteDate"));
    date->setMaxLines(1);
    // The date takes the spare width, which pushes the four buttons to the end side.
    bottom->addWidget(date, 1);
    QToolButton* copyButton = ayahNoteAction(QStringLiteral("content_copy"), l10n.ayahNotesCopy(), scheme.hint,
                                             QStringLiteral("ayahNoteCopy"));
    QToolButton* imageButton = ayahNoteAction(QStringLiteral("image"), l10n.ayahNotesImage(), scheme.hint,
                                              QStringLiteral("ayahNoteImage"));
    QToolButton* editButton = ayahNoteAction(QStringLiteral("edit"), l10n.ayahNotesEdit(), scheme.hint,
                                             QStringLiteral("ayahNoteEdit"));
    QToolButton* deleteButton = ayahNoteAction(QStringLiteral("delete_outline"), l10n.ayahNotesDelete(),
                                               ZorvaEduTheme::errorOn(palette()), QStringLiteral("ayahNoteDelete"));
    for (QToolButton* button : {copyButton, imageButton, editButton, deleteButton})
        bottom->addWidget(button);
    column->addLayout(bottom);

    // The card is the receiver of these connections, so they end with it. The coroutine actions
    // are started detached, each with a label that tells them apart.
    connect(copyButton, &QToolButton::clicked, this, [this] { copy(); });
    connect(imageButton, &QToolButton::clicked, this,
            [this] { fireAndForget(image(), QStringLiteral("ayah notes: image")); });
    connect(editButton, &QToolButton::clicked, this,
            [this] { fireAndForget(edit(), QStringLiteral("ayah notes: edit")); });
    connect(deleteButton, &QToolButton::clicked, this,
            [this] { fireAndForget(deleteNote(), QStringLiteral("ayah notes: delete")); });
}

void AyahNoteCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    content_ui::paintCard(*this, kRadius, scheme.surface, scheme.divider);
}

// A tap counts when the left button is released inside the card, so dragging off the card before
// letting go cancels it. The action buttons take their own clicks, which therefore do not count as
// taps.
void AyahNoteCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The handler may close the screen that holds this card, so nothing after it may touch the
        // card.
        m_onTap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AyahNoteCard::copy()
{
    QGuiApplication::clipboard()->setText(AyahNoteAyah::asText(AppLocalizations::of(), m_note));
    content_ui::notice(this, AppLocalizations::of().ayahNotesCopied());
}

// Nothing is awaited here; the coroutine form lets it start like the other actions. The picture is
// made of the ayah's own text, so without a loaded ayah the press does nothing.
QCoro::Task<> AyahNoteCard::image()
{
    const std::optional<mushafcore::AyahModel> ayah = AyahNoteAyah::of(m_note.uq);
    if (!ayah)
        co_return;
    mushafcore::VerseShareEntry entry{ayah->text, AyahNoteAyah::quotedReference(m_note.surah, m_note.ayah)};
    mushafcore::showVerseImageDialog(this, {entry}, AyahNoteAyah::body(m_note));
}

// Opens the editor on the existing note. The note is copied and the window is used as context
// because the list may replace this card while the dialog is open; no member is read after the
// wait. The answer is dropped, as a saved change reaches the screen through the store.
QCoro::Task<> AyahNoteCard::edit()
{
    const AyahNote note = m_note;
    QWidget* context = window();
    QCoro::Task<bool> editing = AyahNoteEditor::open(context, note.ayah, note.uq,
                                                     AyahNoteAyah::reference(this, note), note.surah, note);
    co_await std::move(editing);
}

// Asks first and removes the note on a clear yes. Copy of the note, window pointer and texts are
// fetched before the first wait, and the code after it uses just these, because the card may be
// gone by then.
QCoro::Task<> AyahNoteCard::deleteNote()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // A guarded pointer, since the window can close while the store is still removing the note.
    QPointer<QWidget> context(window());
    const AyahNote note = m_note;
    ZorvaDialogOptions options;
    options.maxWidth = kDeleteDialogWidth;
    ZorvaDialog::Builder builder = [&l10n](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("ayahNoteDeleteDialog"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(content_ui::kDialogTitleGap);
        column->addWidget(content_ui::text(l10n.ayahNotesDeleteTitle(), ZorvaTextRole::TitleLarge));
        column->addWidget(content_ui::text(l10n.ayahNotesDeleteText(), ZorvaTextRole::BodyMedium));
        // The layout already puts kDialogTitleGap between the text and the buttons, so adding the
        // difference brings the gap to kDialogActionsGap.
        column->addSpacing(content_ui::kDialogActionsGap - content_ui::kDialogTitleGap);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.ayahNotesCancel());
        cancel->setObjectName(QStringLiteral("ayahNoteDeleteCancel"));
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.ayahNotesDelete());
        remove->setObjectName(QStringLiteral("ayahNoteDeleteConfirm"));
        const QColor error = ZorvaEduTheme::errorOn(content->palette());
        remove->setStyleSheet(QStringLiteral("QPushButton{background:%1;}").arg(error.name()));
        remove->setTint(QColor(Qt::white));
        buttons->addWidget(cancel);
        buttons->addWidget(remove);
        column->addLayout(buttons);
        // The dialog is the receiver, and its answer is a bool: false from Cancel, true from
        // Delete.
        QObject::connect(cancel, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(false); });
        QObject::connect(remove, &QPushButton::clicked, &dialog, [d = &dialog] { d->done(true); });
        return content;
    };
    const std::optional<QVariant> answer = co_await showZorvaDialog(window(), std::move(builder), options);
    // A dialog closed without an answer counts as a no, the same as Cancel.
    if (!answer || !answer->toBool())
        co_return;
    // A failed removal is logged in any case, but the notice needs a window to appear in and is
    // skipped when that has closed. Success is silent.
    try {
        QCoro::Task<> removing = AyahNotesStore::instance().remove(note);
        co_await std::move(removing);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("ayah notes: delete failed: ") + QString::fromUtf8(error.what()));
        if (context)
            content_ui::notice(context, l10n.ayahNotesSaveFailed());
    }
}

} // namespace zorva
