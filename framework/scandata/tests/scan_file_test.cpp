// Scan-file base: the block walk's stop rules, name and matrix blocks, the factory, frames and the description record.
#include "framework/geometry/qd_reference.h"
#include "framework/scandata/cbq_file.h"
#include "framework/scandata/rwq_file.h"
#include "framework/scandata/scan_file.h"
#include "scan_test_support.h"

#include <gtest/gtest.h>

using scantest::Bytes;

namespace {

// Each test gets its own temporary folder and a message box that answers OK by itself, so a
// failing Open runs on without waiting for a user.
class ScanFileTest : public ::testing::Test {
protected:
    // Opens `bytes` as a plain scan file and walks it; answers the walk (or false when Open fails).
    bool walk(const Bytes& bytes, CQD_File& file, bool* opened = nullptr)
    {
        // Each call overwrites the same f.cwq, so a later step in a test finds the bytes of the
        // last walk on disk.
        folder.write("f.cwq", bytes.b);
        file.SetPath(folder.file("f.cwq"));
        const bool open = file.Open(0);
        if (opened)
            *opened = open;
        // A failed Open and a walk that stopped early both answer false; `opened` is what tells
        // them apart.
        return open && file.ReadBlocks();
    }
    Bytes header() { return Bytes().header("CWQ_____________", 1); }

    scantest::TempFolder folder;
    platform::ScopedMessageBoxAnswer boxes{platform::IDOK};
};

// One 16-bit unit per character plus a zero unit: u"ab" gives the six bytes 61 00 62 00 00 00.
Bytes wideName(const char16_t* name)
{
    Bytes b;
    for (const char16_t* c = name; *c; ++c)
        b.u16(*c);
    return b.u16(0);
}

} // namespace

TEST_F(ScanFileTest, HeaderOnlyReadsAndShortHeaderFails)
{
    CQD_File a;
    EXPECT_TRUE(walk(header(), a));
    EXPECT_EQ(a.GetVersion(), 1);

    CQD_File b;
    // Starts as true, so the false expected below must have been written by walk().
    bool opened = true;
    Bytes shortHeader = header();
    // Dropping the last byte cuts the version word in half, the smallest way to make the header
    // short.
    shortHeader.b.pop_back();
    EXPECT_FALSE(walk(shortHeader, b, &opened));
    EXPECT_FALSE(opened);
    // f.cwq still holds the short header. The factory answers null for it although kind 1 yields
    // an object when the file does not exist.
    EXPECT_EQ(CQD_File::CreateFromFile(folder.file("f.cwq"), nullptr, 1), nullptr);
}

TEST_F(ScanFileTest, WalkStopRules)
{
    // Each case begins with a valid name block, so the loop can check that a later stop does not
    // undo what was already read.
    const Bytes named = header().block(1, Bytes().text("ab").u8(0));
    struct Case {
        const char* what;
        Bytes tail;
        bool result;
    };
    // A block is a 2-byte tag, a 4-byte length and the payload. Tags 0 and 255 end the walk at
    // their header, and the answer is true just when nothing follows that header. A matrix of the
    // wrong size behaves alike: 127 bytes at the very end pass, while 129 bytes with one more byte
    // behind them fail.
    const Case cases[] = {
        {"complete blocks", Bytes(), true},
        {"tag-0 header at the end", Bytes().u16(0).u32(0), true},
        {"tag-0 header and one more byte", Bytes().u16(0).u32(0).u8(0), false},
        {"one trailing byte", Bytes().u8(7), false},
        {"tag 255 at the end", Bytes().u16(255).u32(4), true},
        {"tag 255 then its payload", Bytes().u16(255).u32(1).u8(0), false},
        {"zero length then a byte", Bytes().u16(9).u32(0).u8(1), false},
        {"payload past the end", Bytes().u16(9).u32(10).u8(1), false},
        {"unknown tag stepped over", Bytes().block(9, Bytes().u32(1)), true},
        {"matrix of 127 bytes", Bytes().block(12, Bytes().zeros(127)), true},
        {"matrix of 129 bytes, then more", Bytes().block(12, Bytes().zeros(129)).u8(0), false},
    };
    for (const Case& c : cases) {
        CQD_File file;
        // The prefix is copied first because append changes the object it is called on.
        EXPECT_EQ(walk(Bytes(named).append(c.tail), file), c.result) << c.what;
        EXPECT_EQ(file.GetName2(), u"ab") << c.what; // what was read before the stop stays
    }
}

TEST_F(ScanFileTest, MatrixBlockMustBe128Bytes)
{
    double m[16];
    // Sixteen different values, so an element stored in the wrong place shows up: element 13 must
    // be 13.5.
    for (int i = 0; i < 16; ++i)
        m[i] = i + 0.5;
    CQD_File ok;
    EXPECT_TRUE(walk(header().block(12, Bytes().raw(m, 128)), ok));
    EXPECT_EQ(ok.GetMatrixPtr()[13], 13.5);

    // A malformed matrix block stops the walk before the block that follows it.
    CQD_File bad;
    EXPECT_FALSE(walk(header().block(12, Bytes().zeros(127)).block(1, Bytes().text("x").u8(0)), bad));
    // The payload was zeros, so a 1.0 here proves that none of it reached the matrix.
    EXPECT_EQ(bad.GetMatrixPtr()[0], 1.0);
    EXPECT_TRUE(bad.GetName2().empty());
}

