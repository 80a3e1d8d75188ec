#pragma once
// The window that asks a student how they want to be called and of which gender
// they are, before their first request and from "My details".

#include "features/read_teacher/read_teacher_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

#include <optional>

class QLineEdit;

namespace zorva {

class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaText;

class ReadStudentDetailsWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit ReadStudentDetailsWindow(const ReadStudent& student, QWidget* parent = nullptr);

    ReadGender gender() const { return m_gender; }
    // Closes the dialog with the chosen gender and the cleaned name, while the name is valid.
    void save();

protected:
    void restyle() override;

private:
    void setGender(ReadGender gender);
    void refresh();

    ReadGender m_gender;
    QLineEdit* m_name;
    ZorvaChoiceChip* m_male;
    ZorvaChoiceChip* m_female;
    ZorvaButton* m_save;
    ZorvaText* m_title;
    ZorvaText* m_note;
    ZorvaText* m_genderLabel;
    ZorvaText* m_genderNote;
};

// None when the window was cancelled or dismissed.
QCoro::Task<std::optional<ReadStudent>> askStudentDetails(QWidget* context, ReadStudent student);

} // namespace zorva
