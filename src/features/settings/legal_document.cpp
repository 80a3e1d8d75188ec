/*
 * Reads the packaged legal JSON, checks it into a LegalDocument and shows it in a dialog.
 * showLegalDocument has the dialog build a LegalDocumentWindow, whose constructor draws the
 * waiting body and starts loadDocument. That awaits LegalDocument::load, which takes the bytes
 * from a per-process store or a worker thread and hands them to parse. The outcome goes into
 * m_document and m_state; showBody then makes new text widgets and restyle gives them their fonts.
 * The order matters: state first, then showBody, then restyle, which walks the widgets showBody
 * listed.
 */
#include "features/settings/legal_document.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/json.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>

namespace zorva {

namespace {

QString iconOf(LegalDocumentKind kind)
{
    return kind == LegalDocumentKind::Terms ? QStringLiteral("gavel") : QStringLiteral("privacy_tip");
}

QString fallbackTitle(LegalDocumentKind kind)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    return kind == LegalDocumentKind::Terms ? l10n.legalTerms() : l10n.legalPrivacy();
}

QString stringOf(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

// The assets' texts, each read once per process.
QHash<QString, QByteArray>& keptTexts()
{
    // The hash has no lock. The worker thread runs readFile alone and never touches it; load looks
    // up before the worker starts and stores after the await.
    static QHash<QString, QByteArray> kept;
    return kept;
}

std::optional<QByteArray> keptText(const QString& path)
{
    // Nullopt means the path was not read yet. An empty file that was read is kept as an empty
    // array and counts as found.
    const auto it = keptTexts().constFind(path);
    return it == keptTexts().constEnd() ? std::nullopt : std::optional(*it);
}

void keep(const QString& path, const QByteArray& text)
{
    keptTexts().insert(path, text);
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString toName(LegalDocumentKind kind)
{
    // The name is also the asset's file name, so changing "terms" here changes the path to be
    // read, now assets/legal/terms.json.
    return kind == LegalDocumentKind::Terms ? QStringLiteral("terms") : QStringLiteral("privacy");
}

QString LegalDocument::assetPath(LegalDocumentKind kind)
{
    return QStringLiteral("assets/legal/") + toName(kind) + QStringLiteral(".json");
}

// Gives a whole document or throws; a half-filled one is never returned. With editions "ar" and
// "en", the code "fr" gets the Arabic one.
LegalDocument LegalDocument::parse(const QByteArray& text, const QString& languageCode)
{
    const std::optional<Json> root = tryParseJson(text);
    if (!root || !root->is_object())
        throw LegalDocumentFormatError("not a legal document");
    const std::string language = languageCode.toStdString();
    const Json* edition = nullptr;
    if (root->contains(language))
        edition = &root->at(language);
    else if (root->contains("ar"))
        edition = &root->at("ar");
    // Each contains stands before its operator[], because on a const JSON object that operator
    // needs the key to exist. The type checks let stringOf convert later without a JSON type
    // error. An empty section list is refused, while an empty title or intro passes.
    if (!edition || !edition->is_object() || !edition->contains("title") || !(*edition)["title"].is_string()
        || !edition->contains("intro") || !(*edition)["intro"].is_string() || !edition->contains("sections")
        || !(*edition)["sections"].is_array() || (*edition)["sections"].empty())
        throw LegalDocumentFormatError("not a legal document edition");

    LegalDocument document;
    document.title = stringOf(edition->at("title"));
    document.intro = stringOf(edition->at("intro"));
    for (const Json& section : edition->at("sections")) {
        // The body must be an array but may be empty; the section then has its heading alone.
        if (!section.is_object() || !section.contains("heading") || !section["heading"].is_string()
            || !section.contains("body") || !section["body"].is_array())
            throw LegalDocumentFormatError("not a legal section");
        LegalSection parsed{stringOf(section["heading"]), {}};
        for (const Json& paragraph : section["body"]) {
            if (!paragraph.is_string())
                throw LegalDocumentFormatError("a paragraph is not a string");
            parsed.body.append(stringOf(paragraph));
        }
        document.sections.append(parsed);
    }
    return document;
}

QCoro::Task<LegalDocument> LegalDocument::load(LegalDocumentKind kind, QString languageCode)
{
    // The store is keyed by the resolved file, not by the kind, so another assets folder leads to
    // a fresh read.
    const QString path = AppPictures::assetFile(assetPath(kind));
    std::optional<QByteArray> text = keptText(path);
    if (!text) {
        // Read beside the UI thread; the window shows that it waits meanwhile.
        QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(readFile, path);
        text = co_await std::move(reading);
        // A failed read is not kept, so the next opening tries the disk again.
        if (!text)
            throw std::runtime_error(("cannot read " + assetPath(kind)).toStdString());
        keep(path, *text);
    }
    // The bytes are kept rather than the parsed document, since the next call may ask for another
    // language.
    co_return parse(*text, languageCode);
}

QString legalLastUpdatedLine()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QDate date = QDate::fromString(LegalDocument::kEdition, Qt::ISODate);
    // The label comes from AppLocalizations but the date's form from the theme's language, so a
    // language switch has to set both for the line to agree with itself.
    const bool arabic = ZorvaEduTheme::language() == QLatin1String("ar");
    const QString text = arabic ? QLocale(QLocale::Arabic).toString(date, QStringLiteral("d MMMM yyyy"))
                                : QLocale(QLocale::English).toString(date, QStringLiteral("MMMM d, yyyy"));
    return l10n.legalLastUpdated() + arabicDigits(text, arabic);
}

// --- the window ---

LegalDocumentWindow::LegalDocumentWindow(LegalDocumentKind kind, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_kind(kind),
      m_icon(new ZorvaIconView(iconOf(kind), kIconSize, this)),
      m_title(new ZorvaText(QString(), {}, this)),
      m_bodyHolder(new QWidget(this))
{
    setObjectName(QStringLiteral("legalDocumentWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setObjectName(QStringLiteral("legalTitle"));
    // This call gives m_bodyHolder its layout, which the margins below and showBody use; it has to
    // come first.
    layOutTitledWindow(this, m_icon, m_title, m_bodyHolder, kPadding);
    // The text scrolls away above the sheet's rounded foot, not cut by its curve.
    m_bodyHolder->layout()->setContentsMargins(0, 0, 0, ZorvaDialog::kRadius);

    // The state is still Loading here, so this puts up the ring and leaves m_bodyTexts empty;
    // restyle then sets just the title and the icon.
    showBody();
    restyle();
    // The edition is the one of the language in force when the window opened.
    fireAndForget(loadDocument(), QStringLiteral("legal document"));
}

QCoro::Task<> LegalDocumentWindow::loadDocument()
{
    // The window can be closed while the file is read. The guard is tested after the await, before
    // any member is touched again.
    QPointer<LegalDocumentWindow> self(this);
    const LegalDocumentKind kind = m_kind;
    std::optional<LegalDocument> document;
    try {
        QCoro::Task<LegalDocument> loading = LegalDocument::load(kind, ZorvaEduTheme::language());
        document = co_await std::move(loading);
    } catch (...) {
        // Every failure, whether an unreadable file or a malformed edition, ends here as a log
        // line; the document stays empty, which becomes the Failed state below.
        logLine(QStringLiteral("legal document unreadable: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_document = std::move(document);
    m_state = m_document ? State::Loaded : State::Failed;
    showBody();
    restyle();
}

void LegalDocumentWindow::showBody()
{
    QLayout* holder = m_bodyHolder->layout();
    // The old widgets are deleted on the spot, so the pointers to them are dropped right after;
    // restyle would otherwise walk deleted texts.
    clearLayout(holder, LayoutWidgets::deleteNow);
    m_bodyTexts.clear();
    m_scroll = nullptr;
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (m_state == State::Loading) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(kPadding, 48, kPadding, 48);
        layout->addWidget(new ZorvaProgressRing(36, box), 0, Qt::AlignCenter);
        holder->addWidget(box);
        return;
    }
    if (m_state == State::Failed) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(kPadding, 48, kPadding, 48);
        auto* message = new ZorvaText(AppLocalizations::of().legalUnreadable(), {}, box);
        message->setObjectName(QStringLiteral("legalFailed"));
        message->setAlignment(Qt::AlignHCenter);
        layout->addWidget(message);
        // The message joins the list so that restyle can set its style and put it in a new
        // language.
        m_bodyTexts.append(message);
        holder->addWidget(box);
        return;
    }
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(kPadding, 16, kPadding, kPadding);
    layout->setSpacing(0);
    // Texts are made without a style, and the object name is the key by which restyle picks one. A
    // new name that restyle does not know gets the paragraph style.
    const auto add = [&](const QString& text, const char* name, int gapAbove) {
        if (gapAbove > 0)
            layout->addSpacing(gapAbove);
        auto* view = new ZorvaText(text, {}, body);
        view->setObjectName(QString::fromLatin1(name));
        layout->addWidget(view);
        m_bodyTexts.append(view);
    };
    add(legalLastUpdatedLine(), "legalUpdated", 0);
    add(m_document->intro, "legalIntro", kParagraphGap);
    for (const LegalSection& section : std::as_const(m_document->sections)) {
        add(section.heading, "legalHeading", kSectionGap);
        // Half of 12 puts 6 pixels above a paragraph, against 20 above a heading.
        for (const QString& paragraph : section.body)
            add(paragraph, "legalParagraph", kParagraphGap / 2);
    }
    // The stretch takes the spare height, so a short document stays at the top.
    layout->addStretch(1);
    m_scroll = new ZorvaScrollArea(body);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    holder->addWidget(m_scroll);
    Q_UNUSED(scheme);
}

void LegalDocumentWindow::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleLarge);
    m_title->setTextStyle(title);
    // A loaded document keeps its own title after a language change; while loading or failed, the
    // title follows the interface.
    m_title->setText(m_state == State::Loaded ? m_document->title : fallbackTitle(m_kind));
    // The member is declared as a plain QWidget; the cast holds because the constructor always
    // makes a ZorvaIconView.
    static_cast<ZorvaIconView*>(m_icon)->setColor(scheme.primary);

    ZorvaTextStyle paragraph = scheme.text(ZorvaTextRole::BodyMedium);
    paragraph.height = kLineHeight;
    ZorvaTextStyle heading = scheme.text(ZorvaTextRole::TitleMedium);
    heading.color = scheme.primary;
    heading.weight = 800;
    const ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
    for (ZorvaText* text : std::as_const(m_bodyTexts)) {
        const QString name = text->objectName();
        if (name == QLatin1String("legalUpdated")) {
            text->setTextStyle(small);
            // The date line and the failure message are interface wording and are written again
            // here. The document's own texts get a new style but keep their words.
            text->setText(legalLastUpdatedLine());
        } else if (name == QLatin1String("legalHeading")) {
            text->setTextStyle(heading);
        } else if (name == QLatin1String("legalFailed")) {
            ZorvaTextStyle failed = scheme.text(ZorvaTextRole::BodyLarge);
            text->setTextStyle(failed);
            text->setText(l10n.legalUnreadable());
        } else {
            // The intro and the paragraphs both end up here.
            text->setTextStyle(paragraph);
        }
    }
}

QCoro::Task<void> showLegalDocument(QWidget* context, LegalDocumentKind kind)
{
    ZorvaDialogOptions options;
    options.maxWidth = LegalDocumentWindow::kMaxWidth;
    ZorvaDialog::Builder builder = [kind](ZorvaDialog&) { return new LegalDocumentWindow(kind); };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

} // namespace zorva
