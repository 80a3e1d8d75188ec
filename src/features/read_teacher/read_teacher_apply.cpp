/*
 * Runs the application form from picking documents to the service's answer. The public actions
 * change the member state (documents, message, sending flag, progress) and then call refresh(),
 * which rewrites the widgets from that state and emits changed(). add() and submit() are
 * coroutines that the form may not outlive, so each keeps a copy of the shared m_alive flag and
 * tests it after a wait before it touches a member again. While m_sending is set the inputs are
 * disabled, and remove() and a second submit() return at once.
 */
#include "features/read_teacher/read_teacher_apply.h"

#include "base/async.h"
#include "content/live/read_teacher_service.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "utils/format_size.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>

#include <utility>

namespace zorva {

namespace {

constexpr int kApplyRadius = 20;
constexpr int kApplyPadding = 18;
constexpr int kApplyGap = 10;

// Every language other than English counts as Arabic here, which decides the digits of the limits.
bool readApplyArabic()
{
    return !content_ui::english();
}

// An empty name leaves the label without an object name; the named labels can be found with
// findChild.
ZorvaText* readApplyText(const QString& text, ZorvaTextRole role, std::optional<QColor> color = std::nullopt,
                         const QString& name = QString())
{
    ZorvaText* label = content_ui::text(text, role, color);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

ReadDocumentPicker readSystemDocumentPicker()
{
    // The lambda captures nothing, so its coroutine does not depend on the function object staying
    // alive. Patterns and filter text are made at each call and so follow the language of that
    // moment: an extension "pdf" becomes "*.pdf", and the patterns end up space-separated in
    // brackets after the label, the form Qt's file dialogs expect.
    return [](QWidget* context) -> QCoro::Task<QStringList> {
        QStringList patterns;
        for (const QString& extension : ReadTeacherService::documentExtensions())
            patterns << u"*."_qs + extension;
        const QString filter = AppLocalizations::of().readGatePickerTypes() + u" ("_qs + patterns.join(u' ') + u')';
        co_return chooseOpenFiles(context, FileKind::documents, filter);
    };
}

QString readDocumentLimitText(const AppLocalizations& l10n, bool arabic)
{
    return formatContentSize(l10n, arabic, ReadTeacherService::kMaxDocumentBytes);
}

// `inputs` is moved from first, so gender and track are read from m_inputs. This relies on
// m_inputs being declared before m_gender and m_track, because members are initialised in the
// order of their declaration.
ReadApplicationForm::ReadApplicationForm(ReadTeacherService& service, Inputs inputs, QWidget* parent)
    : ZorvaThemedWidget(parent), m_service(service), m_inputs(std::move(inputs)),
      m_alive(std::make_shared<bool>(true)), m_gender(m_inputs.initial.gender), m_track(m_inputs.track)
{
    setObjectName(QStringLiteral("readApplicationForm"));
    build();
}

// Coroutines still waiting hold their own reference to the flag, so it outlives the form and tells
// them to stop.
ReadApplicationForm::~ReadApplicationForm()
{
    *m_alive = false;
}

// Called once, from the constructor. It creates the widgets and their connections; whatever
// depends on state is left to refresh().
void ReadApplicationForm::build()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = readApplyArabic();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kApplyPadding, kApplyPadding, kApplyPadding, kApplyPadding);
    column->setSpacing(kApplyGap);

    ZorvaText* title = readApplyText(t.readApplyTitle(), ZorvaTextRole::TitleMedium);
    column->addWidget(title);

    column->addWidget(readApplyText(t.readDetailsName(), ZorvaTextRole::LabelLarge));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("readApplyName"));
    m_name->setAccessibleName(t.readDetailsName());
    // The limit is set before the text, so an initial name that is too long is cut by the field as
    // well. It counts raw characters, spaces included, while submit() cleans the text once more.
    m_name->setMaxLength(ReadTeacherStore::kNameLimit);
    m_name->setText(ReadTeacherStore::cleanName(m_inputs.initial.name));
    column->addWidget(m_name);
    ZorvaText* help = readApplyText(t.readApplyNameHelp(), ZorvaTextRole::BodySmall, scheme.hint);
    help->setMaxLines(2);
    column->addWidget(help);

