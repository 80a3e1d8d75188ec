/*
 * Shows the form for a new or an existing note and saves it through the store. The draft lives in
 * the two text fields and m_tag; changes to them end in refresh, which redraws the counters, the
 * chips and the Save button from that state. The save button, Return in the source field and the
 * shortcuts meet in requestSave, which starts save if canSave allows it. A successful save closes
 * the surrounding dialog with true, and open turns that answer into its result.
 */
#include "features/ayah_notes/ayah_note_editor.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "features/ayah_notes/ayah_note_tag_label.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

namespace zorva {

namespace {

// Gives "12/2000" for 12 characters of 2000, with the digits converted in Arabic. The count is in
// UTF-16 units, as are the limits, so an emoji outside the basic plane counts as two.
QString ayahNoteCounter(qsizetype used, int max)
{
    const bool arabic = !AppLocalizations::of().isEnglish();
    return arabicDigits(QString::number(used) + u'/' + QString::number(max), arabic);
}

} // namespace

// A given existing note makes this an edit and fills the fields; without one it is an addition to
// the ayah named by the three numbers. The fields are filled before their signals are connected,
// so the refresh at the end sets the first state.
AyahNoteEditor::AyahNoteEditor(int ayah, int uq, QString reference, int surah, std::optional<AyahNote> existing,
                               QWidget* parent)
    : QWidget(parent), m_ayah(ayah), m_uq(uq), m_surah(surah), m_existing(std::move(existing))
{
    setObjectName(QStringLiteral("ayahNoteEditor"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    ZorvaText* title =
        content_ui::text(m_existing ? l10n.ayahNotesEdit() : l10n.ayahNotesAdd(), ZorvaTextRole::TitleLarge);
    title->setObjectName(QStringLiteral("ayahNoteEditorTitle"));
    column->addWidget(title);
    column->addWidget(content_ui::text(reference, ZorvaTextRole::BodyMedium, scheme.hint));
    column->addSpacing(8);

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("ayahNoteTextField"));
    m_text->setPlaceholderText(l10n.ayahNotesTextHint());
    if (m_existing)
        m_text->setPlainText(m_existing->text);
    // Turns line counts into pixels. With a line of 20, a frame of 1 and a document margin of 4,
    // the extra is 2 * (1 + 4) + 4 = 14, so the field is between 4 * 20 + 14 = 94 and 10 * 20 + 14
    // = 214 high.
    const int lineHeight = QFontMetrics(m_text->font()).lineSpacing();
    const int frame = 2 * (m_text->frameWidth() + int(m_text->document()->documentMargin())) + 4;
    m_text->setMinimumHeight(kMinLines * lineHeight + frame);
    m_text->setMaximumHeight(kMaxLines * lineHeight + frame);
    // Tab moves on to the source field instead of putting a tab character into the note.
    m_text->setTabChangesFocus(true);
    column->addWidget(m_text);
    m_textCounter = content_ui::text(QString(), ZorvaTextRole::LabelSmall, scheme.hint);
    m_textCounter->setObjectName(QStringLiteral("ayahNoteTextCounter"));
    column->addWidget(m_textCounter, 0, Qt::AlignTrailing);

    column->addWidget(content_ui::text(l10n.ayahNotesSourceLabel(), ZorvaTextRole::LabelLarge, scheme.ink));
    m_source = new QLineEdit;
    m_source->setObjectName(QStringLiteral("ayahNoteSourceField"));
    m_source->setPlaceholderText(l10n.ayahNotesSourceHint());
    // QLineEdit holds this limit itself, so the source needs no cutting in its change handler.
    m_source->setMaxLength(kMaxSource);
    if (m_existing && m_existing->source)
        m_source->setText(m_existing->source->left(kMaxSource));
    column->addWidget(m_source);
    m_sourceCounter = content_ui::text(QString(), ZorvaTextRole::LabelSmall, scheme.hint);
    m_sourceCounter->setObjectName(QStringLiteral("ayahNoteSourceCounter"));
    column->addWidget(m_sourceCounter, 0, Qt::AlignTrailing);

    column->addWidget(content_ui::text(l10n.ayahNotesKindOptional(), ZorvaTextRole::LabelLarge, scheme.ink));
    auto* chips = new QWidget;
    auto* flow = new ZorvaFlow(8, false, chips);
    // Set before the chips are made, since each chip takes its first checked state from it.
    m_tag = m_existing ? m_existing->tag : std::nullopt;
    for (AyahNoteTag tag : kAyahNoteTags) {
        auto* chip = new ZorvaChoiceChip(ayahNoteTagLabel(l10n, tag), m_tag == tag);
        chip->setObjectName(QStringLiteral("ayahNoteKind_") + toName(tag));
        flow->addWidget(chip);
        m_chips.emplace_back(tag, chip);
        connect(chip, &QAbstractButton::clicked, this, [this, tag] {
            // Choosing the chosen kind again leaves none.
            m_tag = m_tag == tag ? std::nullopt : std::optional<AyahNoteTag>(tag);
            refresh();
        });
    }
    column->addWidget(chips);
    column->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, l10n.ayahNotesCancel());
    cancel->setObjectName(QStringLiteral("ayahNoteCancel"));
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.ayahNotesSave());
    m_save->setObjectName(QStringLiteral("ayahNoteSave"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // Outside a dialog there is nothing to close, and Cancel does nothing.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(false);
    });
    connect(m_save, &QPushButton::clicked, this, &AyahNoteEditor::requestSave);
    connect(m_source, &QLineEdit::returnPressed, this, &AyahNoteEditor::requestSave);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // The field has no length limit of its own: a paste past it is cut back.
        const QString text = m_text->toPlainText();
        if (text.size() > kMaxText) {
            // setPlainText puts the cursor at the start and clears the undo history, so the cursor
            // is moved to the end of the kept text. It also fires textChanged again: a text of
            // 2100 is cut to 2000, and that inner run passes the check and calls refresh. This is
            // why the outer run can return.
            QTextCursor cursor = m_text->textCursor();
            m_text->setPlainText(text.left(kMaxText));
            cursor.setPosition(kMaxText);
            m_text->setTextCursor(cursor);
            return;
        }
        refresh();
    });
    connect(m_source, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return and the keypad's Enter are different keys to Qt, so both are bound. The context lets
    // them work while the focus is in a child such as the text field, where plain Return starts a
    // new line.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &AyahNoteEditor::requestSave);
    }
    refresh();
}

