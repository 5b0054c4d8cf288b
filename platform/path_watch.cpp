// The process's inotify instance, its reading thread and the event counts of the folders it watches.
#include "platform/path_watch.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

// What in a watched folder can make a missing entry of it appear (or the folder itself go away).
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Folders watched at once: the hives' folders or the nearest existing folders above them.
constexpr size_t kFolders = 32;

// Bumped in every child made by fork: the watches it inherited are read by no one there.
std::atomic<unsigned> g_forkEpoch{0};

// A watched folder: its watch number and how many events it has had. Slots are never freed; one whose
// watch the kernel dropped (the folder gone) is taken again by the next folder, its count still rising.
struct Folder {
    int wd = -1;
    std::atomic<uint64_t> events{0};
};

struct Watcher {
    int fd = -1;
    int stopFd = -1; // written when this library copy is unloaded or the process ends
    std::thread thread;
    unsigned epoch = 0;
    std::atomic<bool> reading{false};
    std::mutex lock; // held by arm around installing a watch and taking its slot; by the thread per batch
    bool broken = false;
    Folder folders[kFolders];

    void bump(Folder& f) { f.events.fetch_add(1, std::memory_order_release); }
    void bumpAll()
    {
        for (Folder& f : folders)
            bump(f);
    }

    void run()
    {
        alignas(inotify_event) char buffer[4096];
        reading.store(true, std::memory_order_release);
        for (;;) {
            pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
            } else if (waits[1].revents) {
                return;
            }
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            std::lock_guard guard(lock);
            if (got <= 0) {
                broken = true;
                bumpAll();
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    bumpAll();
                    continue;
                }
                for (Folder& f : folders) {
                    if (f.wd != event->wd)
                        continue;
                    bump(f);
                    if (event->mask & IN_IGNORED)
                        f.wd = -1; // the kernel dropped the watch: the slot is free again
                    break;
                }
            }
        }
    }
};

// The watcher of this process; replaced in a child made by fork, where the parent's is kept aside.
std::mutex g_startLock;
Watcher* g_watcher = nullptr;
Watcher* g_inherited = nullptr; // a fork's parent's: its lock and thread are not ours, never touched
bool g_startFailed = false;
// This library copy is being unloaded (a plug-in closed) or the process ends: the thread, which runs
// this copy's code, has ended, and the watcher is gone with it.
std::atomic<bool> g_stopped{false};

struct StopAtUnload {
    ~StopAtUnload()
    {
        std::lock_guard start(g_startLock);
        g_stopped.store(true, std::memory_order_release);
        Watcher* watcher = std::exchange(g_watcher, nullptr);
        if (!watcher)
            return;
        const uint64_t one = 1;
        if (::write(watcher->stopFd, &one, sizeof one) != sizeof one) {
            watcher->thread.detach(); // cannot be told: left as it is rather than freed under it
            return;
        }
        watcher->thread.join();
        ::close(watcher->fd);
        ::close(watcher->stopFd);
        delete watcher;
    }
} g_stopAtUnload;

void beforeFork() { g_startLock.lock(); }
void afterForkInParent() { g_startLock.unlock(); }
void afterForkInChild()
{
    g_forkEpoch.fetch_add(1, std::memory_order_relaxed);
    if (g_watcher) {
        ::close(g_watcher->fd); // the parent's thread reads that instance; ours would steal its events
        ::close(g_watcher->stopFd);
        g_inherited = g_watcher;
    }
    g_watcher = nullptr;
    g_startFailed = false;
    g_startLock.unlock();
}

// Under g_startLock. Null when inotify or a thread cannot be had.
Watcher* startWatcher()
{
    static const bool handlersInstalled = ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild) == 0;
    if (!handlersInstalled)
        return nullptr;
    if (g_watcher || g_startFailed || g_stopped.load(std::memory_order_relaxed))
        return g_watcher;
    const int fd = ::inotify_init1(IN_CLOEXEC);
    const int stopFd = fd < 0 ? -1 : ::eventfd(0, EFD_CLOEXEC);
    if (stopFd < 0) {
        if (fd >= 0)
            ::close(fd);
        g_startFailed = true;
        return nullptr;
    }
    auto* watcher = new Watcher; // until this copy is unloaded or the process ends
    watcher->fd = fd;
    watcher->stopFd = stopFd;
    watcher->epoch = g_forkEpoch.load(std::memory_order_relaxed);
    // The host's signals go to its own threads, never to this one.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        watcher->thread = std::thread([watcher] { watcher->run(); });
    } catch (...) {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        ::close(fd);
        ::close(stopFd);
        delete watcher;
        g_startFailed = true;
        return nullptr;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // Its start-up allocates; once it reads, it never does again (see the header).
    while (!watcher->reading.load(std::memory_order_acquire))
        std::this_thread::yield();
    g_watcher = watcher;
    return watcher;
}

std::string parentOf(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

} // namespace

std::shared_ptr<PathAppearanceWatch> PathAppearanceWatch::arm(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::lock_guard start(g_startLock);
    Watcher* watcher = startWatcher();
    if (!watcher)
        return nullptr;
    // Installing the folder's watch and reading its count in one step: an event the thread reads after
    // the installation is counted after the count was read.
    std::lock_guard guard(watcher->lock);
    if (watcher->broken)
        return nullptr;
    std::string folder = parentOf(path);
    int wd = -1;
    for (;;) {
        wd = ::inotify_add_watch(watcher->fd, folder.c_str(), kFolderEvents);
        if (wd >= 0)
            break;
        if ((errno != ENOENT && errno != ENOTDIR) || folder == "/" || folder == ".")
            return nullptr;
        folder = parentOf(folder);
    }
    Folder* slot = nullptr;
    for (Folder& f : watcher->folders)
        if (f.wd == wd)
            slot = &f;
    for (Folder& f : watcher->folders)
        if (!slot && f.wd < 0)
            slot = &f;
    if (!slot)
        return nullptr; // every slot in use: the watch stays installed, harmless
    slot->wd = wd;
    const uint64_t now = slot->events.load(std::memory_order_acquire);
    return std::make_shared<PathAppearanceWatch>(&slot->events, now, watcher->epoch);
}

void PathAppearanceWatch::announce()
{
    std::lock_guard start(g_startLock);
    if (g_watcher)
        g_watcher->bumpAll();
}

bool PathAppearanceWatch::changed() const
{
    // In that order: a stopped watcher is freed, an inherited one counts nothing any more.
    return g_stopped.load(std::memory_order_acquire) || forkEpoch_ != g_forkEpoch.load(std::memory_order_relaxed) ||
           events_->load(std::memory_order_acquire) != armedAt_;
}

} // namespace platform
