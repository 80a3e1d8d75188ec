#pragma once
// The generated reader for widget tests: animations off, the Material icons of
// the build tree, and every dialog closed again after the test.

#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"

#include "support/test_paths.h"
#include "support/wait.h"

#include "base_ui/zorva_dialog.h"

#include <QApplication>

namespace mushafcore::test {

// The open dialogs over every window, the top one of each window last.
inline QList<zorva::ZorvaDialog*> openDialogs()
{
    QList<zorva::ZorvaDialog*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        open += zorva::ZorvaDialog::openOver(window);
    return open;
}

// The open dialog of that object name, or null.
inline zorva::ZorvaDialog* shownDialog(const QString& name)
{
    for (zorva::ZorvaDialog* dialog : openDialogs())
        if (dialog->objectName() == name && dialog->isVisible())
            return dialog;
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
        for (zorva::ZorvaDialog* dialog : openDialogs())
            dialog->dismiss();
        zorva::test::settle();
        ReaderMotion::setAnimationsDisabled(false);
        GeneratedReaderFixture::TearDown();
    }
};

} // namespace mushafcore::test
