#pragma once
// How wide the content of a page may grow: a reading column or a wide grid.

#include <QDebug>
#include <QString>

namespace zorva {

enum class ZorvaContentWidth { Reading, Grid };

QString toName(ZorvaContentWidth width);
// "ZorvaContentWidth.grid"
QDebug operator<<(QDebug debug, ZorvaContentWidth width);

} // namespace zorva
