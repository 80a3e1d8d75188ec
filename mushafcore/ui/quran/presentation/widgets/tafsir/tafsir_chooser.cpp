/*
 * Builds the button that shows the chosen tafsir's name and the dialog in which another one is
 * chosen, downloaded or deleted. The button's click opens a dialog around a DailogBuild list,
 * whose chosen() signal dismisses that dialog. The list is grouped into sections over positions in
 * the controller's catalogue, and those positions are what a row hands back when it is clicked.
 * Button and list both listen to TafsirCtrl::updated and redraw themselves by its tags, so a
 * change made in one place reaches the other through the controller.
 */
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/ui/tafsir_style.h"

#include "mushafcore/reader_texts.h"
#include "mushafcore/app_colors.h"
#include "core/widgets/reader_dialog.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tafsir_packs.h"
#include "mushafcore/reader_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

constexpr int kChooserDeleteIcon = 22;

QString rgba(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QString sectionTitle(TafsirSection section, const QString& lang)
{
    switch (section) {
    case TafsirSection::salaf: return ql::tafsirSectionSalaf(lang);
    case TafsirSection::tawil: return ql::tafsirSectionTawil(lang);
    case TafsirSection::other: return ql::tafsirSectionOther(lang);
    case TafsirSection::translations: return ql::tafsirSectionTranslations(lang);
    }
    // Reached only by a value outside the four cases; the heading is then empty.
    return {};
}

// Opens a dialog with a header and one scrolling, wrapped text. The builder lambda copies the
// title, text, theme and language, so it does not depend on this call's arguments, which are
// references, when it runs.
void showNote(QWidget* context, const QString& title, const QString& text, bool isDark, const QString& lang)
{
    ReaderDialogOptions options;
    options.semanticLabel = title;
    options.backgroundColor = AppColors::getBackgroundColor(isDark);
    showReaderDialog(
        [=](zorva::ZorvaDialog*) -> QWidget* {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            HeaderDialogWidget::Options header;
            header.isDark = isDark;
            header.title = title;
            header.languageCode = lang;
            column->addWidget(new HeaderDialogWidget(header));
            auto* note = new QLabel(text);
            note->setObjectName(QStringLiteral("tafsir_note_text"));
            note->setWordWrap(true);
            QFont font = note->font();
            font.setPixelSize(15);
            note->setFont(font);
            note->setStyleSheet(QStringLiteral("color:%1").arg(AppColors::getTextColor(isDark).name()));
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(note);
            column->addWidget(scroll, 1);
            return body;
        },
        context, options);
}

} // namespace

TafsirChooserStyle TafsirChooserStyle::defaults(const QWidget* context, bool isDark)
{
    const TafsirStyle style = resolveTafsirStyle(context, std::nullopt, isDark).style;
    // The colours are matched to the struct's fields by position, so reordering those fields
    // changes which colour goes where.
    return {style.titleColor, style.chooserBackgroundColor, style.chooserTitleColor, style.deleteIconColor};
}

ChangeTafsirDialog::ChangeTafsirDialog(TafsirCtrl& tafsir, bool isDark, QString languageCode, QWidget* parent)
    : QToolButton(parent), m_tafsir(&tafsir), m_isDark(isDark), m_languageCode(std::move(languageCode))
{
    setObjectName(QStringLiteral("change_tafsir_button"));
    // Announced in the reader's language, as the dialog it opens is titled.
    setAccessibleName(ql::tafsirChooserTitle(m_languageCode));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    setFixedWidth(160);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this] { openDialog(); });
    // Other tags are ignored. The content tag covers a new choice, and the menu-list tag covers
    // changes to the list the name comes from.
    connect(&tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
        if (tags.contains(TafsirCtrl::kContentTag) || tags.contains(TafsirCtrl::kMenuListTag))
            refresh();
    });
    refresh();
}

void ChangeTafsirDialog::refresh()
{
    if (!m_tafsir)
        return;
    const QColor primary = TafsirChooserStyle::defaults(this, m_isDark).primary;
    const QString name = tafsirShownName(m_tafsir->selectedTafsir(), m_languageCode);
    // The name alone is cut to 130 pixels and the arrow is added afterwards, so a long name loses
    // its end but never the arrow, and both have room in the fixed width of 160.
    setText(fontMetrics().elidedText(name, Qt::ElideRight, 130) + QStringLiteral("  ▾"));
    setStyleSheet(QStringLiteral("QToolButton{color:%1;font-weight:bold}").arg(primary.name()));
}

