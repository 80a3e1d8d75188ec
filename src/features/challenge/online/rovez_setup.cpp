/*
 * Lets a person choose a photo, a display name and a username, and sends them to the challenge
 * service. Each username edit starts a delayed check, and answers that no longer fit the field are
 * dropped. A picked photo is read up to a size limit, then cropped and scaled to a PNG off the
 * calling thread. The coroutines only change state members; refresh() turns these into texts and
 * enabled buttons, and canSave() guards both the start button and save(). showRovezSetup waits for
 * the dialog and takes the identity from a value that the stateChanged signal keeps filled.
 */
#include "features/challenge/online/rovez_setup.h"

#include "base/async.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base_ui/zorva_dialog.h"
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QtConcurrent>
#include <QCoroFuture>

#include <cmath>
#include <memory>

namespace zorva {

namespace {

// Upper limit for the side of the stored square; smaller photos keep their own size.
constexpr int kRovezSquareSide = 640;
constexpr int kRovezAvatar = 72;
constexpr double kRovezDialogWidth = 520;

// Keeps ASCII letters, digits, underscore and dot, so "a b-c" gives "abc". The ranges are spelled
// out because QChar::isLetter would also accept Arabic and accented letters. The length is cut
// after the filtering, so dropped characters do not use up the limit.
QString rovezAllowedOnly(const QString& text)
{
    QString kept;
    for (QChar c : text) {
        const bool latin = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (latin || c == u'_' || c == u'.')
            kept.append(c);
    }
    return kept.left(RovezSetupDialog::kHandleLength);
}

// The picker used when the dialog is given none. An empty path means that nothing was chosen and
// becomes std::nullopt, which pickPhoto treats as no change.
QCoro::Task<std::optional<QString>> rovezPickWithSystem(QWidget* context)
{
    const QString filter = AppLocalizations::of().rovezImages()
                           + QStringLiteral(" (*.jpg *.jpeg *.png *.webp *.bmp *.gif)");
    const QString file = chooseOpenFile(context, FileKind::pictures, filter);
    if (file.isEmpty())
        co_return std::nullopt;
    co_return file;
}

} // namespace

// The round picture of the dialog: the photo picked here, or a person icon.
class RovezPhotoView : public QWidget {
public:
    RovezPhotoView()
    {
        setFixedSize(kRovezAvatar, kRovezAvatar);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_icon = new ZorvaIconView(QStringLiteral("person"), 40);
        layout->addWidget(m_icon, 0, Qt::AlignCenter);
    }
    void setPhoto(const QImage& photo)
    {
        m_photo = photo;
        // The icon is a child widget and would be painted over the photo, so it shows only while
        // there is none.
        m_icon->setVisible(photo.isNull());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        const ZorvaScheme scheme(palette());
        // Painted before the photo, so the tint fills the circle behind the icon and shows through
        // transparent parts of a photo.
        painter.fillPath(circle, withOpacity(scheme.primary, 0.12));
        if (!m_photo.isNull()) {
            painter.setClipPath(circle);
            // Stretches the whole image into the view, which does not distort it because
            // squarePhotoNow delivers equal sides.
            painter.drawImage(QRectF(rect()), m_photo);
        }
    }

private:
    QImage m_photo;
    ZorvaIconView* m_icon;
};

// Turns image bytes into a centred square PNG, or nothing when they cannot be decoded. A 4000x3000
// photo has the short side 3000, is scaled by 640/3000 to 853x640, and is then cut from x = (853 -
// 640) / 2 = 106 to 640x640. It touches no widget, so it can run on a worker thread.
std::optional<QByteArray> squarePhotoNow(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header: nothing is decoded before the scale is known.
    const QSize size = reader.size();
    // An invalid QSize is -1 by -1, so a format that does not tell its size ahead of decoding is
    // refused here too.
    const int side = std::min(size.width(), size.height());
    if (!size.isValid() || side <= 0) {
        qDebug().noquote() << "[challenge] picked photo unreadable: " + reader.errorString();
        return std::nullopt;
    }
    // The cap at 1.0 prevents enlarging: a 300x200 photo stays as it is and is cropped to 200x200
    // from x = 50.
    const double scale = std::min(1.0, double(kRovezSquareSide) / side);
    reader.setScaledSize(QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale))));
    const QImage frame = reader.read();
    if (frame.isNull()) {
        qDebug().noquote() << "[challenge] picked photo unreadable: " + reader.errorString();
        return std::nullopt;
    }
    const int m = std::min(frame.width(), frame.height());
    QImage canvas(m, m, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and a frame with transparency is blended over them, so
    // they must be cleared first.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint(0, 0), frame, QRect((frame.width() - m) / 2, (frame.height() - m) / 2, m, m));
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!canvas.save(&out, "PNG")) {
        qDebug().noquote() << "[challenge] picked photo unreadable: PNG not written";
        return std::nullopt;
    }
    return png;
}

