/*
 * Shows a dialog with five stars and sends the chosen number to the service. showReadRating()
 * opens the dialog with a content widget inside and waits for its result. The content keeps the
 * choice, locks its buttons during a send, and closes the dialog with true once the rating is
 * stored or the server says there already is one. Any other failure is shown in the dialog, which
 * stays open with the choice kept for another try. The dialog may disappear while a send is under
 * way, so the code after that wait goes through guarded pointers.
 */
#include "features/read_teacher/read_rating_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

#include <exception>
#include <vector>

namespace zorva {
namespace {

constexpr double kReadRatingWidth = 440;
constexpr int kReadRatingStar = 40;
inline const QColor kReadRatingStarInk{0xC7, 0x7D, 0x34};
inline const QColor kReadRatingFemale{0x8C, 0x25, 0x60};
inline const QColor kReadRatingMale{0x15, 0x47, 0x7F};

// Draws one star and reports clicks, but does not change its own fill. That depends on the whole
// row, so the owner sets it through setFilled().
class ReadRatingStar final : public QAbstractButton {
public:
    explicit ReadRatingStar(int value) : m_value(value)
    {
        setFixedSize(kReadRatingStar, kReadRatingStar);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        const QString count = arabicDigits(QString::number(value), !AppLocalizations::of().isEnglish());
        // The plural form follows the number, while the digits shown follow the language. The
        // button has no text, so this name is what a tooltip and a screen reader have to go by.
        const QString name = AppLocalizations::of().readStarCount(value, count);
        setToolTip(name);
        setAccessibleName(name);
    }
    int value() const { return m_value; }
    void setFilled(bool filled)
    {
        m_filled = filled;
        // Mirrors m_filled as a property, since this class is local to the file and its state
        // could not be read from outside otherwise.
        setProperty("filled", filled);
        update();
    }
    bool filled() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_filled ? kReadRatingStarInk : palette().color(QPalette::Disabled, QPalette::WindowText);
        if (hasFocus()) {
            painter.setPen(QPen(withOpacity(kReadRatingStarInk, 0.6), 1.5));
            // The inset of 1 leaves room for the pen: half of its 1.5 width is 0.75, so the ring
            // is not cut off at the widget's edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
        ZorvaIcons::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2),
                          m_filled ? QStringLiteral("star") : QStringLiteral("star_border"), ink);
    }

private:
    int m_value;
    bool m_filled = true;
};

// The window's state: the stars chosen, a send under way, the last failure.
class ReadRatingContent final : public QWidget {
public:
    // The request is kept by value, the service only by reference, so the service must live at
    // least as long as this widget and a send it has started.
    ReadRatingContent(ZorvaDialog& dialog, ReadTeacherService& service, ReadRequest request)
        : m_dialog(&dialog), m_service(service), m_request(std::move(request))
    {
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
        setObjectName(QStringLiteral("readRatingWindow"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(10);
        column->addWidget(new ReadAvatar(m_request.teacherName, m_request.gender, 72), 0, Qt::AlignHCenter);
        auto* title = new ZorvaText(t.readRateTitle(), tintedTextStyle(scheme, ZorvaTextRole::TitleLarge, {}, true));
        title->setObjectName(QStringLiteral("readRatingTitle"));
        title->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        auto* name = new ZorvaText(m_request.teacherName,
                                   tintedTextStyle(scheme, ZorvaTextRole::TitleMedium,
                                                   ReadGenderTones::inkOn(m_request.gender, scheme.context), true));
        name->setObjectName(QStringLiteral("readRatingName"));
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);
        auto* stars = new QHBoxLayout;
        stars->setSpacing(4);
        stars->addStretch(1);
        for (int n = 1; n <= 5; ++n) {
            auto* star = new ReadRatingStar(n);
            star->setObjectName(QStringLiteral("readRatingStar%1").arg(n));
            QObject::connect(star, &QAbstractButton::clicked, this, [this, n] { choose(n); });
            // The layout makes this widget the parent of the stars, so the vector only points at
            // them and must not delete them.
            m_stars.push_back(star);
            stars->addWidget(star);
        }
        stars->addStretch(1);
        column->addLayout(stars);
        auto* note = new ZorvaText(t.readRateNote(), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note);
        m_error = new ZorvaText(QString(), tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.error));
        m_error->setObjectName(QStringLiteral("readRatingError"));
        m_error->setAlignment(Qt::AlignHCenter);
        m_error->hide();
        column->addWidget(m_error);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        m_later = new ZorvaButton(ZorvaButton::Kind::Text, t.readRateLater());
        m_later->setObjectName(QStringLiteral("readRatingLater"));
        QObject::connect(m_later, &QAbstractButton::clicked, this, [this] {
            if (m_dialog)
                m_dialog->done(false);
        });
        row->addWidget(m_later);
        m_send = new ZorvaButton(ZorvaButton::Kind::Filled, t.readRateSend());
        m_send->setObjectName(QStringLiteral("readRatingSend"));
        const QColor tone = m_request.gender == ReadGender::female ? kReadRatingFemale : kReadRatingMale;
        // The disabled rule is needed because the first rule applies in every state, and a button
        // locked during a send would otherwise keep its full colour.
        m_send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; padding: 10px 20px; } QPushButton:disabled { background: rgba(0,0,0,0.12); color: rgba(0,0,0,0.38); }").arg(tone.name()));
        QObject::connect(m_send, &QAbstractButton::clicked, this, [this] { fireAndForgetSend(); });
        row->addWidget(m_send);
        column->addLayout(row);
        dialog.setInitialFocus(m_send);
        // Must come after the loop that fills m_stars. It draws the starting choice of five, which
        // is what is sent when the user touches no star.
        choose(m_chosen);
    }

