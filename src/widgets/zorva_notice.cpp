/*
 * Builds the content of a short notice and the coroutine that shows it. showZorvaNotice hands
 * showZorvaDialog a builder that makes the ZorvaNotice, then waits on the returned task and drops
 * its result. The constructor creates the widgets and the layout, while restyle() supplies the
 * text styles and the close button's label. The button looks its dialog up at click time, so the
 * notice keeps no pointer to it.
 */
#include "widgets/zorva_notice.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPushButton>

namespace zorva {

ZorvaNotice::ZorvaNotice(const QString& title, const QString& message, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_title(new ZorvaText(title, {}, this)),
      m_message(new ZorvaText(message, {}, this)),
      m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("zorvaNotice"));
    m_title->setObjectName(QStringLiteral("noticeTitle"));
    m_message->setObjectName(QStringLiteral("noticeMessage"));
    m_close->setObjectName(QStringLiteral("noticeClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Outside a dialog the lookup gives null and the click does nothing.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    header->addWidget(new ZorvaCloseButton(this), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout(this);
    // Text never touches the rounded, clipped edge of the dialog's surface.
    column->setContentsMargins(kPadding, kPadding - 8, kPadding, kPadding);
    column->setSpacing(0);
    column->addLayout(header);
    column->addSpacing(kGap / 2);
    column->addWidget(m_message);
    column->addSpacing(kGap + 8);
    column->addWidget(m_close, 0, Qt::AlignTrailing);
    setMaximumWidth(kMaxWidth);
    // The button has no label until this runs. Called from a constructor, it resolves to this
    // class's own restyle().
    restyle();
}

void ZorvaNotice::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
    title.weight = 800;
    m_title->setTextStyle(title);
    ZorvaTextStyle message = scheme.text(ZorvaTextRole::BodyMedium);
    message.height = kLineHeight;
    m_message->setTextStyle(message);
    m_close->setText(AppLocalizations::of().featNoticeClose());
}

QCoro::Task<void> showZorvaNotice(QWidget* context, QString title, QString message)
{
    ZorvaDialogOptions options;
    options.maxWidth = ZorvaNotice::kMaxWidth;
    // The lambda holds its own copies of both strings, so it does not depend on this coroutine's
    // parameters when it is called.
    ZorvaDialog::Builder builder = [title, message](ZorvaDialog&) { return new ZorvaNotice(title, message); };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

} // namespace zorva
