#pragma once
// The folder for files kept between runs that can always be made again: stitched
// recitation clips, stream caches, the player's artwork. It is the user's own cache
// folder for the application, not the system temporary folder: that one is shared by
// every account on the machine, where another user could fill the same names first,
// replace a clip before it plays, or lock this user out of the folder.

#include <QString>

namespace zorva {

// The user's cache folder for the application; the system temporary folder only when
// the desktop names none.
QString scratchFolder();

} // namespace zorva