// Takes the bytes by value because the work goes on after the caller's expression has ended.
// Decoding and PNG encoding run in Qt's thread pool, which keeps the window responsive.
QCoro::Task<std::optional<QByteArray>> squarePhoto(QByteArray bytes)
{
    QFuture<std::optional<QByteArray>> future = QtConcurrent::run([bytes] { return squarePhotoNow(bytes); });
    std::optional<QByteArray> result = co_await std::move(future);
    co_return result;
}

// Returns the bytes of the file, or nothing with the reason in error, which must not be null. The
// reason is meant for the log; pickPhoto shows the person a general text instead. The read is
// synchronous, so kLargestPhoto also bounds how much is loaded here.
std::optional<QByteArray> readPickedPhoto(const QString& path, QString* error)
{
    // Only a plain file, perhaps behind a link of the person's: a pipe would hold the screen for ever.
    StoredRead read;
    try {
        read = readStoredFile(path, RovezSetupDialog::kLargestPhoto, Links::Followed);
    } catch (const FileSystemError& failure) {
        *error = failure.reason();
        return std::nullopt;
    }
    switch (read.kind) {
    case StoredRead::Kind::Bytes:
        // The explicit move is needed because a member of a local variable is not moved by itself
        // on return.
        return std::move(read.bytes);
    case StoredRead::Kind::TooLarge:
        *error = QStringLiteral("larger than 50 MiB");
        break;
    case StoredRead::Kind::Missing:
        *error = QStringLiteral("no file there");
        break;
    case StoredRead::Kind::Link:
    case StoredRead::Kind::NotRegular:
        *error = QStringLiteral("not a regular file");
        break;
    }
    return std::nullopt;
}