// Text of spaces or line breaks counts as empty. Source and kind are optional and play no part.
bool AyahNoteEditor::canSave() const
{
    return !m_saving && !m_text->toPlainText().trimmed().isEmpty();
}

// May be called at any time once the widgets exist. Setting a chip's check mark does not emit
// clicked, so this cannot loop back into the chip handlers. It also undoes whatever the click
// itself did to the mark, leaving m_tag to decide.
void AyahNoteEditor::refresh()
{
    m_save->setEnabled(canSave());
    m_textCounter->setText(ayahNoteCounter(m_text->toPlainText().size(), kMaxText));
    m_sourceCounter->setText(ayahNoteCounter(m_source->text().size(), kMaxSource));
    for (const auto& [tag, chip] : m_chips)
        chip->setChecked(m_tag == tag);
}

// Return and the shortcuts do not pass through the Save button, so its disabled state does not
// stop them and the check is repeated here.
void AyahNoteEditor::requestSave()
{
    if (!canSave())
        return;
    fireAndForget(save(), QStringLiteral("ayah notes: save"));
}

// Sets m_saving before the first wait, so a second press is turned away by canSave. The draft is
// copied out of the widgets at the same point, and typing during the save does not change what is
// stored.
QCoro::Task<> AyahNoteEditor::save()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<AyahNoteEditor> self(this);
    m_saving = true;
    refresh();
    const QString text = m_text->toPlainText();
    const QString source = m_source->text();
    const std::optional<AyahNoteTag> tag = m_tag;
    std::optional<AyahNoteSave> result;
    try {
        // The two store calls take their texts in a different order: edit has the source before
        // the text, add has the text first. Both are strings, so the compiler would not notice a
        // swap.
        if (m_existing) {
            QCoro::Task<AyahNoteSave> editing = AyahNotesStore::instance().edit(*m_existing, source, tag, text);
            result = co_await std::move(editing);
        } else {
            QCoro::Task<AyahNoteSave> adding = AyahNotesStore::instance().add(m_uq, m_surah, m_ayah, text, source, tag);
            result = co_await std::move(adding);
        }
    } catch (const std::exception& error) {
        // result stays empty after an exception, which the last branch below reads as a failure.
        logLine(QStringLiteral("ayah notes: save failed: ") + QString::fromUtf8(error.what()));
    }
    // The editor may be closed or destroyed while the store works. The pointer is tested first
    // because isVisible needs a living editor.
    if (!self || !isVisible())
        co_return;
    // An empty result compares unequal to any value, so a failed save does not enter here.
    if (result == AyahNoteSave::saved) {
        // The flag stays set: a press that lands before the dialog is gone saves nothing twice.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(true);
        co_return;
    }
    // The form keeps its draft and can be saved again. A full store and an exception each get a
    // notice; any other result just frees the button.
    m_saving = false;
    refresh();
    if (result == AyahNoteSave::full) {
        content_ui::notice(this, l10n.ayahNotesFull());
    } else if (!result) {
        content_ui::notice(this, l10n.ayahNotesSaveFailed());
    }
}

// The builder holds its own copies of the arguments for when the dialog calls it. Closing the
// dialog without an answer gives no value, which becomes false like Cancel.
QCoro::Task<bool> AyahNoteEditor::open(QWidget* context, int ayah, int uq, QString reference, int surah,
                                       std::optional<AyahNote> existing)
{
    ZorvaDialog::Builder builder = [ayah, uq, reference, surah, existing](ZorvaDialog& dialog) -> QWidget* {
        auto* editor = new AyahNoteEditor(ayah, uq, reference, surah, existing);
        dialog.setInitialFocus(editor->textField());
        return editor;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder));
    co_return result && result->toBool();
}

} // namespace zorva
