#pragma once
// The printed editions offered besides the main mushaf: each is installed by a
// content pack and read in a reader of its own.

#include "content/content_root.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace zorva {

struct MushafStrings {
    QString title;
    QString downloadLabel;
    QString description;
    QString khatmahTitle;
};

struct RiwayahReciter {
    QString id; // the edition id, "_", a word for the reciter
    QString name;
    QString baseUrl; // the archive folder of the surah recordings, ending with "/"

    // <baseUrl><surah as three digits>.mp3
    QUrl surahUrl(int surah) const;
    // "assets/riwayah_audio/<id>.json": where each ayah begins and ends in the recordings.
    QString timingAsset() const;
};

struct MushafEdition {
    QString id;
    QString packId;
    ContentFeature feature;
    int pageCount = 0;
    int firstPage = 1;
    std::optional<QString> fontFamily; // absent: an image edition
    QList<RiwayahReciter> reciters;
    std::optional<QString> creditUrl;
    QList<QPair<int, int>> quarterPages; // (first, last) per quarter of a hizb, when carried
    MushafStrings (*strings)(bool english) = nullptr;

    bool isImage() const { return !fontFamily.has_value(); }
    // "<content prefix>/<name>".
    QString fileId(const QString& name) const;
    // The texts in the interface language.
    MushafStrings texts() const;
};

const MushafEdition& warshEdition();
const MushafEdition& qaloonEdition();
const MushafEdition& indopakEdition();
const MushafEdition& shamarlyEdition();
// In catalogue order.
const QList<const MushafEdition*>& otherEditions();
const MushafEdition* editionById(const QString& id);

} // namespace zorva
