/*
 * Builds two small forms, one for a dhikr's words and count and one for a target alone, and runs
 * each in a dialog. Typed counts pass through tasbihTypedCount both when Save is switched on or
 * off and when the form is submitted, so the button and the result follow one rule. A form reports
 * through its finished or cancelled signal. The show functions turn finished into the dialog's
 * result and cancelled into a dismissal, which the awaiting caller receives as an empty optional.
 */
#include "features/tasbih/widgets/tasbih_dhikr_editor.h"

#include "base_ui/zorva_dialog.h"
#include "features/tasbih/widgets/tasbih_inks.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Counted as QString counts, in UTF-16 units, so vowel marks use up room too: a letter with two
// marks takes three of the 120.
constexpr int kDhikrTextLimit = 120;

// Puts the label over the field in a box that has no parent yet; the layout makes the field a
// child of the box, and the caller must add the box to its own layout. The label is a separate
// widget, so its words are also given to the field as accessible name.
QWidget* editorLabelled(const QString& label, QWidget* field)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(tasbih_ui::text(label, ZorvaTextRole::LabelMedium, TasbihInks::of(*field).hint));
    column->addWidget(field);
    field->setAccessibleName(label);
    return box;
}

// The leading stretch pushes buttons added later to the far end. The row belongs to nobody until
// the caller adds it to a layout.
QHBoxLayout* editorButtonRow()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    return row;
}

} // namespace

TasbihDhikrField::TasbihDhikrField(const QString& text, int limit, QWidget* parent)
    : QPlainTextEdit(parent), m_limit(limit)
{
    // Tab moves to the next field instead of typing a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the field breaks inside itself; with the horizontal scroll bar off its
    // end could not be reached otherwise.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set before the signal below is connected, so the handler does not run for the starting text;
    // the fit() at the end sizes the field for it.
    setText(text);
    // Typing that reached past the limit some other way (an input method) is cut back.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // With a limit of 120 and 125 characters, this selects from position 120 to the end and
        // removes 5. The removal emits textChanged again, but by then the size is within the
        // limit, so the nested run only fits the height.
        if (toPlainText().size() > m_limit) {
            QTextCursor cursor(document());
            cursor.setPosition(m_limit);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        fit();
    });
    fit();
}

// Cuts the text to the limit before it goes in and leaves the cursor behind the last character.
void TasbihDhikrField::setText(const QString& text)
{
    setPlainText(text.left(m_limit));
    moveCursor(QTextCursor::End);
}

int TasbihDhikrField::lineCount() const
{
    // The plain text layout measures its document in lines.
    return std::max(1, int(std::lround(document()->documentLayout()->documentSize().height())));
}

// Characters that may still go in. Selected ones count as free because typing or pasting replaces
// them: 118 characters with 5 selected and a limit of 120 leave room for 7.
int TasbihDhikrField::room() const
{
    return m_limit - int(toPlainText().size()) + int(textCursor().selectedText().size());
}

void TasbihDhikrField::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed with or without an action set and whatever modifiers are held, so the
    // keyboard cannot add a second paragraph.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_onEnter)
            m_onEnter();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Backspace, arrows and the like carry no printable text and must still work in a full field,
    // so they go on to the base class. So do Ctrl and Meta shortcuts.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && room() < typed.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Qt sends both pasted and dropped text through here, so neither goes round the limit.
void TasbihDhikrField::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // One paragraph: line breaks in what is pasted become spaces, and only what fits goes in.
    QString words = source->text();
    // A whole run becomes one space, so a carriage return with its line feed costs one character
    // of the room, not two.
    words.replace(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+")), QStringLiteral(" "));
    // The lower bound matters: QString::left returns the whole string for a negative length.
    // insertPlainText replaces the selection, as room() has assumed.
    insertPlainText(words.left(std::max(0, room())));
}

// A new width wraps the words anew, so the base class lays them out first and the lines are
// counted after.
void TasbihDhikrField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    fit();
}

