// The file class's open modes, reads, writes and errors, and file mappings.
#include "platform/file.h"
#include "platform/file_mapping.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform;

namespace {

// Fixture that gives each test a folder of its own under the system's temporary folder and removes
// it with everything in it afterwards. The helpers write and read through standard streams, so
// what File does is checked by code that doesn't depend on it.
class FileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep test processes running at the same time
        // out of each other's folders.
        dir_ = std::filesystem::temp_directory_path()
            / ("quenda-file-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    WideString path(const char* name) const { return fromUtf8((dir_ / name).string()); }
    std::string contents(const char* name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const char* name, const std::string& bytes) const
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // it, so the bytes are there when the test opens the file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
};

} // namespace

TEST_F(FileTest, CreateWriteSeekRead)
{
    File file;
    ASSERT_TRUE(file.open(path("scan.cwq"), File::modeCreate | File::modeReadWrite));
    // The length is given because the text contains NUL bytes: 16 characters and then the four
    // bytes 0, 0, 1, 0 make 20.
    EXPECT_TRUE(file.write("CWQ_____________\0\0\1\0", 20));
    EXPECT_EQ(file.length(), 20);
    EXPECT_EQ(file.position(), 20);
    EXPECT_EQ(file.seek(16, File::begin), 16);
    char tail[8] = {};
    EXPECT_EQ(file.read(tail, sizeof tail), 4u); // short at the end of the file
    // The read began at offset 16, so tail[2] is the file's byte 18, where the 1 was written.
    EXPECT_EQ(tail[2], 1);
    EXPECT_EQ(file.seek(-4, File::end), 16);
    // From position 16 this would land at -84, before the start of the file, so it is refused.
    EXPECT_EQ(file.seek(-100, File::current), -1);
    EXPECT_EQ(file.lastError().cause, FileError::badSeek);
    EXPECT_EQ(file.seek(0, File::current), 16); // a failed seek leaves the position
    EXPECT_FALSE(file.lastError());             // and the next success clears the error
    // Cuts the last two of the 20 bytes; the size is checked below by a separate stream once the
    // file is closed.
    EXPECT_TRUE(file.setLength(18));
    EXPECT_TRUE(file.flush());
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(contents("scan.cwq").size(), 18u);
}

TEST_F(FileTest, ModesTruncateOrKeep)
{
    write("a.txt", "0123456789");
    {
        File keep;
        // modeNoTruncate turns modeCreate into "create if missing": the ten digits survive, while
        // the same open without it, further down, empties the file.
        ASSERT_TRUE(keep.open(path("a.txt"), File::modeCreate | File::modeNoTruncate | File::modeWrite));
        EXPECT_EQ(keep.length(), 10);
        // Moves to offset 10 so that the two letters follow the digits instead of replacing some
        // of them.
        keep.seek(0, File::end);
        keep.write("AB", 2);
    }
    EXPECT_EQ(contents("a.txt"), "0123456789AB");
    {
        File truncate;
        ASSERT_TRUE(truncate.open(path("a.txt"), File::modeCreate | File::modeWrite));
        EXPECT_EQ(truncate.length(), 0);
    }
    EXPECT_EQ(contents("a.txt"), "");
    // Opened for reading only: writing fails with the system's reason.
    write("a.txt", "xyz");
    File readOnly;
    ASSERT_TRUE(readOnly.open(path("a.txt"), File::modeRead));
    EXPECT_FALSE(readOnly.write("q", 1));
    // Writing through a file opened for reading counts as invalidFile, not as accessDenied, which
    // is kept for refusals at opening or mapping.
    EXPECT_EQ(readOnly.lastError().cause, FileError::invalidFile);
    EXPECT_EQ(contents("a.txt"), "xyz");
}

TEST_F(FileTest, StoredBackslashPathsOpen)
{
    write("b.ini", "k=v");
    File file;
    WideString stored = path("b.ini");
    const size_t slash = stored.rfind(u'/');
    // Only the last separator becomes a backslash, so the path mixes both kinds and open has to
    // translate it to find the file.
    stored[slash] = u'\\';
    ASSERT_TRUE(file.open(stored, File::modeRead));
    char buf[3];
    EXPECT_EQ(file.read(buf, 3), 3u);
    // path() gives back the string as the caller passed it, backslash included, not the translated
    // form.
    EXPECT_EQ(file.path(), stored);
}

