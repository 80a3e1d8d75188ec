#pragma once
// Account sync's "calendarEvents" section: the appointments, item by item, with the lead times the account form
// leaves out.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> calendarEventsAccountSection();

} // namespace zorva