// Sets the height to the lines shown plus all that surrounds them. For 2 lines of 20 pixels, a
// document margin of 4 and 2 pixels around, that is 40 + 8 + 2 = 50.
void TasbihDhikrField::fit()
{
    const int lines = std::clamp(lineCount(), 1, kMaxLines);
    // The frame, the style's padding and the margins around the lines, as laid out now.
    const QMargins margins = contentsMargins();
    // The gap between widget and viewport is the true surround once both have a size; before that
    // it is estimated from the margins and the frame.
    const int around = viewport()->height() > 0 && height() > viewport()->height()
                           ? height() - viewport()->height()
                           : margins.top() + margins.bottom() + 2 * frameWidth();
    const int height = lines * fontMetrics().lineSpacing() + int(std::ceil(2 * document()->documentMargin())) + around;
    // setFixedHeight leads to a resize event and back into fit(); the comparison ends that circle.
    // The minimum is compared too, because the height may already match without having been fixed.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

// Text that does not parse, zero and negative numbers give nothing, while a number above the
// maximum is lowered to it. The lowering happens in 64 bits, so the cast to int cannot overflow.
std::optional<int> tasbihTypedCount(const QString& text)
{
    const std::optional<qint64> n = parseTypedInt(text);
    if (!n || *n <= 0)
        return std::nullopt;
    return int(std::min<qint64>(*n, kTasbihMaxTarget));
}

void tasbihCountField(QLineEdit* field, int length)
{
    // The star lets the field be empty, so the user can clear it before typing a new number. An
    // empty field therefore passes the validator, and tasbihTypedCount is what turns it down.
    static const QRegularExpression digitsOnly(QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9]*"));
    field->setValidator(new QRegularExpressionValidator(digitsOnly, field));
    field->setMaxLength(length);
    field->setInputMethodHints(Qt::ImhDigitsOnly);
}

TasbihDhikrEditor::TasbihDhikrEditor(std::optional<TasbihCustomDhikr> existing, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(tasbih_ui::text(existing ? t.tasbihEditDhikr() : t.tasbihAddDhikr(), ZorvaTextRole::TitleLarge,
                                      std::nullopt, this));
    // A stored text above the limit opens already cut, and Save would give back the cut form.
    m_text = new TasbihDhikrField(existing ? existing->text : QString(), kDhikrTextLimit);
    m_text->setObjectName(QStringLiteral("tasbihDhikrText"));
    column->addWidget(editorLabelled(t.tasbihDhikrText(), m_text));
    m_count = new QLineEdit(QString::number(existing ? existing->target : 33));
    m_count->setObjectName(QStringLiteral("tasbihDhikrCount"));
    tasbihCountField(m_count);
    column->addWidget(editorLabelled(t.tasbihRepeatCount(), m_count));

    QHBoxLayout* row = editorButtonRow();
    // Only an existing dhikr can be deleted; when adding, m_delete stays null and deleteButton()
    // returns null.
    if (existing) {
        m_delete = new ZorvaButton(ZorvaButton::Kind::Text, t.tasbihDeleteDhikr(), QString(), this);
        m_delete->setObjectName(QStringLiteral("tasbihDeleteDhikr"));
        // The member is a plain QPushButton pointer, and the tint belongs to ZorvaButton. The cast
        // holds because the button was created as one just above.
        static_cast<ZorvaButton*>(m_delete)->setTint(ZorvaEduTheme::errorOn(palette()));
        // Deleting skips the check of the fields, so it works even when they are empty. The text
        // and count here are mere filler: whoever receives the edit must look at remove first.
        connect(m_delete, &QPushButton::clicked, this,
                [this] { emit finished(TasbihDhikrEdit{QString(), 33, true}); });
        row->addWidget(m_delete);
    }
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.tasbihCancel(), QString(), this);
    connect(cancel, &QPushButton::clicked, this, &TasbihDhikrEditor::cancelled);
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, t.tasbihSave(), QString(), this);
    m_save->setObjectName(QStringLiteral("tasbihSave"));
    connect(m_save, &QPushButton::clicked, this, &TasbihDhikrEditor::submit);
    row->addWidget(cancel);
    row->addWidget(m_save);
    column->addLayout(row);

    // Uses m_save, so it is connected only after that button exists. The call at the end of the
    // constructor sets the first state, since the starting contents emitted nothing to these
    // connections.
    const auto follow = [this] { m_save->setEnabled(valid()); };
    connect(m_text, &QPlainTextEdit::textChanged, this, follow);
    connect(m_count, &QLineEdit::textChanged, this, follow);
    // Enter walks through the form: from the words to the count, and from the count to submit.
    m_text->setOnEnter([this] { m_count->setFocus(Qt::TabFocusReason); });
    connect(m_count, &QLineEdit::returnPressed, this, &TasbihDhikrEditor::submit);
    follow();
}

// Defined through edit(), so Save is enabled exactly when there is something to submit.
bool TasbihDhikrEditor::valid() const { return edit().has_value(); }

