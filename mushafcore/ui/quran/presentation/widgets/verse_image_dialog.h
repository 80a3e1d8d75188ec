#pragma once
// The verse image: one or more ayahs (and an optional note) on a decorated
// light card, shown in a dialog and saved as a PNG in the Downloads folder.

#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/verse_image.h"

#include <QWidget>

#include <optional>
#include <vector>


namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class VerseCard : public QWidget {
    Q_OBJECT
public:
    VerseCard(const std::vector<VerseShareEntry>& entries, const QString& note, QWidget* parent = nullptr);
    bool hasNote() const { return m_hasNote; }
    // Makes the card as tall as its text needs at its width. Not adjustSize():
    // that caps a window at two thirds of the screen, and a long ayah is taller.
    void fitHeight();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hasNote = false;
};

// The Downloads folder, else the documents folder.
QString verseImageFolder();
// Renders `card` at 3 device pixels per pixel and writes
// "zorva_verse_<msSinceEpoch>.png" into `folder` in one step; the path, or none.
std::optional<QString> captureAndSaveVerse(QWidget* card, const QString& folder, qint64 msSinceEpoch);


} // namespace mushafcore