    column->addWidget(readApplyText(t.readDetailsGender(), ZorvaTextRole::LabelLarge));
    auto* genders = new QHBoxLayout;
    genders->setSpacing(8);
    for (ReadGender gender : {ReadGender::male, ReadGender::female}) {
        auto* chip = new ZorvaChoiceChip(gender == ReadGender::female ? t.readDetailsFemale() : t.readDetailsMale());
        // The object name does more than label the chip: refresh() compares it to learn which
        // gender the chip stands for. Renaming it here alone would break the selection.
        chip->setObjectName(gender == ReadGender::female ? QStringLiteral("readApplyFemale")
                                                         : QStringLiteral("readApplyMale"));
        // The handler records the choice and lets refresh() set both chips, so the pair stays
        // exclusive and a click on the chosen chip leaves it chosen.
        connect(chip, &QAbstractButton::clicked, this, [this, gender] {
            m_gender = gender;
            refresh();
        });
        genders->addWidget(chip);
        m_genderChips << chip;
    }
    genders->addStretch(1);
    column->addLayout(genders);
    column->addWidget(readApplyText(t.readApplyGenderHint(), ZorvaTextRole::BodySmall, scheme.hint));

    column->addWidget(readApplyText(t.readApplyTrack(), ZorvaTextRole::LabelLarge));
    auto* tracks = new QHBoxLayout;
    tracks->setSpacing(8);
    for (ReadTrack track : {ReadTrack::quran, ReadTrack::mutoon}) {
        auto* chip = new ZorvaChoiceChip(ReadTrackLook::title(track, t));
        // Read back by refresh() in the same way as the gender chips' names.
        chip->setObjectName(track == ReadTrack::mutoon ? QStringLiteral("readApplyMutoon")
                                                       : QStringLiteral("readApplyQuran"));
        connect(chip, &QAbstractButton::clicked, this, [this, track] {
            m_track = track;
            refresh();
        });
        tracks->addWidget(chip);
        m_trackChips << chip;
    }
    tracks->addStretch(1);
    column->addLayout(tracks);

    column->addSpacing(4);
    column->addWidget(readApplyText(t.readApplyDocuments(), ZorvaTextRole::TitleSmall));
    m_proof = readApplyText(QString(), ZorvaTextRole::BodySmall, std::nullopt, QStringLiteral("readApplyProof"));
    column->addWidget(m_proof);
    column->addWidget(readApplyText(
        fillIn(t.readApplyLimits(), {{u"n", arabicDigits(ReadTeacherService::kMaxDocuments, arabic)},
                                     {u"size", readDocumentLimitText(t, arabic)}}),
        ZorvaTextRole::BodySmall, scheme.hint, QStringLiteral("readApplyLimits")));

    // Stays empty here; refresh() fills it with one row for each document.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);

    m_add = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readApplyAdd(), QStringLiteral("attach_file"));
    m_add->setObjectName(QStringLiteral("readApplyAdd"));
    QPointer<ReadApplicationForm> self(this);
    connect(m_add, &QAbstractButton::clicked, this, [self] {
        if (self)
            fireAndForget(self->add(), QStringLiteral("[read-teacher] documents"));
    });
    column->addWidget(m_add, 0, Qt::AlignLeading);

    m_messageText = readApplyText(QString(), ZorvaTextRole::BodyMedium, scheme.error,
                                  QStringLiteral("readApplyMessage"));
    column->addWidget(m_messageText);

    // The bar and its caption share one parent, so that a single setVisible shows or hides both.
    m_sendingPart = new QWidget;
    auto* sending = new QVBoxLayout(m_sendingPart);
    sending->setContentsMargins(0, 4, 0, 0);
    sending->setSpacing(8);
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("readApplyProgress"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    sending->addWidget(m_bar);
    ZorvaText* uploading = readApplyText(t.readApplyUploading(), ZorvaTextRole::BodySmall, scheme.hint);
    uploading->setAlignment(Qt::AlignHCenter);
    sending->addWidget(uploading);
    column->addWidget(m_sendingPart);

    m_send = new ZorvaButton(ZorvaButton::Kind::Filled, t.readApplySend());
    m_send->setObjectName(QStringLiteral("readApplySend"));
    connect(m_send, &QAbstractButton::clicked, this, [self] {
        if (self)
            fireAndForget(self->submit(), QStringLiteral("[read-teacher] apply"));
    });
    column->addWidget(m_send);
    // Given more height than it needs, the card keeps its rows together at the top.
    column->addStretch(1);
    // Must come last, since refresh() uses nearly every widget created above without a null check.
    // It also gives the proof line its first text and hides the empty message and the sending
    // part.
    refresh();
}

