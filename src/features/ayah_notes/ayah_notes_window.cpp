#include "features/ayah_notes/ayah_notes_window.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "features/ayah_notes/ayah_note_ayah.h"
#include "features/ayah_notes/ayah_note_card.h"
#include "features/ayah_notes/ayah_note_editor.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPointer>
#include <QTimer>

namespace zorva {

AyahNotesWindow::AyahNotesWindow(mushafcore::AyahModel ayah, int surah, QString reference, QWidget* parent)
    : QWidget(parent), m_ayah(std::move(ayah)), m_surah(surah), m_reference(std::move(reference))
{
    setObjectName(QStringLiteral("ayahNotesWindow"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 12, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* icon = new ZorvaIconView(QStringLiteral("sticky_note_2"), 26);
    icon->setColor(scheme.primary);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(content_ui::text(l10n.ayahNotesTitle(), ZorvaTextRole::TitleLarge));
    ZorvaText* referenceText = content_ui::text(m_reference, ZorvaTextRole::BodyMedium, scheme.hint);
    referenceText->setObjectName(QStringLiteral("ayahNotesWindowReference"));
    titles->addWidget(referenceText);
    header->addLayout(titles, 1);
    auto* close = new ZorvaCloseButton;
    close->setObjectName(QStringLiteral("ayahNotesWindowClose"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 0, 8, 0);
    m_list->setSpacing(kGap);
    auto* scroll = new ZorvaScrollArea(content);
    scroll->setObjectName(QStringLiteral("ayahNotesWindowList"));
    column->addWidget(scroll, 1);
    connect(&AyahNotesStore::instance(), &Observable::changed, this, [this] { rebuild(); });
    rebuild();
}

void AyahNotesWindow::rebuild()
{
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    const std::vector<AyahNote> notes = AyahNotesStore::instance().forAyah(m_ayah.number);
    for (const AyahNote& note : notes)
        m_list->addWidget(new AyahNoteCard(note, false));
    auto* add = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().ayahNotesAdd(), QStringLiteral("add"));
    add->setObjectName(QStringLiteral("ayahNotesWindowAdd"));
    connect(add, &QPushButton::clicked, this, [this] {
        fireAndForget(content_ui::withoutAnswer(AyahNoteEditor::open(window(), m_ayah.numberInSurah, m_ayah.number, m_reference,
                                                          m_surah)),
                      QStringLiteral("ayah notes: add"));
    });
    m_list->addWidget(add, 0, Qt::AlignLeading);
    m_list->addStretch();
    if (notes.empty())
        closeWhenEmpty();
}

void AyahNotesWindow::closeWhenEmpty()
{
    QPointer<AyahNotesWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        ZorvaDialog* dialog = ZorvaDialog::of(self);
        if (!dialog || dialog->isClosed() || AyahNotesStore::instance().count(self->m_ayah.number) > 0)
            return;
        // Only while it is the window on top: an editor or a question over it stays.
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(self->window());
        if (!open.isEmpty() && open.last() == dialog)
            dialog->dismiss();
    });
}

QCoro::Task<> AyahNotesWindow::open(QWidget* context, int uq)
{
    const std::optional<mushafcore::AyahModel> ayah = AyahNoteAyah::of(uq);
    if (!ayah)
        co_return;
    const int surah = AyahNoteAyah::surahOf(*ayah);
    const QString reference = AyahNoteAyah::referenceOf(context, surah, ayah->numberInSurah);
    if (AyahNotesStore::instance().count(uq) == 0) {
        QCoro::Task<bool> adding = AyahNoteEditor::open(context, ayah->numberInSurah, uq, reference, surah);
        co_await std::move(adding);
        co_return;
    }
    ZorvaDialogOptions options;
    options.maxWidth = kMaxWidth;
    const mushafcore::AyahModel shown = *ayah;
    ZorvaDialog::Builder builder = [shown, surah, reference](ZorvaDialog&) -> QWidget* {
        return new AyahNotesWindow(shown, surah, reference);
    };
    co_await showZorvaDialog(context, std::move(builder), options);
}

} // namespace zorva
