#pragma once
// The user's data is theirs alone: what the application writes is readable by
// its user only (files 0600, folders 0700), so another account on the same
// computer cannot copy a profile, the journal or the settings.

#include <QString>

namespace zorva {

// Files and folders this process makes from now on are its user's alone,
// whoever makes them (Qt, the atomic writer, a download): the process's file
// mode creation mask becomes 077. Called once, first thing at start-up.
void keepNewFilesPrivate();

// Makes the folder and every missing folder above it, each 0700; folders already
// there keep their modes. False when one cannot be made.
bool makePrivateFolders(const QString& path);

// Takes group and other access away from an existing folder (one made before
// folders were private). False when the folder is not there or the change fails.
bool makeFolderPrivate(const QString& path);

// The same for `root` and every file and folder below it that another account could
// read: what a run without the mask made. Links are neither followed nor changed.
// The number of entries changed.
int makeTreePrivate(const QString& root);

} // namespace zorva
