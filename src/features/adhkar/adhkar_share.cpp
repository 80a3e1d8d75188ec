/*
 * Offers ways to take adhkar out of the application: as text for the clipboard or as a PDF file.
 * The share window only returns which choice was made; carrying it out is left to the caller. The
 * text builders compose one dhikr or a whole set, and the PDF path asks for a place, builds a
 * print document, renders it and writes the file. Repeat counts go through one function, so the
 * copied text and the printed page word them alike.
 */
#include "features/adhkar/adhkar_share.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "base_ui/shown_in_window.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QBoxLayout>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace zorva {

// Empty for a count below 2, since a dhikr said once needs no instruction. In Arabic the digits of
// the finished sentence are reshaped, so the localized text itself can carry ordinary ones.
QString adhkarSayTimes(int count, const AppLocalizations& l10n, bool arabic)
{
    if (count < 2)
        return {};
    const QString text = l10n.adhkarSayTimes(count);
    return arabic ? shapeArabicDigits(text) : text;
}

QString dhikrShareText(const Dhikr& dhikr, const AppLocalizations& l10n, bool arabic)
{
    // The translation is left out in Arabic. The other entries may also be absent or empty, as
    // with a dhikr said once or one without a source.
    return referencedClipboardText(dhikr.text, {arabic ? std::nullopt : dhikr.translation,
                                                adhkarSayTimes(dhikr.repeat, l10n, arabic), dhikr.source});
}

QString adhkarSetShareText(const QString& title, const QList<Dhikr>& dhikrs, const AppLocalizations& l10n,
                           bool arabic)
{
    QStringList blocks{title.trimmed()};
    for (const Dhikr& dhikr : dhikrs) {
        const QString text = dhikrShareText(dhikr, l10n, arabic);
        // A label goes on its own line directly above its dhikr, inside the same block, so the
        // separator falls only between the title and the dhikrs.
        blocks.append(dhikr.label ? *dhikr.label + QLatin1Char('\n') + text : text);
    }
    return blocks.join(QStringLiteral("\n\n• • •\n\n"));
}

