#pragma once
// Vector pictures of the reader: a packaged asset when one is shipped under its
// asset name, else the matching icon of the Material set, whose folder the
// application sets at start (the reader cannot reach the application's own
// icon lookup).

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace mushafcore {

class ReaderIcons {
public:
    // The folder holding the Material set's rounded SVGs, one "<name>.svg" each.
    static void setMaterialFolder(const QString& folder);
    static QString materialFolder();
    // The packaged picture at `assetPath` when it exists, else the Material icon
    // `materialName`; empty when neither can be read.
    static QByteArray svg(const QString& assetPath, const QString& materialName);
    // Draws the picture into `box` keeping its shape and coverage in one colour;
    // nothing when the picture cannot be read.
    static void paintTinted(QPainter& painter, const QRectF& box, const QByteArray& svg, const QColor& tint);
};

} // namespace mushafcore
