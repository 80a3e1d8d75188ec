#pragma once
// Ties the reader's pieces to each other and to the application once, at start:
// the tools sheet's bookmarks and thematic entries, the settings window's tiles,
// the mushaf screen's bar actions and reading log, and the reader's neighbours
// that start with it.

class QWidget;

namespace zorva {

class Clock;
class ContentRegistry;
class ContentRoot;
class ProfileManager;

// The mushaf screen's tools and the Quran entry's services are handed down from
// `root` to the screens under it. Without a content root or registry the
// pack-backed features offer nothing.
void wireReaderChrome(ProfileManager& profiles, Clock& clock, ContentRoot* contentRoot, ContentRegistry* registry,
                      QWidget& root);

} // namespace zorva