namespace {

// The share window's texts and icons take the colours of the theme in force.
class ShareWindowContent : public QWidget {
protected:
    void changeEvent(QEvent* event) override
    {
        // The base class handles the event first; then only a palette change goes on to recolour
        // the children.
        QWidget::changeEvent(event);
        if (event->type() != QEvent::PaletteChange)
            return;
        const ZorvaScheme scheme(palette());
        // Only texts made by roleText carry the "textRole" property, so any other ZorvaText inside
        // the window keeps its style.
        for (ZorvaText* text : findChildren<ZorvaText*>())
            if (const QVariant role = text->property("textRole"); role.isValid())
                text->setTextStyle(scheme.text(ZorvaTextRole(role.toInt())));
        // Icons are found by object name, so an icon in this window that should follow the theme
        // must be given the name "shareChoiceIcon".
        for (ZorvaIconView* icon : findChildren<ZorvaIconView*>(QStringLiteral("shareChoiceIcon")))
            icon->setColor(ZorvaEduTheme::emeraldOn(palette()));
    }
};

ZorvaText* roleText(const QString& text, ZorvaTextRole role, const ZorvaScheme& scheme)
{
    auto* made = new ZorvaText(text, scheme.text(role));
    // The role is stored as an int so that changeEvent can work out the style again from a new
    // palette; without it the text would keep the colours it was created with.
    made->setProperty("textRole", int(role));
    return made;
}

// One choice of the share window: an emerald icon, a title and a subtitle.
QWidget* shareChoiceRow(ZorvaDialog& dialog, const QString& icon, const QString& title, const QString& subtitle,
                        AdhkarShareChoice choice, const QString& name)
{
    auto* row = new ZorvaInkWell(12);
    row->setObjectName(name);
    row->setAccessibleName(title);
    const ZorvaScheme scheme(dialog.palette());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(14);
    auto* picture = new ZorvaIconView(icon, 26);
    picture->setObjectName(QStringLiteral("shareChoiceIcon"));
    picture->setColor(ZorvaEduTheme::emeraldOn(dialog.palette()));
    layout->addWidget(picture, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(roleText(title, ZorvaTextRole::TitleSmall, scheme));
    texts->addWidget(roleText(subtitle, ZorvaTextRole::BodySmall, scheme));
    layout->addLayout(texts, 1);
    // The row is the connection's context, so the connection ends with it. The dialog is captured
    // by reference and must live as long as the row can be clicked. The choice travels as an int,
    // which showAdhkarShareWindow turns back into the enum.
    QObject::connect(row, &QAbstractButton::clicked, row,
                     [&dialog, choice] { dialog.done(QVariant::fromValue(int(choice))); });
    return row;
}

} // namespace

namespace {

// The rows take their first colours from the dialog's palette, because the content is not yet
// placed in the dialog while it is being built. Later theme changes arrive through
// ShareWindowContent.
QWidget* buildShareWindow(ZorvaDialog& dialog)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* content = new ShareWindowContent;
    content->setObjectName(QStringLiteral("adhkarShareWindow"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    const ZorvaScheme scheme(dialog.palette());
    header->addWidget(roleText(l10n.adhkarShareAndPrint(), ZorvaTextRole::TitleMedium, scheme), 1);
    header->addWidget(new ZorvaCloseButton);
    column->addLayout(header);
    column->addWidget(shareChoiceRow(dialog, QStringLiteral("picture_as_pdf"), l10n.adhkarShareCurrent(),
                                     l10n.adhkarSharePdfSubtitle(), AdhkarShareChoice::currentPdf,
                                     QStringLiteral("adhkarShareCurrent")));
    column->addWidget(shareChoiceRow(dialog, QStringLiteral("library_books"), l10n.adhkarShareSet(),
                                     l10n.adhkarSharePdfSubtitle(), AdhkarShareChoice::setPdf,
                                     QStringLiteral("adhkarShareSet")));
    column->addWidget(shareChoiceRow(dialog, QStringLiteral("copy_all"), l10n.adhkarShareCopy(),
                                     l10n.adhkarShareCopySubtitle(), AdhkarShareChoice::copySet,
                                     QStringLiteral("adhkarShareCopy")));
    return content;
}

ZorvaDialogOptions shareWindowOptions()
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    options.semanticLabel = AppLocalizations::of().adhkarShareAndPrint();
    return options;
}

} // namespace

QCoro::Task<std::optional<AdhkarShareChoice>> showAdhkarShareWindow(QWidget* context)
{
    const std::optional<QVariant> result = co_await showZorvaDialog(context, &buildShareWindow, shareWindowOptions());
    // No result, or one that does not convert to an int, counts as no choice made.
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return AdhkarShareChoice(result->toInt());
}

QString adhkarPdfName(const QString& title)
{
    QString name = title;
    // Control characters and characters that file systems reserve become spaces rather than
    // vanishing, so words stay apart: "a/b: c" becomes "a b c" once simplified() has merged the
    // runs of spaces.
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u' ';
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("adhkar");
    return name + QStringLiteral(".pdf");
}

QString withPdfExtension(const QString& path)
{
    // Only the last path component is examined, so a dot in a folder name does not count as an
    // extension.
    const QString file = QFileInfo(path).fileName();
    const qsizetype dot = file.lastIndexOf(u'.');
    // The comparison ignores case, so "set.PDF" is kept as it is, while "set.txt" becomes
    // "set.txt.pdf" and keeps its old ending.
    if (dot >= 0 && file.mid(dot).toLower() == u".pdf")
        return path;
    return path + QStringLiteral(".pdf");
}

QCoro::Task<std::optional<QString>> pickAdhkarPdfLocation(QWidget* context, QString suggestedName)
{
    const QString filter = AppLocalizations::of().adhkarPdfFileType() + QString::fromLatin1(" (*.pdf)");
    const QString path = chooseSaveFile(context, FileKind::documents, suggestedName, filter);
    // An empty path means no file was chosen, and it is turned into nothing so that callers have a
    // single case to test.
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

AdhkarPrintLabels adhkarPrintLabels(const AppLocalizations& l10n, bool arabic)
{
    AdhkarPrintLabels labels;
    labels.brand = l10n.adhkarPrintBrand();
    // The page pattern is copied into the function, while sayTimes below keeps a reference to
    // l10n, so the localizations must outlive the labels.
    labels.pageLabel = [text = l10n.adhkarPrintPageOf(), arabic](int page, int count) {
        return fillIn(text, {{u"page", arabicDigits(page, arabic)}, {u"count", arabicDigits(count, arabic)}});
    };
    labels.sayTimes = [&l10n, arabic](int count) { return adhkarSayTimes(count, l10n, arabic); };
    return labels;
}

std::unique_ptr<AdhkarPrintDocument> adhkarPrintDocument(const QList<Dhikr>& dhikrs, const QString& title)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    // The last argument is true only in English, the opposite of the flag given to the labels,
    // while the layout direction follows the language too.
    return std::make_unique<AdhkarPrintDocument>(
        title, dhikrs, adhkarPrintLabels(l10n, arabic),
        AdhkarPrintStyle::standard(arabic ? Qt::RightToLeft : Qt::LeftToRight), !arabic);
}

QCoro::Task<> saveAdhkarPdf(QWidget* context, QList<Dhikr> dhikrs, std::function<void(bool)> busy, QString fileName,
                            QString title, AdhkarPdfPicker pick)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The outcome is told even when the deck has closed in the meantime.
    NoticeHost* notices = NoticeHost::of(context);
    // The picker may suspend for a long time, and the guarded pointer turns null if the widget is
    // destroyed meanwhile.
    QPointer<QWidget> asker(context);
    const std::optional<QString> place = co_await pick(context, adhkarPdfName(fileName));
    // Leaving here happens before busy(true), so a cancelled save never shows the busy state.
    if (!place || !asker)
        co_return;
    std::unique_ptr<AdhkarPrintDocument> document = adhkarPrintDocument(dhikrs, title);
    // Each path from here on calls busy(false) once, whether the save works, fails in an expected
    // way or throws something else.
    busy(true);
    // Success is assumed, and the two handlers below replace the text, so one piece of code at the
    // end shows either outcome.
    QString notice = l10n.adhkarPdfSaved();
    try {
        const QByteArray pdf = co_await renderAdhkarPdf(*document);
        // The file is written only after rendering has finished, so a painting error leaves the
        // chosen path untouched.
        writeFileAtomic(withPdfExtension(*place), pdf);
    } catch (const FileSystemError& error) {
        qDebug().noquote() << QString::fromLatin1("[adhkar] the PDF could not be written: ") + QString::fromUtf8(error.what());
        notice = l10n.adhkarPdfFailed();
    } catch (const std::logic_error& error) {
        qDebug().noquote() << QString::fromLatin1("[adhkar] the PDF could not be painted: ") + QString::fromUtf8(error.what());
        notice = l10n.adhkarPdfFailed();
    } catch (...) {
        // An unexpected exception still releases the document and ends the busy state before it
        // goes on to the caller; no notice is shown for it.
        document->dispose();
        busy(false);
        throw;
    }
    document->dispose();
    busy(false);
    if (notices) {
        // The current notice is hidden first, so the outcome takes its place.
        notices->hideCurrentNotice();
        notices->showNotice(notice);
    }
}

} // namespace zorva
