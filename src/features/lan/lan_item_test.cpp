#include "features/lan/lan_item.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zorva;
using namespace zorva::test;

namespace {

TEST(LanItem, SlugKeepsItsAlphabetAndReplacesEveryOtherUnitAlone)
{
    const QList<QPair<QString, QString>> cases = {
        {u"Lesson 1.zorvapack"_qs, u"lesson-1.zorvapack"_qs},
        {u"a  b"_qs, u"a--b"_qs},
        {u"../../etc/passwd"_qs, u"..-..-etc-passwd"_qs},
        {u"درس.zorvapack"_qs, u"---.zorvapack"_qs},
        {u"كتب.zorvapack"_qs, u"---.zorvapack"_qs},
        {u"Setup_X-1.MSI"_qs, u"setup_x-1.msi"_qs},
    };
    for (const auto& [name, slug] : cases)
        EXPECT_EQ(LanItem::slugFor(name), slug) << name.toStdString();
}

// A wire item with one change from a valid update.
Json lanItemWire(const std::function<void(Json&)>& change = {})
{
    Json item = {{"id", "a.pkg"}, {"name", "a.pkg"}, {"kind", "appUpdate"}, {"bytes", 3},
                 {"sha256", std::string(64, 'e')}, {"system", "macos"}};
    if (change)
        change(item);
    return item;
}

TEST(LanItem, ReadsTheWireFormAndRefusesOtherShapes)
{
    const Json update = lanItemWire();
    const LanItem read = LanItem::fromJson(update);
    EXPECT_EQ(read.system, LanSystem::macos);
    EXPECT_EQ(read.toJson(), update);
    EXPECT_EQ(LanItem::fromJson(lanItemWire([](Json& j) { j["system"] = "linux"; })).system, LanSystem::linuxOs);

    // An update without a system is for Windows; a pack never has one.
    EXPECT_EQ(LanItem::fromJson(lanItemWire([](Json& j) { j.erase("system"); })).system, LanSystem::windows);
    EXPECT_EQ(LanItem::fromJson(lanItemWire([](Json& j) { j["kind"] = "pack"; })).system, std::nullopt);

    const QList<QPair<const char*, std::function<void(Json&)>>> refused = {
        {"not an object", [](Json& j) { j = Json::array({1}); }},
        {"no id", [](Json& j) { j.erase("id"); }},
        {"unknown kind", [](Json& j) { j["kind"] = "theme"; }},
        {"bytes as text", [](Json& j) { j["bytes"] = "1"; }},
        {"bytes not whole", [](Json& j) { j["bytes"] = 1.5; }},
        {"unknown system", [](Json& j) { j["system"] = "solaris"; }},
        // Every field a peer sends has a cap.
        {"id too long", [](Json& j) { j["id"] = std::string(256, 'a'); }},
        {"name too long", [](Json& j) { j["name"] = std::string(256, 'a'); }},
        {"bytes below zero", [](Json& j) { j["bytes"] = -1; }},
        {"bytes past a terabyte", [](Json& j) { j["bytes"] = (qint64(1) << 40) + 1; }},
        {"digest too short", [](Json& j) { j["sha256"] = "ff"; }},
        {"digest in capitals", [](Json& j) { j["sha256"] = std::string(64, 'E'); }},
        {"digest too long", [](Json& j) { j["sha256"] = std::string(100000, 'e'); }},
        {"note past its cap", [](Json& j) { j["releaseNote"] = QByteArray(65537, 'n').toBase64().toStdString(); }},
        {"note not base64", [](Json& j) { j["releaseNote"] = "not base64!"; }},
        {"signature too short", [](Json& j) { j["releaseSignature"] = std::string(126, 'a'); }},
        {"signature not hex", [](Json& j) { j["releaseSignature"] = std::string(128, 'g'); }},
    };
    for (const auto& [label, change] : refused)
        EXPECT_THROW(LanItem::fromJson(lanItemWire(change)), LanFormatError) << label;

    // At the caps exactly, and an update's signed note both ways.
    const QByteArray note(65536, 'n');
    const QByteArray signature(64, '\x5a');
    const Json atCaps = lanItemWire([&](Json& j) {
        j["id"] = std::string(255, 'a');
        j["name"] = std::string(255, 'b');
        j["bytes"] = qint64(1) << 40;
        j["releaseNote"] = note.toBase64().toStdString();
        j["releaseSignature"] = signature.toHex().toStdString();
    });
    const LanItem capped = LanItem::fromJson(atCaps);
    EXPECT_EQ(capped.releaseNote, note);
    EXPECT_EQ(capped.releaseSignature, signature);
    EXPECT_EQ(capped.toJson(), atCaps);
}

TEST(LanItem, FromFileHashesTheFile)
{
    TempDir dir;
    const QString path = dir.write(u"Update (2).pkg"_qs, "abc");
    const LanItem item = wait(LanItem::fromFile(path, LanItemKind::appUpdate, LanSystem::macos));
    EXPECT_EQ(item.sha256, u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(item.bytes, 3);
    EXPECT_EQ(item.name, u"Update (2).pkg");
    EXPECT_EQ(item.id, u"update--2-.pkg");
    EXPECT_THROW(wait(LanItem::fromFile(dir.path(u"missing"_qs), LanItemKind::pack, std::nullopt)), std::runtime_error);
}

} // namespace
