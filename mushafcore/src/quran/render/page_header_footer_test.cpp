/*
 * Checks that the sajda word in a page's foot is drawn in the font family meant for the interface
 * language. The foot is painted into a QPicture, which is then played onto a recording device that
 * notes each text item with its family. The fixture supplies real surah data, from which the test
 * first looks up a page with a sajda.
 */
#include "quran/render/page_header_footer.h"

#include "core/l10n/reader_l10n.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/testing/quran_fixture.h"

#include "support/wait.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// A device that keeps each text the painter draws with the family it is drawn in.
class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        QString family;
    };
    std::vector<Drawn> drawn;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 1200;
        case PdmHeight: return 1200;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        // QPainter becomes active only if begin returns true; otherwise nothing would be recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Pure virtual in QPaintEngine, so it has to exist, but images leave no record here.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            // QFont::family() is the family asked for, so the result does not depend on which
            // fonts the machine has.
            m_owner.drawn.push_back({item.text(), item.font().family()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& m_owner;
    };
    // Mutable because paintEngine() is const yet has to return a pointer through which the painter
    // can change the engine.
    mutable Engine m_engine{*this};
};

class PageFootSajda : public test::ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        PackagedAssets::setRoot(test::generatedAssets());
        m_quran = std::make_shared<QuranGetters>(zorva::test::wait(QuranRepository().loadSurahModels()));
    }
    std::shared_ptr<const QuranGetters> m_quran;
};

TEST_F(PageFootSajda, TheSajdaWordIsInTheInterfaceFaceOfTheLanguage)
{
    int page = 0;
    // The index counts from 0, so 604 means that the whole range was searched without a match.
    while (page < 604 && !m_quran->isThereAnySajdaInPage(page))
        ++page;
    ASSERT_LT(page, 604) << "a page with an ayah of prostration";
    struct Case {
        const char* language;
        const char* face;
    };
    for (const Case& c : {Case{"en", "cairo"}, Case{"ar", "naskh"}, Case{"ru", "notoSansLatinCyrillic"},
                          Case{"bn", "notoSansBengali"}}) {
        const QString language = QString::fromLatin1(c.language);
        const QString word = ql::pageSajdaWord(language);
        ASSERT_FALSE(word.isEmpty());
        // Drawn as the page draws its foot; a picture hands the drawing on as the painter made it.
        QPicture picture;
        {
            // The inner block ends this painter, which completes the recording before the picture
            // is played.
            QPainter painter(&picture);
            // The direction argument has no effect here, as only the head uses it.
            PageHeaderFooter::paint(painter, QRectF(0, 0, 600, 900), *m_quran, page, language, true,
                                    language != QLatin1String("en"), PageHeaderFooter::Part::foot);
        }
        TextRecorder recorder;
        {
            QPainter painter(&recorder);
            picture.play(&painter);
        }
        const auto found = std::find_if(recorder.drawn.begin(), recorder.drawn.end(),
                                        [&word](const TextRecorder::Drawn& drawn) { return drawn.text == word; });
        // Stops the test before found is dereferenced if the word was never drawn as one whole
        // text item.
        ASSERT_NE(found, recorder.drawn.end()) << c.language;
        EXPECT_EQ(found->family, QStringLiteral("packages/mushafcore/") + QString::fromLatin1(c.face)) << c.language;
    }
}

} // namespace
} // namespace mushafcore
