// The two backends: the live links with their netlink commands, and a recording whose netsh
// commands are noted, never run.
#include "tools/netconfig/config_backend.h"

#include "platform/atomic_file.h"
#include "platform/capabilities.h"
#include "platform/registry_hive.h"
#include "tools/netconfig/adapter_commands.h"
#include "tools/netconfig/command_runner.h"
#include "tools/netconfig/hive_settings_tree.h"
#include "tools/netconfig/linux_adapter_commands.h"

#include <fstream>
#include <sstream>

namespace netconfig {
namespace {

// Pairs a settings tree with the commands that act beside it, in two forms behind one interface.
// LinuxBackend works on the machine's links, so save has nothing left to do and its notes are the
// tree's problems. RecordingBackend loads a .reg file into a hive, lets the tree change that hive,
// only notes the netsh commands and writes the file when save is called. Both own their tree and
// commands, so the references they hand out last as long as the backend.
class LinuxBackend : public ConfigBackend {
public:
    explicit LinuxBackend(const LinuxTreeOptions& options) : tree_(options), commands_(tree_) { }
    SettingsTree& tree() override { return tree_; }
    AdapterCommands& commands() override { return commands_; }
    void refresh() override { tree_.refresh(); }
    std::vector<std::string> takeNotes() override { return tree_.takeProblems(); }
    bool save(std::string&) override { return true; } // every change was made on the links themselves
    bool mayChange(std::string& why) const override
    {
        if (platform::hasNetworkAdminCapability())
            return true;
        why = kNeedsNetworkAdminText;
        return false;
    }

private:
    // Declared first, because commands_ is constructed from it.
    LinuxSettingsTree tree_;
    LinuxAdapterCommands commands_;
};

// Notes each command the original platform would have started.
class NotingRunner : public CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override
    {
        std::string line = "netsh command (not run on this platform):";
        for (const auto& arg : argv)
            line += " [" + arg + "]";
        notes.push_back(line);
        // Zero is the exit code of success, so callers go on as if the command had worked.
        return 0;
    }
    std::vector<std::string> notes;
};

class RecordingBackend : public ConfigBackend {
public:
    // tree_ and commands_ are built from hive_ and runner_, which must therefore be declared
    // before them: members are initialised in declaration order.
    explicit RecordingBackend(std::string path) : path_(std::move(path)), tree_(hive_, true), commands_(runner_) { }
    bool load(std::string& error)
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            error = "cannot read " + path_;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        const auto parsed = hive_.parse(text.str());
        if (parsed.badLines) {
            error = path_ + ": line " + std::to_string(parsed.firstBadLine) + " is not of the .reg form";
            return false;
        }
        return true;
    }
    SettingsTree& tree() override { return tree_; }
    AdapterCommands& commands() override { return commands_; }
    std::vector<std::string> takeNotes() override
    {
        std::vector<std::string> out;
        // Swapping with an empty list hands the notes over and leaves none behind, so no note is
        // given twice.
        out.swap(runner_.notes);
        return out;
    }
    bool save(std::string& error) override
    {
        if (platform::replaceFile(path_, hive_.format()))
            return true;
        error = "cannot write the changed settings back to " + path_;
        return false;
    }
    bool mayChange(std::string&) const override { return true; }

private:
    std::string path_;
    platform::RegistryHive hive_{u"HKEY_LOCAL_MACHINE"};
    HiveSettingsTree tree_;
    NotingRunner runner_;
    NetshCommands commands_;
};

} // namespace

std::unique_ptr<ConfigBackend> openLinuxBackend(const LinuxTreeOptions& options)
{
    return std::make_unique<LinuxBackend>(options);
}

std::unique_ptr<ConfigBackend> openRecordingBackend(const std::string& path, std::string& error)
{
    auto backend = std::make_unique<RecordingBackend>(path);
    // load must succeed before anyone gets the backend; otherwise a later save would replace the
    // file with an empty or partial hive.
    if (!backend->load(error))
        return nullptr;
    return backend;
}

} // namespace netconfig
