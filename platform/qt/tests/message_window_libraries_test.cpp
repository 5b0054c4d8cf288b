// Two copies of the Qt stand-ins in one process: one event loop serves both message windows, handles stay
// apart, and the module's Qt-free texts answer from the catalogue in force.
#include "platform/qt/message_window.h"
#include "platform/qt/ui_translation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::string besideThisProgram(const char* file)
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + file;
}

struct Module {
    Module() : handle(dlopen(besideThisProgram("libplatform_qt_test_plugin.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Module()
    {
        if (handle)
            dlclose(handle);
    }
    template <typename F>
    F* get(const char* name)
    {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    void* handle;
};

int disposed = 0;
void countDisposal(const platform::WindowMessage&)
{
    ++disposed;
}

TEST(MessageWindowLibraries, ModuleWindowsRunOnTheHostsLoopAndHandlesDoNotCross)
{
    Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    auto create = module.get<platform::WindowHandle()>("plugin_create_window");
    auto postFromThread = module.get<void(int)>("plugin_post_from_thread");
    auto postTo = module.get<bool(platform::WindowHandle)>("plugin_post_to");
    auto handled = module.get<int()>("plugin_handled");
    auto destroy = module.get<void()>("plugin_destroy_window");
    ASSERT_TRUE(create && postFromThread && postTo && handled && destroy);

    const platform::WindowHandle moduleWindow = create();
    postFromThread(100);
    // The host's copy pumps; the module's posts and its timer are dispatched all the same.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (handled() < 101 && std::chrono::steady_clock::now() < until)
        platform::pumpMessagesFor(5);
    EXPECT_EQ(handled(), 101);

    // A handle belongs to the copy that made it: the other copy refuses it rather than misdeliver.
    platform::MessageWindow hostWindow([](const platform::WindowMessage&) -> std::intptr_t { return 0; });
    disposed = 0;
    EXPECT_FALSE(platform::MessageWindow::post(moduleWindow, {37900, 0, 0}, countDisposal));
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(postTo(hostWindow.handle()));
    destroy();
}

// A module that only links the Qt stand-ins answers its Qt-free texts from the process's catalogue:
// nothing in it installs the translator.
TEST(MessageWindowLibraries, ModuleTextsFollowTheInterfaceLanguage)
{
    Module module;
    ASSERT_NE(module.handle, nullptr) << dlerror();
    auto* text = module.get<const char*(const char*, const char*)>("plugin_ui_text");
    ASSERT_NE(text, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"FR", "Positionnement"}, {"RU", "Позиционирование"}, {"US", "Positioning"}};
    for (const auto& [code, caption] : cases) {
        ASSERT_TRUE(platform::selectUiLanguage(code)) << code;
        EXPECT_STREQ(text("CQD_DialogPositioning", "Positioning"), caption) << code;
    }
}

} // namespace
