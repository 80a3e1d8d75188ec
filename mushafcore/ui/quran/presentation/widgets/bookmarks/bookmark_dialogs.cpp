/*
 * Builds three bookmark dialogs and turns the way they close into a result. Each is made by
 * handing `showReaderDialog` a builder that lays out the body and wires its buttons to close the
 * dialog. The label and replace dialogs then act in a `closed` handler, which can run long after
 * the opening function has returned, so what it needs is held in copies, shared storage or a
 * guarded pointer. The hint reports nothing back and only records in the reader box that it was
 * offered.
 */
#include "quran/presentation/widgets/bookmarks/bookmark_dialogs.h"

#include "base/detail_joiner.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/utils/grapheme_clusters.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace mushafcore {

namespace {

// Key of the stored flag that keeps the hint from showing twice; under another key, readers who
// have seen the hint would get it again.
constexpr const char* kSeenBookmarkRemovalHint = "zorva_seen_bookmark_removal_hint";
// Both answers are non-zero, because a dialog closed without a value reads as 0 and must match
// neither.
constexpr int kAnswerYes = 1;
constexpr int kAnswerNo = 2;
constexpr qreal kDialogMaxWidth = 420;

// "<surah name in the Quran font> · Ayah n", then " · label" when asked (the Arabic comma
// in a right-to-left language).
QLabel* namingLine(const BookmarkModel& bookmark, const QString& lang, bool withLabel, bool dark, QWidget* parent)
{
    const QString joiner = zorva::detailJoiner(qlIsRtl(lang));
    // This form of `arg` fills all four places in one pass, so a percent sign and digit inside a
    // name are not taken for a placeholder. The name is escaped because the label shows rich text.
    QString text = QStringLiteral("<span style=\"font-family:'%1'; font-size:15px\">%2</span>%3%4")
                       .arg(qlFontFamily(QStringLiteral("hafs")), bookmark.name.toHtmlEscaped(), joiner,
                            qlFill(ql::bookmarksAyah(lang),
                                   {{u"ayah", convertNumbersAccordingToLang(QString::number(bookmark.ayahNumber), lang)}}));
    // The label is the user's own text: unescaped, one such as "a < b" could be read as markup.
    if (withLabel && bookmark.label)
        text += joiner + bookmark.label->toHtmlEscaped();
    QLabel* line = readerTextLabel(text, readerUiFont(lang, 12), withOpacity(AppColors::getTextColor(dark), 0.6), parent);
    line->setObjectName(QStringLiteral("bookmarkNaming"));
    line->setTextFormat(Qt::RichText);
    // Long text wraps rather than widening the window. The height cap is measured at size 15, the
    // larger of the two sizes in the text, and lines past it are cut off.
    line->setWordWrap(true);
    // Two lines at most.
    line->setMaximumHeight(2 * QFontMetrics(readerUiFont(lang, 15)).lineSpacing());
    return line;
}

// Serves the choices that change no bookmark (Skip, Cancel, keeping the old one, Got it), while
// `filledButton` marks the ones that do.
QPushButton* textButton(const QString& text, const QString& lang, bool dark, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(readerUiFont(lang, 14, QFont::Medium));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:8px 12px;}")
                              .arg(AppColors::getAccent(dark).name(QColor::HexArgb)));
    return button;
}

QPushButton* filledButton(const QString& text, const QString& lang, bool dark, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(readerUiFont(lang, 14, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    const QColor accent = AppColors::getAccent(dark);
    // The text takes the app's background colour, so it follows `dark` together with the accent
    // behind it.
    button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:18px;"
                                         "padding:8px 20px;}")
                              .arg(accent.name(QColor::HexArgb), AppColors::getBackgroundColor(dark).name()));
    return button;
}

// Two buttons at the end of a row, 8 apart.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

