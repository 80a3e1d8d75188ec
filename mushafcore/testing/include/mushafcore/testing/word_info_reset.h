#pragma once
// Lets a test start without the word-info controller a case before it made.

#include "mushafcore/word_info_ctrl.h"

namespace mushafcore::test {

struct WordInfoCtrlReset {
    // Closes and forgets the process's controller.
    static void reset()
    {
        if (std::unique_ptr<WordInfoCtrl>& slot = WordInfoCtrl::processSlot()) {
            slot->onClose();
            slot.reset();
        }
    }
};

} // namespace mushafcore::test