// Safe to repeat at any time after build(): it reads the state and changes none of it. The
// document rows are rebuilt from scratch at each call, progress reports included, so no pointer to
// a row may be kept across it.
void ReadApplicationForm::refresh()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_name->setEnabled(!m_sending);
    for (ZorvaChoiceChip* chip : m_genderChips) {
        const bool female = chip->objectName() == u"readApplyFemale";
        // Both sides are reduced to "is female" and compared. With m_gender male, the male chip
        // gives false == false and is checked, and the female chip gives false == true and is not.
        chip->setChecked((m_gender == ReadGender::female) == female);
        chip->setEnabled(!m_sending);
    }
    for (ZorvaChoiceChip* chip : m_trackChips) {
        const bool mutoon = chip->objectName() == u"readApplyMutoon";
        chip->setChecked((m_track == ReadTrack::mutoon) == mutoon);
        chip->setEnabled(!m_sending);
    }
    m_proof->setText(m_track == ReadTrack::mutoon ? t.readApplyProofMutoon() : t.readApplyProofQuran());

    // takeAt hands over the layout item but not its widget, so the two are released separately.
    // The row goes through deleteLater because this may run inside the click of that row's own
    // remove button, which must still exist when its handler returns.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget())
            row->deleteLater();
        delete item;
    }
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    for (int index = 0; index < m_documents.size(); ++index) {
        const QString& path = m_documents[index];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("readApplyDocument"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 2, 2);
        line->setSpacing(8);
        // The type selects the icon only; whatever is not a PDF is drawn as an image, as add()
        // lets nothing else in.
        const bool pdf = ReadTeacherService::documentContentType(path) == u"application/pdf"_qs;
        auto* icon = new ZorvaIconView(pdf ? QStringLiteral("picture_as_pdf") : QStringLiteral("image"), 20);
        icon->setObjectName(pdf ? QStringLiteral("readApplyPdfIcon") : QStringLiteral("readApplyImageIcon"));
        icon->setColor(scheme.primary);
        line->addWidget(icon);
        ZorvaText* name = content_ui::text(QFileInfo(path).fileName(), ZorvaTextRole::BodyMedium);
        name->setObjectName(QStringLiteral("readApplyDocumentName"));
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        line->addWidget(name, 1, Qt::AlignVCenter);
        QAbstractButton* remove = content_ui::barIconButton(QStringLiteral("close"), t.readApplyRemove(),
                                                            QStringLiteral("readApplyRemove"));
        remove->setEnabled(!m_sending);
        QPointer<ReadApplicationForm> self(this);
        // The index is captured by value and stays right because every change to m_documents is
        // followed by refresh(), which replaces the rows. After the first of three is removed, the
        // old second row is rebuilt with index 0.
        connect(remove, &QAbstractButton::clicked, this, [self, index] {
            if (self)
                self->remove(index);
        });
        line->addWidget(remove);
        m_rows->addWidget(row);
    }
    // With the maximum attached the button is hidden, not disabled; removing a document brings it
    // back.
    m_add->setVisible(m_documents.size() < ReadTeacherService::kMaxDocuments);
    m_add->setEnabled(!m_sending);
    m_messageText->setText(m_message.value_or(QString()));
    m_messageText->setVisible(m_message.has_value());
    m_sendingPart->setVisible(m_sending);
    // A range of 0 to 0 is Qt's busy indicator, which shows no value.
    if (m_progress <= 0) {
        // A moving bar until the upload reports its first part.
        m_bar->setRange(0, 0);
    } else {
        // The range goes first, since QProgressBar ignores a value outside its range. A fraction
        // of 0.5 becomes 500.
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(m_progress * 1000));
    }
    m_send->setVisible(!m_sending);
    emit changed();
}

// nullopt hides the label. add() also relies on the refresh() in here to show the documents it has
// just attached.
void ReadApplicationForm::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    refresh();
}

void ReadApplicationForm::remove(int index)
{
    // A stale or foreign index does nothing. The message is left alone, so a remark about the last
    // pick survives a removal.
    if (m_sending || index < 0 || index >= m_documents.size())
        return;
    m_documents.removeAt(index);
    refresh();
}

