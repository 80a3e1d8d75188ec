/*
 * Shows a small form for a student's name and gender and hands the answer back as a ReadStudent.
 * Typing and choosing a chip both end in refresh(), which derives the checked chip and the Save
 * button from the current gender and text. save() packs the answer into a variant map and closes
 * the dialog with it; askStudentDetails() awaits that dialog and unpacks the map, so both ends
 * must use the same keys.
 */
#include "features/read_teacher/student_details_window.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVariantMap>

namespace zorva {
namespace {

// The badge icon on a tinted disc at the head of the window.
class ReadDetailsBadge : public QWidget {
public:
    explicit ReadDetailsBadge(QWidget* parent = nullptr) : QWidget(parent)
    {
        // A fixed square, so the ellipse drawn over the whole area is a circle.
        setFixedSize(56, 56);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* icon = new ZorvaIconView(QStringLiteral("badge"), 28);
        row->addWidget(icon, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Read from the scheme at every paint, so a repaint picks up a changed theme. The icon is
        // a child widget and is painted after this, on top of the disc.
        QColor disc = ZorvaScheme::of(*this).primary;
        disc.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(rect());
    }
};

// A dialog result is a single QVariant, so the two fields travel as a map and the gender as text.
QVariant readDetailsPacked(const ReadStudent& student)
{
    return QVariantMap{{QStringLiteral("gender"), toName(student.gender)}, {QStringLiteral("name"), student.name}};
}

} // namespace

// The widgets are made without a parent; the layouts hand them to this window, which then owns
// them. The chips and the Save button stay null until they are built further down, so nothing may
// call refresh() before that.
ReadStudentDetailsWindow::ReadStudentDetailsWindow(const ReadStudent& student, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_gender(student.gender),
      m_name(new QLineEdit),
      m_male(nullptr),
      m_female(nullptr),
      m_save(nullptr),
      m_title(new ZorvaText),
      m_note(new ZorvaText),
      m_genderLabel(new ZorvaText),
      m_genderNote(new ZorvaText)
{
    setObjectName(QStringLiteral("readStudentDetails"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    column->addWidget(new ReadDetailsBadge, 0, Qt::AlignHCenter);
    m_title->setText(t.readDetailsTitle());
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    m_note->setText(t.readDetailsNote());
    m_note->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_note);

    m_name->setObjectName(QStringLiteral("readDetailsName"));
    m_name->setPlaceholderText(t.readDetailsName());
    m_name->setAccessibleName(t.readDetailsName());
    m_name->setMaxLength(ReadTeacherStore::kNameLimit);
    m_name->setText(ReadTeacherStore::cleanName(student.name));
    // Connected after the name is filled in: the setText above would otherwise run refresh() while
    // the chips and the Save button are still null.
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter gets here even while the Save button is disabled, so save() checks the name itself.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { save(); });
    column->addWidget(m_name);

    m_genderLabel->setText(t.readDetailsGender());
    column->addWidget(m_genderLabel);
    auto* genders = new QHBoxLayout;
    genders->setSpacing(8);
    m_male = new ZorvaChoiceChip(t.readDetailsMale());
    m_male->setObjectName(QStringLiteral("readDetailsMale"));
    m_female = new ZorvaChoiceChip(t.readDetailsFemale());
    m_female->setObjectName(QStringLiteral("readDetailsFemale"));
    // Listens to clicks, which setChecked does not emit, so refresh() can set the chips without
    // calling back into setGender().
    connect(m_male, &QAbstractButton::clicked, this, [this] { setGender(ReadGender::male); });
    connect(m_female, &QAbstractButton::clicked, this, [this] { setGender(ReadGender::female); });
    genders->addWidget(m_male);
    genders->addWidget(m_female);
    genders->addStretch(1);
    column->addLayout(genders);
    m_genderNote->setText(t.readDetailsGenderNote());
    column->addWidget(m_genderNote);

    column->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.readDetailsCancel());
    cancel->setObjectName(QStringLiteral("readDetailsCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        // Outside a dialog there is nothing to close, and the click has no effect.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, t.readDetailsSave());
    m_save->setObjectName(QStringLiteral("readDetailsSave"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // A base constructor cannot reach this class's override, so the first styling is done here,
    // once every widget exists.
    restyle();
    refresh();
}

void ReadStudentDetailsWindow::save()
{
    if (!ReadTeacherStore::isValidName(m_name->text()))
        return;
    // The text as typed is what gets checked; the cleaned name is what leaves the window.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(readDetailsPacked({m_gender, ReadTeacherStore::cleanName(m_name->text())}));
}

// The member holds the choice and the chips only show it. Clicking the chip already chosen ends
// with it still checked, as refresh() sets both again.
void ReadStudentDetailsWindow::setGender(ReadGender gender)
{
    m_gender = gender;
    refresh();
}

void ReadStudentDetailsWindow::refresh()
{
    m_male->setChecked(m_gender == ReadGender::male);
    m_female->setChecked(m_gender == ReadGender::female);
    m_save->setEnabled(ReadTeacherStore::isValidName(m_name->text()));
}

void ReadStudentDetailsWindow::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_title->setTextStyle(scheme.text(ZorvaTextRole::TitleLarge));
    // A copy of the body style, so the hint colour touches just the two notes.
    ZorvaTextStyle note = scheme.text(ZorvaTextRole::BodyMedium);
    note.color = scheme.hint;
    m_note->setTextStyle(note);
    m_genderNote->setTextStyle(note);
    m_genderLabel->setTextStyle(scheme.text(ZorvaTextRole::TitleSmall));
}

QCoro::Task<std::optional<ReadStudent>> askStudentDetails(QWidget* context, ReadStudent student)
{
    ZorvaDialogOptions options;
    options.maxWidth = 480;
    // Holds its own copy of the student, and returns the window without a parent for the dialog to
    // take in.
    ZorvaDialog::Builder builder = [student](ZorvaDialog& dialog) {
        auto* window = new ReadStudentDetailsWindow(student);
        // The name field is private to the window, so it is found by its object name; renaming it
        // there would leave the dialog without its initial focus.
        dialog.setInitialFocus(window->findChild<QLineEdit*>(QStringLiteral("readDetailsName")));
        return window;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    const QVariantMap packed = result->toMap();
    ReadStudent chosen;
    // Only the exact text "female" gives female; a missing or different value reads as male.
    chosen.gender = packed.value(QStringLiteral("gender")).toString() == u"female" ? ReadGender::female
                                                                                  : ReadGender::male;
    chosen.name = packed.value(QStringLiteral("name")).toString();
    co_return chosen;
}

} // namespace zorva
