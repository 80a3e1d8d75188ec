#include "utils/peer_text.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(PeerText, DirectionControlsAndControlCharactersGoAndTheRestIsIsolated)
{
    const QList<QPair<QString, QString>> cases = {
        {u"lab-3"_qs, u"lab-3"_qs},
        // A right-to-left override would turn "gpj.exe" into what reads as "exe.jpg".
        {u"evil\u202Egpj.exe"_qs, u"evilgpj.exe"_qs},
        {u"a\u202Ab\u202Bc\u202Cd\u202De"_qs, u"abcde"_qs},
        {u"\u2066x\u2067y\u2068z\u2069"_qs, u"xyz"_qs},
        {u"\u200Eleft\u200Fright\u061C"_qs, u"leftright"_qs},
        {u"tab\there\nnew\u0085line\u007F"_qs, u"tabherenewline"_qs},
        // Letters of either direction stay as they are.
        {u"\u0645\u062E\u062A\u0628\u0631 2"_qs, u"\u0645\u062E\u062A\u0628\u0631 2"_qs},
    };
    for (const auto& [given, kept] : cases) {
        EXPECT_EQ(withoutDirectionControls(given), kept) << given.toStdString();
        EXPECT_EQ(isolatedPeerText(given), QChar(0x2068) + kept + QChar(0x2069)) << given.toStdString();
    }
}

} // namespace
} // namespace zorva