zorva::ZorvaDialog* ChangeTafsirDialog::openDialog()
{
    if (!m_tafsir)
        return nullptr;
    // The builder gets copies and a guarded pointer instead of this button, and tests the
    // controller again when it runs. If the controller is gone by then, the dialog holds only its
    // header.
    QPointer<TafsirCtrl> tafsir = m_tafsir;
    const bool dark = m_isDark;
    const QString lang = m_languageCode;
    QWidget* window = this->window();
    ReaderDialogOptions options;
    options.backgroundColor = AppColors::getBackgroundColor(dark);
    options.maxWidth = TafsirStyle::chooserMaxWidthFor(window->width());
    options.maxHeight = TafsirStyle::chooserMaxHeightFor(window->height());
    options.semanticLabel = ql::tafsirChooserTitle(lang);
    return showReaderDialog(
        [tafsir, dark, lang](zorva::ZorvaDialog* dialog) -> QWidget* {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 8);
            HeaderDialogWidget::Options header;
            header.isDark = dark;
            header.title = ql::tafsirChooserTitle(lang);
            header.languageCode = lang;
            column->addWidget(new HeaderDialogWidget(header));
            if (!tafsir)
                return body;
            auto* list = new DailogBuild(*tafsir, dark, lang);
            // chosen() can arrive after an awaited change of tafsir, by which time the dialog may
            // have been closed by other means, hence the guarded pointer.
            QPointer<zorva::ZorvaDialog> guarded(dialog);
            QObject::connect(list, &DailogBuild::chosen, list, [guarded] {
                if (guarded)
                    guarded->dismiss();
            });
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(list);
            column->addWidget(scroll, 1);
            return body;
        },
        this, options);
}

DailogBuild::DailogBuild(TafsirCtrl& tafsir, bool isDark, QString languageCode, QWidget* parent)
    : QWidget(parent), m_tafsir(&tafsir), m_isDark(isDark), m_languageCode(std::move(languageCode)),
      m_style(TafsirChooserStyle::defaults(parent, isDark))
{
    setObjectName(QStringLiteral("tafsir_chooser_list"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 4, 12, 4);
    // A download, a removal or a new choice shows here only if the controller announces it with
    // the menu-list tag.
    connect(&tafsir, &TafsirCtrl::updated, this, [this](const QStringList& tags) {
        if (tags.contains(TafsirCtrl::kMenuListTag))
            rebuild();
    });
    rebuild();
}

// Gives the sections in display order, each with the catalogue positions to list. A position is
// dropped only if its entry is neither available nor offered for download: of positions 4, 5 and
// 6, where 4 is available, 5 is offered and 6 is neither, 4 and 5 stay. The indices remain
// positions in the full catalogue, so row() and the controller can use them directly.
std::vector<TafsirSectionBlock> DailogBuild::listedBlocks(const TafsirCtrl& tafsir)
{
    QStringList names;
    for (const TafsirNameModel& entry : tafsir.catalogue())
        names << entry.fileName;
    const int start = tafsir.translationsStartIndex();
    std::vector<TafsirSectionBlock> out;
    // A negative start means that there are no translations. The name count is passed instead, so
    // with 10 names and a start of -1 the translations would begin at 10, past the last entry.
    for (TafsirSectionBlock block : TafsirSections::displayOrder(names, start < 0 ? int(names.size()) : start)) {
        std::erase_if(block.indices, [&tafsir](int p) {
            return !tafsir.isAvailable(p) && !TafsirPacks::instance().offers(tafsir.catalogue()[size_t(p)]);
        });
        // A section with nothing left is omitted, or its heading would stand over no rows.
        if (!block.indices.empty())
            out.push_back(std::move(block));
    }
    return out;
}

// One note line, then a bullet for each catalogue entry whose file name is credited, in catalogue
// order. Entries count whether or not they are available, and a credited name that is not in the
// catalogue adds no line.
QString DailogBuild::quranEncCredit(const TafsirCtrl& tafsir, const QString& languageCode)
{
    QStringList lines{ql::tafsirQuranEncNote(languageCode)};
    const QStringList credited = TafsirSections::creditedFileNames();
    for (const TafsirNameModel& entry : tafsir.catalogue()) {
        if (credited.contains(entry.fileName))
            lines << QStringLiteral("• ") + tafsirShownName(entry, languageCode);
    }
    return lines.join(u'\n');
}

void DailogBuild::rebuild()
{
    if (!m_tafsir)
        return;
    // Deleting the body takes the old headings and rows with it, while m_column stays for the next
    // one. The new m_body has to be set before the loop, because row() makes its widgets children
    // of it.
    delete m_body;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const TafsirSectionBlock& block : listedBlocks(*m_tafsir)) {
        auto* title = new QWidget(m_body);
        title->setObjectName(QStringLiteral("tafsir_section_title"));
        title->setAttribute(Qt::WA_StyledBackground);
        title->setStyleSheet(QStringLiteral("#tafsir_section_title{background:%1;border-radius:8px}").arg(m_style.primary.name()));
        auto* titleRow = new QHBoxLayout(title);
        const QString text = sectionTitle(block.section, m_languageCode);
        auto* label = new QLabel(text, title);
        label->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;font-size:16px").arg(m_style.text.name()));
        label->setAlignment(Qt::AlignCenter);
        titleRow->addWidget(label, 1);
        // Only these two sections have an info button: the first opens its own note, the second
        // the list of credited entries. The text is put together at the click, so the credit
        // follows the catalogue as it is then.
        if (block.section == TafsirSection::tawil || block.section == TafsirSection::translations) {
            auto* info = new QToolButton(title);
            info->setObjectName(block.section == TafsirSection::tawil ? QStringLiteral("tafsir_tawil_info")
                                                                      : QStringLiteral("tafsir_credit_info"));
            info->setText(QStringLiteral("ⓘ"));
            info->setToolTip(text);
            info->setAutoRaise(true);
            QPointer<TafsirCtrl> tafsir = m_tafsir;
            const bool dark = m_isDark;
            const QString lang = m_languageCode;
            const bool tawil = block.section == TafsirSection::tawil;
            connect(info, &QToolButton::clicked, info, [info, tafsir, text, dark, lang, tawil] {
                if (tafsir)
                    showNote(info, text, tawil ? ql::tafsirTawilNote(lang) : quranEncCredit(*tafsir, lang), dark, lang);
            });
            titleRow->addWidget(info);
        }
        column->addWidget(title);
        for (const int position : block.indices)
            column->addWidget(row(position));
    }
    column->addStretch(1);
    m_column->addWidget(m_body);
}

