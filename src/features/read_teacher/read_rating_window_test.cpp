// The rating window against the loopback eduTasmee: five stars unless changed,
// a failed send keeps the choice and can be sent again, a session rated already
// counts as sent, and closing it without sending answers false.
#include "features/read_teacher/read_rating_window.h"

#include "base/async.h"
#include "content/live/read_teacher_service.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using Fault = test::LiveGatewayServer::Fault;

// A free function and not a capturing lambda, because a coroutine keeps its parameters but not a
// lambda's captures. The pointers must stay valid until the window closes; only then is `answer`
// filled.
QCoro::Task<> readRatingInto(QWidget* context, ReadTeacherService* service, ReadRequest request,
                             std::optional<bool>* answer)
{
    QCoro::Task<bool> showing = showReadRating(context, *service, std::move(request));
    *answer = co_await std::move(showing);
}

// Opens the window on one ended session of the loopback server. `record` points at the server's
// own copy of it, so a test can read what was stored or change it behind the window's back.
class ReadRatingWindowTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        service = std::make_unique<ReadTeacherService>(*w.student);
        record = &w.requestIn(u"ended"_qs);
        window = showWindow(QSize(560, 640));
    }
    void TearDown() override
    {
        // Destroys the window while the service still exists, since the content holds a reference
        // to it.
        window.reset();
        test::ScreenTest::TearDown();
    }
    // Opens the window; `answer` gets its result.
    void open()
    {
        // Needed when a test opens the window more than once: settled() would otherwise be
        // satisfied by the answer of the time before.
        answer.reset();
        // The request comes from the service, as a snapshot of the record at this moment. Later
        // changes to the record do not reach the open window.
        const ReadRequest request = wait(service->state(record->id));
        fireAndForget(readRatingInto(window.get(), service.get(), request, &answer), u"test rating"_qs);
        ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000));
    }
    QAbstractButton* button(const QString& name) const
    {
        // Looked up anew on each call, so the result is null once the dialog has closed.
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? dialog->findChild<QAbstractButton*>(name) : nullptr;
    }
    void press(const QString& name)
    {
        QAbstractButton* b = button(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        test::settle();
    }
    // Which stars are drawn full, "11100" for three.
    QString filled() const
    {
        QString marks;
        for (int n = 1; n <= 5; ++n) {
            QAbstractButton* star = button(u"readRatingStar%1"_qs.arg(n));
            // Read through the property because the star's class is local to the window's source
            // file. A missing star counts as empty, so a closed window gives "00000".
            marks += star && star->property("filled").toBool() ? u'1' : u'0';
        }
        return marks;
    }
    QString error() const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        auto* label = dialog ? dialog->findChild<ZorvaText*>(u"readRatingError"_qs) : nullptr;
        // A hidden label reads as no error, whatever text it holds.
        return label && label->isVisibleTo(dialog) ? label->text() : QString();
    }
    bool settled() { return QTest::qWaitFor([this] { return answer.has_value(); }, 20000); }
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    TasmeeWorld w;
    std::unique_ptr<ReadTeacherService> service;
    test::TasmeeFunctions::Request* record = nullptr;
    std::unique_ptr<QWidget> window;
    std::optional<bool> answer;
};

TEST_P(ReadRatingWindowTest, SendingAtOnceSendsFiveStars)
{
    open();
    EXPECT_EQ(filled(), u"11111"_qs);
    shoot(u"read_rating"_qs);
    // Names of the stars, by the language's plural forms.
    EXPECT_EQ(button(u"readRatingStar1"_qs)->toolTip(), rtl() ? u"نجمة واحدة"_qs : u"1 star"_qs);
    EXPECT_EQ(button(u"readRatingStar2"_qs)->toolTip(), rtl() ? u"نجمتان"_qs : u"2 stars"_qs);
    EXPECT_EQ(button(u"readRatingStar3"_qs)->toolTip(), rtl() ? u"٣ نجوم"_qs : u"3 stars"_qs);
    press(u"readRatingSend"_qs);
    ASSERT_TRUE(settled());
    // `answer` is an optional, and one without a value equals neither true nor false, so this also
    // fails if the window never answered.
    EXPECT_EQ(answer, true);
    EXPECT_EQ(record->rating, 5);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

TEST_P(ReadRatingWindowTest, AFailedSendKeepsTheChoiceAndSendsAgain)
{
    open();
    press(u"readRatingStar3"_qs);
    EXPECT_EQ(filled(), u"11100"_qs);
    // Set after open(), whose own call to the service would otherwise meet the fault. It hits the
    // first send only, and the second one below succeeds.
    w.world.server.failNext(u"eduTasmee"_qs, Fault::internal());
    press(u"readRatingSend"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !error().isEmpty(); }, 20000));
    EXPECT_EQ(error(), rtl() ? u"تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."_qs
                       : u"Zorva's service cannot be reached right now. Try again shortly."_qs);
    EXPECT_FALSE(answer.has_value()) << "the window stays open";
    EXPECT_EQ(filled(), u"11100"_qs);
    EXPECT_TRUE(button(u"readRatingSend"_qs)->isEnabled());
    // 0 is the record's unrated value, so the failed send has stored nothing.
    EXPECT_EQ(record->rating, 0);
    shoot(u"read_rating_failed"_qs);
    press(u"readRatingSend"_qs);
    ASSERT_TRUE(settled());
    EXPECT_EQ(answer, true);
    EXPECT_EQ(record->rating, 3);
}

TEST_P(ReadRatingWindowTest, ASessionRatedAlreadyCountsAsSent)
{
    open();
    // The window's copy was read in open() and still says unrated, so the send goes out and the
    // server refuses it. The window must take that refusal as success, while the stored 2 is not
    // replaced by the 4 chosen here.
    record->rating = 2; // rated meanwhile from the phone
    press(u"readRatingStar4"_qs);
    press(u"readRatingSend"_qs);
    ASSERT_TRUE(settled());
    EXPECT_EQ(answer, true);
    EXPECT_EQ(record->rating, 2);
}

TEST_P(ReadRatingWindowTest, LaterEscapeAndAClickOutsideAnswerFalse)
{
    // One record serves all three rounds, because none of them stores a rating.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        open();
        // Round 0 presses Later, round 1 sends Escape to the content, and round 2 clicks the
        // dialog's own corner, away from the content.
        if (way == 0)
            press(u"readRatingLater"_qs);
        else if (way == 1)
            QTest::keyClick(test::topDialog(window.get())->content(), Qt::Key_Escape);
        else
            QTest::mouseClick(test::topDialog(window.get()), Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_TRUE(settled());
        EXPECT_EQ(answer, false);
    }
    // Counted over all three rounds: closing the window must not send anything.
    EXPECT_EQ(w.tasmee.opCount(u"rate"_qs), 0);
}

// Runs each test above once per layout direction, which also decides the expected language.
ZORVA_IN_BOTH_DIRECTIONS(ReadRatingWindowTest);

} // namespace
} // namespace zorva
