#pragma once
// Changes of one tool-data section of the active profile, shared by
// the teacher's class store and the student's work store. Changes of a section
// take their turns on one queue of the process, so a read-decide-write never
// interleaves with another, and a change that alters nothing writes nothing.

#include "profiles/active_section.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace zorva {

class ProfileToolData;

// Applies `change` to the stored section and writes it when it differs;
// nothing without an active profile. `change` may run twice.
QCoro::Task<> changeActiveSection(ProfileToolData& profiles, QString section, std::function<void(Json&)> change);

} // namespace zorva