TEST_F(FileTest, OpenFailuresSayWhy)
{
    struct Case { WideString path; unsigned flags; FileError::Cause cause; };
    write("plain", "x");
    // modeCreate makes a file but not its folder, hence fileNotFound for "nofolder/x.cal". Using
    // the file "plain" as a folder is badPath instead. In the last case a call taking a C string
    // would stop at the NUL and open "plain", which exists, so the path must be refused whole.
    const Case cases[] = {
        {path("missing.cal"), File::modeRead, FileError::fileNotFound},
        {path("nofolder/x.cal"), File::modeCreate | File::modeWrite, FileError::fileNotFound},
        {path("plain/x"), File::modeRead, FileError::badPath},
        {fromUtf8(dir_.string()), File::modeRead, FileError::accessDenied}, // a folder
        {u"", File::modeRead, FileError::fileNotFound},
        {path("plain") + WideString(1, u'\0') + u"x", File::modeRead, FileError::badPath}, // never "plain"
    };
    for (const auto& c : cases) {
        File file;
        FileError error;
        EXPECT_FALSE(file.open(c.path, c.flags, &error)) << toUtf8(c.path);
        EXPECT_EQ(error.cause, c.cause) << toUtf8(c.path);
        EXPECT_EQ(error.fileName, c.path);
        EXPECT_FALSE(file.isOpen());
    }
    FileError error;
    File file;
    // The result is ignored here because the table above has already checked this failure; only
    // the texts of the error matter now.
    file.open(path("missing.cal"), File::modeRead, &error);
    EXPECT_EQ(error.reason(), u"No such file or directory");
    EXPECT_NE(error.message().find(path("missing.cal")), WideString::npos);

    // Answers the box in place of a user, so reportFileError returns at once and its request can
    // be examined.
    ScopedMessageBoxAnswer answer(IDOK);
    EXPECT_EQ(reportFileError(error), IDOK);
    ASSERT_EQ(answer.count(), 1u);
    EXPECT_EQ(answer.requests()[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(answer.lastText(), error.message());
}

TEST_F(FileTest, ExclusiveShareRefusesASecondExclusiveOpener)
{
    write("lock.reg", "x");
    File first;
    ASSERT_TRUE(first.open(path("lock.reg"), File::modeReadWrite | File::shareExclusive));
    File second;
    FileError error;
    // The second opener is refused although it only wants to read and belongs to the same process.
    EXPECT_FALSE(second.open(path("lock.reg"), File::modeRead | File::shareExclusive, &error));
    EXPECT_EQ(error.cause, FileError::sharingViolation);
    first.close();
    // Closing the first file frees the lock, and a File whose open failed can be opened again.
    EXPECT_TRUE(second.open(path("lock.reg"), File::modeRead | File::shareExclusive));
}

TEST_F(FileTest, ReadOnlyMappingOutlivesTheFile)
{
    write("m.rwq", "RWQ_____________");
    std::unique_ptr<FileMapping> mapping;
    {
        File file;
        ASSERT_TRUE(file.open(path("m.rwq"), File::modeRead));
        // The file object is destroyed at the end of this block, so the checks below read through
        // a mapping that no longer has an open File behind it.
        mapping = FileMapping::map(file, FileMapping::Access::readOnly);
    }
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->size(), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping->data()), 16), "RWQ_____________");
    EXPECT_TRUE(mapping->flush());
}

TEST_F(FileTest, ReadWriteMappingChangesTheFile)
{
    write("w.cbq", "abcdef");
    {
        FileError error;
        auto mapping = FileMapping::map(path("w.cbq"), FileMapping::Access::readWrite, &error);
        ASSERT_TRUE(mapping) << toUtf8(error.message());
        // Changes the byte in place through the mapping; the file keeps its six bytes and no
        // File::write is involved.
        mapping->data()[0] = 'X';
        EXPECT_TRUE(mapping->flush());
    }
    EXPECT_EQ(contents("w.cbq"), "Xbcdef");
}

TEST_F(FileTest, MappingFailures)
{
    write("empty", "");
    // One error object serves several calls, so each checked failure has to replace the cause left
    // by the one before.
    FileError error;
    // An empty file has nothing to map; the caller reads through the file instead.
    EXPECT_FALSE(FileMapping::map(path("empty"), FileMapping::Access::readOnly, &error));
    EXPECT_EQ(error.cause, FileError::invalidFile);
    EXPECT_FALSE(FileMapping::map(path("none"), FileMapping::Access::readOnly, &error));
    EXPECT_EQ(error.cause, FileError::fileNotFound);
    write("ro", "data");
    File readOnly;
    ASSERT_TRUE(readOnly.open(path("ro"), File::modeRead));
    // A mapping can't give more access than its file was opened with.
    EXPECT_FALSE(FileMapping::map(readOnly, FileMapping::Access::readWrite, &error));
    EXPECT_EQ(error.cause, FileError::accessDenied);
    File closed;
    // Mapping a file that was never opened must fail cleanly; the cause is left unchecked.
    EXPECT_FALSE(FileMapping::map(closed, FileMapping::Access::readOnly, &error));
}
