#pragma once
// The plain text of a dhikr and of a whole set, as copied and shared.

#include "features/adhkar/adhkar_print.h"
#include "features/adhkar/adhkar_set.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zorva {

class AppLocalizations;

// "Said N times"; empty below 2.
QString adhkarSayTimes(int count, const AppLocalizations& l10n, bool arabic);
// The text, then the translation (not in Arabic), the say-times text and the
// source, one blank line apart.
QString dhikrShareText(const Dhikr& dhikr, const AppLocalizations& l10n, bool arabic);
// The title, then each dhikr's label and text, with "• • •" between blocks.
QString adhkarSetShareText(const QString& title, const QList<Dhikr>& dhikrs, const AppLocalizations& l10n,
                           bool arabic);

enum class AdhkarShareChoice { currentPdf, setPdf, copySet };

// The small window that offers the three ways; nothing when closed without a choice.
QCoro::Task<std::optional<AdhkarShareChoice>> showAdhkarShareWindow(QWidget* context);

// A file name from a title: characters no file system takes become spaces, runs
// of white space one space; "adhkar" when nothing is left; ".pdf" appended.
QString adhkarPdfName(const QString& title);
// The path unchanged when it ends in ".pdf" in any case; else with ".pdf" appended.
QString withPdfExtension(const QString& path);

// Where a PDF goes: the chosen path, or nothing when the user cancelled.
using AdhkarPdfPicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString suggestedName)>;
// The platform's save dialog for one PDF.
QCoro::Task<std::optional<QString>> pickAdhkarPdfLocation(QWidget* context, QString suggestedName);

// The labels of the printed adhkar in the interface language.
AdhkarPrintLabels adhkarPrintLabels(const AppLocalizations& l10n, bool arabic);
// The document in the interface's language and direction; translations only
// outside Arabic.
std::unique_ptr<AdhkarPrintDocument> adhkarPrintDocument(const QList<Dhikr>& dhikrs, const QString& title);

// Asks for a place, makes and writes the PDF and tells the outcome in a notice
// near `context`; `busy` is told true while the PDF is made and false after.
QCoro::Task<> saveAdhkarPdf(QWidget* context, QList<Dhikr> dhikrs, std::function<void(bool)> busy, QString fileName,
                            QString title, AdhkarPdfPicker pick);

} // namespace zorva