private:
    // Fills each star up to n: a choice of 3 leaves stars 1 to 3 full and 4 and 5 empty.
    void choose(int n)
    {
        m_chosen = n;
        for (ReadRatingStar* star : m_stars)
            star->setFilled(star->value() <= n);
    }
    // The stars are locked too, so the row keeps showing the number that was sent until the answer
    // is in.
    void setBusy(bool busy)
    {
        m_busy = busy;
        for (ReadRatingStar* star : m_stars)
            star->setEnabled(!busy);
        m_later->setEnabled(!busy);
        m_send->setEnabled(!busy);
    }
    void fireAndForgetSend();
    QCoro::Task<> send();

    // Turns null when the dialog is deleted, which can happen before an answer arrives.
    QPointer<ZorvaDialog> m_dialog;
    ReadTeacherService& m_service;
    ReadRequest m_request;
    std::vector<ReadRatingStar*> m_stars;
    ZorvaText* m_error = nullptr;
    ZorvaButton* m_later = nullptr;
    ZorvaButton* m_send = nullptr;
    int m_chosen = 5;
    bool m_busy = false;
};

QCoro::Task<> ReadRatingContent::send()
{
    // Taken before the first wait, while `this` is sure to exist. After the wait the members may
    // be reached only through `self`.
    QPointer<ReadRatingContent> self(this);
    setBusy(true);
    m_error->hide();
    m_error->setText(QString());
    std::exception_ptr failure;
    try {
        // The id and the number of stars are read here, before the wait. An error is only stored
        // in the handlers below, since nothing may touch the widget until `self` has been checked.
        QCoro::Task<> rating = m_service.rate(m_request.id, m_chosen);
        co_await std::move(rating);
    } catch (const ReadRefused& refused) {
        // Rated already on the server: as good as sent.
        if (refused.reason() != ReadRefusal::rated)
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // A send that ends after the window was closed is dropped.
    if (!self || !self->m_dialog || self->m_dialog->isClosed())
        co_return;
    self->setBusy(false);
    if (failure) {
        self->m_error->setText(readErrorText(AppLocalizations::of(), failure, self->m_request.gender));
        self->m_error->show();
        co_return;
    }
    ZorvaDialog* dialog = self->m_dialog;
    // The notice goes to the dialog's parent because the dialog itself is about to close. Without
    // a host the thanks are left out and the result is still true.
    if (NoticeHost* host = NoticeHost::of(dialog->parentWidget()))
        host->showNotice(AppLocalizations::of().readRateThanks());
    dialog->done(true);
}

void ReadRatingContent::fireAndForgetSend()
{
    // A QCoro task runs at once up to its first wait, so send() has set m_busy before this call
    // returns and a second click stops here.
    if (m_busy)
        return;
    fireAndForget(send(), QStringLiteral("[read-teacher] rate"));
}

} // namespace

// The service must outlive the returned task, as only its address is passed on. The request is
// copied into the builder.
QCoro::Task<bool> showReadRating(QWidget* context, ReadTeacherService& service, ReadRequest request)
{
    ZorvaDialogOptions options;
    options.maxWidth = kReadRatingWidth;
    ReadTeacherService* servicePtr = &service;
    ZorvaDialog::Builder builder = [servicePtr, request](ZorvaDialog& dialog) -> QWidget* {
        return new ReadRatingContent(dialog, *servicePtr, request);
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dialog closed without a value gives an empty result, which counts as false just like
    // Later.
    co_return result && result->toBool();
}

} // namespace zorva
