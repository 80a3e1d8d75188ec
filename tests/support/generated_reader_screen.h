#pragma once
// The App's screens over the generated Quran text as the process's reader: the
// packaged fonts, a controller with the text (no page layout) installed as the
// instance, and the English interface. The Arabic interface and the default
// palette and style sheet come back when the test ends.

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "support/interface_language.h"
#include "theme/zorva_fonts.h"

#include <QApplication>
#include <QPalette>

namespace zorva::test {

class GeneratedReaderScreenFixture : public mushafcore::test::GeneratedReaderFixture {
protected:
    // Subclasses go on only when this did not fail.
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        ZorvaFonts::registerPackaged();
        loadReader({}, false);
        if (HasFatalFailure())
            return;
        mushafcore::QuranCtrl::installInstance(std::move(m_ctrl));
        setLanguage(QStringLiteral("en"));
    }
    // Subclasses let their windows and reader hosts go first.
    void TearDown() override
    {
        mushafcore::QuranCtrl::resetInstance();
        setLanguage(QStringLiteral("ar"));
        qApp->setPalette(QPalette());
        qApp->setStyleSheet(QString());
        GeneratedReaderFixture::TearDown();
    }
    static void setLanguage(const QString& language) { useInterfaceLanguage(language); }
    // Lets queued rebuilds and deferred deletions run, before a look or a picture.
    static void settleFrames()
    {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace zorva::test
