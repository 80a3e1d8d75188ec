/*
 * Builds the dialog content that shows a finished session's result and collects a note, and runs
 * it as an awaitable question. The constructor turns the four numbers into labels and lays out the
 * note field and buttons. showTasmeeFinishDialog hands a builder to showZorvaDialog and suspends
 * until the dialog is answered. The buttons reach the enclosing ZorvaDialog through
 * ZorvaDialog::of, and the note text travels back as a QVariant that the coroutine turns into a
 * string.
 */
#include "features/tasmee/tasmee_finish_dialog.h"

#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_session_bar.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QTextEdit>

namespace zorva {

TasmeeFinishDialog::TasmeeFinishDialog(int score, int wrong, int words, int takes, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"tasmeeFinishDialog"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = !t.isEnglish();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The grade is worked out once from the score; its colour is shared by the score and the grade
    // label, so the two always match.
    const TasmeeGrade grade = tasmeeGradeOf(score);
    const QColor color = tasmeeGradeColor(grade, palette());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(content_ui::text(t.tasmeeFinishTitle(), ZorvaTextRole::TitleLarge));

    auto* result = new QHBoxLayout;
    result->setSpacing(14);
    m_score = content_ui::text(arabicPercent(score, arabic), ZorvaTextRole::DisplaySmall, color);
    m_score->setObjectName(u"tasmeeFinishScore"_qs);
    ZorvaTextStyle heavy = m_score->textStyle();
    heavy.weight = 800;
    m_score->setTextStyle(heavy);
    result->addWidget(m_score, 0, Qt::AlignVCenter);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(2);
    m_grade = content_ui::text(tasmeeGradeLabel(grade), ZorvaTextRole::TitleMedium, color);
    m_grade->setObjectName(u"tasmeeFinishGrade"_qs);
    facts->addWidget(m_grade);
    // The counts go in first and the finished line is converted afterwards, so the digits of both
    // numbers are handled in one pass.
    const QString wrongLine = fillIn(t.tasmeeWrongOfWords(), {{u"wrong", QString::number(wrong)}, {u"words", QString::number(words)}});
    facts->addWidget(content_ui::text(arabicDigits(wrongLine, arabic), ZorvaTextRole::BodySmall, scheme.hint));
    // With zero takes no label is made, m_takes stays null and takesText() returns null, so
    // callers must check it.
    if (takes > 0) {
        m_takes = content_ui::text(arabicDigits(fillIn(t.tasmeeTakesCount(), {{u"n", QString::number(takes)}}), arabic),
                                   ZorvaTextRole::BodySmall, scheme.hint);
        m_takes->setObjectName(u"tasmeeFinishTakes"_qs);
        facts->addWidget(m_takes);
    }
    result->addLayout(facts, 1);
    column->addLayout(result);

    column->addWidget(content_ui::text(t.tasmeeNoteLabel(), ZorvaTextRole::LabelLarge));
    m_note = new QTextEdit;
    m_note->setObjectName(u"tasmeeFinishNote"_qs);
    // Pasted formatting is dropped on entry, so what the user sees agrees with the plain text that
    // is saved.
    m_note->setAcceptRichText(false);
    m_note->setPlaceholderText(t.tasmeeNoteHint());
    // The height is measured from the field's font: with a line spacing of 20 the field is 20 * 3
    // + 16 = 76 pixels high, and longer notes scroll inside it.
    const int line = QFontMetrics(m_note->font()).lineSpacing();
    m_note->setFixedHeight(line * kNoteLines + 16);
    column->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.tasmeeCancel());
    m_cancel->setObjectName(u"tasmeeFinishCancel"_qs);
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, t.tasmeeSaveSession());
    m_save->setObjectName(u"tasmeeFinishSave"_qs);
    // The dialog is looked up at the click, because this widget is built before the dialog takes
    // it in. Outside a ZorvaDialog the click does nothing.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(m_note->toPlainText());
    });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<QString>> showTasmeeFinishDialog(QWidget* context, int score, int wrong, int words, int takes)
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    // The builder holds its own copies of the numbers, so it does not depend on this function's
    // parameters when it runs.
    ZorvaDialog::Builder builder = [score, wrong, words, takes](ZorvaDialog& dialog) {
        auto* content = new TasmeeFinishDialog(score, wrong, words, takes);
        dialog.setInitialFocus(content->noteField());
        return static_cast<QWidget*>(content);
    };
    const std::optional<QVariant> answer = co_await showZorvaDialog(context, std::move(builder), options);
    // No answer and an empty note are different results: the first gives nullopt, the second an
    // empty string.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}

} // namespace zorva