std::optional<TasbihDhikrEdit> TasbihDhikrEditor::edit() const
{
    // Spaces at the ends are dropped, so words made of spaces alone count as empty and give no
    // edit.
    const QString text = m_text->text().trimmed();
    const std::optional<int> count = tasbihTypedCount(m_count->text());
    if (text.isEmpty() || !count)
        return std::nullopt;
    return TasbihDhikrEdit{text, *count, false};
}

void TasbihDhikrEditor::submit()
{
    // Checked again because Enter in the count field comes here directly, whether or not Save is
    // enabled.
    if (const std::optional<TasbihDhikrEdit> e = edit())
        emit finished(*e);
}

TasbihTargetEditor::TasbihTargetEditor(int target, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(16);
    column->addWidget(tasbih_ui::text(t.tasbihCustomTarget(), ZorvaTextRole::TitleLarge, std::nullopt, this));
    m_value = new QLineEdit(QString::number(target));
    m_value->setObjectName(QStringLiteral("tasbihTargetField"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setAccessibleName(t.tasbihCustomTarget());
    tasbihCountField(m_value);
    column->addWidget(m_value);
    QHBoxLayout* row = editorButtonRow();
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.tasbihCancel(), QString(), this);
    connect(cancel, &QPushButton::clicked, this, &TasbihTargetEditor::cancelled);
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, t.tasbihSave(), QString(), this);
    m_save->setObjectName(QStringLiteral("tasbihSave"));
    connect(m_save, &QPushButton::clicked, this, &TasbihTargetEditor::submit);
    row->addWidget(cancel);
    row->addWidget(m_save);
    column->addLayout(row);
    // The same parser decides here and in submit(), so an empty field or a 0 disables Save.
    const auto follow = [this] { m_save->setEnabled(tasbihTypedCount(m_value->text()).has_value()); };
    connect(m_value, &QLineEdit::textChanged, this, follow);
    connect(m_value, &QLineEdit::returnPressed, this, &TasbihTargetEditor::submit);
    follow();
}

void TasbihTargetEditor::submit()
{
    if (const std::optional<int> n = tasbihTypedCount(m_value->text()))
        emit finished(*n);
}

// Takes the dhikr by value and copies it into the builder, so nothing refers to the caller's
// object while the dialog is open.
QCoro::Task<std::optional<TasbihDhikrEdit>> showTasbihDhikrEditor(QWidget* context,
                                                                  std::optional<TasbihCustomDhikr> existing)
{
    ZorvaDialogOptions options;
    options.maxWidth = 520;
    ZorvaDialog::Builder builder = [existing](ZorvaDialog& dialog) {
        auto* editor = new TasbihDhikrEditor(existing);
        // The dialog is the context of the connection, so the captured pointer is not used after
        // the dialog is gone. The edit travels as a QVariant, which relies on the metatype
        // declared in the header.
        QObject::connect(editor, &TasbihDhikrEditor::finished, &dialog,
                         [d = &dialog](const TasbihDhikrEdit& edit) { d->done(QVariant::fromValue(edit)); });
        QObject::connect(editor, &TasbihDhikrEditor::cancelled, &dialog, [d = &dialog] { d->dismiss(); });
        dialog.setInitialFocus(editor->textField());
        return editor;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    // No result, or one that is not an edit, counts as cancelled. A deletion is a result like any
    // other and comes back with remove set.
    if (!result || !result->canConvert<TasbihDhikrEdit>())
        co_return std::nullopt;
    co_return result->value<TasbihDhikrEdit>();
}

QCoro::Task<std::optional<int>> showTasbihTargetEditor(QWidget* context, int target)
{
    ZorvaDialogOptions options;
    options.maxWidth = 400;
    ZorvaDialog::Builder builder = [target](ZorvaDialog& dialog) {
        auto* editor = new TasbihTargetEditor(target);
        QObject::connect(editor, &TasbihTargetEditor::finished, &dialog,
                         [d = &dialog](int value) { d->done(value); });
        QObject::connect(editor, &TasbihTargetEditor::cancelled, &dialog, [d = &dialog] { d->dismiss(); });
        dialog.setInitialFocus(editor->field());
        return editor;
    };
    const std::optional<QVariant> result = co_await showZorvaDialog(context, std::move(builder), options);
    if (!result)
        co_return std::nullopt;
    // The form emits only counts that passed tasbihTypedCount, so a number returned here is at
    // least 1.
    co_return result->toInt();
}

} // namespace zorva