// A framed reader window around `body`, titled, whose close button dismisses.
QWidget* labelledWindow(QWidget* body, const QString& lang, const QString& title, bool dark)
{
    ZorvaWindow::Options options;
    options.isDark = dark;
    options.languageCode = lang;
    options.title = title;
    options.direction = qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight;
    auto* window = new ZorvaWindow(body, options);
    window->setLayoutDirection(*options.direction);
    return window;
}

// The body of a titled window, laid out in the language's direction.
QVBoxLayout* windowColumn(QWidget* body, const QString& lang)
{
    body->setLayoutDirection(qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(10);
    return column;
}

// The dialog's own colour is fully transparent, since `labelledWindow` supplies the frame.
// `semanticLabel` is the window title, so the accessible name and the visible title agree.
ReaderDialogOptions dialogOptions(const QString& semanticLabel)
{
    return ReaderDialogOptions{QColor::fromRgba(0x00000000u), kDialogMaxWidth, std::nullopt, semanticLabel};
}

// A press on the window outside the field takes the keyboard focus from it.
class FocusDropper : public QObject {
public:
    // Installed on the dialog's body, so it sees presses on the body itself and those that child
    // widgets leave unhandled, but not a press that a button accepts.
    FocusDropper(QLineEdit* field, QObject* parent) : QObject(parent), m_field(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_field && watched != m_field)
            m_field->clearFocus();
        // The base class answers false, so the press goes on to its target; the filter only
        // watches.
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null if the field is destroyed before the filter, which is why the filter tests it
    // first.
    QPointer<QLineEdit> m_field;
};

} // namespace

QString bookmarkLabelTitle(const QString& lang, bool isRename)
{
    return isRename ? ql::bookmarksRename(lang)
                    : ql::bookmarkDialogNameOptional(lang);
}

QString bookmarkReplaceTitle(const QString& lang)
{
    return ql::bookmarkDialogColourExists(lang);
}

QString bookmarkReplaceQuestion(const QString& lang, const QString& colourName)
{
    return qlFill(ql::bookmarkDialogReplaceQuestion(lang), {{u"colour", colourName}});
}

