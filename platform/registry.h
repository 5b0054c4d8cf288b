// The registry stand-in: the user and the machine hive, each one `.reg` text file shared by processes.
//
// Configuration
//   QUENDA_REGISTRY_USER_DIR     folder of the user hive file "user.reg";
//                                default "$XDG_CONFIG_HOME/quenda" ("~/.config/quenda")
//   QUENDA_REGISTRY_MACHINE_DIR  folder of the machine hive file "machine.reg"; default "/etc/quenda"
//   QUENDA_REGISTRY_DIR          one folder for both files, used where the two above are unset
// The variables are read at the first use of a hive; tests call setRegistryFolders() instead.
//
// Every write takes an exclusive lock on "<hive file>.lock", reads the file afresh, and replaces it
// through a temporary file and a rename, so a crash leaves the old or the new hive and writes of
// other processes are never lost. The lock file also holds a change counter that writers bump:
// a read re-parses the hive only when that counter moved, so reads of an unchanged hive cost no
// system call. An edit of a hive file by hand is seen by the next process. A missing hive file is
// looked for again only when something changed in its folder (`PathAppearanceWatch`), so reads of
// a missing hive cost no system call either.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <string_view>

namespace platform {

class PathAppearanceWatch;
class RegistryHive;
struct RegistryKey;

enum class RegistryRoot { CurrentUser, LocalMachine };

enum class RegistryStatus {
    Ok,
    NotFound,     // no such key or value
    MoreData,     // the value is larger than the caller's buffer
    AccessDenied, // the hive is read-only for this process or its file can't be written
    InvalidName,  // a key path or value name the registry can't hold
    HasSubkeys,   // a key with subkeys is never deleted
    IoError,      // the hive file could not be read or written whole
};

// One hive stored in one file. All operations are safe from any thread.
class RegistryFile {
public:
    RegistryFile(RegistryRoot root, std::string path);
    ~RegistryFile();
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    // As the registry's value query: on entry *size is the buffer size in bytes; Ok copies the
    // data, MoreData leaves the buffer alone; both give the type and the full size. `data` may be
    // null to ask for the size only.
    RegistryStatus queryValue(std::u16string_view key, std::u16string_view name, uint32_t* type, void* data,
                              uint32_t* size);
    bool keyExists(std::u16string_view key);
    bool hasSubkeys(std::u16string_view key);

    // Writes create the key and its missing parents.
    RegistryStatus createKey(std::u16string_view key);
    RegistryStatus setValue(std::u16string_view key, std::u16string_view name, uint32_t type, const void* data,
                            uint32_t size);
    RegistryStatus deleteValue(std::u16string_view key, std::u16string_view name);
    RegistryStatus deleteKey(std::u16string_view key);

    // A read-only hive refuses every write whatever the file's permissions are (the machine hive
    // for a process that is not an administrator).
    void setReadOnly(bool readOnly);
    bool readOnly() const;

    // A number that moves whenever a read of this handle may answer otherwise than before: the hive read
    // afresh (another process's write, seen through the change counter) or written here. Never 0, and
    // never the same for two contents within the process, whichever handles they come from. Costs what
    // a read's look at the change counter costs.
    uint64_t contentStamp();

    RegistryRoot root() const { return root_; }
    const std::string& path() const { return path_; }

private:
    template <typename Change>
    RegistryStatus write(Change change);
    void refresh();
    void load(uint64_t counter);
    bool mapCounter(bool forWriting);
    RegistryStatus lockForWriting();
    void unlock();
    bool makeFolder() const;
    RegistryStatus store(const RegistryHive& hive);

    const RegistryRoot root_;
    const std::string path_;
    mutable std::mutex mutex_;
    std::unique_ptr<RegistryHive> hive_;
    // The keys of the last queries, spelled as asked: settings are read from a few keys again
    // and again (a per-sensor setting reads `Config` and then its family's section).
    struct RecentKey {
        std::u16string path;
        const RegistryKey* key = nullptr; // null: the key does not exist
    };
    RecentKey recent_[4];
    size_t recentCount_ = 0;
    size_t recentNext_ = 0;
    const RegistryKey* findKeyRemembered(std::u16string_view path);
    void forgetKeys();
    uint64_t contentStamp_ = 0; // taken anew with every hive_
    bool loaded_ = false;
    bool damaged_ = false; // lines not understood: never written back
    bool readOnly_ = false;
    uint64_t* counter_ = nullptr; // in the shared lock file
    bool counterWritable_ = false;
    uint64_t cachedCounter_ = 0;
    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0, mtime = 0, ctime = 0;
        bool operator==(const Stamp&) const = default;
    } stamp_;
    std::shared_ptr<PathAppearanceWatch> absence_; // while the file is missing and its folder unchanged
    int lockFd_ = -1;
    int lockPid_ = 0; // the process that opened lockFd_
};

// The process's two hives at the configured folders.
RegistryFile& registryHive(RegistryRoot root);

// Moves both hives to other folders (tests). Files handed out before stay valid but are no
// longer the process's hives; call it while no other thread uses the registry.
void setRegistryFolders(const std::string& userFolder, const std::string& machineFolder);
// The folders the two hives live in now (user, machine), so that a test can put them back.
std::pair<std::string, std::string> registryFolders();

// The folder a hive file lives in, from the environment (see Configuration above).
std::string defaultRegistryFolder(RegistryRoot root);

} // namespace platform
