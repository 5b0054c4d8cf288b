// The control-unit object's file exchanges and the camera image it writes as VIDEO.BMP.
#include "scanner/pxs/ecu.h"

#include "scanner/pxs/ecu_file_transfer.h"

#include "platform/atomic_file.h"
#include "platform/log.h"

#include <vector>

namespace pxs {

namespace {

constexpr size_t kBitmapHeader = 1078;
constexpr size_t kImageWidth = 640;
constexpr size_t kImageHeight = 480;

} // namespace

bool CQD_Ecu::SendFileData(const uint8_t* block, size_t size, const std::string& remoteName)
{
    transfer_->HoldBlock(block, size, remoteName);
    EcuCommand c(code::kDosSendFile);
    c.u8(1).text(remoteName).u32(static_cast<uint32_t>(size));
    return run(c, replyKey(code::kDosSendFile), 10000, Guard::Pending);
}

bool CQD_Ecu::SendFile(const std::string& localPath, const std::string& remoteName)
{
    uint32_t length = 0;
    if (!transfer_->BeginSend(localPath, remoteName, &length)) {
        // A transfer already running keeps its own paths: the new one is refused, never mixed in.
        if (!transfer_->Idle())
            platform::log("SendFile %s refuse : un transfert est en cours\n", localPath.c_str());
        return false;
    }
    EcuCommand c(code::kDosSendFile);
    c.u8(1).text(remoteName).u32(length);
    if (!run(c, replyKey(code::kDosSendFile), 10000, Guard::Pending)) {
        transfer_->Abandon();
        return false;
    }
    return true;
}

bool CQD_Ecu::FetchFile(const std::string& localPath, const std::string& remoteName)
{
    if (!transfer_->BeginFetch(localPath, remoteName)) {
        if (!transfer_->Idle())
            platform::log("FetchFile %s refuse : un transfert est en cours\n", localPath.c_str());
        return false;
    }
    EcuCommand c(code::kDosFetchFile);
    c.text(remoteName);
    SendCommand(c);
    return true;
}

bool CQD_Ecu::CloseSocketAndExecDosCommand(const std::string& commandLine)
{
    if (!IsConnected())
        return false;
    EcuCommand c(code::kCloseSocketAndExecDos);
    c.text(commandLine);
    SendCommand(c);
    return true;
}

bool CQD_Ecu::ExecDosCommand(const std::string& commandLine, const std::string& answerPath, uint8_t mode)
{
    if (!guardPasses(Guard::Connected))
        return false;
    if (!transfer_->BeginCommandAnswer(answerPath))
        return false;
    EcuCommand c(code::kDosCommand);
    c.u8(mode).text(commandLine);
    const bool sent = run(c, replyKey(code::kDosCommand), 3000, Guard::Connected);
    // An answer that did not come in time is given up: the next command's answer is taken again.
    if (!sent || noAnswer_)
        transfer_->AbandonCommandAnswer();
    return sent;
}

void CQD_Ecu::SaveVideoBitmap()
{
    std::vector<uint8_t> image(kBitmapHeader + kImageWidth * kImageHeight);
    if (link_->ReadBlock(image.data(), image.size()) < image.size())
        return;
    const std::string path =
        settings_.videoBitmapFolder.empty() ? std::string("VIDEO.BMP") : settings_.videoBitmapFolder + "/VIDEO.BMP";
    // The dialogs read the file afterwards: they see the old image or the new one, never a part.
    std::string file(reinterpret_cast<const char*>(image.data()), kBitmapHeader);
    file.reserve(image.size());
    // The unit sends the top row first; the bitmap holds the bottom row first.
    for (size_t row = kImageHeight; row-- > 0;)
        file.append(reinterpret_cast<const char*>(image.data()) + kBitmapHeader + row * kImageWidth, kImageWidth);
    if (!platform::replaceFile(path, file))
        platform::log(u"Erreur d'écriture");
}

} // namespace pxs
