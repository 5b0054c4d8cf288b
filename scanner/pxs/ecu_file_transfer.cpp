// File transfers with the control unit: files streamed in pieces, the answers of DOS commands.
#include "scanner/pxs/ecu_file_transfer.h"

#include "scanner/pxs/ecu_link.h"

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/ui_text.h"

#include <filesystem>

#include <unistd.h>

namespace pxs {

namespace {

// A local file that can be written: its folder exists and takes files.
bool writable(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name such as "out.txt" has an empty parent path, so the current folder is tested
    // instead.
    if (folder.empty())
        folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

CQD_EcuFileTransfer::~CQD_EcuFileTransfer()
{
    if (localFile_)
        std::fclose(localFile_);
}

// The block is copied, so the caller may release its buffer at once. ServeFile sends it at the
// unit's request; a size of 0 counts as holding no block.
void CQD_EcuFileTransfer::HoldBlock(const uint8_t* block, size_t size, const std::string& remoteName)
{
    block_.assign(block, block + size);
    remoteName_ = remoteName;
}

bool CQD_EcuFileTransfer::BeginSend(const std::string& localPath, const std::string& remoteName, uint32_t* length)
{
    if (!transferIdle_)
        return false;
    // Opened before any member changes, so a failure leaves the object idle and *length untouched.
    // On success the file stays open until Abandon closes it.
    std::FILE* f = std::fopen(localPath.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // Back to the start, since ServeFile reads from the current position.
    std::fseek(f, 0, SEEK_SET);
    localFile_ = f;
    localPath_ = localPath;
    remoteName_ = remoteName;
    transferIdle_ = false;
    *length = size > 0 ? static_cast<uint32_t>(size) : 0;
    return true;
}

// No local file is opened yet; ReceiveFile writes it once the bytes are in. fetching_ is what
// tells it that somebody wants them.
bool CQD_EcuFileTransfer::BeginFetch(const std::string& localPath, const std::string& remoteName)
{
    if (!transferIdle_ || !writable(localPath))
        return false;
    localPath_ = localPath;
    remoteName_ = remoteName;
    transferIdle_ = false;
    fetching_ = true;
    return true;
}

// Uses its own idle flag, so a command's answer can be awaited while a file transfer is running.
bool CQD_EcuFileTransfer::BeginCommandAnswer(const std::string& answerPath)
{
    if (!answerIdle_ || !writable(answerPath))
        return false;
    answerPath_ = answerPath;
    answerIdle_ = false;
    return true;
}

// Also the normal end of ServeFile and ReceiveFile. It leaves failed_ and block_ alone, so callers
// set those themselves, and it may be called with nothing under way.
void CQD_EcuFileTransfer::Abandon()
{
    if (localFile_)
        std::fclose(localFile_);
    // Cleared so that neither a second Abandon nor the destructor closes the same file twice.
    localFile_ = nullptr;
    fetching_ = false;
    transferIdle_ = true;
}

void CQD_EcuFileTransfer::AbandonCommandAnswer()
{
    // Lets ConnectionLost call this unconditionally: with no answer awaited, failed_ keeps its
    // value.
    if (answerIdle_)
        return;
    platform::log("Pas de reponse de l'ECU pour %s\n", answerPath_.c_str());
    answerIdle_ = true;
    failed_ = true;
}

void CQD_EcuFileTransfer::ConnectionLost()
{
    if (!transferIdle_) {
        platform::log("Transfert interrompu : %s\n", localPath_.c_str());
        failed_ = true;
        block_.clear();
        Abandon();
    }
    AbandonCommandAnswer();
}

bool CQD_EcuFileTransfer::store(const std::string& path, const std::string& bytes)
{
    if (platform::replaceFile(path, bytes))
        return true;
    platform::log("Erreur d'ecriture : %s\n", path.c_str());
    return false;
}

void CQD_EcuFileTransfer::ServeFile()
{
    uint8_t status = 0;
    if (!link_.Read(&status, value_type::kByte) || status != 0) {
        Abandon();
        block_.clear();
        return;
    }
    // A held block is served before any open file and returns without Abandon, so a file transfer
    // under way stays open for the unit's next request.
    if (!block_.empty()) {
        if (link_.WaitWritable(kSendWaitMs) > 0)
            link_.Send(block_.data(), block_.size());
        block_.clear();
        return;
    }
    bool whole = true;
    if (localFile_) {
        uint8_t piece[kSendPiece];
        size_t n = 0;
        // A file of 1300 bytes goes out as pieces of 512, 512 and 276. Each piece may wait up to
        // kSendWaitMs for the link, and a piece sent only in part ends the transfer as failed.
        while ((n = std::fread(piece, 1, sizeof piece, localFile_)) > 0) {
            if (link_.WaitWritable(kSendWaitMs) <= 0 || link_.Send(piece, n) != static_cast<long>(n)) {
                platform::log("Transfert interrompu : %s\n", localPath_.c_str());
                whole = false;
                break;
            }
        }
    }
    failed_ = !whole;
    Abandon();
}

bool CQD_EcuFileTransfer::receiveBytes(std::string* out, uint32_t size)
{
    uint8_t piece[kReceivePiece];
    while (size > 0) {
        if (link_.IsBroken())
            return false;
        // Never asks for more than remains, so bytes of the next answer stay on the link: a size
        // of 10000 is read as 4096, 4096 and 1808.
        const size_t want = std::min<size_t>(size, sizeof piece);
        const size_t got = link_.ReadBlock(piece, want);
        if (out)
            out->append(reinterpret_cast<const char*>(piece), got);
        // The bytes that did arrive are already in out, so callers must check the result before
        // using them.
        if (got < want)
            return false;
        size -= static_cast<uint32_t>(got);
    }
    return true;
}

void CQD_EcuFileTransfer::ReceiveFile()
{
    uint8_t status = 0;
    uint32_t size = 0;
    link_.Read(&status, value_type::kByte);
    link_.Read(&size, value_type::kLong);
    // Bytes of a fetch nobody waits for are read past all the same, to keep the stream in step.
    std::string bytes;
    // receiveBytes stands first in the condition so that the announced bytes are consumed even
    // when the status is not 0.
    const bool whole = receiveBytes(fetching_ ? &bytes : nullptr, size) && !link_.IsBroken() && status == 0;
    if (fetching_) {
        // The short circuit keeps store from replacing the local file with an incomplete one.
        failed_ = !whole || !store(localPath_, bytes);
        if (!whole)
            platform::log("Transfert interrompu : %s\n", localPath_.c_str());
    }
    Abandon();
}

void CQD_EcuFileTransfer::ReceiveCommandOutput()
{
    uint16_t status1 = 0, status2 = 0;
    link_.Read(&status1, value_type::kWord);
    link_.Read(&status2, value_type::kWord);
    // The size and the output are read only when both status words are 0.
    if (status1 == 0 && status2 == 0) {
        uint32_t size = 0;
        link_.Read(&size, value_type::kLong);
        std::string bytes;
        // answerIdle_ is already true when the answer was given up as late; its bytes are then
        // read and dropped, which keeps the stream in step.
        const bool whole = receiveBytes(answerIdle_ ? nullptr : &bytes, size) && !link_.IsBroken();
        if (!answerIdle_) {
            failed_ = !whole || !store(answerPath_, bytes);
            if (!failed_)
                platform::messageBox(nullptr,
                                     platform::withArgument(platform::trText("PellixEcu", "File received: %1"),
                                                            platform::fromUtf8(answerPath_)),
                                     u"", platform::MB_OK);
        }
    }
    // Set last, because the tests above use the flag to tell an awaited answer from an abandoned
    // one.
    answerIdle_ = true;
}

} // namespace pxs
