#include "features/lan/lan_item.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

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

TEST(LanItem, ReadsTheWireFormAndRefusesOtherShapes)
{
    const Json update = parseJson(R"({"id":"a.pkg","name":"a.pkg","kind":"appUpdate","bytes":3,"sha256":"ff","system":"macos"})");
    const LanItem read = LanItem::fromJson(update);
    EXPECT_EQ(read.system, LanSystem::macos);
    EXPECT_EQ(read.toJson(), update);

    // An update without a system is for Windows; a pack never has one.
    EXPECT_EQ(LanItem::fromJson(parseJson(R"({"id":"a","name":"a","kind":"appUpdate","bytes":1,"sha256":""})")).system,
              LanSystem::windows);
    EXPECT_EQ(LanItem::fromJson(parseJson(R"({"id":"a","name":"a","kind":"pack","bytes":1,"sha256":"","system":"macos"})"))
                  .system,
              std::nullopt);

    const QList<QByteArray> refused = {
        R"([1])",
        R"({"name":"a","kind":"pack","bytes":1,"sha256":""})",
        R"({"id":"a","name":"a","kind":"theme","bytes":1,"sha256":""})",
        R"({"id":"a","name":"a","kind":"pack","bytes":"1","sha256":""})",
        R"({"id":"a","name":"a","kind":"pack","bytes":1.5,"sha256":""})",
        R"({"id":"a","name":"a","kind":"appUpdate","bytes":1,"sha256":"","system":"linux"})",
    };
    for (const QByteArray& text : refused)
        EXPECT_THROW(LanItem::fromJson(parseJson(text)), LanFormatError) << text.toStdString();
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
