#pragma once
// The terms of use and the privacy policy: packaged JSON assets with an edition
// per language ("assets/legal/terms.json", "assets/legal/privacy.json"), parsed
// into sections and shown read-only in an application dialog. One date names the
// current edition of both; the welcome stores it when the user accepts them.

#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

class ZorvaScrollArea;
class ZorvaText;

enum class LegalDocumentKind { Terms, Privacy };
QString toName(LegalDocumentKind kind);

// A document or edition that is not of the expected form; the message names which part.
class LegalDocumentFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LegalSection {
    QString heading;
    QStringList body;
    bool operator==(const LegalSection&) const = default;
};

struct LegalDocument {
    // The edition of both documents, shown as their date and stored as the accepted terms version.
    static inline const QString kEdition = QStringLiteral("2026-10-05");

    QString title;
    QString intro;
    QList<LegalSection> sections;
    bool operator==(const LegalDocument&) const = default;

    static QString assetPath(LegalDocumentKind kind);
    // The edition for `languageCode`, else the Arabic one; a malformed edition for
    // the language is an error, never a reason to fall back. Throws LegalDocumentFormatError.
    static LegalDocument parse(const QByteArray& text, const QString& languageCode);
    // Reads the packaged asset (kept in memory after the first read) and parses it.
    static QCoro::Task<LegalDocument> load(LegalDocumentKind kind, QString languageCode);
};

// "Last updated: <date>" in the interface language, with Arabic-Indic digits in Arabic.
QString legalLastUpdatedLine();

// The read-only window of one document: loading, failed or the document.
class LegalDocumentWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kPadding = 24;
    static constexpr int kIconSize = 24;
    static constexpr double kLineHeight = 1.8;
    static constexpr int kParagraphGap = 12;
    static constexpr int kSectionGap = 20;

    enum class State { Loading, Failed, Loaded };

    explicit LegalDocumentWindow(LegalDocumentKind kind, QWidget* parent = nullptr);

    State state() const { return m_state; }
    const std::optional<LegalDocument>& document() const { return m_document; }
    ZorvaText* titleText() const { return m_title; }
    // The body's texts in order (empty while loading).
    QList<ZorvaText*> bodyTexts() const { return m_bodyTexts; }
    ZorvaScrollArea* scrollArea() const { return m_scroll; }

protected:
    void restyle() override;

private:
    QCoro::Task<> loadDocument();
    void showBody();

    LegalDocumentKind m_kind;
    State m_state = State::Loading;
    std::optional<LegalDocument> m_document;
    QWidget* m_icon;
    ZorvaText* m_title;
    QWidget* m_bodyHolder;
    ZorvaScrollArea* m_scroll = nullptr;
    QList<ZorvaText*> m_bodyTexts;
};

// Opens the document's window over the window that shows `context`; ends when it closes.
QCoro::Task<void> showLegalDocument(QWidget* context, LegalDocumentKind kind);

} // namespace zorva