// Needs a live controller and a position inside the catalogue, neither of which is tested here;
// rebuild() checks the first, and listedBlocks() supplies the second.
QWidget* DailogBuild::row(int position)
{
    TafsirCtrl& tafsir = *m_tafsir;
    const TafsirNameModel entry = tafsir.catalogue()[size_t(position)];
    const bool present = tafsir.isAvailable(position);
    // An entry that is not available is not marked, even if the controller's selected index points
    // at it.
    const bool selected = present && tafsir.selectedIndex.get() == position;
    auto* row = new QWidget(m_body);
    row->setObjectName(QStringLiteral("tafsir_row_%1").arg(position));
    row->setAttribute(Qt::WA_StyledBackground);
    // The selector names this row's own object, so the border and background do not spread to the
    // labels and buttons inside it.
    row->setStyleSheet(QStringLiteral("#tafsir_row_%1{background:%2;border:1.2px solid %3;border-radius:12px}")
                           .arg(position)
                           .arg(selected ? rgba(m_style.primary, 0.3) : rgba(Qt::black, 0.1),
                                selected ? rgba(m_style.primary, 0.5) : rgba(m_style.primary, 0.3)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    auto* names = new QVBoxLayout;
    auto* name = new QLabel(tafsirShownName(entry, m_languageCode), row);
    name->setObjectName(QStringLiteral("tafsir_name"));
    name->setStyleSheet(QStringLiteral("color:%1;font-size:14px").arg(m_style.text.name()));
    names->addWidget(name);
    const int start = tafsir.translationsStartIndex();
    // A slug standing in for a book's name is no name to show.
    if (position < start && !entry.bookName.isEmpty() && entry.bookName != entry.fileName) {
        auto* book = new QLabel(entry.bookName, row);
        book->setStyleSheet(QStringLiteral("color:%1;font-size:12px").arg(m_style.text.name()));
        names->addWidget(book);
    }
    // A row that is not available ends here with a download control, if one is given. It never
    // gets the covering button made below, so a click on it cannot choose a tafsir that is not
    // there.
    if (!present) {
        auto* icon = new QLabel(QStringLiteral("⤓"), row);
        icon->setStyleSheet(QStringLiteral("color:%1;font-size:24px").arg(rgba(m_style.text, 0.55)));
        line->addWidget(icon);
        line->addLayout(names, 1);
        if (TafsirPacks::instance().offers(entry)) {
            QWidget* control = TafsirPacks::instance().downloadControl(row, entry);
            if (control) {
                control->setMaximumWidth(280);
                line->addWidget(control);
            }
        }
        return row;
    }
    QToolButton* remove = nullptr;
    if (entry.isCustom) {
        remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("tafsir_custom_delete"));
        remove->setAutoRaise(true);
        remove->setIconSize(QSize(kChooserDeleteIcon, kChooserDeleteIcon));
        // The pixmap has 44 by 44 real pixels with a ratio of 2, so the painter below still works
        // in a 22 by 22 square and the icon stays sharp on dense screens.
        QPixmap face(kChooserDeleteIcon * 2, kChooserDeleteIcon * 2);
        face.fill(Qt::transparent);
        face.setDevicePixelRatio(2);
        {
            // The painter ends with this inner block, so the painting is finished before the
            // pixmap goes into the icon.
            QPainter painter(&face);
            ReaderIcons::paintTinted(painter, QRectF(0, 0, kChooserDeleteIcon, kChooserDeleteIcon),
                                     ReaderIcons::svg(QString(), QStringLiteral("delete")), m_style.deleteIcon);
        }
        remove->setIcon(QIcon(face));
        QPointer<TafsirCtrl> guarded = m_tafsir;
        connect(remove, &QToolButton::clicked, remove, [guarded, entry] {
            if (!guarded)
                return;
            // The follow-up is tied to the controller and not to this button: the tag it sends
            // makes the list rebuild, which deletes the row together with the button.
            QCoro::connect(guarded->removeCustomTafsir(entry), guarded.data(), [guarded] {
                if (guarded)
                    guarded->notify({TafsirCtrl::kMenuListTag});
            });
        });
        line->addWidget(remove);
    } else {
        auto* radio = new QLabel(selected ? QStringLiteral("✓") : QString(), row);
        radio->setObjectName(QStringLiteral("tafsir_radio"));
        radio->setFixedSize(20, 20);
        radio->setAlignment(Qt::AlignCenter);
        radio->setStyleSheet(QStringLiteral("background:white;color:black;border:2px solid %1;border-radius:10px")
                                 .arg(m_style.primary.name()));
        line->addWidget(radio);
    }
    line->addLayout(names, 1);
    // The whole row chooses.
    auto* choose = new QPushButton(row);
    choose->setObjectName(QStringLiteral("tafsir_choose"));
    choose->setFlat(true);
    choose->setCursor(Qt::PointingHandCursor);
    choose->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
    // The button has no text of its own, so assistive tools get the entry's name from here.
    choose->setAccessibleName(tafsirShownName(entry, m_languageCode));
    choose->lower();
    QPointer<DailogBuild> self(this);
    connect(choose, &QPushButton::clicked, this, [self, position] {
        if (!self || !self->m_tafsir)
            return;
        QPointer<TafsirCtrl> tafsir = self->m_tafsir;
        // Clicking the tafsir already in use only closes the dialog and starts no new load.
        if (tafsir->selectedIndex.get() == position) {
            emit self->chosen();
            return;
        }
        // chosen() waits until the change has finished, so the dialog stays open while the new
        // tafsir is being taken up.
        QCoro::connect(tafsir->handleRadioValueChanged(position), self.data(), [self] {
            if (self)
                emit self->chosen();
        });
    });
    // The button covers the row and follows its size.
    struct Cover : QObject {
        QWidget* button;
        explicit Cover(QWidget* b, QObject* parent) : QObject(parent), button(b) {}
        // The button is in no layout, so without this filter it would keep its first size.
        // Returning false lets the row handle the resize as usual.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                button->setGeometry(static_cast<QWidget*>(watched)->rect());
            return false;
        }
    };
    row->installEventFilter(new Cover(choose, row));
    // Above the labels, so a click on the name or the mark reaches this button too.
    choose->raise();
    // The delete button stays above the row's choice, or a click on it would choose the entry.
    if (remove)
        remove->raise();
    return row;
}

} // namespace mushafcore