TEST_F(ScanFileTest, NameBlocks)
{
    CQD_File wideFirst;
    // Tag 65 carries UTF-16 and tag 1 narrow text. The wide name wins in either order, so a narrow
    // block must not replace a wide name already read.
    EXPECT_TRUE(walk(header().block(65, wideName(u"wide")).block(1, Bytes().text("narrow").u8(0)), wideFirst));
    EXPECT_EQ(wideFirst.GetName2(), u"wide");

    CQD_File narrowFirst;
    EXPECT_TRUE(walk(header().block(1, Bytes().text("narrow").u8(0)).block(65, wideName(u"wide")), narrowFirst));
    EXPECT_EQ(narrowFirst.GetName2(), u"wide");

    // Under tag 1, a second byte of zero with more than 2 bytes is UTF-16.
    CQD_File utf16;
    // The payload is 6F 00 6B 00 00 00: six bytes with a zero in second place, so it is read as
    // UTF-16 and not as the one-letter text "o".
    EXPECT_TRUE(walk(header().block(1, wideName(u"ok")), utf16));
    EXPECT_EQ(utf16.GetName2(), u"ok");

    // Text never runs past its block, even without a terminator.
    CQD_File unterminated;
    // Without the length limit, the wide name would run on into the header of the next block and
    // pick up its tag as a third character.
    EXPECT_TRUE(walk(header().block(65, Bytes().u16('a').u16('b')).block(1, Bytes().text("z")), unterminated));
    EXPECT_EQ(unterminated.GetName2(), u"ab");
}

TEST_F(ScanFileTest, WriteNameBlockLengths)
{
    CQD_CBQFile file(folder.file("w.cwq"), nullptr);
    ASSERT_TRUE(file.Open(platform::File::modeCreate));
    // An empty name succeeds but writes no block, as the expected bytes below show.
    EXPECT_TRUE(file.WriteNameBlock(u""));
    EXPECT_TRUE(file.WriteNameBlock(u"ab"));
    file.CloseView();
    // One call writes the name twice: a narrow block of 3 bytes, then a UTF-16 block of 6, both
    // counting their terminator.
    const Bytes expected = Bytes().header("CWQ_____________", 1).block(1, Bytes().text("ab").u8(0)).block(65, wideName(u"ab"));
    EXPECT_EQ(folder.read("w.cwq"), expected.b);
}