void showBookmarkLabelDialog(QWidget* context, BookmarksCtrl& bookmarks, const BookmarkModel& bookmark, bool isRename,
                             const QString& lang, std::function<void()> done, bool isDark)
{
    const QString title = bookmarkLabelTitle(lang, isRename);
    // Shared between the builder's `accept` and the `closed` handler, both of which run after this
    // function has returned. An unset value means dismissed and leaves the label alone; a set but
    // blank text is a real answer that removes the label.
    auto answer = std::make_shared<std::optional<QString>>();
    // The builder borrows this function's locals by reference, so it is valid only during this
    // call. The button handlers inside it live longer and therefore copy what they use.
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* body = new QWidget();
            QVBoxLayout* column = windowColumn(body, lang);
            column->addWidget(namingLine(bookmark, lang, false, isDark, body));

            auto* field = new QLineEdit(bookmark.label.value_or(QString()), body);
            field->setObjectName(QStringLiteral("bookmarkLabelField"));
            field->setFont(readerUiFont(lang, 15));
            field->setPlaceholderText(ql::bookmarkDialogNamePlaceholder(lang));
            field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            // Room for a label of the full 40 characters and a title that does not touch the window's edge.
            field->setMinimumWidth(320);
            column->addWidget(field);
            auto* counter = readerTextLabel(QString(), readerUiFont(lang, 11),
                                        withOpacity(AppColors::getTextColor(isDark), 0.6), body);
            counter->setObjectName(QStringLiteral("bookmarkLabelCounter"));
            counter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            column->addWidget(counter);
            const auto count = [field, counter, lang] {
                // Typing stops at the limit, counted as users count characters.
                const QString text = field->text();
                // Works on whole clusters, so a cut never splits a character made of several code
                // units. For 45 plain letters `kept` holds the first 40.
                const QString kept = firstGraphemeClusters(text, kBookmarkLabelMaxClusters);
                if (kept.size() < text.size()) {
                    // Read before `setText`, which moves the cursor to the end; capped because the
                    // old position may lie beyond the shortened text.
                    const int cursor = std::min(field->cursorPosition(), int(kept.size()));
                    // This emits `textChanged` again. The nested run finds nothing left to cut, so
                    // the recursion ends after one step.
                    field->setText(kept);
                    field->setCursorPosition(cursor);
                }
                // Reads the field afresh, as the trim above may have changed it: 45 letters show
                // as 40/40, not 45/40.
                counter->setText(convertNumbersAccordingToLang(
                    QStringLiteral("%1/%2").arg(graphemeClusterCount(field->text())).arg(kBookmarkLabelMaxClusters),
                    lang));
            };
            QObject::connect(field, &QLineEdit::textChanged, counter, count);
            // The field got its text before the connection was made, so the first count, and the
            // trim of an overlong stored label, need this call.
            count();

            QPushButton* dismiss = textButton(isRename ? ql::bookmarkDialogCancel(lang)
                                                       : ql::bookmarkDialogSkip(lang),
                                              lang, isDark, body);
            dismiss->setObjectName(QStringLiteral("bookmarkLabelDismiss"));
            QPushButton* save = filledButton(ql::bookmarkDialogSave(lang), lang, isDark, body);
            save->setObjectName(QStringLiteral("bookmarkLabelSave"));
            column->addLayout(buttonRow(dismiss, save));

            // The answer is stored before `done`, since closing the dialog is what leads the
            // `closed` handler to read it.
            const auto accept = [dialog, field, answer] {
                *answer = field->text();
                dialog->done(true);
            };
            QObject::connect(save, &QPushButton::clicked, dialog, accept);
            QObject::connect(field, &QLineEdit::returnPressed, dialog, accept);
            // This path never touches `answer`, so the `closed` handler sees it unset and skips
            // the rename.
            QObject::connect(dismiss, &QPushButton::clicked, dialog, &zorva::ZorvaDialog::dismiss);
            body->installEventFilter(new FocusDropper(field, body));
            // While the builder runs, the body is not yet inside any window, so the focus request
            // is queued for a later turn of the event loop.
            QPointer<QLineEdit> focus(field);
            QMetaObject::invokeMethod(
                field, [focus] { if (focus) focus->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
            return labelledWindow(body, lang, title, isDark);
        },
        context, dialogOptions(title));
    // With no dialog there will be no `closed` signal; `done` runs here so that a caller waiting
    // on it can go on.
    if (!dialog) {
        if (done)
            done();
        return;
    }
    dialog->setObjectName(QStringLiteral("bookmarkLabelDialog"));
    // The controller may be destroyed while the dialog is open; the guarded pointer then turns
    // null and the answer is dropped.
    QPointer<BookmarksCtrl> ctrl(&bookmarks);
    // Only the id is kept, because the `bookmark` reference need not outlive this call.
    const qint64 id = bookmark.id;
    // `done` runs for a dismissal as well as a save, and after the rename, so it finds the new
    // label in place.
    QObject::connect(dialog, &zorva::ZorvaDialog::closed, [ctrl, id, answer, done] {
        if (*answer && ctrl)
            ctrl->renameBookmark(id, **answer);
        if (done)
            done();
    });
}

