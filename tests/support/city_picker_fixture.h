#pragma once
// What the city picker's tests share (the reminders' content test too): a content root over a folder of packaged
// assets, and typing into a field key by key.

#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zorva::test {

// Types text key by key, as a keyboard in any layout would.
inline void typeInto(QWidget* field, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field, &release);
    }
}

// A content root whose packaged assets are in `assets`, with empty user and machine folders.
struct PickerRoot {
    explicit PickerRoot(const QString& assets) : root(paths, registry, TestKeyPair::generate().publicHex, assets) {}
    TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root;
};

} // namespace zorva::test