// An empty pick falls back to the system file dialog; passing another one lets a caller supply the
// path without it.
RovezSetupDialog::RovezSetupDialog(const RovezIdentity& identity, ChallengeService& service, Clock& clock,
                                   PhotoPicker pick, QWidget* parent)
    : QWidget(parent), m_identity(identity), m_service(service), m_clock(clock),
      m_pick(pick ? std::move(pick) : PhotoPicker(rovezPickWithSystem))
{
    setObjectName(QStringLiteral("rovezSetup"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    layout->addWidget(content_ui::text(t.rovezSetupTitle(), ZorvaTextRole::TitleLarge));
    layout->addWidget(content_ui::text(t.rovezSetupIntro(), ZorvaTextRole::BodyMedium, scheme.hint));

    auto* photoRow = new QHBoxLayout;
    photoRow->setSpacing(16);
    m_avatar = new RovezPhotoView;
    photoRow->addWidget(m_avatar);
    m_photoButton = new ZorvaButton(ZorvaButton::Kind::Outlined, t.rovezChoosePhoto(), QStringLiteral("photo_camera"));
    m_photoButton->setObjectName(QStringLiteral("rovezPhoto"));
    connect(m_photoButton, &QPushButton::clicked, this,
            [this] { fireAndForget(pickPhoto(), QStringLiteral("[challenge] photo")); });
    photoRow->addWidget(m_photoButton);
    photoRow->addStretch(1);
    layout->addLayout(photoRow);

    layout->addWidget(content_ui::text(t.rovezDisplayName(), ZorvaTextRole::LabelLarge));
    m_name = new QLineEdit(identity.name);
    m_name->setObjectName(QStringLiteral("rovezName"));
    m_name->setMaxLength(kNameLength);
    m_name->setAccessibleName(t.rovezDisplayName());
    // The name is not checked with the service, so a change only updates the buttons.
    connect(m_name, &QLineEdit::textChanged, this, &RovezSetupDialog::refresh);
    layout->addWidget(m_name);

    layout->addWidget(content_ui::text(t.rovezUsername(), ZorvaTextRole::LabelLarge));
    auto* handleBox = new QWidget;
    // Stays left to right in an Arabic layout as well, so that the "@" keeps its place before the
    // username.
    handleBox->setLayoutDirection(Qt::LeftToRight);
    auto* handleRow = new QHBoxLayout(handleBox);
    handleRow->setContentsMargins(0, 0, 0, 0);
    handleRow->setSpacing(4);
    handleRow->addWidget(content_ui::text(QStringLiteral("@"), ZorvaTextRole::BodyLarge, scheme.hint));
    // Filtered before the handler below is connected, so this first text starts no check; the end
    // of the constructor does that.
    m_handle = new QLineEdit(rovezAllowedOnly(identity.handle));
    m_handle->setObjectName(QStringLiteral("rovezHandle"));
    m_handle->setLayoutDirection(Qt::LeftToRight);
    m_handle->setAccessibleName(t.rovezUsername());
    connect(m_handle, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString kept = rovezAllowedOnly(text);
        if (kept != text) {
            // Typed or pasted characters outside the allowed set are dropped where they stood.
            const int cursor = int(rovezAllowedOnly(text.left(m_handle->cursorPosition())).size());
            // setText emits textChanged again, and that nested call finds clean text and schedules
            // the check. This call therefore returns without scheduling a second one.
            m_handle->setText(kept);
            m_handle->setCursorPosition(cursor);
            return;
        }
        scheduleCheck();
    });
    handleRow->addWidget(m_handle, 1);
    layout->addWidget(handleBox);
    m_hint = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.hint);
    m_hint->setObjectName(QStringLiteral("rovezHint"));
    layout->addWidget(m_hint);
    m_error = content_ui::text(QString(), ZorvaTextRole::BodyMedium, scheme.error);
    m_error->setObjectName(QStringLiteral("rovezError"));
    layout->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.rovezCancel());
    m_cancel->setObjectName(QStringLiteral("rovezCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    buttons->addWidget(m_cancel);
    m_start = new ZorvaButton(ZorvaButton::Kind::Filled, t.rovezStart());
    m_start->setObjectName(QStringLiteral("rovezStart"));
    connect(m_start, &QPushButton::clicked, this, [this] { fireAndForget(save(), QStringLiteral("[challenge] setup")); });
    buttons->addWidget(m_start);
    layout->addLayout(buttons);

    // A username that came with the identity must be checked as well before it can be saved. With
    // an empty field no check starts, and the refresh below alone sets the first texts and button
    // states.
    if (!trimmedHandle().isEmpty())
        scheduleCheck();
    refresh();
}

RovezSetupDialog::~RovezSetupDialog() = default;

QString RovezSetupDialog::trimmedHandle() const
{
    return m_handle->text().trimmed();
}

QString RovezSetupDialog::hintText() const
{
    return m_hint->text();
}

QString RovezSetupDialog::errorText() const
{
    return m_error->text();
}

// The last two conditions tie the answer to the text: once "sami" is found free, typing "samir"
// clears m_state and m_checked, and saving stays off until the new text has its own answer. A
// photo already on the identity counts, so a new one is not required.
bool RovezSetupDialog::canSave() const
{
    return !m_saving && (m_photo || m_identity.hasPhoto) && !m_name->text().trimmed().isEmpty()
           && m_state == RovezHandleState::free && m_checked == trimmedHandle();
}

void RovezSetupDialog::scheduleCheck()
{
    // A newer change makes every wait under way moot.
    const quint64 generation = ++m_generation;
    // The old answer is cleared before the wait begins, so the start button cannot stay enabled
    // for a changed username.
    m_state.reset();
    m_checked.reset();
    // An empty field is not sent to the service; m_checking stays false and refresh shows the hint
    // about the allowed form.
    m_checking = !trimmedHandle().isEmpty();
    if (m_checking)
        fireAndForget(check(generation), QStringLiteral("[challenge] username"));
    refresh();
}

// Waits kCheckDelay, then asks the service about the text in the field. Typing "ab" and then "abc"
// within the delay starts two waits; the first wakes to find the generation has moved on and ends,
// so only "abc" is asked about. The dialog can be destroyed during either wait, so self is tested
// after each one before a member is used.
QCoro::Task<> RovezSetupDialog::check(quint64 generation)
{
    QPointer<RovezSetupDialog> self(this);
    QCoro::Task<> waited = m_clock.sleep(kCheckDelay);
    co_await std::move(waited);
    if (!self || generation != m_generation)
        co_return;
    const QString asked = trimmedHandle();
    try {
        QCoro::Task<RovezHandleState> checking = m_service.checkHandle(asked);
        const RovezHandleState state = co_await std::move(checking);
        // An answer for a text the field no longer holds is dropped.
        if (!self || trimmedHandle() != asked)
            co_return;
        m_checked = asked;
        m_state = state;
        m_checking = false;
    } catch (const ChallengeException& refused) {
        if (!self)
            co_return;
        // m_state is left alone here, so a failed check cannot by itself enable the start button.
        m_checking = false;
        m_errorText = challengeRefusalText(AppLocalizations::of(), refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (!self)
            co_return;
        m_checking = false;
        m_errorText = challengeRefusalText(AppLocalizations::of(), ChallengeRefusal::failed);
    }
    refresh();
}

// Picks, reads and squares a photo, testing self after each wait because the dialog may have
// closed meanwhile. Cancelling the picker changes nothing, and a photo that fails leaves an
// earlier good one in place.
QCoro::Task<> RovezSetupDialog::pickPhoto()
{
    QPointer<RovezSetupDialog> self(this);
    QCoro::Task<std::optional<QString>> picking = m_pick(this);
    const std::optional<QString> path = co_await std::move(picking);
    if (!self || !path)
        co_return;
    QString error;
    const std::optional<QByteArray> bytes = readPickedPhoto(*path, &error);
    std::optional<QByteArray> squared;
    if (bytes) {
        QCoro::Task<std::optional<QByteArray>> squaring = squarePhoto(*bytes);
        squared = co_await std::move(squaring);
    } else {
        qDebug().noquote() << "[challenge] photo not read: " + error;
    }
    if (!self)
        co_return;
    if (squared) {
        m_photo = squared;
        m_errorText.reset();
        // The view shows the same PNG bytes that save() will send, so the person sees the cropped
        // result.
        m_avatar->setPhoto(QImage::fromData(*squared, "PNG"));
    } else {
        // A file that cannot be read and one that cannot be decoded get the same text; the details
        // go only to the debug log.
        m_errorText = AppLocalizations::of().roomRefusedPhoto();
    }
    refresh();
}

// Sends the form to the service and closes the dialog when an answer arrives. A refusal or a lost
// sign-in leaves the dialog open with an error and the fields enabled again for another try.
QCoro::Task<> RovezSetupDialog::save()
{
    if (!canSave())
        co_return;
    QPointer<RovezSetupDialog> self(this);
    // Set before the first wait, so that canSave() turns away a second press while the request is
    // under way.
    m_saving = true;
    m_errorText.reset();
    refresh();
    const QString language = AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
    try {
        // m_photo may be empty here, which happens when canSave() was satisfied by the photo the
        // identity already has.
        QCoro::Task<RovezIdentity> saving =
            m_service.setupRovez(trimmedHandle(), language, m_name->text().trimmed(), m_photo);
        const RovezIdentity identity = co_await std::move(saving);
        if (!self)
            co_return;
        if (identity.ready)
            m_result = identity;
        m_saving = false;
        // Must come after m_result is set and before done(): showRovezSetup copies the result on
        // this signal, and the dialog may be gone after closing.
        emit stateChanged();
        if (ZorvaDialog* dialog = ZorvaDialog::of(this)) {
            // An identity that is not ready closes with false, which showRovezSetup reports as no
            // result. The coroutine returns right after, so it uses no member of a dialog that may
            // be closing.
            dialog->done(identity.ready);
            co_return;
        }
    } catch (const ChallengeException& refused) {
        if (!self)
            co_return;
        m_saving = false;
        m_errorText = challengeRefusalText(AppLocalizations::of(), refused.refusal());
    } catch (const ZorvaSignedOut&) {
        if (!self)
            co_return;
        m_saving = false;
        m_errorText = challengeRefusalText(AppLocalizations::of(), ChallengeRefusal::failed);
    }
    // Reached after a failure, or when no ZorvaDialog surrounds this widget; it enables the fields
    // again.
    if (self)
        refresh();
}

// Rebuilds what is shown from the state members, so it must be called after each change to them. A
// running check takes precedence in the hint, then a free or taken answer; an empty field or a
// failed check falls back to the text about the allowed form. The signal comes last, so listeners
// find everything up to date.
void RovezSetupDialog::refresh()
{
    const AppLocalizations& t = AppLocalizations::of();
    QString hint = t.roomRefusedHandle();
    if (m_checking)
        hint = t.rovezChecking();
    else if (m_state == RovezHandleState::free)
        hint = t.rovezAvailable();
    else if (m_state == RovezHandleState::taken)
        hint = t.rovezTaken();
    m_hint->setText(hint);
    m_error->setText(m_errorText.value_or(QString()));
    m_error->setVisible(m_errorText.has_value());
    m_photoButton->setText(m_photo ? t.rovezChangePhoto() : t.rovezChoosePhoto());
    m_photoButton->setEnabled(!m_saving);
    m_name->setEnabled(!m_saving);
    m_handle->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_start->setEnabled(canSave());
    emit stateChanged();
}

QCoro::Task<std::optional<RovezIdentity>> showRovezSetup(QWidget* context, RovezIdentity identity,
                                                         ChallengeService& service)
{
    // Shared with the dialog, which may outlive this wait when its window goes first.
    auto result = std::make_shared<std::optional<RovezIdentity>>();
    ZorvaDialogOptions options;
    options.maxWidth = kRovezDialogWidth;
    // The service is captured by reference and used by the dialog's coroutines, so it must outlive
    // the dialog. The identity is a copy, which frees the caller from keeping its own.
    ZorvaDialog::Builder builder = [result, identity, &service](ZorvaDialog&) -> QWidget* {
        auto* dialog = new RovezSetupDialog(identity, service, Clock::system(), {});
        // Copies only a result that is set, since stateChanged also fires on each refresh before
        // saving has succeeded.
        QObject::connect(dialog, &RovezSetupDialog::stateChanged, dialog, [dialog, result] {
            if (dialog->result())
                *result = dialog->result();
        });
        return dialog;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> closed = co_await std::move(showing);
    // Covers a dismissed dialog as well as a save whose identity came back not ready.
    if (!closed || !closed->toBool())
        co_return std::nullopt;
    std::optional<RovezIdentity> ready = *result;
    co_return ready;
}

} // namespace zorva
