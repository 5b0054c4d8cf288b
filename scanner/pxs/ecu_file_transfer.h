// CQD_EcuFileTransfer: files to and from the control unit's disk and the output of its DOS commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pxs {

class CQD_EcuLink;

class CQD_EcuFileTransfer {
public:
    static constexpr size_t kSendPiece = 512;
    static constexpr size_t kReceivePiece = 4096;
    static constexpr int kSendWaitMs = 10000;

    // `link` is borrowed from the control-unit object, which owns both.
    explicit CQD_EcuFileTransfer(CQD_EcuLink& link) : link_(link) {}
    ~CQD_EcuFileTransfer();
    CQD_EcuFileTransfer(const CQD_EcuFileTransfer&) = delete;
    CQD_EcuFileTransfer& operator=(const CQD_EcuFileTransfer&) = delete;

    // A memory block to send when the unit asks for it (an earlier block is dropped).
    void HoldBlock(const uint8_t* block, size_t size, const std::string& remoteName);
    // Takes the paths of a transfer; false (nothing taken) while another transfer runs or when the
    // local file cannot be opened.
    bool BeginSend(const std::string& localPath, const std::string& remoteName, uint32_t* length);
    // A fetched file and a command's answer replace their local file only once they came whole:
    // until then, and when they never do, the local file stays as it was.
    bool BeginFetch(const std::string& localPath, const std::string& remoteName);
    bool BeginCommandAnswer(const std::string& answerPath);
    // Ends a transfer whose announcement was never sent.
    void Abandon();
    // The answer of a command that the unit never gave: the next command answer is taken again.
    void AbandonCommandAnswer();
    // The connection went: what was under way on it ends, failed (an answer on a new connection
    // never belongs to it).
    void ConnectionLost();

    // The unit's answers (C_DOS_TRANSFIC, C_DOS_RECUPFIC, C_DOS_CMD), read from the link.
    void ServeFile();
    void ReceiveFile();
    void ReceiveCommandOutput();

    bool Idle() const { return transferIdle_; }
    // Whether the last transfer or command answer ended without all its bytes.
    bool Failed() const { return failed_; }
    bool AnswerIdle() const { return answerIdle_; }
    bool HoldsBlock() const { return !block_.empty(); }

private:
    // Reads `size` bytes of the link into `out` (when given); false when the link broke first.
    bool receiveBytes(std::string* out, uint32_t size);
    // Replaces `path` with `bytes`; false (logged) when it cannot be written.
    static bool store(const std::string& path, const std::string& bytes);

    CQD_EcuLink& link_; // owned by the control-unit object, as this is
    std::vector<uint8_t> block_;
    std::string remoteName_;
    std::string localPath_;
    std::string answerPath_;
    bool transferIdle_ = true;
    bool fetching_ = false;
    std::FILE* localFile_ = nullptr; // the file being sent
    bool answerIdle_ = true;
    bool failed_ = false;
};

} // namespace pxs
