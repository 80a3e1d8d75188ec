#pragma once
// Ties the reader's pieces to each other and to the application once, at start:
// the tools sheet's bookmarks and thematic entries, the settings window's tiles,
// the mushaf screen's bar actions and reading log, and the reader's neighbours
// that start with it; then, once the reader has started, its pack-backed features
// to the installed packs.

class QWidget;

namespace zorva {

class AppExitTasks;
class Clock;
class ContentRegistry;
class ContentRoot;
class KeyValueBox;
class ProfileManager;

// The reader's neighbours that start with it (bookmarks, word audio, tafsir,
// word meanings, the thematic mushaf): set before the reader starts.
void wireReaderNeighbours();

// The mushaf screen's tools and the Quran entry's services are handed down from
// `root` to the screens under it. Without a content root the other editions
// offer nothing. Screens only: wired whether or not the reader started. With
// `exitTasks` an open mushaf screen keeps the reader's place at quit, and the quit
// waits until the reading log, the profiles and `readerBox` (when open) hold it.
void wireReaderChrome(ProfileManager& profiles, Clock& clock, ContentRoot* contentRoot, QWidget& root,
                      AppExitTasks* exitTasks = nullptr, KeyValueBox* readerBox = nullptr);

// The imams' stops, the occasions of revelation, the prints, the thematic
// mushaf and word meanings follow the installed packs from here on. Called
// after the reader has started, so their first look at the packs finds its
// data loaded.
void attachContentPackBindings(ContentRoot* contentRoot, ContentRegistry* registry);
// The tafsir packs likewise, once the recitation has its place among the players.
void attachTafsirPacks(ContentRegistry* registry);

} // namespace zorva