TEST_F(ScanFileTest, FactoryPicksTheKindByMagic)
{
    folder.write("r", Bytes().header("RWQ_____________", 6).b);
    folder.write("c", Bytes().header("CWQ_____________", 1).b);
    folder.write("x", Bytes().header("XYZ_____________", 1).b);
    // For a file that exists the magic decides, even against the kind argument: "r" is opened with
    // 1 and "c" with 0, the opposite of what those numbers create. An unknown magic gives null
    // with no fallback. The argument counts for a missing file: 0 makes an RWQ object, 1 a CBQ
    // object and 2 nothing.
    EXPECT_NE(dynamic_cast<CQD_RWQFile*>(CQD_File::CreateFromFile(folder.file("r"), nullptr, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CQD_CBQFile*>(CQD_File::CreateFromFile(folder.file("c"), nullptr, 0).get()), nullptr);
    EXPECT_EQ(CQD_File::CreateFromFile(folder.file("x"), nullptr, 1), nullptr);
    EXPECT_NE(dynamic_cast<CQD_RWQFile*>(CQD_File::CreateFromFile(folder.file("new"), nullptr, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CQD_CBQFile*>(CQD_File::CreateFromFile(folder.file("new"), nullptr, 1).get()), nullptr);
    EXPECT_EQ(CQD_File::CreateFromFile(folder.file("new"), nullptr, 2), nullptr);
    EXPECT_TRUE(CQD_File::IsValidFileName(u""));
    EXPECT_FALSE(CQD_File::IsValidFileName(u"a:b"));
    EXPECT_FALSE(CQD_File::IsValidFileName(u"a|b"));
}

TEST_F(ScanFileTest, OpenFailureShowsTheBox)
{
    CQD_File file;
    // The folder "missing" is never created, so the open has to fail.
    file.SetPath(folder.file("missing/none.cwq"));
    EXPECT_FALSE(file.Open(0));
    ASSERT_EQ(boxes.count(), 1u);
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(boxes.lastText().rfind(u"The file ", 0), 0u);
}

TEST_F(ScanFileTest, SetReferenceNamesAndChangeCodes)
{
    CQD_File file;
    file.SetName2(u"scan");
    CQD_Reference ref;
    ref.name = u"ref";
    int code = -1;
    // The answer and the code are separate results: here the code reports a change while the call
    // answers false. Passing true also works the reference's name into the file's own name after "
    // & ".
    EXPECT_FALSE(file.SetReference(&ref, &code, true)); // attached, stripes left alone
    EXPECT_EQ(code, 3);
    EXPECT_EQ(file.GetName2(), u"scan & ref");

    CQD_Reference ref2;
    ref2.name = u"ref2";
    // A different matrix makes this a real change of frame, code 3, and not a mere renaming, code
    // 2.
    ref2.m[12] = 5;
    EXPECT_TRUE(file.SetReference(&ref2, &code, false));
    EXPECT_EQ(code, 3);
    // With false the reference's name follows after a line break and leaves again with the
    // reference, while the " & ref" joined on earlier stays.
    EXPECT_EQ(file.GetName2(), u"scan & ref\nref2");

    CQD_Reference sameMatrixNewName = ref2;
    sameMatrixNewName.name = u"other";
    EXPECT_TRUE(file.SetReference(&sameMatrixNewName, &code, false));
    EXPECT_EQ(code, 2);

    EXPECT_FALSE(file.SetReference(&sameMatrixNewName, &code, false)); // equal: nothing replaced
    EXPECT_EQ(code, 0);

    EXPECT_TRUE(file.SetReference(nullptr, &code, false));
    EXPECT_EQ(code, 3);
    EXPECT_EQ(file.GetName2(), u"scan & ref");
    EXPECT_FALSE(file.SetReference(nullptr, &code, false));

    CQD_File unnamed;
    unnamed.SetReference(&ref, &code, false);
    // The line break is there even when the file has no name of its own.
    EXPECT_EQ(unnamed.GetName2(), u"\nref");
}

TEST_F(ScanFileTest, DescriptionRecordRoundTripAndVersions)
{
    CQD_File file;
    file.SetColor(0x123456);
    file.SetPath(u"/x/y.cwq");
    file.SetFlagWord(7);
    file.SetDisplayFlag(0);
    file.SetName2(u"name");
    CQD_Reference ref;
    ref.name = u"frame";
    // The code pointer may be null. Passing true makes the stored name "name & frame".
    file.SetReference(&ref, nullptr, true);

    platform::MemoryStream stream;
    {
        platform::Archive out(platform::Archive::Mode::Store, stream);
        file.Serialize(out);
        // The archive is flushed before the stream's bytes are looked at, or the tail of the
        // record could still be in its buffer.
        out.Flush();
    }
    const std::vector<uint8_t>& bytes = stream.bytes();
    // version 4, colour, then the path in the marked UTF-16 string form
    const std::vector<uint8_t> start = {4, 0, 0x56, 0x34, 0x12, 0, 0xFF, 0xFE, 0xFF, 8, '/', 0};
    // This check must come first, since std::equal reads start.size() bytes without looking at the
    // end of `bytes`. In the expected start, FF FE FF is the string mark and 8 the length of
    // "/x/y.cwq" in characters.
    ASSERT_GE(bytes.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));

    platform::MemoryStream in(bytes);
    platform::Archive load(platform::Archive::Mode::Load, in);
    CQD_File copy;
    copy.Serialize(load);
    EXPECT_EQ(*copy.GetColorPtr(), 0x123456u);
    EXPECT_EQ(copy.GetFileName(), u"/x/y.cwq");
    EXPECT_EQ(*copy.GetFlagWordPtr(), 7u);
    EXPECT_EQ(*copy.GetDisplayFlagPtr(), 0);
    // The suffix appears once: loading the reference must not join its name on again.
    EXPECT_EQ(copy.GetName2(), u"name & frame");
    ASSERT_NE(copy.GetReference(), nullptr);
    EXPECT_EQ(copy.GetReference()->name, u"frame");

    // Version 2: colour, path, flag word, display flag; version 7: the path is emptied.
    Bytes v2 = Bytes().u16(2).u32(9).u8(0xFF).u16(0xFFFE).u8(1).u16('p').u32(3).i32(5);
    // The record is built by hand: 0xFF and 0xFFFE come out as the mark FF FE FF, followed by a
    // length of 1, flag word 3 and display flag 5.
    platform::MemoryStream s2(v2.b);
    platform::Archive a2(platform::Archive::Mode::Load, s2);
    CQD_File f2;
    f2.Serialize(a2);
    EXPECT_EQ(f2.GetFileName(), u"p");
    EXPECT_EQ(*f2.GetDisplayFlagPtr(), 5);

    // This record is nothing but its version word, so loading it must not depend on further
    // fields.
    platform::MemoryStream s7(Bytes().u16(7).b);
    platform::Archive a7(platform::Archive::Mode::Load, s7);
    CQD_File f7;
    f7.SetPath(u"kept?");
    f7.Serialize(a7);
    EXPECT_TRUE(f7.GetFileName().empty());
}
