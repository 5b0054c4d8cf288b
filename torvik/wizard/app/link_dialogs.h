// The link selection dialogs: the serial port chooser with its detection, the USB arm list, the Wi-Fi progress.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace torvik::wizard {

// COM1 .. COM9, each marked when its device opened; Detect probes those for an arm or a modem.
class CCercaPorta : public QDialog {
public:
    static constexpr int kPorts = 9;
    CCercaPorta(QWidget* parent, std::u16string tabPath, int portIndex);
    void Detect();

    std::u16string m_TabPath;
    int m_PortIndex; // after OK: the selected row, -1 when none
    std::array<bool, kPorts> m_Available{};

private:
    void fill(const std::array<QString, kPorts>& devices);
    QTreeWidget* list_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* detect_;
};

class CDispositiviUSB : public QDialog {
public:
    CDispositiviUSB(QWidget* parent, const std::vector<std::u16string>& usb, const std::vector<std::u16string>& wireless);
    int chosen() const;

private:
    QListWidget* usb_;
};

// Calls the attempt once a second (0 = connected), at most ten times.
class CWireless : public QDialog {
public:
    static constexpr int kMaxAttempts = 10;
    CWireless(QWidget* parent, std::function<int()> attempt);
    void Attempt();

    int m_Result = 0;
    int m_Attempts = 0;

private:
    std::function<int()> attempt_;
    QListWidget* list_;
    QTimer* timer_;
};

} // namespace torvik::wizard
