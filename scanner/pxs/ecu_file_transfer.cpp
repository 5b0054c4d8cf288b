// File transfers with the control unit: files streamed in pieces, the answers of DOS commands.
#include "scanner/pxs/ecu_file_transfer.h"

#include "scanner/pxs/ecu_link.h"

#include "platform/message_box.h"

namespace pxs {

CQD_EcuFileTransfer::~CQD_EcuFileTransfer()
{
    if (localFile_)
        std::fclose(localFile_);
    if (answerFile_)
        std::fclose(answerFile_);
}

void CQD_EcuFileTransfer::HoldBlock(const uint8_t* block, size_t size, const std::string& remoteName)
{
    block_.assign(block, block + size);
    remoteName_ = remoteName;
}

bool CQD_EcuFileTransfer::BeginSend(const std::string& localPath, const std::string& remoteName, uint32_t* length)
{
    if (!transferIdle_)
        return false;
    std::FILE* f = std::fopen(localPath.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    localFile_ = f;
    localPath_ = localPath;
    remoteName_ = remoteName;
    transferIdle_ = false;
    *length = size > 0 ? static_cast<uint32_t>(size) : 0;
    return true;
}

bool CQD_EcuFileTransfer::BeginFetch(const std::string& localPath, const std::string& remoteName)
{
    if (!transferIdle_)
        return false;
    std::FILE* f = std::fopen(localPath.c_str(), "wb");
    if (!f)
        return false;
    localFile_ = f;
    localPath_ = localPath;
    remoteName_ = remoteName;
    transferIdle_ = false;
    return true;
}

bool CQD_EcuFileTransfer::BeginCommandAnswer(const std::string& answerPath)
{
    if (!answerIdle_)
        return false;
    std::FILE* f = std::fopen(answerPath.c_str(), "wb");
    if (!f)
        return false;
    answerFile_ = f;
    answerPath_ = answerPath;
    answerIdle_ = false;
    return true;
}

void CQD_EcuFileTransfer::Abandon()
{
    if (localFile_)
        std::fclose(localFile_);
    localFile_ = nullptr;
    transferIdle_ = true;
}

void CQD_EcuFileTransfer::ServeFile()
{
    uint8_t status = 0;
    if (!link_.Read(&status, value_type::kByte) || status != 0) {
        Abandon();
        block_.clear();
        return;
    }
    if (!block_.empty()) {
        if (link_.WaitWritable(kSendWaitMs) > 0)
            link_.Send(block_.data(), block_.size());
        block_.clear();
        return;
    }
    if (localFile_) {
        uint8_t piece[kSendPiece];
        size_t n = 0;
        while ((n = std::fread(piece, 1, sizeof piece, localFile_)) > 0) {
            if (link_.WaitWritable(kSendWaitMs) <= 0 || link_.Send(piece, n) != static_cast<long>(n))
                break;
        }
    }
    Abandon();
}

void CQD_EcuFileTransfer::copyToFile(std::FILE* file, uint32_t size)
{
    uint8_t piece[kReceivePiece];
    while (size > 0 && !link_.IsBroken()) {
        const size_t want = std::min<size_t>(size, sizeof piece);
        const size_t got = link_.ReadBlock(piece, want);
        if (file && got > 0)
            std::fwrite(piece, 1, got, file);
        if (got < want)
            return;
        size -= static_cast<uint32_t>(got);
    }
}

void CQD_EcuFileTransfer::ReceiveFile()
{
    uint8_t status = 0;
    uint32_t size = 0;
    link_.Read(&status, value_type::kByte);
    link_.Read(&size, value_type::kLong);
    copyToFile(localFile_, size);
    Abandon();
}

void CQD_EcuFileTransfer::ReceiveCommandOutput()
{
    uint16_t status1 = 0, status2 = 0;
    link_.Read(&status1, value_type::kWord);
    link_.Read(&status2, value_type::kWord);
    if (status1 == 0 && status2 == 0) {
        uint32_t size = 0;
        link_.Read(&size, value_type::kLong);
        copyToFile(answerFile_, size);
        if (answerFile_)
            std::fclose(answerFile_);
        answerFile_ = nullptr;
        platform::messageBox(nullptr, "Fichier recu : " + answerPath_, "", platform::MB_OK);
    }
    if (answerFile_)
        std::fclose(answerFile_);
    answerFile_ = nullptr;
    answerIdle_ = true;
}

} // namespace pxs
