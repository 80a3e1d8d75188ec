#pragma once
// Lets a test start without the calendar a case before it kept.

#include "features/calendar/hijri_calendar_data.h"

namespace zorva {

struct HijriCalendarDataTestAccess {
    static void forgetKept() { HijriCalendarData::kept().reset(); }
};

} // namespace zorva