// `done` is called without a test, so it must hold a function, unlike the optional one of
// `showBookmarkLabelDialog`.
void askReplaceBookmark(QWidget* context, const BookmarkModel& existing, const QString& colourName, const QString& lang,
                        std::function<void(std::optional<bool>)> done, bool isDark)
{
    const QString title = bookmarkReplaceTitle(lang);
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* body = new QWidget();
            QVBoxLayout* column = windowColumn(body, lang);
            QLabel* question = readerTextLabel(bookmarkReplaceQuestion(lang, colourName), readerUiFont(lang, 14),
                                           AppColors::getTextColor(isDark), body);
            question->setObjectName(QStringLiteral("bookmarkReplaceQuestion"));
            question->setWordWrap(true);
            column->addWidget(question);
            column->addWidget(namingLine(existing, lang, true, isDark, body));
            QPushButton* keep = textButton(ql::bookmarkDialogKeepOld(lang),
                                           lang, isDark, body);
            keep->setObjectName(QStringLiteral("bookmarkReplaceNo"));
            QPushButton* remove = filledButton(
                ql::bookmarkDialogRemoveOld(lang), lang, isDark, body);
            remove->setObjectName(QStringLiteral("bookmarkReplaceYes"));
            column->addLayout(buttonRow(keep, remove));
            QObject::connect(keep, &QPushButton::clicked, dialog, [dialog] { dialog->done(kAnswerNo); });
            QObject::connect(remove, &QPushButton::clicked, dialog, [dialog] { dialog->done(kAnswerYes); });
            return labelledWindow(body, lang, title, isDark);
        },
        context, dialogOptions(title));
    if (!dialog) {
        // Not being able to ask counts as a dismissal, so nothing is replaced without a clear yes.
        done(std::nullopt);
        return;
    }
    dialog->setObjectName(QStringLiteral("askReplaceBookmark"));
    QObject::connect(dialog, &zorva::ZorvaDialog::closed, [done, dialog] {
        // A dismissed dialog carries no value: the empty `QVariant` converts to 0, which is
        // neither 1 nor 2, and the result is `std::nullopt`.
        const int code = dialog->closedWith().value_or(QVariant()).toInt();
        done(code == kAnswerYes ? std::optional<bool>(true)
                                : code == kAnswerNo ? std::optional<bool>(false) : std::nullopt);
    });
}

void maybeShowBookmarkHint(QWidget* context, const QString& lang, bool isDark)
{
    // A missing flag counts as not seen. Without a view the function leaves before the flag is
    // written, so the hint stays available for a later call.
    if (!context || readerBoxBool(kSeenBookmarkRemovalHint).value_or(false))
        return;
    // Set before showing: a hint closed by a click outside, or never shown
    // because its view went away, is not offered again.
    ReaderBox::current().put(QString::fromLatin1(kSeenBookmarkRemovalHint), true);
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* body = new QWidget();
            body->setLayoutDirection(qlIsRtl(lang) ? Qt::RightToLeft : Qt::LeftToRight);
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(24, 20, 24, 12);
            column->setSpacing(10);
            QLabel* title = readerTextLabel(ql::bookmarkDialogRemovingMark(lang),
                                        readerUiFont(lang, 17, QFont::Bold), AppColors::getTextColor(isDark), body);
            title->setAlignment(Qt::AlignCenter);
            column->addWidget(title);
            QLabel* text = readerTextLabel(
                ql::bookmarkDialogRemovingMarkHint(lang),
                readerUiFont(lang, 14), AppColors::getTextColor(isDark), body);
            text->setObjectName(QStringLiteral("bookmarkHintBody"));
            text->setWordWrap(true);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            QPushButton* ok = textButton(ql::bookmarkDialogGotIt(lang), lang, isDark, body);
            ok->setObjectName(QStringLiteral("bookmarkHintOk"));
            column->addWidget(ok, 0, Qt::AlignCenter);
            // The value passed here is not read, as the hint has no `closed` handler.
            QObject::connect(ok, &QPushButton::clicked, dialog, [dialog] { dialog->done(true); });
            // Returned bare, without the titled frame of `labelledWindow`; that is why this body
            // sets its own direction and larger top margin.
            return body;
        },
        context, ReaderDialogOptions{QColor(), kDialogMaxWidth, std::nullopt, QString()});
    if (dialog)
        dialog->setObjectName(QStringLiteral("bookmarkHint"));
}

} // namespace mushafcore
