#pragma once
// Account sync's "readTeacher" section: the name shown to teachers, and the gender with the role that the account
// derives from it.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> readTeacherAccountSection();

} // namespace zorva