// Attaches what the picker returns, as far as number, type and size allow. Files are judged by
// name and size alone, and the refused ones are summed up in one message.
QCoro::Task<> ReadApplicationForm::add()
{
    std::shared_ptr<bool> alive = m_alive;
    // Kept here while the pick runs: a picker's captures live in it.
    const ReadDocumentPicker pick = m_inputs.pick ? m_inputs.pick : readSystemDocumentPicker();
    QStringList chosen;
    try {
        QCoro::Task<QStringList> picking = pick(this);
        chosen = co_await std::move(picking);
    } catch (...) {
        // No m_alive test is needed on this path, because no member is used. Documents and message
        // stay as they were before the pick.
        qDebug().noquote() << u"[read-teacher] documents: "_qs + errorText(std::current_exception());
        co_return;
    }
    if (!*alive)
        co_return;
    bool tooLarge = false;
    bool wrongType = false;
    QStringList accepted;
    for (const QString& path : chosen) {
        // The count is tested before the file, so whatever follows the last free place is neither
        // checked nor reported. With two attached and three good files chosen, the first is
        // accepted and the second ends the loop.
        if (m_documents.size() + accepted.size() >= ReadTeacherService::kMaxDocuments)
            break;
        // The type is checked before the size, so an oversized file of another type counts only as
        // the wrong type.
        if (!ReadTeacherService::documentContentType(path)) {
            wrongType = true;
            continue;
        }
        // A file of exactly the limit passes; one byte more is refused.
        if (QFileInfo(path).size() > ReadTeacherService::kMaxDocumentBytes) {
            tooLarge = true;
            continue;
        }
        accepted << path;
    }
    m_documents << accepted;
    const AppLocalizations& t = AppLocalizations::of();
    const QString limit = readDocumentLimitText(t, readApplyArabic());
    // One message at most: too large goes before wrong type, and a pick without refusals, an empty
    // one included, clears the earlier message.
    if (tooLarge)
        setMessage(fillIn(t.readApplyTooLarge(), {{u"size", limit}}));
    else if (wrongType)
        setMessage(fillIn(t.readApplyWrongType(), {{u"size", limit}}));
    else
        setMessage(std::nullopt);
}

// Checks the input, sends the application and sorts the outcome into filed, reload or message.
// Name and documents are not changed on a failure, so the user can correct them and send again.
QCoro::Task<> ReadApplicationForm::submit()
{
    if (m_sending)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    // Cleaned before the test, so a name of spaces alone counts as empty.
    const QString name = ReadTeacherStore::cleanName(m_name->text());
    if (name.isEmpty()) {
        setMessage(t.readApplyNameEmpty());
        co_return;
    }
    if (m_documents.isEmpty()) {
        setMessage(t.readApplyNoDocument());
        co_return;
    }
    std::shared_ptr<bool> alive = m_alive;
    m_sending = true;
    // Reset so that a second attempt starts with the moving bar and not with the fraction of the
    // last one.
    m_progress = 0;
    m_message.reset();
    refresh();
    QList<ReadDocument> documents;
    for (const QString& path : m_documents)
        documents << ReadDocument{path};
    QPointer<ReadApplicationForm> self(this);
    // The service holds this callback, so it goes through a QPointer and does nothing once the
    // form is gone.
    ReadTeacherService::Progress progress = [self](double fraction) {
        if (!self)
            return;
        self->m_progress = fraction;
        self->refresh();
    };
    std::optional<ReadApplication> filed;
    // C++ allows no co_await inside a catch handler, and one of the refusals has to wait for a
    // reload. The handlers therefore only store what happened, and it is dealt with after the try
    // block.
    std::exception_ptr failure;
    std::optional<ReadRefusal> refusal;
    try {
        QCoro::Task<ReadApplication> sending =
            m_service.apply(std::move(documents), m_gender, name, std::move(progress), m_track);
        filed = co_await std::move(sending);
    } catch (const ReadRefused& refused) {
        refusal = refused.reason();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*alive)
        co_return;
    if (filed) {
        m_sending = false;
        refresh();
        // The gate closes the form from here: nothing of this object is used after it.
        if (m_inputs.filed)
            m_inputs.filed(*filed);
        co_return;
    }
    // For these two refusals the application state on screen is out of date, so it is reloaded and
    // no message is set; the old one was cleared before sending. m_sending stays true meanwhile,
    // which keeps the inputs locked.
    if (refusal == ReadRefusal::applyBanned || refusal == ReadRefusal::alreadyOpen) {
        if (m_inputs.reload) {
            QCoro::Task<> reloading = m_inputs.reload();
            co_await std::move(reloading);
        }
        // Tested a second time, because the reload may have led to the form being closed.
        if (!*alive)
            co_return;
    } else if (refusal == ReadRefusal::badFile) {
        m_message = fillIn(t.readApplyWrongType(), {{u"size", readDocumentLimitText(t, readApplyArabic())}});
    } else {
        // Also taken by failures that are no refusal: `refusal` is then empty and equals none of
        // the values above.
        m_message = readErrorText(t, failure);
    }
    m_sending = false;
    refresh();
}

void ReadApplicationForm::restyle()
{
    update();
}

void ReadApplicationForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel border fully inside the widget; drawn on the edge
    // itself, half of it would be clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kApplyRadius, kApplyRadius);
    painter.fillPath(path, scheme.surface);
    painter.setPen(QPen(scheme.divider, 1));
    painter.drawPath(path);
}

} // namespace zorva
