#pragma once
// Ties the reader's pieces to each other and to the application once, at start:
// the tools sheet's bookmarks and thematic entries, the settings window's tiles,
// the mushaf screen's bar actions and reading log, and the reader's neighbours
// that start with it.

namespace zorva {

class ProfileManager;
class Clock;

void wireReaderChrome(ProfileManager& profiles, Clock& clock);

} // namespace zorva
