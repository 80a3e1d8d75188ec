#pragma once
// The generated reader for widget tests: animations off, the Material icons of
// the build tree, and every dialog closed again after the test.

#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"

#include "support/test_paths.h"
#include "support/wait.h"

#include <QApplication>
#include <QDialog>

namespace mushafcore::test {

// The shown top-level window of that type and object name, or null.
template <typename T>
T* shownDialog(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->objectName() == name && found->isVisible())
            return found;
    return nullptr;
}

class ReaderWidgetFixture : public GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        ReaderMotion::setAnimationsDisabled(true);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
    }
    // Subclasses drop their widgets first.
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget))
                widget->close();
        zorva::test::settle();
        ReaderMotion::setAnimationsDisabled(false);
        GeneratedReaderFixture::TearDown();
    }
};

} // namespace mushafcore::test
