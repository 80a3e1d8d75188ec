#pragma once
// Account sync's "quiz" section: the streaks, the points, the daily challenge's last day and the scope, with a scope
// only the phone knows kept for it.

#include <memory>

namespace zorva {

class SectionBridge;

std::unique_ptr<SectionBridge> quizAccountSection();

} // namespace zorva
