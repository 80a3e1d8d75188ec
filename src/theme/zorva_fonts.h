#pragma once
// The packaged font families: registered from the font files that set-up puts
// into the build tree's npm folder (Zain, Almarai, Reem Kufi, Cairo), Amiri
// from the system's font packages, and the two Thmanyah families, which no
// package provides, drawn with the closest serif Naskh family available (and
// Tajawal, drawn with a plain Arabic sans).

#include <QString>
#include <QStringList>

namespace zorva {

class ZorvaFonts {
public:
    static constexpr const char* kThmanyahDisplay = "Thmanyah Serif Display";
    static constexpr const char* kThmanyahText = "Thmanyah Serif Text";
    static constexpr const char* kThmanyahStandIn = "Noto Naskh Arabic";
    // The cards' Tajawal, which no package provides either: the closest plain sans.
    static constexpr const char* kTajawal = "Tajawal";
    static constexpr const char* kTajawalStandIn = "Noto Sans Arabic";
    // Latin words with letters an interface font lacks (the dotted and barred letters
    // of transliteration: ḥ, ā, ʿ ...) are drawn whole in this face, never letter by letter.
    static constexpr const char* kLatinWordFallback = "Noto Sans";
    // The reader asks for its interface face by the reader's own name for it; the
    // face is the Cairo registered here.
    static constexpr const char* kReaderInterfaceFamily = "packages/mushafcore/cairo";
    static constexpr const char* kReaderInterfaceFace = "Cairo";

    // The npm folder of the build tree this library was built in.
    static QString defaultNpmDir();
    // Every family the interface asks for by name.
    static QStringList packagedFamilies();
    // Registers the font files found below `npmDir` once per process and maps
    // the Thmanyah names to their stand-in and the reader's interface name to its
    // face; yields the families registered.
    static QStringList registerPackaged(const QString& npmDir = defaultNpmDir());
};

} // namespace zorva
