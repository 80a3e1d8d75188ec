#pragma once
// What the tests of the verse index, the topics and the occasions of revelation stand on:
// the Quran text the set-up generates, the verse index over it, a content root for
// signed packs, a navigator in a window, and pictures of the window.

#include "features/quran_topics/quran_verse_index.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "support/interface_language.h"
#include "support/pictures.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_navigator.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva::test {

// The reader's controller over the generated text, which the quiz corpus and so
// the shared verse index read; neither is kept from one test to the next.
class GeneratedVerseIndexFixture : public mushafcore::test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        loadReader({}, false);
        if (HasFatalFailure())
            return;
        mushafcore::QuranCtrl::installInstance(std::move(m_ctrl));
        QuizCorpus::instance().release();
        QuranVerseIndex::setCorpusLoader({});
    }
    void TearDown() override
    {
        drain();
        QuranVerseIndex::setCorpusLoader({});
        QuizCorpus::instance().release();
        mushafcore::QuranCtrl::resetInstance();
        GeneratedReaderFixture::TearDown();
    }
};

class QuranStudyScreenFixture : public GeneratedVerseIndexFixture,
                                public ::testing::WithParamInterface<const char*> {
protected:
    SignedPackRoot packs;
    VerseIndexPtr verses;
    std::vector<int> mushafPages;
    std::unique_ptr<ZorvaNavigator> navigator;

    void SetUp() override
    {
        GeneratedVerseIndexFixture::SetUp();
        if (HasFatalFailure())
            return;
        ZorvaFonts::registerPackaged();
        useInterfaceLanguage(QString::fromLatin1(GetParam()));
        verses = wait(QuranVerseIndex::shared());
        navigator = std::make_unique<ZorvaNavigator>();
        navigator->resize(900, 760);
    }
    void TearDown() override
    {
        navigator.reset();
        useInterfaceLanguage(QStringLiteral("ar"));
        GeneratedVerseIndexFixture::TearDown();
    }
    bool arabic() const { return QString::fromLatin1(GetParam()) == u"ar"; }
    QString language() const { return QString::fromLatin1(GetParam()); }

    std::function<QCoro::Task<>(QWidget*, int)> recordMushaf()
    {
        return [this](QWidget*, int page) -> QCoro::Task<> {
            mushafPages.push_back(page);
            co_return;
        };
    }
    template <typename T>
    T* topAs()
    {
        T* top = nullptr;
        static_cast<void>(QTest::qWaitFor([&] { return (top = qobject_cast<T*>(navigator->top())) != nullptr; }, 10000));
        return top;
    }
    // The window as the user sees it, under $ZORVA_SHOTS_DIR when that is set.
    void picture(const QString& name)
    {
        settle();
        const QImage image = navigator->grab().toImage();
        EXPECT_TRUE(::test::showsContent(image)) << name.toStdString();
        const QString folder = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(folder + u'/' + name + u'_' + language() + QStringLiteral(".png"));
    }
};

} // namespace zorva::test
